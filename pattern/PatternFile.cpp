#include "PatternFile.h"

#include "PatternTable.h"
#include "TableFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>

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
    const qsizetype nameStart = chosenPath.lastIndexOf(QLatin1Char('/')) + 1;
    const QStringView name = QStringView(chosenPath).mid(nameStart);
    if (name.isEmpty())
        return std::nullopt;
    // An extension is the last dot of the file's own name and three letters or digits after
    // it; a name that starts with its only dot (".cfg") is a hidden file, not an extension.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const bool extension = dot > 0 && name.size() - dot - 1 == 3 &&
                           std::all_of(name.begin() + dot + 1, name.end(),
                                       [](QChar c) { return c.isLetterOrNumber(); });
    if (!extension)
        return chosenPath + QStringLiteral(".TQP");
    // Where file names ignore case "x.tqp" is the same file as "x.TQP"; here it would name
    // another one, so the chosen one is kept.
    if (name.mid(dot + 1).compare(QLatin1String("TQP"), Qt::CaseInsensitive) == 0)
        return chosenPath;
    return chosenPath.left(nameStart + dot + 1) + QStringLiteral("TQP");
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
    // The set values are shown and sent in this decimal point: one no meter holds would show
    // them scaled one way and send them scaled another.
    const QString dp = data->text(kDpRow, kTextCol);
    if (!PatternTable::meterDp(dp)) {
        if (error)
            *error = QStringLiteral("the decimal point \"%1\" is not a whole number 0..%2")
                         .arg(dp)
                         .arg(PatternTable::MaxDp);
        return false;
    }
    // Filled apart and taken whole, so the caller's pattern never holds half a file.
    PatternTable loaded;
    for (int row = 1; row <= PatternTable::RowCount; ++row)
        loaded.setText(row, data->text(row, kTextCol));
    loaded.setDpText(dp);
    table = loaded;
    return true;
}

} // namespace PatternFile
