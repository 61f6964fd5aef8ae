#include "encodedtext.h"

#include <QStringMatcher>

QString EncodeLines(const QStringList& lines) {
    return lines.join(QStringLiteral("<br>"));
}

QStringList SplitTextToLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    qsizetype pos = 0;
    while (pos < text.size()) {
        const QChar c = text[pos];
        if (c != u'\r' && c != u'\n') {
            ++pos;
            continue;
        }
        lines.append(text.mid(start, pos - start));
        ++pos;
        if (c == u'\r' && pos < text.size() && text[pos] == u'\n') {
            ++pos;
        }
        start = pos;
    }
    if (start < text.size()) {
        lines.append(text.mid(start));
    }
    return lines;
}

QString ReplaceAllIgnoreCase(const QString& text, const QString& from, const QString& to) {
    if (from.isEmpty()) {
        return text;
    }
    const QStringMatcher matcher(from, Qt::CaseInsensitive);
    qsizetype found = matcher.indexIn(text, 0);
    if (found < 0) {
        return text;
    }
    // Built piece by piece so a long text costs linear time, not a shift per match.
    QString result;
    result.reserve(text.size());
    qsizetype copied = 0;
    while (found >= 0) {
        result.append(QStringView(text).mid(copied, found - copied));
        result.append(to);
        copied = found + from.size();
        found = matcher.indexIn(text, copied);
    }
    result.append(QStringView(text).mid(copied));
    return result;
}

QStringList DecodeLines(const QString& encoded) {
    // A full CR LF: a lone CR already in the text before a "<br>" then stays a
    // line break of its own instead of merging with the one decoded here.
    return SplitTextToLines(
        ReplaceAllIgnoreCase(encoded, QStringLiteral("<br>"), QStringLiteral("\r\n")));
}
