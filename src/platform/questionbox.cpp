/*
 * Puts a yes-or-no question to the user in two ways and returns the answer as a bool. Ask runs a
 * QMessageBox unless an answerer is set, which then replies without a box. AskQuestion lays out a
 * form by hand and passes it to ShowModal, so its answers come through the modal result and the
 * answerer has no part in it. Both block the caller in a nested event loop until the question is
 * closed.
 */
#include "questionbox.h"

#include "application.h"
#include "button.h"
#include "keepabove.h"
#include "modal.h"
#include "screen.h"
#include "statictext.h"
#include "taborder.h"

#include <QMessageBox>
#include <QPushButton>

#include <memory>

namespace {
QuestionBox::Answerer& CurrentAnswerer() {
    static QuestionBox::Answerer answerer;
    return answerer;
}
} // namespace

namespace QuestionBox {
bool Ask(const QString& question, const QString& detail, const QString& doCaption) {
    // The answerer sees the question alone; `detail` and `doCaption` are dropped on this path.
    if (CurrentAnswerer())
        return CurrentAnswerer()(question);
    QMessageBox box(QMessageBox::Question, Application->Title(), question);
    box.setInformativeText(detail);
    box.setWindowIcon(Application->Icon());
    QPushButton* doIt = box.addButton(doCaption, QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(cancel);
    // Esc and the close box count as a click on Cancel, so the comparison with `doIt` below fails
    // for them.
    box.setEscapeButton(cancel);
    KeepAbove::PrepareDialog(&box);
    box.exec();
    // The program's end closes the box: that is no answer.
    return box.clickedButton() == doIt && !Application->Terminated();
}

void SetAnswerer(Answerer answerer) {
    CurrentAnswerer() = std::move(answerer);
}
} // namespace QuestionBox

namespace {
constexpr int Margin = 12;
constexpr int TextWidth = 296;
constexpr int ButtonWidth = 90;
constexpr int ButtonHeight = 25;
constexpr int ButtonGap = 6;

TCreateParams QuestionStyle() {
    TCreateParams params;
    params.Popup = false;
    params.DialogFrame = true;
    params.FixedSize = true;
    return params;
}
} // namespace

bool AskQuestion(const QString& text, const QString& yes, const QString& no) {
    auto form = std::make_unique<TForm>(QString::fromLatin1(QuestionFormName), QuestionStyle());
    form->SetCaption(Application ? Application->Title() : QString());
    form->SetWorkspaces(TWorkspaces::InView);

    auto* question = new TStaticText(form.get(), QStringLiteral("txtQuestion"));
    question->SetWordWrap(true);
    question->SetCaption(text);
    // Measured only after the word wrap and the caption are set, since both decide the height;
    // everything below is placed from it.
    const int textHeight = question->heightForWidth(TextWidth);
    question->SetBounds(Margin, Margin, TextWidth, textHeight);

    // The buttons at the bottom right, the answer that goes on first.
    const int buttonsTop = Margin + textHeight + Margin;
    const int width = Margin + TextWidth + Margin;
    // Worked from the right edge: the width is 12 + 296 + 12 = 320, so No starts at 218 and Yes at
    // 218 - 6 - 90 = 122.
    const int noLeft = width - Margin - ButtonWidth;
    auto* yesButton = new TButton(form.get(), QStringLiteral("btnYes"));
    yesButton->SetBounds(noLeft - ButtonGap - ButtonWidth, buttonsTop, ButtonWidth, ButtonHeight);
    yesButton->SetCaption(yes);
    yesButton->SetDefault(true);
    yesButton->SetModalResult(mrOk);
    yesButton->SetTabOrder(0);
    auto* noButton = new TButton(form.get(), QStringLiteral("btnNo"));
    noButton->SetBounds(noLeft, buttonsTop, ButtonWidth, ButtonHeight);
    noButton->SetCaption(no);
    noButton->SetCancel(true);
    noButton->SetModalResult(mrCancel);
    noButton->SetTabOrder(1);
    ApplyTabOrder(form.get());

    // In the middle of the primary screen's usable area.
    const int height = buttonsTop + ButtonHeight + Margin;
    const QList<QRect> areas = Screen::AvailableAreas();
    // With no screen known, half the size as the middle puts the form's corner at 0, 0.
    const QPoint middle = areas.isEmpty() ? QPoint(width / 2, height / 2) : areas.first().center();
    form->SetBounds(middle.x() - width / 2, middle.y() - height / 2, width, height);
    // ShowModal turns a hidden form or the program's end into mrCancel, so only mrOk means yes.
    return ShowModal(form.get()) == mrOk;
}
