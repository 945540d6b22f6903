#include "MultiMonitorTiles.h"

#include "MonitoringRecord.h"

#include <QtGlobal>

namespace MultiMonitorTiles {

namespace {

constexpr int RowsPerTileRow = TileRows + 1; // the tile and the separator under it

QString text(const char* latin)
{
    return QString::fromLatin1(latin);
}

// The link stores 16-bit register values; the bound only keeps a damaged text from
// overflowing the conversion.
qint64 wholeNumber(const MonitoringRecord& record, MonitoringRecord::Field field)
{
    return qRound64(qBound(-1e9, record.number(field), 1e9));
}

// "0.0" keeps the zero that the tiles' own format leaves out: -5 is "-0.5".
QString withLeadingZero(const QString& text)
{
    if (text.startsWith(QLatin1Char('.')))
        return QLatin1Char('0') + text;
    if (text.startsWith(QLatin1String("-.")))
        return QLatin1String("-0") + text.mid(1);
    return text;
}

} // namespace

int rowCount(int meters)
{
    if (meters <= 0)
        return 0;
    return (meters - 1) / 2 * RowsPerTileRow + TileRows;
}

Cell tileOrigin(int meter)
{
    return {(meter - 1) % 2 * GapColumn + 1, (meter - 1) / 2 * RowsPerTileRow + 1};
}

Cell clickedTileOrigin(int column, int row)
{
    return {(column - 1) / GapColumn * GapColumn + 1,
            (row - 1) / RowsPerTileRow * RowsPerTileRow + 1};
}

int clickedMeter(int column, int row, int meters)
{
    if (column < 1 || column > Columns || row < 1 || row > rowCount(meters))
        return 0;
    const Cell origin = clickedTileOrigin(column, row);
    const int meter = (origin.row - 1) / RowsPerTileRow * 2 + (origin.column == 1 ? 1 : 2);
    return meter <= meters ? meter : 0;
}

int meterAt(int column, int row, int meters)
{
    switch (cellKind(column, row, meters)) {
    case CellKind::Outside:
    case CellKind::Gap:
    case CellKind::Separator:
    case CellKind::Filler:
        return 0;
    default:
        return clickedMeter(column, row, meters);
    }
}

CellKind cellKind(int column, int row, int meters)
{
    if (column < 1 || column > Columns || row < 1 || row > rowCount(meters))
        return CellKind::Outside;
    const int tileRow = (row - 1) % RowsPerTileRow;
    if (tileRow == TileRows)
        return CellKind::Separator;
    if (column == GapColumn)
        return CellKind::Gap;
    if (clickedMeter(column, row, meters) == 0)
        return CellKind::Filler;

    const int tileColumn = (column - 1) % GapColumn;
    static constexpr CellKind layout[TileRows][TileColumns] = {
        {CellKind::MeterLabel, CellKind::Station, CellKind::StatusLabel, CellKind::State},
        {CellKind::Pv, CellKind::PvCovered, CellKind::PvCovered, CellKind::PvCovered},
        {CellKind::MvLabel, CellKind::Mv, CellKind::SvLabel, CellKind::Sv},
    };
    return layout[tileRow][tileColumn];
}

QString labelText(CellKind kind)
{
    switch (kind) {
    case CellKind::MeterLabel:
        return text("Meter");
    case CellKind::StatusLabel:
        return text("Status");
    case CellKind::MvLabel:
        return text("MV");
    case CellKind::SvLabel:
        return text("SV");
    default:
        return {};
    }
}

QString scaledText(qint64 raw, int decimals)
{
    // Built from the digits rather than through a double, so the shown value is exact for any
    // decimal count the meter reports.
    const bool negative = raw < 0;
    QString digits = QString::number(negative ? -raw : raw);
    if (decimals <= 0) {
        if (raw != 0)
            digits += QString(-decimals, QLatin1Char('0'));
    } else {
        if (digits.size() < decimals)
            digits.prepend(QString(decimals - digits.size(), QLatin1Char('0')));
        // A whole part of 0 leaves nothing before the point: "0" is then digits' only digit and
        // exactly the fraction's length.
        digits.insert(digits.size() - decimals, QLatin1Char('.'));
    }
    return negative ? QLatin1Char('-') + digits : digits;
}

TileTexts updatedTexts(const TileTexts& old, const MonitoringRecord& record)
{
    TileTexts texts = old;
    texts.station = record.station;
    texts.state = record.commState;

    // A register holds at most 16 bits.
    const int decimals =
        int(qBound(qint64(-32768), wholeNumber(record, MonitoringRecord::DPP), qint64(32767)));
    if (!record.text(MonitoringRecord::NPV).isEmpty())
        texts.pv = scaledText(wholeNumber(record, MonitoringRecord::NPV), decimals);
    if (!record.text(MonitoringRecord::MVOUT).isEmpty())
        texts.mv = withLeadingZero(scaledText(wholeNumber(record, MonitoringRecord::MVOUT), 1));
    if (!record.text(MonitoringRecord::NSV).isEmpty())
        texts.sv = scaledText(wholeNumber(record, MonitoringRecord::NSV), decimals);
    return texts;
}

} // namespace MultiMonitorTiles
