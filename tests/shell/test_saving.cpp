// Saving as the user goes, with the program's own timer, saving thread and
// files: every kind of change reaches both files a moment later; a burst is
// one write; a failure is reported once until a save succeeds; the exit waits
// for a save in flight, writes every file even when one fails and reports the
// failures together, with the timer stopped and the forms' pointers cleared.

#include "atomicfile.h"
#include "errorbox.h"
#include "formedit.h"
#include "formhusen.h"
#include "formmain.h"
#include "husen.h"
#include "inifile.h"
#include "memoouter.h"
#include "modal.h"
#include "palette.h"
#include "programfixture.h"
#include "saveschedule.h"
#include "startup.h"

#include <QDir>
#include <QtTest>
#include <atomic>
#include <memory>
#include <thread>

using Files = QList<QPair<QString, QByteArray>>;

namespace {

// The flush of each stored file: counted, and slowed down on demand.
std::atomic<int> syncs{0};
std::atomic<int> syncDelayMs{0};
void CountedSync() {
    ++syncs;
    std::this_thread::sleep_for(std::chrono::milliseconds(syncDelayMs.load()));
}

const QByteArray OneNote =
    "[0]\r\nx=100\r\ny=100\r\nw=178\r\nh=33\r\ncolor=16777215\r\nalpha=255\r\n"
    "fontsize=8\r\nfontname=Tahoma\r\ntext=old\r\naa=0\r\n";

// Moves the pointer and sends the event there, as the window system does.
void Press(QWidget* w, QPoint local) {
    QCursor::setPos(w->mapToGlobal(local));
    QTest::mousePress(w, Qt::LeftButton, {}, local);
}
void MoveHeldTo(QWidget* w, QPoint global) {
    QCursor::setPos(global);
    QMouseEvent move(QEvent::MouseMove, QPointF(w->mapFromGlobal(global)), QPointF(global),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
}

const QByteArray AllSettings = "[Settings]\r\nHusenSpace=5\r\nBorderWidth=5\r\nEnableGrid=1\r\n"
                               "GridSize=10\r\nAllWorkspaces=1\r\nAlwaysOnTop=0\r\nLock=0\r\n";

} // namespace

class TestSaving : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFixture> program;
    int stored = 0;
    QStringList lastFailures;

    void Start(const Files& files) {
        program.reset();
        program = std::make_unique<ProgramFixture>(files);
        stored = 0;
        // The outcomes of saves. A test that changes a file itself, as another
        // program would, may have the program look at that change first, while
        // the save still waits: that outcome is not counted.
        FormMain->AutoSave->OnStored = [this](const QStringList& failures) {
            if (FormMain->AutoSave->Pending())
                return;
            ++stored;
            lastFailures = failures;
        };
    }
    // Waits for the next outcome of the saving thread.
    bool WaitForStore() {
        const int before = stored;
        return QTest::qWaitFor([&] { return stored > before; }, 20000);
    }
    TFormHusen* Note(int i) { return HusenList->GetNote(i)->Form; }
    TIniFile Data() { return TIniFile(program->Path("data.txt")); }
    TIniFile Settings() { return TIniFile(program->Path("wrenpad.ini")); }

public:
    // What the user does; each is followed by a save a moment later.
    enum class Change {
        EditorOk,
        NewWithEditorCancelled,
        GhostBelow,
        GhostRight,
        Drag,
        DeleteStrip,
        DeferredDelete,
        Undelete,
        Palette,
        SettingsOk,
        SettingsStoppedByABadField,
        LockFromTheMenu,
        LockButton,
    };
    Q_ENUM(Change)

private slots:
    void init() {
        syncs = 0;
        syncDelayMs = 0;
        AtomicFileSeam::SetBeforeSync(CountedSync);
    }
    void cleanup() {
        program.reset();
        AtomicFileSeam::SetBeforeSync(nullptr);
    }

    void everyChangeIsSaved_data() {
        QTest::addColumn<Change>("change");
        QTest::newRow("editor OK") << Change::EditorOk;
        QTest::newRow("New, editor cancelled") << Change::NewWithEditorCancelled;
        QTest::newRow("ghost below") << Change::GhostBelow;
        QTest::newRow("ghost right") << Change::GhostRight;
        QTest::newRow("drag") << Change::Drag;
        QTest::newRow("delete strip") << Change::DeleteStrip;
        QTest::newRow("deferred delete") << Change::DeferredDelete;
        QTest::newRow("undelete") << Change::Undelete;
        QTest::newRow("palette") << Change::Palette;
        QTest::newRow("Settings OK") << Change::SettingsOk;
        QTest::newRow("Settings OK, a bad field") << Change::SettingsStoppedByABadField;
        QTest::newRow("Lock from the menu") << Change::LockFromTheMenu;
        QTest::newRow("lock button") << Change::LockButton;
    }
    void everyChangeIsSaved() {
        QFETCH(Change, change);
        Start({{"data.txt", OneNote}});
        QCOMPARE(HusenList->Count(), 1);
        HusenList->SelectById(Note(0)->Id); // the pointer is over the note
        if (change == Change::Undelete) {
            FormOuterLeft->FormClick();
            QVERIFY(WaitForStore());
            QVERIFY(!Data().SectionExists("0"));
        }

        switch (change) {
        case Change::EditorOk:
            ModalSeam::AnswerNext([](TForm*) {
                FormEdit->Memo1->SetText("edited");
                FormEdit->SetModalResult(mrOk);
            });
            HusenList->GetNote(0)->Edit();
            break;
        case Change::NewWithEditorCancelled:
            FormMain->ActionNew->Execute();
            break;
        case Change::GhostBelow:
            FormOuterBottom->FormClick();
            break;
        case Change::GhostRight:
            FormOuterRight->FormClick();
            break;
        case Change::Drag:
            Press(Note(0), {5, 5});
            MoveHeldTo(Note(0), {160, 105}); // 55 to the right: x 155, on the grid 150
            QTest::mouseRelease(Note(0), Qt::LeftButton, {}, {10, 5});
            break;
        case Change::DeleteStrip:
            FormOuterLeft->FormClick();
            break;
        case Change::DeferredDelete:
            FormMain->ScheduleDelete(Note(0)->Id);
            FormMain->Timer1Timer();
            break;
        case Change::Undelete:
            FormMain->ActionUndo->Execute();
            break;
        case Change::Palette:
            HusenList->SetCurrentColor(0x123456);
            break;
        case Change::SettingsOk:
        case Change::SettingsStoppedByABadField:
            ModalSeam::AnswerNext([change](TForm* form) {
                FormMain->edHusenSpace->SetText("9");
                FormMain->edBorderWidth->SetText(change == Change::SettingsOk ? "7" : "seven");
                form->SetModalResult(mrOk);
            });
            FormMain->ActionSettings->Execute();
            break;
        case Change::LockFromTheMenu:
            FormMain->ActionLock->Item()->trigger();
            break;
        case Change::LockButton:
            FormOuterLock->FormClick();
            break;
        }
        QVERIFY(FormMain->AutoSave->Pending());
        QVERIFY(WaitForStore());
        QCOMPARE(lastFailures, QStringList());
        QVERIFY(!FormMain->AutoSave->Pending());

        TIniFile data = Data();
        TIniFile settings = Settings();
        switch (change) {
        case Change::EditorOk:
            QCOMPARE(data.ReadString("0", "text", ""), QString("edited"));
            break;
        case Change::NewWithEditorCancelled:
            QCOMPARE(NoteSections(data), QStringList({"0", "1"}));
            break;
        case Change::GhostBelow:
            QCOMPARE(data.ReadInteger("1", "y", -1), 100 + 33 + 5);
            break;
        case Change::GhostRight:
            QCOMPARE(data.ReadInteger("1", "x", -1), 100 + 178 + 5);
            break;
        case Change::Drag:
            QCOMPARE(data.ReadInteger("0", "x", -1), 150);
            break;
        case Change::DeleteStrip:
        case Change::DeferredDelete:
            QCOMPARE(NoteSections(data), QStringList());
            break;
        case Change::Undelete:
            QCOMPARE(data.ReadString("0", "text", ""), QString("old"));
            break;
        case Change::Palette:
            QCOMPARE(data.ReadInteger("0", "color", -1), 0x123456);
            break;
        case Change::SettingsOk:
            QCOMPARE(settings.ReadInteger("Settings", "HusenSpace", -1), 9);
            QCOMPARE(settings.ReadInteger("Settings", "BorderWidth", -1), 7);
            // Snapped on OK: 100 stays on the grid of 10.
            QCOMPARE(data.ReadInteger("0", "x", -1), 100);
            break;
        case Change::SettingsStoppedByABadField:
            // What was applied before the bad field is kept, and saved.
            QCOMPARE(program->errors.size(), 1);
            QCOMPARE(settings.ReadInteger("Settings", "HusenSpace", -1), 9);
            QCOMPARE(settings.ReadInteger("Settings", "BorderWidth", -1), 5);
            break;
        case Change::LockFromTheMenu:
        case Change::LockButton:
            QCOMPARE(settings.ReadBool("Settings", "Lock", false), true);
            break;
        }
        // Both files, whole, as the exit writes them.
        QCOMPARE(NoteSections(settings), QStringList{"Settings"});
        for (const char* key : {"HusenSpace", "BorderWidth", "EnableGrid", "GridSize", "Lock"})
            QVERIFY2(settings.ReadInteger("Settings", key, -1) >= 0, key);
    }

    void aBurstIsOneWrite() {
        // The palette is there already: the strip would write it on its first showing.
        Start({{"data.txt", OneNote},
               {"wrenpad.ini", AllSettings},
               {"wrenpad.colors", DefaultPaletteFileBytes()}});
        Press(Note(0), {5, 5});
        for (int step = 1; step <= 30; ++step) {
            MoveHeldTo(Note(0), {105 + step, 105 + step});
            QTest::qWait(10);
            // The hand rests on the way for longer than a change's quiet period.
            if (step == 15)
                QTest::qWait(2 * SaveSchedule::QuietMs);
        }
        QCOMPARE(stored, 0);
        QTest::mouseRelease(Note(0), Qt::LeftButton, {}, {5, 5});
        QVERIFY(WaitForStore());
        QTest::qWait(1500);
        QCOMPARE(stored, 1);
        // The data file once; the settings file, unchanged, not at all.
        QCOMPARE(syncs.load(), 1);
        QCOMPARE(Data().ReadInteger("0", "x", -1), 130);
        QCOMPARE(program->Read("wrenpad.ini"), AllSettings);
    }

    void theSameStateIsNotWrittenAgain() {
        Start({{"data.txt", OneNote}});
        HusenList->SetCurrentColor(0); // no current note: nothing changes
        HusenList->SelectById(Note(0)->Id);
        HusenList->SetCurrentColor(0x00FF00);
        QVERIFY(WaitForStore());
        const int afterFirst = syncs;
        HusenList->SetCurrentColor(0x00FF00);
        QVERIFY(WaitForStore());
        QCOMPARE(syncs.load(), afterFirst);
    }

    void failureIsReportedOnceUntilASaveSucceeds() {
        Start({{"data.txt", OneNote}});
        HusenList->SelectById(Note(0)->Id);
        // A folder where the data file should be: it cannot be replaced.
        QVERIFY(QFile::remove(program->Path("data.txt")));
        QVERIFY(QDir().mkpath(program->Path("data.txt/in the way")));

        HusenList->SetCurrentColor(0x0000FF);
        QVERIFY(WaitForStore());
        QCOMPARE(program->errors.size(), 1);
        QVERIFY2(
            program->errors[0].contains(
                QString("Cannot write file \"%1\": it is a folder").arg(program->Path("data.txt"))),
            qPrintable(program->errors[0]));
        // The settings file is stored all the same.
        QVERIFY(Settings().SectionExists("Settings"));

        HusenList->SetCurrentColor(0x00FF00);
        QVERIFY(WaitForStore());
        QCOMPARE(lastFailures.size(), 1);
        QCOMPARE(program->errors.size(), 1); // quiet

        QVERIFY(QDir(program->Path("data.txt")).removeRecursively());
        HusenList->SetCurrentColor(0xFF0000);
        QVERIFY(WaitForStore());
        QCOMPARE(lastFailures, QStringList());
        QCOMPARE(Data().ReadInteger("0", "color", -1), 0xFF0000);

        // After a success the same failure is news again.
        QVERIFY(QFile::remove(program->Path("data.txt")));
        QVERIFY(QDir().mkpath(program->Path("data.txt/in the way")));
        HusenList->SetCurrentColor(0x0000FF);
        QVERIFY(WaitForStore());
        QCOMPARE(program->errors.size(), 2);
        QVERIFY(QDir(program->Path("data.txt")).removeRecursively());
    }

    void exitWaitsForTheSaveInFlightThenWritesTheLatest() {
        Start({{"data.txt", OneNote}});
        syncDelayMs = 400;
        HusenList->SelectById(Note(0)->Id);
        HusenList->SetCurrentColor(0x0000FF);
        QVERIFY(QTest::qWaitFor([] { return syncs > 0; }, 20000)); // in flight
        HusenList->SelectById(Note(0)->Id);
        HusenList->SetCurrentColor(0x00FF00);
        program->Exit();
        QCOMPARE(Data().ReadInteger("0", "color", -1), 0x00FF00);
        QVERIFY(program->errors.isEmpty());
    }

    void exitSavesAChangeThatHadNoSaveYet() {
        Start({{"data.txt", OneNote}});
        HusenList->SelectById(Note(0)->Id);
        HusenList->SetCurrentColor(0x00FF00);
        program->Exit();
        QCOMPARE(stored, 0);
        QCOMPARE(Data().ReadInteger("0", "color", -1), 0x00FF00);
    }

    // The exit writes every file even when one fails, and shows one box. The
    // box runs a nested loop: by then the tool windows' timer is stopped, the
    // commands that still arrive (the tray menu, a later start) find nothing
    // to do, and afterwards no form pointer is left dangling.
    void exitWritesEveryFileAndReportsOnce_data() {
        QTest::addColumn<QStringList>("blocked");
        QTest::addColumn<QStringList>("named");
        QTest::newRow("data file") << QStringList{"data.txt"} << QStringList{"data.txt"};
        QTest::newRow("both files")
            << QStringList{"data.txt", "wrenpad.ini"} << QStringList{"data.txt", "wrenpad.ini"};
    }
    void exitWritesEveryFileAndReportsOnce() {
        QFETCH(QStringList, blocked);
        QFETCH(QStringList, named);
        Start({{"data.txt", OneNote}});
        FormMain->ActionLock->Item()->trigger();
        HusenList->HusenSpace = 8;
        Note(0)->FormMouseEnter(); // the tool windows' countdown runs
        QVERIFY(FormMain->Timer1->Enabled());
        for (const QString& name : blocked) {
            QFile::remove(program->Path(name));
            QVERIFY(QDir().mkpath(program->Path(name + "/in the way")));
        }

        QStringList boxes;
        bool timerRanDuringTheBox = true;
        ErrorBox::SetRecorder([&](const QString&, const QString& text) {
            boxes << text;
            timerRanDuringTheBox = FormMain->Timer1->Enabled();
            for (TAction* command :
                 {FormMain->ActionNew, FormMain->ActionShowAll, FormMain->ActionHideAll,
                  FormMain->ActionUndo, FormMain->ActionLock, FormMain->ActionSettings})
                command->Execute();
            CarryOutStartRequest(StartRequest::New);
            // As the box's own loop would, for longer than a tick.
            QTest::qWait(200);
        });
        program->Exit();

        QCOMPARE(boxes.size(), 1);
        QVERIFY(!timerRanDuringTheBox);
        const QStringList lines = boxes[0].split('\n');
        QCOMPARE(lines.size(), named.size());
        for (int i = 0; i < named.size(); ++i)
            QVERIFY2(lines[i].contains(program->Path(named[i])), qPrintable(boxes[0]));
        if (!blocked.contains("wrenpad.ini")) {
            TIniFile settings = Settings();
            QCOMPARE(settings.ReadInteger("Settings", "HusenSpace", -1), 8);
            QCOMPARE(settings.ReadBool("Settings", "Lock", false), true);
        }
        for (TForm* form : {static_cast<TForm*>(FormMain), static_cast<TForm*>(FormOuterLeft),
                            static_cast<TForm*>(FormOuterBottom),
                            static_cast<TForm*>(FormOuterRight), static_cast<TForm*>(FormOuterTop),
                            static_cast<TForm*>(FormOuterLock), static_cast<TForm*>(FormEdit)})
            QCOMPARE(form, nullptr);
        QCOMPARE(HusenList, nullptr);
    }
};

QTEST_MAIN(TestSaving)
#include "test_saving.moc"
