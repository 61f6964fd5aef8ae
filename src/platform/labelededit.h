#pragma once
// A one-line edit with its label above it. The label is a sibling of the edit
// in the same parent, its left edge on the edit's, three pixels above it, and
// follows the edit when the edit moves.

#include "control.h"

#include <QLabel>
#include <QLineEdit>
#include <functional>

class TLabeledEdit : public TControl<QLineEdit> {
public:
    TLabeledEdit(QWidget* parent, const QString& name);

    QString Text() const { return text(); }
    void SetText(const QString& value) { setText(value); }
    QLabel* EditLabel() const { return label_; }
    QString LabelCaption() const { return label_->text(); }
    void SetLabelCaption(const QString& caption);
    void setVisible(bool visible) override;
    // The text changed, by the user or the program.
    std::function<void()> OnChange;

protected:
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void PlaceLabel();
    static constexpr int LabelSpacing = 3;
    QLabel* label_;
};
