#pragma once
// An off-screen 24-bit image: three bytes a pixel in the order blue, green, red,
// rows reached through ScanLine. Every re-dimension allocates afresh.
//
// Its size is in pixels. Its pixel ratio says how many of them make one logical
// pixel of what its canvas draws: a picture for a HiDPI screen is drawn in the
// window's logical pixels at the screen's ratio (canvas.h).

#include "canvas.h"

#include <QImage>
#include <cstdint>

class TBitmap {
public:
    // Images larger than this are refused with a resource error rather than
    // risking the whole program for one damaged size: each side at most 32767
    // pixels (what the painter handles) and at most 256 MiB of pixels.
    static constexpr int MaxSide = 32767;
    static constexpr qint64 MaxBytes = 256LL * 1024 * 1024;

    TBitmap() = default;
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    int Width() const { return image_.width(); }
    int Height() const { return image_.height(); }
    bool Empty() const { return image_.isNull(); }
    // Re-dimensions the image; a size of 0 on either side gives an empty image.
    // Raises EOutOfResources for a negative or unreasonably large size. At a
    // ratio other than 1 the new pixels start black: a drawing in logical
    // pixels may leave the last device pixel or two at the far edges as they were.
    void SetSize(int width, int height);
    qreal PixelRatio() const { return ratio_; }
    // Takes effect for the canvas at once; the pixels stay as they are.
    void SetPixelRatio(qreal ratio);
    void SetWidth(int width) { SetSize(width, Height()); }
    void SetHeight(int height) { SetSize(Width(), height); }

    // The first byte of row r, counted from the top. Completes pending drawing first.
    uint8_t* ScanLine(int row);

    TCanvas& Canvas() { return canvas_; }
    const QImage& Image() const;
    // Reads a Windows bitmap file; raises EFOpenError naming the file when it is
    // missing or is not a readable bitmap.
    void LoadFromFile(const QString& fileName);
    // The same, from the file's bytes read beforehand (named in an error).
    void LoadFromFile(const QString& fileName, const QByteArray& bytes);
    void LoadFromImage(const QImage& image);

private:
    QImage image_;
    TCanvas canvas_;
    qreal ratio_ = 1;
};
