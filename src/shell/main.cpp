// Wrenpad: sticky notes in the tray.

#include "application.h"
#include "errorbox.h"
#include "followdesktopscale.h"
#include "fontwarmup.h"
#include "formedit.h"
#include "formmain.h"
#include "memoouter.h"
#include "startup.h"

#include <QApplication>
#include <QDir>

namespace {
// Notes need absolute window positions, which only X11 gives: on a Wayland
// desktop the program runs through XWayland.
void PreferX11() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
}

QStringList ArgumentsOf(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}
} // namespace

int main(int argc, char* argv[]) {
    // Before any window: help, version and mistakes in the command line, an
    // unusable data folder, and a copy already running on it.
    StartPlan plan = PlanStart(ArgumentsOf(argc, argv), ProgramPath(argv[0]));
    if (!plan.run)
        return plan.exitStatus;

    PreferX11();
    // Read alongside the desktop's scale and Qt's own start (fontwarmup.h).
    TFontWarmUp fonts;
    // Qt fixes its scale as it starts: the desktop's is looked up first.
    FollowDesktopScale();
    QApplication qtApplication(argc, argv);
    fonts.Wait();
    QApplication::setApplicationName(QStringLiteral("wrenpad"));
    TApplication application;
    Application->SetDataFolder(plan.dataFolder);

    Application->Initialize();
    Application->MainFormOnTaskBar = true;
    CreateProgramForms();
    FormMain->StartAtLoginArguments = plan.dataFolderArguments;
    // Copies on different folders can be told apart by their tray icons.
    FormMain->TrayIcon1->SetHint(
        TrayHint(VersionText, plan.dataFolder, plan.defaultDataFolder, QDir::homePath()));
    if (plan.lock)
        ListenForLaterStarts(plan.lock.get());
    if (!plan.notice.isEmpty())
        Application->Post(Application, [notice = plan.notice] { ErrorBox::ShowNotice(notice); });
    if (plan.request == StartRequest::HideAll)
        CarryOutStartRequest(plan.request);
    else if (plan.request == StartRequest::New)
        Application->Post(Application, [] { CarryOutStartRequest(StartRequest::New); });
    Application->EndWithoutTeardown();
    Application->Run();
    if (plan.lock)
        plan.lock->StopListening();
    // The forms have written their files. The lock goes with the process (the
    // kernel lets an flock go however a process ends) or when `plan` does.
    if (Application->LeavesWindows())
        TApplication::EndProcess(Application->ExitStatus());
    return Application->ExitStatus();
}
