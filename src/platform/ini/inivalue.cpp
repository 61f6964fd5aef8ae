/*
 * Converts between a value and its text after "=" on a line. A writer passes the value through
 * SingleLine and then EncodeIniValue; a reader gives the line to LocateIniValue, which trims
 * blanks before it looks for quotes. Both directions share IsIniBlank, so what reading trims is
 * what writing protects.
 */
#include "inivalue.h"

namespace {

bool IsEnclosedInQuotes(QStringView text) {
    // The size test keeps a lone quote from matching as both ends.
    return text.size() >= 2 && text.front() == u'"' && text.back() == u'"';
}

} // namespace

bool IsIniBlank(QChar c) {
    switch (c.unicode()) {
    case u' ':
    case u'\t':
    case u'\n':
    case u'\v':
    case u'\f':
    case u'\r':
        return true;
    default:
        return false;
    }
}

QStringView TrimIniBlanks(QStringView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && IsIniBlank(text[begin])) {
        ++begin;
    }
    while (end > begin && IsIniBlank(text[end - 1])) {
        --end;
    }
    return text.sliced(begin, end - begin);
}

QString SingleLine(QString text) {
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text;
}

bool IniValueNeedsQuotes(qsizetype size, QChar front, QChar back) {
    // Blanks at either end would be trimmed away on reading, and quotes at
    // both ends taken off.
    const bool trimmingWouldChange = IsIniBlank(front) || IsIniBlank(back);
    return trimmingWouldChange || (size >= 2 && front == u'"' && back == u'"');
}

QString EncodeIniValue(const QString& singleLineValue) {
    if (!singleLineValue.isEmpty() &&
        IniValueNeedsQuotes(singleLineValue.size(), singleLineValue.front(),
                            singleLineValue.back())) {
        return u'"' + singleLineValue + u'"';
    }
    return singleLineValue;
}

IniValueSpan LocateIniValue(QStringView line, qsizetype from) {
    const QStringView rest = line.sliced(from);
    const QStringView trimmed = TrimIniBlanks(rest);
    // The trimmed view points into the same characters, so the pointer difference counts the
    // blanks skipped. With from 2 on the line k= "a b", textStart is 3, valueStart 4 and
    // valueLength 3.
    qsizetype start = from + (trimmed.data() - rest.data());
    qsizetype length = trimmed.size();
    const qsizetype textStart = start;
    if (IsEnclosedInQuotes(trimmed)) {
        start += 1;
        length -= 2;
    }
    return {textStart, start, length};
}
