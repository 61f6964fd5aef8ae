/*
 * Brings layout numbers into their ranges in two ways: silently by clamping, or for typed text by
 * throwing an error that names the field.
 */
#include "layoutsettings.h"

#include "errors.h"
#include "strtoint.h"

#include <algorithm>

int ClampToRange(int value, LayoutRange range) {
    // std::clamp requires Min <= Max.
    return std::clamp(value, range.Min, range.Max);
}

int RangedValueFromText(const QString& label, const QString& text, LayoutRange range) {
    const std::optional<int32_t> value = TryStrToInt(text);
    if (!value)
        throw EConvertError(
            QStringLiteral("%1: '%2' is not a valid integer value").arg(label, text));
    // Both ends belong to the range, as they do in ClampToRange.
    if (*value < range.Min || *value > range.Max)
        // One pass over the pattern, so no text can be taken for a placeholder.
        throw EConvertError(
            QStringLiteral("%1: '%2' is not a value from %3 to %4")
                .arg(label, text, QString::number(range.Min), QString::number(range.Max)));
    return *value;
}
