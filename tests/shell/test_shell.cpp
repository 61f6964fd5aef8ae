// The main form: start-up, the tray menu and its commands, the lock, the
// tool windows' timer, and the orderly exit that writes both files.

#include "appicon.h"
#include "formedit.h"
#include "formhusen.h"
#include "formmain.h"
#include "husen.h"
#include "memoouter.h"
#include "modal.h"
#include "programfixture.h"
#include "screen.h"
#include "windowstack.h"

#include <QtTest>
#include <memory>

class TestShell : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFixture> program;

    // The list is built afresh on each call because the fixture makes these forms anew for each
    // case; a stored copy would keep pointers to destroyed forms.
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
    void cleanup() {
        // The program goes down first, while the areas a test has set still hold; the reset after
        // it keeps them from leaking into the next case.
        program.reset();
        Screen::SetAreasForTesting(std::nullopt);
    }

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
        // Zero is a valid id, the one the first note gets, so -1 stands for no deletion waiting.
        QCOMPARE(FormMain->PendingDeleteId, -1);
        QVERIFY(!FormMain->Timer1->Enabled());
        // Milliseconds per tick; the countdown tests below rely on each tick taking 50 off
        // HideCountdown.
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
        // A file that is missing or cannot be decoded gives a null pixmap of size 0x0, so it fails
        // here and not in the less telling image comparison.
        QCOMPARE(installed.size(), QSize(size, size));
        // QPixmap has no equality operator, so the pixels are compared as QImage.
        QCOMPARE(AppIconPixmap(size).toImage(), installed.toImage());
        QVERIFY(FormMain->TrayIcon1->Icon().availableSizes().contains(QSize(size, size)));
    }

    void fileNamesFollowTheExecutable() {
        QCOMPARE(FormMain->SettingsFileName(), program->Path("wrenpad.ini"));
        QCOMPARE(FormMain->DataFileName(), program->Path("data.txt"));
    }

    void menuItemsInOrder() {
        // A "-" is a separator, and the ampersands that mark the shortcut letters are part of the
        // compared text.
        QStringList expected{"Settings", "-",      "&New", "-",        "Lock", "&ShowAll",
                             "&HideAll", "N&otes", "-",    "Undelete", "-",    "E&xit"};
        QCOMPARE(FormMain->PopupMenu1->Captions(), expected);
    }

    // Triggering the menu item itself, not the action's Execute(), covers the path of a user's
    // click. The lock state and the check mark are compared after each click, as they must not
    // drift apart.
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
        // The settings are written on exit, so the file can be read only after this. The exit in
        // cleanup() then does nothing more.
        program->Exit();
        QByteArray saved = program->Read("wrenpad.ini");
        QVERIFY2(saved.contains("Lock=1"), saved.constData());
        // All five keys on the first exit.
        for (const char* key : {"HusenSpace=5", "BorderWidth=5", "EnableGrid=1", "GridSize=10"})
            QVERIFY2(saved.contains(key), key);
    }

    // New puts the note near the top-left corner of the usable area of the
    // screen under the pointer, with room for the tools above and left of it;
    // a further New goes below the first (fitted to its text by then), where no
    // note is, so neither hides the other.
    void newNotesAppearInSight_data() {
        QTest::addColumn<QList<QRect>>("areas");
        QTest::addColumn<QList<QRect>>("screens");
        QTest::addColumn<QPoint>("pointer");
        QTest::addColumn<QRect>("first");
        QTest::addColumn<QRect>("second");
        const QRect primary(0, 0, 1024, 768), right(1024, 0, 1280, 1024);
        QTest::newRow("under a panel")
            << QList<QRect>{{0, 24, 1024, 744}} << QList<QRect>{primary} << QPoint(500, 400)
            << QRect(32, 58, 178, 33) << QRect(32, 89, 178, 33);
        QTest::newRow("the pointer on the second screen")
            << QList<QRect>{primary, right} << QList<QRect>{primary, right} << QPoint(1500, 500)
            << QRect(1056, 34, 178, 33) << QRect(1056, 65, 178, 33);
        QTest::newRow("the pointer between screens: the primary one")
            << QList<QRect>{primary, right} << QList<QRect>{primary, right} << QPoint(500, 900)
            << QRect(32, 34, 178, 33) << QRect(32, 65, 178, 33);
    }
    void newNotesAppearInSight() {
        QFETCH(QList<QRect>, areas);
        QFETCH(QList<QRect>, screens);
        QFETCH(QPoint, pointer);
        QFETCH(QRect, first);
        QFETCH(QRect, second);
        Screen::SetAreasForTesting(areas, screens);
        QCursor::setPos(pointer);
        // Where each note stands as its editor opens (Ok then fits it to its text).
        QList<QRect> placed;
        ModalSeam::SetDefaultAnswer([&placed](TForm* form) {
            const TFormHusen* note = HusenList->GetNote(HusenList->Count() - 1)->Form;
            placed << QRect(note->Left(), note->Top(), note->Width(), note->Height());
            FormEdit->Memo1->SetText("written");
            form->SetModalResult(mrOk);
        });
        FormMain->ActionNew->Execute();
        FormMain->ActionNew->Execute();
        QCOMPARE(HusenList->Count(), 2);
        QCOMPARE(placed, QList<QRect>({first, second}));
        QVERIFY(HusenList->GetNote(1)->Form->Visible());
        QCOMPARE(HusenList->GetNote(0)->Form->Id, 0);
    }

    // The editor sends its note to the bottom of the stack; a note made by New
    // comes back on top when the editor closes with OK.
    void aNewNoteStaysOnTopAfterItsEditor() {
        THusen* older = HusenList->Add();
        older->Form->Lines = QStringList{"older"};
        older->ShowNote();
        bool lowWhileEditing = false;
        ModalSeam::AnswerNext([&](TForm* form) {
            lowWhileEditing = WindowStack::Order().first() == HusenList->GetNote(1)->Form;
            FormEdit->Memo1->SetText("new");
            form->SetModalResult(mrOk);
        });
        FormMain->ActionNew->Execute();
        QVERIFY(lowWhileEditing);
        TFormHusen* made = HusenList->GetNote(1)->Form;
        const QList<TForm*> order = WindowStack::Order();
        QVERIFY(made->Visible());
        QVERIFY(order.indexOf(made) > order.indexOf(older->Form));
        QVERIFY(!WindowStack::IsTopMost(made));
    }

    // The editor of a note that New or a ghost has just made, closed any way
    // but Ok, takes the note away again, typed text and all: it is hidden, off
    // the saved notes, and on the undelete stack, as an emptied note is. A
    // note that was there before keeps its text (the last rows).
    void cancelTakesAJustMadeNoteAway_data() {
        QTest::addColumn<QString>("maker"); // "new", "below", "right", "edit"
        QTest::addColumn<QString>("way");   // "cancel", "escape", "close"
        for (const char* maker : {"new", "below", "right"})
            for (const char* way : {"cancel", "escape", "close"})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(maker, way)))
                    << QString(maker) << QString(way);
        QTest::newRow("an older note, cancel") << "edit"
                                               << "cancel";
        QTest::newRow("an older note, escape") << "edit"
                                               << "escape";
    }
    void cancelTakesAJustMadeNoteAway() {
        QFETCH(QString, maker);
        QFETCH(QString, way);
        THusen* older = HusenList->Add();
        older->Form->SetBounds(300, 300, 178, 33);
        older->Form->SetLines({"older"});
        older->ShowNote();
        HusenList->Changed();
        ModalSeam::AnswerNext([&way](TForm* form) {
            FormEdit->Memo1->SetText("typed, then thought better of");
            if (way == "cancel")
                FormEdit->btnCancel->Click();
            else if (way == "escape")
                QTest::keyClick(FormEdit->Memo1, Qt::Key_Escape);
            else
                form->close(); // the window manager's close box
        });
        if (maker == "new") {
            FormMain->ActionNew->Execute();
        } else if (maker == "edit") {
            older->Edit();
        } else {
            older->Form->FormMouseEnter();
            if (maker == "below")
                FormOuterBottom->FormClick();
            else
                FormOuterRight->FormClick();
        }
        QVERIFY(!FormEdit->Visible());
        QVERIFY(!older->Deleted);
        QCOMPARE(older->Form->Lines, QStringList{"older"});
        QVERIFY(older->Form->Visible());
        if (maker == "edit") {
            QCOMPARE(HusenList->Count(), 1);
            return;
        }
        QCOMPARE(HusenList->Count(), 2);
        THusen* made = HusenList->GetNote(1);
        QVERIFY(made->Deleted);
        QVERIFY(!made->Form->Visible());
        QCOMPARE(HusenList->Records().size(), size_t(1));
        QCOMPARE(FormMain->PendingDeleteId, -1);
        // The undelete stack has it, as it was made (nothing typed was kept).
        FormMain->ActionUndo->Execute();
        QVERIFY(!made->Deleted);
        QVERIFY(made->Form->Visible());
        QVERIFY(made->Form->Lines.isEmpty());
        // Deleted again: on disk the older note is alone.
        HusenList->DeleteById(made->Form->Id);
        program->Exit();
        const QByteArray data = program->Read("data.txt");
        QVERIFY2(data.contains("[0]") && !data.contains("[1]"), data.constData());
    }

    // A ghost's note keeps its place beside its neighbour and stays at the
    // bottom of the stack after its editor, as before.
    void aGhostsNoteStaysBelow() {
        THusen* older = HusenList->Add();
        older->Form->SetBounds(300, 300, 178, 33);
        older->ShowNote();
        // Entering the note brings up the tool forms around it, so that the click on the bottom
        // one refers to this note.
        older->Form->FormMouseEnter();
        ModalSeam::AnswerNext([](TForm* form) {
            FormEdit->Memo1->SetText("below");
            form->SetModalResult(mrOk);
        });
        FormOuterBottom->FormClick();
        TFormHusen* made = HusenList->GetNote(1)->Form;
        // Directly below the older note: top 300 + height 33 + the default HusenSpace of 5 gives
        // 338, with the left edge unchanged.
        QCOMPARE(QPoint(made->Left(), made->Top()), QPoint(300, 338));
        QCOMPARE(WindowStack::Order().first(), static_cast<TForm*>(made));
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
        // DeleteCurrent() acts on the selected note, so the middle one of the three is selected
        // first.
        HusenList->SelectById(1);
        HusenList->DeleteCurrent();
        FormMain->ActionHideAll->Execute();
        program->Exit();
        QByteArray data = program->Read("data.txt");
        QVERIFY(data.contains("[0]"));
        // The sections are numbered without gaps: notes 0 and 2 remain and are written as [0] and
        // [1], so the absence of [2] shows that just two were saved.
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
        // Tick 20 brings the countdown to 1000 - 50 * 20 = 0 with the tools still shown; it takes
        // one more tick, finding it at zero, to hide them and stop the timer.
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
        // Fifteen ticks leave 1000 - 750 = 250, so a value of 1000 afterwards can come only from
        // the mouse move.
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
        // One tick is enough although the countdown still stands at 1000: the deletion is carried
        // out first, and it also hides the tools, clears the countdown and stops the timer.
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
        // Hiding the tools stops the timer but keeps the pending id, so the deletion is put off,
        // not dropped.
        FormMain->HideOuters(); // a press on a note within the same tick
        QVERIFY(!FormMain->Timer1->Enabled());
        QCOMPARE(FormMain->PendingDeleteId, 0);
        QVERIFY(!HusenList->GetNote(0)->Deleted);
        // Entering another note starts the timer again. The next tick deletes note 0, whose id was
        // waiting, not the hovered note 1.
        HusenList->GetNote(1)->Form->FormMouseEnter();
        QVERIFY(AnyOuterVisible());
        FormMain->Timer1Timer();
        QVERIFY(HusenList->GetNote(0)->Deleted);
        QVERIFY(!AnyOuterVisible());
    }

    void deletionOfAnUnknownIdStopsTheTimer() {
        FormMain->ActionNew->Execute();
        // No note has this id. The tick must still clear it and stop the timer, or the request
        // would stay pending.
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
        QTRY_VERIFY_WITH_TIMEOUT(!AnyOuterVisible(), 20000);
    }
};

// Supplies main() with the Qt application object. As the class is declared in a source file, its
// moc output has to be included after it.
QTEST_MAIN(TestShell)
#include "test_shell.moc"
