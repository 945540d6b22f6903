/*
 * Turns a register's stored text into the text the parameter list shows for it. ruleOf maps the
 * address to a Rule: a decimal scaling, a minutes:seconds time, or words for a coded value.
 * FormatParameter then takes the leading number of the text and applies that rule, while Raw
 * addresses pass the stored text through unparsed. Dec follows the meter's own decimal count from
 * the image; Tenths and Thousandths use a fixed count.
 */
#include "FormatParameter.h"

#include "Numbers.h"
#include "RegisterImage.h"
#include "RegisterValue.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

enum class Rule
{
    Raw,
    Dec,
    Tenths,
    Thousandths,
    Time,
    Mode,
    ProgramState,
    OnOff,
    ContactFunction,
    JumpCode,
    TimeUnit,
    StartCondition,
    TuningMode,
    TuningStart,
    Retransmission,
    Protocol,
    Baud,
    Parity,
    OutputAction,
    Unit,
    BurnOut,
};

Rule ruleOf(int address)
{
    // Addresses 1 to 4 are scaled by the meter's decimal count.
    if (address >= 1 && address <= 4)
        return Rule::Dec;
    // SV / AT/ PID: the three PID sets at 310, 320, 330.
    if (address >= 310 && address <= 337) {
        // The tens digit picks the PID set (1, 2 or 3) and the last digit picks the term; for
        // example, 324 gives set 2 and place 4, which is Tenths.
        const int set = address / 10 - 30;
        switch (address % 10) {
        case 0: // P
        case 3: // MR
        case 4: // Pc
            return Rule::Tenths;
        case 8: // RP, which the third set does not have
            return set < 3 ? Rule::Dec : Rule::Raw;
        default: // I, D, Ic, Dc, DB and the unused ninth place
            return Rule::Raw;
        }
    }
    // PROGRAM: SSV, then SV1..SV10 at the odd and TM1..TM10 at the even addresses.
    if (address >= 202 && address <= 222)
        return address % 2 == 0 && address != 202 ? Rule::Time : Rule::Dec;

    // Any address not matched above or in this switch, including gaps inside the listed ranges, is
    // shown Raw.
    switch (address) {
    case 100:
        return Rule::Mode;
    case 101:
        return Rule::ProgramState;
    case 102:
    case 103:
        return Rule::OnOff;
    case 104:
        return Rule::Tenths;
    case 106:
        return Rule::ContactFunction;
    case 223:
        return Rule::JumpCode;
    case 224:
        return Rule::TimeUnit;
    case 225:
        return Rule::StartCondition;
    case 301:
    case 302:
    case 303:
        return Rule::Dec;
    case 305:
        return Rule::TuningMode;
    case 306:
        return Rule::TuningStart;
    case 413:
    case 414:
    case 415:
        return Rule::Tenths;
    case 416:
    case 417:
    case 418:
        return Rule::Dec;
    case 500:
        return Rule::Retransmission;
    case 501:
    case 502:
        return Rule::Dec;
    case 510:
        return Rule::Protocol;
    case 511:
        return Rule::Baud;
    case 512:
        return Rule::Parity;
    case 520:
    case 521:
        // These two always get three decimals, whatever the meter's own count is.
        return Rule::Thousandths;
    case 522:
    case 523:
    case 525:
        return Rule::Dec;
    case 601:
        return Rule::OutputAction;
    case 604:
        return Rule::Dec;
    case 605:
    case 606:
    case 607:
    case 608:
        return Rule::Tenths;
    case 611:
        return Rule::Unit;
    case 612:
    case 613:
    case 615:
    case 616:
    case 618:
        return Rule::Dec;
    case 619:
        return Rule::BurnOut;
    default:
        return Rule::Raw;
    }
}

// v / 10^decimals with exactly `decimals` digits after the point. An integral value, which is
// all a register holds, is written from its digits so that no binary fraction can move the last
// decimal. The meter's decimal count is 0..3 (DecimalCount bounds a corrupt DP-P).
QString scaled(double v, int decimals)
{
    // Whole numbers within int range go through entryText; a fraction, a value beyond int, or NaN
    // is divided and printed by QString::number instead.
    if (v == std::floor(v) && std::abs(v) <= double(std::numeric_limits<int>::max()))
        return RegisterValue::entryText(int(v), decimals);
    return QString::number(v / std::pow(10.0, decimals), 'f', std::max(decimals, 0));
}

QString twoDigits(const QString& digits)
{
    // Pads a one-character text, so "5" becomes "05"; longer text, such as a minute count over 99,
    // is kept as it is.
    return digits.size() < 2 ? QLatin1Char('0') + digits : digits;
}

QString minutesSeconds(double v)
{
    // Any negative time shows as OFF.
    if (v < 0)
        return QStringLiteral("OFF");
    // v counts seconds: 125 gives 2 whole minutes and a remainder of 5, each padded to two digits,
    // "02:05".
    const QString whole = QString::number(std::floor(v / 60), 'f', 0);
    return twoDigits(whole) + QLatin1Char(':') + twoDigits(NumberText(std::fmod(v, 60.0)));
}

QString plainInteger(double v)
{
    return QString::number(RoundHalfEven(v), 'f', 0);
}

QString pick(double v, const QStringList& texts, const QString& otherwise)
{
    // A match needs v to equal the index exactly, so fractions, negatives and values past the list
    // fall through to otherwise; a null entry falls through as well.
    for (int i = 0; i < texts.size(); ++i) {
        if (v == i && !texts.at(i).isNull())
            return texts.at(i);
    }
    return otherwise;
}

} // namespace

QString FormatParameter(int address, const RegisterImage& image)
{
    const QString text = image.text(address);
    const Rule rule = ruleOf(address);
    // Raw text is returned before any number is taken from it.
    if (rule == Rule::Raw)
        return text;
    const double v = LeadingNumber(text);
    const QString none; // a null entry in a pick list: that value has no text of its own

    switch (rule) {
    case Rule::Raw:
        return text;
    case Rule::Dec:
        return scaled(v, image.decimals());
    case Rule::Tenths:
        return scaled(v, 1);
    case Rule::Thousandths:
        return scaled(v, 3);
    case Rule::Time:
        return minutesSeconds(v);
    case Rule::Mode:
        // 1 gives PROG and 2 gives REM; 0, through its null entry, and every other value give
        // LOCA.
        return pick(v, {none, QStringLiteral("PROG"), QStringLiteral("REM")},
                    QStringLiteral("LOCA"));
    case Rule::ProgramState:
        // Only exactly 1 is RUN; any other value is STOP.
        return v == 1 ? QStringLiteral("RUN") : QStringLiteral("STOP");
    case Rule::OnOff:
        return v == 0 ? QStringLiteral("OFF") : QStringLiteral("ON");
    case Rule::ContactFunction:
        return v == 0 ? QStringLiteral("OFF") : plainInteger(v);
    case Rule::JumpCode:
        return pick(v,
                    {none, QStringLiteral("REPT"), QStringLiteral("LOCA"), QStringLiteral("HOLD")},
                    QStringLiteral("RST"));
    case Rule::TimeUnit:
        // Any positive value is mSec; zero and negatives are hMin.
        return v > 0 ? QStringLiteral("mSec") : QStringLiteral("hMin");
    case Rule::StartCondition:
        return pick(v, {none, QStringLiteral("PV1"), QStringLiteral("PV2")}, QStringLiteral("SSV"));
    case Rule::TuningMode:
        return v == 0 ? QStringLiteral("STD") : QStringLiteral("LOW");
    case Rule::TuningStart:
        if (v == 0)
            return QStringLiteral("OFF");
        // 1, 2 and 3 show as their number; every other value, negatives and fractions included,
        // shows AUTO.
        if (v == 1 || v == 2 || v == 3)
            return plainInteger(v);
        return QStringLiteral("AUTO");
    case Rule::Retransmission:
        return pick(v,
                    {none, QStringLiteral("PV"), QStringLiteral("SV"), QStringLiteral("MV"),
                     QStringLiteral("SPS")},
                    QString());
    case Rule::Protocol:
        return v == 0 ? QStringLiteral("STD") : QStringLiteral("SUM");
    case Rule::Baud:
        // 0 to 3 give 600 to 4800; any other value gives 9600.
        return pick(v,
                    {QStringLiteral("600"), QStringLiteral("1200"), QStringLiteral("2400"),
                     QStringLiteral("4800")},
                    QStringLiteral("9600"));
    case Rule::Parity:
        return pick(v, {QStringLiteral("NONE"), QStringLiteral("EVEN")}, QStringLiteral("ODD"));
    case Rule::OutputAction:
        return v == 0 ? QStringLiteral("REV") : QStringLiteral("DIR");
    case Rule::Unit:
        return v == 0 ? QStringLiteral("℃") : QStringLiteral("℉");
    case Rule::BurnOut:
        // 0 gives OFF and 1 gives UP; anything else gives DOWN.
        return pick(v, {QStringLiteral("OFF"), QStringLiteral("UP")}, QStringLiteral("DOWN"));
    }
    return text;
}
