#pragma once
// Shrinks a 24-bit image (3 bytes per pixel: blue, green, red) to a quarter of its
// width and height in place: each output pixel is the truncated average of a 4x4
// block, per channel. Used to smooth a picture drawn at four times its size.

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) && !defined(WRENPAD_BOXFILTER_NO_SIMD)
#include <emmintrin.h>
#define WRENPAD_BOXFILTER_SSE2 1
#endif

namespace boxfilter_detail {

// Output pixels handled per pass; their column sums stay in a small stack buffer.
constexpr int kChunkPixels = 64;
constexpr int kChunkBytes = kChunkPixels * 12;
// The vector reduction reads one lane past the chunk's last column sum.
constexpr int kSumPadding = 8;

// sums[i] = s0[i] + s1[i] + s2[i] + s3[i] for the `bytes` bytes of one chunk.
inline void SumColumns(const uint8_t* s0, const uint8_t* s1, const uint8_t* s2, const uint8_t* s3,
                       int bytes, uint16_t* sums) {
    int i = 0;
#ifdef WRENPAD_BOXFILTER_SSE2
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= bytes; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s0 + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s1 + i));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s2 + i));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s3 + i));
        const __m128i low =
            _mm_add_epi16(_mm_add_epi16(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero)),
                          _mm_add_epi16(_mm_unpacklo_epi8(c, zero), _mm_unpacklo_epi8(d, zero)));
        const __m128i high =
            _mm_add_epi16(_mm_add_epi16(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero)),
                          _mm_add_epi16(_mm_unpackhi_epi8(c, zero), _mm_unpackhi_epi8(d, zero)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(sums + i), low);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(sums + i + 8), high);
    }
#endif
    for (; i < bytes; ++i) {
        sums[i] = static_cast<uint16_t>(s0[i] + s1[i] + s2[i] + s3[i]);
    }
}

// Writes `pixels` output pixels from the column sums: a channel of output pixel c
// is the sum of columns 12c + k, +3, +6 and +9, divided by 16.
inline void WriteAverages(const uint16_t* sums, int pixels, uint8_t* d) {
#ifdef WRENPAD_BOXFILTER_SSE2
    for (int c = 0; c < pixels; ++c, sums += 12, d += 3) {
        // Four lanes: the three channels and one lane of the next pixel, unused.
        const __m128i total = _mm_add_epi16(
            _mm_add_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(sums)),
                          _mm_loadl_epi64(reinterpret_cast<const __m128i*>(sums + 3))),
            _mm_add_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(sums + 6)),
                          _mm_loadl_epi64(reinterpret_cast<const __m128i*>(sums + 9))));
        const __m128i bytes = _mm_packus_epi16(_mm_srli_epi16(total, 4), total);
        const uint32_t bgr = static_cast<uint32_t>(_mm_cvtsi128_si32(bytes));
        if (c + 1 < pixels) {
            // The fourth byte lands on the next output pixel, written right after.
            std::memcpy(d, &bgr, 4);
        } else {
            d[0] = static_cast<uint8_t>(bgr);
            d[1] = static_cast<uint8_t>(bgr >> 8);
            d[2] = static_cast<uint8_t>(bgr >> 16);
        }
    }
#else
    for (int c = 0; c < pixels; ++c, sums += 12, d += 3) {
        d[0] = static_cast<uint8_t>((sums[0] + sums[3] + sums[6] + sums[9]) >> 4);
        d[1] = static_cast<uint8_t>((sums[1] + sums[4] + sums[7] + sums[10]) >> 4);
        d[2] = static_cast<uint8_t>((sums[2] + sums[5] + sums[8] + sums[11]) >> 4);
    }
#endif
}

} // namespace boxfilter_detail

// scanLine(row) returns the first byte of a row of the source image, which is
// 4 * outWidth by 4 * outHeight pixels; output row r is written over the start of
// source row r. Nothing is done unless both sizes are positive.
//
// Working in place is safe because of the order: output row r is written only
// after its source rows 4r..4r+3 were read, and row r (< 4r for r > 0) is never
// read again. Within a row, a chunk of output pixels is written only after its
// source columns were read, and output pixel c lies before the source bytes of
// every later column (3c + 2 < 12c + 12), which matters for row 0.
template <class RowFn> void BoxFilter4x4InPlace(int outWidth, int outHeight, RowFn scanLine) {
    using namespace boxfilter_detail;
    if (outWidth <= 0 || outHeight <= 0) {
        return;
    }
    uint16_t sums[kChunkBytes + kSumPadding] = {};
    for (int r = 0; r < outHeight; ++r) {
        uint8_t* d = scanLine(r);
        const uint8_t* s0 = scanLine(4 * r);
        const uint8_t* s1 = scanLine(4 * r + 1);
        const uint8_t* s2 = scanLine(4 * r + 2);
        const uint8_t* s3 = scanLine(4 * r + 3);
        for (int first = 0; first < outWidth; first += kChunkPixels) {
            const int pixels = outWidth - first < kChunkPixels ? outWidth - first : kChunkPixels;
            const std::ptrdiff_t offset = std::ptrdiff_t{first} * 12;
            SumColumns(s0 + offset, s1 + offset, s2 + offset, s3 + offset, pixels * 12, sums);
            WriteAverages(sums, pixels, d + std::ptrdiff_t{first} * 3);
        }
    }
}
