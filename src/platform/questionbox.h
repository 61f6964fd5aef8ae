#pragma once
// A question with two answers: a small dialog with the question's text and two
// buttons, run as a modal form (modal.h), so the tray menu stays usable and
// tests answer it through ModalSeam like any modal form.

#include <QString>

// True when the user chose `yes`; `no`, Esc and the close box answer false, as
// does the program's end. The captions mark their access keys with "&"; the
// application's title is the dialog's caption.
bool AskQuestion(const QString& text, const QString& yes, const QString& no);

// The dialog's design name: a form of this name is the question while it is up.
inline constexpr const char* QuestionFormName = "FormQuestion";
