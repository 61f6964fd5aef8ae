// Fuzz target: the bytes of a palette file, and the number syntax it is
// written in.
//
// Holds for any bytes:
// - splitting and converting them ends without a crash; no line holds a line
//   break or a NUL, and there is one colour a line;
// - each line converts exactly when a plain reference reading of the number
//   syntax accepts it, to the same value, and a refused line's error names it;
//   the conversion stops at the first bad line and leaves 0 from there on;
// - every value reads back from its decimal and its "$" form;
// - the strip's width and the swatch under a point are computed without
//   overflow for any number of colours and any position.

#include "errors.h"
#include "fuzzcheck.h"
#include "palette.h"
#include "strtoint.h"

#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

namespace {

// The number syntax read the long way: blanks, a sign, then either a hex prefix
// and at most 8 significant hex digits (a 32-bit pattern, negated with
// wrap-around after a minus), or decimal digits within the 32-bit range.
std::optional<int32_t> ReferenceInteger(const QString& line) {
    const std::string s = line.toStdString();
    if (QString::fromStdString(s) != line || s.find('\0') != std::string::npos)
        return std::nullopt; // characters outside the syntax anyway
    size_t i = s.find_first_not_of(' ');
    if (i == std::string::npos)
        return std::nullopt;
    bool negative = false;
    if (s[i] == '+' || s[i] == '-') {
        negative = s[i] == '-';
        ++i;
    }
    const std::string rest = s.substr(i);
    bool hex = false;
    std::string digits;
    if (!rest.empty() && (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X')) {
        hex = true;
        digits = rest.substr(1);
    } else if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) {
        hex = true;
        digits = rest.substr(2);
    } else {
        digits = rest;
    }
    if (digits.empty())
        return std::nullopt;
    const char* allowed = hex ? "0123456789abcdefABCDEF" : "0123456789";
    if (digits.find_first_not_of(allowed) != std::string::npos)
        return std::nullopt;
    const size_t first = digits.find_first_not_of('0');
    const std::string significant = first == std::string::npos ? "0" : digits.substr(first);
    if (hex) {
        if (significant.size() > 8)
            return std::nullopt;
        uint32_t pattern = static_cast<uint32_t>(std::stoul(significant, nullptr, 16));
        if (negative)
            pattern = 0u - pattern;
        int32_t value;
        std::memcpy(&value, &pattern, sizeof value);
        return value;
    }
    if (significant.size() > 10)
        return std::nullopt;
    const long long magnitude = std::stoll(significant);
    const long long value = negative ? -magnitude : magnitude;
    if (value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return static_cast<int32_t>(value);
}

QString Hex8(int32_t value) {
    return QStringLiteral("$%1").arg(static_cast<uint32_t>(value), 8, 16, QLatin1Char('0'));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = FuzzBytes(data, size);
    const QStringList lines = SplitPaletteLines(bytes);
    qsizetype characters = 0;
    for (const QString& line : lines) {
        FUZZ_CHECK(!line.contains(u'\r') && !line.contains(u'\n') && !line.contains(QChar(0)),
                   line);
        characters += line.size();
    }
    FUZZ_CHECK(characters <= bytes.size(), QString::number(characters));

    const PaletteParse parse = ParsePaletteLines(lines);
    FUZZ_CHECK(parse.colors.size() == lines.size(), QString::number(parse.colors.size()));
    bool stopped = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        const std::optional<int32_t> reference = ReferenceInteger(line);
        const std::optional<int32_t> value = TryStrToInt(line);
        FUZZ_CHECK(value == reference, line);
        if (stopped) {
            FUZZ_CHECK(parse.colors[i] == 0, line);
            continue;
        }
        if (value) {
            FUZZ_CHECK(parse.colors[i] == *value, line);
            FUZZ_CHECK(StrToInt(IntToStr(*value)) == *value, line);
            FUZZ_CHECK(StrToInt(Hex8(*value)) == *value, line);
            continue;
        }
        stopped = true;
        FUZZ_CHECK(!parse.complete, line);
        FUZZ_CHECK(parse.colors[i] == 0, line);
        FUZZ_CHECK(parse.error == u'\'' + line + QStringLiteral("' is not a valid integer value"),
                   parse.error);
        try {
            StrToInt(line);
            FUZZ_CHECK(false, line);
        } catch (const EConvertError& e) {
            FUZZ_CHECK(e.Message() == parse.error, e.Message());
        }
    }
    FUZZ_CHECK(parse.complete == !stopped, parse.error);

    // The strip's arithmetic with numbers taken from the input itself.
    if (size >= 12) {
        int32_t x;
        int32_t swatch;
        uint32_t count;
        std::memcpy(&x, data, 4);
        std::memcpy(&swatch, data + 4, 4);
        std::memcpy(&count, data + 8, 4);
        const int index = PaletteIndexAt(x, swatch);
        if (swatch == 0) {
            FUZZ_CHECK(index == -1, QString::number(x));
        } else {
            const int64_t exact = int64_t{x} / swatch;
            FUZZ_CHECK(index == (exact > INT32_MAX ? INT32_MAX : exact), QString::number(x));
        }
        const qsizetype colours = qsizetype{count};
        try {
            const int width = PaletteStripWidth(colours, swatch, QStringLiteral("f.colors"));
            FUZZ_CHECK(width >= 0 && width <= kMaxWindowExtent, QString::number(width));
            FUZZ_CHECK(int64_t{width} == colours * std::max(swatch, 0), QString::number(width));
        } catch (const EOutOfResources& e) {
            FUZZ_CHECK(colours * std::max<int64_t>(swatch, 0) > kMaxWindowExtent, e.Message());
            FUZZ_CHECK(e.Message().contains(QString::number(colours)), e.Message());
        }
    }
    return 0;
}
