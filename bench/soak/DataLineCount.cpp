#include "DataLineCount.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

DataLineCount DataLineCount::read(const QString& folder, const QString& prefix)
{
    const QRegularExpression name(
        QStringLiteral("^%1_(\\d\\d)\\.DAT$").arg(QRegularExpression::escape(prefix)));
    const QString value = QStringLiteral("\\t[^\\t\\r\\n]+"); // SV, PV or MV after its tab
    const QRegularExpression form(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d\\t\\d\\d:\\d\\d:\\d\\d") +
                                  value + value + value + QStringLiteral("$"));
    DataLineCount count;
    const QDir dir(folder);
    for (const QString& file : dir.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        const QRegularExpressionMatch match = name.match(file);
        QFile data(dir.filePath(file));
        if (!match.hasMatch() || !data.open(QIODevice::ReadOnly)) {
            count.otherFiles << file;
            continue;
        }
        const int station = match.captured(1).toInt();
        QList<QByteArray> lines = data.readAll().split('\n');
        // A file that ends with its last line's LF leaves one empty piece after it; anything
        // else there is a line cut short.
        const QByteArray tail = lines.takeLast();
        count.malformed += tail.isEmpty() ? 0 : 1;
        for (const QByteArray& line : lines) {
            if (line.endsWith('\r') && form.match(QString::fromLatin1(line.chopped(1))).hasMatch())
                ++count.lines[station];
            else
                ++count.malformed;
        }
    }
    return count;
}
