#include "commandline.h"

#include "wrenpadversion.h"

#include <QCommandLineParser>
#include <QFileInfo>

namespace {
struct RequestOption {
    const char* word; // the option's name and the request's word on the hand-over line
    StartRequest request;
    const char* help;
};
constexpr RequestOption requestOptions[] = {
    {"new", StartRequest::New, "Make a new note and open the editor on it."},
    {"show-all", StartRequest::ShowAll, "Show every note."},
    {"hide-all", StartRequest::HideAll, "Hide every note."},
    {"quit", StartRequest::Quit, "End the running copy; it saves its notes first."},
};

QString ProgramName(const QStringList& arguments) {
    QString name = arguments.isEmpty() ? QString() : QFileInfo(arguments.first()).fileName();
    return name.isEmpty() ? QStringLiteral("wrenpad") : name;
}

// The option as it stands on the command line (with its dashes, without a
// value after "="), for an option name that the parser did not know.
QString AsTyped(const QStringList& arguments, const QString& name) {
    for (const QString& argument : arguments.mid(1)) {
        if (argument == QLatin1String("--"))
            break;
        if (!argument.startsWith(QLatin1Char('-')))
            continue;
        const QString option = argument.section(QLatin1Char('='), 0, 0);
        qsizetype dashes = option.startsWith(QLatin1String("--")) ? 2 : 1;
        if (option.mid(dashes) == name)
            return option;
    }
    return QStringLiteral("--") + name;
}

CommandLine Refuse(const QString& program, const QString& message) {
    CommandLine result;
    result.run = false;
    result.exitStatus = 2;
    result.error = QStringLiteral("%1: %2 (see %1 --help)").arg(program, message);
    return result;
}
} // namespace

CommandLine ParseCommandLine(const QStringList& arguments) {
    const QString program = ProgramName(arguments);
    QCommandLineParser parser;
    // "-quit" means "--quit", as does the "-session" that a session manager
    // adds when it starts the program again.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        QStringLiteral("Sticky notes in the tray. With a copy already running on the same data "
                       "folder, the request goes to that copy and this one ends."));
    QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                            QStringLiteral("Show this help and end."));
    QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                               QStringLiteral("Show the version and end."));
    QCommandLineOption dataDir(
        QStringLiteral("data-dir"),
        QStringLiteral("Keep the notes and settings in <folder> (made when missing)."),
        QStringLiteral("folder"));
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(dataDir);
    for (const RequestOption& option : requestOptions)
        parser.addOption(
            QCommandLineOption(QString::fromLatin1(option.word), QString::fromLatin1(option.help)));
    // The options that every Qt program takes (Qt reads them itself, later),
    // the desktop session's restart argument among them: accepted, not shown.
    for (const char* name : {"session", "display", "geometry", "platform", "platformpluginpath",
                             "platformtheme", "plugin", "qwindowgeometry", "qwindowicon",
                             "qwindowtitle", "style", "stylesheet", "qmljsdebugger"}) {
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char* name : {"reverse", "widgetcount"}) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }

    if (!parser.parse(arguments)) {
        // Qt names an unknown option without its dashes; the user typed them.
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty())
            return Refuse(
                program,
                QStringLiteral("Unknown option '%1'").arg(AsTyped(arguments, unknown.first())));
        // Qt ends its message with a full stop; the line goes on after it.
        QString message = parser.errorText();
        if (message.endsWith(QLatin1Char('.')))
            message.chop(1);
        return Refuse(program, message);
    }
    if (parser.isSet(help)) {
        CommandLine result;
        result.run = false;
        // Qt names the program only when an application object exists; there is none yet.
        result.output = parser.helpText().replace(QStringLiteral("<executable_name>"), program);
        return result;
    }
    if (parser.isSet(version)) {
        CommandLine result;
        result.run = false;
        result.output = QStringLiteral("%1 %2\n").arg(program, QLatin1String(WrenpadVersion));
        return result;
    }
    if (!parser.positionalArguments().isEmpty())
        return Refuse(
            program,
            QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().first()));

    CommandLine result;
    int requests = 0;
    for (const RequestOption& option : requestOptions) {
        if (parser.isSet(QString::fromLatin1(option.word))) {
            result.request = option.request;
            ++requests;
        }
    }
    if (requests > 1)
        return Refuse(program,
                      QStringLiteral("choose only one of --new, --show-all, --hide-all, --quit"));
    if (parser.isSet(dataDir)) {
        result.dataDir = parser.value(dataDir);
        if (result.dataDir.isEmpty())
            return Refuse(program, QStringLiteral("--data-dir needs a folder"));
    }
    return result;
}

QString RequestWord(StartRequest request) {
    if (request == StartRequest::Start)
        return QStringLiteral("start");
    for (const RequestOption& option : requestOptions)
        if (option.request == request)
            return QString::fromLatin1(option.word);
    return QString();
}

bool RequestFromWord(const QString& word, StartRequest* request) {
    if (word == QLatin1String("start")) {
        *request = StartRequest::Start;
        return true;
    }
    for (const RequestOption& option : requestOptions) {
        if (word == QLatin1String(option.word)) {
            *request = option.request;
            return true;
        }
    }
    return false;
}
