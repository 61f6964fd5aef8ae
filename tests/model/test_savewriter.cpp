// The writer of the saves, against real files that another "program" (the
// test) changes between stores: what changed there is merged, not
// overwritten; a note changed on both sides is kept as two notes; a file
// written before it saw a change made here never undoes it; a file that
// another program puts in place while a store runs is merged too; sections
// that do not load are kept in a copy; a file that cannot be
// read is never replaced; a missing file is not an empty one; a store that
// failed after its rename is done again; a state taken before a merge was
// shown loses nothing.

#include "atomicfile.h"
#include "inifile.h"
#include "permissionoverride.h"
#include "savestate.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <cstdio>

Q_DECLARE_METATYPE(TSaveState::Purpose)

namespace {

std::atomic<int> syncs{0};
void CountSync() {
    ++syncs;
}
std::atomic<int> afterRenameError{0};
int FailAfterRename() {
    return afterRenameError.load();
}

TNoteRecord Note(const QString& id, const QString& text, int x = 10) {
    TNoteRecord note;
    note.Id = id;
    note.Left = x;
    note.Top = 20;
    note.Width = 178;
    note.Height = 33;
    note.Color = 0xFFFFFF;
    note.Alpha = 255;
    note.FontSize = 8;
    note.FontName = "Tahoma";
    note.Lines = QStringList{text};
    return note;
}

QStringList Texts(const std::vector<TNoteRecord>& notes) {
    QStringList texts;
    for (const TNoteRecord& note : notes)
        texts << note.Lines.join('|');
    return texts;
}

// One computer of two that share the notes through a synchroniser: its own
// folder, its own writer (copy id), and the notes on its screen.
struct Computer {
    QTemporaryDir dir;
    TSaveStateWriter writer;
    std::vector<TNoteRecord> shown;
    TSettingsRecord settings;
    int merged = 0;

    Computer(const QString& copyId, const QByteArray& start) {
        Put(start);
        writer.SetBase(TDataFileBase{TDataFileBase::State::Read,
                                     start,
                                     WithoutRevisions(ReadNoteRecords(start).Notes),
                                     {},
                                     {}},
                       {}, {}, copyId);
        shown = WithoutRevisions(ReadNoteRecords(start).Notes);
        writer.OnMerged = [this](std::shared_ptr<const TMergedState> state) {
            shown = state->Notes;
            settings = state->Settings;
            merged = state->Version;
        };
    }
    QString Path(const QString& name = "data.txt") const { return dir.filePath(name); }
    QByteArray Read(const QString& name = "data.txt") const {
        QFile file(Path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The synchroniser puts a file in place, by a rename as they do.
    void Put(const QByteArray& bytes, const QString& name = "data.txt") {
        QFile file(Path("incoming"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        QVERIFY(::rename(QFile::encodeName(Path("incoming")).constData(),
                         QFile::encodeName(Path(name)).constData()) == 0);
    }
    QStringList Store(TSaveState::Purpose why = TSaveState::Purpose::Save) {
        TSaveState state;
        state.Why = why;
        state.DataFileName = Path();
        state.SettingsFileName = Path("wrenpad.ini");
        state.Notes = shown;
        state.Settings = settings;
        state.Merged = merged;
        return writer.Write(state);
    }
    QStringList Edit(const QString& id, const QString& text) {
        for (TNoteRecord& note : shown)
            if (note.Id == id)
                note.Lines = QStringList{text};
        return Store();
    }
    // Another program changed the file: the program looks.
    QStringList Look() { return Store(TSaveState::Purpose::Check); }
    QStringList OnDisk() const {
        QStringList notes;
        for (const TNoteRecord& note : ReadNoteRecords(Read()).Notes)
            notes << note.Id + ":" + note.Lines.join('|');
        return notes;
    }
    QStringList OnScreen() const {
        QStringList notes;
        for (const TNoteRecord& note : shown)
            notes << note.Id + ":" + note.Lines.join('|');
        return notes;
    }
};

} // namespace

class TestSaveWriter : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<TSaveStateWriter> writer;
    std::vector<std::shared_ptr<const TMergedState>> merges;

    QString Path(const QString& name) const { return dir->filePath(name); }
    QByteArray Read(const QString& name) const {
        QFile file(Path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Another program replaces a file.
    void Put(const QString& name, const QByteArray& bytes) {
        QFile file(Path(name));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(bytes), bytes.size());
    }
    TSaveState State(std::vector<TNoteRecord> notes,
                     TSaveState::Purpose why = TSaveState::Purpose::Save, int merged = 0) {
        TSaveState state;
        state.Why = why;
        state.DataFileName = Path("data.txt");
        state.SettingsFileName = Path("wrenpad.ini");
        state.Notes = std::move(notes);
        state.Merged = merged;
        return state;
    }
    std::vector<TNoteRecord> OnDisk() { return ReadNoteRecords(Read("data.txt")).Notes; }
    // The copies kept beside the data file.
    QStringList Copies() const {
        return QDir(dir->path())
            .entryList({"data.txt.conflict-*", "data.txt.unloaded-*", "data.txt.damaged-*"},
                       QDir::Files);
    }
    // Starts as a run that read `notes` from the data file at start.
    void StartWith(const std::vector<TNoteRecord>& notes) {
        Put("data.txt", DataFileContent(notes));
        writer->SetBase(TDataFileBase{TDataFileBase::State::Read, Read("data.txt"), notes, {}, {}},
                        {});
    }

private slots:
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        writer = std::make_unique<TSaveStateWriter>();
        merges.clear();
        writer->OnMerged = [this](std::shared_ptr<const TMergedState> merged) {
            merges.push_back(merged);
        };
        syncs = 0;
        afterRenameError = 0;
        AtomicFileSeam::SetBeforeSync(CountSync);
        AtomicFileSeam::SetAfterRename(FailAfterRename);
    }
    void cleanup() {
        AtomicFileSeam::SetBeforeSync(nullptr);
        AtomicFileSeam::SetAfterRename(nullptr);
        writer.reset();
        dir.reset();
    }

    // Each note changed on one side: both changes in the file, and the
    // other side's change handed back to be shown.
    void aChangeThereIsMergedWithOneHere() {
        StartWith({Note("a", "one"), Note("b", "two")});
        Put("data.txt", DataFileContent({Note("a", "one"), Note("b", "two, edited there")}));
        QCOMPARE(writer->Write(State({Note("a", "one, edited here"), Note("b", "two")})),
                 QStringList());
        QCOMPARE(Texts(OnDisk()), QStringList({"one, edited here", "two, edited there"}));
        QCOMPARE(merges.size(), size_t(1));
        QCOMPARE(Texts(merges[0]->Notes), Texts(OnDisk()));
        QCOMPARE(Copies(), QStringList());
        QVERIFY(merges[0]->Notice.isEmpty());
    }

    // The same respect changed on both sides: both versions are notes in
    // the file (the second right of the first, under an id made from the
    // note's and its content), no copy beside it, and one message naming the
    // note; told once.
    void aConflictShowsBothVersionsAsNotes() {
        StartWith({Note("a", "shopping"), Note("b", "call")});
        Put("data.txt", DataFileContent({Note("a", "shopping: bread"), Note("b", "call")}));
        QCOMPARE(writer->Write(State({Note("a", "shopping: milk"), Note("b", "call")})),
                 QStringList());
        const std::vector<TNoteRecord> onDisk = OnDisk();
        QCOMPARE(Texts(onDisk), QStringList({"shopping: milk", "shopping: bread", "call"}));
        QCOMPARE(onDisk[1].Id, ConflictNoteId("a", Note("a", "shopping: bread")));
        QCOMPARE(onDisk[1].Left, onDisk[0].Left + onDisk[0].Width + 8);
        QCOMPARE(Copies(), QStringList());
        QCOMPARE(merges.size(), size_t(1));
        QCOMPARE(Texts(merges[0]->Notes), Texts(onDisk));
        const QString notice = merges[0]->Notice;
        QVERIFY2(notice.contains("both versions are now shown") &&
                     notice.contains("\"shopping: bread\""),
                 qPrintable(notice));
        merges.clear();
        QCOMPARE(writer->Write(State(WithoutRevisions(onDisk), TSaveState::Purpose::Save, 1)),
                 QStringList());
        QVERIFY(merges.empty());
    }

    // Two computers edit different notes at once; the synchroniser settles
    // the clash by putting one side's file in place on both. That file was
    // written before its computer saw the other's change: the change stays,
    // both edits end up on both screens and in both files, and the files then
    // agree and stay as they are.
    void aFileWrittenBeforeItSawTheChangeHereNeverUndoesIt() {
        const QByteArray start = DataFileContent({Note("m", "milk"), Note("n", "call")});
        Computer a("aaaaaaaa", start), b("bbbbbbbb", start);
        QCOMPARE(a.Edit("m", "milk, edited on a"), QStringList());
        QCOMPARE(b.Edit("n", "call, edited on b"), QStringList());
        // b's file wins the clash: it lands on a, and stays on b.
        a.Put(b.Read());
        QCOMPARE(a.Look(), QStringList());
        const QStringList both{"m:milk, edited on a", "n:call, edited on b"};
        QCOMPARE(a.OnScreen(), both);
        QCOMPARE(a.OnDisk(), both);
        b.Put(a.Read());
        QCOMPARE(b.Look(), QStringList());
        QCOMPARE(b.OnScreen(), both);
        QCOMPARE(b.OnDisk(), both);
        // Settled: looking again writes nothing on either side.
        const QByteArray settled = a.Read();
        QCOMPARE(b.Read(), settled);
        QCOMPARE(a.Look(), QStringList());
        QCOMPARE(b.Look(), QStringList());
        QCOMPARE(a.Read(), settled);
        QCOMPARE(b.Read(), settled);
    }

    // The settings too: one computer locks the notes while the other changes
    // the grid; the file put back on the first was written before it saw the
    // lock, and undoes nothing.
    void settingsWrittenBeforeTheySawAChangeHereNeverUndoIt() {
        const QByteArray start = DataFileContent({Note("m", "milk")});
        Computer a("aaaaaaaa", start), b("bbbbbbbb", start);
        QCOMPARE(a.Store(), QStringList());
        b.Put(a.Read("wrenpad.ini"), "wrenpad.ini");
        QCOMPARE(b.Look(), QStringList());
        a.settings.Lock = true;
        QCOMPARE(a.Store(), QStringList());
        b.settings.GridSize = 20;
        QCOMPARE(b.Store(), QStringList());
        a.Put(b.Read("wrenpad.ini"), "wrenpad.ini");
        QCOMPARE(a.Look(), QStringList());
        QVERIFY(a.settings.Lock);
        QCOMPARE(a.settings.GridSize, 20);
        b.Put(a.Read("wrenpad.ini"), "wrenpad.ini");
        QCOMPARE(b.Look(), QStringList());
        QVERIFY(b.settings.Lock);
        QCOMPARE(b.settings.GridSize, 20);
    }

    // Both computers change one note's text at once: both make the same
    // second note, so after the sync each shows exactly the two versions,
    // and each was told.
    void bothComputersMakeTheSameSecondNote() {
        const QByteArray start = DataFileContent({Note("m", "milk"), Note("n", "call")});
        Computer a("aaaaaaaa", start), b("bbbbbbbb", start);
        QCOMPARE(a.Edit("m", "milk and eggs"), QStringList());
        QCOMPARE(b.Edit("m", "milk and bread"), QStringList());
        const QByteArray fromA = a.Read(), fromB = b.Read();
        a.Put(fromB);
        b.Put(fromA);
        QCOMPARE(a.Look(), QStringList());
        QCOMPARE(b.Look(), QStringList());
        QCOMPARE(a.OnScreen().size(), 3);
        QCOMPARE(a.OnScreen(), b.OnScreen());
        QVERIFY(a.OnScreen().join(' ').contains("milk and eggs"));
        QVERIFY(a.OnScreen().join(' ').contains("milk and bread"));
        // Each side's file reaches the other: nothing more changes.
        a.Put(b.Read());
        QCOMPARE(a.Look(), QStringList());
        b.Put(a.Read());
        QCOMPARE(b.Look(), QStringList());
        QCOMPARE(a.OnScreen(), b.OnScreen());
        QCOMPARE(a.OnDisk(), b.OnDisk());
        QCOMPARE(a.OnDisk().size(), 3);
    }

    // A note deleted on one computer while the other's older file comes back
    // stays deleted; notes made on both at once are both kept.
    void deletedAndNewNotesAcrossComputers() {
        const QByteArray start = DataFileContent({Note("m", "milk"), Note("n", "call")});
        Computer a("aaaaaaaa", start), b("bbbbbbbb", start);
        a.shown.push_back(Note("x", "made on a"));
        std::erase_if(a.shown, [](const TNoteRecord& note) { return note.Id == "n"; });
        QCOMPARE(a.Store(), QStringList());
        b.shown.push_back(Note("y", "made on b"));
        QCOMPARE(b.Store(), QStringList());
        a.Put(b.Read());
        QCOMPARE(a.Look(), QStringList());
        QCOMPARE(a.OnScreen(), QStringList({"m:milk", "x:made on a", "y:made on b"}));
        b.Put(a.Read());
        QCOMPARE(b.Look(), QStringList());
        QCOMPARE(b.OnScreen(), a.OnScreen());
    }

    // Another program renames its version into place while a store is
    // writing: the store finds it where its own file displaced it, and
    // merges it, so the file ends with both changes.
    void aFilePutInPlaceDuringAStoreIsMerged() {
        StartWith({Note("a", "one")});
        static QString folder;
        folder = dir->path();
        AtomicFileSeam::SetBeforeSync([] {
            AtomicFileSeam::SetBeforeSync(nullptr);
            const QString path = folder + "/data.txt";
            QFile file(folder + "/incoming");
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(DataFileContent({Note("a", "one"), Note("z", "from the other program")}));
            file.close();
            QVERIFY(::rename(QFile::encodeName(folder + "/incoming").constData(),
                             QFile::encodeName(path).constData()) == 0);
        });
        QCOMPARE(writer->Write(State({Note("a", "one, edited here")})), QStringList());
        QCOMPARE(Texts(OnDisk()), QStringList({"one, edited here", "from the other program"}));
        QCOMPARE(Texts(merges.at(0)->Notes), Texts(OnDisk()));
    }

    // The writer merged a change from there, but the interface has not shown
    // it yet when the next state comes: that state lacks it, and must not
    // take it out of the file again.
    void aStateTakenBeforeTheMergeWasShownLosesNothing() {
        StartWith({Note("a", "one")});
        Put("data.txt", DataFileContent({Note("a", "one"), Note("x", "from there")}));
        QCOMPARE(writer->Write(State({Note("a", "one")}, TSaveState::Purpose::Check)),
                 QStringList());
        QCOMPARE(merges.size(), size_t(1));
        QCOMPARE(Texts(merges[0]->Notes), QStringList({"one", "from there"}));

        // Made here meanwhile, from notes that do not have "x" yet.
        QCOMPARE(writer->Write(State({Note("a", "one"), Note("n", "new here")})), QStringList());
        QCOMPARE(Texts(OnDisk()), QStringList({"one", "new here", "from there"}));
        QCOMPARE(merges.size(), size_t(2));
        QCOMPARE(merges[1]->Version, 2);

        // Once it is shown, states say so and are taken as they are.
        QCOMPARE(
            writer->Write(State({Note("a", "one"), Note("n", "new here"), Note("x", "from there")},
                                TSaveState::Purpose::Save, 2)),
            QStringList());
        QCOMPARE(merges.size(), size_t(2));
    }

    // A vanished data file is not "no notes": a look at what another
    // program did leaves it gone, the next save (and the exit) writes it again.
    void aVanishedFileIsWrittenAgainByTheNextSave_data() {
        QTest::addColumn<TSaveState::Purpose>("why");
        QTest::addColumn<bool>("written");
        QTest::newRow("a look") << TSaveState::Purpose::Check << false;
        QTest::newRow("a save") << TSaveState::Purpose::Save << true;
        QTest::newRow("the exit") << TSaveState::Purpose::Exit << true;
    }
    void aVanishedFileIsWrittenAgainByTheNextSave() {
        QFETCH(TSaveState::Purpose, why);
        QFETCH(bool, written);
        const std::vector<TNoteRecord> notes = {Note("a", "one"), Note("b", "two")};
        StartWith(notes);
        QVERIFY(QFile::remove(Path("data.txt")));
        QCOMPARE(writer->Write(State(notes, why)), QStringList());
        QCOMPARE(QFile::exists(Path("data.txt")), written);
        if (written)
            QCOMPARE(Texts(OnDisk()), QStringList({"one", "two"}));
        QVERIFY(merges.empty());
    }

    // A data file that is there but cannot be read is never replaced: each
    // save says why, and hands the notes to be kept elsewhere. Once
    // it can be read again, its notes and these are merged.
    void anUnreadableFileIsNeverReplaced() {
        StartWith({Note("a", "stored")});
        const QByteArray stored = Read("data.txt");
        QVERIFY(QFile::setPermissions(Path("data.txt"), QFileDevice::WriteOwner));
        {
            WithoutPermissionOverride asAUser;
            if (QFile(Path("data.txt")).open(QIODevice::ReadOnly))
                QSKIP("permission bits do not stop this user here");
            const std::vector<TNoteRecord> mine = {Note("a", "stored"), Note("n", "new")};
            QStringList failures = writer->Write(State(mine));
            QCOMPARE(failures.size(), 1);
            QVERIFY2(failures[0].contains(Path("data.txt")) &&
                         failures[0].contains("Permission denied"),
                     qPrintable(failures[0]));
            // The notes go where the program keeps them instead (the rescue
            // file), named at the end of the message.
            std::vector<TNoteRecord> rescued;
            writer->OnDataNotStored = [&](const QString&, const std::vector<TNoteRecord>& notes,
                                          const QString&) {
                rescued = notes;
                return QStringLiteral(" Kept elsewhere.");
            };
            failures = writer->Write(State(mine, TSaveState::Purpose::Exit));
            writer->OnDataNotStored = nullptr;
            QCOMPARE(failures.size(), 1);
            QVERIFY2(failures[0].endsWith("Kept elsewhere."), qPrintable(failures[0]));
            QCOMPARE(Texts(rescued), QStringList({"stored", "new"}));
            QCOMPARE(Copies(), QStringList());
        }
        QVERIFY(QFile::setPermissions(Path("data.txt"),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QCOMPARE(Read("data.txt"), stored);
        QCOMPARE(writer->Write(State({Note("a", "stored"), Note("n", "new")})), QStringList());
        QCOMPARE(Texts(OnDisk()), QStringList({"stored", "new"}));
    }

    // The rename happened, then flushing the folder failed: the new content
    // is in place but not known to be safe, so the next store of the very
    // same state writes it again, in full, instead of finding it there.
    void aStoreThatFailedAfterItsRenameIsDoneAgain() {
        StartWith({Note("a", "one")});
        const std::vector<TNoteRecord> changed = {Note("a", "two")};
        afterRenameError = EIO;
        const QStringList failures = writer->Write(State(changed));
        QCOMPARE(failures.size(), 2); // the data file and the settings file
        QVERIFY2(failures[0].contains("Input/output error"), qPrintable(failures[0]));
        QCOMPARE(Texts(OnDisk()), QStringList{"two"});

        afterRenameError = 0;
        syncs = 0;
        QCOMPARE(writer->Write(State(changed)), QStringList());
        QCOMPARE(syncs.load(), 2);
        QCOMPARE(Texts(OnDisk()), QStringList{"two"});
        QVERIFY(merges.empty()); // its own content is no change from elsewhere

        syncs = 0;
        QCOMPARE(writer->Write(State(changed)), QStringList());
        QCOMPARE(syncs.load(), 0);
    }

    // Sections after a gap in a file another program wrote would be dropped
    // by the merge: the file is kept first.
    void sectionsThatDoNotLoadAreKept() {
        StartWith({Note("a", "one")});
        const QByteArray theirs = DataFileContent({Note("a", "one")}) + "[2]\r\ntext=lost?\r\n";
        Put("data.txt", theirs);
        QCOMPARE(writer->Write(State({Note("a", "one, edited")})), QStringList());
        QCOMPARE(Copies().size(), 1);
        QCOMPARE(Read(Copies()[0]), theirs);
        QVERIFY2(merges.at(0)->Notice.contains("[2]"), qPrintable(merges.at(0)->Notice));
    }

    // Keys of a note section that the program does not use (a later version's)
    // stay with the note, through a merge and a save.
    void keysOfALaterVersionStay() {
        StartWith({Note("a", "one")});
        TNoteRecord later = Note("a", "one");
        later.Extra = {{"pinned", "yes"}};
        Put("data.txt", DataFileContent({later}));
        QCOMPARE(writer->Write(State({Note("a", "one", 99)})), QStringList());
        const TIniFile file(Path("data.txt"), Read("data.txt"));
        QCOMPARE(file.ReadString("0", "pinned", ""), QString("yes"));
        QCOMPARE(file.ReadInteger("0", "x", -1), 99);
    }

    // A settings file that vanished after it was written (the lock set, the
    // grid changed) is written again with the settings here: its absence is
    // not another program going back to the defaults.
    void aVanishedSettingsFileKeepsTheSettingsHere_data() {
        QTest::addColumn<TSaveState::Purpose>("why");
        QTest::newRow("a save") << TSaveState::Purpose::Save;
        QTest::newRow("the exit") << TSaveState::Purpose::Exit;
    }
    void aVanishedSettingsFileKeepsTheSettingsHere() {
        QFETCH(TSaveState::Purpose, why);
        TSettingsRecord here;
        here.Lock = true;
        here.GridSize = 25;
        writer->SetBase({}, here);
        QVERIFY(!QFile::exists(Path("wrenpad.ini")));
        TSaveState state = State({}, why);
        state.Settings = here;
        QCOMPARE(writer->Write(state), QStringList());
        const TIniFile file(Path("wrenpad.ini"), Read("wrenpad.ini"));
        QCOMPARE(file.ReadBool("Settings", "Lock", false), true);
        QCOMPARE(file.ReadInteger("Settings", "GridSize", -1), 25);
    }

    // The settings, key by key: here HusenSpace, there GridSize and a key
    // this program does not know.
    void settingsMergeKeyByKey() {
        writer->SetBase({}, TSettingsRecord{});
        Put("wrenpad.ini", "[Settings]\r\nHusenSpace=5\r\nGridSize=25\r\nTheirs=kept\r\n");
        TSaveState state = State({});
        state.Settings.HusenSpace = 9;
        QCOMPARE(writer->Write(state), QStringList());
        const TIniFile file(Path("wrenpad.ini"), Read("wrenpad.ini"));
        QCOMPARE(file.ReadInteger("Settings", "HusenSpace", -1), 9);
        QCOMPARE(file.ReadInteger("Settings", "GridSize", -1), 25);
        QCOMPARE(file.ReadString("Settings", "Theirs", ""), QString("kept"));
        QCOMPARE(merges.size(), size_t(1));
        QCOMPARE(merges[0]->Settings.GridSize, 25);
    }
};

QTEST_GUILESS_MAIN(TestSaveWriter)
#include "test_savewriter.moc"
