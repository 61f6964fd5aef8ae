#pragma once
// What the fuzz targets share: a check that stops the run with a message (the
// fuzzer keeps the input that made it fail), and the input as bytes.

#include <QByteArray>
#include <QDebug>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Aborts with the condition, the place and a description when `condition` is false.
#define FUZZ_CHECK(condition, description)                                                         \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            qCritical().noquote() << __FILE__ << __LINE__ << "check failed:" << #condition << "--" \
                                  << (description);                                                \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)

inline QByteArray FuzzBytes(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}
