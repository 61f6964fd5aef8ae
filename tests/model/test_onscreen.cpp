// Notes brought back within reach: at start, when the screens change, and when
// hidden or deleted notes come back; and their stored places, which a rescue
// leaves as they are and the user's own moves change. The screens are
// stand-ins given through the platform's seam (the offscreen platform has one
// fixed screen).

#include "formhusen.h"
#include "formmain.h"
#include "husen.h"
#include "inifile.h"
#include "programfixture.h"
#include "screen.h"

#include <QtTest>
#include <memory>

namespace {
const QRect Wide(0, 0, 1600, 1200);
const QRect Narrow(0, 0, 1024, 768);

// A data file section for a plain note at (x, y), 178 by 33.
QByteArray Section(int n, int x, int y) {
    return QStringLiteral("[%1]\nx=%2\ny=%3\nw=178\nh=33\ntext=note %1\n")
        .arg(n)
        .arg(x)
        .arg(y)
        .toUtf8();
}

void ScreensBecome(const QList<QRect>& areas) {
    Screen::SetAreasForTesting(areas);
    // The change is handled once the event loop is reached.
    QCoreApplication::processEvents();
}
} // namespace

class TestOnScreen : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFixture> program;
    int changes = 0;

    void Start(const QList<QRect>& areas, const QByteArray& data) {
        Screen::SetAreasForTesting(areas);
        program =
            std::make_unique<ProgramFixture>(QList<QPair<QString, QByteArray>>{{"data.txt", data}});
        changes = 0;
        HusenList->OnChanged = [this] { ++changes; };
    }
    QPoint At(int i) const { return HusenList->GetNote(i)->Form->pos(); }

private slots:
    void cleanup() {
        program.reset();
        Screen::SetAreasForTesting(std::nullopt);
    }

    QPoint Stored(int i) const { return HusenList->GetNote(i)->StoredPlace(); }
    // The place of section `n` in the data file as it is on disk now.
    QPoint OnDisk(int n) const {
        TIniFile ini(program->Path("data.txt"));
        const QString section = QString::number(n);
        return QPoint(ini.ReadInteger(section, "x", -1), ini.ReadInteger(section, "y", -1));
    }

    // A note stored on a monitor that is gone comes up wholly on the screen,
    // and the data file keeps the place it has there; a note the screen shows
    // 16 pixels of stays put.
    void atStart() {
        Start({Narrow}, Section(0, 2500, 300) + Section(1, 1008, 100) + Section(2, 1009, 200));
        QCOMPARE(At(0), QPoint(846, 300));
        QCOMPARE(At(1), QPoint(1008, 100));
        QCOMPARE(At(2), QPoint(846, 200));
        QCOMPARE(Stored(0), QPoint(2500, 300));
        QCOMPARE(changes, 0); // nothing for the files to keep
        program->Exit();
        QCOMPARE(OnDisk(0), QPoint(2500, 300));
        QCOMPARE(OnDisk(1), QPoint(1008, 100));
        QCOMPARE(OnDisk(2), QPoint(1009, 200));
    }

    void whenTheScreensChange() {
        Start({Wide}, Section(0, 1400, 1000) + Section(1, 300, 300));
        QCOMPARE(At(0), QPoint(1400, 1000));

        // Smaller: the note out of sight is shown within reach; its place stays.
        ScreensBecome({Narrow});
        QCOMPARE(At(0), QPoint(846, 735));
        QCOMPARE(At(1), QPoint(300, 300));
        QCOMPARE(Stored(0), QPoint(1400, 1000));

        // A second monitor that does not show the stored place: nothing moves.
        ScreensBecome({Narrow, QRect(1024, 0, 1280, 900)});
        QCOMPARE(At(0), QPoint(846, 735));

        // One that does: the note goes back to its place.
        ScreensBecome({Narrow, QRect(1024, 0, 1280, 1024)});
        QCOMPARE(At(0), QPoint(1400, 1000));
        QVERIFY(!HusenList->GetNote(0)->Rescued());
        QCOMPARE(changes, 0);

        // Another change elsewhere is saved with the stored place.
        ScreensBecome({Narrow});
        HusenList->SelectById(HusenList->GetNote(1)->Form->Id);
        HusenList->SetCurrentColor(0x123456);
        program->Exit();
        QCOMPARE(OnDisk(0), QPoint(1400, 1000));
    }

    // A window manager moves windows off a screen that goes away, before the
    // program hears that the screens are still: such a move shows the note
    // elsewhere, and its place stays. A move at any other time (the window
    // manager's own way of dragging) is the user's.
    void windowManagerMovesANoteOffAScreenThatWent() {
        Start({Wide}, Section(0, 1400, 1000) + Section(1, 300, 300));
        TFormHusen* form = HusenList->GetNote(0)->Form;
        Screen::SetAreasForTesting(QList<QRect>{Narrow});
        form->move(700, 500); // the window manager, at once
        QCoreApplication::processEvents();
        QCOMPARE(At(0), QPoint(700, 500));
        QCOMPARE(Stored(0), QPoint(1400, 1000));
        ScreensBecome({Wide});
        QCOMPARE(At(0), QPoint(1400, 1000));
        QCOMPARE(changes, 0);

        form->move(1200, 900);
        QCOMPARE(Stored(0), QPoint(1200, 900));
        ScreensBecome({Narrow});
        QCOMPARE(Stored(0), QPoint(1200, 900));
    }

    // The user's own moves of a rescued note are its new place; snapping
    // keeps its place its own.
    void movesAfterARescue_data() {
        QTest::addColumn<QString>("move");
        QTest::addColumn<QPoint>("shown");
        QTest::addColumn<QPoint>("stored");
        QTest::newRow("dragged") << "drag" << QPoint(500, 400) << QPoint(500, 400);
        QTest::newRow("snapped to the grid by Settings")
            << "snap" << QPoint(840, 730) << QPoint(1400, 1000);
    }
    void movesAfterARescue() {
        QFETCH(QString, move);
        QFETCH(QPoint, shown);
        QFETCH(QPoint, stored);
        Start({Narrow}, Section(0, 1405, 1003));
        QCOMPARE(At(0), QPoint(846, 735));
        TFormHusen* form = HusenList->GetNote(0)->Form;
        if (move == "drag") {
            QCursor::setPos(form->mapToGlobal(QPoint(5, 5)));
            QTest::mousePress(form, Qt::LeftButton, {}, QPoint(5, 5));
            const QPoint to(505, 405);
            QCursor::setPos(to);
            QMouseEvent step(QEvent::MouseMove, QPointF(form->mapFromGlobal(to)), QPointF(to),
                             Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(form, &step);
            QTest::mouseRelease(form, Qt::LeftButton, {}, form->mapFromGlobal(to));
        } else {
            HusenList->SnapAllToGrid();
        }
        QCOMPARE(At(0), shown);
        QCOMPARE(Stored(0), stored);
        QVERIFY(changes > 0);
        program->Exit();
        QCOMPARE(OnDisk(0), stored);
    }

    // A change from outside gives a note its place through SetStoredPlace.
    void placeGivenByTheFile_data() {
        QTest::addColumn<QPoint>("given");
        QTest::addColumn<QPoint>("shown");
        QTest::addColumn<bool>("rescued");
        QTest::newRow("its own stored place again: stays where shown")
            << QPoint(2500, 300) << QPoint(846, 300) << true;
        QTest::newRow("a place on the screen") << QPoint(100, 100) << QPoint(100, 100) << false;
        QTest::newRow("another place out of sight: within reach of it")
            << QPoint(300, 5000) << QPoint(300, 735) << true;
    }
    void placeGivenByTheFile() {
        QFETCH(QPoint, given);
        QFETCH(QPoint, shown);
        QFETCH(bool, rescued);
        Start({Narrow}, Section(0, 2500, 300));
        THusen* note = HusenList->GetNote(0);
        note->SetStoredPlace(given.x(), given.y());
        QCOMPARE(At(0), shown);
        QCOMPARE(note->StoredPlace(), given);
        QCOMPARE(note->Rescued(), rescued);
        QCOMPARE(note->Record().Left, given.x());
        QCOMPARE(note->Record().Top, given.y());
    }

    // A window on view before and shown again is taken in anew by the window
    // manager, which reports it at the corner of the screen for a moment
    // (openbox: at 0, 0 and back within milliseconds). A save taken then (the
    // one that follows a note brought back by another computer's change) keeps
    // the note's own place; once back there, a move of the window manager's
    // is the user's again. A window manager that reports no such corner (and
    // openbox at times) reports nothing until the user moves the window
    // through it: that move is the note's place at once. The first showing
    // is taken in alike (a new note's first save, made a moment after New,
    // or a note that another computer made, shown here for the first time).
    void shownAgainKeepsItsPlaceWhileTheWindowManagerTakesItIn_data() {
        QTest::addColumn<QString>("away");
        QTest::addColumn<bool>("corner");
        for (const bool corner : {true, false}) {
            const char* how = corner ? "reported at the corner first" : "no report until moved";
            QTest::addRow("hidden by HideAll, back by ShowAll; %s", how) << "hidden" << corner;
            QTest::addRow("deleted, back by Undelete; %s", how) << "deleted" << corner;
            QTest::addRow("deleted, back by a change from outside; %s", how) << "outside" << corner;
            QTest::addRow("shown for the first time; %s", how) << "first" << corner;
        }
    }
    void shownAgainKeepsItsPlaceWhileTheWindowManagerTakesItIn() {
        QFETCH(QString, away);
        QFETCH(bool, corner);
        Start({Wide}, Section(0, 50, 570) + Section(1, 300, 300));
        THusen* note = HusenList->GetNote(0);
        if (away == "hidden") {
            FormMain->ActionHideAll->Execute();
            FormMain->ActionShowAll->Execute();
        } else if (away == "deleted") {
            HusenList->DeleteById(note->Form->Id);
            FormMain->ActionUndo->Execute();
        } else if (away == "outside") {
            // As THusenList::DrawMerged shows a note that came back.
            note->Form->Hide();
            note->ShowNoteInBackground();
            note->BringOnScreen();
        }
        QVERIFY(note->Form->Visible());
        if (corner) {
            note->Form->move(0, 0); // the window manager taking the window in
            QCOMPARE(Stored(0), QPoint(50, 570));
            QCOMPARE(QPoint(note->Record().Left, note->Record().Top), QPoint(50, 570));
            note->Form->move(50, 570);
            QCOMPARE(Stored(0), QPoint(50, 570));
            QVERIFY(!note->Rescued());
        }
        // The user's move through the window manager: the note's place, saved soon.
        changes = 0;
        note->Form->move(700, 500);
        QCOMPARE(Stored(0), QPoint(700, 500));
        QVERIFY(changes > 0);
        program->Exit();
        QCOMPARE(OnDisk(0), QPoint(700, 500));
    }

    // Notes away while the screens changed come back within reach.
    void hiddenAndDeletedNotesWhenTheyComeBack_data() {
        QTest::addColumn<QString>("away");
        QTest::newRow("hidden by HideAll, back by ShowAll") << "hidden";
        QTest::newRow("deleted, back by Undelete") << "deleted";
    }
    void hiddenAndDeletedNotesWhenTheyComeBack() {
        QFETCH(QString, away);
        Start({Wide}, Section(0, 1400, 1000) + Section(1, 300, 300));
        if (away == "hidden")
            FormMain->ActionHideAll->Execute();
        else
            HusenList->DeleteById(0);
        ScreensBecome({Narrow});
        if (away == "hidden")
            FormMain->ActionShowAll->Execute();
        else
            FormMain->ActionUndo->Execute();
        QVERIFY(HusenList->GetNote(0)->Form->Visible());
        QCOMPARE(At(0), QPoint(846, 735));
        QCOMPARE(At(1), QPoint(300, 300));
        QCOMPARE(Stored(0), QPoint(1400, 1000));

        // Away again while the screen grows back: back at the stored place.
        if (away == "hidden")
            FormMain->ActionHideAll->Execute();
        else
            HusenList->DeleteById(0);
        ScreensBecome({Wide});
        if (away == "hidden")
            FormMain->ActionShowAll->Execute();
        else
            FormMain->ActionUndo->Execute();
        QCOMPARE(At(0), QPoint(1400, 1000));
    }
};

QTEST_MAIN(TestOnScreen)
#include "test_onscreen.moc"
