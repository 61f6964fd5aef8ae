// The note window: its design, dragging with the grid, the platform's order of
// mouse events, the hover that calls the tool windows, and stacking.

#include "focusmark.h"
#include "formhusen.h"
#include "formmain.h"
#include "grid.h"
#include "husen.h"
#include "memoouter.h"
#include "notemenu.h"
#include "programfixture.h"
#include "windowstack.h"

#include <QtTest>
#include <memory>

namespace {
// Moves the pointer and sends the event there, as the window system does.
void Press(QWidget* w, Qt::MouseButton button, QPoint local) {
    // The local point is mapped through the window's present position, before the event is sent,
    // so a handler that moves the window cannot shift the point used here.
    QCursor::setPos(w->mapToGlobal(local));
    QTest::mousePress(w, button, {}, local);
}
// Passing Qt::NoButton as the button makes this a plain hover move; any other value makes it a
// drag step with that button held.
void MoveHeld(QWidget* w, Qt::MouseButton button, QPoint local) {
    QCursor::setPos(w->mapToGlobal(local));
    // A move event names no button as its cause: the held one belongs in the buttons() state,
    // which is the fifth argument here.
    QMouseEvent move(QEvent::MouseMove, QPointF(local), QPointF(w->mapToGlobal(local)),
                     Qt::NoButton, button, Qt::NoModifier);
    // sendEvent runs the handlers before it returns, so callers can check the note's new position
    // on their next line.
    QApplication::sendEvent(w, &move);
}
void Release(QWidget* w, Qt::MouseButton button, QPoint local) {
    QCursor::setPos(w->mapToGlobal(local));
    QTest::mouseRelease(w, button, {}, local);
}
} // namespace

// Each private slot is one test, and a slot ending in _data fills the table of rows for the slot
// it is named after. The tests work on global objects such as HusenList, FormMain and the
// FormOuter windows, so they depend on the fixture being alive while they run.
class TestNoteWindow : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFixture> program;

    // Notes are appended, so the first one made in a test has index 0 in HusenList and the second
    // index 1. The note is moved before it is shown, so it first appears at its test position.
    TFormHusen* NewNote(QPoint at = {0, 0}) {
        THusen* note = HusenList->Add();
        note->Form->move(at);
        note->ShowNote();
        return note->Form;
    }

private slots:
    // Qt Test calls this before every test and before every data row, so each row gets a new
    // fixture.
    void init() { program = std::make_unique<ProgramFixture>(); }
    // This runs even after a failed check. It also ends the old fixture before the next is built:
    // the assignment in init() alone would construct the new one first, and the two would overlap.
    void cleanup() { program.reset(); }

    void designLook() {
        TFormHusen* note = NewNote();
        QCOMPARE(note->geometry(), QRect(0, 0, 178, 33));
        QCOMPARE(note->Color(), clBtnFace);
        QCOMPARE(note->AlphaBlendValue(), 255);
        QVERIFY(!note->AlphaBlend());
        QCOMPARE(note->Font().Name, QString("Tahoma"));
        QCOMPARE(note->Font().Size(), 8);
        QCOMPARE(note->BorderFactor, 0.7);
        QVERIFY(!note->AntiAlias);
        QVERIFY(note->windowFlags() & Qt::FramelessWindowHint);
        // Known by its design name to session tools, listed by its first line.
        QCOMPARE(note->windowRole(), QString("FormHusen"));
        QCOMPARE(note->windowTitle(), QString("Empty note"));
        // The blank line is passed over and the next one is trimmed, so the title comes from the
        // first line that has text.
        note->SetLines({"  ", "  Shopping list ", "milk"});
        QCOMPARE(note->windowTitle(), QString("Shopping list"));
        note->SetLines({QString(300, 'x')});
        QVERIFY2(note->windowTitle().size() <= NoteCaptionLength + 1,
                 qPrintable(note->windowTitle()));
        QCOMPARE(note->windowRole(), QString("FormHusen"));
    }

    // Values snap toward zero, not downward: -17 on a grid of 10 gives -10, where rounding down
    // would give -20. The sign of the grid makes no difference, and a grid of 0 leaves the
    // position alone.
    void snapping_data() {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("grid");
        QTest::addColumn<int>("snapped");
        QTest::newRow("37 to 30") << 37 << 10 << 30;
        QTest::newRow("-7 to 0") << -7 << 10 << 0;
        QTest::newRow("-17 to -10") << -17 << 10 << -10;
        QTest::newRow("-20 stays") << -20 << 10 << -20;
        QTest::newRow("negative grid") << 37 << -10 << 30;
        QTest::newRow("grid 0 leaves it") << 37 << 0 << 37;
    }
    void snapping() {
        QFETCH(int, value);
        QFETCH(int, grid);
        QFETCH(int, snapped);
        TFormHusen* note = NewNote();
        HusenList->GridSize = grid;
        // Both coordinates get the same value, so each row checks the two axes at once.
        note->move(value, value);
        SnapToGrid(note);
        QCOMPARE(note->pos(), QPoint(snapped, snapped));
    }

    void dragWithTheLeftButton_data() {
        QTest::addColumn<bool>("grid");
        QTest::addColumn<QPoint>("landed");
        // The raw position (37, -17) loses its remainder toward zero on each axis, 7 and -7 on a
        // grid of 10. GridSize is not set in this test, so these numbers rest on the fixture's
        // starting value.
        QTest::newRow("grid on") << true << QPoint(30, -10);
        QTest::newRow("grid off") << false << QPoint(37, -17);
    }
    void dragWithTheLeftButton() {
        QFETCH(bool, grid);
        QFETCH(QPoint, landed);
        HusenList->EnableGrid = grid;
        TFormHusen* note = NewNote({100, 100});
        Press(note, Qt::LeftButton, {10, 10});
        // The offset is the pressed point inside the note. The drag subtracts it from the
        // pointer's screen position: 47 - 10 = 37 and -7 - 10 = -17.
        QCOMPARE(note->DragOffsetX, 10);
        QCOMPARE(note->DragOffsetY, 10);
        // The pointer goes to (47, -7) on the screen: raw position (37, -17).
        MoveHeld(note, Qt::LeftButton, note->mapFromGlobal(QPoint(47, -7)));
        QCOMPARE(note->pos(), landed);
        // The local point is worked out afresh because the note has moved. With the grid on it now
        // lies at (30, -10), so the same screen point is (17, 3) inside it; before the move it was
        // (-53, -107).
        Release(note, Qt::LeftButton, note->mapFromGlobal(QPoint(47, -7)));
    }

    void firstDragStepPutsAnOffGridNoteOnTheGrid() {
        TFormHusen* note = NewNote({123, 45});
        Press(note, Qt::LeftButton, {5, 5});
        // One pixel to the right gives a raw position of (124, 45), which snaps to (120, 40). The
        // grid applies to the note's position on the screen, not to the distance dragged, so the
        // note jumps back although the pointer went forward.
        MoveHeld(note, Qt::LeftButton, {6, 5});
        QCOMPARE(note->pos(), QPoint(120, 40));
    }

    void otherButtonsDoNotDragButHideTheTools() {
        TFormHusen* note = NewNote({100, 100});
        for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
            // The tools are called up again in each round, because the press below hides them and
            // stops the timer.
            note->FormMouseEnter();
            QVERIFY(FormOuterLock->Visible());
            Press(note, button, {20, 8});
            // The offset is recorded for these buttons too, although only the left one drags.
            QCOMPARE(note->DragOffsetX, 20);
            QCOMPARE(note->DragOffsetY, 8);
            QVERIFY(!FormOuterLock->Visible());
            QVERIFY(!FormMain->Timer1->Enabled());
            MoveHeld(note, button, {60, 30});
            QCOMPARE(note->pos(), QPoint(100, 100));
            Release(note, button, {60, 30});
        }
    }

    void movingWithoutButtonsChangesNothing() {
        TFormHusen* note = NewNote({100, 100});
        QCursor::setPos(note->mapToGlobal(QPoint(20, 10)));
        QTest::mouseMove(note, {20, 10}); // the pointer comes onto the note
        QVERIFY(FormOuterLock->Visible());
        // 400 differs from the 1000 that an entry sets, so a move that wrongly restarted the
        // countdown would show.
        FormMain->HideCountdown = 400;
        MoveHeld(note, Qt::NoButton, {30, 10});
        QCOMPARE(note->pos(), QPoint(100, 100));
        QCOMPARE(FormMain->HideCountdown, 400);
        QVERIFY(FormOuterLock->Visible());
    }

    void doubleClickComesBeforeItsPress() {
        TFormHusen* note = NewNote({100, 100});
        QStringList events;
        // The note's own handler is copied before it is replaced, so the wrapper below can record
        // the press and still let the note handle it.
        auto down = note->OnMouseDown;
        note->OnDblClick = [&] { events << "dblclick"; };
        note->OnMouseDown = [&](TMouseButton b, TShiftState s, int x, int y) {
            events << "down";
            down(b, s, x, y);
        };
        QCursor::setPos(note->mapToGlobal(QPoint(5, 5)));
        QTest::mouseDClick(note, Qt::LeftButton, {}, {5, 5});
        // Only the last two entries are compared, so presses recorded earlier in the sequence do
        // not matter.
        QCOMPARE(events.mid(events.size() - 2), QStringList({"dblclick", "down"}));
    }

    void hoverPlacesTheToolsAroundTheNote() {
        TFormHusen* note = NewNote();
        note->setGeometry(100, 200, 150, 30);
        note->FormMouseEnter();
        QCOMPARE(HusenList->Current, 0);
        // The note covers x 100 to 250 and y 200 to 230. The left tool touches it (76 + 24 = 100),
        // while the others keep a gap of two pixels: the bottom one starts at 232, the right one
        // at 252, and the top one ends at 174 + 24 = 198. The lock button fills the corner below
        // the left tool.
        QCOMPARE(FormOuterLeft->geometry(), QRect(76, 200, 24, 30));
        QCOMPARE(FormOuterBottom->geometry(), QRect(100, 232, 150, 30));
        QCOMPARE(FormOuterRight->geometry(), QRect(252, 200, 150, 30));
        QCOMPARE(FormOuterTop->geometry(), QRect(100, 174, 168, 24));
        QCOMPARE(FormOuterLock->geometry(), QRect(76, 232, 24, 24));
        for (TForm* outer : QList<TForm*>{FormOuterLeft, FormOuterBottom, FormOuterRight,
                                          FormOuterTop, FormOuterLock}) {
            QVERIFY(outer->Visible());
            QVERIFY(WindowStack::IsTopMost(outer));
        }
        QVERIFY(FormMain->Timer1->Enabled());
        QCOMPARE(FormMain->HideCountdown, 1000);
    }

    void lockedHoverShowsOnlyTheLockButton() {
        TFormHusen* note = NewNote({100, 200});
        FormMain->SetLocked(true);
        note->FormMouseEnter();
        QVERIFY(FormOuterLock->Visible());
        for (TForm* outer :
             QList<TForm*>{FormOuterLeft, FormOuterBottom, FormOuterRight, FormOuterTop})
            QVERIFY(!outer->Visible());
        // The countdown runs in the locked state as well, where the lock button is the only tool
        // showing.
        QVERIFY(FormMain->Timer1->Enabled());
    }

    void enteringAnotherNoteMovesTheTools() {
        TFormHusen* first = NewNote({100, 200});
        TFormHusen* second = NewNote({400, 300});
        first->FormMouseEnter();
        // This stands for a countdown already partly run; entering the second note must start it
        // again at 1000.
        FormMain->HideCountdown = 300;
        second->FormMouseEnter();
        QCOMPARE(HusenList->Current, 1);
        // The left tool is 24 wide and ends at the second note's left edge: 400 - 24 = 376.
        QCOMPARE(FormOuterLeft->pos(), QPoint(376, 300));
        QCOMPARE(FormMain->HideCountdown, 1000);
    }

    // A note in the screen's corner has its tools pulled over it. The pointer
    // resting on one of them uncovers the note as the countdown hides them:
    // however often the note then hears of the entry, the tools stay away
    // until the pointer moves.
    void toolsStayAwayWhileThePointerRests() {
        TFormHusen* note = NewNote({0, 0});
        note->resize(150, 30);
        QCursor::setPos(QPoint(5, 5));
        note->FormMouseEnter();
        QVERIFY(FormOuterLeft->Visible());
        QVERIFY2(FormOuterLeft->geometry().contains(QPoint(5, 5)) &&
                     note->geometry().contains(QPoint(5, 5)),
                 "the left tool is not pulled over the note");
        // Setting the countdown to 0 and calling the timer's handler directly hides the tools at
        // once, without waiting for real time to pass.
        FormMain->HideCountdown = 0;
        FormMain->Timer1Timer();
        QVERIFY(!FormOuterLeft->Visible());
        for (int entry = 0; entry < 3; ++entry) {
            note->FormMouseEnter();
            // Pending events are run before the check, so tools shown by a queued event would be
            // caught too.
            QCoreApplication::processEvents();
            QVERIFY2(!FormOuterLeft->Visible(), qPrintable(QStringLiteral("entry %1").arg(entry)));
            QVERIFY(!FormMain->Timer1->Enabled());
        }
        MoveHeld(note, Qt::NoButton, {6, 5});
        // The pointer ends exactly where it rested before, so it is the movement in between, not a
        // new place, that lets the tools return.
        QCursor::setPos(QPoint(5, 5));
        note->FormMouseEnter();
        QVERIFY(FormOuterLeft->Visible());
        QVERIFY(FormMain->Timer1->Enabled());
    }

    void showingPutsTheNoteOnTopLoadingAtTheBottom() {
        TFormHusen* a = NewNote();
        TFormHusen* b = NewNote();
        QList<TForm*> order = WindowStack::Order();
        // Order() lists the windows from bottom to top, so the note shown later has the higher
        // index and the one sent to the back comes first.
        QVERIFY(order.indexOf(b) > order.indexOf(a));
        HusenList->GetNote(1)->SendToBack();
        order = WindowStack::Order();
        QCOMPARE(order.first(), static_cast<TForm*>(b));
    }

    void paintCopiesThePicture() {
        TFormHusen* note = NewNote({10, 10});
        note->SetColor(0x00FF00);
        note->Render();
        QImage shown = note->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown.size(), QSize(178, 33));
        QCOMPARE(QColor(shown.pixel(50, 20)), QColor(0, 255, 0));
        // The outline is the fill darkened by BorderFactor: 255 * 0.7 = 178.5, cut to 178.
        QCOMPARE(QColor(shown.pixel(0, 0)), QColor(0, 178, 0));
    }

    // The note with the keys shows a dotted frame two pixels inside its
    // outline, in its text's colour; once another window has the keys it
    // shows its picture exactly as before, for plain and smoothed notes.
    void focusMarkComesAndGoesWithTheKeys_data() {
        QTest::addColumn<bool>("antiAlias");
        QTest::newRow("plain") << false;
        QTest::newRow("smoothed") << true;
    }
    void focusMarkComesAndGoesWithTheKeys() {
        QFETCH(bool, antiAlias);
        auto shown = [](TFormHusen* note) {
            return note->grab().toImage().convertToFormat(QImage::Format_RGB32);
        };
        TFormHusen* note = NewNote({10, 10});
        // This note is shown second, so where showing a window activates it, the keys are not with
        // the first note when its unmarked picture is taken.
        TFormHusen* other = NewNote({300, 10});
        // A TColor holds blue, green and red from the high byte down, so 0x80FFFF is red 255,
        // green 255, blue 128, the fill compared below.
        note->SetColor(0x80FFFF);
        TFont font;
        font.Color = 0x0000C0; // dark red
        note->SetFont(font);
        note->AntiAlias = antiAlias;
        note->SetLines({"text"});
        note->Render();
        const QImage before = shown(note);
        const QColor fill(255, 255, 128), ink(192, 0, 0);
        QCOMPARE(QColor(before.pixel(2, 2)), fill);

        note->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(note));
        // The repaint may come later than the activation, so the pixel is polled instead of read
        // once.
        QTRY_COMPARE(QColor(shown(note).pixel(2, 2)), ink);
        const QImage marked = shown(note);
        const int w = marked.width(), h = marked.height();
        // Dots lie on the frame where x + y is even. The remainders pick such a point on the right
        // and left sides for any size: a picture of 178 by 33 gives (175, 3) and (2, 30).
        for (QPoint dot :
             {QPoint(4, 2), QPoint(w - 3, 2 + (w - 3) % 2), QPoint(2, h - 3 - (h - 1) % 2)})
            QCOMPARE(QColor(marked.pixel(dot)), ink);
        // The first two points are on the frame where x + y is odd; (1, 1) lies just outside the
        // frame and (3, 3) just inside it.
        for (QPoint gap : {QPoint(3, 2), QPoint(2, 3), QPoint(1, 1), QPoint(3, 3)})
            QCOMPARE(QColor(marked.pixel(gap)), fill);

        other->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(other));
        QTRY_COMPARE(QColor(shown(note).pixel(2, 2)), fill);
        QCOMPARE(shown(note), before);
    }

    // The keys passing through several notes in one go (as a platform that
    // activates each window it shows passes them): the mark ends on the note
    // that keeps them, and none stays on a note they only passed through.
    void focusMarkEndsOnTheNoteThatKeepsTheKeys() {
        const QColor fill(255, 255, 128), ink(192, 0, 0);
        QList<TFormHusen*> notes;
        for (int i = 0; i < 3; ++i) {
            TFormHusen* note = NewNote({10 + 200 * i, 10});
            note->SetColor(0x80FFFF);
            TFont font;
            font.Color = 0x0000C0;
            note->SetFont(font);
            note->SetLines({"text"});
            note->Render();
            notes << note;
        }
        // Marked: every dot of the frame in ink; unmarked: none.
        auto dotsIn = [](TFormHusen* note, const QColor& color) {
            const QImage shown = note->grab().toImage().convertToFormat(QImage::Format_RGB32);
            for (const QPoint& dot : FocusMarkDots(shown.width(), shown.height()))
                if (QColor(shown.pixel(dot)) != color)
                    return false;
            return true;
        };
        notes[0]->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(notes[0]));
        QTRY_VERIFY(dotsIn(notes[0], ink));

        // No events are processed by the test between these four calls, so the changes arrive
        // close together. Note 0, which has the mark at the start, loses the keys, gets them back
        // and loses them again.
        notes[1]->activateWindow();
        notes[2]->activateWindow();
        notes[0]->activateWindow();
        notes[2]->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(notes[2]));
        QTRY_VERIFY(dotsIn(notes[2], ink));
        // These two are checked once, without polling: when the last note shows its mark, the
        // others must already be clear.
        QVERIFY(dotsIn(notes[0], fill));
        QVERIFY(dotsIn(notes[1], fill));

        // The note with the mark goes: the next to take the keys shows it.
        HusenList->DeleteById(notes[2]->Id);
        // The local list still holds the pointer of the deleted note, so notes[2] must not be used
        // from here on.
        notes[1]->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(notes[1]));
        QTRY_VERIFY(dotsIn(notes[1], ink));
        QVERIFY(dotsIn(notes[0], fill));
    }
};

// The class with Q_OBJECT is defined in this .cpp file, so its moc output has to be included after
// it; without that its meta-object code would be missing at link time.
QTEST_MAIN(TestNoteWindow)
#include "test_notewindow.moc"
