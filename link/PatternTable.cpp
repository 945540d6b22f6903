#include "PatternTable.h"

#include "Numbers.h"
#include "RegisterValue.h"

#include <cmath>

void PatternTable::resetToDefaults()
{
    for (int row = 1; row <= RowCount; ++row) {
        const bool segmentTime = row >= 5 && row <= 23 && row % 2 == 1;
        m_rows[size_t(row - 1)] = isSetValueRow(row) ? QStringLiteral("-200")
                                  : segmentTime      ? QStringLiteral("-1")
                                                     : QStringLiteral("0");
    }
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

double PatternTable::dp() const
{
    return LeadingNumber(m_dp);
}

bool PatternTable::isSetValueRow(int row)
{
    return row == 3 || (row >= 4 && row <= 22 && row % 2 == 0);
}

void PatternTable::rescale(int newDp)
{
    const double oldDp = dp();
    m_dp = QString::number(newDp);
    if (newDp == oldDp)
        return;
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
    for (int row = 1; row <= RowCount; ++row) {
        const double value = RoundHalfEven(number(row));
        if (value < RegisterValue::Min || value > RegisterValue::Max)
            return false;
    }
    return true;
}
