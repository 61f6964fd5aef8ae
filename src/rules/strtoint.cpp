/*
 * Reads a text as an int32 from left to right, with one position handed from step to step. Parse
 * passes the blanks and the sign, lets HexPrefixLength choose the base, and gives the rest to
 * ParseHex or ParseDecimal, which must use up the text to its last character. A refusal travels up
 * as an empty optional; only StrToInt turns it into an exception.
 */
#include "strtoint.h"

#include "errors.h"

namespace {

int HexDigitValue(char16_t c) {
    if (c >= u'0' && c <= u'9') {
        return c - u'0';
    }
    if (c >= u'a' && c <= u'f') {
        return c - u'a' + 10;
    }
    if (c >= u'A' && c <= u'F') {
        return c - u'A' + 10;
    }
    return -1;
}

bool IsDecimalDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// Length of the hexadecimal prefix starting at `pos`, or 0 when there is none.
// "0x" is checked before a plain leading zero could be read as a decimal digit.
qsizetype HexPrefixLength(QStringView s, qsizetype pos) {
    // The count left is tested before each index, so an empty rest is no prefix and a lone "0"
    // goes on as a decimal.
    const qsizetype left = s.size() - pos;
    if (left >= 1 && (s[pos] == u'$' || s[pos] == u'x' || s[pos] == u'X')) {
        return 1;
    }
    if (left >= 2 && s[pos] == u'0' && (s[pos + 1] == u'x' || s[pos + 1] == u'X')) {
        return 2;
    }
    return 0;
}

std::optional<int32_t> ParseHex(QStringView s, qsizetype pos, bool negative) {
    if (pos == s.size()) {
        return std::nullopt;
    }
    uint32_t value = 0;
    int significant = 0;
    for (; pos < s.size(); ++pos) {
        const int digit = HexDigitValue(s[pos].unicode());
        if (digit < 0) {
            return std::nullopt;
        }
        // Leading zeros are free: "$0000000001" is 1. A ninth significant digit is refused before
        // the multiplication could push the first out of the 32 bits.
        if (value != 0 || digit != 0) {
            if (++significant > 8) {
                return std::nullopt;
            }
        }
        value = value * 16 + static_cast<uint32_t>(digit);
    }
    // Unsigned subtraction wraps without undefined behaviour: "-$FFFFFFFF" gives 1.
    if (negative) {
        value = 0u - value;
    }
    return static_cast<int32_t>(value);
}

// With `saturate`, digits beyond the range give its nearest bound; all of
// them are still checked, so "99999999999x" is no number either way.
std::optional<int32_t> ParseDecimal(QStringView s, qsizetype pos, bool negative, bool saturate) {
    if (pos == s.size()) {
        return std::nullopt;
    }
    // Accumulate the magnitude; the negative range reaches one further.
    const int64_t limit = negative ? 2147483648LL : 2147483647LL;
    // 64 bits hold one digit beyond the limit: at most 2147483648 * 10 + 9 before the comparison.
    int64_t magnitude = 0;
    bool beyond = false;
    for (; pos < s.size(); ++pos) {
        const char16_t c = s[pos].unicode();
        if (!IsDecimalDigit(c)) {
            return std::nullopt;
        }
        if (beyond) {
            continue;
        }
        magnitude = magnitude * 10 + (c - u'0');
        if (magnitude > limit) {
            if (!saturate) {
                return std::nullopt;
            }
            beyond = true;
            magnitude = limit;
        }
    }
    // Negated while still 64 bits wide, since 2147483648 itself does not fit an int32 but
    // -2147483648 does.
    return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

std::optional<int32_t> Parse(QStringView s, bool saturate) {
    qsizetype pos = 0;
    while (pos < s.size() && s[pos] == u' ') {
        ++pos;
    }
    bool negative = false;
    // In "+-5" the second sign reaches ParseDecimal, which refuses it.
    if (pos < s.size() && (s[pos] == u'+' || s[pos] == u'-')) {
        negative = s[pos] == u'-';
        ++pos;
    }
    if (const qsizetype prefix = HexPrefixLength(s, pos); prefix > 0) {
        return ParseHex(s, pos + prefix, negative);
    }
    return ParseDecimal(s, pos, negative, saturate);
}

} // namespace

std::optional<int32_t> TryStrToInt(QStringView s) {
    return Parse(s, false);
}

std::optional<int32_t> TryStrToIntNearest(QStringView s) {
    return Parse(s, true);
}

int32_t StrToInt(const QString& s) {
    if (const std::optional<int32_t> value = TryStrToInt(s)) {
        return *value;
    }
    throw EConvertError(u'\'' + s + QStringLiteral("' is not a valid integer value"));
}

QString IntToStr(int32_t value) {
    return QString::number(value);
}
