#pragma once
// Integers as the settings and palette files write them.
//
// Accepted: leading blanks (the space character only), at most one sign, then
// either decimal digits within the int32 range or a hexadecimal prefix ("$", "x",
// "X", "0x", "0X") and up to 8 significant hex digits taken as a 32-bit two's
// complement pattern ($FFFFFFFF is -1). A minus before hex digits negates the
// pattern with wrap-around. Nothing may follow the last digit.

#include <QString>
#include <cstdint>
#include <optional>

// Throws EConvertError "'<s>' is not a valid integer value" for anything else.
int32_t StrToInt(const QString& s);
std::optional<int32_t> TryStrToInt(QStringView s);
// As TryStrToInt, but decimal digits beyond the int32 range (a hand-edited
// "99999999999", or as many digits below it) read as the nearest bound of the
// range, as values beyond a setting's own range do. Hex patterns keep their
// 8-digit limit: they are bit patterns, not amounts.
std::optional<int32_t> TryStrToIntNearest(QStringView s);

QString IntToStr(int32_t value);
