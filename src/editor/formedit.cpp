#include "formedit.h"

TFormEdit* FormEdit = nullptr;

TFormEdit::TFormEdit() : TForm(QStringLiteral("FormEdit")) { SetCaption(QStringLiteral("Wrenpad Edit")); }
