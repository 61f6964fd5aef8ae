#pragma once
// The settings a desktop's XSETTINGS manager publishes (GNOME's and Xfce's
// settings daemons on X11): the bytes of the `_XSETTINGS_SETTINGS` property
// on the window that owns the `_XSETTINGS_S<screen>` selection.
//
// The layout, in the byte order its first byte names (0 least significant
// byte first, 1 most significant first): that byte, 3 unused, the serial
// (32 bits), the number of settings (32 bits), then each setting: its type
// (8 bits: 0 integer, 1 string, 2 colour), 1 unused, the name's length (16
// bits), the name padded to a multiple of 4, the serial of its last change
// (32 bits), and its value: an integer (32 bits, signed); a string's length
// (32 bits) and its bytes padded to a multiple of 4; a colour's red, blue,
// green and alpha (16 bits each).

#include <QByteArray>
#include <QString>
#include <QVector>
#include <optional>

struct XSetting {
    enum class Type { Integer, String, Color };
    Type type = Type::Integer;
    QByteArray name;
    qint32 integer = 0; // an integer's value
    QByteArray text;    // a string's bytes (UTF-8 as the managers write them)
};

struct XSettingsParse {
    QVector<XSetting> settings; // those read before the first fault, in order
    QString error;              // empty when the whole property was read
};

// Reads the property's bytes; never reads past their end, whatever they say.
// A fault (a cut-off setting, an unknown type, a count larger than the bytes
// hold) ends the reading with an error that says where.
XSettingsParse ParseXSettings(const QByteArray& bytes);

// The integer setting called `name`; nothing when it is missing or is not an
// integer. The last one counts when a name is there twice.
std::optional<qint32> XSettingsInteger(const XSettingsParse& parse, const QByteArray& name);
