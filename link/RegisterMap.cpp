/*
 * Maps register addresses to mnemonics, group titles and parameter-window names, and derives the
 * decimals of a meter's values from its input, unit and DP-P. The mnemonic hash is built once, on
 * first use, and shared by every lookup; an unlisted address gives an empty name.
 */
#include "RegisterMap.h"

#include <QHash>
#include <algorithm>

namespace RegisterMap {

namespace {

struct Name
{
    int address;
    const char* mnemonic;
};

// Every named register, by address.
constexpr Name kNames[] = {
    // PROCESS
    {1, "NPV"},
    {2, "NSV"},
    {3, "NRSV"},
    {4, "S.SV"},
    {5, "MVOUT"},
    {6, "CH1OUT"},
    {7, "CH2OUT"},
    {8, "PIDNO"},
    {9, "ALMSTS"},
    {10, "STEPNO"},
    {11, "BRSEGT"},
    {12, "OUT1"},
    {13, "OUT2"},
    {14, "H1CM"},
    {15, "H2CM"},
    {16, "ADESTS"},
    {17, "ERRSTS"},
    {18, "MODSTS"},
    // CONTROL
    {100, "MOD"},
    {101, "PROG"},
    {102, "ZONE"},
    {103, "FUZY"},
    {104, "ARW"},
    {106, "DIS"},
    {108, "UP.RT"},
    {109, "DN.RT"},
    {110, "RT.RU"},
    // PROGRAM
    {200, "WZ"},
    {201, "WTM"},
    {202, "SSV"},
    {203, "SV1"},
    {204, "TM1"},
    {205, "SV2"},
    {206, "TM2"},
    {207, "SV3"},
    {208, "TM3"},
    {209, "SV4"},
    {210, "TM4"},
    {211, "SV5"},
    {212, "TM5"},
    {213, "SV6"},
    {214, "TM6"},
    {215, "SV7"},
    {216, "TM7"},
    {217, "SV8"},
    {218, "TM8"},
    {219, "SV9"},
    {220, "TM9"},
    {221, "SVA"},
    {222, "TMA"},
    {223, "JC"},
    {224, "TMU"},
    {225, "STC"},
    // SV / AT / PID
    {300, "SVNO"},
    {301, "SV1"},
    {302, "SV2"},
    {303, "SV3"},
    {305, "AT.M"},
    {306, "AT"},
    {310, "1.P"},
    {311, "1.I"},
    {312, "1.D"},
    {313, "1.MR"},
    {314, "1.Pc"},
    {315, "1.Ic"},
    {316, "1.Dc"},
    {317, "1.DB"},
    {318, "1.RP"},
    {320, "2.P"},
    {321, "2.I"},
    {322, "2.D"},
    {323, "2.MR"},
    {324, "2.Pc"},
    {325, "2.Ic"},
    {326, "2.Dc"},
    {327, "2.DB"},
    {328, "2.RP"},
    {330, "3.P"},
    {331, "3.I"},
    {332, "3.D"},
    {333, "3.MR"},
    {334, "3.Pc"},
    {335, "3.Ic"},
    {336, "3.Dc"},
    {337, "3.DB"},
    // ALM / HBA
    {400, "HBA1"},
    {401, "H1DB"},
    {403, "HBA2"},
    {404, "H2DB"},
    {410, "A1TY"},
    {411, "A2TY"},
    {412, "A3TY"},
    {413, "A1DB"},
    {414, "A2DB"},
    {415, "A3DB"},
    {416, "AL-1"},
    {417, "AL-2"},
    {418, "AL-3"},
    // RET / COM / RSP
    {500, "RET"},
    {501, "RET.H"},
    {502, "RET.L"},
    {510, "P-RS"},
    {511, "BPS"},
    {512, "PRI"},
    {513, "STP"},
    {514, "DLN"},
    {515, "ADR"},
    {516, "RP-T"},
    {520, "R-INH"},
    {521, "R-INL"},
    {522, "R.SH"},
    {523, "R.SL"},
    {524, "R.FL"},
    {525, "R.BS"},
    // OUT / IN
    {600, "OUT"},
    {601, "O.ACT"},
    {602, "CT"},
    {603, "CTC"},
    {604, "HYS"},
    {605, "PO"},
    {606, "POC"},
    {607, "OL-H"},
    {608, "OL-L"},
    {610, "INP"},
    {611, "UNIT"},
    {612, "FR-H"},
    {613, "FR-L"},
    {614, "DP-P"},
    {615, "SL-H"},
    {616, "SL-L"},
    {617, "FILT"},
    {618, "BIAS"},
    {619, "B.OUT"},
};

const QHash<int, QString>& names()
{
    // A function-local static runs the lambda once, on the first call; an address listed twice
    // would keep its later mnemonic.
    static const QHash<int, QString> table = [] {
        QHash<int, QString> t;
        for (const Name& n : kNames)
            t.insert(n.address, QString::fromLatin1(n.mnemonic));
        return t;
    }();
    return table;
}

} // namespace

QString groupTitle(int group)
{
    static const char* const titles[GroupCount] = {"PROCESS",      "CONTROL",   "PROGRAM",
                                                   "SV / AT/ PID", "ALM / HBA", "RET / COM / RSP",
                                                   "OUT / IN"};
    // A group outside 0..GroupCount-1 gives an empty title, not an out-of-bounds read.
    if (group < 0 || group >= GroupCount)
        return {};
    return QString::fromLatin1(titles[group]);
}

QString mnemonic(int address)
{
    // An address not in kNames, such as 105 or 304, gives an empty QString.
    return names().value(address);
}

QString parameterWindowName(int address)
{
    // 221 and 222 show as SV10 and TM10 rather than SVA and TMA, and 516 shows as RP.T rather than
    // RP-T. 402 and 405 have no mnemonic, so they are named here.
    switch (address) {
    case 221:
        return QStringLiteral("SV10");
    case 222:
        return QStringLiteral("TM10");
    case 402:
        return QStringLiteral("H1CM");
    case 405:
        return QStringLiteral("H2CM");
    case 516:
        return QStringLiteral("RP.T");
    default:
        return mnemonic(address);
    }
}

} // namespace RegisterMap

// INP 30 with DP-P 5 gives 3, and with DP-P -1 gives 0.
int DecimalCount(int inp, int unit, int dpp)
{
    // The meters hold DP-P 0..3; a corrupt value outside that range would otherwise format and
    // scale every decimal value with a count no meter uses.
    if (inp >= 30)
        return std::clamp(dpp, 0, 3);
    // INP 20 with UNIT 1 gives 1, and INP 3 with UNIT 1 gives 0, although INP 3 with UNIT 0 gives
    // 1 below.
    if (unit != 0)
        return inp == 20 ? 1 : 0;
    // This is reached only with unit 0 and inp below 30; any other input, negatives included,
    // gives 0.
    if ((inp >= 2 && inp <= 5) || inp == 9 || inp == 11 || inp == 20 || inp == 21)
        return 1;
    return 0;
}
