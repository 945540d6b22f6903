#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

/// The sensor types of the input dialog: the "INP infomation" table and the range defaults
/// each type brings with it.
namespace InputTypes {

struct Row
{
    QString no;    ///< the INP code as text
    QString type;  ///< "K1", "Pt100", "1∼5V", ...
    QString range; ///< display only
};

/// The 18 rows of the input-type table, in code order.
QList<Row> table();
/// The INP list: "1".."13", "20", "21", "30", "32", "33".
QStringList codes();

/// The texts a type writes into FR-H, FR-L, SL-H, SL-L and DP-P.
struct Defaults
{
    QString frh, frl, slh, sll, dpp;
};
/// The defaults of a code for the unit text: the "℃" column when unit is "℃", else the "℉"
/// column (an empty unit text takes "℉"). None for a code outside the table.
std::optional<Defaults> defaults(int inp, const QString& unit);
/// DP-P, SL-H and SL-L can be edited only for the analogue inputs (code 30 and up).
bool scaleEditable(int inp);

} // namespace InputTypes
