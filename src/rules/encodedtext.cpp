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

namespace {
bool BreakTagAt(const QString& text, qsizetype pos) {
    // "<br>" in any case; no other letter folds to b or r.
    return pos + 4 <= text.size() && text[pos] == u'<' &&
           (text[pos + 1] == u'b' || text[pos + 1] == u'B') &&
           (text[pos + 2] == u'r' || text[pos + 2] == u'R') && text[pos + 3] == u'>';
}
} // namespace

QStringList DecodeLines(const QString& encoded) {
    // Each "<br>" is a line break, as are the CR, LF and CR LF already in the
    // text; a lone CR before a "<br>" stays a break of its own. In one pass,
    // without the text rewritten first: a note of hundreds of megabytes would
    // need a copy of itself twice its size.
    QStringList lines;
    qsizetype start = 0;
    qsizetype pos = 0;
    const qsizetype size = encoded.size();
    while (pos < size) {
        const QChar c = encoded[pos];
        qsizetype breakLength = 0;
        if (c == u'\n')
            breakLength = 1;
        else if (c == u'\r')
            breakLength = pos + 1 < size && encoded[pos + 1] == u'\n' ? 2 : 1;
        else if (c == u'<' && BreakTagAt(encoded, pos))
            breakLength = 4;
        if (breakLength == 0) {
            ++pos;
            continue;
        }
        lines.append(encoded.mid(start, pos - start));
        pos += breakLength;
        start = pos;
    }
    if (start < size)
        lines.append(encoded.mid(start));
    return lines;
}
