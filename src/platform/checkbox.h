#pragma once
// A check box with a caption ("&" before its access key).

#include "control.h"

#include <QCheckBox>

class TCheckBox : public TControl<QCheckBox> {
public:
    TCheckBox(QWidget* parent, const QString& name) : TControl<QCheckBox>(parent, name) {}

    QString Caption() const { return text(); }
    void SetCaption(const QString& caption) { setText(caption); }
    bool Checked() const { return isChecked(); }
    void SetChecked(bool on) { setChecked(on); }
};
