#pragma once
// Turning the bytes of an INI file into text.

#include <QByteArray>
#include <QString>

// UTF-8 byte-order marks at the very start are skipped, however many there are. The rest is decoded
// as UTF-8 when it is valid UTF-8 throughout; otherwise the whole rest is taken as Windows-1252,
// which is what files saved by Western-European editors usually are. Every byte then maps to some
// character, so a hand-edited file is never dropped or cut short, and the next write stores it as
// UTF-8.
QString DecodeIniBytes(const QByteArray& bytes);
