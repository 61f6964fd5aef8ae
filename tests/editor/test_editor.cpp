// The note editor, run on real note windows: what it shows of a note, where it
// opens, what OK and Cancel do, the deletion of an emptied note, and its keys.

#include "dialogseam.h"
#include "formedit.h"
#include "formhusen.h"
#include "formmain.h"
#include "husen.h"
#include "memoouter.h"
#include "modal.h"
#include "programfixture.h"
#include "screen.h"
#include "windowstack.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QtTest>
#include <functional>
#include <memory>

namespace {
// Reads the global form pointers anew on each call. The fixture is replaced between tests, so a
// list kept from an earlier one could hold pointers to forms that are gone.
QList<TForm*> Outers() {
    return {FormOuterLeft, FormOuterBottom, FormOuterRight, FormOuterTop, FormOuterLock};
}
// One visible form is enough for true, so a check of !AnyOuterVisible() demands that all five are
// hidden.
bool AnyOuterVisible() {
    for (TForm* outer : Outers())
        if (outer->Visible())
            return true;
    return false;
}

// Adds a note to HusenList and shows it at the given place. The list keeps the note; the caller
// gets only a plain pointer to its form. A negative font height is a size in pixels, so -11 means
// 11 pixels.
TFormHusen* NewNote(QPoint at, const QStringList& lines, int fontHeight = -11) {
    THusen* note = HusenList->Add();
    TFont font;
    font.Height = fontHeight;
    note->Form->SetFont(font);
    note->Form->move(at);
    note->Form->Lines = lines;
    // Comes after the font and the lines are set, because the fit depends on both. Fitted earlier,
    // the note would keep a size that FittedSize does not predict.
    note->Form->FitToText();
    note->ShowNote();
    return note->Form;
}

// Runs `inside` once the editor is up. An editor that `inside` leaves open
// (a failed check returns early) is closed as Cancel, so no test hangs.
void WhileEditing(std::function<void()> inside) {
    // Set up before the editor opens, since the call that opens it does not return until it has
    // closed. A failed QCOMPARE or QVERIFY in `inside` leaves only that lambda, so the code after
    // it here still runs and the test function goes on to its later checks.
    ModalSeam::AnswerNext([inside](TForm* form) {
        inside();
        // A result other than mrNone means a button or key has already decided. Setting mrCancel
        // regardless would turn a test's OK into a Cancel.
        if (form->Visible() && form->ModalResult() == mrNone)
            form->SetModalResult(mrCancel);
    });
}

// Opens the editor on the note and returns once it has closed. The lambdas can therefore fill the
// test's local variables by reference, and checks after this call see the note as the editor left
// it.
void Edit(TFormHusen* note, std::function<void()> inside) {
    WhileEditing(std::move(inside));
    note->EditNote();
}

// Sends a real press and release to the middle of the widget, so the button's own handling sets
// the result, opens the dialog or toggles the box, as it would for a user.
void Click(QWidget* button) {
    QTest::mouseClick(button, Qt::LeftButton);
}

// The note's size when fitted to these lines in this font, with the default margin of 5.
QSize FittedSize(const QStringList& lines, const TFont& font) {
    // Works the size out separately from FitToText: the widest line plus 5 pixels on either side,
    // and one line height for every line, empty ones included. Two lines in a font 13 pixels high
    // give 2 * 13 + 10 = 36.
    QFontMetrics metrics(font.ToQFont());
    int width = 0;
    for (const QString& line : lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    // A note is fitted to at most 4096 pixels a side.
    return QSize(std::min(width + 10, 4096),
                 std::min(metrics.height() * int(lines.size()) + 10, 4096));
}

// Keeps the value and the switch in step: 255 is opaque and turns blending off, while 254 already
// turns it on.
void SetAlpha(TFormHusen* note, int alpha) {
    note->SetAlphaBlendValue(alpha);
    note->SetAlphaBlend(alpha < 255);
}
} // namespace

// Qt Test calls init and cleanup around every test, and around every row of a test that has a
// _data slot of the same name. Each row thus starts with a new program and no notes, which tests
// that use GetNote(0) or compare the note count rely on.
class TestEditor : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFixture> program;

private slots:
    void init() {
        program = std::make_unique<ProgramFixture>();
        QCursor::setPos(2000, 2000); // off every window, so no note is entered by accident
    }
    // Ends the old program before the next init makes another. Left to the assignment in init, the
    // new fixture would be built while the old one still existed.
    void cleanup() { program.reset(); }

    // The form as designed.
    void layout_data() {
        // Bounds are relative to the parent, not to the form: btnOk at x 8 in PanelCmd, which
        // starts at 416, stands at 424 on the form. The two panels fill the form's width, 416 +
        // 108 = 524, the size formDesign checks.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QRect>("bounds");
        QTest::addColumn<QString>("caption");
        QTest::newRow("Panel2") << "Panel2"
                                << "FormEdit" << QRect(0, 0, 416, 321) << "Panel2";
        // A margin of 6 on all sides fills Panel2: 6 + 404 + 6 = 416 and 6 + 309 + 6 = 321. The
        // empty caption is not compared, as the memo is neither a button nor a panel.
        QTest::newRow("Memo1") << "Memo1"
                               << "Panel2" << QRect(6, 6, 404, 309) << "";
        QTest::newRow("PanelCmd") << "PanelCmd"
                                  << "FormEdit" << QRect(416, 0, 108, 321) << "";
        QTest::newRow("btnOk") << "btnOk"
                               << "PanelCmd" << QRect(8, 16, 41, 25) << "&Ok";
        // Starts at x 48, the last pixel column of btnOk (8 + 41 - 1), so the two buttons share a
        // column. Moving either by one pixel fails its row.
        QTest::newRow("btnCancel") << "btnCancel"
                                   << "PanelCmd" << QRect(48, 16, 49, 25) << "&Cancel";
        QTest::newRow("btnColor") << "btnColor"
                                  << "PanelCmd" << QRect(8, 48, 89, 25) << "&Color";
        QTest::newRow("btnFont") << "btnFont"
                                 << "PanelCmd" << QRect(8, 80, 89, 25) << "&Font";
        QTest::newRow("chkAntiAlias") << "chkAntiAlias"
                                      << "PanelCmd" << QRect(16, 112, 81, 17) << "&AntiAlias";
        QTest::newRow("TrackBarAlphablendValue") << "TrackBarAlphablendValue"
                                                 << "PanelCmd" << QRect(8, 136, 89, 33) << "";
    }
    void layout() {
        QFETCH(QString, name);
        QFETCH(QString, parent);
        QFETCH(QRect, bounds);
        QFETCH(QString, caption);
        // The search goes down through nested children, so controls inside the panels are found
        // from the form. The check that follows ends the test on a missing name before the pointer
        // is used.
        auto* control = FormEdit->findChild<QWidget*>(name);
        QVERIFY(control);
        QCOMPARE(control->parentWidget()->objectName(), parent);
        QCOMPARE(control->geometry(), bounds);
        if (auto* button = qobject_cast<QAbstractButton*>(control))
            QCOMPARE(button->text(), caption);
        if (auto* panel = dynamic_cast<TPanel*>(control))
            QCOMPARE(panel->Caption(), caption);
    }

    void formDesign() {
        QCOMPARE(FormEdit->Caption(), QString("Wrenpad Edit"));
        QCOMPARE(FormEdit->size(), QSize(524, 321));
        QVERIFY(FormEdit->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(FormEdit->Color(), clBtnFace);
        QCOMPARE(FormEdit->Font(), TFont{});
        QVERIFY(!FormEdit->Visible());
        QCOMPARE(FormEdit->btnOk->ModalResult(), int(mrOk));
        // OK is not the default button, in keeping with Enter in the memo starting a new line,
        // which enterInTheMemoStartsANewLine tries with real keys.
        QVERIFY(!FormEdit->btnOk->Default());
        QCOMPARE(FormEdit->btnCancel->ModalResult(), int(mrCancel));
        QVERIFY(FormEdit->btnCancel->Cancel());
        // Nine positions, 0 to 8, stand for the 256 alpha values;
        // translucencyThroughTheTrackBar_data holds the conversion both ways.
        QCOMPARE(FormEdit->TrackBarAlphablendValue->Min(), 0);
        QCOMPARE(FormEdit->TrackBarAlphablendValue->Max(), 8);
        QCOMPARE(FormEdit->TrackBarAlphablendValue->PageSize(), 1);
        QCOMPARE(FormEdit->TrackBarAlphablendValue->orientation(), Qt::Horizontal);
        QVERIFY(FormEdit->Memo1->WordWrap());
        QCOMPARE(FormEdit->Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    }

    // The memo takes the form's font; the command panel keeps its own.
    void memoFollowsTheFontButtonsKeepTheirs() {
        TFont big;
        big.Name = "DejaVu Serif";
        big.Height = -20;
        FormEdit->SetFont(big);
        QCOMPARE(FormEdit->Memo1->font().pixelSize(), 20);
        QCOMPARE(FormEdit->Memo1->font().family(), QString("DejaVu Serif"));
        // The panel's controls stay at 11 pixels and in Tahoma although the form's font has
        // changed, so a font set on the form must not reach them by inheritance.
        QCOMPARE(FormEdit->btnOk->font().pixelSize(), 11);
        QCOMPARE(FormEdit->chkAntiAlias->font().family(), QString("Tahoma"));
    }

    // The rows fit one rule. The bar opens at (alpha + 1) / 32, rounded down: 100 gives 101 / 32 =
    // 3. OK gives back position * 32 - 1: 3 gives 95. Position 0 is the exception and gives 255,
    // so a note can't be made invisible.
    void translucencyThroughTheTrackBar_data() {
        QTest::addColumn<int>("alpha");
        QTest::addColumn<int>("opensAt");
        QTest::addColumn<int>("moveTo"); // -1: left as it opened
        QTest::addColumn<int>("alphaAfter");
        QTest::addColumn<bool>("translucentAfter");
        QTest::newRow("255 opens at 8 and stays") << 255 << 8 << -1 << 255 << false;
        // OK changes the note even though the bar was not touched: 255 / 32 rounds down to 7, and
        // 7 * 32 - 1 = 223.
        QTest::newRow("254 opens at 7 and becomes 223") << 254 << 7 << -1 << 223 << true;
        QTest::newRow("100 opens at 3 and becomes 95") << 100 << 3 << -1 << 95 << true;
        // 31 is the lowest alpha that survives, as 32 / 32 = 1 and 1 * 32 - 1 = 31. One less falls
        // to position 0 and comes back opaque, as the next row shows.
        QTest::newRow("31 opens at 1 and stays") << 31 << 1 << -1 << 31 << true;
        QTest::newRow("30 opens at 0 and becomes opaque") << 30 << 0 << -1 << 255 << false;
        QTest::newRow("0 opens at 0 and becomes opaque") << 0 << 0 << -1 << 255 << false;
        QTest::newRow("moved to 0: opaque, not 0") << 255 << 8 << 0 << 255 << false;
        QTest::newRow("moved to 1: 31, translucent") << 255 << 8 << 1 << 31 << true;
        QTest::newRow("moved to 4: 127") << 255 << 8 << 4 << 127 << true;
        // The bar holds 12 to its maximum of 8, which means opaque. Taken as it stands, 12 would
        // give 12 * 32 - 1 = 383, beyond the range of alpha.
        QTest::newRow("moved past the end: kept at 8") << 100 << 3 << 12 << 255 << false;
    }
    void translucencyThroughTheTrackBar() {
        QFETCH(int, alpha);
        QFETCH(int, opensAt);
        QFETCH(int, moveTo);
        QFETCH(int, alphaAfter);
        QFETCH(bool, translucentAfter);
        TFormHusen* note = NewNote({50, 50}, {"text"});
        SetAlpha(note, alpha);
        Edit(note, [&] {
            // Checked before the bar is moved, so a wrong opening position can't be hidden by the
            // move.
            QCOMPARE(FormEdit->TrackBarAlphablendValue->Position(), opensAt);
            if (moveTo >= 0)
                FormEdit->TrackBarAlphablendValue->SetPosition(moveTo);
            Click(FormEdit->btnOk);
        });
        QCOMPARE(note->AlphaBlendValue(), alphaAfter);
        QCOMPARE(note->AlphaBlend(), translucentAfter);
    }

    void placement_data() {
        // The editor opens at the note's corner, held between 0 and the last place where its 524
        // by 321 pixels still fit. On a screen 1920 by 1080 that is (1396, 759), so a note at x
        // 1820 gets its editor at x 1396.
        const int sw = Screen::Width(), sh = Screen::Height();
        QTest::addColumn<QPoint>("note");
        QTest::addColumn<QPoint>("editor");
        QTest::newRow("over the note") << QPoint(100, 50) << QPoint(100, 50);
        QTest::newRow("fits exactly") << QPoint(sw - 524, sh - 321) << QPoint(sw - 524, sh - 321);
        QTest::newRow("near the right edge") << QPoint(sw - 100, 50) << QPoint(sw - 524, 50);
        QTest::newRow("near the bottom edge") << QPoint(100, sh - 20) << QPoint(100, sh - 321);
        QTest::newRow("near the bottom right corner")
            << QPoint(sw - 10, sh - 10) << QPoint(sw - 524, sh - 321);
        QTest::newRow("negative coordinates") << QPoint(-40, -30) << QPoint(0, 0);
        // The limit is the width that Screen::Width gives, so a note beyond it gets its editor
        // back inside that width, at the same height.
        QTest::newRow("on a display to the right")
            << QPoint(sw + 200, 100) << QPoint(sw - 524, 100);
    }
    void placement() {
        QFETCH(QPoint, note);
        QFETCH(QPoint, editor);
        TFormHusen* form = NewNote(note, {"text"});
        // Taken while the editor is open and compared after it has closed, so a failed comparison
        // ends the test itself and not just the lambda.
        QPoint shownAt;
        Edit(form, [&] {
            shownAt = FormEdit->pos();
            Click(FormEdit->btnCancel);
        });
        QCOMPARE(shownAt, editor);
    }

    // What the editor shows of the note, and the window stack while it is open.
    void opensWithTheNotesValues() {
        TFormHusen* other = NewNote({0, 0}, {"other"});
        TFormHusen* note = NewNote({100, 100}, {"first", "second"});
        // Colours hold red in the lowest byte: 0x0080FF is red FF, green 80, blue 00.
        // okAppliesEverything checks the same order in the drawn picture.
        note->SetColor(0x0080FF);
        TFont font;
        font.Name = "DejaVu Serif";
        font.Height = -15;
        font.Style = fsItalic;
        font.Color = 0x004000;
        note->SetFont(font);
        note->AntiAlias = true;
        // Called directly because init has parked the cursor away from the windows. It brings up
        // the outer forms, so that finding them hidden inside the editor proves that opening it
        // hid them.
        note->FormMouseEnter();
        QVERIFY(AnyOuterVisible());
        Edit(note, [&] {
            QVERIFY(!AnyOuterVisible());
            QVERIFY(!FormMain->Timer1->Enabled());
            QList<TForm*> order = WindowStack::Order();
            // The order runs from the bottom of the stack upwards: the edited note has gone below
            // the others, while the editor has a higher index than `other` and so lies above it.
            QCOMPARE(order.first(), static_cast<TForm*>(note));
            QVERIFY(order.indexOf(FormEdit) > order.indexOf(other));
            QCOMPARE(FormEdit->Memo1->Lines(), QStringList({"first", "second"}));
            QCOMPARE(FormEdit->Color(), 0x0080FF);
            QCOMPARE(FormEdit->Font(), font);
            QCOMPARE(FormEdit->Memo1->font().pixelSize(), 15);
            QVERIFY(FormEdit->chkAntiAlias->Checked());
            QVERIFY(FormEdit->Memo1->hasFocus());
            // The other windows wait while the editor is open.
            QVERIFY(!note->isEnabled());
            QVERIFY(!other->isEnabled());
            Click(FormEdit->btnCancel);
        });
        // The windows are disabled only while the editor runs. Were they not enabled again on
        // closing, the note would take no more clicks.
        QVERIFY(note->isEnabled());
        QVERIFY(!FormEdit->Visible());
    }

    void okAppliesEverything() {
        TFormHusen* note = NewNote({20, 20}, {"old"});
        TFont chosen;
        chosen.Name = "DejaVu Serif";
        chosen.Height = -16;
        chosen.Style = fsBold;
        Edit(note, [&] {
            FormEdit->Memo1->SetText("Hello\nthe wide world");
            // The answer has to be waiting before the click, because the dialog opens and is
            // answered within it. The same holds for the font below.
            DialogSeam::AnswerNextColor(0x336699);
            Click(FormEdit->btnColor);
            DialogSeam::AnswerNextFont(chosen);
            Click(FormEdit->btnFont);
            // The chosen font shows in the memo at once, before OK; the note itself gets it only
            // when the editor closes with OK.
            QCOMPARE(FormEdit->Memo1->font().pixelSize(), 16);
            Click(FormEdit->chkAntiAlias);
            FormEdit->TrackBarAlphablendValue->SetPosition(4);
            Click(FormEdit->btnOk);
        });
        QCOMPARE(note->Lines, QStringList({"Hello", "the wide world"}));
        QCOMPARE(note->Color(), 0x336699);
        QCOMPARE(note->Font(), chosen);
        // Position 4 gives 4 * 32 - 1 = 127.
        QCOMPARE(note->AlphaBlendValue(), 127);
        QVERIFY(note->AlphaBlend());
        QVERIFY(note->AntiAlias);
        QCOMPARE(note->size(), FittedSize(note->Lines, chosen));
        // Drawn again, in the new colour.
        QCOMPARE(QColor(note->RenderBitmap->Image().pixel(note->width() - 3, note->height() - 3)),
                 QColor(0x99, 0x66, 0x33));
        // -1 means that no note is waiting to be deleted; an edit that leaves text must not set
        // it.
        QCOMPARE(FormMain->PendingDeleteId, -1);
    }

    void cancelledDialogsChangeNothing() {
        TFormHusen* note = NewNote({20, 20}, {"text"});
        note->SetColor(0x123456);
        Edit(note, [&] {
            // An empty optional stands for a dialog closed without a choice.
            DialogSeam::AnswerNextColor(std::nullopt);
            Click(FormEdit->btnColor);
            // The dialog was given the editor's colour to start from.
            QCOMPARE(FormEdit->ColorDialog1->Color(), 0x123456);
            DialogSeam::AnswerNextFont(std::nullopt);
            Click(FormEdit->btnFont);
            QCOMPARE(FormEdit->FontDialog1->Font(), note->Font());
            QCOMPARE(FormEdit->Color(), 0x123456);
            QCOMPARE(FormEdit->Font(), note->Font());
            // OK rather than Cancel, so that anything a cancelled dialog had left in the editor
            // would reach the note and fail the checks below.
            Click(FormEdit->btnOk);
        });
        QCOMPARE(note->Color(), 0x123456);
        // NewNote sets only the height, to -11, and the result equals a default TFont, so -11 is
        // the default height too.
        QCOMPARE(note->Font(), TFont{});
    }

    void closingWithoutOkAppliesNothing_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel button") << "cancel";
        QTest::newRow("Esc in the memo") << "esc in memo";
        QTest::newRow("Esc on a button") << "esc on button";
    }
    void closingWithoutOkAppliesNothing() {
        QFETCH(QString, how);
        TFormHusen* other = NewNote({0, 0}, {"other"});
        TFormHusen* note = NewNote({100, 100}, {"keep"});
        note->SetColor(0x00FF00);
        QSize size = note->size();
        Edit(note, [&] {
            // Text, colour, smoothing and translucency are all changed first, so each way of
            // closing has something to throw away. The checks below compare the note with its
            // values from before.
            FormEdit->Memo1->SetText("changed");
            DialogSeam::AnswerNextColor(0x0000FF);
            Click(FormEdit->btnColor);
            FormEdit->chkAntiAlias->SetChecked(true);
            FormEdit->TrackBarAlphablendValue->SetPosition(2);
            if (how == "cancel") {
                Click(FormEdit->btnCancel);
            } else if (how == "esc in memo") {
                QTest::keyClick(FormEdit->Memo1, Qt::Key_Escape);
            } else {
                // The focus leaves the memo first, so that Esc goes through a button's key
                // handling and not the memo's.
                FormEdit->btnFont->setFocus();
                QTest::keyClick(FormEdit->btnFont, Qt::Key_Escape);
            }
        });
        // The result can still be read after the editor has closed, which tells a real Cancel from
        // a window that was merely hidden.
        QCOMPARE(FormEdit->ModalResult(), int(mrCancel));
        QVERIFY(!FormEdit->Visible());
        QCOMPARE(note->Lines, QStringList{"keep"});
        QCOMPARE(note->Color(), 0x00FF00);
        QVERIFY(!note->AntiAlias);
        QCOMPARE(note->AlphaBlendValue(), 255);
        QCOMPARE(note->size(), size);
        QCOMPARE(FormMain->PendingDeleteId, -1);
        // Still sent to the bottom of the stack.
        QCOMPARE(WindowStack::Order().first(), static_cast<TForm*>(note));
        QVERIFY(other->Visible());
    }

    // Splits the key into press and release. Closing on the press would leave openAfterPress
    // false; ignoring the release would leave the closing to WhileEditing. The Esc rows of the
    // test above send both halves with keyClick.
    void escClosesOnTheKeysRelease() {
        TFormHusen* note = NewNote({0, 0}, {"text"});
        bool openAfterPress = false;
        Edit(note, [&] {
            QTest::keyPress(FormEdit->Memo1, Qt::Key_Escape);
            openAfterPress = FormEdit->Visible() && FormEdit->ModalResult() == mrNone;
            QTest::keyRelease(FormEdit->Memo1, Qt::Key_Escape);
        });
        QVERIFY(openAfterPress);
        QCOMPARE(FormEdit->ModalResult(), int(mrCancel));
    }

    void enterInTheMemoStartsANewLine() {
        TFormHusen* note = NewNote({0, 0}, {"ab"});
        bool openAfterEnter = false;
        Edit(note, [&] {
            // Puts the caret after "ab". From the start of the text, the same keys would give an
            // empty line and then "cdab".
            FormEdit->Memo1->moveCursor(QTextCursor::End);
            QTest::keyClick(FormEdit->Memo1, Qt::Key_Return);
            openAfterEnter = FormEdit->Visible() && FormEdit->ModalResult() == mrNone;
            QTest::keyClicks(FormEdit->Memo1, "cd");
            Click(FormEdit->btnOk);
        });
        QVERIFY(openAfterEnter);
        QCOMPARE(note->Lines, QStringList({"ab", "cd"}));
    }

    void tabOrder() {
        TFormHusen* note = NewNote({0, 0}, {"text"});
        QStringList forward, backward;
        Edit(note, [&] {
            // The memo has the focus when the editor opens, so seven Tabs pass the six other
            // controls and come round to the memo again.
            for (int i = 0; i < 7; ++i) {
                // Asks for the focused widget each time, since every Tab moves the focus and the
                // next key must go to the new holder.
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                forward << QApplication::focusWidget()->objectName();
            }
            // Qt delivers Shift+Tab as a key of its own, Key_Backtab. From the memo it steps back
            // to the control that came just before it.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            backward << QApplication::focusWidget()->objectName();
            Click(FormEdit->btnCancel);
        });
        QCOMPARE(forward, QStringList({"btnOk", "btnCancel", "btnColor", "btnFont", "chkAntiAlias",
                                       "TrackBarAlphablendValue", "Memo1"}));
        QCOMPARE(backward, QStringList{"TrackBarAlphablendValue"});
        // Tab moved the focus and typed nothing.
        QCOMPARE(note->Lines, QStringList{"text"});
    }

    // The memo's whole text, not its lines, decides whether the note goes. A
    // long line is written small, to keep the note within the largest picture.
    void textBecomesTheNotesLines_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("fontHeight");
        const QString longLine(10000, QChar('w'));
        QTest::newRow("two lines") << "one\ntwo" << QStringList{"one", "two"} << -11;
        // A line break ends a line and does not start another: two breaks make two lines here, and
        // three breaks alone make three empty ones below.
        QTest::newRow("trailing line break adds no line") << "one\ntwo\n"
                                                          << QStringList{"one", "two"} << -11;
        QTest::newRow("blanks alone") << "   " << QStringList{"   "} << -11;
        // The text is one character long, so the note stays, with a single empty line. Only a text
        // of no characters at all marks a note for deletion.
        QTest::newRow("one line break alone") << "\n" << QStringList{""} << -11;
        QTest::newRow("line breaks alone") << "\n\n\n" << QStringList{"", "", ""} << -11;
        QTest::newRow("a 10,000-character line") << longLine << QStringList{longLine} << -2;
    }
    void textBecomesTheNotesLines() {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QFETCH(int, fontHeight);
        TFormHusen* note = NewNote({0, 0}, {"before"}, fontHeight);
        Edit(note, [&] {
            FormEdit->Memo1->SetText(text);
            Click(FormEdit->btnOk);
        });
        QCOMPARE(note->Lines, lines);
        QCOMPARE(note->size(), FittedSize(lines, note->Font()));
        // Even the rows of blanks and line breaks must leave no deletion waiting.
        QCOMPARE(FormMain->PendingDeleteId, -1);
        QVERIFY(note->Visible());
    }

    // OK with the text untouched gives the note back the lines it had.
    void untouchedTextSurvives_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("fontHeight");
        QTest::newRow("plain") << QStringList{"a", "b"} << -11;
        QTest::newRow("a 10,000-character line")
            << QStringList{QString(10000, QChar('x')), "short"} << -2;
        // Harder than it looks: since a final break adds no line, "a" and one break would come
        // back as one line. The empty last line needs a break of its own to survive.
        QTest::newRow("empty last line") << QStringList{"a", ""} << -11;
        // If this note reached OK as a text of no characters, it would count as emptied; its one
        // empty line has to remain a line.
        QTest::newRow("one empty line") << QStringList{""} << -11;
        QTest::newRow("empty lines") << QStringList{"", "", ""} << -11;
    }
    void untouchedTextSurvives() {
        QFETCH(QStringList, lines);
        QFETCH(int, fontHeight);
        TFormHusen* note = NewNote({0, 0}, lines, fontHeight);
        QStringList inMemo;
        Edit(note, [&] {
            // Keeps what the editor loaded apart from what OK wrote, so a failure shows which of
            // the two directions lost a line.
            inMemo = FormEdit->Memo1->Lines();
            Click(FormEdit->btnOk);
        });
        QCOMPARE(inMemo, lines);
        QCOMPARE(note->Lines, lines);
    }

    // A line wider than the editor wraps at its width as it is typed: its
    // start stays in sight (nothing scrolls sideways) and the caret at its end
    // is in view too. The note keeps the line whole, unbroken.
    void longLineWrapsInTheEditorOnly_data() {
        QTest::addColumn<QString>("line");
        QString words;
        // Adds 7 characters at a time: 86 rounds make 602, and trimming the last blank leaves 601.
        while (words.size() < 600)
            words += QStringLiteral("a word ");
        QTest::newRow("words") << words.trimmed();
        QTest::newRow("one word of 10,000 characters") << QString(10000, QChar('w'));
    }
    void longLineWrapsInTheEditorOnly() {
        QFETCH(QString, line);
        TFormHusen* note = NewNote({0, 0}, {"first", "x"});
        // The starting values would all fail the checks below, so a lambda that ends early can't
        // pass for a memo that wraps.
        int rows = 0, sideways = -1;
        bool caretInView = false;
        Edit(note, [&] {
            QPlainTextEdit* memo = FormEdit->Memo1;
            memo->moveCursor(QTextCursor::End);
            // The first 300 characters come as key presses and the rest in one insertion, which
            // spares thousands of key events. The final "!" is typed again, so the view is
            // measured after a keystroke at the very end.
            QTest::keyClicks(memo, line.left(300));
            memo->insertPlainText(line.mid(300));
            QTest::keyClicks(memo, QStringLiteral("!"));
            // Lets waiting layout and scroll events run before the rows, the scroll bar and the
            // caret are read.
            QCoreApplication::processEvents();
            // Counts the rows that one line of text is laid out in; more than one means it wraps
            // on screen without a break in the text.
            rows = memo->document()->lastBlock().layout()->lineCount();
            sideways = memo->horizontalScrollBar()->value();
            caretInView = memo->viewport()->rect().contains(memo->cursorRect());
            Click(FormEdit->btnOk);
        });
        QVERIFY2(rows > 1, qPrintable(QString::number(rows)));
        QCOMPARE(sideways, 0);
        QVERIFY(caretInView);
        QCOMPARE(note->Lines, QStringList({"first", "x" + line + "!"}));
    }

    void emptiedAfterNewGoesOnTheNextTick() {
        // Uses WhileEditing instead of Edit because ActionNew makes the note and opens the editor
        // itself.
        WhileEditing([] {
            QVERIFY(FormEdit->Memo1->Text().isEmpty());
            Click(FormEdit->btnOk);
        });
        FormMain->ActionNew->Execute();
        TFormHusen* note = HusenList->GetNote(0)->Form;
        QCOMPARE(FormMain->PendingDeleteId, note->Id);
        QVERIFY(FormMain->Timer1->Enabled());
        // OK only records the id and leaves the timer running. The note is marked deleted on the
        // tick, which can't come until the wait below runs the event loop.
        QVERIFY(!HusenList->GetNote(0)->Deleted);
        QTRY_VERIFY_WITH_TIMEOUT(HusenList->GetNote(0)->Deleted, 2000);
        QVERIFY(!note->Visible());
        QCOMPARE(FormMain->PendingDeleteId, -1);
    }

    // The press that follows a double-click stops the timer before its tick:
    // the note waits, unchanged, for the next hover.
    void emptiedAfterADoubleClickWaitsForTheNextHover() {
        TFormHusen* other = NewNote({300, 300}, {"other"});
        TFormHusen* note = NewNote({20, 20}, {"old text"});
        note->SetColor(0x00C0C0);
        // 127 is a value the track bar gives back unchanged: 128 / 32 = 4 and 4 * 32 - 1 = 127.
        // Rounding therefore can't upset the last check.
        SetAlpha(note, 127);
        WhileEditing([] {
            FormEdit->Memo1->SetText(QString());
            Click(FormEdit->btnOk);
        });
        QTest::mouseDClick(note, Qt::LeftButton, {}, QPoint(5, 5));
        // The answer has been used up, which proves that the double-click did open the editor.
        QVERIFY(!ModalSeam::HasPendingAnswer());
        QCOMPARE(FormMain->PendingDeleteId, note->Id);
        QVERIFY(!FormMain->Timer1->Enabled());
        // Gives a tick that should not come the time to show itself; the note must still be there
        // with its old text.
        QTest::qWait(150);
        QVERIFY(note->Visible());
        QCOMPARE(note->Lines, QStringList{"old text"});

        // Hovering over another note sets things going again, and the deletion that was waiting
        // goes through. The outer forms this brings up must be gone as well afterwards.
        other->FormMouseEnter();
        QVERIFY(AnyOuterVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!note->Visible(), 2000);
        QVERIFY(!AnyOuterVisible());

        // Undo brings back the note with the text from before it was emptied, so OK on an empty
        // memo must not write the empty text into the note.
        FormMain->ActionUndo->Execute();
        QVERIFY(note->Visible());
        QCOMPARE(note->Lines, QStringList{"old text"});
        QCOMPARE(note->Color(), 0x00C0C0);
        QCOMPARE(note->AlphaBlendValue(), 127);
    }

    void newIsRefusedWhileTheEditorIsOpen() {
        TFormHusen* note = NewNote({0, 0}, {"text"});
        int countInside = -1;
        Edit(note, [&] {
            // The count is taken while the editor is still open and again after it, so a note
            // added at once or later would show. The empty error list means the refusal is silent.
            FormMain->ActionNew->Execute();
            countInside = HusenList->Count();
            Click(FormEdit->btnCancel);
        });
        QCOMPARE(countInside, 1);
        QCOMPARE(HusenList->Count(), 1);
        QVERIFY(program->errors.isEmpty());
    }

    // Each edit starts from the note; nothing is carried over from the last one.
    void nothingCarriesOverBetweenEdits() {
        TFormHusen* first = NewNote({0, 0}, {"first"});
        TFormHusen* second = NewNote({0, 100}, {"second"});
        SetAlpha(first, 63);
        // Leaves a ticked box, a new colour and a bar at position 2 (64 / 32) behind in the
        // editor, then cancels. The second edit must show none of them.
        Edit(first, [&] {
            FormEdit->chkAntiAlias->SetChecked(true);
            DialogSeam::AnswerNextColor(0x0000FF);
            Click(FormEdit->btnColor);
            Click(FormEdit->btnCancel);
        });
        QStringList lines;
        // These start at values the second note does not have, so each must really be read from
        // the editor for the checks to pass.
        int position = -1;
        bool antiAlias = true;
        TColor color = 0;
        Edit(second, [&] {
            lines = FormEdit->Memo1->Lines();
            position = FormEdit->TrackBarAlphablendValue->Position();
            antiAlias = FormEdit->chkAntiAlias->Checked();
            color = FormEdit->Color();
            Click(FormEdit->btnCancel);
        });
        QCOMPARE(lines, QStringList{"second"});
        QCOMPARE(position, 8);
        QVERIFY(!antiAlias);
        QCOMPARE(color, clBtnFace);
    }
};

QTEST_MAIN(TestEditor)
#include "test_editor.moc"
