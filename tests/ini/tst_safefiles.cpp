// The files of a folder that others can write: what another user or program
// may put at a file's name (a link of theirs, a named pipe, a folder, a
// socket, a file in place of the temporary one) is never read through, never
// written through, never waited on, and never taken for what was saved.
// Links of another user are made with lchown, which needs root: those rows
// are skipped elsewhere.

#include "atomicfile.h"
#include "errors.h"
#include "filestamp.h"
#include "inifile.h"
#include "initestfiles.h"
#include "safeopen.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const QByteArray kVictim = "# another file of this user's, elsewhere\n";
const QByteArray kOld = "[0]\r\ntext=old\r\n";
const QByteArray kNew = "[0]\r\ntext=new\r\n";

// A user other than the one running the test, or 0 when there is none.
uid_t OtherUser() {
    const passwd* nobody = ::getpwnam("nobody");
    return nobody && nobody->pw_uid != ::geteuid() ? nobody->pw_uid : 0;
}

// What may stand at the name of a file of the folder.
enum class Entry { RegularFile, OwnLink, OthersLink, NamedPipe, Folder, Socket, Missing };

// Puts `entry` at `path`; links lead to `victim`, a file of this user's
// elsewhere. False (with a skip message) when it cannot be made here.
bool Make(Entry entry, const QString& path, const QString& victim, QString* skip) {
    const QByteArray name = QFile::encodeName(path);
    switch (entry) {
    case Entry::RegularFile:
        WriteBytes(path, kOld);
        return true;
    case Entry::OwnLink:
    case Entry::OthersLink:
        WriteBytes(victim, kVictim);
        if (::symlink(QFile::encodeName(victim).constData(), name.constData()) != 0)
            return false;
        if (entry == Entry::OthersLink) {
            const uid_t other = OtherUser();
            if (::geteuid() != 0 || other == 0) {
                *skip = QStringLiteral("a link of another user needs root (lchown)");
                return false;
            }
            return ::lchown(name.constData(), other, other) == 0;
        }
        return true;
    case Entry::NamedPipe:
        return ::mkfifo(name.constData(), 0600) == 0;
    case Entry::Folder:
        return QDir().mkpath(path + QStringLiteral("/in the way"));
    case Entry::Socket: {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (size_t(name.size()) >= sizeof address.sun_path)
            return false;
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::close(fd);
        return bound;
    }
    case Entry::Missing:
        return true;
    }
    return false;
}

// What lstat says stands at `path`, as the rows name it.
QString LookedAt(const QString& path) {
    struct stat info;
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return QStringLiteral("missing");
    if (S_ISLNK(info.st_mode))
        return QStringLiteral("link");
    if (S_ISREG(info.st_mode))
        return QStringLiteral("file");
    if (S_ISDIR(info.st_mode))
        return QStringLiteral("folder");
    if (S_ISFIFO(info.st_mode))
        return QStringLiteral("pipe");
    if (S_ISSOCK(info.st_mode))
        return QStringLiteral("socket");
    return QStringLiteral("other");
}

QStringList TemporariesOf(const QString& path) {
    const QFileInfo target(path);
    QStringList found;
    for (const QString& name : target.absoluteDir().entryList(QDir::AllEntries | QDir::Hidden |
                                                              QDir::System | QDir::NoDotAndDotDot))
        if (IsAtomicWriteTemporaryName(target.fileName(), name))
            found << name;
    return found;
}

// Another program's file put in the place of the temporary file of the
// write under way, just before that write is flushed and renamed.
QString swapTarget;
QByteArray swapContent;
bool swapped = false;
void SwapTemporary() {
    const QStringList temporaries = TemporariesOf(swapTarget);
    if (temporaries.size() != 1)
        return;
    const QString intruder = QFileInfo(swapTarget).absolutePath() + QStringLiteral("/intruder");
    WriteBytes(intruder, swapContent);
    const QString temporary =
        QFileInfo(swapTarget).absolutePath() + QLatin1Char('/') + temporaries.first();
    swapped = ::rename(QFile::encodeName(intruder).constData(),
                       QFile::encodeName(temporary).constData()) == 0;
}

// Another program storing its version of the file: a new file renamed over it.
void StoreAsAnotherProgram(const QString& path, const QByteArray& bytes) {
    const QString side = path + QStringLiteral(".other");
    WriteBytes(side, bytes);
    QVERIFY(::rename(QFile::encodeName(side).constData(), QFile::encodeName(path).constData()) ==
            0);
}

} // namespace

class SafeFilesTest : public QObject {
    Q_OBJECT

private slots:
    void reading_data();
    void reading();
    void writing_data();
    void writing();
    void backupAndCopiesNeverFollowALink_data();
    void backupAndCopiesNeverFollowALink();
    void temporaryFileTakenOver_data();
    void temporaryFileTakenOver();
    void replaceFindsTheOtherVersion_data();
    void replaceFindsTheOtherVersion();
    void settingsFileAsAPipeReadsAsEmpty();
};

// Each reader of the folder's files (the notes, the settings, the palette)
// reads through ReadWholeFile: only a regular file, with the user's own links
// followed, and nothing that could block.
void SafeFilesTest::reading_data() {
    QTest::addColumn<Entry>("entry");
    QTest::addColumn<FileRead::Outcome>("outcome");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");

    QTest::newRow("regular file") << Entry::RegularFile << FileRead::Outcome::Read << kOld << "";
    QTest::newRow("link of the user's own, followed")
        << Entry::OwnLink << FileRead::Outcome::Read << kVictim << "";
    QTest::newRow("link of another user, not followed")
        << Entry::OthersLink << FileRead::Outcome::NotAFile << QByteArray()
        << QStringLiteral("is a symbolic link of another user (user %1), which is not followed")
               .arg(OtherUser());
    QTest::newRow("named pipe, never waited on")
        << Entry::NamedPipe << FileRead::Outcome::NotAFile << QByteArray()
        << "is a named pipe (FIFO), not a file";
    QTest::newRow("folder") << Entry::Folder << FileRead::Outcome::NotAFile << QByteArray()
                            << "is a folder";
    QTest::newRow("socket") << Entry::Socket << FileRead::Outcome::NotAFile << QByteArray()
                            << "is a socket, not a file";
    QTest::newRow("missing") << Entry::Missing << FileRead::Outcome::Missing << QByteArray()
                             << "No such file or directory";
}

void SafeFilesTest::reading() {
    QFETCH(Entry, entry);
    QFETCH(FileRead::Outcome, outcome);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath("data.txt");
    QDir(dir.path()).mkpath("elsewhere");
    QString skip;
    if (!Make(entry, path, dir.filePath("elsewhere/.bashrc"), &skip)) {
        if (!skip.isEmpty())
            QSKIP(qPrintable(skip));
        QFAIL("cannot make the entry");
    }

    const FileRead read = ReadWholeFile(path);
    QCOMPARE(read.outcome, outcome);
    QCOMPARE(read.bytes, bytes);
    if (outcome != FileRead::Outcome::Read)
        QCOMPARE(read.reason, reason);
    // The stamp tells the same: only a regular file of the user's is one.
    QCOMPARE(StampOf(path).exists, outcome == FileRead::Outcome::Read);
    QCOMPARE(LookedAt(dir.filePath("elsewhere/.bashrc")) != "missing",
             entry == Entry::OwnLink || entry == Entry::OthersLink);
}

// A write replaces what stands at the name by a new file of the user's own;
// only the user's own link leads elsewhere, and only a folder, a socket or a
// device stops it, with an error that names the file and what is there.
void SafeFilesTest::writing_data() {
    QTest::addColumn<Entry>("entry");
    QTest::addColumn<bool>("exchange");
    QTest::addColumn<QString>("error");     // empty: the write succeeds
    QTest::addColumn<QString>("nameAfter"); // what stands at the name then
    QTest::addColumn<QByteArray>("victimAfter");

    for (const bool exchange : {true, false}) {
        const char* how = exchange ? "" : ", no exchange";
        auto row = [&](const char* name) {
            return &QTest::newRow(qPrintable(QString::fromLatin1(name) + QLatin1String(how)));
        };
        *row("regular file") << Entry::RegularFile << exchange << ""
                             << "file" << QByteArray();
        *row("own link followed") << Entry::OwnLink << exchange << ""
                                  << "link" << kNew;
        *row("another user's link replaced as a name") << Entry::OthersLink << exchange << ""
                                                       << "file" << kVictim;
        *row("named pipe replaced") << Entry::NamedPipe << exchange << ""
                                    << "file" << QByteArray();
        *row("folder refused") << Entry::Folder << exchange << "it is a folder"
                               << "folder" << QByteArray();
        *row("socket refused") << Entry::Socket << exchange << "it is a socket, not a file"
                               << "socket" << QByteArray();
        *row("missing") << Entry::Missing << exchange << ""
                        << "file" << QByteArray();
    }
}

void SafeFilesTest::writing() {
    QFETCH(Entry, entry);
    QFETCH(bool, exchange);
    QFETCH(QString, error);
    QFETCH(QString, nameAfter);
    QFETCH(QByteArray, victimAfter);
    AtomicFileSeam::SetNoExchange(!exchange);
    auto restore = qScopeGuard([] { AtomicFileSeam::SetNoExchange(false); });

    // Each writer of the folder's files: the plain replace, the replace that
    // looks at what it displaces, and the settings file's own.
    for (int writer = 0; writer < 3; ++writer) {
        QTemporaryDir dir;
        QDir(dir.path()).mkpath("elsewhere");
        const QString path = dir.filePath("data.txt");
        const QString victim = dir.filePath("elsewhere/.bashrc");
        QString skip;
        if (!Make(entry, path, victim, &skip)) {
            if (!skip.isEmpty())
                QSKIP(qPrintable(skip));
            QFAIL("cannot make the entry");
        }
        QString thrown;
        try {
            if (writer == 0) {
                WriteFileAtomically(path, kNew);
            } else if (writer == 1) {
                const ReplaceResult result = ReplaceFileIfUnchanged(path, kNew, StampOf(path));
                QVERIFY(result.stored);
                QVERIFY(!result.otherFound);
            } else {
                TIniFile ini(path, kNew);
                ini.WriteString("0", "text", "new!");
                ini.WriteString("0", "text", "new");
                ini.UpdateFile();
            }
        } catch (const EFCreateError& e) {
            thrown = e.Message();
        }
        if (error.isEmpty()) {
            QVERIFY2(thrown.isEmpty(), qPrintable(thrown));
            QCOMPARE(ReadBytes(entry == Entry::OwnLink ? victim : path), kNew);
        } else {
            QCOMPARE(thrown, QStringLiteral("Cannot write file \"%1\": %2").arg(path, error));
        }
        QCOMPARE(LookedAt(path), nameAfter);
        if (!victimAfter.isEmpty())
            QCOMPARE(ReadBytes(victim), victimAfter);
        QCOMPARE(TemporariesOf(path), QStringList());
        QCOMPARE(TemporariesOf(victim), QStringList());
    }
}

// The backup and the conflict copies are the program's own copies: a link
// at their names, even one of the user's own, is never written through. A
// conflict copy is a new file: a name that is taken stays as it is.
void SafeFilesTest::backupAndCopiesNeverFollowALink_data() {
    QTest::addColumn<bool>("newFile");
    QTest::addColumn<bool>("exchange");
    QTest::newRow("backup") << false << true;
    QTest::newRow("conflict copy") << true << true;
    QTest::newRow("conflict copy, no exchange") << true << false;
}

void SafeFilesTest::backupAndCopiesNeverFollowALink() {
    QFETCH(bool, newFile);
    QFETCH(bool, exchange);
    AtomicFileSeam::SetNoExchange(!exchange);
    auto restore = qScopeGuard([] { AtomicFileSeam::SetNoExchange(false); });
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("elsewhere");
    const QString path = dir.filePath("data.txt.bak");
    const QString victim = dir.filePath("elsewhere/.bashrc");
    QString skip;
    QVERIFY(Make(Entry::OwnLink, path, victim, &skip));
    if (newFile) {
        try {
            WriteNewFile(path, kNew);
            QFAIL("a taken name was written");
        } catch (const EFCreateError& e) {
            QCOMPARE(e.Message(),
                     QStringLiteral("Cannot write file \"%1\": File exists").arg(path));
        }
        QCOMPARE(LookedAt(path), QStringLiteral("link"));
        const QString fresh = dir.filePath("data.txt.conflict-1");
        WriteNewFile(fresh, kNew);
        QCOMPARE(ReadBytes(fresh), kNew);
    } else {
        ReplaceFileName(path, kNew);
        QCOMPARE(LookedAt(path), QStringLiteral("file"));
        QCOMPARE(ReadBytes(path), kNew);
    }
    QCOMPARE(ReadBytes(victim), kVictim);
    QCOMPARE(TemporariesOf(path), QStringList());
}

// Another program renames its own file over the temporary file just before
// the rename: the write finds that the name does not hold what it wrote and
// says that the save failed; never that it succeeded. With an exchange, the
// file as it was is put back.
void SafeFilesTest::temporaryFileTakenOver_data() {
    QTest::addColumn<int>("writer"); // 0: WriteFileAtomically, 1: ReplaceFileIfUnchanged
    QTest::addColumn<bool>("exchange");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("replace") << 0 << true << QByteArray("theirs");
    QTest::newRow("replace if unchanged, exchanged back") << 1 << true << kOld;
    QTest::newRow("replace if unchanged, no exchange") << 1 << false << QByteArray("theirs");
}

void SafeFilesTest::temporaryFileTakenOver() {
    QFETCH(int, writer);
    QFETCH(bool, exchange);
    QFETCH(QByteArray, after);
    QTemporaryDir dir;
    const QString path = dir.filePath("data.txt");
    WriteBytes(path, kOld);
    const FileStamp stamp = StampOf(path);
    swapTarget = path;
    swapContent = "theirs";
    swapped = false;
    AtomicFileSeam::SetNoExchange(!exchange);
    AtomicFileSeam::SetBeforeSync(SwapTemporary);
    auto restore = qScopeGuard([] {
        AtomicFileSeam::SetBeforeSync(nullptr);
        AtomicFileSeam::SetNoExchange(false);
    });
    QString thrown;
    try {
        if (writer == 0)
            WriteFileAtomically(path, kNew);
        else
            ReplaceFileIfUnchanged(path, kNew, stamp);
    } catch (const EFCreateError& e) {
        thrown = e.Message();
    }
    QVERIFY(swapped);
    QVERIFY2(thrown.startsWith(QStringLiteral("The save of \"%1\" failed").arg(path)),
             qPrintable(thrown));
    QVERIFY2(thrown.endsWith(QStringLiteral("The save is tried again")), qPrintable(thrown));
    QCOMPARE(ReadBytes(path), after);
    QCOMPARE(TemporariesOf(path), QStringList());

    // The next save, with nobody in the way, stores the notes.
    AtomicFileSeam::SetBeforeSync(nullptr);
    WriteFileAtomically(path, kNew);
    QCOMPARE(ReadBytes(path), kNew);
}

// Another program stored the file between the caller's read and its store:
// its version is handed back, never lost. Where names can be exchanged the
// new file stands and the other version is returned; where they cannot, the
// look right before the rename finds it and nothing is replaced.
void SafeFilesTest::replaceFindsTheOtherVersion_data() {
    QTest::addColumn<bool>("exchange");
    QTest::addColumn<bool>("expectFile");  // the caller had read a file
    QTest::addColumn<bool>("otherStores"); // another program stores after that
    QTest::addColumn<bool>("stored");
    QTest::addColumn<bool>("otherFound");

    for (const bool exchange : {true, false}) {
        const QString how = exchange ? QString() : QStringLiteral(", no exchange");
        QTest::newRow(qPrintable("unchanged" + how)) << exchange << true << false << true << false;
        QTest::newRow(qPrintable("stored by another" + how))
            << exchange << true << true << exchange << true;
        QTest::newRow(qPrintable("made by another where none was" + how))
            << exchange << false << true << false << true;
        QTest::newRow(qPrintable("none before, none now" + how))
            << exchange << false << false << true << false;
    }
}

void SafeFilesTest::replaceFindsTheOtherVersion() {
    QFETCH(bool, exchange);
    QFETCH(bool, expectFile);
    QFETCH(bool, otherStores);
    QFETCH(bool, stored);
    QFETCH(bool, otherFound);
    AtomicFileSeam::SetNoExchange(!exchange);
    auto restore = qScopeGuard([] { AtomicFileSeam::SetNoExchange(false); });
    QTemporaryDir dir;
    const QString path = dir.filePath("data.txt");
    if (expectFile)
        WriteBytes(path, kOld);
    const FileStamp expected = StampOf(path);
    const QByteArray theirs = "[0]\r\ntext=theirs\r\n";
    if (otherStores)
        StoreAsAnotherProgram(path, theirs);

    const ReplaceResult result = ReplaceFileIfUnchanged(path, kNew, expected);
    QCOMPARE(result.stored, stored);
    QCOMPARE(result.otherFound, otherFound);
    QCOMPARE(result.otherBytes, otherFound ? theirs : QByteArray());
    QCOMPARE(ReadBytes(path), stored ? kNew : theirs);
    if (stored)
        QCOMPARE(result.written, StampOf(path));
    else
        QCOMPARE(result.otherStamp, StampOf(path));
    QCOMPARE(TemporariesOf(path), QStringList());

    // The caller merges and stores again, expecting what it was handed.
    if (otherFound) {
        const ReplaceResult again =
            ReplaceFileIfUnchanged(path, "merged", stored ? result.written : result.otherStamp);
        QVERIFY(again.stored);
        QVERIFY(!again.otherFound);
        QCOMPARE(ReadBytes(path), QByteArray("merged"));
    }
}

// A named pipe in the settings file's place once blocked the start in open():
// the settings read as none, at once.
void SafeFilesTest::settingsFileAsAPipeReadsAsEmpty() {
    QTemporaryDir dir;
    const QString path = dir.filePath("wrenpad.ini");
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    const TIniFile ini(path);
    QCOMPARE(ini.ReadSections(), QStringList());
    QCOMPARE(ini.ReadInteger("Settings", "GridSize", 10), 10);
}

QTEST_GUILESS_MAIN(SafeFilesTest)
#include "tst_safefiles.moc"
