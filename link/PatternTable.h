#pragma once

#include <QList>
#include <QString>
#include <array>

/// The one program pattern the program holds: texts for the 26 pattern registers 200..225
/// (row = address - 199) and the decimal point (DP-P) of its set values.
class PatternTable
{
public:
    static constexpr int RowCount = 26;
    static constexpr int FirstAddress = 200;

    PatternTable() { resetToDefaults(); }

    /// WZ 0, WTM 0, SSV and SV1..SV10 -200, TM1..TM10 -1 (off), JC 0, TMU 1, STC 0, DP 0.
    void resetToDefaults();

    /// Row 1..26; empty outside.
    QString text(int row) const;
    void setText(int row, const QString& text);
    /// The leading number of the row's text.
    double number(int row) const;

    QString dpText() const { return m_dp; }
    void setDpText(const QString& text) { m_dp = text; }
    double dp() const;

    /// SSV (row 3) and SV1..SV10 (rows 4, 6, ..., 22): the rows that scale with DP.
    static bool isSetValueRow(int row);

    /// Takes a meter's decimal point: when it differs from the table's, every set value is
    /// rounded, scaled by 10^(new - old) and rounded again (halves to even).
    void rescale(int newDp);

    /// The 26 register values of a pattern write: each row rounded, halves to even.
    QList<int> registerValues() const;
    /// Whether every row, rounded as registerValues does, lies within -32768..32767: a
    /// write frame carries four hex digits, which would wrap a larger value into another.
    bool fitsRegisters() const;

private:
    std::array<QString, RowCount> m_rows;
    QString m_dp;
};
