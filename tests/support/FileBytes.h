#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>

/// A file's raw bytes, or nothing when it cannot be read: tests compare what was written.
inline QByteArray readFileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// Writes a fixture file; fails the calling test when it cannot.
inline void writeFileBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.errorString()));
    QCOMPARE(file.write(bytes), bytes.size());
}
