/*
 * Compares, joins and meets version vectors, and turns them into text and back. Comparison, join
 * and meet share one merge walk over two lists sorted by copy id, so a list with ids out of order
 * or repeated would give wrong answers. Reading restores that order through a sorted map, whatever
 * the order of the pairs in the text.
 */
#include "revision.h"

#include <QCryptographicHash>
#include <QStringList>
#include <algorithm>
#include <map>

namespace {
// Walks both revisions' ids in order; `each` receives an id and both counts (0 when absent).
template <class F> void Walk(const TRevision& a, const TRevision& b, F each) {
    qsizetype i = 0, j = 0;
    while (i < a.Counts.size() || j < b.Counts.size()) {
        // The end of b is tested before b.Counts[j] is read; here a still has an entry, or the
        // loop would have ended.
        if (j == b.Counts.size() ||
            (i < a.Counts.size() && a.Counts[i].first < b.Counts[j].first)) {
            each(a.Counts[i].first, a.Counts[i].second, qint64(0));
            ++i;
        } else if (i == a.Counts.size() || b.Counts[j].first < a.Counts[i].first) {
            each(b.Counts[j].first, qint64(0), b.Counts[j].second);
            ++j;
        } else {
            each(a.Counts[i].first, a.Counts[i].second, b.Counts[j].second);
            ++i;
            ++j;
        }
    }
}
} // namespace

TRevisionOrder CompareRevisions(const TRevision& a, const TRevision& b) {
    bool aAhead = false, bAhead = false;
    Walk(a, b, [&](const QString&, qint64 x, qint64 y) {
        // An absent id counts as 0, so an id only in a puts a ahead. Counts 5 and 2 against 4 and
        // 3 set both flags: Apart.
        aAhead = aAhead || x > y;
        bAhead = bAhead || y > x;
    });
    if (aAhead && bAhead)
        return TRevisionOrder::Apart;
    if (aAhead)
        return TRevisionOrder::After;
    if (bAhead)
        return TRevisionOrder::Before;
    return TRevisionOrder::Same;
}

bool Covers(const TRevision& a, const TRevision& b) {
    const TRevisionOrder order = CompareRevisions(a, b);
    return order == TRevisionOrder::Same || order == TRevisionOrder::After;
}

TRevision JoinRevisions(const TRevision& a, const TRevision& b) {
    TRevision joined;
    Walk(a, b, [&](const QString& id, qint64 x, qint64 y) {
        joined.Counts.append({id, std::max(x, y)});
    });
    return joined;
}

TRevision MeetRevisions(const TRevision& a, const TRevision& b) {
    TRevision met;
    Walk(a, b, [&](const QString& id, qint64 x, qint64 y) {
        // Drops ids that one side lacks, which keeps zero counts out of the list.
        if (x > 0 && y > 0)
            met.Counts.append({id, std::min(x, y)});
    });
    return met;
}

TRevision WithCount(const TRevision& r, const QString& copyId, qint64 count) {
    TRevision one;
    // The join puts the id in its sorted place but keeps the larger count: setting 7 over a held 9
    // leaves 9.
    one.Counts.append({copyId, count});
    return JoinRevisions(r, one);
}

qint64 CountOf(const TRevision& r, const QString& copyId) {
    for (const auto& [id, count] : r.Counts)
        if (id == copyId)
            return count;
    return 0;
}

QString RevisionText(const TRevision& r) {
    QStringList pairs;
    for (const auto& [id, count] : r.Counts)
        pairs << id + QLatin1Char(':') + QString::number(count);
    return pairs.join(QLatin1Char(' '));
}

bool IsCopyId(QStringView id) {
    if (id.size() != 8)
        return false;
    return std::all_of(id.begin(), id.end(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
    });
}

TRevision RevisionFromText(QStringView text) {
    std::map<QString, qint64> counts;
    for (QStringView pair : text.split(u' ', Qt::SkipEmptyParts)) {
        const qsizetype colon = pair.indexOf(u':');
        if (colon < 0)
            continue;
        const QStringView id = pair.left(colon);
        bool ok = false;
        // Fails on an empty, overflowing or non-numeric count, also on "1:2" after a second colon.
        const qint64 count = pair.mid(colon + 1).toLongLong(&ok);
        if (!ok || count <= 0 || !IsCopyId(id))
            continue;
        // A new id starts at 0, below any accepted count, so the first one read replaces it.
        qint64& kept = counts[id.toString()];
        kept = std::max(kept, count);
    }
    TRevision r;
    for (const auto& [id, count] : counts)
        r.Counts.append({id, count});
    return r;
}

QString CopyIdFrom(const QByteArray& machineId, const QString& hostName, unsigned user,
                   const QString& dataFolder, const QString& runtimeFolder) {
    // The id depends on the order, the separators and the trimming: change one and a copy gets a
    // new id, its old counts staying under the former one.
    QByteArray text = machineId.trimmed();
    for (const QString& part : {hostName, QString::number(user), dataFolder, runtimeFolder})
        text += '\n' + part.toUtf8();
    return QString::fromLatin1(
        QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex().left(8));
}
