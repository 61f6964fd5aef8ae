/*
 * Decides by path text alone where the data lives and how that folder is shown. ChooseDataFolder
 * tries the folder from the command line first, then the installed layout through ConfigHome, then
 * the executable's own folder. Whether the installed files exist is told to it in the inputs, not
 * looked up here.
 */
#include "datafolder.h"

#include <QDir>

namespace {
QString FolderOf(const QString& path) {
    QString clean = QDir::cleanPath(path);
    qsizetype slash = clean.lastIndexOf(QLatin1Char('/'));
    // A path directly under the root, or one without a slash, gives "/".
    return slash <= 0 ? QStringLiteral("/") : clean.left(slash);
}

QString NameOf(const QString& path) {
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// "~" and "~/..." in the home folder; anything else (also "~user") as it is.
QString ExpandHome(const QString& path, const QString& home) {
    if (home.isEmpty())
        return path;
    if (path == QLatin1String("~"))
        return home;
    if (path.startsWith(QLatin1String("~/")))
        return home + path.mid(1);
    return path;
}
} // namespace

QString InstalledShareFolder(const QString& executable) {
    // cleanPath resolves the ".." in the text, so /opt/bin/wrenpad gives /opt/share/wrenpad.
    return QDir::cleanPath(FolderOf(executable) + QStringLiteral("/../share/wrenpad"));
}

QString TrayHint(const QString& version, const QString& folder, const QString& defaultFolder,
                 const QString& home) {
    // A plain text comparison, so both folders need the same clean form to match.
    if (folder.isEmpty() || folder == defaultFolder)
        return version;
    QString shown = folder;
    const QString cleanHome = QDir::cleanPath(home);
    // The slash added to the prefix below keeps /home/me2 from being shortened when the home is
    // /home/me.
    if (!home.isEmpty() && cleanHome != QLatin1String("/")) {
        if (folder == cleanHome)
            shown = QStringLiteral("~");
        else if (folder.startsWith(cleanHome + QLatin1Char('/')))
            shown = QLatin1Char('~') + folder.mid(cleanHome.size());
    }
    return version + QLatin1Char('\n') + shown;
}

QString ConfigHome(const QString& xdgConfigHome, const QString& home) {
    // A relative value is not valid by the XDG rule and is ignored.
    if (QDir::isAbsolutePath(xdgConfigHome))
        return QDir::cleanPath(xdgConfigHome);
    QString base = home.isEmpty() ? QStringLiteral("/") : home;
    return QDir::cleanPath(base + QStringLiteral("/.config"));
}

DataFolderPlace ChooseDataFolder(const DataFolderInputs& inputs) {
    // "~" is expanded before the path is made absolute; otherwise "~/notes" would count as
    // relative and land under the current folder.
    if (!inputs.dataDir.isEmpty())
        return {QDir::cleanPath(QDir(inputs.currentFolder)
                                    .absoluteFilePath(ExpandHome(inputs.dataDir, inputs.home))),
                DataFolderKind::Chosen};
    QString programFolder = FolderOf(inputs.executable);
    // Both signs are needed: a "bin" folder without the installed files stays portable.
    if (inputs.installedFiles && NameOf(programFolder) == QLatin1String("bin"))
        return {ConfigHome(inputs.xdgConfigHome, inputs.home) + QStringLiteral("/wrenpad"),
                DataFolderKind::Installed};
    return {programFolder, DataFolderKind::Portable};
}
