/*
 * Takes the palette from bytes to lines to colours, then does the arithmetic of showing those
 * colours as a row of square swatches. A line that does not convert raises nothing here: its
 * message travels in the result beside the colours read before it. A row that is too wide does
 * throw.
 */
#include "palette.h"

#include "encodedtext.h"
#include "errors.h"
#include "strtoint.h"

#include <algorithm>
#include <climits>
#include <cstdint>

QByteArray DefaultPaletteFileBytes() {
    return QByteArrayLiteral("$8080FF\r\n"
                             "$80ffff\r\n"
                             "$80ff80\r\n"
                             "$ff8080\r\n"
                             "$ff80ff\r\n"
                             "$ffffff\r\n"
                             "-16777201\r\n");
}

QStringList SplitPaletteLines(const QByteArray& bytes) {
    const qsizetype nul = bytes.indexOf('\0');
    const QByteArray text = nul >= 0 ? bytes.left(nul) : bytes;
    return SplitTextToLines(QString::fromLatin1(text));
}

PaletteParse ParsePaletteLines(const QStringList& lines) {
    PaletteParse result;
    // Sized before the loop, so that after an early stop each colour still has its line's index. A
    // blank line between two colours stops it too, since StrToInt refuses empty text.
    result.colors.fill(0, lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        try {
            result.colors[i] = StrToInt(lines[i]);
        } catch (const EConvertError& e) {
            result.error = e.Message();
            result.complete = false;
            break;
        }
    }
    return result;
}

int PaletteStripWidth(qsizetype count, int swatchSize, const QString& fileName) {
    // Compared by division, so that no product of a huge count can overflow.
    const int64_t side = std::max(swatchSize, 0);
    // With 16-pixel swatches 1048575 colours fit, and one more throws.
    if (count < 0 || (side > 0 && count > kMaxWindowExtent / side)) {
        throw EOutOfResources(QStringLiteral("The palette \"%1\" has %2 colours, more than the %3 "
                                             "that fit in one row of %4-pixel swatches")
                                  .arg(fileName)
                                  .arg(count)
                                  .arg(side > 0 ? kMaxWindowExtent / side : 0)
                                  .arg(swatchSize));
    }
    return static_cast<int>(count * side);
}

int PaletteIndexAt(int clientX, int swatchSize) {
    if (swatchSize == 0) {
        return -1;
    }
    // In 64 bits so INT_MIN / -1 cannot overflow.
    const int64_t index = int64_t{clientX} / swatchSize;
    // Truncation makes x = -5 with 16-pixel swatches index 0, not -1.
    return static_cast<int>(std::clamp<int64_t>(index, INT_MIN, INT_MAX));
}
