#include "labelededit.h"

TLabeledEdit::TLabeledEdit(QWidget* parent, const QString& name)
    : TControl<QLineEdit>(parent, name), label_(new QLabel(parent)) {
    label_->setObjectName(name + QStringLiteral("Label"));
    // The label names the edit, also to a screen reader.
    label_->setBuddy(this);
    PlaceLabel();
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (OnChange)
            DispatchControlEvent(OnChange);
    });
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

void TLabeledEdit::setVisible(bool visible) {
    TControl<QLineEdit>::setVisible(visible);
    // An edit shown or hidden on its own takes its label along, also while its
    // form is hidden; one whose form hides keeps it.
    label_->setVisible(visible);
}
