#pragma once
// Window stacking: moving a window to the top or bottom of the stack, into the
// top-most band, or only moving it. Every request goes to the window system at
// once and is also recorded here, so tests can read the order without a server.

#include <QList>

class TForm;

enum class ZOrder { Unchanged, Top, Bottom, TopMost };
constexpr ZOrder HWND_TOP = ZOrder::Top;
constexpr ZOrder HWND_BOTTOM = ZOrder::Bottom;
constexpr ZOrder HWND_TOPMOST = ZOrder::TopMost;

enum SetWindowPosFlags : unsigned { SWP_NOSIZE = 1, SWP_NOMOVE = 2, SWP_NOZORDER = 4 };

void SetWindowPos(TForm* window, ZOrder insertAfter, int x, int y, int cx, int cy, unsigned flags);

namespace WindowStack {
// Every form from the bottom of the stack to the top, top-most band last.
QList<TForm*> Order();
bool IsTopMost(const TForm* form);
// Bookkeeping used by the forms themselves.
void Add(TForm* form);
void Remove(TForm* form);
void Raise(TForm* form);
void Lower(TForm* form);
void MakeTopMost(TForm* form);
} // namespace WindowStack
