#pragma once
// Texts of the error box.

#include <QString>

// The message as the error box shows it: a full stop is added unless the message
// already ends in "." or in a character that sorts before it ("!", ")", ...).
QString ErrorBoxText(const QString& message);

// The program's name as titles show it: the executable's file name up to its first
// dot, all but the first character in lower case ("/a/WrenPad.Exe" -> "Wrenpad").
QString ApplicationTitleFromPath(const QString& exePath);
