/*
 * Fills the link's per-meter tables: a counter's column header, text counters that are parsed and
 * written back on each add, and a rebuild that replaces every monitoring, status and counter row.
 */
#include "MeterTables.h"

#include "Numbers.h"

QString CounterRow::header(Counter counter)
{
    switch (counter) {
    case Ok:
        return QStringLiteral("OK");
    case Ng:
        return QStringLiteral("NG");
    case TimeOver:
        return QStringLiteral("Time Over");
    case CrcError:
        return QStringLiteral("CRC Error");
    default:
        return {};
    }
}

void CounterRow::add(Counter counter)
{
    QString& count = counts[counter];
    count = NumberText(LeadingNumber(count) + 1);
}

void CounterRow::clear()
{
    for (QString& count : counts)
        count.clear();
}

void MeterTables::rebuild(const QList<int>& usableList)
{
    monitoring.clear();
    status.clear();
    counters.clear();
    // Each station adds one row to all three lists in usable-list order, so one index names the
    // same meter in each list.
    for (int station : usableList) {
        const QString text = QString::number(station);
        MonitoringRecord record;
        record.station = text;
        monitoring.append(record);
        StatusRow row;
        row.meter = text;
        status.append(row);
        CounterRow counter;
        counter.station = text;
        counters.append(counter);
    }
}
