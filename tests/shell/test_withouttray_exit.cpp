// The program's window closed while there is no notification area: nothing
// else would lead back to the program, so closing it ends the program as Exit
// does, once the user has said so. Once the program is told to end, every
// later modal loop of the process returns at once, so this runs on its own.

#include "formmain.h"
#include "husen.h"
#include "modal.h"
#include "programfixture.h"

#include <QtTest>

class TestWithoutTrayExit : public QObject {
    Q_OBJECT

private slots:
    void closingTheWindowEndsTheProgram() {
        ProgramFixture program({}, ProgramFixture::WithoutTray);
        FormMain->TimerTrayTimer();
        QVERIFY(FormMain->Visible());
        HusenList->HusenSpace = 9;
        ModalSeam::AnswerNext([](TForm* form) { form->SetModalResult(mrOk); });
        FormMain->close();
        QVERIFY(Application->Terminated());

        program.Exit();
        QByteArray settings = program.Read("wrenpad.ini");
        QVERIFY2(settings.contains("HusenSpace=9"), settings.constData());
        QVERIFY(program.errors.isEmpty());
    }
};

QTEST_MAIN(TestWithoutTrayExit)
#include "test_withouttray_exit.moc"
