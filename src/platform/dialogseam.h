#pragma once
// Tests: answers for the colour and font dialogs, so that no test waits on a
// dialog. The next Execute of that kind of dialog takes the answer instead of
// showing itself: a value is what the user confirms, nullopt a cancel.

#include "color.h"
#include "font.h"

#include <optional>

namespace DialogSeam {
void AnswerNextColor(std::optional<TColor> answer);
void AnswerNextFont(std::optional<TFont> answer);
bool HasPendingAnswer();
void Clear();

// Used by the dialogs: takes the pending answer, if there is one.
std::optional<std::optional<TColor>> TakeColorAnswer();
std::optional<std::optional<TFont>> TakeFontAnswer();
} // namespace DialogSeam
