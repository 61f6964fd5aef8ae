// The note list: ids, the current note, the undelete stack, new neighbours
// and the whole-list operations.

#include "errors.h"
#include "formhusen.h"
#include "formmain.h"
#include "husen.h"
#include "programfixture.h"

#include <QtTest>
#include <memory>

// Drives the global HusenList through its own calls and checks what they leave behind: ids, the
// Current id, the Trash stack, and each note's form. Every test runs against a ProgramFixture that
// init builds and cleanup destroys, so no list state passes from one test to the next. NewNote is
// the usual way in, and because ids count up from zero in a new list, the first note has both
// index 0 and id 0. Tests rely on that when they delete by id and then look the same note up by
// index.
class TestNoteList : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFixture> program;

    // The caller only borrows the returned note: the list holds it and Clear destroys it, so the
    // pointer must not be used after that.
    THusen* NewNote() {
        THusen* note = HusenList->Add();
        note->ShowNote();
        return note;
    }

private slots:
    void init() { program = std::make_unique<ProgramFixture>(); }
    void cleanup() { program.reset(); }

    void idsRunFromZeroInCreationOrder() {
        for (int i = 0; i < 4; ++i)
            QCOMPARE(NewNote()->Form->Id, i);
    }

    void idsStartAtZeroWhateverTheDataFileHolds() {
        // The old program has to go first. Assigning make_unique directly would build the second
        // fixture while the first still existed, and both work with the one global list.
        program.reset();
        program = std::make_unique<ProgramFixture>(
            QList<QPair<QString, QByteArray>>{{"data.txt", "[0]\r\nx=5\r\n[1]\r\nx=6\r\n"}});
        QCOMPARE(HusenList->Count(), 2);
        QCOMPARE(HusenList->GetNote(0)->Form->Id, 0);
        QCOMPARE(HusenList->GetNote(1)->Form->Id, 1);
        QCOMPARE(NewNote()->Form->Id, 2);
    }

    // Nothing keeps pointing at the notes that Clear destroys.
    void clearEmptiesTheUndeleteStackAndTheCurrentNote() {
        for (int i = 0; i < 3; ++i)
            NewNote();
        // One note in the trash and another one current give Clear something to empty in both
        // places.
        HusenList->DeleteById(1);
        HusenList->SelectById(2);
        HusenList->Clear();
        QCOMPARE(HusenList->Count(), 0);
        QVERIFY(HusenList->Trash.empty());
        QCOMPARE(HusenList->Current, -1);
        HusenList->Undelete(); // nothing to bring back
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
        for (int id : {0, 1, 2})
            HusenList->DeleteById(id);
        QCOMPARE(HusenList->Trash.size(), size_t(3));
        // The last note deleted comes back first: deleting 0, 1, 2 restores 2, 1, 0. Checking
        // Deleted before each call shows that the earlier calls brought back one note apiece.
        for (int expected : {2, 1, 0}) {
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
        HusenList->DeleteCurrent();
        // The first call already left no current note, so this one must not put a second entry in
        // the trash.
        HusenList->DeleteCurrent();
        QCOMPARE(HusenList->Current, -1);
        QCOMPARE(HusenList->Trash.size(), size_t(1));
    }

    void deleteByUnknownIdKeepsEveryNote() {
        NewNote();
        NewNote();
        HusenList->SelectById(1);
        HusenList->DeleteById(77);
        // An id that matches nothing still clears the selection, though no note is deleted.
        QCOMPARE(HusenList->Current, -1);
        QVERIFY(!HusenList->GetNote(0)->Deleted);
        QVERIFY(!HusenList->GetNote(1)->Deleted);
    }

    void setCurrentColorWithoutCurrentChangesNothing() {
        THusen* note = NewNote();
        HusenList->Current = -1;
        HusenList->SetCurrentColor(0x123456);
        QCOMPARE(note->Form->Color(), clBtnFace);
        HusenList->SelectById(0);
        HusenList->SetCurrentColor(0x123456);
        QCOMPARE(note->Form->Color(), 0x123456);
    }

    void newNeighbourTakesTheStyle_data() {
        QTest::addColumn<bool>("below");
        QTest::addColumn<QPoint>("expected");
        // Both places leave a gap of 5 beside a source at (200, 100) sized 178 by 33: below is 100
        // + 33 + 5 = 138, right is 200 + 178 + 5 = 383.
        QTest::newRow("below") << true << QPoint(200, 138);
        QTest::newRow("right") << false << QPoint(383, 100);
    }
    void newNeighbourTakesTheStyle() {
        QFETCH(bool, below);
        QFETCH(QPoint, expected);
        THusen* source = NewNote();
        TFormHusen* s = source->Form;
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
        // The source has text so that the empty Lines checked later prove that style is copied and
        // content is not.
        s->Lines = QStringList{"text"};
        // AddBelow and AddRight take no source argument; they work from the current note, so it
        // must be selected first.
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
        NewNote()->Form->move(123, 45);
        // Remainders are dropped toward zero: with a step of 10, 123 becomes 120, 45 becomes 40
        // and 9 becomes 0, while -5 becomes 0 and not -10.
        NewNote()->Form->move(-5, 9);
        HusenList->DeleteById(1);
        HusenList->SnapAllToGrid();
        QCOMPARE(HusenList->GetNote(0)->Form->pos(), QPoint(120, 40));
        QCOMPARE(HusenList->GetNote(1)->Form->pos(), QPoint(0, 0));
    }

    void indexOutsideTheListIsAnError() {
        NewNote();
        // With one note only index 0 is valid, so 1 is just past the end; nothing was deleted, so
        // even trash index 0 is outside.
        QVERIFY_THROWS_EXCEPTION(EListError, HusenList->GetNote(1));
        QVERIFY_THROWS_EXCEPTION(EListError, HusenList->GetNote(-1));
        QVERIFY_THROWS_EXCEPTION(EListError, HusenList->GetTrash(0));
    }
};

// The forms are widgets and need a full application object, which the guiless variant of this
// macro does not create.
QTEST_MAIN(TestNoteList)
#include "test_notelist.moc"
