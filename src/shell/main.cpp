// Wrenpad: sticky notes in the tray.

#include "application.h"
#include "formedit.h"
#include "formmain.h"
#include "memoouter.h"

#include <QApplication>

namespace {
// Notes need absolute window positions, which only X11 gives: on a Wayland
// desktop the program runs through XWayland.
void PreferX11() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
}
} // namespace

int main(int argc, char* argv[]) {
    PreferX11();
    QApplication qtApplication(argc, argv);
    QApplication::setApplicationName(QStringLiteral("wrenpad"));
    TApplication application;

    Application->Initialize();
    Application->MainFormOnTaskBar = true;
    Application->CreateForm(FormMain);
    Application->CreateForm(FormOuterLeft);
    Application->CreateForm(FormOuterBottom);
    Application->CreateForm(FormOuterRight);
    Application->CreateForm(FormOuterTop);
    Application->CreateForm(FormOuterLock);
    Application->CreateForm(FormEdit);
    Application->Run();
    return 0;
}
