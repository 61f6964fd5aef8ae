/*
 * Reads, writes and removes the desktop entry that starts the program at login. StartsAtLogin
 * compares the stored command with a given one, and SetStartAtLogin changes the file. Both ask
 * StartAtLoginProblem about the command, but switching off skips that check, so an entry can be
 * removed whatever the command is.
 */
#include "autostart.h"

#include "application.h"
#include "atomicfile.h"
#include "autostartentry.h"
#include "datafolder.h"
#include "errors.h"
#include "privatefolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
// More than any entry this program writes; a larger file is not ours.
constexpr qint64 LargestEntry = 64 * 1024;

bool SameProgram(const QString& a, const QString& b) {
    QString canonicalA = QFileInfo(a).canonicalFilePath();
    // The canonical path of a missing file is empty; without the first test, two missing programs
    // would count as the same.
    return !canonicalA.isEmpty() && canonicalA == QFileInfo(b).canonicalFilePath();
}
} // namespace

QString AutostartFileName() {
    return ConfigHome(qEnvironmentVariable("XDG_CONFIG_HOME"), QDir::homePath()) +
           QStringLiteral("/autostart/wrenpad.desktop");
}

QStringList StartAtLoginCommand(const QStringList& arguments) {
    return QStringList{Application->ExeName()} + arguments;
}

bool StartsAtLogin(const QStringList& command) {
    QFile file(AutostartFileName());
    // An entry for such a command would not start anything (see StartAtLoginProblem).
    if (command.isEmpty() || !StartAtLoginProblem(command).isEmpty() ||
        !file.open(QIODevice::ReadOnly))
        return false;
    AutostartEntry entry = ReadAutostartEntry(file.read(LargestEntry));
    // Equal sizes, with `command` known not to be empty, make both first() calls valid. The
    // arguments must match exactly and in order; only the program is compared through links.
    return entry.starts && entry.command.size() == command.size() &&
           SameProgram(entry.command.first(), command.first()) &&
           entry.command.mid(1) == command.mid(1);
}

void SetStartAtLogin(bool on, const QStringList& command) {
    const QString fileName = AutostartFileName();
    if (on) {
        const QString refusal = StartAtLoginProblem(command);
        if (!refusal.isEmpty())
            throw EInvalidOperation(QStringLiteral("Cannot start at login: %1").arg(refusal));
        QString problem = PrepareFolder(QFileInfo(fileName).path());
        if (!problem.isEmpty())
            throw EFCreateError(
                QStringLiteral("Cannot create file \"%1\": %2").arg(fileName, problem));
        WriteFileAtomically(fileName, MakeAutostartEntry(command));
        return;
    }
    QFile file(fileName);
    // Removing also fails when there is no entry, which is the state wanted here, so only a file
    // that still exists is an error.
    if (!file.remove() && QFileInfo::exists(fileName))
        throw EFCreateError(
            QStringLiteral("Cannot remove file \"%1\": %2").arg(fileName, file.errorString()));
}
