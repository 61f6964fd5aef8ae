#include "layoutsettings.h"

#include "errors.h"
#include "strtoint.h"

#include <algorithm>

int ClampToRange(int value, LayoutRange range) {
    return std::clamp(value, range.Min, range.Max);
}

int RangedValueFromText(const QString& label, const QString& text, LayoutRange range) {
    const std::optional<int32_t> value = TryStrToInt(text);
    if (!value)
        throw EConvertError(
            QStringLiteral("%1: '%2' is not a valid integer value").arg(label, text));
    if (*value < range.Min || *value > range.Max)
        throw EConvertError(QStringLiteral("%1: '%2' is not a value from %3 to %4")
                                .arg(label, text)
                                .arg(range.Min)
                                .arg(range.Max));
    return *value;
}
