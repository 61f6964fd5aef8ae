#pragma once
// Texts of the error box.

#include <QString>
#include <QStringList>

// The message as the error box shows it: a full stop is added unless the message
// already ends in "." or in a character that sorts before it ("!", ")", ...).
QString ErrorBoxText(const QString& message);

// The program's name as titles show it: the executable's file name up to its first
// dot, all but the first character in lower case ("/a/WrenPad.Exe" -> "Wrenpad").
QString ApplicationTitleFromPath(const QString& exePath);

// What the user is told of note sections that did not load (loading ends at
// the first gap in the numbering, so "[99]" after "[43]" is never read): which
// sections, of which file, and the copy that keeps them, since the next save
// of the notes leaves them out. A long list names the first ten and counts
// the rest.
QString UnloadedSectionsText(const QString& fileName, const QStringList& sections,
                             const QString& keptIn);
