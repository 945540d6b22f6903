#pragma once

#include <QList>
#include <QStringList>

/// The link's shared state: what the scheduler works with, and what the windows read of it.
/// Plain values; the requests themselves are the engine's (LinkRequests).
struct LinkState
{
    QList<int> usableList;   ///< usable stations, ascending
    QList<bool> identified;  ///< parallel to usableList
    int cursor = 0;          ///< list index the polling works on
    int oneShotIndex = -1;   ///< when >= 0 the next step moves the cursor there
    int selectedStation = 0; ///< target of the selected-meter requests; 0 = none
    int selectedIndex = 0;
    int currentKind = 0;
    int pendingKind =
        0; ///< kind of the request in the mailbox; it replaces currentKind at the next step
    QList<int> addressList; ///< the registers of the frame last sent
    QList<int> valueList;   ///< the values of the write last sent
    int writeCount = 0;     ///< how many registers that write carried
    bool waitingWindow = false;
    bool closeRequest = false;
    bool meterSelected = false; ///< identification chose a meter; never cleared in a run
    /// Consecutive failures of the request on the line (time-outs, bad replies, replies too
    /// short); the third moves identification and polling on and ends a request for one meter.
    int failureCount = 0;

    /// The first entry that answered identification; 0 when none did.
    int firstIdentified() const
    {
        const int index = int(identified.indexOf(true));
        return index < 0 ? 0 : index;
    }
    /// The first identified entry after index, wrapping to the first identified entry.
    int nextIdentifiedAfter(int index) const
    {
        for (int i = index + 1; i < identified.size(); ++i)
            if (identified[i])
                return i;
        return firstIdentified();
    }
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
