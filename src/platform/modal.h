#pragma once
// Running a form modally: the program's other windows are disabled and a
// nested loop runs until the form has a modal result, is hidden, or the
// application ends (which counts as Cancel, unless the form takes a result of
// its own when the application announces its end). Timer ticks and the tray menu go
// on inside the loop. A form that is already visible is refused.

#include <functional>

class TForm;

int ShowModal(TForm* form);

namespace ModalSeam {
// Tests: the next ShowModal calls this once the form is up, inside its loop;
// it typically fills fields and sets the modal result.
void AnswerNext(std::function<void(TForm*)> answer);
bool HasPendingAnswer();
// Tests: answers every ShowModal that has no answer of its own (for example
// closing the form as Cancel), so that a test never waits on a modal form.
// An empty function turns it off.
void SetDefaultAnswer(std::function<void(TForm*)> answer);
} // namespace ModalSeam
