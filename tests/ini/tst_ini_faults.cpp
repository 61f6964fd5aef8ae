// Storing a file when something is in the way: the caller gets EFCreateError
// naming the file, the previous file stays whole, and no temporary file is
// left behind. Also what becomes of a temporary file a crash left.

#include "atomicfile.h"
#include "errors.h"
#include "inifile.h"
#include "initestfiles.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray kOldContent = "[Settings]\r\nLock=0\r\n";

// The temporary files of writes of `path` that are there now.
QStringList TemporariesOf(const QString& path) {
    const QFileInfo target(path);
    QStringList found;
    for (const QString& name : target.absoluteDir().entryList(
             QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (IsAtomicWriteTemporaryName(target.fileName(), name)) {
            found << name;
        }
    }
    return found;
}

// Sets a file's modification time an hour back, as if an earlier run had left it.
bool MakeAnHourOld(const QString& path) {
    const QDateTime anHourAgo = QDateTime::currentDateTime().addSecs(-3600);
    QFile file(path);
    return file.open(QIODevice::ReadWrite) &&
           file.setFileTime(anHourAgo, QFileDevice::FileModificationTime);
}

// Permission bits do not stop a privileged user; tests that rely on them
// check first whether they hold here.
bool PermissionsApply(const QString& folder) {
    QFile probe(folder + QStringLiteral("/probe"));
    if (probe.open(QIODevice::WriteOnly)) {
        probe.remove();
        return false;
    }
    return true;
}

// Lowers the largest file this process may write, so that a write runs out of
// room half-way the way it would on a full disk; restores it when done.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        // Without this the kernel ends the process instead of failing the write.
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = saved_;
        lowered.rlim_cur = bytes;
        active_ = setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    bool Active() const { return active_; }

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = SIG_DFL;
    bool active_ = false;
};

// What a look at the new file found right after its rename, while the write
// still held it: whether another could lock it then.
std::atomic<int> lockAfterRename{0};
QByteArray renamedPath;
int TryLockAfterRename() {
    const int fd = ::open(renamedPath.constData(), O_RDONLY | O_CLOEXEC);
    lockAfterRename = ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
    ::close(fd);
    return 0;
}
int FailAfterRename() {
    return EIO;
}

} // namespace

class IniFaultTest : public QObject {
    Q_OBJECT

public:
    enum class Fault {
        FolderMissing,
        FolderIsAFile,
        ReadOnlyFolder,
        ReadOnlyFile,
        TargetIsAFolder,
        DiskFull,
    };
    Q_ENUM(Fault)
    enum class Stale { CutOffCopy, CompleteCopy, ReadOnly, Empty, MadeNow, Held, Folder };
    Q_ENUM(Stale)

private slots:
    void failedUpdate_data();
    void failedUpdate();
    void retryAfterFailureWrites();
    void staleTemporaryFile_data();
    void staleTemporaryFile();
    void temporaryNames_data();
    void temporaryNames();
    void permissionsKept();
    void symbolicLinkFollowed();
    void newFileLockedUntilRenamed();
    void failureAfterTheRenameKeepsTheNewContent();
};

void IniFaultTest::failedUpdate_data() {
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<bool>("oldFileExists");

    QTest::newRow("folder missing") << Fault::FolderMissing << false;
    QTest::newRow("folder is a file") << Fault::FolderIsAFile << false;
    QTest::newRow("read-only folder") << Fault::ReadOnlyFolder << true;
    QTest::newRow("read-only file") << Fault::ReadOnlyFile << true;
    QTest::newRow("target is a folder") << Fault::TargetIsAFolder << false;
    QTest::newRow("disk full half-way") << Fault::DiskFull << true;
}

void IniFaultTest::failedUpdate() {
    QFETCH(Fault, fault);
    QFETCH(bool, oldFileExists);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString path = dir.filePath("settings.ini");
    WriteBytes(path, kOldContent);

    QString value = QStringLiteral("new");
    std::optional<FileSizeLimit> sizeLimit;
    switch (fault) {
    case Fault::FolderMissing:
        path = dir.filePath("missing/settings.ini");
        break;
    case Fault::FolderIsAFile:
        path = dir.filePath("settings.ini/settings.ini");
        break;
    case Fault::ReadOnlyFolder:
        QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
        if (!PermissionsApply(dir.path())) {
            QFile::setPermissions(dir.path(),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QSKIP("running as a user whom folder permissions do not stop");
        }
        break;
    case Fault::ReadOnlyFile:
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
        if (QFile(path).open(QIODevice::WriteOnly | QIODevice::Append)) {
            QSKIP("running as a user whom file permissions do not stop");
        }
        break;
    case Fault::TargetIsAFolder:
        QVERIFY(QFile::remove(path));
        QVERIFY(QDir().mkpath(path + "/inside"));
        break;
    case Fault::DiskFull:
        value = QString(1 << 20, u'x');
        sizeLimit.emplace(64 * 1024);
        QVERIFY(sizeLimit->Active());
        break;
    }

    TIniFile ini(path);
    ini.WriteString("Settings", "Lock", value);
    try {
        ini.UpdateFile();
        QFAIL("UpdateFile() did not throw");
    } catch (const EFCreateError& e) {
        QVERIFY2(e.Message().startsWith(QStringLiteral("Cannot write file \"%1\": ").arg(path)),
                 qPrintable(e.Message()));
    }
    sizeLimit.reset();
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    if (oldFileExists) {
        QCOMPARE(ReadBytes(path), kOldContent);
    }
    QCOMPARE(TemporariesOf(path), QStringList());
}

// A failed store leaves the changes pending, so the next call stores them.
void IniFaultTest::retryAfterFailureWrites() {
    QTemporaryDir dir;
    const QString folder = dir.filePath("notes");
    const QString path = folder + "/data.txt";

    TIniFile ini(path, TIniFile::Mode::Fresh);
    ini.WriteString("0", "text", "kept for later");
    QVERIFY_THROWS_EXCEPTION(EFCreateError, ini.UpdateFile());
    QVERIFY(QDir().mkpath(folder));
    ini.UpdateFile();

    QCOMPARE(TIniFile(path).ReadString("0", "text", "<default>"), QStringLiteral("kept for later"));
}

// What a write finds beside its target: temporary files of earlier runs
// (killed mid-write) go; anything a live write may own, or that is not one of
// ours, stays. The write itself always succeeds.
void IniFaultTest::staleTemporaryFile_data() {
    QTest::addColumn<QString>("name"); // beside settings.ini
    QTest::addColumn<Stale>("stale");
    QTest::addColumn<bool>("removed");

    const QString ours = QStringLiteral("settings.ini.Xy12Ab.tmp~");
    QTest::newRow("cut-off copy of an earlier run") << ours << Stale::CutOffCopy << true;
    QTest::newRow("complete copy of an earlier run") << ours << Stale::CompleteCopy << true;
    QTest::newRow("read-only, of an earlier run") << ours << Stale::ReadOnly << true;
    QTest::newRow("empty, of an earlier run") << ours << Stale::Empty << true;
    QTest::newRow("made during this run") << ours << Stale::MadeNow << false;
    QTest::newRow("held by a live write") << ours << Stale::Held << false;
    QTest::newRow("a folder of that name") << ours << Stale::Folder << false;
    QTest::newRow("not of our pattern")
        << QStringLiteral("settings.ini.old.tmp~") << Stale::CompleteCopy << false;
    QTest::newRow("of another file")
        << QStringLiteral("data.txt.Xy12Ab.tmp~") << Stale::CompleteCopy << false;
}

void IniFaultTest::staleTemporaryFile() {
    QFETCH(QString, name);
    QFETCH(Stale, stale);
    QFETCH(bool, removed);
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.ini");
    const QString leftover = dir.filePath(name);
    WriteBytes(path, kOldContent);

    int heldBy = -1;
    auto release = qScopeGuard([&] {
        if (heldBy >= 0) {
            ::close(heldBy);
        }
    });
    switch (stale) {
    case Stale::CutOffCopy:
        WriteBytes(leftover, "[Settings]\r\nLock=1\r\nGridS");
        break;
    case Stale::CompleteCopy:
    case Stale::MadeNow:
    case Stale::Held:
        WriteBytes(leftover, "[Settings]\r\nLock=1\r\n");
        break;
    case Stale::ReadOnly:
        WriteBytes(leftover, "[Settings]\r\nLock=1\r\n");
        break;
    case Stale::Empty:
        WriteBytes(leftover, QByteArray());
        break;
    case Stale::Folder:
        QVERIFY(QDir().mkpath(leftover + "/inside"));
        break;
    }
    if (stale != Stale::MadeNow && stale != Stale::Folder) {
        QVERIFY(MakeAnHourOld(leftover));
    }
    if (stale == Stale::ReadOnly) {
        QVERIFY(QFile::setPermissions(leftover, QFile::ReadOwner));
    }
    if (stale == Stale::Held) {
        // Another run, stuck in a slow write, holds its file locked.
        heldBy = ::open(QFile::encodeName(leftover).constData(), O_RDONLY);
        QVERIFY(heldBy >= 0);
        QCOMPARE(::flock(heldBy, LOCK_EX | LOCK_NB), 0);
    }

    TIniFile ini(path);
    QCOMPARE(ini.ReadInteger("Settings", "Lock", -1), 0);
    ini.WriteInteger("Settings", "GridSize", 16);
    ini.UpdateFile();

    QCOMPARE(QFileInfo::exists(leftover), !removed);
    QCOMPARE(ReadBytes(path), kOldContent + "GridSize=16\r\n");
    // Nothing of this write stays behind.
    QStringList expected;
    if (!removed && IsAtomicWriteTemporaryName("settings.ini", name)) {
        expected << name;
    }
    QCOMPARE(TemporariesOf(path), expected);
}

void IniFaultTest::temporaryNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("ours");
    QTest::newRow("six letters and digits") << QString("data.txt.aZ09xY.tmp~") << true;
    QTest::newRow("five") << QString("data.txt.aZ09x.tmp~") << false;
    QTest::newRow("seven") << QString("data.txt.aZ09xYz.tmp~") << false;
    QTest::newRow("a dot among them") << QString("data.txt.aZ0.xY.tmp~") << false;
    QTest::newRow("another target") << QString("data.tx.aZ09xY.tmp~") << false;
    QTest::newRow("no tilde") << QString("data.txt.aZ09xY.tmp") << false;
    QTest::newRow("the fixed name of old") << QString("data.txt.tmp~") << false;
}

void IniFaultTest::temporaryNames() {
    QFETCH(QString, name);
    QFETCH(bool, ours);
    QCOMPARE(IsAtomicWriteTemporaryName("data.txt", name), ours);
}

void IniFaultTest::permissionsKept() {
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.ini");
    WriteBytes(path, kOldContent);
    const auto permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    QVERIFY(QFile::setPermissions(path, permissions));

    TIniFile ini(path);
    ini.WriteBool("Settings", "Lock", true);
    ini.UpdateFile();

    QCOMPARE(QFileInfo(path).permissions() & ~(QFile::ReadUser | QFile::WriteUser), permissions);
}

// A user who keeps the notes elsewhere and links them in keeps the link.
void IniFaultTest::symbolicLinkFollowed() {
    QTemporaryDir dir;
    const QString real = dir.filePath("synced/data.txt");
    const QString link = dir.filePath("data.txt");
    QVERIFY(QDir().mkpath(dir.filePath("synced")));
    WriteBytes(real, kOldContent);
    QVERIFY(QFile::link(real, link));

    TIniFile ini(link);
    ini.WriteBool("Settings", "Lock", true);
    ini.UpdateFile();

    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(ReadBytes(real), QByteArray("[Settings]\r\nLock=1\r\n"));
    QCOMPARE(TemporariesOf(link), QStringList());
    QCOMPARE(TemporariesOf(real), QStringList());
}

// The write holds its lock on the new file until the file has its final
// name: until then another run's clean-up could take it for a leftover.
void IniFaultTest::newFileLockedUntilRenamed() {
    QTemporaryDir dir;
    const QString path = dir.filePath("data.txt");
    renamedPath = QFile::encodeName(path);
    lockAfterRename = -1;
    AtomicFileSeam::SetAfterRename(TryLockAfterRename);
    auto restore = qScopeGuard([] { AtomicFileSeam::SetAfterRename(nullptr); });
    WriteFileAtomically(path, "[0]\r\ntext=new\r\n");
    QCOMPARE(lockAfterRename.load(), EWOULDBLOCK);
    const int fd = ::open(renamedPath.constData(), O_RDONLY | O_CLOEXEC);
    QCOMPARE(::flock(fd, LOCK_EX | LOCK_NB), 0);
    ::close(fd);
}

// Flushing the folder failed after the rename: the new content is in place,
// the caller is told, and nothing is left behind.
void IniFaultTest::failureAfterTheRenameKeepsTheNewContent() {
    QTemporaryDir dir;
    const QString path = dir.filePath("data.txt");
    WriteBytes(path, kOldContent);
    AtomicFileSeam::SetAfterRename(FailAfterRename);
    auto restore = qScopeGuard([] { AtomicFileSeam::SetAfterRename(nullptr); });
    try {
        WriteFileAtomically(path, "[0]\r\ntext=new\r\n");
        QFAIL("the write did not throw");
    } catch (const EFCreateError& e) {
        QCOMPARE(e.Message(),
                 QStringLiteral("Cannot write file \"%1\": Input/output error").arg(path));
    }
    QCOMPARE(ReadBytes(path), QByteArray("[0]\r\ntext=new\r\n"));
    QCOMPARE(TemporariesOf(path), QStringList());
}

QTEST_GUILESS_MAIN(IniFaultTest)
#include "tst_ini_faults.moc"
