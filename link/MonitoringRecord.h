#pragma once

#include <QString>
#include <array>

/// The monitored values of one usable meter, filled by the cyclic read.
struct MonitoringRecord
{
    /// The value fields, in the order of the cyclic read's registers.
    enum Field
    {
        INP,
        UNIT,
        DPP,
        NPV,
        NSV,
        NRSV,
        SSV,
        MVOUT,
        PIDNO,
        ALMSTS,
        ERRSTS,
        MODSTS,
        SVNO,
        SV1,
        SV2,
        SV3,
        MOD,
        PROG,
        FieldCount
    };

    /// The register address of each field; also the address list of the cyclic read.
    static constexpr std::array<int, FieldCount> Addresses = {
        610, 611, 614, 1, 2, 3, 4, 5, 8, 9, 17, 18, 300, 301, 302, 303, 100, 101};

    /// Column header of a field ("INP", "DP-P", "SV NO", ...).
    static QString header(Field field);
    /// Column header of the comm state.
    static QString commStateHeader();

    QString station;   ///< station address as decimal text (the row header)
    QString commState; ///< "OK" or "NG" after the last exchange; empty before the first
    std::array<QString, FieldCount> values; ///< decimal text of the signed register values
    bool polled = false; ///< the values come from a good poll since the port opened

    QString text(Field field) const { return values[size_t(field)]; }
    /// The field read by the leading-number rule: empty or non-numeric text counts 0.
    double number(Field field) const;
    /// DecimalCount of the record's INP, UNIT and DP-P: the decimals of its PV and SV values.
    int decimals() const;
};
