#include "labelededit.h"

TLabeledEdit::TLabeledEdit(QWidget* parent, const QString& name)
    : TControl<QLineEdit>(parent, name), label_(new QLabel(parent)) {
    label_->setObjectName(name + QStringLiteral("Label"));
    label_->setBuddy(this);
    PlaceLabel();
}

void TLabeledEdit::SetLabelCaption(const QString& caption) {
    label_->setText(caption);
    PlaceLabel();
}

void TLabeledEdit::PlaceLabel() {
    label_->adjustSize();
    label_->move(x(), y() - label_->height() - LabelSpacing);
}

void TLabeledEdit::moveEvent(QMoveEvent* event) {
    QLineEdit::moveEvent(event);
    PlaceLabel();
}

void TLabeledEdit::showEvent(QShowEvent* event) {
    QLineEdit::showEvent(event);
    label_->setVisible(true);
    PlaceLabel(); // the form's font may have changed the label's height
}

void TLabeledEdit::hideEvent(QHideEvent* event) {
    QLineEdit::hideEvent(event);
    // Only an edit hidden on its own takes its label along, not one whose form hides.
    if (!isHidden())
        return;
    label_->setVisible(false);
}
