#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

/// The lines found in a data folder recorded without the split by day: one file
/// "<prefix>_NN.DAT" per station.
struct DataLineCount
{
    QMap<int, qint64> lines; ///< whole, well-formed lines per station
    qint64 malformed = 0;    ///< lines of another form, a torn last line included
    QStringList otherFiles;  ///< files that are no station's data file

    /// Reads every file of the folder. A well-formed line holds date, time, SV, PV and MV,
    /// separated by tabs, and ends with CR LF.
    static DataLineCount read(const QString& folder, const QString& prefix);
};
