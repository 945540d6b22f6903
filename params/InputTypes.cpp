/*
 * Holds one fixed row per sensor type: its code, type and range texts, and a ℃ and a ℉ set of
 * default texts for FR-H, FR-L, SL-H, SL-L and DP-P. The table is built once, on first use, and
 * each public lookup walks it in code order. table and codes project its columns, and defaults
 * looks up a code and picks the set by unit text.
 */
#include "InputTypes.h"

namespace InputTypes {

namespace {

// One sensor type: its INP code, the table's type and range texts, and the defaults for each unit.
struct TypeDefaults
{
    int inp;
    const char* type;
    const char* range;
    Defaults celsius;
    Defaults fahrenheit;
};

// Builds Defaults from UTF-8 literals in the order FR-H, FR-L, SL-H, SL-L, DP-P.
Defaults texts(const char* frh, const char* frl, const char* slh, const char* sll, const char* dpp)
{
    return {QString::fromUtf8(frh), QString::fromUtf8(frl), QString::fromUtf8(slh),
            QString::fromUtf8(sll), QString::fromUtf8(dpp)};
}

// One row per sensor type in code order. The analogue inputs have no temperature unit, so
// both columns carry the same defaults.
const QList<TypeDefaults>& types()
{
    // A function-local static, built by the lambda on the first call and shared by every later
    // call, so the rows are never rebuilt.
    static const QList<TypeDefaults> rows = [] {
        const Defaults v15 = texts("5.000", "1.000", "100.0", "0.0", "1");
        const Defaults mv20 = texts("20.00", "-10.00", "100.0", "0.0", "1");
        const Defaults mv100 = texts("100.0", "0.0", "100.0", "0.0", "1");
        return QList<TypeDefaults>{
            {1, "K1", "-200  ∼ 1370", texts("1370", "-200", "1370", "-200", "0"),
             texts("2500", "-300", "2500", "-300", "0")},
            {2, "K2", "-199.9 ∼ 999.9", texts("999.9", "-199.9", "999.9", "-199.9", "1"),
             texts("2300", "0", "2300", "0", "0")},
            {3, "J", "-199.9 ∼ 999.9", texts("999.9", "-199.9", "999.9", "-199.9", "1"),
             texts("2300", "-300", "2300", "-300", "0")},
            {4, "E", "-199.9 ∼ 999.9", texts("999.9", "-199.9", "999.9", "-199.9", "1"),
             texts("1800", "-300", "1800", "-300", "0")},
            {5, "T", "-199.9 ∼ 400.0", texts("400.0", "-199.9", "400.0", "-199.9", "1"),
             texts("750", "-300", "750", "-300", "0")},
            {6, "R", "0 ∼ 1700", texts("1700", "0", "1700", "0", "0"),
             texts("3100", "32", "3100", "32", "0")},
            {7, "B", "0 ∼ 1800", texts("1800", "0", "1800", "0", "0"),
             texts("3300", "32", "3300", "32", "0")},
            {8, "S", "0 ∼ 1700", texts("1700", "0", "1700", "0", "0"),
             texts("3100", "32", "3100", "32", "0")},
            {9, "L", "-199.9 ∼ 900.0", texts("900.0", "-199.9", "900.0", "-199.9", "1"),
             texts("1300", "-300", "1300", "-300", "0")},
            {10, "N", "-200 ∼ 1300", texts("1300", "-200", "1300", "-200", "0"),
             texts("2400", "-300", "2400", "-300", "0")},
            {11, "U", "-199.9 ∼ 400.0", texts("400.0", "-199.9", "400.0", "-199.9", "1"),
             texts("750", "-300", "750", "-300", "0")},
            {12, "W", "0 ∼ 2300", texts("2300", "0", "2300", "0", "0"),
             texts("4200", "32", "4200", "32", "0")},
            {13, "Platinel II", "0 ∼ 1390", texts("1390", "0", "1390", "0", "0"),
             texts("2500", "32", "2500", "32", "0")},
            {20, "KSPt100", "-199.9 ∼ 500.0", texts("500.0", "-199.9", "500.0", "-199.9", "1"),
             texts("999.9", "-199.9", "999.9", "-199.9", "1")},
            {21, "Pt100", "-199.9 ∼ 640.0", texts("640.0", "-199.9", "640.0", "-199.9", "1"),
             texts("1180", "-300", "1180", "-300", "0")},
            {30, "1∼5V", "1∼5V", v15, v15},
            {32, "-10∼20mV", "-10∼20mV", mv20, mv20},
            {33, "0∼100mV", "0∼100mV", mv100, mv100},
        };
    }();
    return rows;
}

} // namespace

QList<Row> table()
{
    QList<Row> rows;
    for (const TypeDefaults& t : types())
        rows.append(
            {QString::number(t.inp), QString::fromUtf8(t.type), QString::fromUtf8(t.range)});
    return rows;
}

QStringList codes()
{
    QStringList list;
    for (const TypeDefaults& t : types())
        list.append(QString::number(t.inp));
    return list;
}

std::optional<Defaults> defaults(int inp, const QString& unit)
{
    // A linear search where the first row with the code wins. Only the exact text "℃" selects the
    // celsius set.
    for (const TypeDefaults& t : types()) {
        if (t.inp == inp)
            return unit == QStringLiteral("℃") ? t.celsius : t.fahrenheit;
    }
    return std::nullopt;
}

bool scaleEditable(int inp)
{
    // Tests only the code, not the table: 30, 32 and 33 are the analogue rows, but any code from
    // 30 up, listed or not, gives true.
    return inp >= 30;
}

} // namespace InputTypes
