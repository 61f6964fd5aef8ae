// Nothing typed is lost when the data file cannot be written: the whole
// program with its own saving thread and real files. A save that fails keeps
// the notes in the rescue file and the box names it; a save that succeeds
// again removes it; the exit that cannot write data.txt keeps them there too
// and ends with status 1. At the next start a rescue file newer than data.txt
// is offered once. A damaged data.txt is loaded as before, and kept whole
// beside it before the first save replaces it.

#include "application.h"
#include "formedit.h"
#include "formhusen.h"
#include "formmain.h"
#include "husen.h"
#include "memo.h"
#include "modal.h"
#include "permissionoverride.h"
#include "programfixture.h"
#include "questionbox.h"
#include "rescue.h"
#include "savestate.h"
#include "statictext.h"

#include <QDir>
#include <QtTest>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/stat.h>

using Files = QList<QPair<QString, QByteArray>>;

namespace {
// Readable sections, then bytes that no text file holds.
const char Binary[] = "[0]\r\ntext=readable\r\nid=a1\r\n\x01\x02\x03\x00\xff binary";

const QByteArray OneNote =
    "[0]\r\nx=100\r\ny=100\r\nw=178\r\nh=33\r\ncolor=16777215\r\nalpha=255\r\n"
    "fontsize=8\r\nfontname=Tahoma\r\ntext=old\r\naa=0\r\nid=a1\r\n";

void SetModified(const QString& path, const QDateTime& at) {
    const qint64 ms = at.toMSecsSinceEpoch();
    const timespec times[2] = {{ms / 1000, (ms % 1000) * 1000000},
                               {ms / 1000, (ms % 1000) * 1000000}};
    QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times,
                        AT_SYMLINK_NOFOLLOW) == 0);
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList TextsShown() {
    QStringList texts;
    for (const TNoteRecord& note : HusenList->Records())
        texts << note.Lines.join('\n');
    return texts;
}

TNoteRecord RescuedNote(const QString& id, const QString& text) {
    TNoteRecord note;
    note.Id = id;
    note.Left = 200;
    note.Top = 200;
    note.Width = 178;
    note.Height = 33;
    note.Color = 0xFFFFFF;
    note.Alpha = 255;
    note.FontSize = 8;
    note.FontName = "Tahoma";
    note.Lines = QStringList{text};
    return note;
}
} // namespace

class TestRescue : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFixture> program;
    // Root writes in any folder: a folder that may not be written is one only
    // without that power, for the test and the saving thread it starts.
    std::optional<WithoutPermissionOverride> asUser;
    int stored = 0;
    QStringList lastFailures;

    void Start(const Files& files, const std::function<void(const QString&)>& beforeStart = {}) {
        program.reset();
        program = std::make_unique<ProgramFixture>(files, ProgramFixture::WithTray, beforeStart);
        stored = 0;
        FormMain->AutoSave->OnStored = [this](const QStringList& failures) {
            if (FormMain->AutoSave->Pending())
                return;
            ++stored;
            lastFailures = failures;
        };
    }
    bool WaitForStore() {
        const int before = stored;
        return QTest::qWaitFor([&] { return stored > before; }, 20000);
    }
    QString RescueName() const { return FormMain->Rescue->FileName(); }
    // What the user types into a note through the editor.
    static void Type(int note, const QString& text) {
        ModalSeam::AnswerNext([text](TForm*) {
            FormEdit->Memo1->SetText(text);
            FormEdit->SetModalResult(mrOk);
        });
        HusenList->GetNote(note)->Edit();
    }
    static void TypeNew(const QString& text) {
        ModalSeam::AnswerNext([text](TForm*) {
            FormEdit->Memo1->SetText(text);
            FormEdit->SetModalResult(mrOk);
        });
        FormMain->ActionNew->Execute();
    }
    // Makes data.txt one that the program cannot write, once the start has
    // written its own file (the palette, on the saving thread).
    void Break(const QString& how) {
        QTRY_VERIFY(QFile::exists(program->Path("wrenpad.colors")));
        const QString data = program->Path("data.txt");
        if (how == "a folder") {
            QVERIFY(QFile::remove(data));
            QVERIFY(QDir().mkpath(data + "/in the way"));
        } else {
            QVERIFY(::chmod(QFile::encodeName(program->Path("")).constData(), 0555) == 0);
        }
    }
    void Mend(const QString& how) {
        const QString data = program->Path("data.txt");
        if (how == "a folder")
            QVERIFY(QDir(data).removeRecursively());
        else
            QVERIFY(::chmod(QFile::encodeName(program->Path("")).constData(), 0755) == 0);
    }

private slots:
    void init() {
        if (Application)
            Application->SetExitStatus(0);
    }
    void cleanup() {
        program.reset();
        asUser.reset();
        QuestionBox::SetAnswerer(nullptr);
    }

    void keptWhileSavesFailThenRemoved_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("data.txt turned into a folder") << "a folder";
        QTest::newRow("the data folder made read-only") << "read-only";
    }
    void keptWhileSavesFailThenRemoved() {
        QFETCH(QString, how);
        asUser.emplace();
        Start({{"data.txt", OneNote}});
        Break(how);

        Type(0, "typed while it fails");
        QVERIFY(WaitForStore());
        QVERIFY(!lastFailures.isEmpty());
        QCOMPARE(program->errors.size(), 1);
        QVERIFY2(program->errors[0].contains(program->Path("data.txt")),
                 qPrintable(program->errors[0]));
        QVERIFY2(
            program->errors[0].contains(QString("Your notes are kept in \"%1\"").arg(RescueName())),
            qPrintable(program->errors[0]));
        QVERIFY(RescueName().startsWith(program->StateHome() + "/wrenpad/"));
        QVERIFY(ReadAll(RescueName()).contains("text=typed while it fails"));

        // Each later failure keeps the notes as they are now, without another box.
        TypeNew("a new note");
        QVERIFY(WaitForStore());
        QCOMPARE(program->errors.size(), 1);
        const QByteArray kept = ReadAll(RescueName());
        QVERIFY(kept.contains("text=typed while it fails"));
        QVERIFY(kept.contains("text=a new note"));

        Mend(how);
        Type(0, "saved again");
        QVERIFY(WaitForStore());
        QCOMPARE(lastFailures, QStringList());
        QVERIFY(!QFileInfo::exists(RescueName()));
        const QByteArray data = program->Read("data.txt");
        QVERIFY(data.contains("text=saved again") && data.contains("text=a new note"));
    }

    // The exit that cannot write data.txt keeps the notes and says where;
    // the program's status tells whoever started it.
    void exitThatCannotWriteEndsWithStatus1_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("data.txt turned into a folder") << "a folder";
        QTest::newRow("the data folder made read-only") << "read-only";
        QTest::newRow("nothing fails") << "";
    }
    void exitThatCannotWriteEndsWithStatus1() {
        QFETCH(QString, how);
        asUser.emplace();
        Start({{"data.txt", OneNote}});
        const QString rescue = RescueName();
        if (!how.isEmpty())
            Break(how);
        // Changed, with no save of its own before the exit.
        HusenList->GetNote(0)->Form->SetLines({"typed just before Exit"});
        HusenList->NoteChanged(HusenList->GetNote(0)->Form);
        program->Exit();

        if (how.isEmpty()) {
            QCOMPARE(Application->ExitStatus(), 0);
            QVERIFY(program->errors.isEmpty());
            QVERIFY(!QFileInfo::exists(rescue));
            QVERIFY(program->Read("data.txt").contains("text=typed just before Exit"));
            return;
        }
        QCOMPARE(Application->ExitStatus(), 1);
        QVERIFY(!program->errors.isEmpty());
        QVERIFY2(
            program->errors.last().contains(QString("Your notes are kept in \"%1\"").arg(rescue)),
            qPrintable(program->errors.last()));
        QVERIFY(ReadAll(rescue).contains("text=typed just before Exit"));
        Mend(how);
    }

    // A rescue file that data.txt has not been written since is offered once
    // at the next start, with when and why the save failed; whatever the
    // answer, it is not offered again, and it stays aside.
    void offeredAtTheNextStart_data() {
        QTest::addColumn<int>("dataChangedSecondsAfter");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("asked");
        QTest::newRow("yes") << -3600 << true << true;
        QTest::newRow("no") << -3600 << false << true;
        QTest::newRow("data.txt written since: not offered") << 3600 << true << false;
    }
    void offeredAtTheNextStart() {
        QFETCH(int, dataChangedSecondsAfter);
        QFETCH(bool, answer);
        QFETCH(bool, asked);
        QDateTime keptAt;
        const QString failure = "Cannot write file \"x/data.txt\": Permission denied";
        Start({{"data.txt", OneNote}}, [&](const QString& folder) {
            TRescueFile earlier(folder);
            QVERIFY(earlier
                        .Keep(folder + "/data.txt",
                              {RescuedNote("a1", "edited in the failed run"),
                               RescuedNote("b2", "typed in the failed run")},
                              failure)
                        .startsWith(". Your notes are kept in"));
            keptAt = earlier.Read().keptAt;
            SetModified(folder + "/data.txt", keptAt.addSecs(dataChangedSecondsAfter));
        });
        const QString rescue = RescueName();
        QStringList questions;
        ModalSeam::AnswerNext([&](TForm* form) {
            QCOMPARE(form->Name(), QString(QuestionFormName));
            questions << form->findChild<TStaticText*>("txtQuestion")->Caption();
            form->SetModalResult(answer ? mrOk : mrCancel);
        });
        if (asked) {
            QTRY_COMPARE(questions.size(), 1);
            const QString date = keptAt.toLocalTime().toString("yyyy-MM-dd HH:mm:ss");
            QVERIFY2(questions[0].startsWith(
                         QString("Notes from a save that failed on %1 were kept. Restore them?")
                             .arg(date)),
                     qPrintable(questions[0]));
            QVERIFY2(questions[0].contains(failure), qPrintable(questions[0]));
            QVERIFY2(questions[0].contains("2 notes are kept in \"" + rescue + "\""),
                     qPrintable(questions[0]));
        } else {
            QTest::qWait(200);
            QVERIFY(ModalSeam::HasPendingAnswer());
            ModalSeam::AnswerNext(nullptr);
        }
        QTRY_VERIFY(!QFileInfo::exists(rescue));
        QVERIFY(ReadAll(rescue + ".old").contains("text=typed in the failed run"));

        if (answer && asked) {
            // Taken in as another program's change that deletes nothing: the
            // notes of the failed run come back, and none of the file's goes.
            // The note that differs here and there, with nothing to tell which
            // came later, is not replaced silently: both versions are shown,
            // and a message names the rescued copy.
            QTRY_VERIFY2_WITH_TIMEOUT(TextsShown().contains("typed in the failed run") &&
                                          TextsShown().contains("edited in the failed run"),
                                      qPrintable(TextsShown().join(" | ")), 20000);
            QVERIFY2(TextsShown().contains("old"), qPrintable(TextsShown().join(" | ")));
            QTRY_VERIFY_WITH_TIMEOUT(
                program->Read("data.txt").contains("text=typed in the failed run"), 20000);
            QVERIFY(!program->errors.isEmpty());
            QVERIFY2(program->errors[0].contains(rescue + ".old"), qPrintable(program->errors[0]));
        } else {
            QTest::qWait(200);
            QCOMPARE(TextsShown(), QStringList{"old"});
            QVERIFY2(program->errors.isEmpty(), qPrintable(program->errors.join(" / ")));
        }

        // Not offered again.
        bool askedAgain = false;
        ModalSeam::AnswerNext([&](TForm* form) {
            askedAgain = true;
            form->SetModalResult(mrCancel);
        });
        FormMain->OfferRescue();
        QVERIFY(!askedAgain);
        ModalSeam::AnswerNext(nullptr);
    }

    // A data.txt that is not a notes file is loaded as before, for what can
    // be read; one box names it and the copy that is kept of it, whole,
    // before the first save replaces it.
    void aDamagedFileIsKeptBeforeTheFirstSave_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("bytes that are not text")
            << QByteArray(Binary, sizeof Binary - 1) << QStringList{"readable"};
        QTest::newRow("no section")
            << QByteArray("Dear all,\r\nthe letter that was saved here.\r\n") << QStringList();
    }
    void aDamagedFileIsKeptBeforeTheFirstSave() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, shown);
        QVERIFY(!DataFileDamage(bytes).isEmpty());
        Start({{"data.txt", bytes}});
        QCOMPARE(TextsShown(), shown);
        QCOMPARE(program->errors.size(), 1);
        const QString data = program->Path("data.txt");
        const QRegularExpression named(
            QString("\"%1\" .*: it is not a notes file\\..*\"(%1\\.damaged-\\d{8}-\\d{6})\"")
                .arg(QRegularExpression::escape(data)),
            QRegularExpression::DotMatchesEverythingOption);
        const QRegularExpressionMatch match = named.match(program->errors[0]);
        QVERIFY2(match.hasMatch(), qPrintable(program->errors[0]));
        const QString copy = match.captured(1);
        QTest::qWait(300);
        QVERIFY(!QFileInfo::exists(copy)); // nothing replaced it yet

        TypeNew("new");
        QVERIFY(WaitForStore());
        QCOMPARE(lastFailures, QStringList());
        QCOMPARE(ReadAll(copy), bytes);
        QCOMPARE(QDir(program->Path("")).entryList({"data.txt.damaged-*"}),
                 QStringList{QFileInfo(copy).fileName()});
        QVERIFY(program->Read("data.txt").contains("text=new"));
        QCOMPARE(DataFileDamage(program->Read("data.txt")), QString());
        QCOMPARE(program->errors.size(), 1);
    }
};

QTEST_MAIN(TestRescue)
#include "test_rescue.moc"
