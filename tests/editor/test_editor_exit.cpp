// Exit chosen while the editor is open. Once the program is told to end, every
// later modal loop of the process returns at once, so this runs on its own.

#include "formedit.h"
#include "formhusen.h"
#include "formmain.h"
#include "husen.h"
#include "modal.h"
#include "programfixture.h"

#include <QtTest>
#include <memory>

class TestEditorExit : public QObject {
    Q_OBJECT

private slots:
    void exitEndsTheEditorAsCancelAndStillWritesTheFiles() {
        ProgramFixture program;
        THusen* note = HusenList->Add();
        note->Form->Lines = QStringList{"keep"};
        note->Form->SetColor(0x00FFFF);
        note->ShowNote();
        ModalSeam::AnswerNext([](TForm*) {
            FormEdit->Memo1->SetText("changed");
            FormEdit->chkAntiAlias->SetChecked(true);
            FormMain->ActionExit->Execute();
        });
        note->Edit();
        QVERIFY(!FormEdit->Visible());
        QCOMPARE(FormEdit->ModalResult(), int(mrCancel));
        QCOMPARE(note->Form->Lines, QStringList{"keep"});
        QVERIFY(!note->Form->AntiAlias);
        QCOMPARE(FormMain->PendingDeleteId, -1);

        program.Exit();
        QByteArray data = program.Read("data.txt");
        QVERIFY2(data.contains("keep"), data.constData());
        QVERIFY(!data.contains("changed"));
        QVERIFY(program.Read("wrenpad.ini").contains("Lock=0"));
        QVERIFY(program.errors.isEmpty());
    }
};

QTEST_MAIN(TestEditorExit)
#include "test_editor_exit.moc"
