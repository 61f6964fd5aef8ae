// What a screen reader is told, read through Qt's accessibility interface (as
// the desktop's accessibility bus reads it): each note by its first line, the
// tool windows by what they do (the lock with its state, each swatch by its
// colour), and the controls of the editor and the Settings dialog by their
// labels.

#include "formedit.h"
#include "formhusen.h"
#include "formmain.h"
#include "husen.h"
#include "memoouter.h"
#include "modal.h"
#include "programfixture.h"

#include <QAccessible>
#include <QtTest>
#include <memory>

namespace {
// Qt makes the interface on the first query and keeps it for the object, so callers neither delete
// it nor use it after the object is gone. The assertion stops a debug build here when an object
// has no interface, ahead of the calls made through the result.
QAccessibleInterface* Describe(QObject* object) {
    QAccessibleInterface* described = QAccessible::queryAccessibleInterface(object);
    Q_ASSERT(described);
    return described;
}
QString NameOf(QObject* object) {
    return Describe(object)->text(QAccessible::Name);
}
QString DescriptionOf(QObject* object) {
    return Describe(object)->text(QAccessible::Description);
}

// The text is set before the note is shown, so the note first appears with its lines in place. An
// empty list is a valid argument and gives a note with no text.
THusen* AddNote(const QStringList& lines) {
    THusen* note = HusenList->Add();
    note->Form->SetLines(lines);
    note->ShowNote();
    return note;
}
} // namespace

class TestAccessibility : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFixture> program;

private slots:
    // QtTest calls this before each test function and again before each data row, so a row starts
    // with a program of its own and sees no notes left by the row before.
    void init() { program = std::make_unique<ProgramFixture>(); }
    // Destroying the fixture here, and not by the assignment in init(), matters: make_unique
    // builds the new object before the old one is released, so two programs would be alive at
    // once.
    void cleanup() { program.reset(); }

    // A note is known by its first line that holds anything; the rest of its
    // text is its description.
    void noteNamedByItsFirstLine_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::newRow("one line") << QStringList{"Call Anna"} << "Call Anna"
                                  << "";
        // The lines after the name are joined with a line feed and no trailing one: "milk" and
        // "eggs" become "milk\neggs".
        QTest::newRow("several lines") << QStringList{"Shopping", "milk", "eggs"} << "Shopping"
                                       << "milk\neggs";
        // The empty line and the line of two blanks are passed over, and " Dentist " loses its
        // outer blanks. Nothing follows it, so the description is empty; the skipped lines do not
        // turn up there.
        QTest::newRow("blank lines first") << QStringList{"", "  ", " Dentist "} << "Dentist"
                                           << "";
        // All 300 characters are expected back, which fails if the name is ever cut or given an
        // ellipsis.
        QTest::newRow("a long line, whole")
            << QStringList{QString(300, u'x')} << QString(300, u'x') << "";
        QTest::newRow("no text") << QStringList{} << "Empty note"
                                 << "";
        QTest::newRow("blanks alone") << QStringList{" ", ""} << "Empty note"
                                      << "";
    }
    void noteNamedByItsFirstLine() {
        QFETCH(QStringList, lines);
        QFETCH(QString, name);
        QFETCH(QString, description);
        TFormHusen* note = AddNote(lines)->Form;
        QCOMPARE(NameOf(note), name);
        QCOMPARE(DescriptionOf(note), description);
        QCOMPARE(Describe(note)->role(), QAccessible::Window);
    }

    // The name follows the text: after an edit, and as loaded from the file.
    void noteNameFollowsItsText() {
        TFormHusen* note = AddNote({"Before"})->Form;
        QCOMPARE(NameOf(note), QStringLiteral("Before"));
        // The answer has to be registered before EditNote() opens the editor, since the call
        // returns when the dialog is closed. The callback types into the editor's memo and then
        // sets mrOk, which is what makes the note take the new text.
        ModalSeam::AnswerNext([](TForm* editor) {
            FormEdit->Memo1->SetText("After\nmore");
            editor->SetModalResult(mrOk);
        });
        note->EditNote();
        QCOMPARE(NameOf(note), QStringLiteral("After"));
        QCOMPARE(DescriptionOf(note), QStringLiteral("more"));

        // The first program has to be gone before the second is built, so the reset stands apart
        // from the assignment. The pointer in note belongs to the first program and is not used
        // after this.
        program.reset();
        // In the file a line break is written as "<br>", so this text loads as two lines and the
        // name must stop at "Loaded".
        program = std::make_unique<ProgramFixture>(
            QList<QPair<QString, QByteArray>>{{"data.txt", "[0]\ntext=Loaded<br>line two\n"}});
        QCOMPARE(NameOf(HusenList->GetNote(0)->Form), QStringLiteral("Loaded"));
    }

    void toolWindows_data() {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("role");
        QTest::newRow("delete strip") << "FormOuterLeft"
                                      << "Delete note" << int(QAccessible::Button);
        QTest::newRow("ghost below") << "FormOuterBottom"
                                     << "New note below" << int(QAccessible::Button);
        QTest::newRow("ghost to the right") << "FormOuterRight"
                                            << "New note to the right" << int(QAccessible::Button);
        QTest::newRow("lock") << "FormOuterLock"
                              << "Lock" << int(QAccessible::Button);
        // The strip is a window and not a button because pressing is done on its swatches, which
        // are its children.
        QTest::newRow("colour strip") << "FormOuterTop"
                                      << "Colours" << int(QAccessible::Window);
    }
    void toolWindows() {
        QFETCH(QString, form);
        QFETCH(QString, name);
        QFETCH(int, role);
        // Stays null when a row names a form that is not in the list below, and the check after
        // the loop then ends the test before the pointer is used.
        TForm* outer = nullptr;
        // The forms have different classes, and a braced list needs one element type, hence the
        // casts to TForm.
        for (TForm* f : {static_cast<TForm*>(FormOuterLeft), static_cast<TForm*>(FormOuterBottom),
                         static_cast<TForm*>(FormOuterRight), static_cast<TForm*>(FormOuterTop),
                         static_cast<TForm*>(FormOuterLock)})
            if (f->Name() == form)
                outer = f;
        QVERIFY(outer);
        QCOMPARE(NameOf(outer), name);
        QVERIFY(!DescriptionOf(outer).isEmpty());
        QCOMPARE(int(Describe(outer)->role()), role);
        // A button can be pressed from the screen reader.
        QAccessibleActionInterface* actions = Describe(outer)->actionInterface();
        // Both sides are truth values, so this checks two things: a button must offer the press
        // action, and a window must not. A form with no action interface at all counts as not
        // offering it, which is why the pointer is tested first.
        QCOMPARE(actions &&
                     actions->actionNames().contains(QAccessibleActionInterface::pressAction()),
                 role == QAccessible::Button);
    }

    // Pressing the delete strip from the screen reader deletes the note the
    // tools stand around, as a click does.
    void pressingTheDeleteStrip() {
        THusen* note = AddNote({"Alpha"});
        // Entering the note with the mouse puts the tool windows around it, and that is how the
        // strip knows which note a press is meant for.
        note->Form->FormMouseEnter();
        Describe(FormOuterLeft)
            ->actionInterface()
            ->doAction(QAccessibleActionInterface::pressAction());
        // The note is read after its deletion: deleting marks the object, and the pointer can
        // still be followed here.
        QVERIFY(note->Deleted);
        QVERIFY(!FormOuterLeft->Visible());
    }

    // The lock says whether it is on, however it was switched.
    void lockTellsItsState() {
        // One interface is kept through both switches below. Since state() is asked again each
        // time, a state remembered from an earlier call would fail the test.
        QAccessibleInterface* lock = Describe(FormOuterLock);
        QVERIFY(lock->state().checkable);
        QVERIFY(!lock->state().checked);
        // The lock is switched on through the main window's menu action and off by a click on the
        // lock window, so both routes have to reach the state that is read out.
        FormMain->ActionLock->Item()->trigger();
        QVERIFY(lock->state().checked);
        FormOuterLock->FormClick();
        QVERIFY(!lock->state().checked);

        // The lock window goes with the old program, so the interface in lock is dropped too and
        // Describe() is called again for the new one.
        program.reset();
        program = std::make_unique<ProgramFixture>(
            QList<QPair<QString, QByteArray>>{{"wrenpad.ini", "[Settings]\nLock=1\n"}});
        QVERIFY(Describe(FormOuterLock)->state().checked);
    }

    // Each swatch is a button of its own, named by its colour, where it is
    // painted; pressing one recolours the note.
    void swatchesNamedByTheirColours() {
        THusen* note = AddNote({"Alpha"});
        note->Form->FormMouseEnter();
        QAccessibleInterface* strip = Describe(FormOuterTop);
        // The order counts: names[i] must be the swatch at position i from the left.
        const QStringList names{"Light red",
                                "Light yellow",
                                "Light green",
                                "Light blue",
                                "Light magenta",
                                "White",
                                "Button face of the desktop"};
        QCOMPARE(strip->childCount(), names.size());
        for (int i = 0; i < names.size(); ++i) {
            QAccessibleInterface* swatch = strip->child(i);
            QVERIFY(swatch && swatch->isValid());
            QCOMPARE(swatch->text(QAccessible::Name), names[i]);
            QCOMPARE(swatch->role(), QAccessible::Button);
            // Parent, child and index have to agree, or a screen reader walking from the strip to
            // a swatch and back would lose its place.
            QCOMPARE(swatch->parent(), strip);
            QCOMPARE(strip->indexOfChild(swatch), i);
            // Swatches are squares of 24 pixels side by side, so number 2 starts 48 pixels from
            // the strip's left edge. Accessible rectangles and childAt() work in screen
            // coordinates, hence the mapping.
            const QRect painted(FormOuterTop->mapToGlobal(QPoint(24 * i, 0)), QSize(24, 24));
            QCOMPARE(swatch->rect(), painted);
            QCOMPARE(strip->childAt(painted.center().x(), painted.center().y()), swatch);
        }
        QVERIFY(strip->child(0)->text(QAccessible::Description).contains("#FF8080"));
        strip->child(2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // Swatch 2 is "Light green". The value 0x80FF80 reads the same with red or blue in the
        // high byte, so the check does not depend on the byte order of Color().
        QCOMPARE(note->Form->Color(), 0x80FF80);
    }

    // The controls of the editor and of the Settings dialog, by what a screen
    // reader reads for each: its label, or its caption.
    void controlsReadByTheirLabels_data() {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("name");
        // Tells whether a description is expected at all; its wording is not compared.
        QTest::addColumn<bool>("described");
        QTest::newRow("editor: text") << "FormEdit"
                                      << "Memo1"
                                      << "Text of the note" << true;
        QTest::newRow("editor: Ok") << "FormEdit"
                                    << "btnOk"
                                    << "Ok" << true;
        QTest::newRow("editor: Cancel") << "FormEdit"
                                        << "btnCancel"
                                        << "Cancel" << true;
        QTest::newRow("editor: Color") << "FormEdit"
                                       << "btnColor"
                                       << "Color" << true;
        QTest::newRow("editor: Font") << "FormEdit"
                                      << "btnFont"
                                      << "Font" << true;
        QTest::newRow("editor: AntiAlias") << "FormEdit"
                                           << "chkAntiAlias"
                                           << "AntiAlias" << true;
        QTest::newRow("editor: translucency") << "FormEdit"
                                              << "TrackBarAlphablendValue"
                                              << "Translucency" << true;
        QTest::newRow("settings: HusenSpace") << "FormMain"
                                              << "edHusenSpace"
                                              << "HusenSpace" << true;
        QTest::newRow("settings: BorderWidth") << "FormMain"
                                               << "edBorderWidth"
                                               << "BorderWidth" << true;
        QTest::newRow("settings: EnableGrid") << "FormMain"
                                              << "chkEnableGrid"
                                              << "EnableGrid" << true;
        QTest::newRow("settings: GridSize") << "FormMain"
                                            << "edGridSize"
                                            << "GridSize" << true;
        QTest::newRow("settings: Ok") << "FormMain"
                                      << "btnOk"
                                      << "Ok" << false;
        QTest::newRow("settings: Cancel") << "FormMain"
                                          << "Button2"
                                          << "Cancel" << false;
        QTest::newRow("settings: start at login") << "FormMain"
                                                  << "chkStartAtLogin"
                                                  << "Start at login" << true;
        QTest::newRow("settings: icon") << "FormMain"
                                        << "Image1"
                                        << "Wrenpad icon" << false;
        QTest::newRow("window: Menu") << "FormMain"
                                      << "btnMenu"
                                      << "Menu" << true;
    }
    void controlsReadByTheirLabels() {
        QFETCH(QString, form);
        QFETCH(QString, control);
        QFETCH(QString, name);
        QFETCH(bool, described);
        // A form name other than "FormEdit" means FormMain, which holds the Settings controls as
        // well as the menu button.
        TForm* owner = form == "FormEdit" ? static_cast<TForm*>(FormEdit) : FormMain;
        // The search goes by object name through all levels of children, so the control column
        // must hold the name set on the widget, not its caption.
        auto* widget = owner->findChild<QWidget*>(control);
        QVERIFY(widget);
        QCOMPARE(NameOf(widget), name);
        QCOMPARE(!DescriptionOf(widget).isEmpty(), described);
    }

    // The translucency slider also reads out where it stands.
    void translucencySliderReadsItsValue() {
        FormEdit->TrackBarAlphablendValue->SetPosition(3);
        QAccessibleValueInterface* value =
            Describe(FormEdit->TrackBarAlphablendValue)->valueInterface();
        // An interface without a value returns null here, and the two lines below would follow it.
        QVERIFY(value);
        QCOMPARE(value->currentValue().toInt(), 3);
        QCOMPARE(value->maximumValue().toInt(), 8);
    }
};

QTEST_MAIN(TestAccessibility)
#include "test_accessibility.moc"
