/*
 * Walks the property once from front to back through a Reader, which checks each step against the
 * bytes left and reports a shortage instead of moving. ParseXSettings checks the header, then
 * appends a setting only when its whole record was read, so at a fault the earlier ones stay
 * beside the error. XSettingsInteger searches that list and does not look at the error.
 */
#include "xsettings.h"

namespace {

// Reads numbers in the property's byte order, never past the end.
class Reader {
public:
    // Keeps a reference, so the bytes must outlive the reader.
    Reader(const QByteArray& bytes, bool mostSignificantFirst)
        : bytes_(bytes), msbFirst_(mostSignificantFirst) {}

    qsizetype Offset() const { return offset_; }
    qsizetype Left() const { return bytes_.size() - offset_; }

    bool Skip(qsizetype count) {
        if (count < 0 || count > Left())
            return false;
        offset_ += count;
        return true;
    }
    // `size` is at most 4, what a quint32 holds. The bytes 01 02 give 258 most significant first,
    // 513 the other way round.
    std::optional<quint32> Number(int size) {
        if (Left() < size)
            return std::nullopt;
        quint32 value = 0;
        for (int i = 0; i < size; ++i) {
            const auto byte = static_cast<quint8>(bytes_[offset_ + (msbFirst_ ? i : size - 1 - i)]);
            value = (value << 8) | byte;
        }
        offset_ += size;
        return value;
    }
    std::optional<QByteArray> Bytes(quint32 count) {
        // Compared as unsigned 64 bits, so that a length near 2^32 is not taken for a negative
        // one.
        if (count > static_cast<quint64>(Left()))
            return std::nullopt;
        QByteArray out = bytes_.mid(offset_, static_cast<qsizetype>(count));
        offset_ += static_cast<qsizetype>(count);
        return out;
    }

private:
    const QByteArray& bytes_;
    bool msbFirst_;
    qsizetype offset_ = 0;
};

// Names and strings are padded to a multiple of 4 bytes.
quint32 Padding(quint32 length) {
    // The outer remainder makes it 0 for a full group: 5 gives 3, 8 gives 0.
    return (4 - length % 4) % 4;
}

QString At(qsizetype offset) {
    return QStringLiteral(" at byte %1").arg(offset);
}

} // namespace

XSettingsParse ParseXSettings(const QByteArray& bytes) {
    XSettingsParse parse;
    if (bytes.size() < 12) {
        parse.error =
            QStringLiteral("the settings are %1 bytes long, shorter than their 12-byte header")
                .arg(bytes.size());
        return parse;
    }
    const auto order = static_cast<quint8>(bytes[0]);
    if (order > 1) {
        parse.error = QStringLiteral("the byte order is %1, neither 0 nor 1").arg(order);
        return parse;
    }
    Reader in(bytes, order == 1);
    in.Skip(4);
    in.Number(4); // the serial: which change this is, of no use here
    // The 12 bytes checked above cover this read, so the optional has a value.
    const quint32 count = *in.Number(4);
    // No memory is reserved for the count: one of four billion ends at the first setting the bytes
    // lack.
    for (quint32 i = 0; i < count; ++i) {
        const qsizetype start = in.Offset();
        const auto cutOff = [&] {
            parse.error =
                QStringLiteral("setting %1 of %2 is cut off").arg(i + 1).arg(count) + At(start);
        };
        const auto type = in.Number(1);
        if (!type)
            return cutOff(), parse;
        if (*type > 2) {
            parse.error =
                QStringLiteral("setting %1 has the unknown type %2").arg(i + 1).arg(*type) +
                At(start);
            return parse;
        }
        XSetting setting;
        setting.type = static_cast<XSetting::Type>(*type);
        const auto nameLength = (in.Skip(1) ? in.Number(2) : std::nullopt);
        if (!nameLength)
            return cutOff(), parse;
        const auto name = in.Bytes(*nameLength);
        if (!name || !in.Skip(Padding(*nameLength)) || !in.Number(4))
            return cutOff(), parse;
        setting.name = *name;
        switch (setting.type) {
        case XSetting::Type::Integer: {
            const auto value = in.Number(4);
            if (!value)
                return cutOff(), parse;
            setting.integer = static_cast<qint32>(*value);
            break;
        }
        case XSetting::Type::String: {
            const auto length = in.Number(4);
            const auto text = length ? in.Bytes(*length) : std::nullopt;
            if (!text || !in.Skip(Padding(*length)))
                return cutOff(), parse;
            setting.text = *text;
            break;
        }
        // Passed over so that the next setting starts at the right byte; the colour itself is not
        // kept.
        case XSetting::Type::Color:
            if (!in.Skip(8))
                return cutOff(), parse;
            break;
        }
        parse.settings.append(setting);
    }
    return parse;
}

std::optional<qint32> XSettingsInteger(const XSettingsParse& parse, const QByteArray& name) {
    std::optional<qint32> value;
    // Runs on after a match: a later string of the same name clears an integer found before.
    for (const XSetting& setting : parse.settings)
        if (setting.name == name)
            value = setting.type == XSetting::Type::Integer ? std::optional(setting.integer)
                                                            : std::nullopt;
    return value;
}
