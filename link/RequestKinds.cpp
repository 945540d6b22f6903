/*
 * Maps each request kind to its fixed register list and classifies kinds by frame and target.
 * frameOf decides by the kind's number first and uses the table only for the rest, so isWrite also
 * needs a table entry.
 */
#include "RequestKinds.h"

#include <QHash>
#include <cmath>

namespace RequestKinds {

namespace {

// Inclusive at both ends: range(200, 225) gives 26 addresses, and first > last gives an empty
// list.
QList<int> range(int first, int last)
{
    QList<int> list;
    for (int a = first; a <= last; ++a)
        list << a;
    return list;
}

const QHash<int, QList<int>>& table()
{
    // Built once on first use and shared by every lookup; kinds 1, 100 and 300 map to empty lists.
    static const QHash<int, QList<int>> kinds = {
        {1, {}},
        {11, {610, 611, 614, 1, 2, 3, 4, 5, 8, 9, 17, 18, 300, 301, 302, 303, 100, 101}},
        {21, range(1, 18) + QList<int>{100, 101, 102, 103, 104, 106, 108, 109, 110}},
        {22, range(200, 225)},
        {23, range(300, 303) + QList<int>{305, 306} + range(310, 318) + range(320, 328) +
                 range(330, 337)},
        {24,
         range(400, 405) + range(410, 418) + range(500, 502) + range(510, 516) + range(520, 525)},
        {25, range(600, 608) + range(610, 619)},
        {30, range(200, 225) + QList<int>{614}},
        {51, QList<int>{300, 301, 302, 303, 610, 611, 614}},
        {100, {}},
        {101, range(410, 418)},
        {102, {305, 306}},
        {103, {102, 103, 106}},
        {104, {400, 401, 403, 404}},
        {105, {610, 611}},
        {106, range(600, 608)},
        {107, QList<int>{104} + range(310, 318) + range(320, 328) + range(330, 337)},
        {108, range(500, 502)},
        {109, range(300, 303)},
        {110, range(612, 619)},
        {111, range(520, 525)},
        {112, {306}},
        {122, {306}},
        {129, range(300, 303)},
        {200, {614}},
        {201, range(200, 225)},
        {300, {}},
    };
    return kinds;
}

} // namespace

Frame frameOf(int kind)
{
    if (kind == 1)
        return Frame::Identify;
    // Kind 200 reads register 614 although it is above 100.
    if (kind >= 100 && kind != 200)
        return Frame::Write;
    // Below 100, a kind missing from the table falls back to Identify.
    return table().contains(kind) ? Frame::Read : Frame::Identify;
}

bool targetsCursorEntry(int kind)
{
    return kind == 1 || kind == 11 || kind == 51 || kind == 122 || kind == 129 || kind == 300;
}

bool isRowKind(int kind)
{
    return kind == 51 || kind == 122 || kind == 129 || kind == 300;
}

bool isWrite(int kind)
{
    return isKnown(kind) && frameOf(kind) == Frame::Write;
}

QList<int> addresses(int kind)
{
    return table().value(kind);
}

bool isKnown(int kind)
{
    return table().contains(kind);
}

int parameterProgress(int kind)
{
    static const int received[] = {27, 53, 85, 116, 135};
    // Example: kind 22 gives 53 * 100 / 135 = 39.26, rounded to 39.
    if (kind < 21 || kind > 25)
        return 0;
    return int(std::lround(received[kind - 21] * 100.0 / 135.0));
}

} // namespace RequestKinds
