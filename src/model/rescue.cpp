#include "rescue.h"

#include "atomicfile.h"
#include "errors.h"
#include "filestamp.h"
#include "inifile.h"
#include "privatefolder.h"
#include "runtimefolder.h"
#include "savestate.h"
#include "singleinstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QString Section = QStringLiteral("rescue");

QString ErrnoText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// The state folder is made when missing, each level with mode 700, and used
// only when it is this user's own and closed to everyone else: the notes
// kept there are private. A folder of the user's own that is open to others
// (made by hand, or by another program's umask) is closed first.
void MakePrivate(const QString& folder) {
    // Looked at before anything is made or written in it: a link in its
    // place is never followed.
    FolderFacts facts = LookAtFolder(folder);
    if (!facts.exists) {
        const QString made = PrepareFolder(folder);
        if (!made.isEmpty())
            throw EFCreateError(QStringLiteral("\"%1\" cannot be made: %2").arg(folder, made));
        facts = LookAtFolder(folder);
    }
    const unsigned user = ::geteuid();
    if (facts.folder && !facts.symbolicLink && facts.owner == user && (facts.mode & 077) != 0 &&
        ::chmod(QFile::encodeName(folder).constData(), 0700) == 0)
        facts = LookAtFolder(folder);
    const QString problem = PrivateFolderProblem(facts, user);
    if (!problem.isEmpty())
        throw EFCreateError(QStringLiteral("\"%1\" %2").arg(folder, problem));
}

// The atomic write keeps the mode of the file it replaces: a file made here
// first with mode 600 (never more, whatever the umask) is one that only the
// user may read from its first byte on.
void MakeFileOfOwnerOnly(const QString& fileName) {
    const QByteArray path = QFile::encodeName(fileName);
    const int fd =
        ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        return;
    }
    if (errno != EEXIST)
        throw EFCreateError(
            QStringLiteral("Cannot create file \"%1\": %2").arg(fileName, ErrnoText(errno)));
    struct stat status {};
    if (::lstat(path.constData(), &status) == 0 && S_ISREG(status.st_mode) &&
        status.st_uid == ::geteuid() && (status.st_mode & 07777) != 0600)
        ::chmod(path.constData(), 0600);
}
} // namespace

QString TRescueFile::StateFolder() {
    // A relative $XDG_STATE_HOME is to be ignored, as the base directory rules say.
    const QString xdg = qEnvironmentVariable("XDG_STATE_HOME");
    const QString base = QDir::isAbsolutePath(xdg)
                             ? QDir::cleanPath(xdg)
                             : QDir::homePath() + QStringLiteral("/.local/state");
    return base + QStringLiteral("/wrenpad");
}

TRescueFile::TRescueFile(const QString& dataFolder, const QString& stateFolder)
    : folder_(QDir::cleanPath(stateFolder)),
      fileName_(folder_ + QLatin1Char('/') + DataFolderKey(CanonicalFolder(dataFolder)) +
                QStringLiteral(".rescue")) {}

QString TRescueFile::Keep(const QString& dataFileName, const std::vector<TNoteRecord>& notes,
                          const QString& failure) {
    if (notes.empty())
        return QString();
    std::lock_guard lock(mutex_);
    try {
        MakePrivate(folder_);
        // What an earlier run kept (an offer not yet answered) is never
        // written over.
        if (!ours_ && LookAtFolder(fileName_).exists) {
            const QString problem = PutAside();
            if (!problem.isEmpty())
                throw EFCreateError(QStringLiteral("\"%1\" %2").arg(fileName_, problem));
        }
        TIniFile header(QString(), TIniFile::Mode::Fresh);
        header.WriteString(Section, QStringLiteral("datafile"), dataFileName);
        header.WriteString(Section, QStringLiteral("kept"),
                           QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
        header.WriteString(Section, QStringLiteral("failure"), failure);
        MakeFileOfOwnerOnly(fileName_);
        WriteFileAtomically(fileName_, header.Content() + DataFileContent(notes));
        ours_ = true;
        return QStringLiteral(". Your notes are kept in \"%1\"").arg(fileName_);
    } catch (const Exception& error) {
        return QStringLiteral(". Your notes could not be kept in \"%1\" either: %2")
            .arg(fileName_, error.Message());
    }
}

void TRescueFile::Release() {
    std::lock_guard lock(mutex_);
    if (!ours_)
        return;
    ours_ = false;
    if (::unlink(QFile::encodeName(fileName_).constData()) != 0 && errno != ENOENT)
        std::fprintf(stderr,
                     "wrenpad: \"%s\" holds notes that are saved now, but it cannot be "
                     "removed: %s\n",
                     qUtf8Printable(fileName_), qUtf8Printable(ErrnoText(errno)));
}

TRescueFile::Contents TRescueFile::Read() const {
    Contents kept;
    const FileRead disk = ReadWholeFile(fileName_);
    if (disk.outcome == FileRead::Outcome::Missing)
        return kept;
    kept.found = true;
    if (disk.outcome == FileRead::Outcome::NotAFile) {
        kept.problem = QStringLiteral("is not a file");
        return kept;
    }
    if (disk.outcome == FileRead::Outcome::Unreadable) {
        kept.problem = QStringLiteral("cannot be read (%1)").arg(disk.reason);
        return kept;
    }
    const TIniFile ini(fileName_, disk.bytes);
    kept.dataFileName = ini.ReadString(Section, QStringLiteral("datafile"), QString());
    kept.failure = ini.ReadString(Section, QStringLiteral("failure"), QString());
    kept.keptAt = QDateTime::fromString(ini.ReadString(Section, QStringLiteral("kept"), QString()),
                                        Qt::ISODateWithMs);
    // Without its time (written by hand, say) it counts from its last change.
    if (!kept.keptAt.isValid())
        kept.keptAt = QFileInfo(fileName_).lastModified();
    kept.notes = ReadNoteRecords(disk.bytes).Notes;
    return kept;
}

bool TRescueFile::Offered(const Contents& kept, const QDateTime& dataChangedAt) {
    if (!kept.found || !kept.problem.isEmpty() || kept.notes.empty())
        return false;
    return !dataChangedAt.isValid() || kept.keptAt > dataChangedAt;
}

QString TRescueFile::Answered() {
    std::lock_guard lock(mutex_);
    if (ours_ || !LookAtFolder(fileName_).exists)
        return QString();
    return PutAside();
}

QString TRescueFile::PutAside() {
    if (std::rename(QFile::encodeName(fileName_).constData(),
                    QFile::encodeName(PutAsideName()).constData()) != 0)
        return QStringLiteral("cannot be renamed to \"%1\" (%2)")
            .arg(PutAsideName(), ErrnoText(errno));
    return QString();
}
