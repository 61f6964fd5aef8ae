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

QString IntToStr(int32_t value);
