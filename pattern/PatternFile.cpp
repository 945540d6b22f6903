#include "PatternFile.h"

#include "PatternTable.h"
#include "TableFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace PatternFile {

namespace {

// Row 27 holds the decimal point; rows 1..26 the values in register order.
constexpr int kRows = PatternTable::RowCount + 1;
constexpr int kDpRow = kRows;
constexpr int kCaptionCol = 1;
constexpr int kTextCol = 2;

QStringList captions()
{
    QStringList list{QStringLiteral("WZ"), QStringLiteral("WTM"), QStringLiteral("SSV")};
    for (int k = 1; k <= 10; ++k)
        list << QStringLiteral("SV%1").arg(k) << QStringLiteral("TM%1").arg(k);
    list << QStringLiteral("JC") << QStringLiteral("TMU") << QStringLiteral("STC")
         << QStringLiteral("DP-P");
    return list;
}

} // namespace

QString filter()
{
    return QStringLiteral("TQ Pattern Data(*.TQP *.tqp)");
}

std::optional<QString> fileName(const QString& chosenPath)
{
    if (chosenPath.size() < 3)
        return std::nullopt;
    // The rule replaces the extension by "TQP". Where file names ignore case that leaves a
    // chosen "x.tqp" as the same file; here it would name another one, so keep it.
    if (chosenPath.right(3).compare(QLatin1String("TQP"), Qt::CaseInsensitive) == 0)
        return chosenPath;
    return chosenPath.left(chosenPath.size() - 3) + QStringLiteral("TQP");
}

bool SavePattern(const QString& path, const PatternTable& table, QString* error)
{
    // The path comes from a file dialog: a folder that is gone is a failure, not a folder
    // to make (the table file writer makes missing folders for the settings files).
    const QDir folder = QFileInfo(path).absoluteDir();
    if (!folder.exists()) {
        if (error)
            *error = QStringLiteral("The folder %1 does not exist").arg(folder.path());
        return false;
    }
    TableData data;
    data.rows = kRows;
    data.cols = 2;
    const QStringList names = captions();
    for (int row = 1; row <= kRows; ++row) {
        data.setText(row, kCaptionCol, names.at(row - 1));
        data.setText(row, kTextCol, row == kDpRow ? table.dpText() : table.text(row));
    }
    return TableFile::save(path, data, error);
}

bool LoadPattern(const QString& path, PatternTable& table, QString* error)
{
    const std::optional<TableData> data = TableFile::load(path, error);
    if (!data)
        return false;
    if (data->rows != kRows || data->cols != 2) {
        if (error)
            *error = QStringLiteral("not a pattern file: the table is %1 x %2, not %3 x 2")
                         .arg(data->rows)
                         .arg(data->cols)
                         .arg(kRows);
        return false;
    }
    // Filled apart and taken whole, so the caller's pattern never holds half a file.
    PatternTable loaded;
    for (int row = 1; row <= PatternTable::RowCount; ++row)
        loaded.setText(row, data->text(row, kTextCol));
    loaded.setDpText(data->text(kDpRow, kTextCol));
    table = loaded;
    return true;
}

} // namespace PatternFile
