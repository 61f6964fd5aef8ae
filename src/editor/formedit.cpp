#include "formedit.h"

#include "application.h"
#include "keys.h"
#include "taborder.h"

TFormEdit* FormEdit = nullptr;

namespace {
// A frameless window: its outer size is its client size.
TCreateParams EditorStyle() {
    TCreateParams params;
    params.Popup = true;
    return params;
}
} // namespace

TFormEdit::TFormEdit() : TForm(QStringLiteral("FormEdit"), EditorStyle()) {
    SetBounds(0, 0, 524, 321);
    SetCaption(QStringLiteral("Wrenpad Edit"));
    // Opens where the user is looking, wherever it was the last time.
    SetWorkspaces(TWorkspaces::InView);
    // When the program ends while the editor is open (Exit, a signal, the end
    // of the session), what the user typed is kept, as OK keeps it; only
    // Cancel and Escape drop an edit.
    if (Application)
        connect(Application, &TApplication::Terminating, this, [this] {
            if (IsModal())
                SetModalResult(mrOk);
        });
    SetColor(clBtnFace);
    SetFont(TFont{});

    Panel2 = new TPanel(this, QStringLiteral("Panel2"));
    Panel2->SetBorderWidth(5);
    Panel2->SetAlign(alClient);
    Panel2->SetTabOrder(0);

    Memo1 = new TMemo(Panel2, QStringLiteral("Memo1"));
    Memo1->SetAlign(alClient);
    // A line longer than the box wraps, so that all of it stays in sight as
    // it is typed; the note keeps the line as one.
    Memo1->SetWordWrap(true);
    Memo1->SetText(QStringLiteral("Memo1"));
    Memo1->SetTabOrder(0);
    Memo1->OnKeyUp = [this](int key, TShiftState shift) { Memo1KeyUp(key, shift); };
    Memo1->SetAccessibleName(QStringLiteral("Text of the note"));
    Memo1->SetAccessibleDescription(QStringLiteral("Enter starts a new line; Esc cancels"));

    // Right-aligned, so Panel2 fills what is left of the form.
    PanelCmd = new TPanel(this, QStringLiteral("PanelCmd"));
    PanelCmd->SetBounds(416, 0, 108, 321);
    PanelCmd->SetAlign(alRight);
    PanelCmd->SetCaption(QString());
    // Its own font: the buttons keep Tahoma 8 whatever font the note has.
    PanelCmd->SetFont(TFont{});
    PanelCmd->SetTabOrder(1);

    btnOk = new TButton(PanelCmd, QStringLiteral("btnOk"));
    btnOk->SetBounds(8, 16, 41, 25);
    btnOk->SetCaption(QStringLiteral("&Ok"));
    btnOk->SetModalResult(mrOk);
    btnOk->SetTabOrder(0);
    btnOk->SetAccessibleDescription(QStringLiteral("Keeps the changes"));

    btnCancel = new TButton(PanelCmd, QStringLiteral("btnCancel"));
    btnCancel->SetBounds(48, 16, 49, 25);
    btnCancel->SetCaption(QStringLiteral("&Cancel"));
    btnCancel->SetCancel(true);
    btnCancel->SetModalResult(mrCancel);
    btnCancel->SetTabOrder(1);
    btnCancel->SetAccessibleDescription(QStringLiteral("Drops the changes"));

    btnColor = new TButton(PanelCmd, QStringLiteral("btnColor"));
    btnColor->SetBounds(8, 48, 89, 25);
    btnColor->SetCaption(QStringLiteral("&Color"));
    btnColor->SetTabOrder(2);
    btnColor->SetAccessibleDescription(QStringLiteral("Chooses the note's colour"));
    btnColor->OnClick = [this] { btnColorClick(); };

    btnFont = new TButton(PanelCmd, QStringLiteral("btnFont"));
    btnFont->SetBounds(8, 80, 89, 25);
    btnFont->SetCaption(QStringLiteral("&Font"));
    btnFont->SetTabOrder(3);
    btnFont->SetAccessibleDescription(QStringLiteral("Chooses the note's font"));
    btnFont->OnClick = [this] { btnFontClick(); };

    chkAntiAlias = new TCheckBox(PanelCmd, QStringLiteral("chkAntiAlias"));
    chkAntiAlias->SetBounds(16, 112, 81, 17);
    chkAntiAlias->SetCaption(QStringLiteral("&AntiAlias"));
    chkAntiAlias->SetTabOrder(4);
    chkAntiAlias->SetAccessibleDescription(QStringLiteral("Draws the note's text smoothed"));

    TrackBarAlphablendValue = new TTrackBar(PanelCmd, QStringLiteral("TrackBarAlphablendValue"));
    TrackBarAlphablendValue->SetBounds(8, 136, 89, 33);
    TrackBarAlphablendValue->SetMin(0);
    TrackBarAlphablendValue->SetMax(8);
    TrackBarAlphablendValue->SetPageSize(1);
    TrackBarAlphablendValue->SetTabOrder(5);
    // The slider has no label on the form; a screen reader still needs one.
    TrackBarAlphablendValue->SetAccessibleName(QStringLiteral("Translucency"));
    TrackBarAlphablendValue->SetAccessibleDescription(
        QStringLiteral("How much shows through the note: most at 1, least at 7; 0 and 8 are "
                       "opaque"));

    ColorDialog1 = new TColorDialog(this);
    FontDialog1 = new TFontDialog(this);

    ApplyTabOrder(this);
    OnShow = [this] { FormShow(); };
}

void TFormEdit::FormShow() {
    Memo1->SetFocus();
}

void TFormEdit::showEvent(QShowEvent* event) {
    TForm::showEvent(event);
    // The memo writes in the colour of the form's font, as it writes in its face.
    Memo1->SetFontColor(Font().Color);
}

// After the colour or the font is chosen the user goes on writing: the text,
// not the button, takes the keys again.
void TFormEdit::btnColorClick() {
    ColorDialog1->SetColor(Color());
    if (ColorDialog1->Execute())
        SetColor(ColorDialog1->Color());
    Memo1->SetFocus();
}

void TFormEdit::btnFontClick() {
    TFont font;
    font.Assign(Font());
    FontDialog1->SetFont(font);
    if (FontDialog1->Execute()) {
        font.Assign(FontDialog1->Font());
        SetFont(font);
    }
    Memo1->SetFocus();
}

void TFormEdit::Memo1KeyUp(int key, TShiftState) {
    if (key != VK_ESCAPE)
        return;
    SetModalResult(mrCancel);
    Hide();
}
