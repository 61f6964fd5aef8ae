/*
 * Builds one regular expression per naming scheme around the escaped stem and extension, and
 * accepts a name that matches one of them in full.
 */
#include "syncconflictname.h"

#include <QRegularExpression>

bool IsSyncConflictCopy(const QString& fileName, const QString& name) {
    // A dot at the very start begins no extension: ".notes" is all stem.
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString stem = QRegularExpression::escape(dot > 0 ? fileName.left(dot) : fileName);
    const QString ext = QRegularExpression::escape(dot > 0 ? fileName.mid(dot) : QString());
    const QString patterns[] = {
        stem + QStringLiteral(R"(\.sync-conflict-\d{8}-\d{6}-[A-Z0-9]{7})") + ext,
        stem + QStringLiteral(R"( \(conflicted copy \d{4}-\d{2}-\d{2} \d{6}\))") + ext,
        stem + QStringLiteral(R"(_conflict-\d{8}-\d{6})") + ext,
        stem + QStringLiteral(R"( \([^()/]+'s conflicted copy \d{4}-\d{2}-\d{2}( \(\d+\))?\))") +
            ext,
        stem + QStringLiteral(R"( \(conflict #\d+ on [^()/]+\))") + ext,
    };
    // Anchored, or a longer name that merely contains such a copy's name would match.
    for (const QString& pattern : patterns)
        if (QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(name).hasMatch())
            return true;
    return false;
}
