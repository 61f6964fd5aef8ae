#include "notemenu.h"

#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>
#include <numeric>

namespace {
// A cut that ends a word within this many characters of the limit is taken
// instead of one in the middle of a word.
constexpr int WordCutReach = 12;

int TitleLine(const QStringList& lines) {
    for (int i = 0; i < lines.size(); ++i)
        if (!lines[i].trimmed().isEmpty())
            return i;
    return -1;
}

QString WithoutControlCharacters(QString text) {
    for (QChar& c : text)
        if (c.category() == QChar::Other_Control)
            c = u' ';
    return text;
}
} // namespace

QString NoteTitle(const QStringList& lines) {
    int line = TitleLine(lines);
    return line < 0 ? QString() : lines[line].trimmed();
}

QString NoteTextAfterTitle(const QStringList& lines) {
    int line = TitleLine(lines);
    if (line < 0)
        return QString();
    return lines.mid(line + 1).join(u'\n').trimmed();
}

QString NoteCaption(const QStringList& lines, int length) {
    QString title = WithoutControlCharacters(NoteTitle(lines)).trimmed();
    if (title.isEmpty())
        return QStringLiteral("(empty)");
    if (title.size() <= length)
        return title;
    // Room for the mark; a character of two UTF-16 units stays whole.
    qsizetype cut = std::max(1, length - 1);
    if (title[cut - 1].isHighSurrogate())
        --cut;
    qsizetype space = title.lastIndexOf(u' ', cut);
    if (space > 0 && space >= cut - WordCutReach)
        cut = space;
    return title.left(cut).trimmed() + QChar(0x2026);
}

QString NoteMenuCaption(const QStringList& lines) {
    QString caption = NoteCaption(lines);
    caption.replace(u'&', QStringLiteral("&&"));
    return caption;
}

std::vector<int> NotesByRecentChange(const std::vector<TNoteChange>& changes) {
    std::vector<int> order(changes.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&changes](int a, int b) {
        const TNoteChange& x = changes[a];
        const TNoteChange& y = changes[b];
        if (x.Order != y.Order)
            return x.Order > y.Order;
        // Unknown times (0) sort below every known one.
        return x.At > y.At;
    });
    return order;
}

bool NoteMatchesSearch(const QStringList& lines, const QString& search) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList words = search.split(blanks, Qt::SkipEmptyParts);
    if (words.isEmpty())
        return true;
    const QString text = lines.join(u'\n');
    return std::all_of(words.begin(), words.end(), [&text](const QString& word) {
        return text.contains(word, Qt::CaseInsensitive);
    });
}

QString ChangeTimeText(qint64 msSinceEpoch) {
    return QDateTime::fromMSecsSinceEpoch(msSinceEpoch).toUTC().toString(Qt::ISODateWithMs);
}

qint64 ChangeTimeFromText(const QString& text) {
    QDateTime time = QDateTime::fromString(text.trimmed(), Qt::ISODateWithMs);
    if (!time.isValid())
        return 0;
    return std::max<qint64>(time.toMSecsSinceEpoch(), 0);
}
