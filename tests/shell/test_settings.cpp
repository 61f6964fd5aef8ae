// The main form as the Settings dialog: its design, the values it shows and
// applies, snapping on OK, numbers it accepts, and what a bad number leaves.

#include "appicon.h"
#include "formhusen.h"
#include "formmain.h"
#include "husen.h"
#include "keepabove.h"
#include "modal.h"
#include "programfixture.h"

#include <QtTest>
#include <functional>
#include <memory>

namespace {
// Runs `inside` once the dialog is up; a dialog left open is closed as Cancel.
void WhileOpen(std::function<void()> inside) {
    // The callback is copied into the handler because it runs only once the dialog is up, after
    // this function's own parameter is gone.
    ModalSeam::AnswerNext([inside](TForm* form) {
        inside();
        // Most callbacks click a button, so an answer is already set. Writing mrCancel over it
        // would turn an Ok into a Cancel, hence the test for mrNone.
        if (form->Visible() && form->ModalResult() == mrNone)
            form->SetModalResult(mrCancel);
    });
}

// Chooses Settings from the menu, as the user does.
void OpenSettings(std::function<void()> inside) {
    // The callback has to be armed before Execute, which shows the dialog and returns once it has
    // closed. That is why the tests can check the results on the line after OpenSettings.
    WhileOpen(std::move(inside));
    FormMain->ActionSettings->Execute();
}

void Click(QWidget* button) {
    QTest::mouseClick(button, Qt::LeftButton);
}

// Makes a shown note at exactly `at`. Lines is assigned directly and the form is moved last, so
// the note is neither fitted to its text nor snapped, even with the grid on: it keeps 178 x 33 and
// an off-grid place for Ok to change. The returned form stays usable after the note is deleted.
TFormHusen* NoteAt(QPoint at) {
    THusen* note = HusenList->Add();
    note->Form->Lines = QStringList{"note"};
    note->ShowNote();
    note->Form->move(at);
    return note->Form;
}

// Call this from inside OpenSettings: opening the dialog refills the fields from HusenList, so
// texts set earlier would be lost. The numbers are passed as text so that malformed ones can be
// typed too.
void Fill(const QString& space, const QString& border, bool grid, const QString& size) {
    FormMain->edHusenSpace->SetText(space);
    FormMain->edBorderWidth->SetText(border);
    FormMain->chkEnableGrid->SetChecked(grid);
    FormMain->edGridSize->SetText(size);
}
} // namespace

// Every test works on a program of its own, reached through the globals FormMain and HusenList. A
// test changes settings in HusenList, opens the dialog with a callback that acts as the user, and
// checks HusenList, the notes and program->errors after it has closed. Pointers to notes must not
// be kept across program.reset().
class TestSettings : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFixture> program;

private slots:
    // Runs before each test and each data row. The expected values count on the defaults of a
    // fresh program: HusenSpace 5, BorderWidth 5, GridSize 10 and the grid on.
    void init() { program = std::make_unique<ProgramFixture>(); }
    // Runs after a failed check too. Destroying the fixture here matters because the assignment in
    // init builds the new one before it lets go of the old, and two programs would then exist at
    // once.
    void cleanup() { program.reset(); }

    // Controls are found by object name, and bounds are in the form's coordinates. For a labelled
    // edit the bounds are those of the edit and the caption is its label's. Image1 and Bevel1 have
    // an empty caption since they show no text.
    void layout_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("bounds");
        QTest::addColumn<QString>("caption");
        QTest::newRow("Image1") << "Image1" << QRect(8, 0, 32, 32) << "";
        QTest::newRow("txtVer") << "txtVer" << QRect(48, 8, 101, 17) << "Wrenpad Ver0.08";
        QTest::newRow("Bevel1") << "Bevel1" << QRect(8, 32, 145, 177) << "";
        QTest::newRow("edHusenSpace") << "edHusenSpace" << QRect(24, 56, 113, 21) << "HusenSpace";
        QTest::newRow("edBorderWidth")
            << "edBorderWidth" << QRect(24, 104, 113, 21) << "BorderWidth";
        QTest::newRow("chkEnableGrid") << "chkEnableGrid" << QRect(24, 136, 97, 17) << "EnableGrid";
        QTest::newRow("edGridSize") << "edGridSize" << QRect(24, 176, 113, 21) << "GridSize";
        QTest::newRow("btnOk") << "btnOk" << QRect(8, 216, 75, 25) << "&Ok";
        QTest::newRow("Button2") << "Button2" << QRect(88, 216, 75, 25) << "&Cancel";
        QTest::newRow("chkStartAtLogin")
            << "chkStartAtLogin" << QRect(8, 249, 145, 17) << "Start at login";
        QTest::newRow("chkAllWorkspaces")
            << "chkAllWorkspaces" << QRect(8, 272, 152, 32) << "Show notes on every\nworkspace";
        // The last box starts where the one above ends, 272 + 32 = 304, and itself ends at 336,
        // which leaves 8 pixels to the form's height of 344. A further row means a taller form,
        // and dialogDesign must change with it.
        QTest::newRow("chkAlwaysOnTop")
            << "chkAlwaysOnTop" << QRect(8, 304, 152, 32) << "Keep notes above\nother windows";
    }
    void layout() {
        QFETCH(QString, name);
        QFETCH(QRect, bounds);
        QFETCH(QString, caption);
        auto* control = FormMain->findChild<QWidget*>(name);
        QVERIFY(control);
        // geometry() is relative to the parent, so the bounds mean the form's coordinates only if
        // the control sits directly on the form.
        QCOMPARE(control->parentWidget(), static_cast<QWidget*>(FormMain));
        QCOMPARE(control->geometry(), bounds);
        // The casts pick the caption check that suits the control's kind. A control of none of the
        // three kinds is checked for its place alone.
        if (auto* button = qobject_cast<QAbstractButton*>(control))
            QCOMPARE(button->text(), caption);
        if (auto* text = dynamic_cast<TStaticText*>(control))
            QCOMPARE(text->Caption(), caption);
        // A labelled edit's label stands on its left edge, three pixels above it.
        if (auto* edit = dynamic_cast<TLabeledEdit*>(control)) {
            QLabel* label = edit->EditLabel();
            QCOMPARE(label->text(), caption);
            QCOMPARE(label->x(), bounds.left());
            // QRect::bottom() is the last row inside the rectangle, so + 1 gives the first row
            // below it. For edHusenSpace at 56 the label's bottom must be 52: rows 53, 54 and 55
            // are the gap.
            QCOMPARE(label->geometry().bottom() + 1 + 3, bounds.top());
            QCOMPARE(label->buddy(), control);
        }
    }

    void dialogDesign() {
        QCOMPARE(FormMain->Caption(), QString("Settings"));
        // The designed 168 x 250, a row below for the start-at-login box, two
        // for the workspace box and two for the box that keeps notes above.
        QCOMPARE(FormMain->size(), QSize(168, 344));
        QCOMPARE(FormMain->pos(), QPoint(0, 0));
        QCOMPARE(FormMain->Font(), TFont{});
        QCOMPARE(FormMain->Color(), clBtnFace);
        Qt::WindowFlags flags = FormMain->windowFlags();
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        // These two buttons are what Enter and Esc come down to: Default and Cancel choose the
        // button, and its ModalResult becomes the dialog's answer. howTheDialogCloses tries the
        // keys themselves.
        QVERIFY(FormMain->btnOk->Default());
        QCOMPARE(FormMain->btnOk->ModalResult(), int(mrOk));
        QVERIFY(FormMain->Button2->Cancel());
        QCOMPARE(FormMain->Button2->ModalResult(), int(mrCancel));
        QCOMPARE(FormMain->Image1->Picture().size(), QSize(32, 32));
        // Compared as images because QPixmap has no equality operator.
        QCOMPARE(FormMain->Image1->Picture().toImage(), AppIconPixmap(32).toImage());
        // With this policy Qt emits a signal for a right click instead of handling it, which lets
        // the form open its own menu; see rightClickOffersTheTrayMenu.
        QCOMPARE(FormMain->contextMenuPolicy(), Qt::CustomContextMenu);
    }

    void fieldsShowTheCurrentValues() {
        HusenList->HusenSpace = 7;
        HusenList->BorderWidth = 1000;
        HusenList->EnableGrid = false;
        HusenList->GridSize = 0;
        QStringList shown;
        // Starts as the opposite of what is expected, so the test also fails if the callback never
        // runs.
        bool checked = true;
        OpenSettings([&] {
            // The values are copied out and compared after the dialog has closed. A failing
            // QCOMPARE only returns from the function it stands in, so here it would leave the
            // callback and let the test run on.
            shown << FormMain->edHusenSpace->Text() << FormMain->edBorderWidth->Text()
                  << FormMain->edGridSize->Text();
            checked = FormMain->chkEnableGrid->Checked();
            Click(FormMain->Button2);
        });
        QCOMPARE(shown, QStringList({"7", "1000", "0"}));
        QVERIFY(!checked);
    }

    void howTheDialogCloses_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("applied");
        QTest::newRow("Ok button") << "ok" << true;
        QTest::newRow("Enter in an edit") << "enter" << true;
        QTest::newRow("Cancel button") << "cancel" << false;
        QTest::newRow("Esc in an edit") << "esc" << false;
        // A focused button takes Enter for itself, ahead of the default button, so this must not
        // act as Ok.
        QTest::newRow("Enter on the focused Cancel button") << "enter on cancel" << false;
        QTest::newRow("close box") << "close" << false;
    }
    // Types 9 over the default 5 and closes the dialog in the given way; HusenSpace then tells
    // whether the fields were applied. None of the ways may report an error.
    void howTheDialogCloses() {
        QFETCH(QString, how);
        QFETCH(bool, applied);
        OpenSettings([&] {
            FormMain->edHusenSpace->SetText("9");
            if (how == "ok") {
                Click(FormMain->btnOk);
            } else if (how == "enter") {
                // The key goes to an edit, not to a button, so it has to find its way from there
                // to the default button. Esc below does the same for the cancel button.
                QTest::keyClick(FormMain->edBorderWidth, Qt::Key_Return);
            } else if (how == "cancel") {
                Click(FormMain->Button2);
            } else if (how == "esc") {
                QTest::keyClick(FormMain->edBorderWidth, Qt::Key_Escape);
            } else if (how == "enter on cancel") {
                FormMain->Button2->setFocus();
                QTest::keyClick(FormMain->Button2, Qt::Key_Return);
            } else {
                FormMain->close();
            }
        });
        QVERIFY(!FormMain->Visible());
        QCOMPARE(HusenList->HusenSpace, applied ? 9 : 5);
        QVERIFY(program->errors.isEmpty());
    }

    void okWithoutChangesStoresTheSameAndSnapsAgain() {
        HusenList->HusenSpace = 4;
        HusenList->BorderWidth = 12;
        HusenList->GridSize = 10;
        HusenList->EnableGrid = true;
        TFormHusen* note = NoteAt({37, 43});
        OpenSettings([] { Click(FormMain->btnOk); });
        QCOMPARE(HusenList->HusenSpace, 4);
        QCOMPARE(HusenList->BorderWidth, 12);
        QCOMPARE(HusenList->GridSize, 10);
        QVERIFY(HusenList->EnableGrid);
        // Snapping does not go to the nearest grid point: with a grid of 10, x = 37 becomes 30 and
        // not 40, and y = 43 becomes 40.
        QCOMPARE(note->pos(), QPoint(30, 40));
        // Snapped notes stay where they are.
        OpenSettings([] { Click(FormMain->btnOk); });
        QCOMPARE(note->pos(), QPoint(30, 40));
    }

    // A new margin fits every note to its text with it, shown, hidden and
    // deleted ones alike (they come back so); Ok with the margin as it was
    // leaves each note's size as stored.
    void aNewMarginFitsEveryNote_data() {
        QTest::addColumn<QString>("margin");
        QTest::addColumn<bool>("fits");
        QTest::newRow("30") << "30" << true;
        QTest::newRow("0") << "0" << true;
        // 5 is the margin a fresh program already has, so this row presses Ok without changing it.
        QTest::newRow("the same, 5") << "5" << false;
    }
    void aNewMarginFitsEveryNote() {
        QFETCH(QString, margin);
        QFETCH(bool, fits);
        HusenList->EnableGrid = false;
        TFormHusen* shown = NoteAt({40, 40});
        TFormHusen* hidden = NoteAt({40, 140});
        TFormHusen* deleted = NoteAt({40, 240});
        // Assigning Lines does not resize the form, so this note still has the stored size
        // although its text needs more room. Its fitted size therefore differs clearly from the
        // stored one.
        hidden->Lines = QStringList{"a longer line than the others", "and a second"};
        hidden->Hide();
        HusenList->DeleteById(deleted->Id);
        const QSize stored(178, 33);
        OpenSettings([&] {
            Fill(margin, "5", false, "10");
            Click(FormMain->btnOk);
        });
        QCOMPARE(HusenList->HusenSpace, margin.toInt());
        for (TFormHusen* note : {shown, hidden, deleted}) {
            // The size is read before FitToText, which may change it. If Ok has already fitted the
            // note with the new margin, fitting again changes nothing and both sizes agree. This
            // way no pixel sizes that depend on the font are written down.
            const QSize now = note->size();
            note->FitToText();
            QCOMPARE(now, fits ? note->size() : stored);
        }
        QVERIFY(!hidden->Visible());
        QVERIFY(program->errors.isEmpty());
    }

    // Coordinates go to a multiple of 20 towards zero: 37 becomes 20, 55 becomes 40, and -17
    // becomes 0 where rounding down would give -20.
    void gridSwitchedOnSnapsEveryNoteDeletedOnesToo() {
        HusenList->EnableGrid = false;
        TFormHusen* plain = NoteAt({37, 43});
        TFormHusen* negative = NoteAt({-17, 8});
        TFormHusen* deleted = NoteAt({55, 66});
        // DeleteCurrent acts on the selected note, so the selection has to come first.
        HusenList->SelectById(deleted->Id);
        HusenList->DeleteCurrent();
        OpenSettings([] {
            Fill("5", "5", true, "20");
            Click(FormMain->btnOk);
        });
        QCOMPARE(plain->pos(), QPoint(20, 40));
        QCOMPARE(negative->pos(), QPoint(0, 0));
        QCOMPARE(deleted->pos(), QPoint(40, 60));
        QVERIFY(!deleted->Visible());
    }

    void gridOffOrOfSizeZeroMovesNothing_data() {
        QTest::addColumn<bool>("grid");
        QTest::addColumn<QString>("size");
        QTest::newRow("grid off") << false << "10";
        // 0 lies within the field's range and is stored with the grid on. There are no multiples
        // of 0 to snap to, so it has to count as no grid.
        QTest::newRow("grid of size 0") << true << "0";
    }
    void gridOffOrOfSizeZeroMovesNothing() {
        QFETCH(bool, grid);
        QFETCH(QString, size);
        // The grid is on with size 10 at this point, yet the note stands off it: moving the form
        // does not snap, only Ok does.
        TFormHusen* note = NoteAt({37, 43});
        OpenSettings([&] {
            Fill("5", "5", grid, size);
            Click(FormMain->btnOk);
        });
        QCOMPARE(HusenList->EnableGrid, grid);
        QCOMPARE(note->pos(), QPoint(37, 43));
        QVERIFY(program->errors.isEmpty());
    }

    // The same text goes into all three number fields, so each value must fit the narrowest range,
    // HusenSpace's 0 to 100. Hex is worked out as usual: $1A is 16 + 10 = 26 and $64 is 6 * 16 + 4
    // = 100. A blank is accepted in front but not behind, as the rows for bad numbers show.
    void numbersTheFieldsAccept_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("a leading blank") << " 12" << 12;
        QTest::newRow("dollar hex") << "$1A" << 26;
        QTest::newRow("0x hex") << "0x1A" << 26;
        QTest::newRow("minus zero") << "-0" << 0;
        QTest::newRow("the largest margin") << "100" << 100;
        QTest::newRow("the largest margin in hex") << "$64" << 100;
        QTest::newRow("plus sign") << "+3" << 3;
        QTest::newRow("zero") << "0" << 0;
    }
    void numbersTheFieldsAccept() {
        QFETCH(QString, text);
        QFETCH(int, value);
        OpenSettings([&] {
            Fill(text, text, false, text);
            Click(FormMain->btnOk);
        });
        QVERIFY(program->errors.isEmpty());
        QCOMPARE(HusenList->HusenSpace, value);
        QCOMPARE(HusenList->BorderWidth, value);
        QCOMPARE(HusenList->GridSize, value);
    }

    // The fields are applied in order; a text that is no number, or a number
    // outside the field's range, stops there, reported with the field's label
    // and the text as typed. No note changes its size or place.
    void aBadNumberStopsAtItsField_data() {
        // After the field and its text come the four settings expected after Ok, in the order they
        // are applied: HusenSpace, BorderWidth, EnableGrid, GridSize. Fields before the bad one
        // hold the new 9, 8 and true; the bad one and those after it keep 5, 5, false and 10.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("bad");
        QTest::addColumn<int>("husenSpace");
        QTest::addColumn<int>("borderWidth");
        QTest::addColumn<bool>("enableGrid");
        QTest::addColumn<int>("gridSize");
        QTest::addColumn<QString>("report");
        // This has to be a QString: the + in the rows would not compile between two plain
        // literals.
        const QString notInt = "is not a valid integer value.";
        QTest::newRow("bad HusenSpace")
            << "edHusenSpace"
            << "seven" << 5 << 5 << false << 10 << "HusenSpace: 'seven' " + notInt;
        QTest::newRow("bad BorderWidth")
            << "edBorderWidth"
            << "1.5" << 9 << 5 << false << 10 << "BorderWidth: '1.5' " + notInt;
        // GridSize comes last, so everything ahead of it is already stored, the switched-on grid
        // included; only the size stays 10.
        QTest::newRow("trailing blank in GridSize")
            << "edGridSize"
            << "12 " << 9 << 8 << true << 10 << "GridSize: '12 ' " + notInt;
        QTest::newRow("empty GridSize") << "edGridSize"
                                        << "" << 9 << 8 << true << 10 << "GridSize: '' " + notInt;
        QTest::newRow("negative HusenSpace")
            << "edHusenSpace"
            << "-30" << 5 << 5 << false << 10 << "HusenSpace: '-30' is not a value from 0 to 100.";
        QTest::newRow("HusenSpace above its range")
            << "edHusenSpace"
            << "101" << 5 << 5 << false << 10 << "HusenSpace: '101' is not a value from 0 to 100.";
        QTest::newRow("negative BorderWidth")
            << "edBorderWidth"
            << "-1" << 9 << 5 << false << 10 << "BorderWidth: '-1' is not a value from 0 to 1000.";
        QTest::newRow("negative GridSize")
            << "edGridSize"
            << "-7" << 9 << 8 << true << 10 << "GridSize: '-7' is not a value from 0 to 1000.";
        // $3E9 is 3 * 256 + 14 * 16 + 9 = 1001, one above the limit. The report quotes the text
        // with its blank and in hex, not the converted number.
        QTest::newRow("GridSize above its range, in hex after a blank")
            << "edGridSize"
            << " $3E9" << 9 << 8 << true << 10
            << "GridSize: ' $3E9' is not a value from 0 to 1000.";
    }
    void aBadNumberStopsAtItsField() {
        QFETCH(QString, field);
        QFETCH(QString, bad);
        QFETCH(int, husenSpace);
        QFETCH(int, borderWidth);
        QFETCH(bool, enableGrid);
        QFETCH(int, gridSize);
        QFETCH(QString, report);
        // Switched off first so that the true from Fill shows whether EnableGrid was reached.
        HusenList->EnableGrid = false;
        TFormHusen* note = NoteAt({37, 43});
        const QSize size = note->size();
        OpenSettings([&] {
            Fill("9", "8", true, "20");
            // Good values go into every field first and one is then spoiled, so whatever is left
            // unapplied is due to this field alone.
            FormMain->findChild<TLabeledEdit*>(field)->SetText(bad);
            Click(FormMain->btnOk);
        });
        // A bad number does not keep the dialog open: it closes, and the error is reported.
        QVERIFY(!FormMain->Visible());
        QCOMPARE(HusenList->HusenSpace, husenSpace);
        QCOMPARE(HusenList->BorderWidth, borderWidth);
        QCOMPARE(HusenList->EnableGrid, enableGrid);
        QCOMPARE(HusenList->GridSize, gridSize);
        // This holds even in the GridSize rows, where the grid is now on with the old size 10 and
        // a snap would give (30, 40).
        QCOMPARE(note->pos(), QPoint(37, 43)); // never snapped
        // A new margin fits the note to its text again; the old one leaves
        // its stored size.
        const QSize now = note->size();
        note->FitToText();
        // husenSpace is 5 in the rows where that field itself was bad, so the margin never
        // changed. In the others 9 was stored before the stop, and the note must already have its
        // fitted size.
        QCOMPARE(now, husenSpace == 5 ? size : note->size());
        // Compares the whole list, so there must be exactly one report.
        QCOMPARE(program->errors, QStringList{report});
    }

    // From the tray menu or the dialog's own right-click menu: the fields are
    // refilled, the second showing is refused, and the dialog stays open.
    void settingsChosenWhileTheDialogIsOpen() {
        HusenList->HusenSpace = 6;
        QString refilled;
        bool stillOpen = false;
        QStringList errorsInside;
        OpenSettings([&] {
            FormMain->edHusenSpace->SetText("99");
            // Triggers the menu's own item while the first dialog is still waiting for its answer.
            FormMain->ActionSettings->Item()->trigger();
            refilled = FormMain->edHusenSpace->Text();
            stillOpen = FormMain->Visible() && FormMain->ModalResult() == mrNone;
            // Copied before Ok is pressed, so the count covers the refused second showing and
            // nothing that Ok might add.
            errorsInside = program->errors;
            Click(FormMain->btnOk);
        });
        QCOMPARE(refilled, QString("6"));
        QVERIFY(stillOpen);
        QCOMPARE(errorsInside.size(), 1);
        // Ok applies what the fields hold now, the refilled 6; the 99 typed before is lost.
        QCOMPARE(HusenList->HusenSpace, 6);
    }

    void rightClickOffersTheTrayMenu() {
        bool menuShown = false;
        OpenSettings([&] {
            // On a control without a menu of its own: it goes on to the form.
            QPoint at(5, 5);
            QContextMenuEvent event(QContextMenuEvent::Mouse, at,
                                    FormMain->txtVer->mapToGlobal(at));
            // sendEvent delivers at once, so the menu's state can be read on the next line. A
            // context menu event that the label ignores is passed on by Qt to its parent, the
            // form.
            QApplication::sendEvent(FormMain->txtVer, &event);
            menuShown = FormMain->PopupMenu1->isVisible();
            // Put away before the click, so that no open popup stands between the mouse and the
            // dialog.
            FormMain->PopupMenu1->hide();
            Click(FormMain->Button2);
        });
        QVERIFY(menuShown);
    }

    void tabOrderVisitsGridSizeBeforeEnableGrid() {
        QString first;
        QStringList order;
        OpenSettings([&] {
            first = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : "";
            // The dialog's own first focus has been recorded above; setting it here gives the walk
            // a fixed start whatever that was.
            FormMain->edHusenSpace->setFocus();
            // There are nine stops, so the ninth Tab must come back to edHusenSpace. GridSize
            // comes before EnableGrid although it stands lower on the form, so the order does not
            // follow the layout.
            for (int i = 0; i < 9; ++i) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                order << QApplication::focusWidget()->objectName();
            }
            Click(FormMain->Button2);
        });
        QCOMPARE(first, QString("edHusenSpace"));
        QCOMPARE(order, QStringList({"edBorderWidth", "edGridSize", "chkEnableGrid", "btnOk",
                                     "Button2", "chkStartAtLogin", "chkAllWorkspaces",
                                     "chkAlwaysOnTop", "edHusenSpace"}));
    }

    // The captions break into two lines to fit; each is read as one.
    void twoLineBoxCaptionsFitAndReadAsOneLine_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("read");
        QTest::newRow("workspaces") << "chkAllWorkspaces"
                                    << "Show notes on every workspace";
        QTest::newRow("above") << "chkAlwaysOnTop"
                               << "Keep notes above other windows";
    }
    void twoLineBoxCaptionsFitAndReadAsOneLine() {
        QFETCH(QString, name);
        QFETCH(QString, read);
        auto* box = FormMain->findChild<TCheckBox*>(name);
        QVERIFY(box);
        // sizeHint is the room the box wants for its caption in the current font and style. It
        // must fit into the designed 152 x 32, or the text would be cut off.
        const QSize wanted = box->sizeHint();
        QVERIFY2(wanted.width() <= box->width() && wanted.height() <= box->height(),
                 qPrintable(QString("%1x%2").arg(wanted.width()).arg(wanted.height())));
        QVERIFY(box->geometry().bottom() < FormMain->height());
        QCOMPARE(box->accessibleName(), read);
    }

    // The two switches that apply to every note at once, each named by its
    // key in wrenpad.ini: "Show notes on every workspace" (AllWorkspaces, on
    // without the key in the file) and "Keep notes above other windows"
    // (AlwaysOnTop, off without it). The box shows the switch; OK applies it
    // to every note at once (and to the notes made later), Cancel to none;
    // it is saved under its own key, the other keys unchanged. Above: the
    // dialogs go above with the notes, and a note is marked without being
    // made anew.
    void everyNoteSwitch_data() {
        // `shown` is the switch as read from the stored file, `ticked` what the user leaves in the
        // box, `answer` how the dialog ends, and `after` the switch from then on. With OK `after`
        // equals `ticked`, with Cancel it equals `shown`.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("after");
        // HusenSpace=7 and Lock=1 differ from the defaults, so finding them in the file at the end
        // shows that they were read and kept. The switch's line is appended and so falls into the
        // same section.
        const QByteArray without("[Settings]\r\nHusenSpace=7\r\nLock=1\r\n");
        const QByteArray workspacesOff = without + "AllWorkspaces=0\r\n";
        const QByteArray aboveOn = without + "AlwaysOnTop=1\r\n";
        QTest::newRow("workspaces, no key: on; untick, OK")
            << "AllWorkspaces" << without << true << false << int(mrOk) << false;
        QTest::newRow("workspaces, no key: on; untick, Cancel")
            << "AllWorkspaces" << without << true << false << int(mrCancel) << true;
        QTest::newRow("workspaces off; tick, OK")
            << "AllWorkspaces" << workspacesOff << false << true << int(mrOk) << true;
        QTest::newRow("workspaces off; OK as it is")
            << "AllWorkspaces" << workspacesOff << false << false << int(mrOk) << false;
        QTest::newRow("above, no key: off; tick, OK")
            << "AlwaysOnTop" << without << false << true << int(mrOk) << true;
        QTest::newRow("above, no key: off; tick, Cancel")
            << "AlwaysOnTop" << without << false << true << int(mrCancel) << false;
        QTest::newRow("above on; untick, OK")
            << "AlwaysOnTop" << aboveOn << true << false << int(mrOk) << false;
        QTest::newRow("above on; OK as it is")
            << "AlwaysOnTop" << aboveOn << true << true << int(mrOk) << true;
    }
    void everyNoteSwitch() {
        QFETCH(QString, key);
        QFETCH(QByteArray, stored);
        QFETCH(bool, shown);
        QFETCH(bool, ticked);
        QFETCH(int, answer);
        QFETCH(bool, after);
        const bool above = key == "AlwaysOnTop";
        // init has already started a program without this file. It must be gone before the next
        // one is built, and the file has to be there from the start because the settings are
        // expected to be in force straight away.
        program.reset();
        program = std::make_unique<ProgramFixture>(
            QList<QPair<QString, QByteArray>>{{"wrenpad.ini", stored}});
        // The switch as the program holds it, its box, and what a note shows of
        // it: above or not, or its workspaces (every one when on, its own when
        // off: nothing else).
        const auto setting = [&] {
            return above ? HusenList->AlwaysOnTop : HusenList->AllWorkspaces;
        };
        const auto box = [&] {
            return above ? FormMain->chkAlwaysOnTop : FormMain->chkAllWorkspaces;
        };
        // Both kinds of state become an int, so the same comparisons serve either switch.
        const auto noteShows = [&](TFormHusen* form) {
            return above ? int(KeepAbove::IsAbove(form)) : int(form->Workspaces());
        };
        const auto expected = [&](bool on) {
            return above ? int(on) : int(on ? TWorkspaces::Every : TWorkspaces::Own);
        };
        TFormHusen* note = NoteAt({100, 100});
        QCOMPARE(setting(), shown);
        QCOMPARE(noteShows(note), expected(shown));
        // Both start as the opposite of the expected value, so a callback that never ran cannot
        // pass.
        bool boxShown = !shown, dialogAbove = !shown;
        OpenSettings([&] {
            boxShown = box()->Checked();
            dialogAbove = KeepAbove::IsAbove(FormMain);
            box()->SetChecked(ticked);
            // Sets the answer directly, so one callback serves the OK and the Cancel rows.
            // WhileOpen sees that it is no longer mrNone and leaves it alone.
            FormMain->SetModalResult(answer);
        });
        QCOMPARE(boxShown, shown);
        if (above)
            QCOMPARE(dialogAbove, shown);
        QCOMPARE(setting(), after);
        QCOMPARE(noteShows(note), expected(after));
        // A note made after the dialog has closed must take up the switch as well.
        QCOMPARE(noteShows(NoteAt({200, 200})), expected(after));
        if (above) {
            QCOMPARE(KeepAbove::DialogsAbove(), after);
            // Marked without being made anew: the note is still on view.
            QVERIFY(note->isVisible());
        }

        // The settings are read back only after Exit, which writes them.
        program->Exit();
        const QByteArray saved = program->Read("wrenpad.ini");
        // The key is expected in every row, even where the file lacked it and the dialog was
        // cancelled: the first Cancel row must end with AllWorkspaces=1.
        const QByteArray line = (key + (after ? "=1" : "=0")).toUtf8();
        QVERIFY2(saved.contains(line), saved.constData());
        QVERIFY2(saved.contains("HusenSpace=7") && saved.contains("Lock=1"), saved.constData());
    }
};

// Makes the application object that widgets need and runs the private slots. The moc file is
// included below because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestSettings)
#include "test_settings.moc"
