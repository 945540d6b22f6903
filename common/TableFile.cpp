/*
 * Converts a TableData grid to and from a small JSON document. save walks the cell map, writes
 * only cells that hold text or a colour, and hands the indented JSON to SettingsFile::writeWhole,
 * so the file is replaced through a temporary. load checks in turn that the file opens, parses to
 * an object, names the format, carries exactly version 1, and gives rows, cols and a cells array
 * in range. Each cell then goes through readCell, and the first bad cell abandons the whole table.
 */
#include "TableFile.h"

#include "SettingsFile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace TableFile {

namespace {

constexpr int kVersion = 1;
constexpr int kMaxExtent = 1000000; // far beyond any grid of ours; guards against junk sizes
const QString kFormat = QStringLiteral("tq-table");

// Stores why in error when the caller asked for it and returns false, so readCell can return its
// result directly; load ignores the result and returns nullopt itself.
bool fail(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return false;
}

// A JSON number that is an exact integer within [low, high].
bool intIn(const QJsonValue& value, int low, int high, int* out)
{
    if (!value.isDouble())
        return false;
    // A NaN fails both comparisons and is refused. 2.5 passes the range but not the truncation
    // test, while 3.0 gives 3.
    const double d = value.toDouble();
    // The range first: converting a number beyond every integer (1e308) is undefined.
    if (!(d >= low && d <= high) || d != std::trunc(d))
        return false;
    *out = int(d);
    return true;
}

bool readCell(const QJsonValue& value, TableData* table, QString* error)
{
    const QJsonObject cell = value.toObject();
    int row = 0;
    int col = 0;
    // A non-object gives an empty object from toObject, whose missing row then fails intIn too.
    // Bounds are inclusive, so any row from 0 (the header row) up to rows itself is accepted.
    if (!value.isObject() || !intIn(cell.value(QLatin1String("row")), 0, table->rows, &row) ||
        !intIn(cell.value(QLatin1String("col")), 0, table->cols, &col))
        return fail(error, QStringLiteral("a cell lies outside the table"));
    // The entry is made before text or colour are checked, and an absent key leaves its field
    // alone, so a second entry for the same row and column overwrites only the fields it carries.
    TableData::Cell& target = table->cells[{row, col}];
    const QJsonValue text = cell.value(QLatin1String("text"));
    if (!text.isUndefined()) {
        if (!text.isString())
            return fail(error, QStringLiteral("a cell's text is not a string"));
        target.text = text.toString();
    }
    const QJsonValue back = cell.value(QLatin1String("back"));
    if (!back.isUndefined()) {
        int colour = 0;
        if (!intIn(back, 0, 0xFFFFFF, &colour))
            return fail(error, QStringLiteral("a cell's colour is not a colour value"));
        target.back = colour;
    }
    return true;
}

} // namespace

bool save(const QString& path, const TableData& table, QString* error, int* errorNumber)
{
    QJsonArray cells;
    for (auto it = table.cells.cbegin(); it != table.cells.cend(); ++it) {
        // This tests whether a colour is present, not the colour itself, so a back of 0 (black) is
        // still saved.
        if (it->text.isEmpty() && !it->back)
            continue;
        QJsonObject cell{{QStringLiteral("row"), it.key().first},
                         {QStringLiteral("col"), it.key().second}};
        if (!it->text.isEmpty())
            cell.insert(QStringLiteral("text"), it->text);
        if (it->back)
            cell.insert(QStringLiteral("back"), *it->back);
        cells.append(cell);
    }
    const QJsonObject root{{QStringLiteral("format"), kFormat},
                           {QStringLiteral("version"), kVersion},
                           {QStringLiteral("rows"), table.rows},
                           {QStringLiteral("cols"), table.cols},
                           {QStringLiteral("cells"), cells}};
    return SettingsFile::writeWhole(path, QJsonDocument(root).toJson(QJsonDocument::Indented),
                                    error, errorNumber);
}

std::optional<TableData> load(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(error, file.errorString());
        return std::nullopt;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject()) {
        fail(error, QStringLiteral("not a table file: %1").arg(parseError.errorString()));
        return std::nullopt;
    }
    const QJsonObject root = doc.object();
    if (root.value(QLatin1String("format")).toString() != kFormat) {
        fail(error, QStringLiteral("not a table file"));
        return std::nullopt;
    }
    int version = 0;
    // Low and high are both kVersion, so only version 1 is read; 1.0 in the file also passes.
    if (!intIn(root.value(QLatin1String("version")), kVersion, kVersion, &version)) {
        fail(error, QStringLiteral("unknown table file version"));
        return std::nullopt;
    }
    TableData table;
    if (!intIn(root.value(QLatin1String("rows")), 0, kMaxExtent, &table.rows) ||
        !intIn(root.value(QLatin1String("cols")), 0, kMaxExtent, &table.cols) ||
        !root.value(QLatin1String("cells")).isArray()) {
        fail(error, QStringLiteral("the table's size or cells are missing"));
        return std::nullopt;
    }
    for (const QJsonValue& cell : root.value(QLatin1String("cells")).toArray()) {
        if (!readCell(cell, &table, error))
            return std::nullopt;
    }
    return table;
}

} // namespace TableFile
