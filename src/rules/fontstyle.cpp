/*
 * Turns style bits into letters and back through one shared table, so both directions agree on
 * what each letter means.
 */
#include "fontstyle.h"

namespace {
struct StyleLetter {
    unsigned bit;
    char16_t letter;
};
// The order here is the order of the letters written.
constexpr StyleLetter Letters[] = {{FontStyleBold, u'b'},
                                   {FontStyleItalic, u'i'},
                                   {FontStyleUnderline, u'u'},
                                   {FontStyleStrikeOut, u's'}};
} // namespace

QString FontStyleText(unsigned style) {
    QString text;
    for (const StyleLetter& each : Letters)
        if (style & each.bit)
            text += QChar(each.letter);
    return text;
}

// Bits are OR-ed in, so a repeated letter changes nothing: "Ibb" gives 3.
unsigned FontStyleFromText(QStringView text) {
    unsigned style = 0;
    for (const QChar c : text)
        for (const StyleLetter& each : Letters)
            if (c.toLower() == QChar(each.letter))
                style |= each.bit;
    return style;
}
