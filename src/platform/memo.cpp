#include "memo.h"

#include "encodedtext.h"
#include "keys.h"
#include "syscolors.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextDocumentFragment>

TMemo::TMemo(QWidget* parent, const QString& name) : TControl<QPlainTextEdit>(parent, name) {
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
}

QStringList TMemo::Lines() const {
    return SplitTextToLines(toPlainText());
}

void TMemo::SetLines(const QStringList& lines) {
    QString text = lines.join(u'\n');
    // A final break alone would be dropped when reading back; a second one keeps
    // an empty last line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        text += u'\n';
    setPlainText(text);
}

void TMemo::SetWordWrap(bool on) {
    setLineWrapMode(on ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
}

void TMemo::SetFontColor(TColor color) {
    QPalette palette = this->palette();
    palette.setColor(QPalette::Text, ColorToQColor(color));
    setPalette(palette);
}

void TMemo::keyPressEvent(QKeyEvent* event) {
    pressed_.insert(event->key());
    // The memo keeps Esc to itself, as it does every key; the key's release is
    // where the form learns of it.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

// A key held as the focus leaves is released elsewhere, or back here after
// the memo was left and entered again: either way no key of this visit.
void TMemo::focusOutEvent(QFocusEvent* event) {
    pressed_.clear();
    QPlainTextEdit::focusOutEvent(event);
}

QMimeData* TMemo::createMimeDataFromSelection() const {
    auto* offer = new QMimeData;
    offer->setText(textCursor().selection().toPlainText());
    return offer;
}

void TMemo::keyReleaseEvent(QKeyEvent* event) {
    QPlainTextEdit::keyReleaseEvent(event);
    // A held key repeats its press, but is released once.
    if (event->isAutoRepeat() || !pressed_.remove(event->key()) || !OnKeyUp)
        return;
    int key = VirtualKeyOf(event->key());
    TShiftState shift = ShiftStateOf(event);
    DispatchControlEvent([&] { OnKeyUp(key, shift); });
}
