#pragma once
// The note editor: a modal dialog with the note's text, colour, font,
// translucency and smoothing. The form's own Color and Font are the working
// copy of the note's colour and font; the memo shows the text in that font.

#include "button.h"
#include "checkbox.h"
#include "colordialog.h"
#include "fontdialog.h"
#include "form.h"
#include "memo.h"
#include "panel.h"
#include "trackbar.h"

class TFormEdit : public TForm {
    Q_OBJECT
public:
    TFormEdit();

    TPanel* Panel2 = nullptr;
    TMemo* Memo1 = nullptr;
    TPanel* PanelCmd = nullptr;
    TButton* btnOk = nullptr;
    TButton* btnCancel = nullptr;
    TButton* btnColor = nullptr;
    TButton* btnFont = nullptr;
    TCheckBox* chkAntiAlias = nullptr;
    TTrackBar* TrackBarAlphablendValue = nullptr;
    TColorDialog* ColorDialog1 = nullptr;
    TFontDialog* FontDialog1 = nullptr;

    void FormShow();
    void btnColorClick();
    void btnFontClick();
    void Memo1KeyUp(int key, TShiftState shift);

protected:
    void showEvent(QShowEvent* event) override;
};

extern TFormEdit* FormEdit;
