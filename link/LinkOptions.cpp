#include "LinkOptions.h"

#include "AppDir.h"
#include "TableFile.h"

namespace {

const QString kReconnect = QStringLiteral("Reconnect automatically");
const QString kOn = QStringLiteral("ON");
const QString kOff = QStringLiteral("OFF");

} // namespace

QString LinkOptions::filePath()
{
    return AppDir::filePath(QStringLiteral("CFG/LinkOptions.CFG"));
}

LinkOptions LinkOptions::load(const QString& path)
{
    LinkOptions options;
    const std::optional<TableData> table = TableFile::load(path);
    if (!table)
        return options;
    // Looked up by name, so rows may come in any order and options added later do not
    // disturb an older program reading the file.
    for (int row = 1; row <= table->rows; ++row) {
        if (table->text(row, 1) != kReconnect)
            continue;
        const QString value = table->text(row, 2);
        if (value == kOn || value == kOff)
            options.reconnect = value == kOn;
    }
    return options;
}

bool LinkOptions::save(const QString& path, QString* error) const
{
    TableData table;
    table.rows = 1;
    table.cols = 2;
    table.setText(1, 1, kReconnect);
    table.setText(1, 2, reconnect ? kOn : kOff);
    return TableFile::save(path, table, error);
}
