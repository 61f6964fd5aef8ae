// A desktop without a notification area: the program must not run unseen.
// When none has come up a few seconds after the start, the main form shows as
// the program's window: the icon, the version line and a Menu button that
// opens the tray menu (so does a right click in it). A notification area that
// comes up later takes the icon, and from then on the window's close box
// hides the window, leaving the program in the tray. Before that, closing the
// window ends the program as Exit does: hidden, it could not be reached again.
//
// The form stays the Settings dialog too: Settings hides the window, runs the
// dialog as designed, and brings the window back where it was.

#include "formmain.h"

#include "application.h"
#include "screen.h"

#include <cstdio>

namespace {
// How long the program waits for a notification area: a desktop session may
// start its panel a little after the programs it starts at login.
constexpr int TrayWaitMs = 3000;

// The window shows the icon, the version line and the Menu button.
constexpr int WindowClientWidth = 168;
constexpr int WindowClientHeight = 73;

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

    // The window hides the dialog's own controls and shows this button in
    // their stead; the dialog hides the button, and its controls stand where
    // they always do.
    btnMenu = new TButton(this, QStringLiteral("btnMenu"));
    btnMenu->SetBounds(8, 40, 75, 25);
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
    SetBounds((Screen::Width() - WindowClientWidth) / 2,
              (Screen::Height() - WindowClientHeight) / 2, WindowClientWidth, WindowClientHeight);
    Show();
}

void TFormMain::FormClose(TCloseAction& action) {
    // The Settings dialog's close box is the modal loop's business.
    if (!ShownAsWindow)
        return;
    action = caNone;
    if (!TrayIcon1->Available()) {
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
    SetDialogControlsVisible(false);
    btnMenu->SetVisible(true);
    SetWidth(WindowClientWidth);
    SetHeight(WindowClientHeight);
}

void TFormMain::DesignAsDialog() {
    SetCreateParams(dialogStyle_);
    SetCaption(QStringLiteral("Settings"));
    btnMenu->SetVisible(false);
    SetDialogControlsVisible(true);
    SetBounds(0, 0, dialogSize_.width(), dialogSize_.height());
}

void TFormMain::SetDialogControlsVisible(bool on) {
    Bevel1->SetVisible(on);
    edHusenSpace->SetVisible(on);
    edBorderWidth->SetVisible(on);
    chkEnableGrid->SetVisible(on);
    edGridSize->SetVisible(on);
    btnOk->SetVisible(on);
    Button2->SetVisible(on);
    chkStartAtLogin->SetVisible(on);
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
