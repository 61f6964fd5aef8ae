/*
 * Locates fixtures under a directory fixed at compile time and moves whole files as bytes, ending
 * the process through qFatal when opening or writing fails.
 */
#pragma once
// File helpers shared by the INI tests.

#include <QByteArray>
#include <QFile>
#include <QString>

inline QString IniFixture(const QString& name) {
    return QStringLiteral(WRENPAD_TEST_DATA "/ini/") + name;
}

inline QByteArray ReadBytes(const QString& fileName) {
    QFile file(fileName);
    // Without QIODevice::Text, CR LF pairs reach the caller unchanged.
    if (!file.open(QIODevice::ReadOnly)) {
        qFatal("cannot read %s", qPrintable(fileName));
    }
    return file.readAll();
}

inline void WriteBytes(const QString& fileName, const QByteArray& bytes) {
    QFile file(fileName);
    // A short count from write() is as fatal as a failed open.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size()) {
        qFatal("cannot write %s", qPrintable(fileName));
    }
}
