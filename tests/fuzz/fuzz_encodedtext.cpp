// Fuzz target: a note's text as stored on one line, "<br>" between its lines.
//
// Holds for any text (the input's bytes read as UTF-8):
// - splitting and decoding end without a crash, and no line holds CR or LF;
// - decoding equals splitting the text at each "<br>" (any letter case) and at
//   each CR LF, LF or lone CR, every "<br>" a line break of its own;
// - lines that hold no "<br>", CR nor LF survive encoding and decoding, but for
//   a last line that is empty (a break at the very end starts no line);
// - text split into lines and joined with CR LF splits into the same lines;
// - replacing in any letter case equals a plain search-and-replace loop.

#include "encodedtext.h"
#include "fuzzcheck.h"

#include <QStringList>

namespace {

const QString kBr = QStringLiteral("<br>");

bool EndsWithBreak(const QString& text) {
    return text.endsWith(u'\r') || text.endsWith(u'\n');
}

// The lines of `encoded` the long way: the pieces between "<br>"s, each split
// as an edit box splits its text, and every "<br>" ending the line it stands in.
QStringList ReferenceDecode(const QString& encoded) {
    QStringList lines;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = encoded.indexOf(kBr, from, Qt::CaseInsensitive);
        const QString piece = encoded.mid(from, at < 0 ? -1 : at - from);
        if (at < 0) {
            lines += SplitTextToLines(piece);
            return lines;
        }
        lines += SplitTextToLines(piece);
        // The "<br>" ends the piece's last line, or an empty one when the piece
        // is empty or already ended with a line break.
        if (piece.isEmpty() || EndsWithBreak(piece))
            lines.append(QString());
        from = at + kBr.size();
    }
}

QString ReferenceReplace(const QString& text, const QString& from, const QString& to) {
    if (from.isEmpty())
        return text;
    QString result;
    qsizetype copied = 0;
    for (qsizetype at = text.indexOf(from, 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(from, copied, Qt::CaseInsensitive)) {
        result += text.mid(copied, at - copied) + to;
        copied = at + from.size();
    }
    return result + text.mid(copied);
}

QString Show(const QStringList& lines) {
    return u'[' + lines.join(QStringLiteral("|")) + u']';
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(FuzzBytes(data, size));

    const QStringList decoded = DecodeLines(text);
    for (const QString& line : decoded)
        FUZZ_CHECK(!line.contains(u'\r') && !line.contains(u'\n'), line);
    const QStringList reference = ReferenceDecode(text);
    FUZZ_CHECK(decoded == reference, Show(decoded) + QStringLiteral(" vs ") + Show(reference));

    // The lines of the text as an edit box gives them, encoded and decoded.
    const QStringList split = SplitTextToLines(text);
    FUZZ_CHECK(SplitTextToLines(split.join(QStringLiteral("\r\n"))) ==
                   (split.isEmpty() || !split.constLast().isEmpty()
                        ? split
                        : split.mid(0, split.size() - 1)),
               Show(split));
    QStringList storable;
    for (const QString& line : split) {
        if (!line.contains(kBr, Qt::CaseInsensitive))
            storable.append(line);
    }
    QStringList expected = storable;
    if (!expected.isEmpty() && expected.constLast().isEmpty())
        expected.removeLast();
    const QString encoded = EncodeLines(storable);
    FUZZ_CHECK(DecodeLines(encoded) == expected, Show(storable) + QStringLiteral(" -> ") + encoded);

    // Replacing with the text's own first characters as the pattern.
    const QString from = text.left(3);
    FUZZ_CHECK(ReplaceAllIgnoreCase(text, from, QStringLiteral("\r\n")) ==
                   ReferenceReplace(text, from, QStringLiteral("\r\n")),
               from);
    FUZZ_CHECK(ReplaceAllIgnoreCase(text, kBr, QString()) == ReferenceReplace(text, kBr, QString()),
               text);
    return 0;
}
