// The command line: what each set of options asks for, what ends the program
// before any window (help, version, mistakes) and with which status and text.

#include "commandline.h"

#include <QTest>

// Lets the enum travel through the test table, which stores its cells as QVariant, and has to come
// before the first use of the type in a column.
Q_DECLARE_METATYPE(StartRequest)

class TestCommandLine : public QObject {
    Q_OBJECT

private slots:
    void options_data();
    void options();
    void helpNamesEveryOption();
    void versionComesFromTheProject();
    void requestWords_data();
    void requestWords();
};

void TestCommandLine::options_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("run");
    QTest::addColumn<int>("exitStatus");
    QTest::addColumn<StartRequest>("request");
    QTest::addColumn<QString>("dataDir");
    QTest::addColumn<QString>("error"); // the whole line on standard error

    // Puts the program's path in front, as in a real argument list, and fills the first column.
    // Each row then streams the remaining five values in column order.
    auto row = [](const char* name, const QStringList& arguments) -> QTestData& {
        return QTest::newRow(name) << (QStringList{"/opt/x/bin/wrenpad"} + arguments);
    };
    row("nothing", {}) << true << 0 << StartRequest::Start << ""
                       << "";
    row("--new", {"--new"}) << true << 0 << StartRequest::New << ""
                            << "";
    row("--show-all", {"--show-all"}) << true << 0 << StartRequest::ShowAll << ""
                                      << "";
    row("--hide-all", {"--hide-all"}) << true << 0 << StartRequest::HideAll << ""
                                      << "";
    row("--quit", {"--quit"}) << true << 0 << StartRequest::Quit << ""
                              << "";
    // A single dash introduces a long name here and is not read as the separate letters q, u, i
    // and t.
    row("one dash", {"-quit"}) << true << 0 << StartRequest::Quit << ""
                               << "";
    row("--data-dir DIR", {"--data-dir", "notes"}) << true << 0 << StartRequest::Start << "notes"
                                                   << "";
    row("--data-dir=DIR with --new", {"--data-dir=/a b/c", "--new"})
        << true << 0 << StartRequest::New << "/a b/c"
        << "";
    // The value after -session must be taken along with it, or "10abc" would be refused as a stray
    // argument.
    row("the session manager's restart argument", {"-session", "10abc"})
        << true << 0 << StartRequest::Start << ""
        << "";
    // Three shapes are mixed: a value in the next argument, a value after "=", and no value at
    // all. The program's own option that follows must still be recognised.
    row("options every Qt program takes", {"-display", ":1", "-style=Fusion", "-reverse", "--new"})
        << true << 0 << StartRequest::New << ""
        << "";
    // The parser hands the "~" on unchanged, since the choice of folder is made elsewhere.
    row("--data-dir=~/notes: the folder rule expands the ~", {"--data-dir=~/notes"})
        << true << 0 << StartRequest::Start << "~/notes"
        << "";
    // Unknown options are named as typed, dashes and all.
    row("unknown option", {"--frobnicate"})
        << false << 2 << StartRequest::Start << ""
        << "wrenpad: Unknown option '--frobnicate' (see wrenpad --help)";
    // A valid request earlier on the line does not rescue it. In rows that do not run, the request
    // column is only a filler, which options() does not compare.
    row("unknown option after a good one", {"--new", "-x"})
        << false << 2 << StartRequest::Start << ""
        << "wrenpad: Unknown option '-x' (see wrenpad --help)";
    // The message names the option without its "=red" part.
    row("unknown option with a value", {"--colour=red", "--new"})
        << false << 2 << StartRequest::Start << ""
        << "wrenpad: Unknown option '--colour' (see wrenpad --help)";
    row("the first of two unknown options", {"--bogus", "-worse"})
        << false << 2 << StartRequest::Start << ""
        << "wrenpad: Unknown option '--bogus' (see wrenpad --help)";
    // After "--" everything is a plain argument, so the same word gets the message for arguments
    // and not the one for unknown options.
    row("an option after -- is an argument", {"--", "--bogus"})
        << false << 2 << StartRequest::Start << ""
        << "wrenpad: unexpected argument '--bogus' (see wrenpad --help)";
    row("--data-dir without its folder", {"--data-dir"})
        << false << 2 << StartRequest::Start << ""
        << "wrenpad: Missing value after '--data-dir' (see wrenpad --help)";
    // An empty folder is a mistake of its own. When the option is absent dataDir is also empty, so
    // letting this through would quietly select the default folder.
    row("--data-dir with an empty folder", {"--data-dir="})
        << false << 2 << StartRequest::Start << ""
        << "wrenpad: --data-dir needs a folder (see wrenpad --help)";
    row("two requests", {"--new", "--quit"})
        << false << 2 << StartRequest::Start << ""
        << "wrenpad: choose only one of --new, --show-all, --hide-all, --quit (see wrenpad "
           "--help)";
    row("a stray argument", {"notes.txt"})
        << false << 2 << StartRequest::Start << ""
        << "wrenpad: unexpected argument 'notes.txt' (see wrenpad --help)";
    row("--help", {"--help"}) << false << 0 << StartRequest::Start << ""
                              << "";
    row("-h", {"-h"}) << false << 0 << StartRequest::Start << ""
                      << "";
    row("--version", {"--version"}) << false << 0 << StartRequest::Start << ""
                                    << "";
    // Asking for help is not counted as a conflict with the request: the status is 0, and the
    // request is not carried out.
    row("--help wins over a request", {"--quit", "--help"})
        << false << 0 << StartRequest::Start << ""
        << "";
}

void TestCommandLine::options() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, run);
    QFETCH(int, exitStatus);
    QFETCH(StartRequest, request);
    QFETCH(QString, dataDir);
    QFETCH(QString, error);
    CommandLine line = ParseCommandLine(arguments);
    QCOMPARE(line.run, run);
    QCOMPARE(line.exitStatus, exitStatus);
    QCOMPARE(line.error, error);
    // The error is meant to be one line without its own line end, also when it quotes what the
    // user typed.
    QVERIFY(!line.error.contains('\n'));
    // The request and the folder have a meaning only when the program goes on to run. Otherwise a
    // status of 0 must come with text to print, while for mistakes only the error and the status
    // are checked.
    if (run) {
        QCOMPARE(line.request, request);
        QCOMPARE(line.dataDir, dataDir);
        QVERIFY(line.output.isEmpty());
    } else if (exitStatus == 0) {
        QVERIFY(!line.output.isEmpty());
    }
}

void TestCommandLine::helpNamesEveryOption() {
    CommandLine line = ParseCommandLine({"/usr/bin/wrenpad", "--help"});
    QVERIFY2(line.output.startsWith("Usage: wrenpad [options]"), qPrintable(line.output));
    for (const char* option : {"--help", "--version", "--data-dir <folder>", "--new", "--show-all",
                               "--hide-all", "--quit"})
        QVERIFY2(line.output.contains(option), option);
    // The session manager's option is accepted, as the table above shows, but it is not for users
    // and stays out of the help.
    QVERIFY(!line.output.contains("session"));
}

void TestCommandLine::versionComesFromTheProject() {
    CommandLine line = ParseCommandLine({"/usr/bin/wrenpad", "--version"});
    // The whole output is compared, line end included, so this text has to change together with
    // the project's version number.
    QCOMPARE(line.output, QString("wrenpad 0.08\n"));
}

void TestCommandLine::requestWords_data() {
    QTest::addColumn<StartRequest>("request");
    QTest::addColumn<QString>("word");
    QTest::newRow("start") << StartRequest::Start << "start";
    QTest::newRow("new") << StartRequest::New << "new";
    QTest::newRow("show-all") << StartRequest::ShowAll << "show-all";
    QTest::newRow("hide-all") << StartRequest::HideAll << "hide-all";
    QTest::newRow("quit") << StartRequest::Quit << "quit";
}

void TestCommandLine::requestWords() {
    QFETCH(StartRequest, request);
    QFETCH(QString, word);
    QCOMPARE(RequestWord(request), word);
    // Starting from Quit exposes a RequestFromWord that reports success without storing a result,
    // in every row but the one for Quit itself.
    StartRequest back = StartRequest::Quit;
    QVERIFY(RequestFromWord(word, &back));
    QCOMPARE(back, request);
    // Words match exactly: a different case or a trailing space is refused, not tidied up.
    QVERIFY(!RequestFromWord(word.toUpper(), &back));
    QVERIFY(!RequestFromWord(word + " ", &back));
}

QTEST_APPLESS_MAIN(TestCommandLine)
#include "test_commandline.moc"
