// The tool windows around a note: sizes after creation, placement, painting,
// clicks, and the lock picture.

#include "errors.h"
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

namespace {
// Grabbing renders the widget through its paint handler, so a call here is itself a paint; the
// lock tests count on that. Format_RGB32 makes pixel() return 0xFF in the top byte, which is why
// colour comparisons below mask with 0xFFFFFF.
QImage Shown(QWidget* w) {
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Moves the pointer as well as sending the event, so a handler that reads the cursor and one that
// reads the event see the same place.
void Click(QWidget* w, QPoint local) {
    QCursor::setPos(w->mapToGlobal(local));
    QTest::mouseClick(w, Qt::LeftButton, {}, local);
}

// Built on each call, so the list holds what the globals point to at that moment and not windows
// of an earlier fixture.
QList<TForm*> Outers() {
    return {FormOuterLeft, FormOuterBottom, FormOuterRight, FormOuterTop, FormOuterLock};
}
} // namespace

// Each test runs against its own program. Most make a note with NewNote and call its
// FormMouseEnter directly, which places and shows the tools; then they check geometry, grabbed
// pixels, or what a click changed in HusenList and FormMain. The placement test skips the note and
// calls PlaceAround itself.
class TestOuter : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFixture> program;

    // Sets the geometry before showing, so the note first appears where the test wants it. No
    // tools are called up yet: that takes FormMouseEnter on the returned form.
    TFormHusen* NewNote(QRect at) {
        THusen* note = HusenList->Add();
        note->Form->setGeometry(at);
        note->ShowNote();
        return note->Form;
    }

private slots:
    // Qt Test runs this before every test function and again for each data row, so notes, lock
    // state and reported errors do not carry over.
    void init() { program = std::make_unique<ProgramFixture>(); }
    // Ends the program before init makes the next one; otherwise the assignment there would build
    // the new fixture while the old one still lived.
    void cleanup() { program.reset(); }

    // Sizes before any hover. Placement later stretches the delete strip and the ghosts to the
    // note, while the colour strip and the lock keep these sizes. The 168 is seven default colours
    // of 24 pixels each.
    void sizesAndColoursAfterCreation() {
        QCOMPARE(FormOuterLeft->size(), QSize(24, 100));
        QCOMPARE(FormOuterLeft->Color(), clRed);
        QCOMPARE(FormOuterBottom->size(), QSize(24, 24));
        QCOMPARE(FormOuterBottom->Color(), clWhite);
        QCOMPARE(FormOuterRight->size(), QSize(24, 24));
        QCOMPARE(FormOuterRight->Color(), clWhite);
        QCOMPARE(FormOuterTop->size(), QSize(168, 24));
        QCOMPARE(FormOuterLock->size(), QSize(24, 24));
        QCOMPARE(FormOuterLock->Color(), clWhite);
        // The casts give the elements one common type, without which the braced list could not be
        // deduced.
        for (TFormOuterLeft* outer : {FormOuterLeft, static_cast<TFormOuterLeft*>(FormOuterBottom),
                                      static_cast<TFormOuterLeft*>(FormOuterRight),
                                      static_cast<TFormOuterLeft*>(FormOuterTop),
                                      static_cast<TFormOuterLeft*>(FormOuterLock)}) {
            QCOMPARE(outer->Gap, 2);
            QVERIFY(!outer->Visible());
            QVERIFY(outer->windowFlags() & Qt::FramelessWindowHint);
            QVERIFY(outer->windowFlags() & Qt::WindowStaysOnTopHint);
            // Known by its design name, listed by what it is for.
            QCOMPARE(outer->windowRole(), outer->Name());
            QCOMPARE(outer->windowTitle(), outer->AccessibleName());
            QVERIFY(!outer->AccessibleName().isEmpty());
        }
    }

    // With a 24-pixel tool and a gap of 2, the first row works out as: left 100 - 24 = 76, with no
    // gap; bottom 200 + 30 + 2 = 232; right 100 + 150 + 2 = 252; top 200 - 24 - 2 = 174. The lock
    // takes its x from the left strip and its y from the bottom ghost.
    void placement_data() {
        QTest::addColumn<QRect>("note");
        QTest::addColumn<QRect>("left");
        QTest::addColumn<QRect>("bottom");
        QTest::addColumn<QRect>("right");
        QTest::addColumn<QRect>("top");
        QTest::addColumn<QRect>("lock");
        QTest::newRow("away from the edges")
            << QRect(100, 200, 150, 30) << QRect(76, 200, 24, 30) << QRect(100, 232, 150, 30)
            << QRect(252, 200, 150, 30) << QRect(100, 174, 168, 24) << QRect(76, 232, 24, 24);
        // Placement alone may give negative coordinates: 0 - 24 = -24 for the delete strip and the
        // lock. Pulling tools into view belongs to the hover, tested further down.
        QTest::newRow("left edge, nothing clamped")
            << QRect(0, 50, 178, 33) << QRect(-24, 50, 24, 33) << QRect(0, 85, 178, 33)
            << QRect(180, 50, 178, 33) << QRect(0, 24, 168, 24) << QRect(-24, 85, 24, 24);
        QTest::newRow("top edge, nothing clamped")
            << QRect(300, 0, 178, 33) << QRect(276, 0, 24, 33) << QRect(300, 35, 178, 33)
            << QRect(480, 0, 178, 33) << QRect(300, -26, 168, 24) << QRect(276, 35, 24, 24);
    }
    void placement() {
        QFETCH(QRect, note);
        QFETCH(QRect, left);
        QFETCH(QRect, bottom);
        QFETCH(QRect, right);
        QFETCH(QRect, top);
        QFETCH(QRect, lock);
        for (TFormOuterLeft* outer : {FormOuterLeft, static_cast<TFormOuterLeft*>(FormOuterBottom),
                                      static_cast<TFormOuterLeft*>(FormOuterRight),
                                      static_cast<TFormOuterLeft*>(FormOuterTop),
                                      static_cast<TFormOuterLeft*>(FormOuterLock)})
            outer->PlaceAround(note.x(), note.y(), note.width(), note.height());
        QCOMPARE(FormOuterLeft->geometry(), left);
        QCOMPARE(FormOuterBottom->geometry(), bottom);
        QCOMPARE(FormOuterRight->geometry(), right);
        QCOMPARE(FormOuterTop->geometry(), top);
        QCOMPARE(FormOuterLock->geometry(), lock);
        QVERIFY(FormOuterLock->TransparentColor());
        // Magenta has equal red and blue, so the value reads the same in TColor's blue-green-red
        // order and in the QRgb order used for the picture.
        QCOMPARE(FormOuterLock->TransparentColorValue(), TColor(0xFF00FF));
    }

    // A hover places the tools as above, except that a tool acting on the note
    // (delete strip, colour strip, lock) that stands off the screens, beside a
    // note at an edge, moves just inside the note's screen. The ghosts stay
    // where the notes they make would go.
    void hoverKeepsToolsInSight_data() {
        QTest::addColumn<QRect>("note");
        QTest::addColumn<QRect>("left");
        QTest::addColumn<QRect>("bottom");
        QTest::addColumn<QRect>("right");
        QTest::addColumn<QRect>("top");
        QTest::addColumn<QRect>("lock");
        QTest::newRow("away from the edges: as placed")
            << QRect(100, 200, 150, 30) << QRect(76, 200, 24, 30) << QRect(100, 232, 150, 30)
            << QRect(252, 200, 150, 30) << QRect(100, 174, 168, 24) << QRect(76, 232, 24, 24);
        // The delete strip moves from x = -24 to 0, the colour strip from y = -26 to 0, and the
        // lock from x = -24 to 0, where it covers part of the bottom ghost.
        QTest::newRow("top-left corner")
            << QRect(0, 0, 178, 33) << QRect(0, 0, 24, 33) << QRect(0, 35, 178, 33)
            << QRect(180, 0, 178, 33) << QRect(0, 0, 168, 24) << QRect(0, 35, 24, 24);
        // The note ends exactly at 1024 and 768. The lock would stand at y = 770, so it moves up
        // to 768 - 24 = 744, over the delete strip; the ghosts stay off the screen at y = 770 and
        // x = 1026.
        QTest::newRow("bottom-right corner")
            << QRect(846, 735, 178, 33) << QRect(822, 735, 24, 33) << QRect(846, 770, 178, 33)
            << QRect(1026, 735, 178, 33) << QRect(846, 709, 168, 24) << QRect(822, 744, 24, 24);
        // The boundary case: 24 - 24 = 0 and 26 - 24 - 2 = 0, so the tools touch the screen's
        // edges and nothing moves.
        QTest::newRow("where the tools just fit: as placed")
            << QRect(24, 26, 178, 33) << QRect(0, 26, 24, 33) << QRect(24, 61, 178, 33)
            << QRect(204, 26, 178, 33) << QRect(24, 0, 168, 24) << QRect(0, 61, 24, 24);
    }
    void hoverKeepsToolsInSight() {
        QFETCH(QRect, note);
        QFETCH(QRect, left);
        QFETCH(QRect, bottom);
        QFETCH(QRect, right);
        QFETCH(QRect, top);
        QFETCH(QRect, lock);
        // The two lists differ in the top 24 rows. The top-left row expects tools at y = 0, so it
        // is the second, larger area that bounds them.
        Screen::SetAreasForTesting(QList<QRect>{{0, 24, 1024, 744}},
                                   QList<QRect>{{0, 0, 1024, 768}});
        NewNote(note)->FormMouseEnter();
        // Restored before the checks, because a failing QCOMPARE returns at once and would leave
        // the made-up screens to later tests.
        Screen::SetAreasForTesting(std::nullopt);
        QCOMPARE(FormOuterLeft->geometry(), left);
        QCOMPARE(FormOuterBottom->geometry(), bottom);
        QCOMPARE(FormOuterRight->geometry(), right);
        QCOMPARE(FormOuterTop->geometry(), top);
        QCOMPARE(FormOuterLock->geometry(), lock);
        // A lock button pulled in lies over the delete strip or a ghost: above them.
        const QList<TForm*> order = WindowStack::Order();
        // The right-hand side is the lock's place before any pull. In the first and last rows it
        // equals the expected one, so the stacking check applies to the two corner rows.
        if (lock != QRect(note.x() - 24, note.y() + note.height() + 2, 24, 24))
            QCOMPARE(order.last(), static_cast<TForm*>(FormOuterLock));
        for (TForm* tool : Outers())
            QVERIFY(WindowStack::IsTopMost(tool));
    }

    // The countdown hides a delete strip pulled over its note while the
    // pointer rests on it: the note it uncovers is "entered" at once, and
    // that entry brings nothing back; the next one does. Beside a note away
    // from the edges the pointer uncovers nothing, and entries count as ever.
    void restingPointerDoesNotCallTheToolsBack_data() {
        // In the first row the strip is pulled to x 0..23, y 300..332, so the pointer at (10, 310)
        // rests on it. In the second the strip ends at x = 299 and the pointer is on the note
        // itself.
        QTest::addColumn<QRect>("note");
        QTest::addColumn<QPoint>("pointer");
        QTest::addColumn<bool>("firstEntryShows");
        QTest::newRow("on the strip pulled over a note at x = 0")
            << QRect(0, 300, 178, 33) << QPoint(10, 310) << false;
        QTest::newRow("on a note away from the edges")
            << QRect(300, 300, 178, 33) << QPoint(310, 310) << true;
    }
    void restingPointerDoesNotCallTheToolsBack() {
        QFETCH(QRect, note);
        QFETCH(QPoint, pointer);
        QFETCH(bool, firstEntryShows);
        Screen::SetAreasForTesting(QList<QRect>{{0, 0, 1024, 768}});
        TFormHusen* form = NewNote(note);
        QCursor::setPos(pointer);
        form->FormMouseEnter();
        QVERIFY(FormOuterLeft->Visible());
        // Ticks the countdown by hand instead of waiting; the handler ends the loop by disabling
        // its timer.
        while (FormMain->Timer1->Enabled())
            FormMain->Timer1Timer();
        QVERIFY(!FormOuterLeft->Visible());
        form->FormMouseEnter();
        QCOMPARE(FormOuterLeft->Visible(), firstEntryShows);
        // In the second row the tools are showing by now. Hiding them makes the last check prove
        // that this next entry shows them, in both rows.
        FormMain->HideOuters();
        form->FormMouseEnter();
        Screen::SetAreasForTesting(std::nullopt);
        QVERIFY(FormOuterLeft->Visible());
    }

    void deleteStripIsPlainRed() {
        NewNote({100, 200, 150, 30})->FormMouseEnter();
        QImage strip = Shown(FormOuterLeft);
        // Both extreme corners and the middle: the strip is 24 wide and takes the note's height of
        // 30, so (23, 29) is its last pixel.
        for (QPoint p : {QPoint(0, 0), QPoint(12, 15), QPoint(23, 29)})
            QCOMPARE(QColor(strip.pixel(p)), QColor(255, 0, 0));
    }

    void ghostsAreHatchedGrayOnWhite() {
        NewNote({100, 200, 150, 30})->FormMouseEnter();
        for (TForm* ghost : QList<TForm*>{FormOuterBottom, FormOuterRight}) {
            QImage hatch = Shown(ghost);
            QCOMPARE(hatch.size(), QSize(150, 30));
            int gray = 0, white = 0;
            for (int y = 0; y < hatch.height(); ++y)
                for (int x = 0; x < hatch.width(); ++x) {
                    QRgb c = hatch.pixel(x, y) & 0xFFFFFF;
                    QVERIFY2(c == 0x808080 || c == 0xFFFFFF, qPrintable(QString::number(c, 16)));
                    (c == 0x808080 ? gray : white)++;
                }
            // Lines one pixel wide every 8 pixels, to the last row and column.
            QVERIFY(gray > hatch.width() * hatch.height() / 10);
            QVERIFY(white > gray);
            bool grayInLastRow = false, grayInLastColumn = false;
            for (int x = 0; x < hatch.width(); ++x)
                grayInLastRow |= (hatch.pixel(x, hatch.height() - 1) & 0xFFFFFF) == 0x808080;
            for (int y = 0; y < hatch.height(); ++y)
                grayInLastColumn |= (hatch.pixel(hatch.width() - 1, y) & 0xFFFFFF) == 0x808080;
            QVERIFY(grayInLastRow);
            QVERIFY(grayInLastColumn);
        }
    }

    void lockPictureAndItsSeeThroughPixels() {
        NewNote({100, 200, 150, 30})->FormMouseEnter();
        QImage lock = Shown(FormOuterLock);
        QImage picture(":/lock.bmp");
        QVERIFY(!picture.isNull());
        QCOMPARE(picture.size(), QSize(24, 24));
        QCOMPARE(lock.pixel(12, 15), picture.pixel(12, 15));
        // The shape takes effect after the paint.
        QTRY_VERIFY(!FormOuterLock->mask().isEmpty());
        QRegion shape = FormOuterLock->mask();
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x) {
                // The window's shape must hold a pixel exactly when the picture's pixel is not
                // magenta.
                bool magenta = (picture.pixel(x, y) & 0xFFFFFF) == 0xFF00FF;
                QCOMPARE(shape.contains(QPoint(x, y)), !magenta);
            }
        QVERIFY(program->errors.isEmpty());
    }

    void userPictureInTheCurrentFolderWins_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("reported");
        QImage blue(24, 24, QImage::Format_RGB888);
        blue.fill(QColor(0, 0, 255));
        QByteArray bmp;
        QBuffer buffer(&bmp);
        buffer.open(QIODevice::WriteOnly);
        blue.save(&buffer, "BMP");
        QTest::newRow("a readable picture") << bmp << false;
        QTest::newRow("not a bitmap") << QByteArray("not a picture") << true;
    }
    void userPictureInTheCurrentFolderWins() {
        QFETCH(QByteArray, file);
        QFETCH(bool, reported);
        QTemporaryDir folder;
        QFile picture(folder.filePath("lock.bmp"));
        QVERIFY(picture.open(QIODevice::WriteOnly));
        picture.write(file);
        picture.close();
        QString before = QDir::currentPath();
        // Must come before the hover and the grab, since the picture is looked for in the folder
        // that is current when the lock is painted.
        QDir::setCurrent(folder.path());
        NewNote({100, 200, 150, 30})->FormMouseEnter();
        QImage lock = Shown(FormOuterLock);
        // Runs on an early return from a failed check too, and before the temporary folder is
        // removed, as locals are destroyed in reverse order.
        auto restore = qScopeGuard([&] { QDir::setCurrent(before); });
        if (reported) {
            // With no usable picture the window shows its plain white background; the built-in
            // picture does not step in.
            QCOMPARE(QColor(lock.pixel(12, 12)), QColor(255, 255, 255));
            QTRY_VERIFY(!program->errors.isEmpty());
            QVERIFY2(program->errors[0].contains(picture.fileName()),
                     qPrintable(program->errors[0]));
            // Paints while a report is on its way add none; a later paint reports again.
            program->errors.clear();
            Shown(FormOuterLock);
            Shown(FormOuterLock);
            Shown(FormOuterLock);
            // Lets the event loop deliver whatever reports are queued, so a second or third one
            // would be counted below.
            QTest::qWait(50);
            QCOMPARE(program->errors.size(), 1);
        } else {
            QCOMPARE(QColor(lock.pixel(12, 12)), QColor(0, 0, 255));
            QVERIFY(program->errors.isEmpty());
        }
    }

    // Deleting marks the note and hides its form but keeps both, so entry 0 and the note pointer
    // remain usable and undo brings back the same window.
    void deleteStripClickDeletesAndUndeleteRestores() {
        TFormHusen* note = NewNote({100, 200, 150, 30});
        note->FormMouseEnter();
        Click(FormOuterLeft, {12, 10});
        for (TForm* outer : Outers())
            QVERIFY(!outer->Visible());
        QVERIFY(!note->Visible());
        QVERIFY(HusenList->GetNote(0)->Deleted);
        QCOMPARE(HusenList->Current, -1);
        FormMain->ActionUndo->Execute();
        QVERIFY(note->Visible());
        QCOMPARE(note->geometry(), QRect(100, 200, 150, 30));
    }

    // The new note stands 5 pixels from its source, 200 + 30 + 5 = 235 or 100 + 150 + 5 = 255,
    // whereas the ghosts stand 2 pixels away.
    void ghostClickMakesANoteOfTheSameStyle_data() {
        QTest::addColumn<bool>("below");
        QTest::addColumn<QPoint>("at");
        QTest::newRow("bottom ghost") << true << QPoint(100, 235);
        QTest::newRow("right ghost") << false << QPoint(255, 200);
    }
    void ghostClickMakesANoteOfTheSameStyle() {
        QFETCH(bool, below);
        QFETCH(QPoint, at);
        TFormHusen* note = NewNote({100, 200, 150, 30});
        note->SetColor(0x8080FF);
        note->AntiAlias = true;
        note->Lines = QStringList{"source"};
        note->FormMouseEnter();
        // As its editor opens, before Ok fits it to what is typed.
        QRect opened;
        // The answer must be set up before the click, which opens the editor as a modal dialog and
        // returns once that is closed. The new note is already entry 1 while the editor is open.
        ModalSeam::AnswerNext([&opened](TForm* form) {
            const TFormHusen* made = HusenList->GetNote(1)->Form;
            opened = made->geometry();
            FormEdit->Memo1->SetText("made");
            form->SetModalResult(mrOk);
        });
        Click(below ? static_cast<TForm*>(FormOuterBottom) : FormOuterRight, {20, 10});
        for (TForm* outer : Outers())
            QVERIFY(!outer->Visible());
        QCOMPARE(HusenList->Count(), 2);
        TFormHusen* made = HusenList->GetNote(1)->Form;
        QCOMPARE(opened, QRect(at, QSize(150, 30)));
        // Only the position is compared here; the size was checked through opened, since Ok may
        // have changed it.
        QCOMPARE(made->pos(), at);
        QCOMPARE(made->Color(), 0x8080FF);
        QVERIFY(made->AntiAlias);
        QVERIFY(made->Visible());
    }

    // The same click locks and unlocks, and hides the tools when it locks. While locked, a hover
    // still brings the lock button, as the way back, but not the delete strip.
    void lockClickSwitchesTheLock() {
        TFormHusen* note = NewNote({100, 200, 150, 30});
        note->FormMouseEnter();
        Click(FormOuterLock, {12, 12});
        QVERIFY(FormMain->IsLocked());
        for (TForm* outer : Outers())
            QVERIFY(!outer->Visible());
        note->FormMouseEnter();
        QVERIFY(FormOuterLock->Visible());
        QVERIFY(!FormOuterLeft->Visible());
        Click(FormOuterLock, {12, 12});
        QVERIFY(!FormMain->IsLocked());
        note->FormMouseEnter();
        for (TForm* outer : Outers())
            QVERIFY(outer->Visible());
    }

    void mouseMoveOverAnyToolRestartsTheCountdown() {
        NewNote({100, 200, 150, 30})->FormMouseEnter();
        for (TForm* outer : Outers()) {
            // Lowered again for each tool, so that each has to restart the countdown itself.
            FormMain->HideCountdown = 100;
            QMouseEvent move(QEvent::MouseMove, QPointF(3, 3),
                             QPointF(outer->mapToGlobal(QPoint(3, 3))), Qt::NoButton, Qt::NoButton,
                             Qt::NoModifier);
            QApplication::sendEvent(outer, &move);
            QCOMPARE(FormMain->HideCountdown, 1000);
        }
    }
};

// Supplies main with a QApplication. The moc file included next is needed because the Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_MAIN(TestOuter)
#include "test_outer.moc"
