/*
 * Turns a command line into the text of a desktop autostart entry and reads such an entry back.
 * Two layers protect the arguments: each is quoted on its own, then the joined line gets the
 * string escapes of the file format; reading undoes them in the opposite order. MakeAutostartEntry
 * and ReadAutostartEntry handle the whole file and leave the Exec value to DesktopExecValue and
 * ParseDesktopExecValue, which must stay each other's inverse. StartAtLoginProblem stands apart
 * from both and only words the reason why a command cannot be used.
 */
#include "autostartentry.h"

namespace {
bool IsReserved(QChar c) {
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    return reserved.contains(c);
}

QString QuoteArgument(const QString& argument) {
    // A percent sign starts a field code in an Exec line, so it is doubled whether or not quotes
    // follow: 50% becomes 50%% without quotes.
    QString fieldSafe = argument;
    fieldSafe.replace(QLatin1Char('%'), QStringLiteral("%%"));
    // An empty argument must be written as a pair of quotes, or it would vanish between two
    // spaces.
    bool needsQuotes = argument.isEmpty();
    for (QChar c : argument)
        needsQuotes = needsQuotes || IsReserved(c);
    if (!needsQuotes)
        return fieldSafe;
    QString quoted = QStringLiteral("\"");
    for (QChar c : fieldSafe) {
        // These four keep a special meaning inside quotes. The argument a$b becomes "a\$b" here,
        // and EscapeValue then doubles the backslash in the file: "a\\$b".
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
            c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    return quoted + QLatin1Char('"');
}

// The string escapes of a desktop entry value.
QString EscapeValue(const QString& text) {
    // Built in a single pass, so a backslash added for one character is not escaped again as
    // successive replacements would do.
    QString out;
    for (QChar c : text) {
        switch (c.unicode()) {
        case '\\':
            out += QStringLiteral("\\\\");
            break;
        case '\n':
            out += QStringLiteral("\\n");
            break;
        case '\t':
            out += QStringLiteral("\\t");
            break;
        case '\r':
            out += QStringLiteral("\\r");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString UnescapeValue(const QString& value) {
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        QChar c = value[i];
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (c != QLatin1Char('\\') || i + 1 == value.size()) {
            out += c;
            continue;
        }
        QChar next = value[++i];
        switch (next.unicode()) {
        case 's':
            out += QLatin1Char(' ');
            break;
        case 'n':
            out += QLatin1Char('\n');
            break;
        case 't':
            out += QLatin1Char('\t');
            break;
        case 'r':
            out += QLatin1Char('\r');
            break;
        case '\\':
            out += QLatin1Char('\\');
            break;
        default:
            // Keeping both characters lets ParseDesktopExecValue see the backslash. A file with
            // "a\$b" therefore reads the same as one with "a\\$b": both give a$b.
            out += c;
            out += next; // not a string escape: left for the quoting rule
        }
    }
    return out;
}
} // namespace

// Returns a sentence to show the user, or an empty string when nothing stands in the way. The
// first element is taken as the program's path, and an empty command passes.
QString StartAtLoginProblem(const QStringList& command) {
    const QChar percent = QLatin1Char('%');
    if (!command.isEmpty() && command.first().contains(percent))
        return QStringLiteral("the program's path \"%1\" holds a \"%\", which the desktop's "
                              "autostart does not accept; move the program to a folder whose "
                              "path has no \"%\"")
            .arg(command.first());
    // The only arguments are those of --data-dir.
    for (const QString& argument : command.mid(1))
        if (argument.contains(percent))
            return QStringLiteral("the data folder \"%1\" holds a \"%\", which the desktop's "
                                  "autostart does not accept; choose a folder whose path has no "
                                  "\"%\"")
                .arg(argument);
    return QString();
}

QString DesktopExecValue(const QStringList& command) {
    QStringList quoted;
    for (const QString& argument : command)
        quoted << QuoteArgument(argument);
    // Escaping comes after quoting, so that the backslashes added by the quotes are escaped too.
    return EscapeValue(quoted.join(QLatin1Char(' ')));
}

// Splits in one pass with two flags. Quotes may open or close in the middle of an argument, so a
// "b c"d "" gives three arguments: a, b cd and an empty one. On a malformed value it returns false
// and leaves *command untouched.
bool ParseDesktopExecValue(const QString& value, QStringList* command) {
    const QString text = UnescapeValue(value);
    QStringList result;
    QString current;
    // inArgument is kept apart from current because an argument can be empty and still count, as
    // with a pair of quotes. It also makes a run of spaces act as one separator.
    bool inArgument = false, quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        QChar c = text[i];
        if (quoted) {
            if (c == QLatin1Char('\\')) {
                // A backslash with nothing after it means the quotes were cut short.
                if (i + 1 == text.size())
                    return false;
                current += text[++i];
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                current += c;
            }
        } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            if (inArgument)
                result << current;
            current.clear();
            inArgument = false;
        } else if (c == QLatin1Char('"')) {
            quoted = inArgument = true;
        } else if (c == QLatin1Char('\\')) {
            return false; // reserved outside quotes
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (quoted)
        return false;
    if (inArgument)
        result << current;
    // Done after splitting, on finished arguments. A field code such as %u is left as it stands.
    for (QString& argument : result)
        argument.replace(QStringLiteral("%%"), QStringLiteral("%"));
    *command = result;
    return true;
}

QByteArray MakeAutostartEntry(const QStringList& command) {
    // The command is put in by a single arg call, which does not look for markers in the text it
    // inserts, so a %1 within the command stays as it is.
    QString text = QStringLiteral("[Desktop Entry]\n"
                                  "Type=Application\n"
                                  "Name=Wrenpad\n"
                                  "Comment=Sticky notes in the tray\n"
                                  "Icon=wrenpad\n"
                                  "Exec=%1\n"
                                  "Terminal=false\n"
                                  "X-GNOME-Autostart-enabled=true\n")
                       .arg(DesktopExecValue(command));
    return text.toUtf8();
}

// Reads only the [Desktop Entry] group, skipping comments and lines without an equals sign. When a
// key is repeated, the last one counts.
AutostartEntry ReadAutostartEntry(const QByteArray& file) {
    AutostartEntry entry;
    QString exec;
    bool inMainGroup = false, hidden = false, disabled = false, hasExec = false;
    for (const QByteArray& rawLine : file.split('\n')) {
        QString line = QString::fromUtf8(rawLine);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.startsWith(QLatin1Char('['))) {
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        // The first equals sign divides the line, so Exec=app --data-dir=/x keeps the second one
        // in its value.
        qsizetype equals = line.indexOf(QLatin1Char('='));
        if (!inMainGroup || line.startsWith(QLatin1Char('#')) || equals < 0)
            continue;
        QString key = line.left(equals).trimmed();
        // Trimming does not eat into arguments with spaces at their ends, since QuoteArgument puts
        // those in quotes.
        QString value = line.mid(equals + 1).trimmed();
        if (key == QLatin1String("Exec")) {
            exec = value;
            hasExec = true;
        } else if (key == QLatin1String("Hidden")) {
            hidden = value == QLatin1String("true");
        } else if (key == QLatin1String("X-GNOME-Autostart-enabled")) {
            disabled = value == QLatin1String("false");
        }
    }
    // Parsing comes before the hidden and disabled tests, so the command is filled in even for an
    // entry that is switched off. An empty Exec parses well but gives no arguments, hence the
    // separate test.
    entry.starts = hasExec && ParseDesktopExecValue(exec, &entry.command) &&
                   !entry.command.isEmpty() && !hidden && !disabled;
    return entry;
}
