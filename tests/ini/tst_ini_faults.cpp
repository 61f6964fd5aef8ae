// Storing a file when something is in the way: the caller gets EFCreateError
// naming the file, the previous file stays whole, and no temporary file is
// left behind. Also what becomes of a temporary file a crash left.

#include "errors.h"
#include "inifile.h"
#include "initestfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

const QByteArray kOldContent = "[Settings]\r\nLock=0\r\n";

QString TemporaryNameFor(const QString& path) {
    return path + QStringLiteral(".tmp~");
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
        StaleTemporaryIsAFolder,
        DiskFull,
    };
    Q_ENUM(Fault)

private slots:
    void failedUpdate_data();
    void failedUpdate();
    void retryAfterFailureWrites();
    void staleTemporaryFile_data();
    void staleTemporaryFile();
    void permissionsKept();
    void symbolicLinkFollowed();
};

void IniFaultTest::failedUpdate_data() {
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<bool>("oldFileExists");

    QTest::newRow("folder missing") << Fault::FolderMissing << false;
    QTest::newRow("folder is a file") << Fault::FolderIsAFile << false;
    QTest::newRow("read-only folder") << Fault::ReadOnlyFolder << true;
    QTest::newRow("read-only file") << Fault::ReadOnlyFile << true;
    QTest::newRow("target is a folder") << Fault::TargetIsAFolder << false;
    QTest::newRow("stale temporary file is a folder") << Fault::StaleTemporaryIsAFolder << true;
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
    case Fault::StaleTemporaryIsAFolder:
        QVERIFY(QDir().mkpath(TemporaryNameFor(path) + "/inside"));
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
    if (fault != Fault::StaleTemporaryIsAFolder) {
        QVERIFY(!QFileInfo::exists(TemporaryNameFor(path)));
    }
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

void IniFaultTest::staleTemporaryFile_data() {
    QTest::addColumn<QByteArray>("stale");
    QTest::addColumn<bool>("readOnly");

    QTest::newRow("cut-off copy") << QByteArray("[Settings]\r\nLock=1\r\nGridS") << false;
    QTest::newRow("complete other content") << QByteArray("[Settings]\r\nLock=1\r\n") << false;
    QTest::newRow("read-only") << QByteArray("[Settings]\r\nLock=1\r\n") << true;
    QTest::newRow("empty") << QByteArray() << false;
}

void IniFaultTest::staleTemporaryFile() {
    QFETCH(QByteArray, stale);
    QFETCH(bool, readOnly);
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.ini");
    WriteBytes(path, kOldContent);
    WriteBytes(TemporaryNameFor(path), stale);
    if (readOnly) {
        QVERIFY(QFile::setPermissions(TemporaryNameFor(path), QFile::ReadOwner));
    }

    TIniFile ini(path);
    QCOMPARE(ini.ReadInteger("Settings", "Lock", -1), 0);
    ini.WriteInteger("Settings", "GridSize", 16);
    ini.UpdateFile();

    QVERIFY(!QFileInfo::exists(TemporaryNameFor(path)));
    QCOMPARE(ReadBytes(path), kOldContent + "GridSize=16\r\n");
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
    QVERIFY(!QFileInfo::exists(TemporaryNameFor(link)));
    QVERIFY(!QFileInfo::exists(TemporaryNameFor(real)));
}

QTEST_GUILESS_MAIN(IniFaultTest)
#include "tst_ini_faults.moc"
