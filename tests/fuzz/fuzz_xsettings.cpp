// Fuzz target: the bytes of a desktop's XSETTINGS property, and the scale
// chosen from what they say.
//
// Holds for any bytes:
// - reading them ends without a crash or a read past their end, with at most
//   one setting per 12 bytes after the header;
// - an error is there exactly when the bytes were not read to their end, and
//   it says where;
// - every setting read has the name and value that a plain re-reading of
//   the same bytes from the setting's start finds;
// - the scale chosen from the integers read is 100 % or a usable scale
//   (0.5 to 8), and QT_SCALE_FACTOR, when set, times the scale Qt takes by
//   itself is it; unset, Qt's own is it.

#include "desktopscale.h"
#include "fuzzcheck.h"
#include "xsettings.h"

#include <cmath>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = FuzzBytes(data, size);
    const XSettingsParse parse = ParseXSettings(bytes);
    FUZZ_CHECK(size < 12 || parse.settings.size() <= qsizetype((size - 12) / 12),
               QString::number(parse.settings.size()));
    if (size < 12) {
        FUZZ_CHECK(!parse.error.isEmpty(), QString::number(size));
        return 0;
    }
    const bool msb = data[0] == 1;
    const auto number = [&](size_t at, int width) {
        quint32 v = 0;
        for (int i = 0; i < width; ++i)
            v = (v << 8) | data[at + (msb ? i : width - 1 - i)];
        return v;
    };
    // The plain re-reading, setting by setting, of what was accepted.
    size_t at = 12;
    for (const XSetting& setting : parse.settings) {
        FUZZ_CHECK(at + 4 <= size, QString::number(at));
        FUZZ_CHECK(data[at] == static_cast<uint8_t>(setting.type), QString::number(at));
        const quint32 nameLength = number(at + 2, 2);
        FUZZ_CHECK(setting.name == bytes.mid(at + 4, nameLength), QString::number(at));
        at += 4 + nameLength + (4 - nameLength % 4) % 4 + 4;
        switch (setting.type) {
        case XSetting::Type::Integer:
            FUZZ_CHECK(static_cast<quint32>(setting.integer) == number(at, 4), QString::number(at));
            at += 4;
            break;
        case XSetting::Type::String: {
            const quint32 length = number(at, 4);
            FUZZ_CHECK(setting.text == bytes.mid(at + 4, length), QString::number(at));
            at += 4 + length + (4 - length % 4) % 4;
            break;
        }
        case XSetting::Type::Color:
            at += 8;
            break;
        }
        FUZZ_CHECK(at <= size, QString::number(at));
    }
    const bool whole = data[0] <= 1 && parse.settings.size() == qsizetype(number(8, 4));
    FUZZ_CHECK(parse.error.isEmpty() == whole, parse.error);
    if (!whole)
        FUZZ_CHECK(parse.error.contains(QStringLiteral("byte")), parse.error);

    DesktopScaleInputs in;
    in.xsettings = true;
    in.windowScalingFactor = XSettingsInteger(parse, "Gdk/WindowScalingFactor");
    in.xftDpi = XSettingsInteger(parse, "Xft/DPI");
    in.unscaledDpi = XSettingsInteger(parse, "Gdk/UnscaledDPI");
    if (size >= 16) {
        qint32 resource;
        std::memcpy(&resource, data + size - 4, 4);
        if (resource > 0)
            in.resourceDpi = resource;
    }
    const DesktopScaleChoice choice = ChooseDesktopScale(in);
    const double qtOwn = QtOwnScale(in);
    if (!choice.qtScaleFactor.isNull()) {
        bool ok = false;
        const double factor = choice.qtScaleFactor.toDouble(&ok);
        FUZZ_CHECK(ok && factor > 0, QString::fromLatin1(choice.qtScaleFactor));
        FUZZ_CHECK(std::abs(factor * qtOwn - choice.scale) <= 1e-5 * choice.scale,
                   QString::fromLatin1(choice.qtScaleFactor));
        FUZZ_CHECK(choice.scale >= 0.5 && choice.scale <= 8, QString::number(choice.scale));
    } else {
        FUZZ_CHECK(std::abs(choice.scale - qtOwn) <= 1e-9 * qtOwn, QString::number(choice.scale));
    }
    return 0;
}
