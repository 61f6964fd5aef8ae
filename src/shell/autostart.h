#pragma once
// Start at login: the user's XDG autostart entry for this program,
// $XDG_CONFIG_HOME/autostart/wrenpad.desktop (~/.config/autostart/...).

#include <QString>
#include <QStringList>

QString AutostartFileName();

// The command that starts this copy again: the running executable and the
// given arguments (a --data-dir chosen on the command line).
QStringList StartAtLoginCommand(const QStringList& arguments);

// True when the entry exists, is not switched off, and runs `command` (the
// program compared after resolving links); never for a command that cannot
// start at login.
bool StartsAtLogin(const QStringList& command);

// Writes the entry (atomically, making the folder when missing) or removes it.
// Throws EFCreateError naming the file when that fails, and EInvalidOperation
// saying why when the command cannot start at login (StartAtLoginProblem).
void SetStartAtLogin(bool on, const QStringList& command);
