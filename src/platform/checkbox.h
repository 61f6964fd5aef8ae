#pragma once
// A check box with a caption ("&" before its access key). A caption may break
// into lines with "\n"; a screen reader reads it as one line.

#include "control.h"

#include <QCheckBox>

class TCheckBox : public TControl<QCheckBox> {
public:
    TCheckBox(QWidget* parent, const QString& name) : TControl<QCheckBox>(parent, name) {}

    QString Caption() const { return text(); }
    void SetCaption(const QString& caption) {
        setText(caption);
        if (caption.contains(QLatin1Char('\n')))
            setAccessibleName(QString(caption).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    }
    bool Checked() const { return isChecked(); }
    void SetChecked(bool on) { setChecked(on); }
};
