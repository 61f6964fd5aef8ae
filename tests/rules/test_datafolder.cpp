// Where the user's files live: a folder named on the command line, the user's
// configuration folder for an installed copy, the executable's folder for any
// other copy.

#include "datafolder.h"

#include <QTest>

// Needed for the kind column: the test table keeps its cells as QVariant, and the enum has to be
// known to it before addColumn uses it.
Q_DECLARE_METATYPE(DataFolderKind)

class TestDataFolder : public QObject {
    Q_OBJECT

private slots:
    void choose_data();
    void choose();
    void installedShareFolder_data();
    void installedShareFolder();
    void trayHint_data();
    void trayHint();
};

// The rows follow an order of precedence. A folder given with --data-dir wins over everything,
// then a copy counts as installed if it has its installed files and sits in a bin folder, and any
// other copy is portable and uses the folder of its executable.
void TestDataFolder::choose_data() {
    QTest::addColumn<QString>("executable");
    QTest::addColumn<bool>("installedFiles");
    QTest::addColumn<QString>("dataDir");
    QTest::addColumn<QString>("xdgConfigHome");
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<DataFolderKind>("kind");

    const auto installed = DataFolderKind::Installed;
    const auto portable = DataFolderKind::Portable;
    const auto chosen = DataFolderKind::Chosen;
    QTest::newRow("installed, XDG_CONFIG_HOME unset") << "/usr/bin/wrenpad" << true << ""
                                                      << ""
                                                      << "/home/ann"
                                                      << "/home/ann/.config/wrenpad" << installed;
    // The prefix plays no part in the result: a copy under ~/.local gets the same configuration
    // folder as one under /usr.
    QTest::newRow("installed under a prefix chosen at install time")
        << "/home/ann/.local/bin/wrenpad" << true << ""
        << ""
        << "/home/ann"
        << "/home/ann/.config/wrenpad" << installed;
    // The trailing slash must not lead to a double one when "wrenpad" is appended.
    QTest::newRow("installed, XDG_CONFIG_HOME set") << "/usr/bin/wrenpad" << true << ""
                                                    << "/data/cfg/"
                                                    << "/home/ann"
                                                    << "/data/cfg/wrenpad" << installed;
    // A relative value would make the folder depend on where the program was started, so it is
    // treated as if it were unset.
    QTest::newRow("installed, relative XDG_CONFIG_HOME is ignored")
        << "/usr/bin/wrenpad" << true << ""
        << "cfg"
        << "/home/ann"
        << "/home/ann/.config/wrenpad" << installed;
    // With no home the path is built on an empty string and lands under the root. The row pins
    // that the kind stays Installed and does not fall back to Portable.
    QTest::newRow("installed, no home") << "/usr/bin/wrenpad" << true << ""
                                        << ""
                                        << ""
                                        << "/.config/wrenpad" << installed;
    QTest::newRow("build tree") << "/src/wrenpad/build/wrenpad" << false << ""
                                << ""
                                << "/home/ann"
                                << "/src/wrenpad/build" << portable;
    // This row and the next take away one of the two conditions each, and either one missing is
    // enough to make the copy portable.
    QTest::newRow("in a bin folder without the installed files")
        << "/opt/w/bin/wrenpad" << false << ""
        << ""
        << "/home/ann"
        << "/opt/w/bin" << portable;
    QTest::newRow("installed files but not in a bin folder") << "/opt/w/app/wrenpad" << true << ""
                                                             << ""
                                                             << "/home/ann"
                                                             << "/opt/w/app" << portable;
    // The executable's name does not matter, and XDG_CONFIG_HOME is ignored although it is set,
    // because it counts only for an installed copy.
    QTest::newRow("portable copy under another name") << "/media/stick/notes/wp" << false << ""
                                                      << "/cfg"
                                                      << "/home/ann"
                                                      << "/media/stick/notes" << portable;
    // The chosen folder is used as it is, without "wrenpad" appended, and only loses its trailing
    // slash.
    QTest::newRow("--data-dir absolute, installed copy")
        << "/usr/bin/wrenpad" << true << "/srv/notes/"
        << ""
        << "/home/ann"
        << "/srv/notes" << chosen;
    // The path is resolved against the current folder, /work/here, and not against the folder of
    // the executable: /work/here/../notes becomes /work/notes.
    QTest::newRow("--data-dir relative to the current folder")
        << "/src/build/wrenpad" << false << "../notes"
        << ""
        << "/home/ann"
        << "/work/notes" << chosen;
    QTest::newRow("--data-dir .") << "/src/build/wrenpad" << false << "."
                                  << ""
                                  << "/home/ann"
                                  << "/work/here" << chosen;
    // The shell does not expand "~" after "=" (--data-dir=~/notes): the program does.
    QTest::newRow("--data-dir ~/notes") << "/usr/bin/wrenpad" << true << "~/notes"
                                        << ""
                                        << "/home/ann"
                                        << "/home/ann/notes" << chosen;
    QTest::newRow("--data-dir ~") << "/usr/bin/wrenpad" << true << "~"
                                  << ""
                                  << "/home/ann"
                                  << "/home/ann" << chosen;
    // What follows "~/" begins with a slash here, yet it must be joined to the home folder and not
    // be taken as an absolute path. The doubled slash, the "." and the slash at the end are then
    // cleaned away.
    QTest::newRow("--data-dir ~/ with more slashes") << "/usr/bin/wrenpad" << true << "~//a/./b/"
                                                     << ""
                                                     << "/home/ann"
                                                     << "/home/ann/a/b" << chosen;
    // Only "~" alone or "~/" at the start stands for the home folder. Other forms are ordinary
    // names, so this one is resolved against the current folder.
    QTest::newRow("~ of another user stays a name") << "/usr/bin/wrenpad" << true << "~bob/notes"
                                                    << ""
                                                    << "/home/ann"
                                                    << "/work/here/~bob/notes" << chosen;
    QTest::newRow("~ inside a path stays a name") << "/usr/bin/wrenpad" << true << "a/~/b"
                                                  << ""
                                                  << "/home/ann"
                                                  << "/work/here/a/~/b" << chosen;
    // Expanding with an empty home would give /notes at the root, so the "~" is kept as a folder
    // name instead.
    QTest::newRow("~/ without a home folder") << "/usr/bin/wrenpad" << true << "~/notes"
                                              << ""
                                              << ""
                                              << "/work/here/~/notes" << chosen;
}

void TestDataFolder::choose() {
    QFETCH(QString, executable);
    QFETCH(bool, installedFiles);
    QFETCH(QString, dataDir);
    QFETCH(QString, xdgConfigHome);
    QFETCH(QString, home);
    QFETCH(QString, folder);
    QFETCH(DataFolderKind, kind);
    DataFolderInputs inputs;
    inputs.executable = executable;
    inputs.installedFiles = installedFiles;
    inputs.dataDir = dataDir;
    // The same for every row, and the base of each expected path that begins with /work.
    inputs.currentFolder = "/work/here";
    inputs.xdgConfigHome = xdgConfigHome;
    inputs.home = home;
    DataFolderPlace place = ChooseDataFolder(inputs);
    QCOMPARE(place.folder, folder);
    QCOMPARE(place.kind, kind);
}

// The share folder is found from the path alone: from /usr/bin/wrenpad the file name and "bin" are
// dropped and "share/wrenpad" is added, which gives /usr/share/wrenpad.
void TestDataFolder::installedShareFolder_data() {
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QString>("share");
    QTest::newRow("/usr") << "/usr/bin/wrenpad"
                          << "/usr/share/wrenpad";
    QTest::newRow("~/.local") << "/home/ann/.local/bin/wrenpad"
                              << "/home/ann/.local/share/wrenpad";
    // Doubled slashes and "." parts have to be cleaned, or the result would differ from the plain
    // spelling of the same folder.
    QTest::newRow("odd path") << "/opt//w/./bin/wrenpad"
                              << "/opt/w/share/wrenpad";
}

void TestDataFolder::installedShareFolder() {
    QFETCH(QString, executable);
    QFETCH(QString, share);
    QCOMPARE(InstalledShareFolder(executable), share);
}

// Copies on different folders show which folder is theirs; the usual folder
// is not named.
void TestDataFolder::trayHint_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("defaultFolder");
    QTest::addColumn<QString>("hint");
    const QString usual = "/home/ann/.config/wrenpad";
    QTest::newRow("the usual folder") << usual << usual << "Wrenpad Ver0.08";
    QTest::newRow("under home") << "/home/ann/notes" << usual << "Wrenpad Ver0.08\n~/notes";
    // The home folder itself shortens to "~" with no slash after it, a case apart from the folders
    // below it.
    QTest::newRow("home itself") << "/home/ann" << usual << "Wrenpad Ver0.08\n~";
    // Shortening must stop at a whole folder name. A bare comparison with the prefix "/home/ann"
    // would turn this path into "~ex/notes".
    QTest::newRow("a name that only starts like home")
        << "/home/annex/notes" << usual << "Wrenpad Ver0.08\n/home/annex/notes";
    QTest::newRow("elsewhere") << "/srv/notes" << usual << "Wrenpad Ver0.08\n/srv/notes";
    // The default is whatever folder this copy would use by itself, so for a portable copy it is
    // the one beside the executable. The hint depends on the two folders being equal, not on how
    // the folder was chosen.
    QTest::newRow("the portable folder named on the command line") << "/opt/w"
                                                                   << "/opt/w"
                                                                   << "Wrenpad Ver0.08";
}

void TestDataFolder::trayHint() {
    QFETCH(QString, folder);
    QFETCH(QString, defaultFolder);
    QFETCH(QString, hint);
    // The title and the home folder are the same for every row. The folder, when shown, goes on a
    // second line below the title.
    QCOMPARE(TrayHint("Wrenpad Ver0.08", folder, defaultFolder, "/home/ann"), hint);
}

QTEST_APPLESS_MAIN(TestDataFolder)
#include "test_datafolder.moc"
