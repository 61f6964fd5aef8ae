#pragma once
// Window stacking: moving a window to the top or bottom of the stack, into the
// top-most band, or only moving it. Every request goes to the window system at
// once (unless a batch is open, see below) and is also recorded here, so tests
// can read the order without a server.

#include <QList>

class TForm;

enum class ZOrder { Unchanged, Top, Bottom, TopMost };
constexpr ZOrder HWND_TOP = ZOrder::Top;
constexpr ZOrder HWND_BOTTOM = ZOrder::Bottom;
constexpr ZOrder HWND_TOPMOST = ZOrder::TopMost;

enum SetWindowPosFlags : unsigned { SWP_NOSIZE = 1, SWP_NOMOVE = 2, SWP_NOZORDER = 4 };

void SetWindowPos(TForm* window, ZOrder insertAfter, int x, int y, int cx, int cy, unsigned flags);

namespace WindowStack {
// Shows and restacks many forms in one go. While a batch is open, TForm::Show
// and SetWindowPos change the recorded order (and Visible) at once but send
// nothing: the windows appear when the outermost batch ends, stacked as the
// record says, with as few requests as reach that order and one flush. (A
// window manager puts every newly mapped window on top, so forms that all end
// at the bottom are mapped bottom first, and restacked only when other windows
// must stay above them.) Nothing in a batch may wait for a form to appear.
class Batch {
public:
    Batch();
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
};
bool Batching();

// Every form from the bottom of the stack to the top, top-most band last.
QList<TForm*> Order();
bool IsTopMost(const TForm* form);
// Bookkeeping used by the forms themselves.
void Add(TForm* form);
void Remove(TForm* form);
void Raise(TForm* form);
void Lower(TForm* form);
void MakeTopMost(TForm* form);
// A show put off until the batch ends (TForm::Show calls it).
void DeferShow(TForm* form);
} // namespace WindowStack
