#pragma once

#include "MonitoringRecord.h"

#include <QString>
#include <QStringView>
#include <array>

/// Everything the single-meter panel shows for one monitoring record, as plain values.
struct PanelView
{
    QString unit;     ///< "V", "㎷", "℃", "℉", or the previous unit text
    int decimals = 0; ///< DecimalCount of INP, UNIT and DP-P
    QString pvText;   ///< scaled NPV, or "b.oUt", "oVr", "-oVr" when the input is in error
    QString svText;   ///< scaled NSV
    QString mvText;   ///< MVOUT / 10 with one decimal
    QString svNoText; ///< the SV NO field as a whole number, unscaled
    QString tsvText;  ///< SV1, SV2 or SV3 scaled, chosen by SV NO

    std::array<bool, 2> svLamps{};    ///< "SV2", "SV3"
    std::array<bool, 3> alarmLamps{}; ///< ALMSTS bits 0..2
    bool outLamp = false;             ///< MVOUT > 0
    std::array<bool, 5> errorLamps{}; ///< ERRSTS bits 0..3 and 8
    bool manLamp = false;             ///< MODSTS bit 0
    bool atRunning = false;           ///< MODSTS bit 14: the AT button shows red

    int activeMode = 0;       ///< index of the red mode button: 0 LoCA, 1 ProG, 2 rEm
    bool programMode = false; ///< MOD = 1
    bool programRun = false;  ///< PROG = 1: "RUN" red, else "STOP" red

    /// The view of a record. Some UNIT values keep the unit symbol shown before, so the caller
    /// passes the current unit text.
    static PanelView of(const MonitoringRecord& record, const QString& previousUnit);
};

/// The unit symbol of an input type and unit; UNIT values other than 0 and 1 on a temperature
/// input keep the previous symbol.
QString unitSymbol(int inp, int unit, const QString& previousUnit);

/// A raw register value shown with d decimals: a whole number when d < 1, otherwise exactly d
/// digits after the point; minus sign for negatives, no thousands separator.
QString scaledText(int raw, int decimals);

/// The SV number an entry of the SV NO box writes: its leading number, rounded, within 1..3.
int svNoEntryValue(QStringView text);
