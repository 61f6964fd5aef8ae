// A desktop without a notification area: the program must not run unseen.
// When none has come up a few seconds after the start, the main form shows as
// the program's window, in a corner of the screen clear of the notes: the
// icon, the version line, a line saying why the window is there, and a Menu
// button that opens the tray menu (so does a right click in it). A
// notification area that comes up later takes the icon, and from then on the
// window's close box hides the window, leaving the program in the tray. Before
// that, closing the window ends the program as Exit does, once the user has
// said so: hidden, it could not be reached again.
//
// The form stays the Settings dialog too: Settings hides the window, runs the
// dialog as designed, and brings the window back where it was.

#include "formmain.h"

#include "application.h"
#include "cornerplace.h"
#include "formhusen.h"
#include "husen.h"
#include "questionbox.h"
#include "screen.h"

#include <cstdio>

namespace {
// How long the program waits for a notification area: a desktop session may
// start its panel a little after the programs it starts at login.
constexpr int TrayWaitMs = 3000;

// The window shows the icon, the version line, the reason and the Menu button.
constexpr int WindowClientWidth = 280;
constexpr int WindowClientHeight = 107;
// What the window frame adds around the window, as far as the program can
// tell before the window manager has framed it: rather more than most frames.
const QMargins GuessedFrame(8, 32, 8, 8);

TCreateParams WindowStyle() {
    TCreateParams params;
    params.Popup = false;
    params.OnTaskbar = true;
    params.FixedSize = true;
    return params;
}
} // namespace

void TFormMain::BuildWindowControls() {
    TimerTray = new TTimer(this);
    TimerTray->SetInterval(TrayWaitMs);
    TimerTray->SetEnabled(false);
    TimerTray->OnTimer = [this] { TimerTrayTimer(); };

    // The window hides the dialog's own controls and shows this line and
    // button in their stead; the dialog hides them, and its controls stand
    // where they always do.
    txtNoTray = new TStaticText(this, QStringLiteral("txtNoTray"));
    txtNoTray->SetBounds(8, 38, 264, 30);
    txtNoTray->SetWordWrap(true);
    txtNoTray->SetCaption(
        QStringLiteral("No notification area was found; this window stands in for the tray icon"));
    txtNoTray->SetVisible(false);

    btnMenu = new TButton(this, QStringLiteral("btnMenu"));
    btnMenu->SetBounds(8, 74, 75, 25);
    btnMenu->SetCaption(QStringLiteral("&Menu"));
    btnMenu->SetDropDownMenu(PopupMenu1);
    btnMenu->SetAccessibleDescription(QStringLiteral("Opens the program's menu"));
    btnMenu->SetVisible(false);
}

void TFormMain::WaitForTray() {
    if (!TrayIcon1->Available())
        TimerTray->SetEnabled(true);
}

void TFormMain::TrayIcon1Available() {
    TimerTray->SetEnabled(false);
}

void TFormMain::TimerTrayTimer() {
    TimerTray->SetEnabled(false);
    // One may have come up since the tray icon last looked.
    if (TrayIcon1->Available() || ShownAsWindow)
        return;
    std::fputs("Wrenpad: no notification area found; the program shows its window instead\n",
               stderr);
    ShowAsWindow();
}

void TFormMain::ShowAsWindow() {
    ShownAsWindow = true;
    DesignAsWindow();
    // In a corner of the primary screen, where it covers the least of the notes.
    QList<QRect> notes;
    for (const auto& note : HusenList->Notes)
        if (!note->Deleted && note->Form->Visible())
            notes << QRect(note->Form->Left(), note->Form->Top(), note->Form->Width(),
                           note->Form->Height());
    const QList<QRect> areas = Screen::AvailableAreas();
    QMargins frame = FrameMargins();
    if (frame.isNull())
        frame = GuessedFrame;
    const QSize outer(WindowClientWidth + frame.left() + frame.right(),
                      WindowClientHeight + frame.top() + frame.bottom());
    const QPoint at = areas.isEmpty() ? QPoint() : PlaceInCorner(areas.first(), outer, notes);
    SetBounds(at.x(), at.y(), WindowClientWidth, WindowClientHeight);
    Show();
}

void TFormMain::FormClose(TCloseAction& action) {
    // The Settings dialog's close box is the modal loop's business.
    if (!ShownAsWindow)
        return;
    action = caNone;
    if (!TrayIcon1->Available()) {
        // Asked once: closing again while the question is up adds nothing.
        if (askingToExit_)
            return;
        askingToExit_ = true;
        const bool exit = AskQuestion(
            QStringLiteral("Closing this window ends Wrenpad: without a notification area "
                           "nothing else leads back to it. Your notes are saved and come back "
                           "at the next start."),
            QStringLiteral("E&xit"), QStringLiteral("&Cancel"));
        askingToExit_ = false;
        if (exit)
            ActionExitExecute();
        return;
    }
    Hide();
    ShownAsWindow = false;
    DesignAsDialog();
}

// The window's design differs from the dialog's in its frame, caption and
// size, and in which controls show. The window is made anew on each change,
// so the form is hidden for it.
void TFormMain::DesignAsWindow() {
    dialogStyle_ = CreateParams();
    dialogSize_ = QSize(Width(), Height());
    SetCreateParams(WindowStyle());
    SetCaption(QStringLiteral("Wrenpad"));
    // The way into the program: on every workspace, so that the menu is in
    // reach wherever the user is (and in the window switcher, as a window on
    // the taskbar is).
    SetWorkspaces(TWorkspaces::Every);
    SetDialogControlsVisible(false);
    txtNoTray->SetVisible(true);
    btnMenu->SetVisible(true);
    SetWidth(WindowClientWidth);
    SetHeight(WindowClientHeight);
}

void TFormMain::DesignAsDialog() {
    SetCreateParams(dialogStyle_);
    SetCaption(QStringLiteral("Settings"));
    SetWorkspaces(TWorkspaces::InView);
    txtNoTray->SetVisible(false);
    btnMenu->SetVisible(false);
    SetDialogControlsVisible(true);
    SetBounds(0, 0, dialogSize_.width(), dialogSize_.height());
}

void TFormMain::SetDialogControlsVisible(bool on) {
    // The window shows the dialog's icon and version line.
    MakeDialogControls();
    Bevel1->SetVisible(on);
    edHusenSpace->SetVisible(on);
    edBorderWidth->SetVisible(on);
    chkEnableGrid->SetVisible(on);
    edGridSize->SetVisible(on);
    btnOk->SetVisible(on);
    Button2->SetVisible(on);
    chkStartAtLogin->SetVisible(on);
    chkAllWorkspaces->SetVisible(on);
    chkAlwaysOnTop->SetVisible(on);
}

// Settings while the form is the program's window: the window makes way for
// the dialog. False when there is no window to come back to (or the dialog is
// already open, which the dialog itself refuses).
bool TFormMain::LeaveWindowForDialog() {
    if (!ShownAsWindow || IsModal())
        return false;
    windowBounds_ = QRect(Left(), Top(), Width(), Height());
    Hide();
    DesignAsDialog();
    return true;
}

void TFormMain::ReturnToWindow() {
    // Exit chosen while the dialog was open ends the program instead.
    if (Application->Terminated())
        return;
    DesignAsWindow();
    SetBounds(windowBounds_.left(), windowBounds_.top(), windowBounds_.width(),
              windowBounds_.height());
    Show();
}
