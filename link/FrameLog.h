#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

/// The raw traffic of the line: one row per frame sent ("SEND") or batch received ("RECV"),
/// at most MaxRows; the row after the last starts the log again.
class FrameLog
{
public:
    static constexpr int MaxRows = 500;

    struct Row
    {
        QString label;
        QByteArray bytes;
    };

    /// Appends a row; when the log is full it is emptied first.
    void append(const QString& label, const QByteArray& bytes);
    void clear() { m_rows.clear(); }
    const QList<Row>& rows() const { return m_rows; }

    /// The text of one byte's cell: "STX", "CR", "LF", else the character of that code.
    static QString cellText(char byte);

private:
    QList<Row> m_rows;
};
