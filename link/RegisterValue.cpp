#include "RegisterValue.h"

#include "Numbers.h"

#include <cmath>

RegisterValue RegisterValue::fromEntry(QStringView text, int decimals)
{
    return fromNumber(LeadingNumber(text), decimals);
}

RegisterValue RegisterValue::fromNumber(double number, int decimals)
{
    double scaled = number * std::pow(10.0, decimals);
    if (std::isnan(scaled)) // 0 times a count so large that its power is infinite
        scaled = 0;
    // Back through 15 significant digits, so that 2.675 * 100 counts as the half it was typed
    // as and not as the 267.4999... the binary product holds. Infinity needs no such care.
    if (std::isfinite(scaled))
        scaled = QString::number(scaled, 'g', 15).toDouble();
    const double rounded = RoundHalfEven(scaled);

    RegisterValue value;
    if (rounded > Max || rounded < Min) {
        value.raw = rounded > Max ? Max : Min;
        value.clamped = true;
        value.boundText = entryText(value.raw, decimals);
    } else {
        value.raw = int(rounded);
    }
    return value;
}

QString RegisterValue::entryText(int raw, int decimals)
{
    // Built from the digits, so that no binary fraction can shift the last decimal.
    QString digits = QString::number(std::abs(qint64(raw)));
    if (decimals < 0) {
        if (raw != 0)
            digits.append(QString(-decimals, QLatin1Char('0')));
    } else if (decimals > 0) {
        if (digits.size() <= decimals)
            digits = digits.rightJustified(decimals + 1, QLatin1Char('0'));
        digits.insert(digits.size() - decimals, QLatin1Char('.'));
    }
    return raw < 0 ? QLatin1Char('-') + digits : digits;
}
