// The deleted notes kept in "deleted.txt" beside the data file: each way of
// deleting a note puts it there with its time of deletion; Undelete brings it
// back after a restart and from a trash that another computer wrote; the
// trash merges with another computer's and never holds up the notes' save.

#include "formedit.h"
#include "formhusen.h"
#include "formmain.h"
#include "husen.h"
#include "inifile.h"
#include "memo.h"
#include "memoouter.h"
#include "modal.h"
#include "notemenu.h"
#include "programfixture.h"
#include "questionbox.h"
#include "trash.h"

#include <QDateTime>
#include <QDir>
#include <QtTest>
#include <memory>
#include <sys/stat.h>

using Files = QList<QPair<QString, QByteArray>>;

namespace {
QByteArray Section(int n, const QString& id, const QString& text, int x, int y = 100) {
    return QString("[%1]\r\nx=%2\r\ny=%3\r\nw=178\r\nh=33\r\ncolor=8454143\r\nalpha=255\r\n"
                   "fontsize=8\r\nfontname=Tahoma\r\ntext=%4\r\naa=0\r\nid=%5\r\n")
        .arg(n)
        .arg(x)
        .arg(y)
        .arg(text, id)
        .toUtf8();
}

// A trash as another computer writes it: these notes, deleted `minutesAgo`.
QByteArray TrashOf(const QList<std::tuple<QString, QString, int>>& notes) {
    std::vector<TTrashRecord> trash;
    for (const auto& [id, text, minutesAgo] : notes) {
        TTrashRecord entry;
        entry.Note.Id = id;
        entry.Note.Left = 600;
        entry.Note.Top = 300;
        entry.Note.Width = 178;
        entry.Note.Height = 33;
        entry.Note.Color = 0x80FF80;
        entry.Note.FontSize = 8;
        entry.Note.FontName = "Tahoma";
        entry.Note.Lines = text.split('|');
        entry.DeletedAt = QDateTime::currentMSecsSinceEpoch() - minutesAgo * 60'000LL;
        trash.push_back(entry);
    }
    return TrashFileContent(trash);
}

const QByteArray TwoNotes =
    Section(0, "aaaa", "Shopping<br>milk", 140, 220) + Section(1, "bbbb", "Call Ben", 400);

THusen* ById(const QString& id) {
    for (int i = 0; i < HusenList->Count(); ++i)
        if (HusenList->GetNote(i)->NoteId == id)
            return HusenList->GetNote(i);
    return nullptr;
}

// The note ids in the trash file, in its order.
QStringList TrashIds(const QByteArray& bytes) {
    QStringList ids;
    for (const TTrashRecord& entry : ReadTrashRecords(bytes))
        ids << entry.Note.Id;
    return ids;
}
} // namespace

class TestTrash : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFixture> program;
    int stored = 0;

    void Start(const Files& files) {
        program.reset();
        program = std::make_unique<ProgramFixture>(files);
        stored = 0;
        FormMain->AutoSave->OnStored = [this](const QStringList&) { ++stored; };
    }
    // The program ends and starts again on the files it left.
    void Restart() {
        program->Exit();
        Files files;
        for (const QString& name : QDir(program->Path(".")).entryList(QDir::Files))
            files.append({name, program->Read(name)});
        Start(files);
    }
    // Another program's write: whole into a temporary file that replaces it.
    void WriteOutside(const QString& name, const QByteArray& bytes) {
        QFile file(program->Path(name + ".sync-tmp"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
        file.close();
        QVERIFY(QFile::remove(program->Path(name)) || !QFile::exists(program->Path(name)));
        QVERIFY(file.rename(program->Path(name)));
    }
    QStringList Trashed() { return TrashIds(program->Read("deleted.txt")); }
    // Which file the name leads to: each atomic write makes a new one.
    ino_t Inode(const QString& name) {
        struct stat info {};
        return ::stat(QFile::encodeName(program->Path(name)).constData(), &info) == 0 ? info.st_ino
                                                                                      : 0;
    }

private slots:
    void cleanup() {
        program.reset();
        QuestionBox::SetAnswerer(nullptr);
    }

    // Every way a note goes keeps it in the trash with its text, place and
    // time of deletion; after a restart Undelete brings it back, shown where
    // it was, and it leaves the trash; the data file has it again.
    void deletedNotesOutliveTheRun_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("the delete strip") << "strip";
        QTest::newRow("the Delete key") << "key";
        QTest::newRow("Ok on an empty text") << "empty";
        QTest::newRow("removed by another program") << "outside";
    }
    void deletedNotesOutliveTheRun() {
        QFETCH(QString, how);
        Start({{"data.txt", TwoNotes}});
        THusen* a = ById("aaaa");
        QVERIFY(a);
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        if (how == "strip") {
            HusenList->SelectById(a->Form->Id);
            FormOuterLeft->FormClick();
        } else if (how == "key") {
            QuestionBox::SetAnswerer([](const QString&) { return true; });
            QTest::keyClick(a->Form, Qt::Key_Delete);
        } else if (how == "empty") {
            ModalSeam::SetDefaultAnswer([](TForm* form) {
                FormEdit->Memo1->SetText("");
                form->SetModalResult(mrOk);
            });
            a->Edit();
        } else {
            WriteOutside("data.txt", Section(0, "bbbb", "Call Ben", 400));
        }
        QTRY_VERIFY_WITH_TIMEOUT(a->Deleted, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(Trashed(), QStringList{"aaaa"}, 20000);
        const std::vector<TTrashRecord> kept = ReadTrashRecords(program->Read("deleted.txt"));
        QCOMPARE(kept[0].Note.Lines, QStringList({"Shopping", "milk"}));
        QVERIFY(kept[0].DeletedAt >= before);
        QVERIFY(kept[0].DeletedAt <= QDateTime::currentMSecsSinceEpoch());
        // In the data file's note format, with the time as "changed" has it.
        const TIniFile file(QString(), program->Read("deleted.txt"));
        QCOMPARE(file.ReadString("0", "deleted", ""), ChangeTimeText(kept[0].DeletedAt));
        QCOMPARE(file.ReadString("0", "id", ""), QString("aaaa"));

        Restart();
        QCOMPARE(HusenList->Count(), 1);
        FormMain->ActionUndo->Execute();
        THusen* back = ById("aaaa");
        QVERIFY(back);
        QVERIFY(!back->Deleted);
        QVERIFY(back->Form->Visible());
        QCOMPARE(back->Form->Lines, QStringList({"Shopping", "milk"}));
        QCOMPARE(back->Form->pos(), QPoint(140, 220));
        QCOMPARE(back->Form->Color(), 8454143);
        // Brought back here: a change of this run.
        QVERIFY(back->Change.Order > 0);
        QTRY_VERIFY_WITH_TIMEOUT(Trashed().isEmpty(), 20000);
        program->Exit();
        QVERIFY(program->Read("data.txt").contains("id=aaaa"));
        QVERIFY(program->errors.isEmpty());
        QVERIFY(Trashed().isEmpty());
    }

    // Another computer's trash arrives (a sync service replaces the file):
    // it is read, Undelete here takes its note, deleted last, in a window of
    // its own. It lacked the deletion made here (written there before that
    // arrived): the deletion is merged back into it, not lost; so is a
    // deletion made here after it; the order is by time of deletion.
    void anotherComputersTrashIsMerged() {
        Start({{"data.txt", TwoNotes}});
        HusenList->SelectById(ById("bbbb")->Form->Id);
        FormOuterLeft->FormClick();
        QTRY_COMPARE_WITH_TIMEOUT(Trashed(), QStringList{"bbbb"}, 20000);

        WriteOutside("deleted.txt", TrashOf({{"xxxx", "Deleted there", 0}, {"old", "Old", 90}}));
        QTRY_COMPARE_WITH_TIMEOUT(Trashed(), QStringList({"xxxx", "bbbb", "old"}), 20000);
        // The file is replaced a moment before the list in memory takes what it holds.
        QTRY_COMPARE_WITH_TIMEOUT(HusenList->DeletedEntries().size(), size_t(3), 20000);

        HusenList->SelectById(ById("aaaa")->Form->Id);
        FormOuterLeft->FormClick();
        QTRY_COMPARE_WITH_TIMEOUT(Trashed(), QStringList({"aaaa", "xxxx", "bbbb", "old"}), 20000);

        FormMain->ActionUndo->Execute(); // aaaa, deleted last
        QVERIFY(!ById("aaaa")->Deleted);
        FormMain->ActionUndo->Execute(); // xxxx, deleted there
        THusen* there = ById("xxxx");
        QVERIFY(there);
        QVERIFY(there->Form->Visible());
        QCOMPARE(there->Form->Lines, QStringList{"Deleted there"});
        QCOMPARE(there->Form->pos(), QPoint(600, 300));
        QCOMPARE(HusenList->Count(), 3);
        QTRY_COMPARE_WITH_TIMEOUT(Trashed(), QStringList({"bbbb", "old"}), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(program->Read("data.txt").contains("id=xxxx"), 20000);
        QVERIFY(program->errors.isEmpty());
    }

    // A note deleted here and brought back on another computer (its data
    // file has the note again, its trash no longer) comes back here and
    // leaves the trash here too: nothing puts it back, nothing writes again.
    void aNoteBroughtBackElsewhereLeavesTheTrash() {
        Start({{"data.txt", TwoNotes}});
        THusen* a = ById("aaaa");
        HusenList->SelectById(a->Form->Id);
        FormOuterLeft->FormClick();
        QTRY_COMPARE_WITH_TIMEOUT(Trashed(), QStringList{"aaaa"}, 20000);

        // There it was brought back and edited.
        WriteOutside("deleted.txt", QByteArray());
        const ino_t written = Inode("deleted.txt");
        WriteOutside("data.txt", Section(0, "aaaa", "Shopping<br>milk<br>eggs", 140, 220) +
                                     Section(1, "bbbb", "Call Ben", 400));
        QTRY_VERIFY_WITH_TIMEOUT(!a->Deleted && a->Form->Visible(), 20000);
        QVERIFY(HusenList->DeletedEntries().empty());
        program->Exit();
        QCOMPARE(Trashed(), QStringList());
        // Not written meanwhile either (with the note put back, then taken out).
        QCOMPARE(Inode("deleted.txt"), written);
        QVERIFY(program->errors.isEmpty());
    }

    // A note that another copy gave an id of its own (both read an older
    // file without ids) arrives under that id as this one's goes: nothing is
    // lost, and the trash does not offer it again.
    void aNoteThatComesUnderAnotherIdIsNotTrashed() {
        Start({{"data.txt", TwoNotes}});
        WriteOutside("data.txt", Section(0, "a2a2", "Shopping<br>milk", 140, 220) +
                                     Section(1, "bbbb", "Call Ben", 400));
        QTRY_VERIFY_WITH_TIMEOUT(ById("a2a2"), 20000);
        QVERIFY(HusenList->DeletedEntries().empty());
        program->Exit();
        QVERIFY(!QFile::exists(program->Path("deleted.txt")));
    }

    // Two computers wrote the trash at once; the sync service kept the other
    // one's as the file and this one's as a conflict copy: the notes of both
    // are offered, and the copy's come into the file.
    void aSyncServicesConflictCopyOfTheTrashIsJoined() {
        Start({{"data.txt", TwoNotes}, {"deleted.txt", TrashOf({{"xxxx", "In the file", 5}})}});
        WriteOutside("deleted.sync-conflict-20261231-170000-ABCDEFG.txt",
                     TrashOf({{"yyyy", "Only in the copy", 1}}));
        QTRY_COMPARE_WITH_TIMEOUT(Trashed(), QStringList({"yyyy", "xxxx"}), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(HusenList->DeletedEntries().size(), size_t(2), 20000);
        FormMain->ActionUndo->Execute();
        QVERIFY(ById("yyyy"));
        QCOMPARE(ById("yyyy")->Form->Lines, QStringList{"Only in the copy"});
        QTRY_COMPARE_WITH_TIMEOUT(Trashed(), QStringList({"xxxx"}), 20000);
        QVERIFY(program->errors.isEmpty());
    }

    // The trash as the file held it: a note deleted here before the other
    // computer's trash came still comes back (it was in neither file).
    void aDeletionHereSurvivesTheOtherTrashArriving() {
        Start({{"data.txt", TwoNotes}});
        QTRY_VERIFY_WITH_TIMEOUT(FormMain->FileWatch, 1000);
        HusenList->SelectById(ById("bbbb")->Form->Id);
        FormOuterLeft->FormClick();
        WriteOutside("deleted.txt", TrashOf({{"xxxx", "Deleted there", 5}}));
        QTRY_COMPARE_WITH_TIMEOUT(Trashed(), QStringList({"bbbb", "xxxx"}), 20000);
        Restart();
        QCOMPARE(HusenList->DeletedEntries().size(), size_t(2));
        QCOMPARE(HusenList->DeletedEntries()[0].Note.Id, QString("bbbb"));
    }

    // A trash that cannot be written (a folder stands in its place) is
    // reported, naming it; the data file is stored all the same, and this
    // run's Undelete still brings the note back. Once the way is clear, the
    // next save keeps the deletion.
    void aTrashThatCannotBeWrittenDoesNotStopTheSave() {
        Start({{"data.txt", TwoNotes}, {"deleted.txt/", {}}});
        HusenList->SelectById(ById("aaaa")->Form->Id);
        FormOuterLeft->FormClick();
        QTRY_VERIFY_WITH_TIMEOUT(!program->Read("data.txt").contains("id=aaaa"), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!program->errors.isEmpty(), 20000);
        QVERIFY2(program->errors.join('\n').contains(program->Path("deleted.txt")),
                 qPrintable(program->errors.join('\n')));
        QVERIFY(program->Read("data.txt").contains("id=bbbb"));

        QVERIFY(QDir(program->Path("deleted.txt")).removeRecursively());
        HusenList->SelectById(ById("bbbb")->Form->Id);
        FormOuterLeft->FormClick();
        QTRY_COMPARE_WITH_TIMEOUT(Trashed(), QStringList({"bbbb", "aaaa"}), 20000);
        FormMain->ActionUndo->Execute();
        FormMain->ActionUndo->Execute();
        QVERIFY(!ById("aaaa")->Deleted);
        QVERIFY(ById("aaaa")->Form->Visible());
    }

    // The Notes menu ends in Deleted: the trash's notes by their first lines,
    // the note deleted last first; choosing one that Undelete would not take
    // first brings that one back.
    void theNotesMenuListsTheTrash() {
        Start({{"data.txt", TwoNotes},
               {"deleted.txt", TrashOf({{"xxxx", "Recent", 1}, {"yyyy", "Older & wiser", 60}})}});
        emit FormMain->PopupMenu1->aboutToShow();
        QCOMPARE(FormMain->NotesMenu->Captions().mid(2),
                 QStringList({"-", QStringLiteral("&Find\u2026"), "-", "&Deleted"}));
        TPopupMenu* deleted = FormMain->NotesMenu->Submenu("&Deleted");
        QVERIFY(deleted);
        QCOMPARE(deleted->Captions(), QStringList({"Recent", "Older && wiser"}));
        QVERIFY(deleted->Choose("Older && wiser"));
        QTRY_VERIFY(ById("yyyy"));
        QVERIFY(ById("yyyy")->Form->Visible());
        emit FormMain->PopupMenu1->aboutToShow();
        QCOMPARE(FormMain->NotesMenu->Submenu("&Deleted")->Captions(), QStringList({"Recent"}));
        FormMain->ActionUndo->Execute();
        QVERIFY(ById("xxxx"));
        // An empty trash: no Deleted.
        emit FormMain->PopupMenu1->aboutToShow();
        QVERIFY(!FormMain->NotesMenu->Captions().contains("&Deleted"));
    }
};

QTEST_MAIN(TestTrash)
#include "test_trash.moc"
