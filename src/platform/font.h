#pragma once
// A font as the forms describe it: a face name, a height in pixels (negative
// for the character height, the usual form) or a size in points at 96 pixels
// per inch, a style, a colour and a character set.

#include "color.h"

#include <QFont>
#include <QString>

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = unsigned;

constexpr int DEFAULT_CHARSET = 1;
constexpr int ScreenPixelsPerInch = 96;

struct TFont {
    QString Name = QStringLiteral("Tahoma");
    int Height = -11;
    TFontStyles Style = 0;
    TColor Color = clWindowText;
    int Charset = DEFAULT_CHARSET;

    int Size() const;
    void SetSize(int points);
    // Copies every attribute, as the forms' font assignment does.
    void Assign(const TFont& other) { *this = other; }

    QFont ToQFont() const;
    static TFont FromQFont(const QFont& font, TColor color = clWindowText);
    bool operator==(const TFont&) const = default;
};
