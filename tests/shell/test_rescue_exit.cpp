// Ends of the program that nobody answers. A termination signal while
// data.txt cannot be written: no box waits, the failure goes to standard
// error, the notes to the rescue file, and the status is 1. The end of the
// program while the rescued notes are offered: no answer, so the offer stays
// for the next start. Once told to end, every later modal loop of the process
// returns at once, so each row runs in a process of its own.

#include "application.h"
#include "formedit.h"
#include "formmain.h"
#include "husen.h"
#include "memo.h"
#include "modal.h"
#include "programfixture.h"
#include "rescue.h"

#include <QDir>
#include <QTemporaryFile>
#include <QtTest>
#include <csignal>
#include <unistd.h>

namespace {
const QByteArray OneNote =
    "[0]\r\nx=100\r\ny=100\r\nw=178\r\nh=33\r\ncolor=16777215\r\nalpha=255\r\n"
    "fontsize=8\r\nfontname=Tahoma\r\ntext=old\r\naa=0\r\nid=a1\r\n";

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Standard error goes into a file while one lives.
class CapturedStandardError {
public:
    CapturedStandardError() {
        file_.open();
        std::fflush(stderr);
        saved_ = ::dup(2);
        ::dup2(file_.handle(), 2);
    }
    ~CapturedStandardError() { Restore(); }
    QByteArray Text() {
        Restore();
        return ReadAll(file_.fileName());
    }

private:
    void Restore() {
        if (saved_ < 0)
            return;
        std::fflush(stderr);
        ::dup2(saved_, 2);
        ::close(saved_);
        saved_ = -1;
    }
    QTemporaryFile file_;
    int saved_ = -1;
};
} // namespace

class TestRescueExit : public QObject {
    Q_OBJECT

private slots:
    void aSignalEndsTheRunWithoutABox_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGHUP") << SIGHUP;
    }
    void aSignalEndsTheRunWithoutABox() {
        QFETCH(int, signal);
        ProgramFixture program({{"data.txt", OneNote}});
        const QString rescue = FormMain->Rescue->FileName();
        QVERIFY(QFile::remove(program.Path("data.txt")));
        QVERIFY(QDir().mkpath(program.Path("data.txt/in the way")));
        ModalSeam::AnswerNext([](TForm*) {
            FormEdit->Memo1->SetText("typed before the signal");
            FormEdit->SetModalResult(mrOk);
        });
        HusenList->GetNote(0)->Edit();
        // The failure while running is the box of its own (which the signal
        // would close).
        QTRY_COMPARE(program.errors.size(), 1);

        CapturedStandardError standardError;
        ::raise(signal);
        QTRY_VERIFY(Application->Terminated());
        QVERIFY(Application->EndedBySignal());
        program.Exit();
        const QByteArray said = standardError.Text();

        QCOMPARE(program.errors.size(), 1); // no box at the end
        QVERIFY2(said.contains(program.Path("data.txt").toUtf8()), said.constData());
        QVERIFY2(said.contains("Your notes are kept in \"" + rescue.toUtf8() + "\""),
                 said.constData());
        QCOMPARE(Application->ExitStatus(), 1);
        const QByteArray kept = ReadAll(rescue);
        QVERIFY(kept.contains("text=typed before the signal"));
        // The reason is there for the offer at the next start.
        QVERIFY(TRescueFile(program.Path("")).Read().failure.contains(program.Path("data.txt")));
    }

    void anOfferWithoutAnAnswerStays() {
        QString rescue;
        ProgramFixture program(
            {{"data.txt", OneNote}}, ProgramFixture::WithTray, [&](const QString& folder) {
                TNoteRecord note;
                note.Id = "b2";
                note.Lines = QStringList{"typed in the failed run"};
                TRescueFile earlier(folder);
                earlier.Keep(folder + "/data.txt", {note}, "it failed");
                rescue = earlier.FileName();
                // data.txt was written before the failed run.
                QFile data(folder + "/data.txt");
                QVERIFY(data.open(QIODevice::ReadWrite));
                QVERIFY(data.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                         QFileDevice::FileModificationTime));
            });
        bool asked = false;
        ModalSeam::AnswerNext([&](TForm*) {
            asked = true;
            Application->Terminate();
        });
        QTRY_VERIFY(asked);
        QTest::qWait(200);
        QVERIFY(ReadAll(rescue).contains("text=typed in the failed run"));
        QVERIFY(!QFileInfo::exists(rescue + ".old"));
        program.Exit();
        QVERIFY(!program.Read("data.txt").contains("typed in the failed run"));
        QVERIFY(ReadAll(rescue).contains("text=typed in the failed run"));
    }
};

QTEST_MAIN(TestRescueExit)
#include "test_rescue_exit.moc"
