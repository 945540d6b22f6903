#include "DataExport.h"

#include "Numbers.h"
#include "ViewerData.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <xlsxwriter.h>

namespace DataExport {

namespace {

constexpr int ValueWidth = 10;
constexpr qsizetype FlushSize = 1 << 20;

// What the export writes for a value of each of the three series. A value often stays the
// same for many points (a set value for hours), so the last cell of each series is reused
// while its value repeats.
template <typename Cell>
class SeriesCells
{
public:
    explicit SeriesCells(Cell (*make)(double)) : m_make(make) {}

    const Cell& cell(ViewerData::Series series, double value)
    {
        if (!m_known[series] || value != m_value[series]) {
            m_known[series] = true;
            m_value[series] = value;
            m_cell[series] = m_make(value);
        }
        return m_cell[series];
    }

private:
    Cell (*m_make)(double);
    bool m_known[ViewerData::SeriesCount] = {};
    double m_value[ViewerData::SeriesCount] = {};
    Cell m_cell[ViewerData::SeriesCount];
};

// The spreadsheet's own number limits: it refuses to take a larger magnitude (or a nonzero
// smaller one) as a number, and keeps such an entry as text.
constexpr double SheetLargest = 9.99999999999999e307;
constexpr double SheetSmallest = std::numeric_limits<double>::min();

// A value cell of the spreadsheet: its text, and the number that text stands for where the
// spreadsheet can hold it.
struct ValueCell
{
    QString text;
    double number = 0;
    bool isNumber = false;
};

// A spreadsheet value cell. The number is read back from the text, so the sheet holds what
// the text export shows.
ValueCell sheetCell(double value)
{
    ValueCell cell;
    cell.text = NumberText(value);
    bool ok = false;
    cell.number = cell.text.toDouble(&ok);
    const double size = std::fabs(cell.number);
    cell.isNumber = ok && std::isfinite(cell.number) && size <= SheetLargest &&
                    (size >= SheetSmallest || cell.number == 0);
    return cell;
}

// Right-aligned in the column; a longer text is written whole rather than cut.
void appendAligned(QByteArray& out, const QString& text)
{
    if (text.size() < ValueWidth)
        out.append(ValueWidth - text.size(), ' ');
    out += text.toLatin1();
}

const ViewerData::Series ColumnSeries[] = {ViewerData::PV, ViewerData::SV, ViewerData::MV};

} // namespace

QString withExtension(const QString& name, const QString& extension)
{
    if (name.toUpper().endsWith(extension.toUpper()))
        return name;
    return name + extension;
}

bool writeText(const QString& path, const ViewerData& data, QString* error)
{
    // Written beside the target and renamed over it at the end, so a failure leaves the old
    // file (or none) and never half a file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }

    QByteArray out;
    out.reserve(FlushSize + 4096);
    out += "Date/Time";
    out.append(11, ' ');
    for (const char* heading : {"PV", "SV", "MV"})
        appendAligned(out, QLatin1String(heading));
    out += "\r\n";

    bool written = true;
    const auto flush = [&] {
        written = written && file.write(out) == out.size();
        out.clear();
    };

    // Labels hold the file's own 8-bit text (read as Latin-1), so they go back the same way.
    SeriesCells<QString> values(NumberText);
    const int count = data.viewCount();
    for (int k = 0; k < count && written; ++k) {
        out += data.viewLabel(k).toLatin1();
        out += ' ';
        for (ViewerData::Series series : ColumnSeries)
            appendAligned(out, values.cell(series, data.viewValue(series, k)));
        out += "\r\n";
        if (out.size() >= FlushSize)
            flush();
    }
    flush();

    if (!written) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

bool writeXlsx(const QString& path, const ViewerData& data, QString* error)
{
    const auto fail = [error](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };

    // The workbook is made under a temporary name in the target's folder and renamed over
    // the target only once it is complete.
    const QFileInfo target(path);
    QTemporaryFile temp(target.absolutePath() + QLatin1Char('/') + target.fileName() +
                        QStringLiteral(".XXXXXX"));
    if (!temp.open())
        return fail(temp.errorString());
    const QString tempPath = temp.fileName();
    temp.close();

    // Constant memory: each row goes to disk as soon as the next one starts, so millions of
    // points cost no memory; strings are then written inline in the sheets.
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* workbook = workbook_new_opt(QFile::encodeName(tempPath).constData(), &options);
    if (!workbook)
        return fail(QStringLiteral("Cannot create the workbook"));

    lxw_error result = LXW_NO_ERROR;
    QString refusedSheet;
    const auto put = [&result](lxw_worksheet* sheet, int row, int column, const QString& text) {
        if (result == LXW_NO_ERROR)
            result = worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(column),
                                            text.toUtf8().constData(), nullptr);
    };

    // A sheet with its heading row; null when the workbook refuses it.
    const auto addSheet = [&](int number) {
        const QString name = QStringLiteral("Data%1").arg(number);
        lxw_worksheet* added = workbook_add_worksheet(workbook, name.toUtf8().constData());
        if (!added) {
            refusedSheet = name;
            return added;
        }
        put(added, 0, 0, QStringLiteral("Date/Time"));
        put(added, 0, 1, QStringLiteral("PV"));
        put(added, 0, 2, QStringLiteral("SV"));
        put(added, 0, 3, QStringLiteral("MV"));
        return added;
    };

    const auto putValue = [&result](lxw_worksheet* sheet, int row, int column,
                                    const ValueCell& cell) {
        if (result != LXW_NO_ERROR)
            return;
        if (cell.isNumber)
            result = worksheet_write_number(sheet, lxw_row_t(row), lxw_col_t(column), cell.number,
                                            nullptr);
        else
            result = worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(column),
                                            cell.text.toUtf8().constData(), nullptr);
    };

    SeriesCells<ValueCell> values(sheetCell);
    const int count = data.viewCount();
    lxw_worksheet* sheet = nullptr;
    if (count == 0)
        addSheet(1);
    for (int i = 0; i < count && result == LXW_NO_ERROR && refusedSheet.isEmpty(); ++i) {
        if (i % RowsPerSheet == 0 && !(sheet = addSheet(i / RowsPerSheet + 1)))
            break;
        const int row = i % RowsPerSheet + 1;
        put(sheet, row, 0, data.viewLabel(i));
        for (int column = 1; column <= 3; ++column) {
            const ViewerData::Series series = ColumnSeries[column - 1];
            putValue(sheet, row, column, values.cell(series, data.viewValue(series, i)));
        }
    }

    const lxw_error closed = workbook_close(workbook);
    if (result == LXW_NO_ERROR)
        result = closed;
    if (result != LXW_NO_ERROR || !refusedSheet.isEmpty()) {
        QFile::remove(tempPath);
        return fail(refusedSheet.isEmpty()
                        ? QString::fromUtf8(lxw_strerror(result))
                        : QStringLiteral("Cannot add the sheet %1").arg(refusedSheet));
    }

    // The temporary file is private to its owner; the finished workbook is an ordinary file
    // others may read, as the text export is.
    QFile::setPermissions(tempPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                        QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // rename() replaces the old file in one step. (QFile::rename refuses an existing target,
    // and removing it first leaves a moment without any file, where a crash loses both.)
    const QByteArray from = QFile::encodeName(tempPath);
    const QByteArray to = QFile::encodeName(path);
    if (std::rename(from.constData(), to.constData()) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(tempPath);
        return fail(reason);
    }
    return true;
}

} // namespace DataExport
