#pragma once
// A line of text that takes no focus.

#include "control.h"

#include <QLabel>

class TStaticText : public TControl<QLabel> {
public:
    TStaticText(QWidget* parent, const QString& name) : TControl<QLabel>(parent, name) {
        setFocusPolicy(Qt::NoFocus);
        setText(name);
    }

    QString Caption() const { return text(); }
    void SetCaption(const QString& caption) { setText(caption); }
    // Breaks the text into lines at blanks to fit the width.
    void SetWordWrap(bool on) { setWordWrap(on); }
};
