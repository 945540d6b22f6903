#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <array>
#include <optional>

/// The one program pattern the program holds: texts for the 26 pattern registers 200..225
/// (row = address - 199) and the decimal point (DP-P) of its set values.
class PatternTable
{
public:
    static constexpr int RowCount = 26;
    static constexpr int FirstAddress = 200;
    /// The largest decimal point a meter holds in DP-P (0..3).
    static constexpr int MaxDp = 3;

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
    /// The decimal point the set values are shown in, scaled by when typed, and rescaled from
    /// when they go to a meter: the DP text's leading number rounded to a whole number and
    /// held to 0..MaxDp. The editor and the download both read it here, so what the screen
    /// shows is what goes out.
    int dp() const;
    /// The decimal point a DP text stands for when its number is a whole one that a meter
    /// holds (0..MaxDp); none otherwise ("1.5", "-1", "1000000").
    static std::optional<int> meterDp(QStringView text);

    /// SSV (row 3) and SV1..SV10 (rows 4, 6, ..., 22): the rows that scale with DP.
    static bool isSetValueRow(int row);

    /// Takes a meter's decimal point: when it differs from dp(), every set value is rounded,
    /// scaled by 10^(new - dp()) and rounded again (halves to even). A product too large for a
    /// number is kept as "Inf" or "NaN", which fitsRegisters refuses.
    void rescale(int newDp);

    /// The 26 register values of a pattern write: each row rounded, halves to even.
    QList<int> registerValues() const;
    /// Whether the table can go to a meter as it is: every row, rounded as registerValues
    /// does, is a finite number within -32768..32767 (a write frame carries four hex digits,
    /// which would wrap a larger value into another), and the DP is one a meter holds.
    bool fitsRegisters() const;

private:
    std::array<QString, RowCount> m_rows;
    QString m_dp;
};
