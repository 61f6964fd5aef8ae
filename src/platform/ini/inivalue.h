#pragma once
// How a value sits on a "key=value" line.
//
// Reading takes everything after the first "=", trims blanks from both ends,
// and then removes one pair of enclosing double quotes if there is one. Writing
// therefore wraps a value in one extra pair of quotes exactly when reading would
// otherwise change it: when it starts or ends with a blank, or when it starts
// and ends with a double quote. Everything else ("=", ";", "[", lone quotes,
// any non-ASCII text) is written as it is. Blanks are the ASCII white-space
// characters; other Unicode spaces are ordinary content.

#include <QString>
#include <QStringView>

bool IsIniBlank(QChar c);
QStringView TrimIniBlanks(QStringView text);

// A line can hold no line break, so each CR and LF becomes a space. The program
// never produces such values; this only keeps a stray one from splitting the
// line and corrupting the file.
QString SingleLine(QString text);

// The text to put after "=" so that reading it back gives `value` (after
// SingleLine). Callers pass values through SingleLine first.
QString EncodeIniValue(const QString& singleLineValue);
// Whether EncodeIniValue puts a single-line value of `size` characters (at
// least one), beginning with `front` and ending with `back`, in quotes: for
// a value assembled in pieces and never held whole.
bool IniValueNeedsQuotes(qsizetype size, QChar front, QChar back);

struct IniValueSpan {
    qsizetype textStart; // first character after the blanks that follow "="
    qsizetype valueStart;
    qsizetype valueLength;
};

// Locates the value on `line`, whose value part begins at `from` (just after "=").
IniValueSpan LocateIniValue(QStringView line, qsizetype from);
