#pragma once
// The desktop entry that starts the program when the user logs in
// (XDG autostart: $XDG_CONFIG_HOME/autostart/wrenpad.desktop).
//
// Its Exec key holds the command, quoted by the desktop entry rules: an
// argument with a reserved character goes in double quotes with `"`, `` ` ``,
// `$` and `\` escaped by a backslash; a literal `%` is written `%%`; and the
// whole value then takes the string escapes (`\\`, `\n`, `\t`, `\r`).

#include <QByteArray>
#include <QString>
#include <QStringList>

// Why a command cannot start at login, or nothing when it can: desktop
// sessions refuse an entry whose command holds a "%" even when it is written
// "%%" as the rules ask, so such a command is not offered. The reason names
// the program's path or the data folder that holds it.
QString StartAtLoginProblem(const QStringList& command);

// The file's bytes for a command (the program's path first).
QByteArray MakeAutostartEntry(const QStringList& command);

// The Exec value for a command, and back. Parsing fails (false) on an
// unterminated quote or a stray backslash.
QString DesktopExecValue(const QStringList& command);
bool ParseDesktopExecValue(const QString& value, QStringList* command);

struct AutostartEntry {
    bool starts = false; // an Exec that parses, and neither Hidden=true nor disabled
    QStringList command; // what Exec runs
};
// Reads the keys of the [Desktop Entry] group that decide what runs at login.
AutostartEntry ReadAutostartEntry(const QByteArray& file);
