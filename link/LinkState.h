#pragma once

#include <QList>
#include <QStringList>

/// The link's shared state: the mailbox other windows write requests into, and what the
/// scheduler works with. Plain values; the engine reads them at its next step.
struct LinkState
{
    QList<int> usableList;   ///< usable stations, ascending
    QList<bool> identified;  ///< parallel to usableList
    int cursor = 0;          ///< list index the scheduler works on; outcomes are booked here
    int oneShotIndex = -1;   ///< when >= 0 the next step moves the cursor there
    int selectedStation = 0; ///< target of the selected-meter requests; 0 = none
    int selectedIndex = 0;
    int currentKind = 0;
    int pendingKind = 0; ///< mailbox: replaces currentKind at the next step
    QList<int> addressList;
    QList<int> valueList;
    int writeCount = 0;
    QList<int> rangeValueList = QList<int>(8, 0); ///< 612..619 for kind 110
    bool waitingWindow = false;
    bool closeRequest = false;
    bool meterSelected = false; ///< identification chose a meter; never cleared in a run
    int timeoutCount = 0;
};

/// Values a good kind-51 reply delivers to the multi-control window's SV dialog.
struct SvDialogValues
{
    int station = 0; ///< the meter the values came from, so a dialog takes only its own row's
    int svNo = 0;
    int inp = 0;
    int unit = 0;
    int dpp = 0;
    QStringList sv; ///< SV1..SV3 scaled with the meter's decimal count
};
