#pragma once

#include "ViewerData.h"

#include <QList>
#include <QStringList>

/// The displayed values of one series, in display order.
inline QList<double> viewSeries(const ViewerData& data, ViewerData::Series series)
{
    QList<double> values;
    for (int k = 0; k < data.viewCount(); ++k)
        values << data.viewValue(series, k);
    return values;
}

/// The labels of the displayed points, in display order.
inline QStringList viewLabels(const ViewerData& data)
{
    QStringList labels;
    for (int k = 0; k < data.viewCount(); ++k)
        labels << data.viewLabel(k);
    return labels;
}
