// Controls and standard dialogs of the platform layer: the keys a form hands
// to its default and cancel buttons, alignment, the track bar's range, and the
// colour and font dialogs themselves.

#include "button.h"
#include "checkbox.h"
#include "colordialog.h"
#include "fontdialog.h"
#include "form.h"
#include "labelededit.h"
#include "memo.h"
#include "panel.h"
#include "trackbar.h"

#include <QClipboard>
#include <QColorDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QMimeData>
#include <QtTest>
#include <functional>

namespace {
// Acts on the standard dialog once it is up, from inside its loop.
template <class Dialog> void WhenDialogIsUp(std::function<void(Dialog*)> act) {
    // Execute() does not return until the dialog closes, so this has to be called before it. The
    // timer then fires inside the dialog's own event loop, every 10 ms, until the active modal
    // widget is of the wanted type.
    auto* poll = new QTimer;
    // The lambda keeps copies of poll and act, since this function has returned long before the
    // first timeout.
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
            // The timer stops before act runs, so act is called once even if it lets events
            // through. It is freed with deleteLater because this code runs from the timer's own
            // signal.
            poll->stop();
            poll->deleteLater();
            act(dialog);
        }
    });
    poll->start(10);
}

// A scalable family with an italic (or oblique) face and an upright one,
// preferring DejaVu Serif; empty when there is none.
QString FamilyWithItalicFace() {
    // A family fits when it has both an upright and an italic face at normal weight. The two may
    // come from different styles, so the flags are gathered over the whole list.
    auto fits = [](const QString& family) {
        if (!QFontDatabase::isSmoothlyScalable(family))
            return false;
        bool italic = false;
        bool upright = false;
        for (const QString& style : QFontDatabase::styles(family)) {
            const bool isItalic = QFontDatabase::italic(family, style);
            // The font asked for in the test has normal weight, so a family whose only italic is
            // bold would not do.
            const bool isPlain = QFontDatabase::weight(family, style) == QFont::Normal;
            italic = italic || (isItalic && isPlain);
            upright = upright || (!isItalic && isPlain);
        }
        return italic && upright;
    };
    const QStringList families = QFontDatabase::families();
    if (families.contains(QStringLiteral("DejaVu Serif")) && fits(QStringLiteral("DejaVu Serif")))
        return QStringLiteral("DejaVu Serif");
    for (const QString& family : families) {
        if (fits(family))
            return family;
    }
    // The caller skips its test on an empty name.
    return {};
}
} // namespace

class TestControls : public QObject {
    Q_OBJECT

private slots:
    // A dialog-like form: an edit, a memo, a check box and three buttons.
    void keysOfTheForm_data() {
        // The focus column is the name of the control that gets the key; an empty clicked column
        // means that no button may react.
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("clicked");
        QTest::newRow("Enter in an edit clicks the default")
            << "edit" << int(Qt::Key_Return) << "ok";
        // Qt has two codes for the key: Key_Return on the main block and Key_Enter on the keypad.
        QTest::newRow("keypad Enter too") << "edit" << int(Qt::Key_Enter) << "ok";
        QTest::newRow("Enter on a check box clicks the default")
            << "check" << int(Qt::Key_Return) << "ok";
        // "other" is neither default nor cancel, so this row shows that the focused button goes
        // before the default one.
        QTest::newRow("Enter on a button clicks that button")
            << "other" << int(Qt::Key_Return) << "other";
        QTest::newRow("Enter in a memo is a new line") << "memo" << int(Qt::Key_Return) << "";
        QTest::newRow("Esc in an edit clicks cancel") << "edit" << int(Qt::Key_Escape) << "cancel";
        QTest::newRow("Esc in a memo stays there") << "memo" << int(Qt::Key_Escape) << "";
    }
    void keysOfTheForm() {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(QString, clicked);
        TForm form("Dialog", TCreateParams{false, true});
        form.SetBounds(50, 50, 300, 200);
        auto* edit = new TLabeledEdit(&form, "edit");
        edit->SetBounds(0, 0, 100, 21);
        auto* memo = new TMemo(&form, "memo");
        memo->SetBounds(0, 30, 200, 60);
        auto* check = new TCheckBox(&form, "check");
        check->SetBounds(0, 100, 80, 20);
        auto* ok = new TButton(&form, "ok");
        ok->SetBounds(0, 150, 60, 25);
        ok->SetDefault(true);
        ok->SetModalResult(mrOk);
        auto* cancel = new TButton(&form, "cancel");
        cancel->SetBounds(70, 150, 60, 25);
        cancel->SetCancel(true);
        cancel->SetModalResult(mrCancel);
        auto* other = new TButton(&form, "other");
        other->SetBounds(140, 150, 60, 25);
        QString got;
        // b is captured by value, as the loop variable is gone when a click comes; got is captured
        // by reference so that the test can read it.
        for (TButton* b : {ok, cancel, other})
            b->OnClick = [&got, b] { got = b->Name(); };
        form.Show();
        // Focus only takes effect in an active window, so the wait comes before setFocus().
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QWidget* target = form.findChild<QWidget*>(focus);
        target->setFocus();
        QTest::keyClick(target, Qt::Key(key));
        QCOMPARE(got, clicked);
        // "other" has no modal result set, so clicking it leaves mrNone, the same as no click at
        // all.
        int expected = clicked == "ok" ? mrOk : clicked == "cancel" ? mrCancel : mrNone;
        QCOMPARE(form.ModalResult(), expected);
        // No click is not enough here: the memo must also have taken the key as text.
        if (focus == "memo" && key == Qt::Key_Return)
            QVERIFY(memo->Text().contains('\n'));
    }

    // Every release of a key pressed in the memo, the Shift key's own
    // included, with the keys held meanwhile. The release of a key pressed
    // elsewhere (the Esc that closed a dialog over the memo) is none of its
    // keys, nor is one pressed before the memo lost the focus and got it back.
    void memoGivesKeyReleases() {
        TForm form("Form");
        auto* memo = new TMemo(&form, "memo");
        auto* other = new TMemo(&form, "other");
        other->move(0, 200);
        form.Show();
        // Focus moves (and tells the memo) only in the active window.
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QList<QPair<int, TShiftState>> released;
        memo->OnKeyUp = [&released](int key, TShiftState shift) { released.append({key, shift}); };
        QTest::keyRelease(memo, Qt::Key_Escape);
        QVERIFY(released.isEmpty());
        QTest::keyPress(memo, Qt::Key_Escape, Qt::ShiftModifier);
        QTest::keyRelease(memo, Qt::Key_Escape, Qt::ShiftModifier);
        QTest::keyClick(memo, Qt::Key_A);
        QCOMPARE(released.size(), 3);
        QCOMPARE(released[0], qMakePair(27, TShiftState(ssShift)));
        QCOMPARE(released[1].first, 16);
        QCOMPARE(released[2], qMakePair(int('A'), TShiftState(0)));
        released.clear();
        memo->setFocus();
        QTest::keyPress(memo, Qt::Key_Escape);
        other->setFocus();
        memo->setFocus();
        QTest::keyRelease(memo, Qt::Key_Escape);
        QVERIFY(released.isEmpty());
    }

    // The label goes and comes with its edit, also when the edit is hidden
    // while its form is; a form that hides keeps both as they are.
    void labelFollowsItsEdit_data() {
        QTest::addColumn<bool>("formShownFirst");
        QTest::addColumn<bool>("editShownAgain");
        QTest::newRow("hidden on a shown form") << true << false;
        QTest::newRow("hidden on a hidden form") << false << false;
        QTest::newRow("hidden and shown again") << false << true;
    }
    // The edit is hidden before or after the form is first shown, and the later Show() must not
    // bring back a label whose edit stays hidden.
    void labelFollowsItsEdit() {
        QFETCH(bool, formShownFirst);
        QFETCH(bool, editShownAgain);
        TForm form("Dialog", TCreateParams{false, true});
        form.SetBounds(50, 50, 200, 100);
        auto* edit = new TLabeledEdit(&form, "edit");
        edit->SetBounds(10, 40, 100, 21);
        edit->SetLabelCaption("Label");
        if (formShownFirst)
            form.Show();
        edit->SetVisible(false);
        if (editShownAgain)
            edit->SetVisible(true);
        form.Show();
        QCOMPARE(edit->isVisible(), editShownAgain);
        QCOMPARE(edit->EditLabel()->isVisible(), editShownAgain);
        form.Hide();
        // isVisible() is false for every control on a hidden form, so it can't tell the rows apart
        // here. isHidden() tells whether the control itself was hidden.
        QCOMPARE(edit->EditLabel()->isHidden(), !editShownAgain);
    }

    // A copy of selected text puts plain text only on the clipboard, with
    // lines broken by "\n": rich formats are made with Qt's fonts, which a
    // clipboard manager asks for as the program ends, when they are gone.
    void copyOffersPlainTextOnly_data() {
        QTest::addColumn<bool>("inMemo");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("copied");
        QTest::newRow("memo, lines") << true << "first\nsecond\n\nlast"
                                     << "first\nsecond\n\nlast";
        QTest::newRow("memo, markup and tabs") << true << "# <b>&amp;</b>\t*x*"
                                               << "# <b>&amp;</b>\t*x*";
        QTest::newRow("memo, no-break space") << true << "a\u00a0b"
                                              << "a b";
        QTest::newRow("edit") << false << "one <i>line</i>"
                              << "one <i>line</i>";
    }
    void copyOffersPlainTextOnly() {
        QFETCH(bool, inMemo);
        QFETCH(QString, text);
        QFETCH(QString, copied);
        TForm form("Form");
        form.SetBounds(0, 0, 200, 100);
        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        if (inMemo) {
            auto* memo = new TMemo(&form, "memo");
            memo->SetText(text);
            memo->selectAll();
            memo->copy();
        } else {
            auto* edit = new TLabeledEdit(&form, "edit");
            edit->setText(text);
            edit->selectAll();
            edit->copy();
        }
        const QMimeData* data = clipboard->mimeData();
        QVERIFY(data);
        QCOMPARE(data->formats(), QStringList{"text/plain"});
        QCOMPARE(data->text(), copied);
    }

    void alignmentFollowsTheParentsSize() {
        TForm form("Form");
        form.SetBounds(0, 0, 200, 100);
        // The client panel is made before the right one, yet it must get only what the right one
        // leaves: alignment does not go by order of creation alone.
        auto* client = new TPanel(&form, "client");
        client->SetBorderWidth(4);
        client->SetAlign(alClient);
        auto* right = new TPanel(&form, "right");
        right->SetBounds(0, 0, 30, 10);
        right->SetAlign(alRight);
        auto* inner = new TMemo(client, "inner");
        inner->SetAlign(alClient);
        // The form has not been shown yet, so alignment must already work on a hidden form. The
        // right panel keeps its width of 30 and takes the full height; the client gets 200 - 30 =
        // 170, and the memo 170 - 2 * 5 = 160.
        QCOMPARE(right->geometry(), QRect(170, 0, 30, 100));
        QCOMPARE(client->geometry(), QRect(0, 0, 170, 100));
        QCOMPARE(inner->geometry(), QRect(5, 5, 160, 90)); // bevel 1 and border 4
        form.SetBounds(0, 0, 300, 120);
        form.show();
        // After the resize the right panel starts at 300 - 30 = 270, and the memo is 270 - 10 =
        // 260 wide and 120 - 10 = 110 high.
        QCOMPARE(right->geometry(), QRect(270, 0, 30, 120));
        QCOMPARE(inner->geometry(), QRect(5, 5, 260, 110));
    }

    void trackBarKeepsItsPositionInRange_data() {
        QTest::addColumn<int>("set");
        QTest::addColumn<int>("position");
        QTest::newRow("inside") << 3 << 3;
        QTest::newRow("below Min") << -4 << 0;
        QTest::newRow("above Max") << 12 << 8;
    }
    void trackBarKeepsItsPositionInRange() {
        QFETCH(int, set);
        QFETCH(int, position);
        TForm form("Form");
        // Declared after the form, the bar is destroyed before it and leaves its parent, so the
        // form does not delete an object on the stack.
        TTrackBar bar(&form, "bar");
        bar.SetMin(0);
        bar.SetMax(8);
        // The range is set first, so a position outside it is moved to the nearer end: -4 becomes
        // 0 and 12 becomes 8.
        bar.SetPosition(set);
        QCOMPARE(bar.Position(), position);
    }

    void colorDialog_data() {
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<int>("result");
        // 0x332211 is the colour chosen in the dialog, red 11, green 22, blue 33, in TColor's
        // order. After cancelling, the colour set at the start must remain.
        QTest::newRow("confirmed") << true << int(0x332211);
        QTest::newRow("cancelled") << false << int(0x336699);
    }
    void colorDialog() {
        QFETCH(bool, confirm);
        QFETCH(int, result);
        TForm owner("Owner");
        owner.Show();
        TColorDialog dialog(&owner);
        dialog.SetColor(0x336699); // $00BBGGRR: red 99, green 66, blue 33
        QColor offered;
        // Capturing by reference is sound because Execute() returns only after the dialog has
        // closed, while these locals still exist.
        WhenDialogIsUp<QColorDialog>([&](QColorDialog* shown) {
            offered = shown->currentColor();
            shown->setCurrentColor(QColor(0x11, 0x22, 0x33));
            confirm ? shown->accept() : shown->reject();
        });
        QCOMPARE(dialog.Execute(), confirm);
        // The three parts differ, so red and blue swapped on the way into the dialog would be
        // noticed; the next line checks the way back.
        QCOMPARE(offered, QColor(0x99, 0x66, 0x33));
        QCOMPARE(dialog.Color(), TColor(result));
    }

    void fontDialog_data() {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("confirmed") << true;
        QTest::newRow("cancelled") << false;
    }
    void fontDialog() {
        QFETCH(bool, confirm);
        TForm owner("Owner");
        owner.Show();
        TFontDialog dialog(&owner);
        TFont start;
        start.Color = 0x0000FF;
        dialog.SetFont(start);
        // The dialog offers only faces that exist, so the test picks a family
        // that has an italic face on this machine.
        const QString family = FamilyWithItalicFace();
        if (family.isEmpty())
            QSKIP(
                "no font family on this machine has an italic face (fonts-dejavu-extra has some)");
        // The same new font is set in both rows, so the cancelled one proves that a changed
        // selection is dropped.
        WhenDialogIsUp<QFontDialog>([&](QFontDialog* shown) {
            QFont chosen(family);
            chosen.setPointSize(12);
            chosen.setItalic(true);
            shown->setCurrentFont(chosen);
            confirm ? shown->accept() : shown->reject();
        });
        QCOMPARE(dialog.Execute(), confirm);
        if (!confirm) {
            // The whole font is compared, not just its name: cancelling may change no part of it.
            QCOMPARE(dialog.Font(), start);
            return;
        }
        QCOMPARE(dialog.Font().Name, family);
        QCOMPARE(dialog.Font().Size(), 12);
        QCOMPARE(dialog.Font().Style, TFontStyles(fsItalic));
        QCOMPARE(dialog.Font().Color, 0x0000FF); // the dialog has no colour; it is kept
    }
};

QTEST_MAIN(TestControls)
#include "test_controls.moc"
