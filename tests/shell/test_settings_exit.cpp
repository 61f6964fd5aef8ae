// Exit chosen while the Settings dialog is open. Once the program is told to
// end, every later modal loop of the process returns at once, so this runs on
// its own.

#include "formmain.h"
#include "husen.h"
#include "modal.h"
#include "programfixture.h"

#include <QtTest>

class TestSettingsExit : public QObject {
    Q_OBJECT

private slots:
    void exitClosesTheDialogAsCancel() {
        ProgramFixture program;
        ModalSeam::AnswerNext([](TForm*) {
            FormMain->edHusenSpace->SetText("9");
            FormMain->chkEnableGrid->SetChecked(false);
            FormMain->ActionExit->Execute();
        });
        FormMain->ActionSettings->Execute();
        QVERIFY(!FormMain->Visible());
        QCOMPARE(HusenList->HusenSpace, 5);
        QVERIFY(HusenList->EnableGrid);

        program.Exit();
        QByteArray settings = program.Read("wrenpad.ini");
        QVERIFY2(settings.contains("HusenSpace=5"), settings.constData());
        QVERIFY(settings.contains("EnableGrid=1"));
        QVERIFY(program.errors.isEmpty());
    }
};

QTEST_MAIN(TestSettingsExit)
#include "test_settings_exit.moc"
