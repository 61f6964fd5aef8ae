/*
 * Keeps an image and the canvas that draws into it in step. Whatever replaces the image or the
 * ratio detaches the canvas first, which ends its painter, and attaches it again only to a
 * non-null image. Reading pixels merely finishes the painter; the next drawing opens a new one.
 */
#include "bitmap.h"

#include "errors.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>

// Both sides can pass and the total still fail: 10000 by 10000 needs 300,000,000 bytes, above the
// 268,435,456 allowed. The product is taken in 64 bits, as int could overflow.
void TBitmap::SetSize(int width, int height) {
    if (width == image_.width() && height == image_.height() && !image_.isNull())
        return;
    // Refused before anything changes: the image and its canvas stay usable together.
    // (Detaching first left the old image without a canvas, and the same-size shortcut
    // above then let every later drawing at that size fall silently on nothing.)
    if (width < 0 || height < 0 || width > MaxSide || height > MaxSide ||
        qint64(width) * height * 3 > MaxBytes)
        throw EOutOfResources(
            QStringLiteral("Cannot create an image of %1 by %2 pixels: the size is "
                           "out of range")
                .arg(width)
                .arg(height));
    canvas_.Detach();
    if (width == 0 || height == 0) {
        image_ = QImage();
        return;
    }
    image_ = QImage(width, height, QImage::Format_BGR888);
    if (image_.isNull())
        throw EOutOfResources(QStringLiteral("Not enough memory for an image of %1 by %2 pixels")
                                  .arg(width)
                                  .arg(height));
    // At a ratio of 1 the new pixels stay uninitialized until something draws or writes them.
    if (ratio_ != 1)
        image_.fill(Qt::black);
    canvas_.Attach(&image_, ratio_);
}

void TBitmap::SetPixelRatio(qreal ratio) {
    if (ratio == ratio_)
        return;
    ratio_ = ratio;
    canvas_.Detach();
    if (!image_.isNull())
        canvas_.Attach(&image_, ratio_);
}

// Rows are padded to four bytes (5 pixels take 16, not 15), so fetch each row here. An empty image
// has no valid row.
uint8_t* TBitmap::ScanLine(int row) {
    if (row < 0 || row >= image_.height())
        throw EOutOfResources(QStringLiteral("Scan line %1 is outside the image").arg(row));
    canvas_.Finish();
    return image_.scanLine(row);
}

const QImage& TBitmap::Image() const {
    const_cast<TCanvas&>(canvas_).Finish();
    return image_;
}

void TBitmap::LoadFromImage(const QImage& image) {
    canvas_.Detach();
    image_ = image.convertToFormat(QImage::Format_BGR888);
    if (!image_.isNull())
        canvas_.Attach(&image_, ratio_);
}

void TBitmap::LoadFromFile(const QString& fileName, const QByteArray& bytes) {
    // QBuffer wants a non-const array; the copy shares the bytes.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    QImageReader reader(&buffer, "bmp");
    QImage loaded = reader.read();
    if (loaded.isNull())
        throw EFOpenError(QStringLiteral("Cannot read the bitmap \"%1\": %2")
                              .arg(QFileInfo(fileName).absoluteFilePath(), reader.errorString()));
    LoadFromImage(loaded);
}

void TBitmap::LoadFromFile(const QString& fileName) {
    QImageReader reader(fileName, "bmp");
    QImage loaded = reader.read();
    // Thrown before LoadFromImage, so a failed read keeps the old picture.
    if (loaded.isNull())
        throw EFOpenError(QStringLiteral("Cannot read the bitmap \"%1\": %2")
                              .arg(QFileInfo(fileName).absoluteFilePath(), reader.errorString()));
    LoadFromImage(loaded);
}
