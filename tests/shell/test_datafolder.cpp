// The data folder as the program opens it: made (mode 700) for an installed
// copy or a --data-dir, an unusable one refused with its name and the reason,
// nothing made for a --quit that finds no copy running; and the program's
// files (notes, settings, palette, lock picture) following it.

#include "application.h"
#include "formhusen.h"
#include "formmain.h"
#include "husen.h"
#include "memoouter.h"
#include "programfixture.h"
#include "startup.h"

#include <QtTest>
#include <unistd.h>

// Runs table-driven Qt tests: each `_data` slot lists rows whose paths start from "@", and the
// slot of the same name expands them with R() into one temporary folder. That folder is filled by
// init() before a row and emptied by cleanup() after it. The opening and --quit tests call
// OpenDataFolder() and PlanStart() directly, with environment variables redirected by
// EnvironmentGuard. The last two tests set the folder on the global Application before a
// ProgramFixture starts the program, and a scope guard clears it again. The metatype declaration
// lets DataFolderKind be a test data column.
Q_DECLARE_METATYPE(DataFolderKind)

namespace {
// Sets an environment variable for one test; an empty value unsets it.
class EnvironmentGuard {
public:
    // The old state is read in the initializer list, before the body changes the variable.
    EnvironmentGuard(const char* name, const QString& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
        // A row's empty column reaches this point still empty, because R("") is "", so "" in a
        // table means that the variable is not set at all.
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value.toLocal8Bit());
    }
    // Runs also when a failing QVERIFY or QCOMPARE returns early from the test, so a changed HOME
    // does not leak into the next row. had_ is needed because an old value that is empty would
    // look the same as a variable that was not set.
    ~EnvironmentGuard() {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the guard; the tests pass string
    // literals.
    const char* name_;
    bool had_;
    QByteArray old_;
};

// Mode 700 as Qt reports it: the Owner flags come from the mode bits, the User flags tell what the
// current user may do. Tests compare for equality, so a folder with mode 750 fails through its
// extra group flags.
QFileDevice::Permissions Private() {
    return QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
           QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;
}

// QVERIFY returns from this helper only: if the file cannot be opened, the failure is recorded but
// the calling test goes on. The file is flushed and closed when `file` goes out of scope.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A picture of a single colour, so one sampled pixel is enough to tell which file was loaded. BMP
// keeps the colour exactly.
QByteArray Bitmap(QColor color) {
    QImage image(24, 24, QImage::Format_RGB888);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}
} // namespace

class TestDataFolder : public QObject {
    Q_OBJECT
    QTemporaryDir root;
    // Works on a copy, since replace() changes the string in place. With the root /tmp/x,
    // "@/build" becomes "/tmp/x/build"; a path without "@", such as /sys/kernel, stays as it is.
    QString R(const QString& path) const { return QString(path).replace("@", root.path()); }

private slots:
    // QtTest calls this before each data row. The rows expect prefix/bin with prefix/share/wrenpad
    // to count as an installed copy and build as a portable one; the executables themselves are
    // never created, only their paths are passed on. home is left without .config so that a test
    // can see it being made.
    void init() {
        QVERIFY(root.isValid());
        QDir(root.path()).mkpath("prefix/bin");
        QDir(root.path()).mkpath("prefix/share/wrenpad");
        QDir(root.path()).mkpath("build");
        QDir(root.path()).mkpath("home");
        WriteFile(root.filePath("afile"), "not a folder");
    }
    // The QTemporaryDir lives as long as the test object, so the folder is deleted with its
    // contents and made again under the same path. Without this, the installed lock.bmp of one
    // lockPictureLookup row would still be there for the "built in" row.
    void cleanup() {
        QDir(root.path()).removeRecursively();
        QDir().mkpath(root.path());
    }

    // "@" stands for the test's temporary folder.
    void openDataFolder_data() {
        QTest::addColumn<QString>("executable");
        QTest::addColumn<QString>("dataDir");
        QTest::addColumn<QString>("xdgConfigHome");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<DataFolderKind>("kind");
        // Folders that init() makes, such as home and build, are not listed: they have the default
        // mode, not 700.
        QTest::addColumn<QStringList>("made"); // folders made with mode 700

        QTest::newRow("installed, XDG_CONFIG_HOME unset")
            << "@/prefix/bin/wrenpad"
            << ""
            << ""
            << "@/home/.config/wrenpad" << DataFolderKind::Installed
            << QStringList{"@/home/.config", "@/home/.config/wrenpad"};
        QTest::newRow("installed, XDG_CONFIG_HOME set")
            << "@/prefix/bin/wrenpad"
            << ""
            << "@/cfg"
            << "@/cfg/wrenpad" << DataFolderKind::Installed
            << QStringList{"@/cfg", "@/cfg/wrenpad"};
        // XDG_CONFIG_HOME is set here to show that a portable copy ignores it: the folder is the
        // one holding the executable.
        QTest::newRow("portable: used as it is")
            << "@/build/wrenpad"
            << ""
            << "@/cfg"
            << "@/build" << DataFolderKind::Portable << QStringList{};
        QTest::newRow("--data-dir made with its missing parents")
            << "@/build/wrenpad"
            << "@/notes/a/b"
            << ""
            << "@/notes/a/b" << DataFolderKind::Chosen
            << QStringList{"@/notes", "@/notes/a", "@/notes/a/b"};
        // The executable is an installed one, yet the kind must be Chosen: --data-dir wins over
        // the place of the program.
        QTest::newRow("--data-dir that exists")
            << "@/prefix/bin/wrenpad"
            << "@/build"
            << ""
            << "@/build" << DataFolderKind::Chosen << QStringList{};
    }
    void openDataFolder() {
        QFETCH(QString, executable);
        QFETCH(QString, dataDir);
        QFETCH(QString, xdgConfigHome);
        QFETCH(QString, folder);
        QFETCH(DataFolderKind, kind);
        QFETCH(QStringList, made);
        // Both guards must stand before OpenDataFolder() is called; otherwise the installed rows
        // would use the real home folder of whoever runs the test.
        EnvironmentGuard home("HOME", R("@/home"));
        EnvironmentGuard xdg("XDG_CONFIG_HOME", R(xdgConfigHome));
        OpenedDataFolder opened = OpenDataFolder(R(executable), R(dataDir));
        // Compared first, so that a failed opening shows its message instead of a mere mismatch of
        // folders. A null and an empty QString compare equal.
        QCOMPARE(opened.error, QString());
        QCOMPARE(opened.folder, R(folder));
        QCOMPARE(opened.kind, kind);
        QVERIFY(QFileInfo(opened.folder).isDir());
        for (const QString& path : made)
            QCOMPARE(QFileInfo(R(path)).permissions(), Private());
        // Nothing but the folders: the probe file is gone again.
        QCOMPARE(QDir(opened.folder).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    void unusableFolder_data() {
        QTest::addColumn<QString>("executable");
        QTest::addColumn<QString>("dataDir");
        QTest::addColumn<QString>("xdgConfigHome");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("reason");

        QTest::newRow("not creatable: under a file") << "@/build/wrenpad"
                                                     << "@/afile/notes"
                                                     << ""
                                                     << "@/afile/notes"
                                                     << "Not a directory";
        // Here the path itself exists as a file, and the reason is the program's own wording; the
        // other rows expect the system's error text.
        QTest::newRow("a file in the way") << "@/build/wrenpad"
                                           << "@/afile"
                                           << ""
                                           << "@/afile"
                                           << "it is a file, not a folder";
        // No folder was asked for, so the message must name the derived one: XDG_CONFIG_HOME plus
        // "/wrenpad".
        QTest::newRow("installed, the configuration folder is a file") << "@/prefix/bin/wrenpad"
                                                                       << ""
                                                                       << "@/afile"
                                                                       << "@/afile/wrenpad"
                                                                       << "Not a directory";
        // Root passes permission bits, but not the kernel's own folders.
        QTest::newRow("not writable") << "@/build/wrenpad"
                                      << "/sys/kernel"
                                      << ""
                                      << "/sys/kernel"
                                      << "Permission denied";
        // The test body makes this folder, because the rows are set up once, ahead of the init()
        // and cleanup() calls around each of them.
        QTest::newRow("not writable by its mode") << "@/build/wrenpad"
                                                  << "@/readonly"
                                                  << ""
                                                  << "@/readonly"
                                                  << "Permission denied";
    }
    void unusableFolder() {
        QFETCH(QString, executable);
        QFETCH(QString, dataDir);
        QFETCH(QString, xdgConfigHome);
        QFETCH(QString, folder);
        QFETCH(QString, reason);
        if (dataDir == "/sys/kernel" && !QFileInfo(dataDir).isDir())
            QSKIP("no /sys/kernel here");
        // Compares the row's text before R() expands it.
        if (dataDir == "@/readonly") {
            if (::geteuid() == 0)
                QSKIP("root writes whatever the mode says");
            // Made first, then reduced to read and enter for the owner (mode 500), so that
            // creating a file in it fails.
            QDir(root.path()).mkdir("readonly");
            QFile::setPermissions(root.filePath("readonly"),
                                  QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        }
        EnvironmentGuard home("HOME", R("@/home"));
        EnvironmentGuard xdg("XDG_CONFIG_HOME", R(xdgConfigHome));
        OpenedDataFolder opened = OpenDataFolder(R(executable), R(dataDir));
        // The two-argument arg() fills both places in one pass, so a "%1" or "%2" inside the path
        // would not be replaced by mistake.
        QCOMPARE(opened.error,
                 QString("cannot use the data folder \"%1\": %2").arg(R(folder), reason));
    }

    // --quit with no copy running makes nothing: neither the data folder nor
    // the runtime folder nor a lock.
    void quitWithNoCopyRunningMakesNothing_data() {
        QTest::addColumn<QString>("executable");
        QTest::addColumn<QString>("dataDir");
        QTest::addColumn<bool>("sessionFolder"); // XDG_RUNTIME_DIR set
        QTest::newRow("installed, no configuration folder yet") << "@/prefix/bin/wrenpad"
                                                                << "" << true;
        QTest::newRow("--data-dir of a folder that does not exist") << "@/build/wrenpad"
                                                                    << "@/notes" << true;
        QTest::newRow("no session folder") << "@/build/wrenpad"
                                           << "@/notes" << false;
        QTest::newRow("a folder that exists") << "@/build/wrenpad"
                                              << "@/build" << false;
    }
    void quitWithNoCopyRunningMakesNothing() {
        QFETCH(QString, executable);
        QFETCH(QString, dataDir);
        QFETCH(bool, sessionFolder);
        // Both folders are made before the first listing, so they do not count as something the
        // program made.
        QDir(root.path()).mkdir("session");
        QFile::setPermissions(root.filePath("session"), Private());
        QDir(root.path()).mkdir("tmp");
        EnvironmentGuard home("HOME", R("@/home"));
        EnvironmentGuard xdg("XDG_CONFIG_HOME", QString());
        EnvironmentGuard runtime("XDG_RUNTIME_DIR", sessionFolder ? R("@/session") : QString());
        // Moves the usual temporary folder into the watched tree, so that a runtime folder made
        // there when XDG_RUNTIME_DIR is unset would show up in the listing.
        EnvironmentGuard tmp("TMPDIR", R("@/tmp"));
        // Lists paths below the root, hidden ones included. QDirIterator promises no order, so
        // they are sorted to make two listings comparable.
        auto everything = [this] {
            QStringList paths;
            QDirIterator it(root.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                            QDirIterator::Subdirectories);
            while (it.hasNext())
                paths << it.next();
            paths.sort();
            return paths;
        };
        const QStringList before = everything();
        QStringList arguments{"wrenpad", "--quit"};
        if (!dataDir.isEmpty())
            arguments << "--data-dir" << R(dataDir);
        StartPlan plan = PlanStart(arguments, R(executable));
        // No copy to quit is a success: the program must not go on to run, and its exit status is
        // 0.
        QVERIFY(!plan.run);
        QCOMPARE(plan.exitStatus, 0);
        QCOMPARE(everything(), before);
    }

    // With a data folder set, the notes, settings and palette live there and
    // nothing is written beside the executable.
    void programFilesLiveInTheDataFolder() {
        QTemporaryDir data;
        WriteFile(data.filePath("data.txt"),
                  "[0]\r\nx=120\r\ny=100\r\nw=178\r\nh=33\r\ncolor=8454143\r\nalpha=255\r\n"
                  "fontsize=8\r\nfontname=Tahoma\r\ntext=kept\r\naa=0\r\n");
        WriteFile(data.filePath("wrenpad.ini"), "[Settings]\r\nGridSize=17\r\nLock=1\r\n");
        if (!Application)
            new TApplication();
        // Set before the fixture starts the program, so that the files written above are the ones
        // read at start.
        Application->SetDataFolder(data.path());
        // Declared before `program`, so it runs after the fixture is destroyed but before the
        // temporary folder is removed.
        auto reset = qScopeGuard([] { Application->SetDataFolder(QString()); });
        ProgramFixture program;
        QCOMPARE(FormMain->DataFileName(), data.filePath("data.txt"));
        QCOMPARE(FormMain->SettingsFileName(), data.filePath("wrenpad.ini"));
        QCOMPARE(HusenList->Count(), 1);
        QCOMPARE(HusenList->GridSize, 17);
        QVERIFY(FormMain->IsLocked());
        // The palette file may appear only after some events are handled, so this polls instead of
        // checking once.
        QTRY_VERIFY(QFile::exists(data.filePath("wrenpad.colors")));
        program.Exit();
        QVERIFY(program.errors.isEmpty());
        QVERIFY(QFile(data.filePath("data.txt")).size() > 0);
        QStringList besideProgram = QDir(program.Path("")).entryList(QDir::Files);
        QVERIFY2(besideProgram.isEmpty(), qPrintable(besideProgram.join(", ")));
    }

    // The lock picture: the current folder's, then the data folder's, then the
    // installed one, then the built-in one.
    void lockPictureLookup_data() {
        QTest::addColumn<bool>("inCurrent");
        QTest::addColumn<bool>("inData");
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QColor>("shown"); // invalid: the built-in picture
        // Each place has its own colour: green for the current folder, blue for the data folder,
        // red for the installed picture. The lower places are filled too, so a row proves the
        // order and not just that a file is found.
        QTest::newRow("current folder first") << true << true << true << QColor(Qt::green);
        QTest::newRow("data folder before the installed one")
            << false << true << true << QColor(Qt::blue);
        QTest::newRow("installed one") << false << false << true << QColor(Qt::red);
        QTest::newRow("built in") << false << false << false << QColor();
    }
    void lockPictureLookup() {
        QFETCH(bool, inCurrent);
        QFETCH(bool, inData);
        QFETCH(bool, installed);
        QFETCH(QColor, shown);
        QTemporaryDir current, data;
        if (inCurrent)
            WriteFile(current.filePath("lock.bmp"), Bitmap(Qt::green));
        if (inData)
            WriteFile(data.filePath("lock.bmp"), Bitmap(Qt::blue));
        if (installed)
            WriteFile(root.filePath("prefix/share/wrenpad/lock.bmp"), Bitmap(Qt::red));
        const QString before = QDir::currentPath();
        QDir::setCurrent(current.path());
        // The current folder belongs to the whole process; it is put back before the temporary
        // `current` is deleted.
        auto restore = qScopeGuard([&] { QDir::setCurrent(before); });
        if (!Application)
            new TApplication();
        Application->SetDataFolder(data.path());
        auto reset = qScopeGuard([] { Application->SetDataFolder(QString()); });
        ProgramFixture program;
        // The installed picture is looked for relative to the executable: from prefix/bin/wrenpad
        // to prefix/share/wrenpad/lock.bmp.
        Application->SetExeNameForTesting(root.filePath("prefix/bin/wrenpad"));

        THusen* note = HusenList->Add();
        note->Form->setGeometry(100, 200, 150, 30);
        note->ShowNote();
        // Called directly in place of a real pointer movement; the hover brings up the tool
        // windows, the lock among them.
        note->Form->FormMouseEnter();
        QImage lock = FormOuterLock->grab().toImage();
        // The built-in picture has no fixed test colour, so the expected one is read from the
        // resource at the same point that is sampled in the window.
        if (!shown.isValid())
            shown = QImage(":/lock.bmp").pixelColor(12, 15);
        QCOMPARE(lock.pixelColor(12, 15), shown);
        QVERIFY(program.errors.isEmpty());
    }
};

// The tests show and grab widgets, so main() must create a QApplication, which QTEST_MAIN does
// when Qt Widgets is in use.
QTEST_MAIN(TestDataFolder)
#include "test_datafolder.moc"
