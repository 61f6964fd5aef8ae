#pragma once
// A question that the user answers before the program goes on: the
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
