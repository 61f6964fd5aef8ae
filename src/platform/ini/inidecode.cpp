#include "inidecode.h"

#include <QByteArrayView>
#include <QStringDecoder>

namespace {

// Windows-1252 differs from Latin-1 only in 0x80-0x9F. The five bytes it leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) keep their Latin-1 code points, so
// that they survive a read and a rewrite instead of turning into U+FFFD.
constexpr char16_t kWindows1252From80[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98-9F
};

QString DecodeWindows1252(QByteArrayView bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char byte : bytes) {
        const auto code = static_cast<unsigned char>(byte);
        *out++ = (code >= 0x80 && code < 0xA0) ? QChar(kWindows1252From80[code - 0x80])
                                               : QChar(char16_t(code));
    }
    return text;
}

} // namespace

QString DecodeIniBytes(const QByteArray& bytes) {
    QByteArrayView body(bytes);
    // Every leading mark goes: an outside tool that adds its own in front of
    // ours leaves two, and a mark read as text would hide the first section.
    const QByteArrayView utf8Bom("\xEF\xBB\xBF");
    while (body.startsWith(utf8Bom)) {
        body = body.sliced(utf8Bom.size());
    }
    // Stateless: a sequence cut off at the end of the file counts as an error.
    // ConvertInitialBom: the marks were skipped above; one further on is content.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless |
                                                    QStringConverter::Flag::ConvertInitialBom);
    QString text = utf8.decode(body);
    if (utf8.hasError()) {
        return DecodeWindows1252(body);
    }
    return text;
}
