/*
 * Turns one monitoring record into the plain values the single-meter panel shows. of() reads
 * register fields as rounded integers, picks the unit symbol and decimal count, and tests status
 * words bit by bit for the lamps. It then formats PV, SV, MV and the target SV through scaledText.
 */
#include "PanelView.h"

#include "Numbers.h"
#include "RegisterMap.h"

#include <cmath>

namespace {

// Register values are signed 16-bit; status words are read as their bit pattern.
int field(const MonitoringRecord& record, MonitoringRecord::Field f)
{
    return RoundToInt(record.number(f));
}

bool bit(int word, int index)
{
    // Casting to quint16 first makes a negative value give its 16-bit pattern: -1 has all 16 bits
    // set, so bit 15 reads as 1.
    return (quint16(word) >> index) & 1;
}

} // namespace

QString unitSymbol(int inp, int unit, const QString& previousUnit)
{
    if (inp == 30)
        return QStringLiteral("V");
    if (inp < 1 || inp > 29)
        return QStringLiteral("㎷");
    if (unit == 0)
        return QStringLiteral("℃");
    if (unit == 1)
        return QStringLiteral("℉");
    return previousUnit;
}

QString scaledText(int raw, int decimals)
{
    if (decimals < 1) {
        // A negative count multiplies; "0" format rounds the result to a whole number.
        const double value = raw * std::pow(10.0, -decimals);
        // For example, raw 12 with decimals -2 gives 12 * 100 = 1200.
        return QString::number(RoundHalfEven(value), 'f', 0);
    }
    // Built from the digits so that no binary fraction can shift the last decimal.
    QString digits = QString::number(std::abs(qint64(raw)));
    if (digits.size() <= decimals)
        digits = digits.rightJustified(decimals + 1, QLatin1Char('0'));
    digits.insert(digits.size() - decimals, QLatin1Char('.'));
    return raw < 0 ? QLatin1Char('-') + digits : digits;
}

int svNoEntryValue(QStringView text)
{
    // Entries outside the range are pulled to the nearest bound, so "7" gives 3 and "0" gives 1.
    return qBound(1, RoundToInt(LeadingNumber(text)), 3);
}

PanelView PanelView::of(const MonitoringRecord& record, const QString& previousUnit)
{
    using F = MonitoringRecord;
    PanelView view;
    const int inp = field(record, F::INP);
    const int unit = field(record, F::UNIT);
    view.unit = unitSymbol(inp, unit, previousUnit);
    view.decimals = DecimalCount(inp, unit, field(record, F::DPP));

    const int errors = field(record, F::ERRSTS);
    for (int i = 0; i < 4; ++i)
        view.errorLamps[size_t(i)] = bit(errors, i);
    // The fifth lamp takes bit 8, skipping bits 4 to 7.
    view.errorLamps[4] = bit(errors, 8);

    // Error bits 0, 2 and 3 replace the PV number with a fixed text, tested in that order, so bit
    // 0 wins when several are set.
    if (view.errorLamps[0])
        view.pvText = QStringLiteral("b.oUt");
    else if (view.errorLamps[2])
        view.pvText = QStringLiteral("oVr");
    else if (view.errorLamps[3])
        view.pvText = QStringLiteral("-oVr");
    else
        view.pvText = scaledText(field(record, F::NPV), view.decimals);
    view.svText = scaledText(field(record, F::NSV), view.decimals);

    const int alarms = field(record, F::ALMSTS);
    for (int i = 0; i < 3; ++i)
        view.alarmLamps[size_t(i)] = bit(alarms, i);

    const int modes = field(record, F::MODSTS);
    view.manLamp = bit(modes, 0);
    view.atRunning = bit(modes, 14);

    const int mv = field(record, F::MVOUT);
    view.mvText = scaledText(mv, 1);
    view.outLamp = mv > 0;

    const int svNo = field(record, F::SVNO);
    view.svNoText = QString::number(svNo);
    view.svLamps = {svNo == 2, svNo == 3};
    // Any SV NO other than 2 or 3 shows SV1, with both SV lamps off.
    const F::Field target = svNo == 2 ? F::SV2 : svNo == 3 ? F::SV3 : F::SV1;
    view.tsvText = scaledText(field(record, target), view.decimals);

    const int mod = field(record, F::MOD);
    // MOD values other than 1 and 2 make the first mode button the red one.
    view.activeMode = (mod == 1 || mod == 2) ? mod : 0;
    view.programMode = mod == 1;
    view.programRun = field(record, F::PROG) == 1;
    return view;
}
