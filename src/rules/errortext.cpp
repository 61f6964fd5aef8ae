/*
 * Pure text builders for the error box and the program's title; they share no state and work only
 * from their arguments.
 */
#include "errortext.h"

QString ErrorBoxText(const QString& message) {
    // Compares UTF-16 code units, so ")" (0x29) stays as it is while a letter gets the stop; the
    // empty test comes first because back() needs a character.
    if (!message.isEmpty() && message.back() > u'.') {
        return message + u'.';
    }
    return message;
}

QString ApplicationTitleFromPath(const QString& exePath) {
    // Without a slash lastIndexOf gives -1, and mid(0) keeps the whole name.
    QString name = exePath.mid(exePath.lastIndexOf(u'/') + 1);
    if (const qsizetype dot = name.indexOf(u'.'); dot >= 0) {
        name.truncate(dot);
    }
    return name.left(1) + name.mid(1).toLower();
}

QString UnloadedSectionsText(const QString& fileName, const QStringList& sections,
                             const QString& keptIn) {
    constexpr qsizetype Named = 10;
    QStringList named;
    for (qsizetype i = 0; i < sections.size() && i < Named; ++i)
        named << u'[' + sections[i] + u']';
    QString list = named.join(QStringLiteral(", "));
    // With 12 sections, ten are named and " and 2 more" follows.
    if (sections.size() > Named)
        list += QStringLiteral(" and %1 more").arg(sections.size() - Named);
    // One arg() call fills all the markers in a single pass, so a "%1" inside a file or section
    // name is left as it is.
    return QStringLiteral("%1 %2 of \"%3\" %4 not loaded: the notes are read from [0] up to the "
                          "first gap in their numbering, and the next save leaves %5 out. The "
                          "file with %5 is kept in \"%6\".")
        .arg(sections.size() == 1 ? QStringLiteral("The section") : QStringLiteral("The sections"),
             list, fileName, sections.size() == 1 ? QStringLiteral("is") : QStringLiteral("are"),
             sections.size() == 1 ? QStringLiteral("it") : QStringLiteral("them"), keptIn);
}
