// A way to every note: the tray menu's Notes (made when the menu opens, the
// most recently changed notes first, and always "Find…"), the list of every
// note with its search and the line each note is found by, choosing a note (shown, in front, on a
// screen, with the focus), and the keys of a note that has the focus.

#include "formedit.h"
#include "formhusen.h"
#include "formmain.h"
#include "formnotes.h"
#include "husen.h"
#include "memoouter.h"
#include "modal.h"
#include "programfixture.h"
#include "questionbox.h"
#include "screen.h"
#include "windowstack.h"

#include <QApplication>
#include <QtTest>
#include <memory>

namespace {
const QString Find = QStringLiteral("&Find") + QChar(0x2026);
const QString Dash = QStringLiteral(" \u2014 ");

// A shown note with these lines.
THusen* AddNote(const QStringList& lines) {
    THusen* note = HusenList->Add();
    note->Form->SetLines(lines);
    note->ShowNote();
    return note;
}

// The Notes submenu as it is when the tray menu opens.
QStringList NotesMenuOnOpening() {
    emit FormMain->PopupMenu1->aboutToShow();
    return FormMain->NotesMenu->Captions();
}

// The notes' windows in stacking order, bottom first.
QList<TForm*> NotesStack() {
    QList<TForm*> notes;
    for (TForm* form : WindowStack::Order())
        if (form->Name() == QLatin1String("FormHusen") && form->Visible())
            notes.append(form);
    return notes;
}
} // namespace

class TestNotesMenu : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFixture> program;

private slots:
    void init() { program = std::make_unique<ProgramFixture>(); }
    void cleanup() {
        program.reset();
        QuestionBox::SetAnswerer(nullptr);
        Screen::SetAreasForTesting(std::nullopt);
    }

    // Filled once at start too, for a panel that never says the menu opens.
    void filledAtStart() {
        program.reset();
        program = std::make_unique<ProgramFixture>(QList<QPair<QString, QByteArray>>{
            {"data.txt", "[0]\ntext=First\n[1]\ntext=Second\nchanged=2026-12-16T09:30:00.250Z\n"}});
        QCOMPARE(FormMain->NotesMenu->Captions(), QStringList({"Second", "First", "-", Find}));
    }

    void noNotes() {
        QCOMPARE(NotesMenuOnOpening(), QStringList({"(no notes)", "-", Find}));
        QVERIFY(!FormMain->NotesMenu->Choose("(no notes)"));
    }

    // The notes changed last come first: made, edited, moved or recoloured in
    // this run, then the others by the time their file keeps, then those of
    // unknown time. Deleted notes are left out; hidden ones are in.
    void menuListsNotesByLastChange() {
        THusen* a = AddNote({"Alpha"});
        THusen* b = AddNote({"", "Beta & co", "more"});
        THusen* c = AddNote({});
        THusen* gone = AddNote({"Gone"});
        THusen* old = AddNote({"Old"});
        old->Change.At = 1000; // from the file
        QCOMPARE(NotesMenuOnOpening(),
                 QStringList({"Old", "Alpha", "Beta && co", "(empty)", "Gone", "-", Find}));

        HusenList->NoteChanged(c->Form);
        HusenList->NoteChanged(a->Form);
        HusenList->SelectById(gone->Form->Id);
        HusenList->DeleteCurrent();
        // Nothing is made while the menu stays shut.
        QCOMPARE(FormMain->NotesMenu->Captions().size(), 7);
        // The deleted note is at the end, under Deleted.
        QCOMPARE(NotesMenuOnOpening(), QStringList({"Alpha", "(empty)", "Old", "Beta && co", "-",
                                                    Find, "-", "&Deleted"}));
        QCOMPARE(FormMain->NotesMenu->Submenu("&Deleted")->Captions(), QStringList{"Gone"});

        HusenList->HideAll();
        HusenList->SelectById(b->Form->Id);
        HusenList->SetCurrentColor(0x80FF80);
        QCOMPARE(NotesMenuOnOpening().first(), QStringLiteral("Beta && co"));
    }

    // What the user does to a note counts as a change of it and puts it first;
    // what the program does to every note (snapping, showing, bringing back)
    // does not.
    void whatCountsAsAChange_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("first");
        QTest::newRow("New") << "new"
                             << "Gamma";
        QTest::newRow("a ghost's new note") << "ghost"
                                            << "Gamma";
        // Cancelled, the new note is gone again: nothing changed.
        QTest::newRow("New, Cancel") << "new cancel"
                                     << "Alpha";
        QTest::newRow("a ghost's new note, Cancel") << "ghost cancel"
                                                    << "Alpha";
        QTest::newRow("edited, Ok") << "edit ok"
                                    << "Beta 2";
        QTest::newRow("Ok with nothing changed") << "edit unchanged"
                                                 << "Alpha";
        QTest::newRow("edited, Cancel") << "edit cancel"
                                        << "Alpha";
        QTest::newRow("recoloured") << "recolour"
                                    << "Beta";
        QTest::newRow("its own colour again") << "same colour"
                                              << "Alpha";
        QTest::newRow("dragged") << "drag"
                                 << "Beta";
        QTest::newRow("pressed, not moved") << "press"
                                            << "Alpha";
        QTest::newRow("snapped to the grid") << "snap"
                                             << "Alpha";
        QTest::newRow("hidden and shown") << "hide show"
                                          << "Alpha";
        // Brought back, it is a change made here (over a deletion that
        // another computer may still hold).
        QTest::newRow("deleted and brought back") << "undelete"
                                                  << "Beta";
    }
    void whatCountsAsAChange() {
        QFETCH(QString, action);
        QFETCH(QString, first);
        THusen* b = AddNote({"Beta"});
        THusen* a = AddNote({"Alpha"});
        HusenList->NoteChanged(b->Form);
        HusenList->NoteChanged(a->Form);
        b->Form->SetBounds(203, 307, 178, 33);
        HusenList->SelectById(b->Form->Id);
        ModalSeam::SetDefaultAnswer([&action](TForm* form) {
            if (action == "edit ok")
                FormEdit->Memo1->SetText("Beta 2");
            if (action == "new" || action == "ghost")
                FormEdit->Memo1->SetText("Gamma");
            form->SetModalResult(action == "edit ok" || action == "edit unchanged" ||
                                         action == "new" || action == "ghost"
                                     ? mrOk
                                     : mrCancel);
        });
        if (action.startsWith("new")) {
            FormMain->ActionNew->Execute();
        } else if (action.startsWith("ghost")) {
            FormOuterBottom->FormClick();
        } else if (action.startsWith("edit")) {
            b->Form->EditNote();
        } else if (action == "recolour") {
            HusenList->SetCurrentColor(0x80FF80);
        } else if (action == "same colour") {
            HusenList->SetCurrentColor(b->Form->Color());
        } else if (action == "drag" || action == "press") {
            b->Form->SetBounds(200, 300, 178, 33);
            QCursor::setPos(250, 320);
            b->Form->FormMouseDown(mbLeft, ssLeft, 0, 0);
            QCursor::setPos(action == "drag" ? 280 : 251, action == "drag" ? 340 : 321);
            b->Form->FormMouseMove(ssLeft, 0, 0);
            QCOMPARE(b->Form->pos(), action == "drag" ? QPoint(230, 320) : QPoint(200, 300));
        } else if (action == "snap") {
            HusenList->SnapAllToGrid();
            QCOMPARE(b->Form->pos(), QPoint(200, 300));
        } else if (action == "hide show") {
            FormMain->ActionHideAll->Execute();
            FormMain->ActionShowAll->Execute();
        } else if (action == "undelete") {
            HusenList->DeleteCurrent();
            FormMain->ActionUndo->Execute();
            QVERIFY(b->Form->Visible());
        }
        QCOMPARE(NotesMenuOnOpening().first(), first);
    }

    // The menu stays short: past the first notes, "Find…" leads to all of
    // them; it is there for a few notes too, to find one by any of its lines.
    void notesEndInFind_data() {
        QTest::addColumn<int>("notes");
        QTest::addColumn<int>("listed");
        QTest::newRow("one") << 1 << 1;
        QTest::newRow("as many as the menu holds") << 30 << 30;
        QTest::newRow("one more") << 31 << 30;
        QTest::newRow("hundreds") << 300 << 30;
    }
    void notesEndInFind() {
        QFETCH(int, notes);
        QFETCH(int, listed);
        for (int i = 0; i < notes; ++i)
            HusenList->NoteChanged(AddNote({QStringLiteral("note %1").arg(i)})->Form);
        QStringList captions = NotesMenuOnOpening();
        QStringList expected;
        for (int i = notes - 1; i >= notes - listed; --i)
            expected << QStringLiteral("note %1").arg(i);
        expected << "-" << Find;
        QCOMPARE(captions, expected);
    }

    // A hidden note covered by another comes up in front; the other notes
    // stay as they are.
    void choosingShowsTheNoteInFront() {
        THusen* a = AddNote({"Alpha"});
        THusen* b = AddNote({"Beta"});
        a->Form->Hide();
        NotesMenuOnOpening();
        QVERIFY(FormMain->NotesMenu->Choose("Alpha"));
        QVERIFY(a->Form->Visible());
        QVERIFY(b->Form->Visible());
        QCOMPARE(NotesStack().last(), a->Form);
        QVERIFY(program->errors.isEmpty());
    }

    // The chosen note takes the keyboard focus from the window that had it.
    // (The pointer stays off the notes: a hover would show the tool windows.)
    void choosingGivesTheNoteTheFocus() {
        QCursor::setPos(900, 700);
        THusen* a = AddNote({"Alpha"});
        THusen* b = AddNote({"Beta"});
        a->Form->SetBounds(100, 100, 178, 33);
        b->Form->SetBounds(100, 200, 178, 33);
        b->Form->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), b->Form);
        FormMain->ChooseNote(a->Form->Id);
        QTRY_COMPARE(QApplication::activeWindow(), a->Form);
    }

    // Off every screen, it is brought into view by the rule that brings back
    // notes of a monitor that is gone, and the new place is saved.
    void choosingBringsANoteOffEveryScreenIntoView() {
        Screen::SetAreasForTesting(QList<QRect>{QRect(0, 0, 1024, 768)});
        THusen* note = AddNote({"Far"});
        note->Form->SetBounds(2500, 300, 178, 33);
        note->Form->Hide();
        int changes = 0;
        HusenList->OnChanged = [&changes] { ++changes; };
        FormMain->ChooseNote(note->Form->Id);
        QCOMPARE(note->Form->pos(), QPoint(846, 300));
        QCOMPARE(changes, 1);
        // One that shows enough of itself stays where it is.
        note->Form->SetLeft(1000);
        FormMain->ChooseNote(note->Form->Id);
        QCOMPARE(note->Form->pos(), QPoint(1000, 300));
    }

    // A note deleted while the menu was open stays deleted; while the editor
    // is open nothing comes up over it (as New does nothing then).
    void choosingDoesNothingWhereItMustNot() {
        THusen* a = AddNote({"Alpha"});
        THusen* b = AddNote({"Beta"});
        NotesMenuOnOpening();
        HusenList->SelectById(a->Form->Id);
        HusenList->DeleteCurrent();
        QVERIFY(FormMain->NotesMenu->Choose("Alpha"));
        QVERIFY(!a->Form->Visible());
        QCOMPARE(HusenList->Trash.size(), size_t(1));

        b->Form->Hide();
        bool chosenInside = true;
        ModalSeam::AnswerNext([&](TForm* editor) {
            FormMain->ChooseNote(b->Form->Id);
            chosenInside = b->Form->Visible();
            editor->SetModalResult(mrCancel);
        });
        a->Form->EditNote();
        QVERIFY(!chosenInside);
    }

    // Keys of a note with the focus: Enter (either one) and F2 open its editor.
    void keysThatOpenTheEditor_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("opens");
        QTest::newRow("Enter") << int(Qt::Key_Return) << 0 << true;
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true;
        QTest::newRow("F2") << int(Qt::Key_F2) << 0 << true;
        QTest::newRow("Shift+Enter") << int(Qt::Key_Return) << int(Qt::ShiftModifier) << true;
        QTest::newRow("Ctrl+Enter") << int(Qt::Key_Return) << int(Qt::ControlModifier) << false;
        QTest::newRow("Alt+F2") << int(Qt::Key_F2) << int(Qt::AltModifier) << false;
        QTest::newRow("a letter") << int(Qt::Key_E) << 0 << false;
        QTest::newRow("Escape") << int(Qt::Key_Escape) << 0 << false;
    }
    void keysThatOpenTheEditor() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, opens);
        THusen* note = AddNote({"Alpha", "beta"});
        QStringList edited;
        ModalSeam::AnswerNext([&](TForm* form) {
            if (form == FormEdit)
                edited = FormEdit->Memo1->Lines();
            form->SetModalResult(mrCancel);
        });
        QTest::keyClick(note->Form, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(edited, opens ? QStringList({"Alpha", "beta"}) : QStringList());
        QCOMPARE(ModalSeam::HasPendingAnswer(), !opens);
        ModalSeam::AnswerNext(nullptr);
    }

    // Delete asks first; yes deletes the note as the delete strip does
    // (Undelete brings it back), no leaves it.
    void deleteAsksFirst() {
        THusen* a = AddNote({"Shopping", "milk"});
        QStringList questions;
        bool answer = false;
        QuestionBox::SetAnswerer([&](const QString& question) {
            questions << question;
            return answer;
        });
        QTest::keyClick(a->Form, Qt::Key_Delete);
        QCOMPARE(questions.size(), 1);
        QVERIFY2(questions[0].contains(QStringLiteral("Shopping")), qPrintable(questions[0]));
        QVERIFY(a->Form->Visible());
        QVERIFY(!a->Deleted);

        answer = true;
        QTest::keyClick(a->Form, Qt::Key_Delete);
        QVERIFY(a->Deleted);
        QVERIFY(!a->Form->Visible());
        QCOMPARE(HusenList->Trash, std::vector<THusen*>{a});
        FormMain->ActionUndo->Execute();
        QVERIFY(a->Form->Visible());
        QCOMPARE(a->Form->Lines, QStringList({"Shopping", "milk"}));
    }

    // The note gone while the question was up (an emptied edit's deletion
    // came first) is not deleted a second time.
    void deleteOfANoteGoneMeanwhile() {
        THusen* a = AddNote({"Alpha"});
        QuestionBox::SetAnswerer([&](const QString&) {
            HusenList->DeleteById(a->Form->Id);
            return true;
        });
        QTest::keyClick(a->Form, Qt::Key_Delete);
        QCOMPARE(HusenList->Trash, std::vector<THusen*>{a});
    }

    // "Find…" opens every note in a list; typing narrows it, each note shown
    // by the line it is found by; when none is found the list says so and Show
    // is disabled; the note chosen comes up in front.
    void findListsEveryNoteAndTypingNarrowsIt() {
        THusen* needle = AddNote({"Shopping", "a NEEDLE and thread"});
        for (int i = 0; i < 34; ++i)
            HusenList->NoteChanged(AddNote({QStringLiteral("note %1").arg(i)})->Form);
        needle->Form->Hide();
        NotesMenuOnOpening();
        QStringList listedAtFirst, listedAfterTyping, listedAfterTwoWords;
        bool showAtFirst = false, showWhenNoneFound = true;
        ModalSeam::AnswerNext([&](TForm* form) {
            auto* chooser = qobject_cast<TFormNotes*>(form);
            QVERIFY(chooser);
            listedAtFirst = chooser->lstNotes->Items();
            showAtFirst = chooser->btnShow->Enabled();
            QTest::keyClicks(chooser->edSearch, "need");
            listedAfterTyping = chooser->lstNotes->Items();
            QTest::keyClicks(chooser->edSearch, " sh zz");
            listedAfterTwoWords = chooser->lstNotes->Items();
            showWhenNoneFound = chooser->btnShow->Enabled();
            // Enter chooses nothing then; the search goes on.
            QTest::keyClick(chooser->edSearch, Qt::Key_Return);
            QCOMPARE(chooser->ModalResult(), int(mrNone));
            chooser->edSearch->SetText("thread shop");
            QTest::keyClick(chooser->edSearch, Qt::Key_Return);
        });
        QVERIFY(FormMain->NotesMenu->Choose(Find));
        QCOMPARE(listedAtFirst.size(), 35);
        QVERIFY(showAtFirst);
        QVERIFY(!showWhenNoneFound);
        QCOMPARE(listedAtFirst.first(), QStringLiteral("note 33"));
        QCOMPARE(listedAtFirst.last(), QStringLiteral("Shopping"));
        QCOMPARE(listedAfterTyping, QStringList{"Shopping" + Dash + "a NEEDLE and thread"});
        QCOMPARE(listedAfterTwoWords,
                 QStringList{QStringLiteral("No note holds \u201Cneed sh zz\u201D")});
        QVERIFY(needle->Form->Visible());
        QCOMPARE(NotesStack().last(), needle->Form);
    }

    // In the list: the arrow keys move from the search line, a double click
    // chooses, Enter on an empty list and Esc choose nothing.
    void moreChoosingAndCancelling_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("chosen"); // index of the note in front afterwards; -1: none came
        QTest::newRow("Enter on the first") << "enter" << 2;
        QTest::newRow("Down, then Enter") << "down enter" << 1;
        QTest::newRow("Down past the end") << "down down down down enter" << 0;
        QTest::newRow("double click") << "double click second" << 1;
        QTest::newRow("nothing found") << "search nothing" << -1;
        QTest::newRow("Esc") << "escape" << -1;
    }
    void moreChoosingAndCancelling() {
        QFETCH(QString, how);
        QFETCH(int, chosen);
        std::vector<THusen*> notes;
        for (int i = 0; i < 3; ++i) {
            notes.push_back(AddNote({QStringLiteral("note %1").arg(i)}));
            HusenList->NoteChanged(notes.back()->Form);
            notes.back()->Form->Hide();
        }
        ModalSeam::AnswerNext([&](TForm* form) {
            auto* chooser = static_cast<TFormNotes*>(form);
            const QStringList steps = how.split(' ');
            if (how == "double click second") {
                QListWidget* list = chooser->lstNotes;
                QRect second = list->visualItemRect(list->item(1));
                // A double click: a click, then the second press.
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
                QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, second.center());
            } else if (how == "search nothing") {
                chooser->edSearch->SetText("nothing like it");
                QTest::keyClick(chooser->edSearch, Qt::Key_Return);
            } else {
                for (const QString& step : steps)
                    QTest::keyClick(chooser->edSearch, step == "down"    ? Qt::Key_Down
                                                       : step == "enter" ? Qt::Key_Return
                                                                         : Qt::Key_Escape);
            }
            if (form->ModalResult() == mrNone)
                form->SetModalResult(mrCancel);
        });
        FormMain->ChooseFromAllNotes();
        for (int i = 0; i < 3; ++i)
            QCOMPARE(notes[i]->Form->Visible(), i == chosen);
    }
};

QTEST_MAIN(TestNotesMenu)
#include "test_notesmenu.moc"
