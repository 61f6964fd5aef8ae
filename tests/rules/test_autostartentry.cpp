// The autostart entry: the Exec value quoted by the desktop entry rules, read
// back to the same command, and what makes an entry start at login.

#include "autostartentry.h"

#include <QTest>

// QtTest runs the private slots in the order they are declared and calls a slot once for each row
// of the slot with the same name plus "_data". A new check therefore needs its slot declared here,
// and its table must keep the matching name.
class TestAutostartEntry : public QObject {
    Q_OBJECT

private slots:
    void execValue_data();
    void execValue();
    void execValuesThatDoNotParse_data();
    void execValuesThatDoNotParse();
    void readEntry_data();
    void readEntry();
    void entryFile();
    void commandsThatCannotStartAtLogin_data();
    void commandsThatCannotStartAtLogin();
};

void TestAutostartEntry::execValue_data() {
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<QString>("value"); // as it stands in the file after "Exec="

    QTest::newRow("plain path") << QStringList{"/usr/bin/wrenpad"} << "/usr/bin/wrenpad";
    QTest::newRow("with --data-dir") << QStringList{"/usr/bin/wrenpad", "--data-dir", "/srv/notes"}
                                     << "/usr/bin/wrenpad --data-dir /srv/notes";
    // The quotes go around the whole argument, not just the space, because an unquoted space would
    // split the path into two arguments.
    QTest::newRow("a space") << QStringList{"/home/ann/my notes/wrenpad"}
                             << "\"/home/ann/my notes/wrenpad\"";
    // Two layers of escaping meet here. Quoting puts one backslash before each of the three
    // characters, and the string rule of the file then doubles that backslash, so the file holds
    // two backslashes before each.
    QTest::newRow("quote, backtick, dollar")
        << QStringList{"/a\"b`c$d/wrenpad"} << "\"/a\\\\\"b\\\\`c\\\\$d/wrenpad\"";
    // Quoting turns the one backslash into two, and the string rule doubles both, which gives four
    // in the file.
    QTest::newRow("a backslash takes four")
        << QStringList{"/a\\b/wrenpad"} << "\"/a\\\\\\\\b/wrenpad\"";
    // A lone "%" would begin a field code in an Exec value, so it is doubled. It does not call for
    // quotes by itself, as the next row shows by needing them only for the space.
    QTest::newRow("percent") << QStringList{"/a%b/wrenpad"} << "/a%%b/wrenpad";
    QTest::newRow("percent in quotes") << QStringList{"/a %u/wrenpad"} << "\"/a %%u/wrenpad\"";
    QTest::newRow("reserved: tilde, hash, parentheses, semicolon")
        << QStringList{"/~x/#1/(y);/wrenpad"} << "\"/~x/#1/(y);/wrenpad\"";
    QTest::newRow("single quote") << QStringList{"/ann's/wrenpad"} << "\"/ann's/wrenpad\"";
    // These two are escaped by the string rule alone, so the file holds a single backslash before
    // n and t, unlike the doubled ones above.
    QTest::newRow("newline and tab") << QStringList{"/a\nb\tc/wrenpad"} << "\"/a\\nb\\tc/wrenpad\"";
    QTest::newRow("non-ASCII") << QStringList{"/home/zoë/wrenpad"} << "/home/zoë/wrenpad";
}

// Each row is checked in both directions: the text must match exactly, and parsing it must give
// back the same list, with the same split between arguments.
void TestAutostartEntry::execValue() {
    QFETCH(QStringList, command);
    QFETCH(QString, value);
    QCOMPARE(DesktopExecValue(command), value);
    QStringList back;
    QVERIFY(ParseDesktopExecValue(value, &back));
    QCOMPARE(back, command);
}

void TestAutostartEntry::execValuesThatDoNotParse_data() {
    QTest::addColumn<QString>("value");
    QTest::newRow("unterminated quote") << "\"/usr/bin/wrenpad";
    // The file text holds two backslashes, which the string rule reduces to one. That one stands
    // outside quotes, where the parser refuses it instead of taking it literally.
    QTest::newRow("backslash outside quotes") << "/usr/bin/wren\\\\pad";
    // After the string rule one backslash is left at the very end, with no character to escape and
    // no closing quote.
    QTest::newRow("backslash at the end of a quote") << "\"/usr/bin/wrenpad\\\\";
}

void TestAutostartEntry::execValuesThatDoNotParse() {
    QFETCH(QString, value);
    QStringList command;
    QVERIFY(!ParseDesktopExecValue(value, &command));
}

void TestAutostartEntry::readEntry_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("starts");
    QTest::addColumn<QStringList>("command");

    const QStringList ours{"/usr/bin/wrenpad", "--data-dir", "/srv/n"};
    QTest::newRow("ours") << QByteArray("[Desktop Entry]\nType=Application\nName=Wrenpad\n"
                                        "Exec=/usr/bin/wrenpad --data-dir /srv/n\n")
                          << true << ours;
    // This group has neither Type nor Name and still starts, so the reader depends on Exec alone.
    // The carriage return must not end up in the last argument.
    QTest::newRow("CR LF and spaces around =")
        << QByteArray("[Desktop Entry]\r\nExec = /usr/bin/wrenpad --data-dir /srv/n\r\n") << true
        << ours;
    // A disabled entry still reports its command, so a caller can tell "switched off" from "no
    // usable command", where the list is empty.
    QTest::newRow("Hidden=true") << QByteArray("[Desktop Entry]\nExec=/usr/bin/wrenpad\n"
                                               "Hidden=true\n")
                                 << false << QStringList{"/usr/bin/wrenpad"};
    QTest::newRow("switched off")
        << QByteArray("[Desktop Entry]\nExec=/usr/bin/wrenpad\nX-GNOME-Autostart-enabled=false\n")
        << false << QStringList{"/usr/bin/wrenpad"};
    QTest::newRow("Exec only in another group")
        << QByteArray("[Desktop Entry]\nName=W\n[Desktop Action new]\nExec=/usr/bin/wrenpad\n")
        << false << QStringList{};
    QTest::newRow("commented out")
        << QByteArray("[Desktop Entry]\n#Exec=/usr/bin/wrenpad\n") << false << QStringList{};
    QTest::newRow("Exec that does not parse")
        << QByteArray("[Desktop Entry]\nExec=\"/usr/bin/wrenpad\n") << false << QStringList{};
    QTest::newRow("empty Exec") << QByteArray("[Desktop Entry]\nExec=\n") << false << QStringList{};
    QTest::newRow("empty file") << QByteArray() << false << QStringList{};
}

void TestAutostartEntry::readEntry() {
    QFETCH(QByteArray, file);
    QFETCH(bool, starts);
    QFETCH(QStringList, command);
    AutostartEntry entry = ReadAutostartEntry(file);
    QCOMPARE(entry.starts, starts);
    QCOMPARE(entry.command, command);
}

void TestAutostartEntry::entryFile() {
    const QStringList command{"/home/ann/my notes/wrenpad", "--data-dir", "/srv/n"};
    QByteArray file = MakeAutostartEntry(command);
    QVERIFY(file.startsWith("[Desktop Entry]\n"));
    // The newline on both sides makes each match a whole line, while leaving the order of the
    // lines free. The Exec line also shows that only the argument with a space is quoted.
    for (const char* line :
         {"\nType=Application\n", "\nName=Wrenpad\n",
          "\nExec=\"/home/ann/my notes/wrenpad\" --data-dir /srv/n\n", "\nTerminal=false\n"})
        QVERIFY2(file.contains(line), line);
    AutostartEntry entry = ReadAutostartEntry(file);
    QVERIFY(entry.starts);
    QCOMPARE(entry.command, command);
}

// A "%" anywhere in the command is refused, naming what holds it; the other
// reserved characters are quoted and start fine.
void TestAutostartEntry::commandsThatCannotStartAtLogin_data() {
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<QString>("named"); // what the reason names; empty: no reason

    QTest::newRow("plain") << QStringList{"/usr/bin/wrenpad"} << "";
    QTest::newRow("quoted characters")
        << QStringList{"/a b/$x/wrenpad", "--data-dir", "/n\"o"} << "";
    QTest::newRow("% in the program's path")
        << QStringList{"/opt/100%/wrenpad"} << "the program's path \"/opt/100%/wrenpad\"";
    // Doubling the "%" would give a valid Exec value that reads back correctly, yet such a command
    // is refused here all the same.
    QTest::newRow("a field code in the path")
        << QStringList{"/tmp/%u/wrenpad"} << "the program's path \"/tmp/%u/wrenpad\"";
    QTest::newRow("% in the data folder")
        << QStringList{"/usr/bin/wrenpad", "--data-dir", "/n%1"} << "the data folder \"/n%1\"";
}

void TestAutostartEntry::commandsThatCannotStartAtLogin() {
    QFETCH(QStringList, command);
    QFETCH(QString, named);
    const QString problem = StartAtLoginProblem(command);
    // Without this return the check below would look for a reason that begins with " holds a", and
    // every row that starts fine would fail.
    if (named.isEmpty()) {
        QCOMPARE(problem, QString());
        return;
    }
    QVERIFY2(problem.startsWith(named + " holds a \"%\""), qPrintable(problem));
    QVERIFY2(problem.contains("autostart does not accept"), qPrintable(problem));
}

QTEST_APPLESS_MAIN(TestAutostartEntry)
#include "test_autostartentry.moc"
