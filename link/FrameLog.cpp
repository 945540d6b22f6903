#include "FrameLog.h"

void FrameLog::append(const QString& label, const QByteArray& bytes)
{
    // After clearing, the new row is the log's only row.
    if (m_rows.size() >= MaxRows)
        m_rows.clear();
    m_rows.append({label, bytes});
}

QString FrameLog::cellText(char byte)
{
    switch (byte) {
    case 0x02:
        return QStringLiteral("STX");
    case 0x0D:
        return QStringLiteral("CR");
    case 0x0A:
        return QStringLiteral("LF");
    default:
        // The quint8 cast maps bytes 0x80..0xFF to code points 128..255 instead of negative
        // values.
        return QString(QChar(quint8(byte)));
    }
}
