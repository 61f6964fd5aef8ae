#pragma once
// A multi-line plain-text box: no word wrap unless asked for, a vertical
// scroll bar, Enter starts a new line, Tab moves on to the next control. Its
// lines are the text split at line breaks; a break at the very end starts no
// further line, and a line may be of any length. Wrapping is a view only: the
// lines stay as typed.

#include "align.h"
#include "color.h"
#include "control.h"
#include "form.h"

#include <QPlainTextEdit>
#include <QSet>
#include <QStringList>
#include <functional>

class TMemo : public TControl<QPlainTextEdit> {
public:
    TMemo(QWidget* parent, const QString& name);

    QStringList Lines() const;
    // Lines() gives back exactly these lines, an empty last line included.
    void SetLines(const QStringList& lines);
    QString Text() const { return toPlainText(); }
    void SetText(const QString& text) { setPlainText(text); }

    // Long lines shown broken at the box's width (between words, or anywhere
    // in a word longer than the width), or each on one row.
    bool WordWrap() const { return lineWrapMode() != QPlainTextEdit::NoWrap; }
    void SetWordWrap(bool on);
    void SetAlign(TAlign align) { ::SetAlign(this, align); }
    // The text colour; the font itself follows the parent's.
    void SetFontColor(TColor color);

    // The virtual-key number (keys.h) and the shift state, on the key's
    // release, for a key that was pressed in the memo: the release of a key
    // that closed a dialog over it (Esc) is no key of the memo's.
    std::function<void(int key, TShiftState shift)> OnKeyUp;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // What a copy, a cut or a drag of the selection offers: its plain text
    // only, lines broken by "\n". Notes are plain text, and Qt's own offer
    // adds HTML and Markdown, which it makes when asked with its fonts: a
    // clipboard manager that takes the copied text as the program ends asks
    // for Markdown once those are gone, and Qt aborts.
    QMimeData* createMimeDataFromSelection() const override;

private:
    // The keys pressed here and not yet released.
    QSet<int> pressed_;
};
