#pragma once
// Where the notes, the settings and the palette live.
//
// - A folder named on the command line (--data-dir), relative to the current
//   folder when not absolute. A leading "~/" (or "~" alone) stands for the
//   home folder, as the shell would have it: the shell leaves it alone in
//   "--data-dir=~/notes".
// - An installed copy, one whose executable stands in PREFIX/bin with the
//   program's own files in PREFIX/share/wrenpad: the user's configuration
//   folder, $XDG_CONFIG_HOME/wrenpad (~/.config/wrenpad when the variable is
//   unset, empty or not an absolute path). The installed files are found from
//   the executable, so any prefix chosen at install time works.
// - Any other copy (a build tree, a folder the user unpacked it to): the
//   executable's own folder, a portable copy that carries its notes along.

#include <QString>

enum class DataFolderKind { Portable, Installed, Chosen };

struct DataFolderInputs {
    QString executable;          // absolute path of the running program
    bool installedFiles = false; // InstalledShareFolder(executable) is a folder
    QString dataDir;             // --data-dir as given; empty when not given
    QString currentFolder;       // what a relative --data-dir is relative to
    QString xdgConfigHome;       // $XDG_CONFIG_HOME as set
    QString home;                // the user's home folder
};

struct DataFolderPlace {
    QString folder; // absolute, clean, without a trailing slash
    DataFolderKind kind = DataFolderKind::Portable;
};

DataFolderPlace ChooseDataFolder(const DataFolderInputs& inputs);

// PREFIX/share/wrenpad for an executable in PREFIX/bin (whether or not it exists).
QString InstalledShareFolder(const QString& executable);

// The tray icon's hint: the version text, and on a second line the data
// folder when it is not the one the program chooses by itself (so that copies
// on different folders can be told apart), with "~" for the home folder.
QString TrayHint(const QString& version, const QString& folder, const QString& defaultFolder,
                 const QString& home);

// The user's configuration folder by the XDG rule: $XDG_CONFIG_HOME when it is
// an absolute path, else ~/.config.
QString ConfigHome(const QString& xdgConfigHome, const QString& home);
