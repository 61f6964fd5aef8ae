#pragma once
// A lowered box drawn around a group of controls. It only draws: the mouse
// passes through it to the form.

#include "control.h"

#include <QFrame>

class TBevel : public TControl<QFrame> {
public:
    TBevel(QWidget* parent, const QString& name) : TControl<QFrame>(parent, name) {
        setFrameStyle(QFrame::Box | QFrame::Sunken);
        setLineWidth(1);
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
};
