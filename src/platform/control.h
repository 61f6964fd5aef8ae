#pragma once
// What every control of a form has beyond its Qt widget: a design name, bounds
// in the parent's pixels, and a place in the tab order (see taborder.h).

#include "application.h"

#include <QString>
#include <QVariant>
#include <QWidget>
#include <functional>

// Runs a control's event handler the way forms run theirs: an error that
// leaves it goes to the error box.
inline void DispatchControlEvent(const std::function<void()>& handler) {
    if (Application)
        Application->Dispatch(handler);
    else
        handler();
}

template <class Widget> class TControl : public Widget {
public:
    TControl(QWidget* parent, const QString& name) : Widget(parent) { this->setObjectName(name); }

    QString Name() const { return this->objectName(); }
    int Left() const { return this->x(); }
    int Top() const { return this->y(); }
    int Width() const { return this->width(); }
    int Height() const { return this->height(); }
    void SetBounds(int left, int top, int width, int height) {
        this->setGeometry(left, top, std::max(width, 0), std::max(height, 0));
    }

    int TabOrder() const { return this->property(TabOrderProperty).toInt(); }
    void SetTabOrder(int order) { this->setProperty(TabOrderProperty, order); }

    bool Visible() const { return this->isVisible(); }
    void SetVisible(bool on) { this->setVisible(on); }
    bool Enabled() const { return this->isEnabled(); }
    void SetEnabled(bool on) { this->setEnabled(on); }
    void SetFocus() { this->setFocus(Qt::OtherFocusReason); }

    // What a screen reader says of the control. Without a name it reads the
    // control's caption, or the label that names it.
    void SetAccessibleName(const QString& name) { this->setAccessibleName(name); }
    void SetAccessibleDescription(const QString& text) { this->setAccessibleDescription(text); }

    static constexpr const char* TabOrderProperty = "TabOrder";
};
