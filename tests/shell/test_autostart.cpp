// "Start at login" in the Settings dialog: the box shows whether the user's
// autostart entry runs this program, OK writes or removes the entry, and a
// failure is reported naming the file.

#include "application.h"
#include "autostart.h"
#include "autostartentry.h"
#include "formmain.h"
#include "husen.h"
#include "modal.h"
#include "programfixture.h"

#include <QtTest>
#include <functional>
#include <memory>

namespace {
// Opens the Settings dialog and runs the callback while it is up. The answer has to be registered
// before Execute, which opens the dialog. If the callback has left the form visible without a
// result, mrCancel ends it, so a test that merely looks at the box need not press a button.
void OpenSettings(std::function<void()> inside) {
    ModalSeam::AnswerNext([inside](TForm* form) {
        inside();
        if (form->Visible() && form->ModalResult() == mrNone)
            form->SetModalResult(mrCancel);
    });
    FormMain->ActionSettings->Execute();
}

// A file that cannot be opened reads as "(none)", the same marker the tables use for a missing
// entry, so both cases can be compared as plain bytes.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

// A failed QVERIFY records the failure but returns from this helper only; the calling test goes
// on. The file is closed when the helper returns, so its bytes can be read right afterwards.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}
} // namespace

class TestAutostart : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFixture> program;
    // One temporary configuration folder serves the whole run, while the program fixture is made
    // anew for each test.
    QTemporaryDir config;
    QByteArray oldXdg;

    QString EntryPath() const { return config.filePath("autostart/wrenpad.desktop"); }

private slots:
    // The variable is redirected before any test runs, so that entries are written to the
    // temporary folder and not to the autostart folder of the user running the tests.
    void initTestCase() {
        oldXdg = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    }
    void cleanupTestCase() { qputenv("XDG_CONFIG_HOME", oldXdg); }
    void init() {
        // A real file as the executable: the entry is compared by resolved path.
        program = std::make_unique<ProgramFixture>(
            QList<QPair<QString, QByteArray>>{{"wrenpad", "#!/bin/true\n"}});
        // Deleting takes the folder itself away too, so it has to be made again. Without this, an
        // entry left by one row would change what the next row's box shows.
        QDir(config.path()).removeRecursively();
        QDir().mkpath(config.path());
    }
    void cleanup() { program.reset(); }

    void theBoxStandsBelowTheOtherControls() {
        // Confirms that the program looks for its entry in the temporary folder; the other tests
        // read and write that same path.
        QCOMPARE(AutostartFileName(), EntryPath());
        QCOMPARE(FormMain->chkStartAtLogin->geometry(), QRect(8, 249, 145, 17));
        QCOMPARE(FormMain->chkStartAtLogin->Caption(), QString("Start at login"));
        QCOMPARE(FormMain->size(), QSize(168, 344));
        QVERIFY(FormMain->chkStartAtLogin->geometry().top() >
                FormMain->Button2->geometry().bottom());
    }

    // "@" in a file stands for the program's path.
    void whatOkDoes_data() {
        QTest::addColumn<QByteArray>("before"); // "(none)": no entry
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("shownChecked");
        QTest::addColumn<QString>("action"); // check, uncheck, leave, cancel
        QTest::addColumn<QByteArray>("after");

        const QByteArray none("(none)");
        const QByteArray ours("[Desktop Entry]\nType=Application\nExec=@\n");
        // This entry names our program but is switched off, so finding the command alone is not
        // enough to show the box as checked.
        const QByteArray oursHidden("[Desktop Entry]\nExec=@\nHidden=true\n");
        const QByteArray other("[Desktop Entry]\nExec=/usr/bin/other-notes\n");
        const QByteArray written = "written";
        QTest::newRow("no entry: checked with OK writes it")
            << none << QStringList{} << false << "check" << written;
        QTest::newRow("no entry: checked, then Cancel")
            << none << QStringList{} << false << "cancel" << none;
        QTest::newRow("our entry: shown checked, unchecked with OK removes it")
            << ours << QStringList{} << true << "uncheck" << none;
        QTest::newRow("our entry: OK without a change leaves it as it is")
            << ours << QStringList{} << true << "leave" << ours;
        QTest::newRow("another program's entry: shown unchecked and left alone")
            << other << QStringList{} << false << "leave" << other;
        QTest::newRow("another program's entry: checked with OK replaces it")
            << other << QStringList{} << false << "check" << written;
        QTest::newRow("our entry switched off by Hidden: shown unchecked")
            << oursHidden << QStringList{} << false << "check" << written;
        QTest::newRow("with a data folder: written with --data-dir")
            << none << QStringList{"--data-dir", "/srv/my notes"} << false << "check" << written;
        // The arguments are part of the command. An entry without --data-dir starts the program on
        // other notes, so the box is unchecked and OK leaves the entry alone.
        QTest::newRow("with a data folder: our entry without it is not ours")
            << ours << QStringList{"--data-dir", "/srv/n"} << false << "leave" << ours;
    }
    void whatOkDoes() {
        QFETCH(QByteArray, before);
        QFETCH(QStringList, arguments);
        QFETCH(bool, shownChecked);
        QFETCH(QString, action);
        QFETCH(QByteArray, after);
        const QByteArray exe = program->ExeName().toUtf8();
        if (before != "(none)") {
            QDir().mkpath(config.filePath("autostart"));
            WriteFile(EntryPath(), QByteArray(before).replace("@", exe));
        }
        // The arguments belong to the command the box stands for, so they must be in place before
        // the dialog opens and reads the entry.
        FormMain->StartAtLoginArguments = arguments;
        // Starts as the opposite of what is expected, so the comparison fails if the callback did
        // not run.
        bool shown = !shownChecked;
        OpenSettings([&] {
            shown = FormMain->chkStartAtLogin->Checked();
            if (action == "check")
                FormMain->chkStartAtLogin->SetChecked(true);
            else if (action == "uncheck")
                FormMain->chkStartAtLogin->SetChecked(false);
            if (action == "cancel") {
                // Flips the box first, so that Cancel has a change to discard. Otherwise an
                // unchanged file would prove nothing.
                FormMain->chkStartAtLogin->SetChecked(!shown);
                QTest::mouseClick(FormMain->Button2, Qt::LeftButton);
            } else {
                QTest::mouseClick(FormMain->btnOk, Qt::LeftButton);
            }
        });
        QCOMPARE(shown, shownChecked);
        QVERIFY2(program->errors.isEmpty(), qPrintable(program->errors.join("; ")));
        QByteArray file = ReadAll(EntryPath());
        // A written entry is checked twice: its bytes against the entry made from the program and
        // its arguments, and its meaning by asking whether that command now starts at login.
        if (after == "written") {
            QCOMPARE(file, MakeAutostartEntry(QStringList{program->ExeName()} + arguments));
            QVERIFY(StartsAtLogin(StartAtLoginCommand(arguments)));
        } else {
            QCOMPARE(file, QByteArray(after).replace("@", exe));
        }
    }

    // Desktop sessions do not start an entry with a "%" in its command: the
    // box is refused with the reason, and never shows such an entry as on.
    void aPercentSignIsRefused_data() {
        QTest::addColumn<QString>("exeFolder");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("named");
        QTest::newRow("in the program's path") << "100%" << QStringList{} << "program's path";
        QTest::newRow("in the data folder")
            << "plain" << QStringList{"--data-dir", "/srv/50%"} << "data folder";
    }
    void aPercentSignIsRefused() {
        QFETCH(QString, exeFolder);
        QFETCH(QStringList, arguments);
        QFETCH(QString, named);
        const QString exe = program->Path(exeFolder + "/wrenpad");
        QDir().mkpath(program->Path(exeFolder));
        WriteFile(exe, "#!/bin/true\n");
        Application->SetExeNameForTesting(exe);
        FormMain->StartAtLoginArguments = arguments;
        // An entry an older version wrote for this command.
        QDir().mkpath(config.filePath("autostart"));
        // The old entry matches the command exactly, so the "%" is the only reason left for
        // showing the box unchecked.
        const QByteArray old = MakeAutostartEntry(QStringList{exe} + arguments);
        WriteFile(EntryPath(), old);
        bool shown = true;
        OpenSettings([&] {
            shown = FormMain->chkStartAtLogin->Checked();
            FormMain->chkStartAtLogin->SetChecked(true);
            QTest::mouseClick(FormMain->btnOk, Qt::LeftButton);
        });
        QVERIFY(!shown);
        QCOMPARE(program->errors.size(), 1);
        const QString& error = program->errors[0];
        QVERIFY2(error.startsWith("Cannot start at login: the " + named), qPrintable(error));
        QVERIFY2(error.contains("holds a \"%\""), qPrintable(error));
        // Refusing the box leaves the file untouched: the old entry is neither rewritten nor
        // removed.
        QCOMPARE(ReadAll(EntryPath()), old);
        // Opens the dialog once more: the check mark that was refused must not have stayed. This
        // callback presses no button, so OpenSettings closes the dialog.
        OpenSettings([&] { shown = FormMain->chkStartAtLogin->Checked(); });
        QVERIFY(!shown);
    }

    // Two ways to make writing fail: a plain file where the folder should be, and a folder where
    // the entry should be.
    void aFailureNamesTheFile_data() {
        QTest::addColumn<QString>("obstacle");
        QTest::newRow("the autostart folder is a file") << "autostart";
        QTest::newRow("a folder has the entry's name") << "autostart/wrenpad.desktop/";
    }
    void aFailureNamesTheFile() {
        QFETCH(QString, obstacle);
        // The final slash selects the folder case. The "inside" folder keeps the obstacle from
        // being empty, so it cannot simply be removed or replaced by renaming a file over it.
        if (obstacle.endsWith('/'))
            QDir().mkpath(config.filePath(obstacle + "inside"));
        else
            WriteFile(config.filePath(obstacle), "in the way");
        OpenSettings([] {
            // A layout setting is changed along with the box, to show that a failed entry does not
            // hold back the rest of the dialog.
            FormMain->edHusenSpace->SetText("9");
            FormMain->chkStartAtLogin->SetChecked(true);
            QTest::mouseClick(FormMain->btnOk, Qt::LeftButton);
        });
        QCOMPARE(program->errors.size(), 1);
        QVERIFY2(program->errors[0].contains(EntryPath()), qPrintable(program->errors[0]));
        // The layout settings before it were applied all the same.
        QVERIFY(!FormMain->Visible());
        QCOMPARE(HusenList->HusenSpace, 9);
    }
};

QTEST_MAIN(TestAutostart)
#include "test_autostart.moc"
