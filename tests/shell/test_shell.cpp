// The main form: start-up, the tray menu and its commands, the lock, the
// tool windows' timer, and the orderly exit that writes both files.

#include "appicon.h"
#include "formhusen.h"
#include "formmain.h"
#include "husen.h"
#include "memoouter.h"
#include "programfixture.h"

#include <QtTest>
#include <memory>

class TestShell : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFixture> program;

    QList<TForm*> Outers() {
        return {FormOuterLeft, FormOuterBottom, FormOuterRight, FormOuterTop, FormOuterLock};
    }
    bool AnyOuterVisible() {
        for (TForm* f : Outers())
            if (f->Visible())
                return true;
        return false;
    }

private slots:
    void init() { program = std::make_unique<ProgramFixture>(); }
    void cleanup() { program.reset(); }

    void firstStartHasDefaultsAndNoWindow() {
        QVERIFY(!FormMain->Visible());
        QVERIFY(!FormMain->IsLocked());
        QCOMPARE(HusenList->Count(), 0);
        QCOMPARE(HusenList->HusenSpace, 5);
        QCOMPARE(HusenList->BorderWidth, 5);
        QCOMPARE(HusenList->GridSize, 10);
        QCOMPARE(HusenList->EnableGrid, true);
        QCOMPARE(FormMain->TrayIcon1->Hint(), QStringLiteral("Wrenpad Ver0.08"));
        QCOMPARE(FormMain->HideCountdown, 0);
        QCOMPARE(FormMain->PendingDeleteId, -1);
        QVERIFY(!FormMain->Timer1->Enabled());
        QCOMPARE(FormMain->Timer1->Interval(), 50);
        QVERIFY(program->errors.isEmpty());
    }

    // One picture: the tray, the window manager and the Settings dialog load
    // the PNGs rendered from the icon's SVG, the files that are installed.
    void iconAtEverySize_data() {
        QTest::addColumn<int>("size");
        for (int size : AppIconSizes)
            QTest::newRow(qPrintable(QStringLiteral("%1 px").arg(size))) << size;
    }
    void iconAtEverySize() {
        QFETCH(int, size);
        QPixmap installed(
            QStringLiteral(WRENPAD_TEST_DATA "/../../data/icons/wrenpad-%1.png").arg(size));
        QCOMPARE(installed.size(), QSize(size, size));
        QCOMPARE(AppIconPixmap(size).toImage(), installed.toImage());
        QVERIFY(FormMain->TrayIcon1->Icon().availableSizes().contains(QSize(size, size)));
    }

    void fileNamesFollowTheExecutable() {
        QCOMPARE(FormMain->SettingsFileName(), program->Path("wrenpad.ini"));
        QCOMPARE(FormMain->DataFileName(), program->Path("data.txt"));
    }

    void menuItemsInOrder() {
        QStringList expected{"Settings", "-",      "&New", "-",        "Lock", "&ShowAll",
                             "&HideAll", "N&otes", "-",    "Undelete", "-",    "E&xit"};
        QCOMPARE(FormMain->PopupMenu1->Captions(), expected);
    }

    void lockChosenTwiceFromTheMenu() {
        QAction* item = FormMain->ActionLock->Item();
        item->trigger();
        QVERIFY(FormMain->IsLocked());
        QVERIFY(item->isChecked());
        item->trigger();
        QVERIFY(!FormMain->IsLocked());
        QVERIFY(!item->isChecked());
    }

    void lockSurvivesRestart() {
        FormMain->ActionLock->Item()->trigger();
        program->Exit();
        QByteArray saved = program->Read("wrenpad.ini");
        QVERIFY2(saved.contains("Lock=1"), saved.constData());
        // All five keys on the first exit.
        for (const char* key : {"HusenSpace=5", "BorderWidth=5", "EnableGrid=1", "GridSize=10"})
            QVERIFY2(saved.contains(key), key);
    }

    void newCreatesANoteAtTheOriginWithItsDesignSize() {
        FormMain->ActionNew->Execute();
        QCOMPARE(HusenList->Count(), 1);
        TFormHusen* note = HusenList->GetNote(0)->Form;
        QVERIFY(note->Visible());
        QCOMPARE(QRect(note->Left(), note->Top(), note->Width(), note->Height()),
                 QRect(0, 0, 178, 33));
        QCOMPARE(note->Id, 0);
    }

    void hideAllAndShowAll() {
        FormMain->ActionNew->Execute();
        FormMain->ActionNew->Execute();
        FormMain->ActionHideAll->Execute();
        QVERIFY(!HusenList->GetNote(0)->Form->Visible());
        QVERIFY(!HusenList->GetNote(1)->Form->Visible());
        FormMain->ActionShowAll->Execute();
        QVERIFY(HusenList->GetNote(0)->Form->Visible());
        QVERIFY(HusenList->GetNote(1)->Form->Visible());
    }

    void hiddenNotesAreSavedDeletedOnesAreNot() {
        for (int i = 0; i < 3; ++i)
            FormMain->ActionNew->Execute();
        HusenList->GetNote(0)->Form->SetLeft(100);
        HusenList->SelectById(1);
        HusenList->DeleteCurrent();
        FormMain->ActionHideAll->Execute();
        program->Exit();
        QByteArray data = program->Read("data.txt");
        QVERIFY(data.contains("[0]"));
        QVERIFY(data.contains("[1]"));
        QVERIFY(!data.contains("[2]"));
        QVERIFY(data.contains("x=100"));
    }

    // The timer's states, tick by tick.
    void hoverCountdownHidesAfterTwentyOneTicks() {
        FormMain->ActionNew->Execute();
        HusenList->GetNote(0)->Form->FormMouseEnter();
        QVERIFY(FormMain->Timer1->Enabled());
        QCOMPARE(FormMain->HideCountdown, 1000);
        QVERIFY(AnyOuterVisible());
        for (int tick = 1; tick <= 20; ++tick) {
            FormMain->Timer1Timer();
            QCOMPARE(FormMain->HideCountdown, 1000 - 50 * tick);
            QVERIFY(FormMain->Timer1->Enabled());
            QVERIFY(AnyOuterVisible());
        }
        FormMain->Timer1Timer();
        QVERIFY(!FormMain->Timer1->Enabled());
        QVERIFY(!AnyOuterVisible());
    }

    void moveOverAnOuterFormRestartsTheCountdown() {
        FormMain->ActionNew->Execute();
        HusenList->GetNote(0)->Form->FormMouseEnter();
        for (int tick = 0; tick < 15; ++tick)
            FormMain->Timer1Timer();
        FormOuterBottom->FormMouseMove(0, 3, 3);
        QCOMPARE(FormMain->HideCountdown, 1000);
        QVERIFY(FormMain->Timer1->Enabled());
    }

    void pendingDeletionGoesBeforeTheCountdown() {
        FormMain->ActionNew->Execute();
        HusenList->GetNote(0)->Form->FormMouseEnter();
        FormMain->ScheduleDelete(0);
        QCOMPARE(FormMain->PendingDeleteId, 0);
        FormMain->Timer1Timer();
        QVERIFY(HusenList->GetNote(0)->Deleted);
        QVERIFY(!HusenList->GetNote(0)->Form->Visible());
        QCOMPARE(FormMain->PendingDeleteId, -1);
        QVERIFY(!FormMain->Timer1->Enabled());
        QCOMPARE(FormMain->HideCountdown, 0);
        QVERIFY(!AnyOuterVisible());
        FormMain->ActionUndo->Execute();
        QVERIFY(!HusenList->GetNote(0)->Deleted);
        QVERIFY(HusenList->GetNote(0)->Form->Visible());
    }

    void stalledDeletionWaitsForTheNextHover() {
        FormMain->ActionNew->Execute();
        FormMain->ActionNew->Execute();
        FormMain->ScheduleDelete(0);
        FormMain->HideOuters(); // a press on a note within the same tick
        QVERIFY(!FormMain->Timer1->Enabled());
        QCOMPARE(FormMain->PendingDeleteId, 0);
        QVERIFY(!HusenList->GetNote(0)->Deleted);
        HusenList->GetNote(1)->Form->FormMouseEnter();
        QVERIFY(AnyOuterVisible());
        FormMain->Timer1Timer();
        QVERIFY(HusenList->GetNote(0)->Deleted);
        QVERIFY(!AnyOuterVisible());
    }

    void deletionOfAnUnknownIdStopsTheTimer() {
        FormMain->ActionNew->Execute();
        FormMain->ScheduleDelete(42);
        FormMain->Timer1Timer();
        QVERIFY(!HusenList->GetNote(0)->Deleted);
        QVERIFY(!FormMain->Timer1->Enabled());
        QCOMPARE(FormMain->PendingDeleteId, -1);
    }

    void hideOutersWhenNothingIsShown() {
        FormMain->HideOuters();
        QVERIFY(!FormMain->Timer1->Enabled());
        QVERIFY(!AnyOuterVisible());
    }

    void realTimerHidesTheOutersAfterAboutASecond() {
        QCursor::setPos(900, 700); // away from the note, which would be entered again
        FormMain->ActionNew->Execute();
        HusenList->GetNote(0)->Form->FormMouseEnter();
        QVERIFY(AnyOuterVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!AnyOuterVisible(), 5000);
    }
};

QTEST_MAIN(TestShell)
#include "test_shell.moc"
