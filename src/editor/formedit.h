#pragma once
// The note editor: a modal dialog with the note's text, colour, font,
// translucency and smoothing.

#include "form.h"

class TFormEdit : public TForm {
    Q_OBJECT
public:
    TFormEdit();
};

extern TFormEdit* FormEdit;
