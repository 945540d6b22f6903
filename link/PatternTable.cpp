/*
 * Keeps the 26 pattern rows and the DP as free text and reads them by the leading-number rule only
 * when scaling, checking or building register values. rescale rewrites the DP text and the
 * set-value rows. fitsRegisters refuses texts that registerValues would turn into out-of-range or
 * non-finite register values.
 */
#include "PatternTable.h"

#include "Numbers.h"
#include "RegisterValue.h"

#include <cmath>

namespace {

// Whether a text holds one of the forms NumberText gives a value that is not a number
// ("Inf", "-Inf", "NaN"): the leading-number rule would read it as 0.
bool holdsNonFinite(const QString& text)
{
    QStringView rest = QStringView(text).trimmed();
    if (rest.startsWith(QLatin1Char('-')) || rest.startsWith(QLatin1Char('+')))
        rest = rest.mid(1);
    return rest.startsWith(QLatin1String("inf"), Qt::CaseInsensitive) ||
           rest.startsWith(QLatin1String("nan"), Qt::CaseInsensitive);
}

} // namespace

void PatternTable::resetToDefaults()
{
    for (int row = 1; row <= RowCount; ++row) {
        // Odd rows 5..23 are addresses 204..222 (TM1..TMA), which default to -1; for example, row
        // 7 is address 206.
        const bool segmentTime = row >= 5 && row <= 23 && row % 2 == 1;
        m_rows[size_t(row - 1)] = isSetValueRow(row) ? QStringLiteral("-200")
                                  : segmentTime      ? QStringLiteral("-1")
                                                     : QStringLiteral("0");
    }
    // Index 24 is row 25, address 224; this overrides the 0 the loop gave it.
    m_rows[24] = QStringLiteral("1"); // TMU: minutes and seconds
    m_dp = QStringLiteral("0");
}

QString PatternTable::text(int row) const
{
    return row >= 1 && row <= RowCount ? m_rows[size_t(row - 1)] : QString();
}

void PatternTable::setText(int row, const QString& text)
{
    if (row >= 1 && row <= RowCount)
        m_rows[size_t(row - 1)] = text;
}

double PatternTable::number(int row) const
{
    return LeadingNumber(text(row));
}

int PatternTable::dp() const
{
    // DP text "2.5" rounds to 2, "7" is held to 3, and non-numeric text reads 0.
    const double rounded = RoundHalfEven(LeadingNumber(m_dp));
    return rounded <= 0 ? 0 : rounded >= MaxDp ? MaxDp : int(rounded);
}

std::optional<int> PatternTable::meterDp(QStringView text)
{
    const double value = LeadingNumber(text);
    // Unlike dp(), this refuses rather than rounds: "2" gives 2, "2.5" gives none.
    if (value != std::floor(value) || value < 0 || value > MaxDp)
        return std::nullopt;
    return int(value);
}

bool PatternTable::isSetValueRow(int row)
{
    // Row 3 is address 202; the even rows 4..22 are addresses 203, 205, ..., 221.
    return row == 3 || (row >= 4 && row <= 22 && row % 2 == 0);
}

void PatternTable::rescale(int newDp)
{
    // dp() is read before m_dp is replaced, because the values are still scaled in the old decimal
    // point; m_dp takes the new one even when nothing is rescaled.
    const int oldDp = dp();
    m_dp = QString::number(newDp);
    if (newDp == oldDp)
        return;
    // Going from dp 1 to dp 3 gives a factor of 100, so "12.5" first rounds to 12 (half to even)
    // and then becomes 1200.
    const double factor = std::pow(10.0, newDp - oldDp);
    for (int row = 1; row <= RowCount; ++row)
        if (isSetValueRow(row))
            setText(row, NumberText(RoundHalfEven(RoundHalfEven(number(row)) * factor)));
}

QList<int> PatternTable::registerValues() const
{
    QList<int> values;
    for (int row = 1; row <= RowCount; ++row)
        values << RoundToInt(number(row));
    return values;
}

bool PatternTable::fitsRegisters() const
{
    if (!meterDp(m_dp))
        return false;
    for (int row = 1; row <= RowCount; ++row) {
        // This is checked before the number because the leading-number rule reads "Inf" as 0,
        // which would pass the range test.
        if (holdsNonFinite(text(row)))
            return false;
        const double value = RoundHalfEven(number(row));
        if (!std::isfinite(value) || value < RegisterValue::Min || value > RegisterValue::Max)
            return false;
    }
    return true;
}
