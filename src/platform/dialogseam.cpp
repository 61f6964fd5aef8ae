/*
 * Holds at most one pending answer for each kind of dialog, in function-local statics set by a
 * test and emptied by the dialog that takes it.
 */
#include "dialogseam.h"

#include <utility>

namespace {
std::optional<std::optional<TColor>>& ColorAnswer() {
    static std::optional<std::optional<TColor>> answer;
    return answer;
}
std::optional<std::optional<TFont>>& FontAnswer() {
    static std::optional<std::optional<TFont>> answer;
    return answer;
}
} // namespace

namespace DialogSeam {
void AnswerNextColor(std::optional<TColor> answer) {
    // A nullopt still fills the outer optional, so a cancel counts as pending. An untaken earlier
    // answer is replaced.
    ColorAnswer() = answer;
}
void AnswerNextFont(std::optional<TFont> answer) {
    FontAnswer() = std::move(answer);
}
bool HasPendingAnswer() {
    return ColorAnswer().has_value() || FontAnswer().has_value();
}

void Clear() {
    ColorAnswer().reset();
    FontAnswer().reset();
}

std::optional<std::optional<TColor>> TakeColorAnswer() {
    return std::exchange(ColorAnswer(), std::nullopt);
}
std::optional<std::optional<TFont>> TakeFontAnswer() {
    return std::exchange(FontAnswer(), std::nullopt);
}
} // namespace DialogSeam
