/*
 * Decides, before any form exists, whether this process runs as the program or ends at once with
 * an exit status. PlanStart takes the parsed command line through the choice of data folder, the
 * check of who can write it and the instance lock, and returns a plan that runs only if it gets
 * past them all. A start that finds a copy on its folder hands its request word over and ends. In
 * the running copy, ListenForLaterStarts answers such words and posts them to
 * CarryOutStartRequest, which executes the main form's actions.
 */
#include "startup.h"

#include "application.h"
#include "formmain.h"
#include "privatefolder.h"
#include "writablefolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <cstring>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>

namespace {
// The name that messages begin with: "/usr/bin/wrenpad" gives "wrenpad". An empty argument list,
// or a first argument that is empty or ends in a slash, leaves no file name, and the fixed name is
// used.
QString ProgramName(const QStringList& arguments) {
    QString name = arguments.isEmpty() ? QString() : QFileInfo(arguments.first()).fileName();
    return name.isEmpty() ? QStringLiteral("wrenpad") : name;
}

// Empty text prints nothing, not even a newline, so a caller can pass on an output and an error
// without testing which one is set. Other text ends in a newline, added only where it is missing.
void Print(std::FILE* stream, const QString& text) {
    if (text.isEmpty())
        return;
    QByteArray bytes = text.toLocal8Bit();
    if (!bytes.endsWith('\n'))
        bytes += '\n';
    std::fputs(bytes.constData(), stream);
    std::fflush(stream);
}

// Whether the group of a file is its owner's private group: the owner's
// primary group, named as the owner, with no other member listed.
bool GroupOfOwnerOnly(const struct stat& info) {
    // The two lookups return pointers to separate static storage, so the second leaves the first
    // valid. An id without an entry gives null, and the group then does not count as private.
    const passwd* owner = ::getpwuid(info.st_uid);
    const group* group = ::getgrgid(info.st_gid);
    return owner && group && owner->pw_gid == info.st_gid &&
           std::strcmp(owner->pw_name, group->gr_name) == 0 &&
           (!group->gr_mem || !group->gr_mem[0]);
}

// Sets only the status; the other fields keep their defaults, so the plan holds no lock.
StartPlan EndWith(int status) {
    StartPlan plan;
    plan.exitStatus = status;
    return plan;
}
} // namespace

QString ProgramPath(const char* argv0) {
    // What the kernel ran, with every symbolic link resolved.
    QString running = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    // Empty when the link cannot be resolved, for instance without /proc mounted. The fallback
    // joins a relative argv0 to the current folder, so it depends on that folder still being the
    // one the program was started in.
    if (!running.isEmpty())
        return running;
    return QFileInfo(QFile::decodeName(argv0)).absoluteFilePath();
}

// Only gathers what ChooseDataFolder decides from: the environment, the current folder and whether
// the installed files are there. It makes no folder, which is why the quit request can use it too.
DataFolderPlace FindDataFolder(const QString& executable, const QString& dataDir) {
    DataFolderInputs inputs;
    inputs.executable = executable;
    inputs.installedFiles = QFileInfo(InstalledShareFolder(executable)).isDir();
    inputs.dataDir = dataDir;
    inputs.currentFolder = QDir::currentPath();
    inputs.xdgConfigHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    inputs.home = QDir::homePath();
    return ChooseDataFolder(inputs);
}

OpenedDataFolder OpenDataFolder(const QString& executable, const QString& dataDir) {
    DataFolderPlace place = FindDataFolder(executable, dataDir);
    OpenedDataFolder opened;
    opened.folder = place.folder;
    opened.kind = place.kind;
    // The same choice as if no folder had been given on the command line, so that the plan carries
    // both.
    opened.defaultFolder = FindDataFolder(executable, QString()).folder;
    // A portable copy keeps using its own folder as it finds it.
    if (place.kind != DataFolderKind::Portable) {
        QString problem = PrepareFolder(place.folder);
        if (!problem.isEmpty())
            opened.error =
                QStringLiteral("cannot use the data folder \"%1\": %2").arg(place.folder, problem);
    }
    return opened;
}

namespace {
// --quit: asks a copy running on the folder to end. Nothing is made on the
// way, neither the data folder nor the runtime folder nor a lock.
int QuitRunningCopy(const QString& program, const QString& folder) {
    RuntimeFolder runtime = OpenRuntimeFolder(false);
    if (!runtime.problem.isEmpty()) {
        Print(stderr, QStringLiteral("%1: \"%2\" %3, so a copy running on \"%4\" cannot be "
                                     "reached")
                          .arg(program, runtime.path, runtime.problem, folder));
        return 1;
    }
    // Without a runtime folder there is no lock to ask, and control falls through to the message
    // that no copy is running.
    if (runtime.exists) {
        TInstanceLock lock(folder, runtime.path);
        QString text;
        switch (lock.HandOverOnly(RequestWord(StartRequest::Quit), &text)) {
        case TInstanceLock::Claim::HandedOver:
            // The word that ListenForLaterStarts answers for a request it knows; any other answer
            // counts as a refusal.
            if (text == QLatin1String("ok"))
                return 0;
            Print(stderr, QStringLiteral("%1: the copy running on \"%2\" refused the request "
                                         "\"quit\" (it answered \"%3\")")
                              .arg(program, folder, text));
            return 1;
        case TInstanceLock::Claim::Failed:
            Print(stderr, QStringLiteral("%1: %2; end that copy, or wait until it answers, and "
                                         "try again")
                              .arg(program, text));
            return 1;
        case TInstanceLock::Claim::NoLock:
            Print(stderr, QStringLiteral("%1: %2").arg(program, text));
            return 1;
        // Nobody holds the folder. That ends with status 0, as the state asked for is already
        // there.
        case TInstanceLock::Claim::First:
        case TInstanceLock::Claim::NoneRunning:
            break;
        }
    }
    Print(stdout,
          QStringLiteral("%1: no copy is running on \"%2\"; nothing to end").arg(program, folder));
    return 0;
}
} // namespace

StartPlan PlanStart(const QStringList& arguments, const QString& executable) {
    const QString program = ProgramName(arguments);
    CommandLine line = ParseCommandLine(arguments);
    if (!line.run) {
        Print(stdout, line.output);
        Print(stderr, line.error);
        return EndWith(line.exitStatus);
    }
    // Handled before OpenDataFolder, which would prepare the folder, and before the runtime folder
    // is made.
    if (line.request == StartRequest::Quit)
        return EndWith(QuitRunningCopy(program, FindDataFolder(executable, line.dataDir).folder));

    OpenedDataFolder folder = OpenDataFolder(executable, line.dataDir);
    if (!folder.error.isEmpty()) {
        Print(stderr, QStringLiteral("%1: %2").arg(program, folder.error));
        return EndWith(1);
    }

    // A folder that others can write: said at every start, and shown in a
    // box the first time for that folder and mode.
    QString notice;
    struct stat folderInfo;
    // A folder that cannot be examined gets no warning, and the start goes on.
    if (::stat(QFile::encodeName(folder.folder).constData(), &folderInfo) == 0) {
        // Keeps the permission, set-id and sticky bits and drops the file type: 040775 becomes
        // 0775.
        const unsigned mode = folderInfo.st_mode & 07777;
        const QString warning = WritableFolderWarning(QDir::cleanPath(folder.folder), mode,
                                                      GroupOfOwnerOnly(folderInfo));
        if (!warning.isEmpty()) {
            Print(stderr, QStringLiteral("%1: %2").arg(program, warning));
            if (RememberOnce(QStringLiteral("writable-folders"),
                             WritableFolderNoticeLine(QDir::cleanPath(folder.folder), mode)))
                notice = warning;
        }
    }

    // Stays null when the runtime folder has a problem; the program then runs without a lock.
    std::unique_ptr<TInstanceLock> lock;
    RuntimeFolder runtime = OpenRuntimeFolder(true);
    if (!runtime.passedOverProblem.isEmpty()) {
        // Told every start: someone else has the name in the temporary
        // folder, which the user may want to look into.
        if (runtime.problem.isEmpty())
            Print(stderr,
                  QStringLiteral("%1: \"%2\" %3; this copy keeps its lock in \"%4\" "
                                 "instead, where later starts find it")
                      .arg(program, runtime.passedOver, runtime.passedOverProblem, runtime.path));
        else
            Print(stderr, QStringLiteral("%1: \"%2\" %3, and \"%4\" %5; this copy runs, but a "
                                         "later start on this folder will not find it (set "
                                         "XDG_RUNTIME_DIR to a folder of your own)")
                              .arg(program, runtime.passedOver, runtime.passedOverProblem,
                                   runtime.path, runtime.problem));
    } else if (!runtime.problem.isEmpty()) {
        // Someone else may have made the folder first, where the temporary
        // folder is shared: it is not used, and nothing waits for it.
        Print(stderr, QStringLiteral("%1: \"%2\" %3; this copy runs, but a later start on this "
                                     "folder will not find it (remove it, or set XDG_RUNTIME_DIR "
                                     "to a folder of your own)")
                          .arg(program, runtime.path, runtime.problem));
    }
    if (runtime.problem.isEmpty()) {
        lock = std::make_unique<TInstanceLock>(folder.folder, runtime.path);
        QString text;
        switch (lock->TakeOrHandOver(RequestWord(line.request), &text)) {
        case TInstanceLock::Claim::First:
            break;
        case TInstanceLock::Claim::HandedOver:
            if (text == QLatin1String("ok"))
                return EndWith(0);
            Print(stderr,
                  QStringLiteral("%1: the copy running on \"%2\" refused the request \"%3\" "
                                 "(it answered \"%4\")")
                      .arg(program, folder.folder, RequestWord(line.request), text));
            return EndWith(1);
        // The start goes on without a lock, unlike the failed claim below, which ends it so that
        // no second copy runs beside one that does not answer.
        case TInstanceLock::Claim::NoLock:
        case TInstanceLock::Claim::NoneRunning:
            Print(stderr,
                  QStringLiteral("%1: %2; a second copy on this folder would not be noticed")
                      .arg(program, text));
            lock.reset();
            break;
        case TInstanceLock::Claim::Failed:
            Print(stderr, QStringLiteral("%1: %2; end that copy, or wait until it answers, and "
                                         "start again")
                              .arg(program, text));
            return EndWith(1);
        }
    }

    StartPlan plan;
    plan.run = true;
    plan.request = line.request;
    plan.dataFolder = folder.folder;
    plan.defaultDataFolder = folder.defaultFolder;
    // Filled only when the command line named a folder, and then with the folder as chosen, not
    // the text as typed.
    if (!line.dataDir.isEmpty())
        plan.dataFolderArguments = QStringList{QStringLiteral("--data-dir"), folder.folder};
    plan.lock = std::move(lock);
    plan.notice = notice;
    return plan;
}

// The lock must not be null, though a plan may carry none, and must live until the application
// quits, because the handler connected below still uses the pointer.
void ListenForLaterStarts(TInstanceLock* lock) {
    lock->OnRequest = [](const QString& word) {
        StartRequest request;
        if (!RequestFromWord(word, &request))
            return QStringLiteral("unknown");
        // Posted, not called, so the answer does not wait for the action: "ok" means the request
        // was accepted, not that it is done.
        Application->Post(Application, [request] { CarryOutStartRequest(request); });
        return QStringLiteral("ok");
    };
    QString error;
    // Not fatal: this copy runs on, and only the message tells of it.
    if (!lock->Listen(&error))
        Print(stderr, QStringLiteral("wrenpad: %1; a later start on this folder will not reach "
                                     "this copy")
                          .arg(error));
    // From the end of the message loop on, a later start waits for the lock instead.
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                     QCoreApplication::instance(), [lock] { lock->StopListening(); });
}

// Does nothing while there is no main form.
void CarryOutStartRequest(StartRequest request) {
    if (!FormMain)
        return;
    switch (request) {
    // A plain second start brings the notes into view, just as the explicit request does.
    case StartRequest::Start:
    case StartRequest::ShowAll:
        FormMain->ActionShowAll->Execute();
        break;
    case StartRequest::New:
        FormMain->ActionNew->Execute();
        break;
    case StartRequest::HideAll:
        FormMain->ActionHideAll->Execute();
        break;
    case StartRequest::Quit:
        // Keys typed just before the request are kept with the rest.
        Application->TakePendingInput();
        FormMain->ActionExit->Execute();
        break;
    }
}
