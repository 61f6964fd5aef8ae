/*
 * Turns a colour into words by integer arithmetic on its channels. ColorName sends system colours
 * to a fixed list, sorts nearly equal channels into greys by lightness, and otherwise looks the
 * hue angle up in Hues and adds "dark" or "light". ColorHexText gives the digits instead, for
 * plain colours only.
 */
#include "colorname.h"

#include <algorithm>

namespace {
struct HueName {
    int upTo; // degrees, exclusive
    const char* name;
};
// Hue circle, from red round to red again.
constexpr HueName Hues[] = {
    {15, "red"},   {45, "orange"},  {70, "yellow"},   {165, "green"}, {195, "cyan"},
    {255, "blue"}, {285, "purple"}, {345, "magenta"}, {360, "red"},
};

QString Capitalised(QString text) {
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

QString SystemColorName(TColor color) {
    // The whole value is compared, not just the index byte, so an unlisted one such as 0xFF000001
    // becomes "System colour 1".
    switch (color) {
    case clBtnFace:
        return QStringLiteral("Button face of the desktop");
    case clWindow:
        return QStringLiteral("Window background of the desktop");
    case clWindowText:
        return QStringLiteral("Window text of the desktop");
    case clBtnText:
        return QStringLiteral("Button text of the desktop");
    case clHighlight:
        return QStringLiteral("Highlight of the desktop");
    default:
        return QStringLiteral("System colour %1").arg(SystemColorIndex(color));
    }
}
} // namespace

QString ColorName(TColor color) {
    if (IsSystemColor(color))
        return SystemColorName(color);
    const int r = RedOf(color), g = GreenOf(color), b = BlueOf(color);
    const int high = std::max({r, g, b});
    const int low = std::min({r, g, b});
    const int lightness = (high + low) / 2; // 0 to 255
    // Too little colour to name a hue: a grey.
    if (high - low < 24) {
        if (lightness < 40)
            return QStringLiteral("Black");
        if (lightness < 100)
            return QStringLiteral("Dark grey");
        if (lightness < 180)
            return QStringLiteral("Grey");
        if (lightness < 245)
            return QStringLiteral("Light grey");
        return QStringLiteral("White");
    }
    // At least 24 here, because the greys have returned, so the divisions below cannot divide by
    // zero.
    const int chroma = high - low;
    // The strongest channel picks the sector. With r 200, g 0, b 50 the first branch gives -15,
    // and adding 360 makes it 345, which is "red" again.
    int hue = 0;
    if (high == r)
        hue = (60 * (g - b) / chroma + 360) % 360;
    else if (high == g)
        hue = 60 * (b - r) / chroma + 120;
    else
        hue = 60 * (r - g) / chroma + 240;
    // The first bound above the hue wins, so Hues must stay in ascending order and end at 360.
    const char* name = "red";
    for (const HueName& h : Hues)
        if (hue < h.upTo) {
            name = h.name;
            break;
        }
    QString words = QString::fromLatin1(name);
    if (lightness < 80)
        words.prepend(QStringLiteral("dark "));
    else if (lightness > 165)
        words.prepend(QStringLiteral("light "));
    return Capitalised(words);
}

QString ColorHexText(TColor color) {
    if (IsSystemColor(color))
        return QString();
    // Two digits with zero padding keep the length fixed: clRed gives "#FF0000".
    return QStringLiteral("#%1%2%3")
        .arg(RedOf(color), 2, 16, QLatin1Char('0'))
        .arg(GreenOf(color), 2, 16, QLatin1Char('0'))
        .arg(BlueOf(color), 2, 16, QLatin1Char('0'))
        .toUpper();
}
