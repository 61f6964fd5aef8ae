#include "notemenu.h"

#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <numeric>
#include <optional>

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
QStringList SearchWords(const QString& search) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return search.split(blanks, Qt::SkipEmptyParts);
}

// Where the first of `words` that the line holds begins in it; -1 for none.
qsizetype FirstWordAt(const QString& line, const QStringList& words) {
    qsizetype first = -1;
    for (const QString& word : words) {
        const qsizetype at = line.indexOf(word, 0, Qt::CaseInsensitive);
        if (at >= 0 && (first < 0 || at < first))
            first = at;
    }
    return first;
}
} // namespace

QString NoteTitle(const QStringList& lines) {
    int line = TitleLine(lines);
    return line < 0 ? QString() : lines[line].trimmed();
}

QString NoteTextAfterTitle(const QStringList& lines, qsizetype length) {
    int line = TitleLine(lines);
    if (line < 0)
        return QString();
    // Joined only as far as the cut needs: blanks before the text are
    // skipped, one character past the cut tells that it cuts.
    QString rest;
    for (qsizetype n = line + 1; n < lines.size() && rest.size() <= length; ++n) {
        QStringView part(lines[n]);
        if (rest.isEmpty()) {
            qsizetype first = 0;
            while (first < part.size() && part[first].isSpace())
                ++first;
            part = part.mid(first);
        } else {
            rest += u'\n';
        }
        rest += part.left(length + 1 - rest.size());
    }
    if (rest.size() > length)
        rest.truncate(length);
    while (!rest.isEmpty() && rest.back().isSpace())
        rest.chop(1);
    return rest;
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
    const QStringList words = SearchWords(search);
    if (words.isEmpty())
        return true;
    const QString text = lines.join(u'\n');
    return std::all_of(words.begin(), words.end(), [&text](const QString& word) {
        return text.contains(word, Qt::CaseInsensitive);
    });
}

int NoteMatchLine(const QStringList& lines, const QString& search) {
    if (!NoteMatchesSearch(lines, search))
        return -1;
    const QStringList words = SearchWords(search);
    int best = TitleLine(lines);
    qsizetype bestCount = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const qsizetype count = std::count_if(words.begin(), words.end(), [&](const QString& w) {
            return lines[i].contains(w, Qt::CaseInsensitive);
        });
        if (count > bestCount) {
            best = i;
            bestCount = count;
        }
    }
    return best;
}

QString NoteFoundCaption(const QStringList& lines, const QString& search, int length) {
    const int found = NoteMatchLine(lines, search);
    if (found < 0 || found == TitleLine(lines))
        return NoteCaption(lines, length);
    static const QString dash = QStringLiteral(" \u2014 ");
    // The title gets a third of the room; the line found by, the rest.
    const int titleRoom = std::max(8, length / 3);
    const QString title = NoteCaption(lines, titleRoom);
    const int lineRoom = std::max(8, length - int(title.size()) - int(dash.size()));
    QString line = WithoutControlCharacters(lines[found]).trimmed();
    const qsizetype at = FirstWordAt(line, SearchWords(search));
    // A word found far into a long line: the line is shown from a little
    // before it (from a word's start where one is near), marked with "…".
    if (line.size() > lineRoom && at > lineRoom / 2) {
        qsizetype from = at - lineRoom / 4;
        const qsizetype blank = line.lastIndexOf(u' ', from);
        if (blank >= 0 && blank >= from - WordCutReach)
            from = blank + 1;
        if (line[from].isLowSurrogate())
            --from;
        line = QChar(0x2026) + line.mid(from).trimmed();
    }
    return title + dash + NoteCaption(QStringList{line}, lineRoom);
}

QString NoNoteFoundText(const QString& search) {
    QString words = SearchWords(search).join(u' ');
    return QStringLiteral("No note holds \u201C%1\u201D")
        .arg(NoteCaption(QStringList{words}, NoteCaptionLength));
}

// The times are written and read for every note of every save: done by hand
// in the one form the program writes (QDateTime takes some microseconds a note
// for it), with QDateTime reading any other ISO 8601 form.
QString ChangeTimeText(qint64 msSinceEpoch) {
    using namespace std::chrono;
    const sys_time<milliseconds> time{milliseconds{msSinceEpoch}};
    const sys_days day = floor<days>(time);
    const year_month_day date{day};
    const hh_mm_ss clock{time - day};
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", int(date.year()),
                  unsigned(date.month()), unsigned(date.day()), int(clock.hours().count()),
                  int(clock.minutes().count()), int(clock.seconds().count()),
                  int(clock.subseconds().count()));
    return QString::fromLatin1(text);
}

namespace {
// The digits text[from, from + count) as a number; -1 if one is no digit.
int Digits(const QString& text, int from, int count) {
    int value = 0;
    for (int i = from; i < from + count; ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return -1;
        value = value * 10 + (text[i].unicode() - u'0');
    }
    return value;
}

// "YYYY-MM-DDTHH:MM:SS.mmmZ", as written; nullopt for any other text.
std::optional<qint64> WrittenChangeTime(const QString& text) {
    using namespace std::chrono;
    static const QString pattern = QStringLiteral("dddd-dd-ddTdd:dd:dd.dddZ");
    if (text.size() != pattern.size())
        return std::nullopt;
    for (int i = 0; i < pattern.size(); ++i)
        if (pattern[i] != u'd' && text[i] != pattern[i])
            return std::nullopt;
    const int y = Digits(text, 0, 4), mo = Digits(text, 5, 2), d = Digits(text, 8, 2);
    const int h = Digits(text, 11, 2), mi = Digits(text, 14, 2), s = Digits(text, 17, 2);
    const int ms = Digits(text, 20, 3);
    const year_month_day date{year(y), month(unsigned(mo)), day(unsigned(d))};
    if (std::min({y, mo, d, h, mi, s, ms}) < 0 || !date.ok() || h > 23 || mi > 59 || s > 59)
        return std::nullopt;
    const sys_time<milliseconds> time =
        sys_days(date) + hours(h) + minutes(mi) + seconds(s) + milliseconds(ms);
    return time.time_since_epoch().count();
}
} // namespace

qint64 ChangeTimeFromText(const QString& text) {
    const QString trimmed = text.trimmed();
    std::optional<qint64> written = WrittenChangeTime(trimmed);
    if (!written) {
        QDateTime time = QDateTime::fromString(trimmed, Qt::ISODateWithMs);
        if (!time.isValid())
            return 0;
        written = time.toMSecsSinceEpoch();
    }
    return std::max<qint64>(*written, 0);
}
