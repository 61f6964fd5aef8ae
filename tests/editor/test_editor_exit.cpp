// The program ends while the editor is open: by Exit, --quit, a termination
// signal or the end of the desktop session. What the user typed is kept, as OK
// would keep it, before the files are written. Once the program is told to
// end, every later modal loop of the process returns at once, so ctest runs
// each row of this test in a process of its own.

#include "formedit.h"
#include "formhusen.h"
#include "formmain.h"
#include "husen.h"
#include "modal.h"
#include "programfixture.h"
#include "startup.h"

#include <QtTest>
#include <csignal>

namespace {
enum class Way { Exit, Quit, Term, Hangup, SessionEnd };

void EndBy(Way way) {
    switch (way) {
    case Way::Exit:
        FormMain->ActionExit->Execute();
        break;
    case Way::Quit:
        CarryOutStartRequest(StartRequest::Quit);
        break;
    case Way::Term:
        std::raise(SIGTERM);
        break;
    case Way::Hangup:
        std::raise(SIGHUP);
        break;
    case Way::SessionEnd: {
        // What the session manager's "die" does.
        QEvent quit(QEvent::Quit);
        QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
        break;
    }
    }
}
} // namespace

Q_DECLARE_METATYPE(Way)

class TestEditorExit : public QObject {
    Q_OBJECT

private slots:
    void whatWasTypedIsKept_data() {
        QTest::addColumn<Way>("way");
        QTest::addColumn<bool>("made");     // the note made by New, else an old note
        QTest::addColumn<QString>("typed"); // the editor's whole text at the end
        QTest::addColumn<QString>("saved"); // the note's text in data.txt; empty: no note

        QTest::newRow("Exit") << Way::Exit << false << "old and new"
                              << "old and new";
        QTest::newRow("--quit") << Way::Quit << false << "old and new"
                                << "old and new";
        QTest::newRow("SIGTERM") << Way::Term << false << "old and new"
                                 << "old and new";
        QTest::newRow("SIGHUP") << Way::Hangup << false << "old and new"
                                << "old and new";
        QTest::newRow("end of the session") << Way::SessionEnd << false << "old and new"
                                            << "old and new";
        QTest::newRow("two lines, SIGTERM") << Way::Term << false << "one\ntwo"
                                            << "one<br>two";
        // A deletion could not be undone after the end: the text stays.
        QTest::newRow("text emptied: the note keeps its text") << Way::Exit << false << ""
                                                               << "old";
        QTest::newRow("New, text typed") << Way::Term << true << "fresh"
                                         << "fresh";
        QTest::newRow("New, nothing typed: no note, as after OK") << Way::Exit << true << ""
                                                                  << "";
    }
    void whatWasTypedIsKept() {
        QFETCH(Way, way);
        QFETCH(bool, made);
        QFETCH(QString, typed);
        QFETCH(QString, saved);
        ProgramFixture program;
        bool reached = false;
        ModalSeam::AnswerNext([&](TForm*) {
            FormEdit->Memo1->SetText(typed);
            FormEdit->chkAntiAlias->SetChecked(true);
            reached = true;
            EndBy(way);
        });
        if (made) {
            FormMain->ActionNew->Execute();
        } else {
            THusen* note = HusenList->Add();
            note->Form->Lines = QStringList{"old"};
            note->ShowNote();
            note->Edit();
        }
        QVERIFY(reached);
        QVERIFY(Application->Terminated());
        QVERIFY(!FormEdit->Visible());

        program.Exit();
        const QByteArray data = program.Read("data.txt");
        if (saved.isEmpty()) {
            QVERIFY2(!data.contains("[0]"), data.constData());
        } else {
            QVERIFY2(data.contains("text=" + saved.toUtf8() + "\r\n"), data.constData());
            // OK applies the rest too; an emptied text applies nothing.
            QVERIFY2(data.contains(typed.isEmpty() ? "aa=0" : "aa=1"), data.constData());
        }
        QVERIFY(program.Read("wrenpad.ini").contains("Lock=0"));
        QVERIFY(program.errors.isEmpty());
    }
};

QTEST_MAIN(TestEditorExit)
#include "test_editor_exit.moc"
