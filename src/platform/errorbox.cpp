/*
 * Both kinds of box go through one function, which prepares text and caption and then picks the
 * recorder or a real message box.
 */
#include "errorbox.h"

#include "application.h"
#include "errortext.h"

#include <QMessageBox>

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
    if (CurrentRecorder()) {
        CurrentRecorder()(caption, text);
        return;
    }
    ++showing;
    QMessageBox box(icon, caption, text, QMessageBox::Ok);
    box.setWindowIcon(Application->Icon());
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
