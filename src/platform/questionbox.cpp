#include "questionbox.h"

#include "application.h"

#include <QMessageBox>
#include <QPushButton>

namespace {
QuestionBox::Answerer& CurrentAnswerer() {
    static QuestionBox::Answerer answerer;
    return answerer;
}
} // namespace

namespace QuestionBox {
bool Ask(const QString& question, const QString& detail, const QString& doCaption) {
    if (CurrentAnswerer())
        return CurrentAnswerer()(question);
    QMessageBox box(QMessageBox::Question, Application->Title(), question);
    box.setInformativeText(detail);
    box.setWindowIcon(Application->Icon());
    QPushButton* doIt = box.addButton(doCaption, QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    // The program's end closes the box: that is no answer.
    return box.clickedButton() == doIt && !Application->Terminated();
}

void SetAnswerer(Answerer answerer) {
    CurrentAnswerer() = std::move(answerer);
}
} // namespace QuestionBox
