/*
 * Pure functions behind the multi-control grid. They give column kinds and header captions, a
 * row's opening state from a status row, and the refresh rules that turn a monitoring record's
 * fields and status words into texts and lit flags. scaledText formats raw register values by a
 * decimal count. cellCommand maps a click on a button or SV cell to a register write or to the SV
 * dialog. Nothing here holds state; the caller keeps the Row values.
 */
#include "MultiControlRows.h"

#include "ColorValue.h"
#include "Numbers.h"

#include <cmath>

namespace MultiControlRows {

namespace {

using F = MonitoringRecord;

// Register addresses and the auto-tuning start value that cellCommand writes.
constexpr int ModeRegister = 100;
constexpr int ProgramRegister = 101;
constexpr int AtRegister = 306;
constexpr int AtStart = 4;

// Register values are signed 16-bit; status words are read as their bit pattern.
int field(const MonitoringRecord& record, MonitoringRecord::Field f)
{
    return RoundToInt(record.number(f));
}

bool bit(int word, int index)
{
    // The cast to quint16 keeps a negative value's bit pattern: -1 reads as 0xFFFF, so every bit
    // tests set.
    return (quint16(word) >> index) & 1;
}

void setLit(Row& row, int column, bool lit)
{
    // Columns are 1-based and unchecked, so callers must pass 1..ColumnCount.
    row.lit[size_t(column - 1)] = lit;
}

QString& textOf(Row& row, int column)
{
    return row.texts[size_t(column - 1)];
}

} // namespace

CellKind kindOf(int column)
{
    // Kinds by column: 3 is status; 7..11 and 14 are buttons; 15..24 are lamps; 1, 2, 4..6, 12 and
    // 13 are text.
    if (column == StsColumn)
        return CellKind::Status;
    if ((column >= LocalColumn && column <= StopColumn) || column == AtColumn)
        return CellKind::Button;
    if (column >= ManColumn && column <= ColumnCount)
        return CellKind::Lamp;
    return CellKind::Text;
}

bool isCommandColumn(int column)
{
    // SV NO and TSV are text cells, but they still count as command columns because a click on
    // them opens the SV dialog.
    return kindOf(column) == CellKind::Button || column == SvNoColumn || column == TsvColumn;
}

QString topCaption(int column)
{
    switch (column) {
    case 1:
        return QStringLiteral("Meter");
    case 2:
        return QStringLiteral("Model");
    case 3:
        return QStringLiteral("STS");
    case 4:
        return QStringLiteral("PV");
    case 5:
        return QStringLiteral("SV");
    case 6:
        return QStringLiteral("MV");
    case 7:
        return QStringLiteral("MOD");
    case 10:
        return QStringLiteral("PROG");
    case 12:
        return QStringLiteral("LOCA");
    case 14:
        return QStringLiteral("AT");
    case 15:
        return QStringLiteral("Status");
    case 20:
        return QStringLiteral("ERROR");
    default:
        return {};
    }
}

QString subCaption(int column)
{
    static const char* const captions[ColumnCount] = {
        "",    "",    "",     "",        "",        "",        "LOCA",    "PROG",
        "REM", "RUN", "STOP", "SV NO",   "TSV",     "",        "MAN",     "AL1",
        "AL2", "AL3", "OUT",  "PV BOUT", "RJC ERR", "PV POVR", "PV MOVR", "AT ERR"};
    // Outside 1..24 the array would be indexed out of range, so the caption is empty.
    if (column < 1 || column > ColumnCount)
        return {};
    return QString::fromLatin1(captions[column - 1]);
}

int topSpan(int column)
{
    // Group captions span several columns. A lone caption spans 1, and an empty caption under a
    // group spans 0.
    switch (column) {
    case 7:
        return 3;
    case 10:
    case 12:
        return 2;
    case 15:
    case 20:
        return 5;
    default:
        return topCaption(column).isEmpty() ? 0 : 1;
    }
}

bool spansBothHeaderRows(int column)
{
    // Columns with a one-column top caption, such as 1 "Meter" or 14 "AT", have an empty
    // sub-caption.
    return topSpan(column) == 1;
}

Row opening(const StatusRow& status)
{
    Row row;
    textOf(row, MeterColumn) = status.meter;
    // Example: a model text "ABC-12" shows "ABC"; a text without a '-' shows whole.
    textOf(row, ModelColumn) = status.model.section(QLatin1Char('-'), 0, 0);
    textOf(row, StsColumn) = status.sts;
    row.statusColor = status.stsColor;
    return row;
}

QString scaledText(int raw, int dpp)
{
    // Example: dpp -1 with raw 12 gives 12 × 10 = 120, shown as "120". With dpp 0 the raw value
    // shows unchanged.
    if (dpp < 1) {
        // A negative count multiplies; the whole-number format rounds what that gives.
        return QString::number(RoundHalfEven(raw * std::pow(10.0, -dpp)), 'f', 0);
    }
    // Built from the digits, so that no binary fraction can shift the last decimal.
    QString digits = QString::number(std::abs(qint64(raw)));
    // Padding ensures a digit before the point. Raw 5 with dpp 2 pads to "005" and gives "0.05".
    // Raw -123 with dpp 1 gives "12.3", then "-12.3".
    if (digits.size() <= dpp)
        digits = digits.rightJustified(dpp + 1, QLatin1Char('0'));
    digits.insert(digits.size() - dpp, QLatin1Char('.'));
    return raw < 0 ? QLatin1Char('-') + digits : digits;
}

void refresh(Row& row, const MonitoringRecord& record, const StatusRow& status)
{
    textOf(row, StsColumn) = status.sts;
    row.statusColor = status.stsColor;
    // A status that is not green leaves every cell except the status cell as it was.
    if (status.stsColor != ColorValue::Green)
        return;
    // A meter can answer (identification, a write) before its first poll has filled the
    // record: empty fields would show LOCA and STOP that the meter never reported.
    if (!record.polled)
        return;

    // This grid scales by the DP-P field itself, not by the meter's decimal count.
    const int dpp = field(record, F::DPP);

    const int errors = field(record, F::ERRSTS);
    // Error bits 0..3 light columns 20..23, and bit 8 lights column 24.
    for (int i = 0; i < 4; ++i)
        setLit(row, FirstErrorColumn + i, bit(errors, i));
    setLit(row, FirstErrorColumn + 4, bit(errors, 8));

    // The PV cell shows the first of error bits 0, 2 and 3 that is set, in that order; otherwise
    // it shows the scaled value.
    if (bit(errors, 0))
        textOf(row, PvColumn) = QStringLiteral("b.oUt");
    else if (bit(errors, 2))
        textOf(row, PvColumn) = QStringLiteral("oVr");
    else if (bit(errors, 3))
        textOf(row, PvColumn) = QStringLiteral("-oVr");
    else
        textOf(row, PvColumn) = scaledText(field(record, F::NPV), dpp);

    textOf(row, SvColumn) = scaledText(field(record, F::NSV), dpp);
    const int mv = field(record, F::MVOUT);
    // MV always shows one decimal, whatever DP-P says, and any positive output lights OUT.
    textOf(row, MvColumn) = scaledText(mv, 1);
    setLit(row, OutColumn, mv > 0);

    const int mode = field(record, F::MOD);
    // Modes other than 1 and 2 count as 0, so exactly one of columns 7, 8 and 9 is lit.
    const int activeMode = (mode == 1 || mode == 2) ? mode : 0;
    for (int i = 0; i < 3; ++i)
        setLit(row, LocalColumn + i, i == activeMode);

    const bool running = field(record, F::PROG) != 0;
    setLit(row, RunColumn, running);
    setLit(row, StopColumn, !running);

    const int svNo = field(record, F::SVNO);
    textOf(row, SvNoColumn) = QString::number(svNo);
    // An SV number above 3 picks SV3, and 0 or a negative number gives a target of 0.
    const int k = qMin(svNo, 3);
    const int target = k == 1   ? field(record, F::SV1)
                       : k == 2 ? field(record, F::SV2)
                       : k == 3 ? field(record, F::SV3)
                                : 0;
    textOf(row, TsvColumn) = scaledText(target, dpp);

    const int modes = field(record, F::MODSTS);
    // MODSTS bit 0 lights MAN and bit 14 lights the AT button, which cellCommand reads back to
    // choose between stop and start.
    setLit(row, ManColumn, bit(modes, 0));
    setLit(row, AtColumn, bit(modes, 14));

    const int alarms = field(record, F::ALMSTS);
    // Alarm bits 0..2 light columns 16..18.
    for (int i = 0; i < 3; ++i)
        setLit(row, ManColumn + 1 + i, bit(alarms, i));
}

CellCommand cellCommand(int column, const Row& row)
{
    CellCommand command;
    // Columns 7, 8 and 9 write 0, 1 and 2 to register 100, the same mode values that refresh
    // lights.
    if (column >= LocalColumn && column <= LocalColumn + 2) {
        command.kind = 300;
        command.address = ModeRegister;
        command.value = column - LocalColumn;
    } else if (column == RunColumn || column == StopColumn) {
        command.kind = 300;
        command.address = ProgramRegister;
        command.value = column == RunColumn ? 1 : 0;
    } else if (column == AtColumn) {
        // Red means auto-tuning runs: the click stops it, otherwise starts it.
        command.kind = 122;
        command.address = AtRegister;
        command.value = row.isLit(AtColumn) ? 0 : AtStart;
    } else if (column == SvNoColumn || column == TsvColumn) {
        // No write is built for these columns: kind stays 0, and only svDialog tells the caller
        // what to do.
        command.svDialog = true;
    }
    return command;
}

} // namespace MultiControlRows
