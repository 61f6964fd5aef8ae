#pragma once
// Questions that the user answers before the program goes on, of two kinds.
//
// QuestionBox::Ask, for a step that destroys something: the
// question, a line that says more, a button that does it (its caption says
// what it does) and Cancel, which is the default: Enter or Esc alone never
// does it. The application's title is the caption. Tests put an answerer in
// the box's place, so no test ever waits on a box.

#include <QString>

#include <functional>

namespace QuestionBox {
// True when the user chose the button that does it.
bool Ask(const QString& question, const QString& detail, const QString& doCaption);

// Tests: answers every question instead of the user (and may note it); an
// empty function shows the box again.
using Answerer = std::function<bool(const QString& question)>;
void SetAnswerer(Answerer answerer);
} // namespace QuestionBox

// AskQuestion, for a step the user asked for and is asked to confirm: a small
// dialog with the question's text and two buttons, the first one the default,
// run as a modal form (modal.h), so the tray menu stays usable and tests answer
// it through ModalSeam like any modal form.

// True when the user chose `yes`; `no`, Esc and the close box answer false, as
// does the program's end. The captions mark their access keys with "&"; the
// application's title is the dialog's caption.
bool AskQuestion(const QString& text, const QString& yes, const QString& no);

// The dialog's design name: a form of this name is the question while it is up.
inline constexpr const char* QuestionFormName = "FormQuestion";
