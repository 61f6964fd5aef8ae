#include "application.h"

#include "errorbox.h"
#include "errors.h"
#include "errortext.h"
#include "sysutils.h"
#include "x11.h"

#include <QApplication>
#include <QClipboard>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

TApplication* Application = nullptr;

namespace {
int signalPipe[2] = {-1, -1};

// Windows' pictures go to the X server through the connection rather than a
// shared memory segment per window: Qt waits for the server when it sets up
// such a segment and again when it ends one, which with hundreds of notes made
// up most of the exit and part of the start. Qt reads the switch when it
// connects, before main runs; a setting of the user's own is kept.
[[maybe_unused]] const bool sharedImagesOff = setenv("QT_XCB_NO_MITSHM", "1", 0) == 0;

// Text the program put on the clipboard, which Qt's teardown hands to the
// desktop's clipboard manager so that it outlives the program. (A selection
// of text goes with its program, as everywhere on X11.)
[[maybe_unused]] bool ClipboardHeld() {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard && clipboard->ownsClipboard();
}

void OnTerminationSignal(int) {
    char byte = 1;
    // Only the pipe is touched here; the loop does the rest.
    [[maybe_unused]] ssize_t written = ::write(signalPipe[1], &byte, 1);
}
} // namespace

TApplication::TApplication() {
    Application = this;
}

TApplication::~TApplication() {
    DestroyForms();
    if (Application == this)
        Application = nullptr;
}

void TApplication::Initialize() {
    // The program lives in the tray: closing a dialog must not end it.
    QApplication::setQuitOnLastWindowClosed(false);
    WatchTerminationSignals();
    // The end of the desktop session reaches us as the session manager's
    // request to quit (a Quit event to the application object), which Qt would
    // carry out by closing every window, a modal form as Cancel. It takes the
    // same way out as Exit instead. (The filter sees every event of the
    // program; it only compares the type.)
    qApp->installEventFilter(this);
}

bool TApplication::eventFilter(QObject* watched, QEvent* event) {
    if (watched == qApp && event->type() == QEvent::Quit) {
        TakePendingInput();
        Terminate();
        return true;
    }
    return false;
}

void TApplication::WatchTerminationSignals() {
    if (signalPipe[0] >= 0 || ::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    signalNotifier_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(signalNotifier_, &QSocketNotifier::activated, this, &TApplication::OnSignalReadable);
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGHUP, SIGINT})
        sigaction(sig, &action, nullptr);
}

void TApplication::OnSignalReadable() {
    char buffer[16];
    while (::read(signalPipe[0], buffer, sizeof buffer) > 0) {
    }
    // Also after Exit, while its box is up: from now on no box waits.
    endedBySignal_ = true;
    TakePendingInput();
    Terminate();
}

void TApplication::TakePendingInput() {
    if (terminated_)
        return;
    // A round trip to the display puts everything it sent before into the
    // queue; the socket notifiers (this signal's, later starts') wait.
    QGuiApplication::sync();
    QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
}

void TApplication::Run() {
    if (ShowMainForm && mainForm_)
        mainForm_->Show();
    if (!terminated_) {
        running_ = true;
        QApplication::exec();
        running_ = false;
    }
    DestroyForms();
}

void TApplication::Terminate() {
    if (!terminated_) {
        terminated_ = true;
        emit Terminating();
    }
    // Ends every nested modal loop (as Cancel, unless its form took a result
    // of its own on Terminating) and then the message loop.
    for (QEventLoop* loop : modalLoops_)
        loop->exit(0);
    QCoreApplication::exit(0);
}

void TApplication::DestroyForms() {
#ifndef WRENPAD_FULL_TEARDOWN
    leavesWindows_ = endsWithoutTeardown_ && !forms_.isEmpty() && !ClipboardHeld();
#endif
    // The windows go one by one as their forms are destroyed; the events the
    // X server would send back about each (every property deleted, the unmap,
    // the window manager's lists) are of no use any more.
    if (terminated_)
        X11::IgnoreEvents(QApplication::topLevelWidgets());
    while (!forms_.isEmpty()) {
        OwnedForm owned = forms_.takeLast();
        owned.form->DoDestroy();
        // Whatever runs later (a nested loop of an error box, say) finds no form there.
        owned.clearReference();
        if (owned.form == mainForm_)
            mainForm_ = nullptr;
        delete owned.form;
    }
}

void TApplication::EndProcess(int status) {
    std::fflush(nullptr);
    ::_exit(status);
}

void TApplication::SetIcon(const QIcon& icon) {
    icon_ = icon;
    listIcon_ = QIcon();
    for (int size : {16, 32})
        if (!icon.isNull())
            listIcon_.addPixmap(icon.pixmap(QSize(size, size), 1.0));
}

QString TApplication::ExeName() const {
    return exeNameOverride_.isEmpty() ? QCoreApplication::applicationFilePath() : exeNameOverride_;
}

QString TApplication::DataFolder() const {
    return dataFolder_.isEmpty() ? ExtractFilePath(ExeName()) : dataFolder_;
}

void TApplication::SetDataFolder(const QString& folder) {
    dataFolder_ = folder;
    if (!dataFolder_.isEmpty() && !dataFolder_.endsWith(QLatin1Char('/')))
        dataFolder_ += QLatin1Char('/');
}

QString TApplication::Title() const {
    return ApplicationTitleFromPath(ExeName());
}

void TApplication::Dispatch(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        HandleException(error);
    }
}

void TApplication::DispatchFromPaint(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        QString message = QString::fromUtf8(error.what());
        QTimer::singleShot(0, this, [message] { ErrorBox::Show(message); });
    }
}

void TApplication::Post(QObject* context, std::function<void()> handler) {
    QTimer::singleShot(0, context, [this, handler = std::move(handler)] { Dispatch(handler); });
}

void TApplication::HandleException(const std::exception& error) {
    ErrorBox::Show(QString::fromUtf8(error.what()));
}

void TApplication::EnterModalLoop(QEventLoop* loop) {
    modalLoops_.append(loop);
}

void TApplication::LeaveModalLoop(QEventLoop* loop) {
    modalLoops_.removeAll(loop);
}
