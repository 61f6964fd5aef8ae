#include "datafolder.h"

#include <QDir>

namespace {
QString FolderOf(const QString& path) {
    QString clean = QDir::cleanPath(path);
    qsizetype slash = clean.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : clean.left(slash);
}

QString NameOf(const QString& path) {
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}
} // namespace

QString InstalledShareFolder(const QString& executable) {
    return QDir::cleanPath(FolderOf(executable) + QStringLiteral("/../share/wrenpad"));
}

QString ConfigHome(const QString& xdgConfigHome, const QString& home) {
    // A relative value is not valid by the XDG rule and is ignored.
    if (QDir::isAbsolutePath(xdgConfigHome))
        return QDir::cleanPath(xdgConfigHome);
    QString base = home.isEmpty() ? QStringLiteral("/") : home;
    return QDir::cleanPath(base + QStringLiteral("/.config"));
}

DataFolderPlace ChooseDataFolder(const DataFolderInputs& inputs) {
    if (!inputs.dataDir.isEmpty())
        return {QDir::cleanPath(QDir(inputs.currentFolder).absoluteFilePath(inputs.dataDir)),
                DataFolderKind::Chosen};
    QString programFolder = FolderOf(inputs.executable);
    if (inputs.installedFiles && NameOf(programFolder) == QLatin1String("bin"))
        return {ConfigHome(inputs.xdgConfigHome, inputs.home) + QStringLiteral("/wrenpad"),
                DataFolderKind::Installed};
    return {programFolder, DataFolderKind::Portable};
}
