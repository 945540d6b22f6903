#pragma once

// Shared by the multi-control tests: a line of three meters on the fake line, and how the
// tests read what went out and what the windows say.
#include "FakeLine.h"
#include "MonitoringRecord.h"

#include <QLabel>
#include <QMap>
#include <QWidget>

using Fields = QMap<int, int>; // MonitoringRecord::Field -> register value

namespace MultiLine {

using F = MonitoringRecord;

// Stations 3, 5 and 7 on the fake line; start() brings the link online (station 3 selected)
// and polls each meter once, so the rows show what the meters hold.
struct OnLine
{
    OnLine()
    {
        for (int station : stations)
            line.meters[station];
        line.engine.setDeviceProbe([](const QString&) { return true; });
    }
    bool start()
    {
        if (!line.goOnline())
            return false;
        return line.cycles(3) == QStringList{"DRR3/18", "DRR5/18", "DRR7/18"};
    }
    void set(int station, const Fields& fields)
    {
        for (auto it = fields.begin(); it != fields.end(); ++it)
            line.meters[station].registers[F::Addresses[size_t(it.key())]] = it.value();
    }
    // What the SV dialog reads: SV NO, SV1..SV3, and INP 33 (voltage) whose decimals are DP-P.
    void setSvRegisters(int station, int svNo, const QList<int>& sv, int dpp)
    {
        QMap<int, int>& r = line.meters[station].registers;
        r[300] = svNo;
        for (int i = 0; i < 3; ++i)
            r[301 + i] = sv.value(i);
        r[610] = 33;
        r[611] = 0;
        r[614] = dpp;
    }

    const QList<int> stations{3, 5, 7};
    Line line{stations};
};

// "DWR7 300=3 301=1250" for a write, the brief form ("DRR3/18") for anything else.
inline QString frameText(const Sent& sent)
{
    if (sent.command != "DWR")
        return sent.brief();
    QString text = QStringLiteral("DWR%1").arg(sent.station);
    for (int i = 0; i < sent.addresses.size(); ++i)
        text += QStringLiteral(" %1=%2").arg(sent.addresses[i]).arg(sent.values.value(i));
    return text;
}

// The text of the window's message line.
inline QString messageOf(QWidget& window)
{
    auto* label = window.findChild<QLabel*>(QStringLiteral("lblMessage"));
    return label ? label->text() : QStringLiteral("(no message line)");
}

template <typename T> T* child(QObject& parent, const QString& name)
{
    T* found = parent.findChild<T*>(name);
    if (!found)
        qFatal("no child %s", qPrintable(name));
    return found;
}

} // namespace MultiLine
