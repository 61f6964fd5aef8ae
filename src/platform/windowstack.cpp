#include "windowstack.h"

#include "form.h"
#include "x11.h"

#include <QGuiApplication>
#include <QSet>

namespace {
// Bottom to top; the top-most band is kept at the end.
QList<TForm*>& Stack() {
    static QList<TForm*> stack;
    return stack;
}
QSet<const TForm*>& TopMostSet() {
    static QSet<const TForm*> set;
    return set;
}
} // namespace

namespace WindowStack {
QList<TForm*> Order() {
    return Stack();
}
bool IsTopMost(const TForm* form) {
    return TopMostSet().contains(form);
}

void Add(TForm* form) {
    Stack().append(form);
}

void Remove(TForm* form) {
    Stack().removeAll(form);
    TopMostSet().remove(form);
}

void Raise(TForm* form) {
    QList<TForm*>& stack = Stack();
    stack.removeAll(form);
    if (IsTopMost(form)) {
        stack.append(form);
        return;
    }
    // Top of the ordinary band: just below the first top-most window.
    qsizetype at = 0;
    while (at < stack.size() && !IsTopMost(stack[at]))
        ++at;
    stack.insert(at, form);
}

void Lower(TForm* form) {
    // The bottom of the stack is outside the top-most band.
    TopMostSet().remove(form);
    Stack().removeAll(form);
    Stack().prepend(form);
}

void MakeTopMost(TForm* form) {
    TopMostSet().insert(form);
    Stack().removeAll(form);
    Stack().append(form);
}
} // namespace WindowStack

namespace {
// The offscreen platform of the widget tests has no stacking; the record above still holds.
bool NativeStacking() {
    static const bool native = QGuiApplication::platformName() != QLatin1String("offscreen");
    return native;
}
} // namespace

void SetWindowPos(TForm* window, ZOrder insertAfter, int x, int y, int cx, int cy, unsigned flags) {
    if (!window)
        return;
    if (!(flags & SWP_NOMOVE))
        window->move(x, y);
    if (!(flags & SWP_NOSIZE))
        window->resize(std::max(cx, 0), std::max(cy, 0));
    if (flags & SWP_NOZORDER)
        return;
    switch (insertAfter) {
    case ZOrder::Unchanged:
        return;
    case ZOrder::Top:
        WindowStack::Raise(window);
        if (NativeStacking())
            window->raise();
        break;
    case ZOrder::Bottom:
        WindowStack::Lower(window);
        if (NativeStacking())
            window->lower();
        break;
    case ZOrder::TopMost:
        // Forms meant for the top-most band carry the stays-on-top flag from
        // their creation (changing it later would re-create the window).
        WindowStack::MakeTopMost(window);
        if (NativeStacking())
            window->raise();
        break;
    }
    X11::Flush();
}
