#include "modal.h"

#include "application.h"
#include "errors.h"
#include "form.h"
#include "keepabove.h"
#include "windowstack.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

namespace {
std::function<void(TForm*)>& PendingAnswer() {
    static std::function<void(TForm*)> answer;
    return answer;
}
std::function<void(TForm*)>& DefaultAnswer() {
    static std::function<void(TForm*)> answer;
    return answer;
}
} // namespace

namespace ModalSeam {
void AnswerNext(std::function<void(TForm*)> answer) {
    PendingAnswer() = std::move(answer);
}
bool HasPendingAnswer() {
    return static_cast<bool>(PendingAnswer());
}
void SetDefaultAnswer(std::function<void(TForm*)> answer) {
    DefaultAnswer() = std::move(answer);
}
} // namespace ModalSeam

int ShowModal(TForm* form) {
    if (form->isVisible() || form->modal_)
        throw EInvalidOperation(
            QStringLiteral("Cannot make a visible window modal (%1)").arg(form->Name()));

    // The other windows of the program wait while the form is up; the tray icon
    // is not a form and stays usable.
    QList<QPointer<TForm>> disabled;
    for (TForm* other : WindowStack::Order())
        if (other != form && other->isEnabled()) {
            other->setEnabled(false);
            disabled.append(other);
        }

    form->modal_ = true;
    form->modalResult_ = mrNone;
    QEventLoop loop;
    QObject::connect(form, &TForm::ModalResultChanged, &loop, [&] {
        if (form->modalResult_ != mrNone)
            loop.exit(0);
    });
    Application->EnterModalLoop(&loop);
    try {
        KeepAbove::PrepareDialog(form);
        form->Show();
        form->activateWindow();
        auto answer = std::exchange(PendingAnswer(), nullptr);
        if (!answer)
            answer = DefaultAnswer();
        // The answer comes from inside the loop once the form is active (the
        // window system reports that a moment after the show), as a user would
        // find it; it is dropped when the form is no longer modal by then.
        QTimer answerTimer;
        QElapsedTimer sinceShow;
        if (answer) {
            sinceShow.start();
            QObject::connect(&answerTimer, &QTimer::timeout, form, [&] {
                if (!form->modal_) {
                    answerTimer.stop();
                } else if (form->isActiveWindow() || sinceShow.elapsed() > 500) {
                    answerTimer.stop();
                    answer(form);
                }
            });
            answerTimer.start(5);
        }
        // Hiding the form ends the loop as Cancel too.
        QObject::connect(form, &TForm::Hidden, &loop, [&] { loop.exit(0); });
        if (!Application->Terminated() && form->modalResult_ == mrNone)
            loop.exec();
    } catch (...) {
        Application->LeaveModalLoop(&loop);
        form->modal_ = false;
        for (auto& other : disabled)
            if (other)
                other->setEnabled(true);
        throw;
    }
    Application->LeaveModalLoop(&loop);
    // Ended by the program's end (or a hide): Cancel, unless the form took a
    // result of its own as the program was told to end.
    if (form->modalResult_ == mrNone)
        form->modalResult_ = mrCancel;
    form->modal_ = false;
    form->hide();
    for (auto& other : disabled)
        if (other)
            other->setEnabled(true);
    return form->modalResult_;
}
