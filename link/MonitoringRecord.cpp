/*
 * Gives each monitored field its column header and reads the field texts as numbers, taking the
 * display decimals from INP, UNIT and DP-P as RegisterImage does for the same addresses 610, 611
 * and 614.
 */
#include "MonitoringRecord.h"

#include "Numbers.h"
#include "RegisterMap.h"

QString MonitoringRecord::header(Field field)
{
    static const char* const headers[FieldCount] = {
        "INP",    "UNIT",   "DP-P",   "NPV",   "NSV", "NRSV", "SSV", "MVOUT", "PIDNO",
        "ALMSTS", "ERRSTS", "MODSTS", "SV NO", "SV1", "SV2",  "SV3", "MOD",   "PROG"};
    // A field outside 0..FieldCount-1, FieldCount itself included, gets an empty header and the
    // table is not read.
    if (field < 0 || field >= FieldCount)
        return {};
    return QString::fromLatin1(headers[field]);
}

QString MonitoringRecord::commStateHeader()
{
    return QStringLiteral("통신상태");
}

double MonitoringRecord::number(Field field) const
{
    return LeadingNumber(text(field));
}

int MonitoringRecord::decimals() const
{
    return DecimalCount(RoundToInt(number(INP)), RoundToInt(number(UNIT)), RoundToInt(number(DPP)));
}
