#pragma once
// The few X11 requests Qt has no call for. On other platforms (offscreen in
// tests) they do nothing.

#include <QList>
#include <functional>
#include <optional>

class QImage;
class QRegion;
class QWidget;

namespace X11 {
bool Available();
// Keeps a window off taskbars, pagers and window switchers (Alt+Tab). Must be
// set again before every show, since a window manager may drop the state of a
// withdrawn window. Sends nothing yet and waits for nothing: the show that
// follows sends it.
void KeepOutOfWindowLists(QWidget* window);
// A window manager may turn down an activation request from a program that
// has no recent input of its own (focus-stealing prevention); setting the
// input focus directly on a mapped window still gives the keyboard to it.
// Does nothing while the window is not viewable.
void GiveInputFocus(QWidget* window);
// Sends queued requests (a restack asked for from a timer would otherwise wait
// for the next event).
void Flush();

// Whether a window manager decides where top-level windows go (it then places
// a window mapped for the first time by its own rules, and a restack of a
// window that is not mapped has no lasting effect).
bool WindowManagerRunning();
// Whether the window manager shows a window, other than the given ones, in
// the ordinary band of the stack: not a dock or the desktop, and not kept
// above or below the others. Windows sent to the bottom of the stack go below
// such windows. True when it cannot tell (no list of managed windows).
bool OrdinaryWindowsShown(const QList<QWidget*>& except);

// Whether the window manager has mapped a window that was asked to be shown
// (it may keep it out of view on another workspace): the window manager
// answers every window's map request in turn, and what waits behind a long
// queue of them (a menu that opens) waits as long. A question to the server
// that waits for its answer. True where there is no X display, or for a
// window that has none.
bool WindowMapped(QWidget* window);

// Calls `arrived` (from the event loop) whenever a notification area of the
// XEmbed kind announces itself on the display, so that nobody has to poll for
// one. Calls nothing where there is no X display. Once per program: the first
// call's `arrived` is the one kept.
void WatchForTrayManagers(std::function<void()> arrived);

// Workspaces (virtual desktops), as the window manager numbers them from 0.
// AllWorkspaces stands for every one of them.
inline constexpr unsigned AllWorkspaces = 0xFFFFFFFFu;
// Before a window is mapped: asks for it on that workspace (AllWorkspaces:
// on every one), or with nothing, on the one in view, which is where a window
// manager puts a window that asks for none. Must be set again before every
// show: a window manager forgets it when a window is withdrawn. AllWorkspaces
// also adds the sticky state to the window's states, which must have been set
// just before (KeepOutOfWindowLists). Sends nothing yet and waits for nothing.
void SetWorkspaceBeforeMap(QWidget* window, std::optional<unsigned> workspace);
// Moves a window that is shown to that workspace (a request to the window
// manager).
void MoveToWorkspace(QWidget* window, unsigned workspace);
// The workspace in view; nothing where no window manager says.
std::optional<unsigned> CurrentWorkspace();
// For a shown window about to be hidden: asks the server which workspace it
// is on, without waiting for the answer, which WorkspaceBeforeHide then takes.
void AskWorkspaceBeforeHide(QWidget* window);
// The answer to the last such question for the window, once; nothing when
// there was none or the window manager had put the window on none.
std::optional<unsigned> WorkspaceBeforeHide(QWidget* window);
// A window that goes: its question, if still open, is dropped.
void Forget(QWidget* window);

// The program no longer wants the X server's events about these windows and
// the root window (at exit: tearing windows down then sends no events back).
void IgnoreEvents(const QList<QWidget*>& windows);

// A window's finished picture kept on the X server as the window's background
// pixmap: the server repaints the window from it whenever it is uncovered, by
// itself, whether the program is busy, stopped or idle.
//
// Whether the server takes our pictures as they are: 32 bits a pixel for its
// 24-bit colours, in this machine's byte order.
bool CanKeepPictures();
// Puts `picture` (device pixels, as large as the window, Format_RGB32) on the
// server as the window's background and shows it at once (also before the
// window is first shown), then frees `previous`. The first picture of a window
// also stops its exposure and property-change events, which the program no
// longer needs (Qt learns no minimised or maximised state of it). Returns
// the kept picture, to pass as `previous` next time and to ReleasePicture; 0
// when the window cannot take it (another depth than the pictures).
unsigned KeepPicture(QWidget* window, const QImage& picture, unsigned previous);
// The window shows no picture any more (it is hidden), and the server's copy
// goes: the window's background held on to it, freeing the picture alone would
// keep its pixels on the server.
void DropPicture(QWidget* window, unsigned picture);
void ReleasePicture(unsigned picture);
// Stops the exposure and property-change events of a window that is to keep
// its picture on the server: before the program sets the window's states and
// workspace (each change would otherwise come back as an event that Qt answers
// with a question of its own), and again whenever Qt passes new flags to the
// window, with its own event mask. Does nothing to a window that cannot keep
// a picture (another depth), or one without a native window.
void StopExposures(QWidget* window);
// Gives the window the shape of `region`, in device pixels; an empty region
// gives it back its whole rectangle.
void SetShape(QWidget* window, const QRegion& region);
} // namespace X11
