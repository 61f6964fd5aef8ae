// The note list: ids, the current note, the undelete stack, new neighbours
// and the whole-list operations.

#include "errors.h"
#include "formhusen.h"
#include "formmain.h"
#include "husen.h"
#include "programfixture.h"
#include "savestate.h"
#include "windowstack.h"

#include <QtTest>
#include <functional>
#include <memory>

// A way to change a note, and what its record must then say.
using NoteChange = std::function<void(THusen*)>;
using RecordCheck = std::function<bool(const TNoteRecord&, const THusen*)>;
// QTest::addColumn and QFETCH carry the test rows' values through Qt's meta-type system, so both
// function types have to be declared here, at global scope, before the class uses them as columns.
Q_DECLARE_METATYPE(NoteChange)
Q_DECLARE_METATYPE(RecordCheck)

class TestNoteList : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFixture> program;

    // Adds a note through the list and shows it, as several tests need a visible window to start
    // from. The list holds the note by a smart pointer, so the returned pointer is only borrowed
    // and must not be kept past Clear or the end of the fixture.
    THusen* NewNote() {
        THusen* note = HusenList->Add();
        note->ShowNote();
        return note;
    }

private slots:
    // Qt Test calls this before every test function and every data row, so each starts with a
    // program of its own. The tests count on that when they name notes by the fixed ids 0, 1 and
    // 2.
    void init() { program = std::make_unique<ProgramFixture>(); }
    // Runs after a failed test too, so a row that stops halfway leaves no notes for the next one.
    void cleanup() { program.reset(); }

    void idsRunFromZeroInCreationOrder() {
        for (int i = 0; i < 4; ++i)
            QCOMPARE(NewNote()->Form->Id, i);
    }

    void idsStartAtZeroWhateverTheDataFileHolds() {
        // The program from init has to go first. Assigning the new one straight over it would
        // build the second program while the first is still alive, as make_unique runs before the
        // old object is released.
        program.reset();
        program = std::make_unique<ProgramFixture>(
            QList<QPair<QString, QByteArray>>{{"data.txt", "[0]\r\nx=5\r\n[1]\r\nx=6\r\n"}});
        QCOMPARE(HusenList->Count(), 2);
        QCOMPARE(HusenList->GetNote(0)->Form->Id, 0);
        QCOMPARE(HusenList->GetNote(1)->Form->Id, 1);
        // The file's sections took 0 and 1, so the next note goes on from there with 2.
        QCOMPARE(NewNote()->Form->Id, 2);
    }

    // Nothing keeps pointing at the notes that Clear destroys.
    void clearEmptiesTheUndeleteStackAndTheCurrentNote() {
        for (int i = 0; i < 3; ++i)
            NewNote();
        // Deleting note 1 fills the undelete stack and selecting note 2 sets the current note, so
        // that Clear has both to reset. Without these two steps the checks below would pass on a
        // Clear that only empties the list.
        HusenList->DeleteById(1);
        HusenList->SelectById(2);
        HusenList->Clear();
        QCOMPARE(HusenList->Count(), 0);
        QVERIFY(HusenList->Trash.empty());
        QCOMPARE(HusenList->Current, -1);
        HusenList->Undelete(); // nothing to bring back
        // With Current at -1 these two calls must find no note to work on, though the list held
        // three a moment ago.
        HusenList->DeleteCurrent();
        HusenList->SetCurrentColor(0x00FF00);
        QCOMPARE(HusenList->Count(), 0);
    }

    void undeleteOnAnEmptyStackDoesNothing() {
        NewNote();
        HusenList->Undelete();
        QVERIFY(!HusenList->GetNote(0)->Deleted);
        QVERIFY(HusenList->Trash.empty());
    }

    void undeleteRestoresInReverseOrder() {
        for (int i = 0; i < 3; ++i)
            NewNote();
        // Deleting pushes each note on the stack, so the order 0, 1, 2 has to come back as 2, 1,
        // 0.
        for (int id : {0, 1, 2})
            HusenList->DeleteById(id);
        QCOMPARE(HusenList->Trash.size(), size_t(3));
        for (int expected : {2, 1, 0}) {
            // A deleted note stays in the list at its place, so its index still equals its id
            // here. The pointer is taken before Undelete to show that the very same note returns,
            // not a copy.
            THusen* note = HusenList->GetNote(expected);
            QVERIFY(note->Deleted);
            HusenList->Undelete();
            QVERIFY(!note->Deleted);
            QVERIFY(note->Form->Visible());
        }
        QVERIFY(HusenList->Trash.empty());
    }

    void deleteCurrentWithNoCurrentChangesNothing() {
        NewNote();
        HusenList->SelectById(0);
        // The first call moves note 0 to the stack and sets Current to -1. The second then has no
        // current note, so the stack must stay at one entry rather than take the same note twice.
        HusenList->DeleteCurrent();
        HusenList->DeleteCurrent();
        QCOMPARE(HusenList->Current, -1);
        QCOMPARE(HusenList->Trash.size(), size_t(1));
    }

    void deleteByUnknownIdKeepsEveryNote() {
        NewNote();
        NewNote();
        HusenList->SelectById(1);
        // An id that matches no note still clears the selection: Current goes from 1 to -1, while
        // both notes stay undeleted.
        HusenList->DeleteById(77);
        QCOMPARE(HusenList->Current, -1);
        QVERIFY(!HusenList->GetNote(0)->Deleted);
        QVERIFY(!HusenList->GetNote(1)->Deleted);
    }

    void setCurrentColorWithoutCurrentChangesNothing() {
        THusen* note = NewNote();
        // Set by hand, so the case does not depend on whether adding or showing a note selects it.
        HusenList->Current = -1;
        HusenList->SetCurrentColor(0x123456);
        QCOMPARE(note->Form->Color(), clBtnFace);
        // The same call with a note selected does change the colour, which shows that the check
        // above passed for want of a current note and not because the call does nothing.
        HusenList->SelectById(0);
        HusenList->SetCurrentColor(0x123456);
        QCOMPARE(note->Form->Color(), 0x123456);
    }

    void newNeighbourTakesTheStyle_data() {
        QTest::addColumn<bool>("below");
        QTest::addColumn<QPoint>("expected");
        // The new note stands 5 pixels off the source's edge and lines up with it on the other
        // axis. Below: 100 + 33 + 5 = 138 with the left side still 200. Right: 200 + 178 + 5 = 383
        // with the top still 100.
        QTest::newRow("below") << true << QPoint(200, 138);
        QTest::newRow("right") << false << QPoint(383, 100);
    }
    void newNeighbourTakesTheStyle() {
        QFETCH(bool, below);
        QFETCH(QPoint, expected);
        THusen* source = NewNote();
        TFormHusen* s = source->Form;
        // The values from here on are the ones copied or built on by the neighbour. The rows'
        // expected points are worked out from these bounds, so the two must be changed together.
        s->SetBounds(200, 100, 178, 33);
        s->SetColor(0x80FF80);
        s->SetAlphaBlendValue(127);
        s->SetAlphaBlend(true);
        s->AntiAlias = true;
        TFont font;
        font.Name = "Courier";
        font.SetSize(12);
        font.Style = fsBold;
        s->SetFont(font);
        // Text is given to the source only to prove that it is not taken over: the new note has to
        // come out with no lines.
        s->Lines = QStringList{"text"};
        // AddBelow and AddRight take no source argument; they work from the current note, so it
        // has to be selected first.
        HusenList->SelectById(s->Id);

        THusen* made = below ? HusenList->AddBelow() : HusenList->AddRight();
        TFormHusen* n = made->Form;
        QCOMPARE(QPoint(n->Left(), n->Top()), expected);
        QCOMPARE(QSize(n->Width(), n->Height()), QSize(178, 33));
        QCOMPARE(n->Color(), 0x80FF80);
        QCOMPARE(n->AlphaBlendValue(), 127);
        QVERIFY(n->AlphaBlend());
        QVERIFY(n->AntiAlias);
        QCOMPARE(n->Font(), font);
        QVERIFY(n->Lines.isEmpty());
        QVERIFY(n->Visible());
        QCOMPARE(n->Id, 1);
    }

    void newNeighbourWithoutCurrentKeepsTheDesign() {
        // With no current note there is neither a place nor a style to take, so the note keeps
        // position 0, 0 and the size 178 by 33.
        HusenList->Current = -1;
        THusen* made = HusenList->AddBelow();
        QCOMPARE(
            QRect(made->Form->Left(), made->Form->Top(), made->Form->Width(), made->Form->Height()),
            QRect(0, 0, 178, 33));
        QVERIFY(made->Form->Visible());
    }

    void afterHideAllUndeleteShowsOnlyTheRestoredNote() {
        NewNote();
        NewNote();
        HusenList->DeleteById(0);
        // Note 0 is already deleted at this point and note 1 is hidden by HideAll. Undelete must
        // show the one it restores without undoing the hiding of the other.
        HusenList->HideAll();
        HusenList->Undelete();
        QVERIFY(HusenList->GetNote(0)->Form->Visible());
        QVERIFY(!HusenList->GetNote(1)->Form->Visible());
    }

    void showAllLeavesDeletedNotesHidden() {
        NewNote();
        NewNote();
        HusenList->DeleteById(1);
        HusenList->HideAll();
        HusenList->ShowAll();
        QVERIFY(HusenList->GetNote(0)->Form->Visible());
        QVERIFY(!HusenList->GetNote(1)->Form->Visible());
    }

    void snapAllToGridIncludesDeletedNotes() {
        // Neither place is on the grid: 123, 45 goes to 120, 40 and -5, 9 goes to 0, 0. The
        // negative value shows that a note just off the left edge is brought to 0 and not pushed
        // further out.
        NewNote()->Form->move(123, 45);
        NewNote()->Form->move(-5, 9);
        HusenList->DeleteById(1);
        HusenList->SnapAllToGrid();
        QCOMPARE(HusenList->GetNote(0)->Form->pos(), QPoint(120, 40));
        QCOMPARE(HusenList->GetNote(1)->Form->pos(), QPoint(0, 0));
    }

    // The saves take every note's record; a note keeps the one it gave last
    // until it changes. Whatever way it changes, the next state has it.
    void recordsFollowEveryChange_data() {
        // Each row pairs one way of changing a note with a check on the record. The check must be
        // false for the starting note that recordsFollowEveryChange sets up, so a new row needs
        // values that differ from it.
        QTest::addColumn<NoteChange>("change");
        QTest::addColumn<RecordCheck>("check");
        // Captures the coordinates by value, because the check is stored in the row and runs long
        // after this function has returned.
        auto place = [](int x, int y) {
            return RecordCheck(
                [=](const TNoteRecord& r, const THusen*) { return r.Left == x && r.Top == y; });
        };
        QTest::newRow("a drag's step (SetWindowPos)") << NoteChange([](THusen* n) {
            // SWP_NOSIZE makes the two zeros after the position count for nothing, so the note
            // moves and keeps its size.
            SetWindowPos(n->Form, ZOrder::Unchanged, 260, 140, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        }) << place(260, 140);
        // Goes through QWidget's own move, past the form's setters, so the record must notice a
        // move that no program method was asked for.
        QTest::newRow("moved by Qt (the window manager)")
            << NoteChange([](THusen* n) { n->Form->move(310, 150); }) << place(310, 150);
        // Qt holds back the move event of a hidden widget until it is shown again. A kept record
        // that was renewed on that event alone would still give the old place here; the next row
        // does the same for the size.
        QTest::newRow("moved while hidden") << NoteChange([](THusen* n) {
            n->Form->Hide();
            SetWindowPos(n->Form, ZOrder::Unchanged, 320, 160, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        }) << place(320, 160);
        QTest::newRow("resized while hidden") << NoteChange([](THusen* n) {
            n->Form->Hide();
            // The counterpart of the move above: SWP_NOMOVE leaves the place alone, and only 190
            // by 45 is applied.
            SetWindowPos(n->Form, ZOrder::Unchanged, 0, 0, 190, 45, SWP_NOMOVE | SWP_NOZORDER);
        }) << RecordCheck([](const TNoteRecord& r, const THusen*) {
            return r.Width == 190 && r.Height == 45;
        });
        QTest::newRow("SetLeft and SetTop") << NoteChange([](THusen* n) {
            n->Form->SetLeft(330);
            n->Form->SetTop(170);
        }) << place(330, 170);
        QTest::newRow("resized") << NoteChange([](THusen* n) {
            n->Form->SetWidth(250);
            n->Form->SetHeight(60);
        }) << RecordCheck([](const TNoteRecord& r, const THusen*) {
            return r.Width == 250 && r.Height == 60;
        });
        QTest::newRow("SetBounds")
            << NoteChange([](THusen* n) { n->Form->SetBounds(40, 50, 200, 70); })
            << RecordCheck([](const TNoteRecord& r, const THusen*) {
                   return r.Left == 40 && r.Top == 50 && r.Width == 200 && r.Height == 70;
               });
        QTest::newRow("recoloured from the colour strip") << NoteChange([](THusen* n) {
            // SetCurrentColor works on the current note, so this note has to be selected for the
            // colour to reach it.
            HusenList->SelectById(n->Form->Id);
            HusenList->SetCurrentColor(0x123456);
        }) << RecordCheck([](const TNoteRecord& r, const THusen*) { return r.Color == 0x123456; });
        QTest::newRow("font") << NoteChange([](THusen* n) {
            TFont font;
            font.Name = "Courier";
            font.SetSize(12);
            n->Form->SetFont(font);
        }) << RecordCheck([](const TNoteRecord& r, const THusen*) {
            return r.FontName == "Courier" && r.FontSize == 12;
        });
        QTest::newRow("translucency") << NoteChange([](THusen* n) {
            n->Form->SetAlphaBlendValue(100);
            n->Form->SetAlphaBlend(true);
        }) << RecordCheck([](const TNoteRecord& r, const THusen*) { return r.Alpha == 100; });
        // The change is an assignment to a member, not a call of a Set method, so the record
        // cannot rely on such a call to learn of it. The rows that assign Lines, NoteId and
        // Change.At test the same.
        QTest::newRow("smoothing")
            << NoteChange([](THusen* n) { n->Form->AntiAlias = true; })
            << RecordCheck([](const TNoteRecord& r, const THusen*) { return r.AntiAlias; });
        QTest::newRow("text through SetLines") << NoteChange([](THusen* n) {
            n->Form->SetLines({"new", "text"});
        }) << RecordCheck([](const TNoteRecord& r, const THusen*) {
            return r.Lines == QStringList{"new", "text"};
        });
        QTest::newRow("text set directly")
            << NoteChange([](THusen* n) { n->Form->Lines = QStringList{"direct"}; })
            << RecordCheck([](const TNoteRecord& r, const THusen*) {
                   return r.Lines == QStringList{"direct"};
               });
        QTest::newRow("a record applied (another program's change)") << NoteChange([](THusen* n) {
            // Starts from the note's own record, so the fields not set below keep their values and
            // only the four that are set change.
            TNoteRecord record = n->Record();
            record.Lines = QStringList{"from there"};
            record.Left = 400;
            record.Color = 0xABCDEF;
            record.Extra = {{"later", "1"}};
            n->ApplyRecord(record);
        }) << RecordCheck([](const TNoteRecord& r, const THusen*) {
            return r.Lines == QStringList{"from there"} && r.Left == 400 && r.Color == 0xABCDEF &&
                   r.Extra.size() == 1;
        });
        // The test starts the note at 203, 107, which is off the grid on both axes and snaps to
        // 200, 100.
        QTest::newRow("snapped to the grid")
            << NoteChange([](THusen* n) { n->SnapToGrid(); }) << place(200, 100);
        // The place is set as a stored one instead of by moving the window, and the record must
        // give 5000 back unaltered.
        QTest::newRow("a stored place that no screen shows")
            << NoteChange([](THusen* n) { n->SetStoredPlace(5000, 100); }) << place(5000, 100);
        QTest::newRow("a new id") << NoteChange([](THusen* n) { n->NoteId = "0123456789abcdef"; })
                                  << RecordCheck([](const TNoteRecord& r, const THusen*) {
                                         return r.Id == "0123456789abcdef";
                                     });
        QTest::newRow("unknown keys") << NoteChange([](THusen* n) {
            // Appends to the list in place, so the member changes without being assigned anew.
            n->ExtraKeys.append(qMakePair(QStringLiteral("key"), QStringLiteral("value")));
        }) << RecordCheck([](const TNoteRecord& r, const THusen*) {
            return r.Extra == TNoteExtraKeys{{"key", "value"}};
        });
        QTest::newRow("stamped as changed") << NoteChange([](THusen* n) {
            // Zeroed first, so a time other than 0 can only come from MarkChanged. This is the one
            // row whose check reads the live note as well, since the stamped time is not known
            // beforehand.
            n->Change.At = 0;
            n->MarkChanged();
        }) << RecordCheck([](const TNoteRecord& r, const THusen* n) {
            return r.ChangedAt != 0 && r.ChangedAt == n->Change.At;
        });
        QTest::newRow("the font's style") << NoteChange([](THusen* n) {
            // Begins with the font the note has, so that the style is the only difference and a
            // comparison by name or size alone would miss it.
            TFont font = n->Form->Font();
            font.Style = fsItalic | fsStrikeOut;
            n->Form->SetFont(font);
        }) << RecordCheck([](const TNoteRecord& r, const THusen*) {
            return r.FontStyle == unsigned(fsItalic | fsStrikeOut);
        });
        QTest::newRow("the time of change set directly")
            << NoteChange([](THusen* n) { n->Change.At = 42; })
            << RecordCheck([](const TNoteRecord& r, const THusen*) { return r.ChangedAt == 42; });
    }
    void recordsFollowEveryChange() {
        QFETCH(NoteChange, change);
        QFETCH(RecordCheck, check);
        // This first note is never changed. Its record at index 0 is compared at the end to show
        // that a change to one note leaves the other's record as it was.
        NewNote();
        THusen* note = NewNote();
        note->Form->SetBounds(203, 107, 178, 33);
        note->Form->SetLines({"before"});
        // This call must come before the change: it makes both notes give, and so keep, a record.
        // Without it there would be no older record that could wrongly be handed out again
        // afterwards.
        const std::vector<TNoteRecord> before = HusenList->Records();
        QCOMPARE(before.size(), size_t(2));
        // Guards the row itself: a check that already holds before the change would prove nothing
        // after it.
        QVERIFY(!check(before[1], note));
        change(note);
        const std::vector<TNoteRecord> after = HusenList->Records();
        QVERIFY(check(after[1], note));
        QCOMPARE(after[0], before[0]);
        // And in the file as the save writes it.
        QVERIFY(check(ReadNoteRecords(DataFileContent(after)).Notes[1], note));
    }

    // The font's style in the data file (key "fontstyle"), read and written
    // back: a file without the key loads plain and is written without it; the
    // key comes after the program's other keys, before the keys it does not
    // use, which stay.
    void fontStyleKey_data() {
        // The style is a sum of bits, as the rows show: b is 1, i is 2, u is 4 and s is 8. So "bi"
        // gives 1 + 2 = 3, and all four letters give 15.
        QTest::addColumn<QByteArray>("section"); // the lines after [0]
        QTest::addColumn<unsigned>("style");
        QTest::addColumn<QString>("written"); // the key's line; empty for none
        QTest::newRow("a file without the key") << QByteArray("text=a\n") << 0u << "";
        QTest::newRow("bold italic")
            << QByteArray("text=a\nfontstyle=bi\n") << 3u << "fontstyle=bi";
        // Reading takes the letters in any order and case, but writing uses the one order b, i, u,
        // s, so SuIb comes back as bius.
        QTest::newRow("every style, any order and case")
            << QByteArray("text=a\nFontStyle=SuIb\n") << 15u << "fontstyle=bius";
        QTest::newRow("an empty value: plain") << QByteArray("text=a\nfontstyle=\n") << 0u << "";
        // The blank and the x are skipped one by one and the i still counts, giving 2. The value
        // is written back without them.
        QTest::newRow("a letter no version writes is passed over")
            << QByteArray("text=a\nfontstyle=i x\n") << 2u << "fontstyle=i";
        QTest::newRow("with a key the program does not use after it")
            << QByteArray("text=a\nfontstyle=u\nlater=kept\n") << 4u << "fontstyle=u";
    }
    void fontStyleKey() {
        QFETCH(QByteArray, section);
        QFETCH(unsigned, style);
        QFETCH(QString, written);
        // The input uses bare line feeds, while the written file is checked for a carriage return
        // and line feed below.
        const TStoredNotes read = ReadNoteRecords("[0]\nid=0123456789abcdef\n" + section);
        QCOMPARE(read.Notes.size(), size_t(1));
        QCOMPARE(read.Notes[0].FontStyle, style);
        const bool later = section.contains("later=kept");
        const TNoteExtraKeys extra = later ? TNoteExtraKeys{{"later", "kept"}} : TNoteExtraKeys{};
        // The style key must not turn up among the extra keys, or it would be written twice.
        QCOMPARE(read.Notes[0].Extra, extra);
        const QString file = QString::fromUtf8(DataFileContent(read.Notes));
        // Compared both ways: the key is present when a line is expected and absent for a plain
        // font. Ignoring case also catches the input's own spelling being carried over.
        QCOMPARE(file.contains("fontstyle", Qt::CaseInsensitive), !written.isEmpty());
        if (!written.isEmpty()) {
            // The line end is part of the search, because "fontstyle=bi" alone would also be found
            // within "fontstyle=bius".
            QVERIFY2(file.contains(written + "\r\n"), qPrintable(file));
            QVERIFY(file.indexOf("id=") < file.indexOf(written));
            if (later)
                QVERIFY(file.indexOf(written) < file.indexOf("later=kept"));
        }
        // Read again: the same note.
        QCOMPARE(ReadNoteRecords(file.toUtf8()).Notes, read.Notes);
        // And a note shows in it.
        THusen* note = NewNote();
        // Applied to a note that is already shown, then read back from the form's font and from a
        // new record, so the style is followed from file to window and back to a record.
        note->ApplyRecord(read.Notes[0]);
        QCOMPARE(note->Form->Font().Style, TFontStyles(style));
        QCOMPARE(note->Record().FontStyle, style);
    }

    void indexOutsideTheListIsAnError() {
        NewNote();
        // With one note in the list, 1 is the first index past the end and -1 the first below the
        // start. The stack is still empty, so even index 0 is outside it.
        QVERIFY_THROWS_EXCEPTION(EListError, HusenList->GetNote(1));
        QVERIFY_THROWS_EXCEPTION(EListError, HusenList->GetNote(-1));
        QVERIFY_THROWS_EXCEPTION(EListError, HusenList->GetTrash(0));
    }
};

// Supplies main with an application object that can show windows, which the notes' forms need. The
// moc file has to be included after it because the Q_OBJECT class is defined in this source file
// and not in a header.
QTEST_MAIN(TestNoteList)
#include "test_notelist.moc"
