#include "errorbox.h"

#include "application.h"
#include "errortext.h"
#include "keepabove.h"

#include <QMessageBox>
#include <cstdio>

namespace {
ErrorBox::Recorder& CurrentRecorder() {
    static ErrorBox::Recorder recorder;
    return recorder;
}
// A count, not a flag: exec runs a nested event loop, in which a second box can open over the
// first.
int showing = 0;

void ShowBox(QMessageBox::Icon icon, const QString& message) {
    QString text = ErrorBoxText(message);
    QString caption = Application->Title();
    // Whoever sent the signal waits a few seconds and then kills: a box would
    // hold the end (and lose what the end still writes) until then.
    if (Application->EndedBySignal()) {
        std::fprintf(stderr, "%s: %s\n", qUtf8Printable(caption.toLower()), qUtf8Printable(text));
        std::fflush(stderr);
        return;
    }
    if (CurrentRecorder()) {
        CurrentRecorder()(caption, text);
        return;
    }
    ++showing;
    QMessageBox box(icon, caption, text, QMessageBox::Ok);
    box.setWindowIcon(Application->Icon());
    KeepAbove::PrepareDialog(&box);
    box.exec();
    --showing;
}
} // namespace

namespace ErrorBox {
void Show(const QString& message) {
    ShowBox(QMessageBox::Critical, message);
}

void ShowNotice(const QString& message) {
    ShowBox(QMessageBox::Information, message);
}

void SetRecorder(Recorder recorder) {
    // An empty recorder brings the real boxes back.
    CurrentRecorder() = std::move(recorder);
}

bool Showing() {
    return showing > 0;
}
} // namespace ErrorBox
