/*
 * Turns a group dialog's field texts into the register values its OK writes. A private table per
 * dialog pairs each register address with an encoding. registersOf and encodingsOf both read that
 * table, so their lists line up by position, and values and valuesKeeping index the texts against
 * it. encode converts one text by its encoding, and scaleDecimals tells numeric encodings from
 * codes. valuesKeeping compares the texts with the shown snapshot to keep the meter's codes and to
 * flag the first number field that would not read back.
 */
#include "GroupWrite.h"

#include "Numbers.h"
#include "RegisterMap.h"
#include "RegisterValue.h"

#include <algorithm>
#include <initializer_list>

namespace GroupWrite {

namespace {

// One register of a dialog, paired with the rule that turns its field text into the value written.
struct Field
{
    int address;
    Encoding encoding;
};

// The dialog's registers in write order, which is also the order of the value list, registersOf
// and encodingsOf. None and any value not listed give an empty list, so every list built from it
// is empty too.
QList<Field> fieldsOf(ParameterDialog dialog)
{
    using E = Encoding;
    switch (dialog) {
    case ParameterDialog::Input:
        return {{610, E::Plain},      {611, E::FahrenheitIsOne}, {612, E::Decimals},
                {613, E::Decimals},   {614, E::Plain},           {615, E::Decimals},
                {616, E::Decimals},   {617, E::Plain},           {618, E::Decimals},
                {619, E::BurnOutCode}};
    case ParameterDialog::Control:
        return {{102, E::OnIsOne}, {103, E::OnIsOne}, {106, E::DisCode}};
    case ParameterDialog::Output:
        return {{600, E::Plain},  {601, E::DirIsOne}, {602, E::Plain},
                {603, E::Plain},  {604, E::Decimals}, {605, E::Tenths},
                {606, E::Tenths}, {607, E::Tenths},   {608, E::Tenths}};
    case ParameterDialog::SetValue:
        return {{300, E::Plain}, {301, E::Decimals}, {302, E::Decimals}, {303, E::Decimals}};
    case ParameterDialog::AutoTuning:
        return {{305, E::LowIsOne}, {306, E::AtCode}};
    case ParameterDialog::Pid: {
        QList<Field> fields{{104, E::Tenths}};
        // P, I, D, MR, Pc, Ic, Dc, DB, RP of each set; the third set has no RP.
        const Encoding perSet[] = {E::Tenths, E::Plain, E::Plain, E::Tenths,  E::Tenths,
                                   E::Plain,  E::Plain, E::Plain, E::Decimals};
        // Set s starts at address 300 + 10·s: set 1 gives 310..318 and set 2 gives 320..328. Set 3
        // stops at 337 because its count is 8, which leaves out perSet[8].
        for (int set = 1; set <= 3; ++set) {
            const int count = set < 3 ? 9 : 8;
            for (int i = 0; i < count; ++i)
                fields.append({300 + 10 * set + i, perSet[i]});
        }
        return fields;
    }
    case ParameterDialog::Alarm:
        return {{410, E::Plain},    {411, E::Plain},    {412, E::Plain},
                {413, E::Tenths},   {414, E::Tenths},   {415, E::Tenths},
                {416, E::Decimals}, {417, E::Decimals}, {418, E::Decimals}};
    case ParameterDialog::HeaterBreak:
        return {{400, E::Plain}, {401, E::Plain}, {403, E::Plain}, {404, E::Plain}};
    case ParameterDialog::Retransmission:
        return {{500, E::RetCode}, {501, E::Decimals}, {502, E::Decimals}};
    case ParameterDialog::Remote:
        return {{520, E::Thousandths}, {521, E::Thousandths}, {522, E::Decimals},
                {523, E::Decimals},    {524, E::Plain},       {525, E::Decimals}};
    case ParameterDialog::None:
        break;
    }
    return {};
}

// The position of text in names, counting null entries, which match nothing; −1 when no name
// matches. A null first entry keeps code 0 for unmatched text, so "PV" in {nullptr, "PV", ...}
// gives 1.
int codeOf(const QString& text, std::initializer_list<const char*> names)
{
    int code = 0;
    for (const char* name : names) {
        if (name && text == QLatin1String(name))
            return code;
        ++code;
    }
    return -1;
}

// Whether the last `digits` decimal digits of raw are all zero (none dropped: true).
bool dropsOnlyZeros(int raw, int digits)
{
    // 10^digits, so digits 2 gives 100. The loop stops multiplying once power passes
    // RegisterValue::Max, and zero or negative digits leave it at 1, which every raw divides.
    qint64 power = 1;
    for (int i = 0; i < digits && power <= RegisterValue::Max; ++i)
        power *= 10;
    return raw % power == 0;
}

} // namespace

// The request kind posted for each dialog; None gives 0, the kind a request keeps until it is
// accepted.
int kindOf(ParameterDialog dialog)
{
    switch (dialog) {
    case ParameterDialog::Input:
        return 105;
    case ParameterDialog::Control:
        return 103;
    case ParameterDialog::Output:
        return 106;
    case ParameterDialog::SetValue:
        return 109;
    case ParameterDialog::AutoTuning:
        return 102;
    case ParameterDialog::Pid:
        return 107;
    case ParameterDialog::Alarm:
        return 101;
    case ParameterDialog::HeaterBreak:
        return 104;
    case ParameterDialog::Retransmission:
        return 108;
    case ParameterDialog::Remote:
        return 111;
    case ParameterDialog::None:
        break;
    }
    return 0;
}

QList<int> registersOf(ParameterDialog dialog)
{
    QList<int> registers;
    for (const Field& field : fieldsOf(dialog))
        registers.append(field.address);
    return registers;
}

QList<Encoding> encodingsOf(ParameterDialog dialog)
{
    QList<Encoding> encodings;
    for (const Field& field : fieldsOf(dialog))
        encodings.append(field.encoding);
    return encodings;
}

// The −1 of the code encodings is also how valuesKeeping and limitedText recognise a code field.
int scaleDecimals(Encoding encoding, int d)
{
    switch (encoding) {
    case Encoding::Plain:
        return 0;
    case Encoding::Tenths:
        return 1;
    case Encoding::Thousandths:
        return 3;
    case Encoding::Decimals:
        return d;
    default:
        return -1;
    }
}

int encode(Encoding encoding, const QString& text, int d)
{
    // A code's number, when it is typed as one, still goes through the 16-bit guard so that
    // it can never wrap in the write frame.
    const auto number = [&text] { return RegisterValue::fromEntry(text, 0).raw; };
    switch (encoding) {
    case Encoding::Plain:
    case Encoding::Tenths:
    case Encoding::Thousandths:
    case Encoding::Decimals:
        return RegisterValue::fromEntry(text, scaleDecimals(encoding, d)).raw;
    case Encoding::OnIsOne:
        return text == QLatin1String("ON") ? 1 : 0;
    case Encoding::DisCode:
        return text == QLatin1String("OFF") ? 0 : number();
    case Encoding::DirIsOne:
        return text == QLatin1String("DIR") ? 1 : 0;
    case Encoding::LowIsOne:
        return text == QLatin1String("LOW") ? 1 : 0;
    case Encoding::AtCode:
        if (text == QLatin1String("OFF"))
            return 0;
        if (text == QLatin1String("AUTO"))
            return 4;
        return number();
    case Encoding::RetCode:
        // codeOf's −1 for an unknown text becomes 0 through std::max, so any text other than the
        // four names writes 0.
        return std::max(0, codeOf(text, {nullptr, "PV", "SV", "MV", "SPS"}));
    case Encoding::BurnOutCode:
        return std::max(0, codeOf(text, {"OFF", "UP", "DOWN"}));
    case Encoding::FahrenheitIsOne:
        return text == QStringLiteral("℉") ? 1 : 0;
    }
    return 0;
}

// Sized by the encodings, not by texts: a missing text is encoded from an empty string, and texts
// beyond the registers are ignored.
QList<int> values(ParameterDialog dialog, const QStringList& texts, int d)
{
    const QList<Encoding> encodings = encodingsOf(dialog);
    QList<int> list;
    list.reserve(encodings.size());
    for (int i = 0; i < encodings.size(); ++i)
        list.append(encode(encodings.at(i), i < texts.size() ? texts.at(i) : QString(), d));
    return list;
}

KeptValues valuesKeeping(ParameterDialog dialog, const QStringList& texts, int d,
                         const Shown& shown)
{
    const QList<Encoding> encodings = encodingsOf(dialog);
    KeptValues kept;
    kept.values = values(dialog, texts, d);
    for (int i = 0; i < encodings.size(); ++i) {
        const QString text = texts.value(i);
        // Only a field whose text still equals what it showed is kept. A field past the end of
        // either shown list counts as edited.
        if (i >= shown.raw.size() || i >= shown.texts.size() || text != shown.texts.at(i))
            continue;
        const Encoding encoding = encodings.at(i);
        // A code field writes the shown register value itself, so a name that covers several codes
        // writes back the one the meter held.
        if (scaleDecimals(encoding, 0) < 0) { // a code field
            kept.values[i] = shown.raw.at(i);
            continue;
        }
        const int raw = shown.raw.at(i);
        const bool readsBack = encode(encoding, text, shown.decimals) == raw;
        // Written with fewer decimals than it was shown with (the input dialog's new DP-P or
        // unit), the field drops digits of the meter's value unless they are all zero.
        const int dropped = scaleDecimals(encoding, shown.decimals) - scaleDecimals(encoding, d);
        // Only the first such field is recorded. Kept number fields still carry the value encoded
        // with d by values.
        if ((!readsBack || !dropsOnlyZeros(raw, dropped)) && kept.inexact < 0)
            kept.inexact = i;
    }
    return kept;
}

int inputDecimals(const QString& inp, const QString& unit, const QString& dpp)
{
    return DecimalCount(RoundToInt(LeadingNumber(inp)), unit == QStringLiteral("℉") ? 1 : 0,
                        RoundToInt(LeadingNumber(dpp)));
}

} // namespace GroupWrite
