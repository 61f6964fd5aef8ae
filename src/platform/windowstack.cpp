#include "windowstack.h"

#include "form.h"
#include "x11.h"

#include <QGuiApplication>
#include <QHash>
#include <QPointer>
#include <QSet>

#include <algorithm>
#include <vector>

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

void SendRestack(TForm* window, ZOrder insertAfter) {
    if (!NativeStacking())
        return;
    switch (insertAfter) {
    case ZOrder::Unchanged:
        break;
    case ZOrder::Top:
        window->raise();
        break;
    case ZOrder::Bottom:
        window->lower();
        break;
    case ZOrder::TopMost:
        // Forms meant for the top-most band carry the stays-on-top flag from
        // their creation (changing it later would re-create the window).
        window->raise();
        break;
    }
}

// What an open batch has put off, in the order it was asked for: shows, and
// restacks of windows.
struct Deferred {
    QPointer<TForm> form;
    bool show = false;
    ZOrder insertAfter = ZOrder::Unchanged;
};
int batchDepth = 0;
std::vector<Deferred>& Pending() {
    static std::vector<Deferred> pending;
    return pending;
}

// Sends what was put off as it was asked for.
void Replay(const std::vector<Deferred>& pending) {
    for (const Deferred& step : pending) {
        if (!step.form)
            continue;
        if (step.show)
            step.form->ShowNow();
        else
            SendRestack(step.form, step.insertAfter);
    }
}

// Ends a batch: shows the forms it showed, stacked as recorded.
void CarryOut(std::vector<Deferred> pending) {
    // The forms still to be shown, and for each the index of its last restack.
    QList<TForm*> shown;
    QSet<TForm*> toShow;
    for (const Deferred& step : pending)
        if (step.show && step.form && step.form->ShowPending() && !toShow.contains(step.form)) {
            shown.append(step.form);
            toShow.insert(step.form);
        }
    QHash<TForm*, size_t> lastRestack;
    bool othersRestacked = false;
    for (size_t i = 0; i < pending.size(); ++i) {
        const Deferred& step = pending[i];
        if (step.show || !step.form)
            continue;
        if (toShow.contains(step.form))
            lastRestack[step.form] = i;
        else
            othersRestacked = true;
    }
    // The case worth a shortcut: every form shown here was sent to the bottom
    // last, as notes are when they are loaded. Then the one sent there last is
    // lowest, and nothing else changed place.
    bool allToBottom = !shown.isEmpty() && !othersRestacked;
    for (TForm* form : shown)
        allToBottom = allToBottom && lastRestack.contains(form) &&
                      pending[lastRestack[form]].insertAfter == ZOrder::Bottom;
    if (!allToBottom) {
        Replay(pending);
        return;
    }
    // In the order they went to the bottom: the last one ends lowest.
    std::sort(shown.begin(), shown.end(),
              [&](TForm* a, TForm* b) { return lastRestack[a] < lastRestack[b]; });
    QList<TForm*> bottomFirst(shown.rbegin(), shown.rend());
    if (!NativeStacking()) {
        for (TForm* form : bottomFirst)
            form->ShowNow();
    } else if (!X11::WindowManagerRunning()) {
        // Unmapped windows restack cheaply, and mapping keeps their place.
        for (TForm* form : shown)
            form->lower();
        for (TForm* form : bottomFirst)
            form->ShowNow();
    } else if (!X11::OrdinaryWindowsShown({shown.begin(), shown.end()})) {
        // The window manager puts each newly mapped window on top of the
        // others; with no other window in their band that is their place.
        for (TForm* form : bottomFirst)
            form->ShowNow();
    } else {
        // Other windows must stay above them: each goes to the bottom in turn.
        for (TForm* form : shown) {
            form->ShowNow();
            form->lower();
        }
    }
}
} // namespace

namespace WindowStack {
Batch::Batch() {
    ++batchDepth;
}

Batch::~Batch() {
    if (--batchDepth > 0)
        return;
    std::vector<Deferred> pending;
    pending.swap(Pending());
    CarryOut(std::move(pending));
    X11::Flush();
}

bool Batching() {
    return batchDepth > 0;
}

void DeferShow(TForm* form) {
    Pending().push_back({form, true, ZOrder::Unchanged});
}
} // namespace WindowStack

void SetWindowPos(TForm* window, ZOrder insertAfter, int x, int y, int cx, int cy, unsigned flags) {
    if (!window)
        return;
    if (!(flags & SWP_NOMOVE))
        window->move(x, y);
    if (!(flags & SWP_NOSIZE))
        window->resize(std::max(cx, 0), std::max(cy, 0));
    // A hidden window hears of its move only once it is shown.
    if (!(flags & SWP_NOMOVE) || !(flags & SWP_NOSIZE))
        window->TouchState();
    if (flags & SWP_NOZORDER || insertAfter == ZOrder::Unchanged)
        return;
    switch (insertAfter) {
    case ZOrder::Unchanged:
        return;
    case ZOrder::Top:
        WindowStack::Raise(window);
        break;
    case ZOrder::Bottom:
        WindowStack::Lower(window);
        break;
    case ZOrder::TopMost:
        WindowStack::MakeTopMost(window);
        break;
    }
    if (WindowStack::Batching()) {
        Pending().push_back({window, false, insertAfter});
        return;
    }
    SendRestack(window, insertAfter);
    X11::Flush();
}
