#include "errorbox.h"

#include "application.h"
#include "errortext.h"

#include <QMessageBox>

namespace {
ErrorBox::Recorder& CurrentRecorder() {
    static ErrorBox::Recorder recorder;
    return recorder;
}
int showing = 0;
} // namespace

namespace ErrorBox {
void Show(const QString& message) {
    QString text = ErrorBoxText(message);
    QString caption = Application->Title();
    if (CurrentRecorder()) {
        CurrentRecorder()(caption, text);
        return;
    }
    ++showing;
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok);
    box.setWindowIcon(Application->Icon());
    box.exec();
    --showing;
}

void SetRecorder(Recorder recorder) {
    CurrentRecorder() = std::move(recorder);
}

bool Showing() {
    return showing > 0;
}
} // namespace ErrorBox
