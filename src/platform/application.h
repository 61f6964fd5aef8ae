#pragma once
// The application object: creates the forms and owns them, runs the message
// loop, reports errors that leave event handlers, and takes the orderly way
// out on Terminate, on SIGTERM, SIGHUP and SIGINT, and at the end of the
// desktop session: the forms are destroyed last created first.

#include "form.h"

#include <QIcon>
#include <QList>
#include <QObject>
#include <QString>
#include <exception>
#include <functional>

class QEventLoop;
class QSocketNotifier;

class TApplication : public QObject {
    Q_OBJECT
public:
    TApplication();
    ~TApplication() override;

    void Initialize();
    bool MainFormOnTaskBar = false;
    bool ShowMainForm = true;

    // Constructs the form, stores it in the reference, then runs its creation
    // handler, so the handler bound by the most derived class is the one that
    // runs. The reference is cleared when the form is destroyed.
    template <class T> void CreateForm(T*& reference) {
        T* form = new T();
        reference = form;
        forms_.append({form, [&reference, form] {
                           if (reference == form)
                               reference = nullptr;
                       }});
        if (!mainForm_)
            mainForm_ = form;
        form->DoCreate();
    }

    void Run();
    // Ends the program the orderly way: Terminating is announced (once), then
    // every modal loop and the message loop end. Exit, the termination signals
    // and the end of the desktop session all come here.
    void Terminate();
    // Handles the input that the window system has sent before now (keys
    // typed into the editor, say) before an end that comes from outside the
    // windows: a signal, a later start's request, the session manager.
    void TakePendingInput();
    bool Terminated() const { return terminated_; }
    // The end came from a termination signal (SIGTERM, SIGHUP, SIGINT): a
    // system that stops, a service manager or a terminal, which wait a few
    // seconds and then kill. No one may be there to answer a box, so none
    // waits from then on (errorbox.h).
    bool EndedBySignal() const { return endedBySignal_; }
    // What the program's end returns to whoever started it: 0 unless a form
    // said otherwise (the notes could not all be written at the end).
    int ExitStatus() const { return exitStatus_; }
    void SetExitStatus(int status) { exitStatus_ = status; }
    // Destroys the forms, the last created first, each after its destroy
    // handler has run. Run does this at its end.
    void DestroyForms();

    // The program's own end (main's choice; tests keep the whole teardown).
    // Once every form has written its files and gone, the process ends
    // without tearing Qt down (EndProcess), and the X server frees every
    // window still standing when the connection closes. A form that owns
    // thousands of windows (the notes) leaves them standing then
    // (LeavesWindows): destroyed one at a time, each waited on Qt's own
    // bookkeeping and the window manager's, which made an exit with 10,000
    // notes take seconds.
    void EndWithoutTeardown() { endsWithoutTeardown_ = true; }
    // During DestroyForms: the process ends once the forms are gone, and
    // windows that stand until then cost nothing. False when the build
    // checks for leaks (the sanitizers need the whole teardown to tell a
    // leak from what is let go at the end) and while the program holds the
    // clipboard: Qt hands its content to the desktop's clipboard manager
    // only as it is torn down. What the program copies is plain text only
    // (TMemo), which Qt can give out at that point without its fonts.
    bool LeavesWindows() const { return leavesWindows_; }
    // Ends the process with the status once everything buffered is written:
    // what C's streams hold; the files were written and synced by then.
    [[noreturn]] static void EndProcess(int status);

    QString ExeName() const;
    // The picture of the program's windows in title bars and taskbars: the
    // forms shown in the taskbar and the error box carry it whole. Takes
    // effect at a form's next show.
    void SetIcon(const QIcon& icon);
    const QIcon& Icon() const { return icon_; }
    // The same picture in its two smallest list sizes (16 and 32 pixels), for
    // notes and tool windows: a desktop that lists one anyway (a window list,
    // a screen reader's tool) shows the program's icon, and the X server keeps
    // about 5 KB per window instead of the few hundred of every size.
    const QIcon& ListIcon() const { return listIcon_; }
    // Tests: the program's files are found beside this path instead.
    void SetExeNameForTesting(const QString& path) { exeNameOverride_ = path; }
    // The folder of the user's files (notes, settings, palette), ending in a
    // slash; the executable's folder unless another was set (empty: that again).
    QString DataFolder() const;
    void SetDataFolder(const QString& folder);
    // The executable's name up to its first dot, every character after the first in lower case.
    QString Title() const;
    TForm* MainForm() const { return mainForm_; }

    // Runs an event handler; an error that leaves it is reported in the error box.
    void Dispatch(const std::function<void()>& handler);
    // The same from inside a paint: the box opens once the paint is over.
    void DispatchFromPaint(const std::function<void()>& handler);
    // Runs a handler through Dispatch when the event loop next turns, as a
    // message posted to oneself; dropped if the context is destroyed first.
    void Post(QObject* context, std::function<void()> handler);
    void HandleException(const std::exception& error);

    // Nested loops of modal forms, ended by Terminate.
    void EnterModalLoop(QEventLoop* loop);
    void LeaveModalLoop(QEventLoop* loop);

signals:
    // The program is about to end; the modal forms are still up. A form that
    // sets its modal result now ends with that result instead of Cancel.
    void Terminating();

private:
    void WatchTerminationSignals();
    void OnSignalReadable();
    bool eventFilter(QObject* watched, QEvent* event) override;

    struct OwnedForm {
        TForm* form;
        std::function<void()> clearReference;
    };

    QString exeNameOverride_;
    QIcon icon_;
    QIcon listIcon_;
    QString dataFolder_;
    QList<OwnedForm> forms_;
    TForm* mainForm_ = nullptr;
    bool terminated_ = false;
    bool endedBySignal_ = false;
    int exitStatus_ = 0;
    bool endsWithoutTeardown_ = false;
    bool leavesWindows_ = false;
    bool running_ = false;
    QList<QEventLoop*> modalLoops_;
    QSocketNotifier* signalNotifier_ = nullptr;
};

extern TApplication* Application;
