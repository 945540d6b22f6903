#pragma once

#include "MonitoringRecord.h"
#include "RegisterImage.h"

#include <QList>
#include <QString>
#include <optional>

/// The outcome of the last exchange with one usable meter, as the meter status list shows it.
struct StatusRow
{
    QString meter;               ///< station address as decimal text
    QString model;               ///< the 10-character model text of the identify reply
    QString sts;                 ///< "OK", "NG" or "불량"; empty before the first exchange
    std::optional<int> stsColor; ///< colour value of the STS cell; none before the first
};

/// The communication counters of one usable meter, kept as decimal text.
struct CounterRow
{
    enum Counter
    {
        Ok,
        Ng,
        TimeOver,
        CrcError,
        CounterCount
    };

    QString station; ///< the row header
    QString counts[CounterCount];

    /// "OK", "NG", "Time Over", "CRC Error".
    static QString header(Counter counter);
    /// Reads the text as a number (empty counts 0) and writes the sum back as text.
    void add(Counter counter);
    void clear();
};

/// The tables the link fills: one monitoring, status and counter row per usable meter, in
/// the order of the usable list, plus the register image of the selected meter.
class MeterTables
{
public:
    QList<MonitoringRecord> monitoring;
    QList<StatusRow> status;
    QList<CounterRow> counters;
    RegisterImage image;

    /// Drops every per-meter row and builds one empty row of each kind per station.
    /// The register image is left as it is.
    void rebuild(const QList<int>& usableList);
};
