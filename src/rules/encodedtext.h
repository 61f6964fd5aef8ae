#pragma once
// A note's text is stored on one line of the settings file, its lines joined
// with "<br>".

#include <QString>
#include <QStringList>

// An empty list gives "", otherwise the lines joined with "<br>".
QString EncodeLines(const QStringList& lines);

// Splits the way an edit box takes its whole text: CR LF, LF and a lone CR each
// end a line; empty text has no lines, and a break at the very end does not start
// another (empty) line.
QStringList SplitTextToLines(const QString& text);

// Replaces every occurrence of `from`, in any letter case, left to right without
// overlaps. An empty `from` leaves the text unchanged.
QString ReplaceAllIgnoreCase(const QString& text, const QString& from, const QString& to);

// Turns each "<br>" (any letter case) into a line break, then splits into lines.
// Decoding what EncodeLines made loses a final empty line.
QStringList DecodeLines(const QString& encoded);
