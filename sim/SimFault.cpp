/*
 * Parses a fault written as colon-separated words into a mode with up to two integer arguments,
 * writes it back as text, and turns a correct reply frame into the chunks a faulty meter puts on
 * the line. The modeNames table serves both directions: parse looks a word up in it and text looks
 * a mode up in it. shape takes the complete framed reply and the line's checksum length (0 or 2)
 * and returns each chunk with a delay in milliseconds, which only split and delay set. An empty
 * result means nothing goes on the line.
 */
#include "SimFault.h"

#include "SimFrame.h"

namespace {

struct ModeName
{
    SimFault::Mode mode;
    const char* name;
};

constexpr ModeName modeNames[] = {
    {SimFault::Mode::None, "none"},   {SimFault::Mode::Silent, "silent"},
    {SimFault::Mode::Ng, "ng"},       {SimFault::Mode::BadSum, "badsum"},
    {SimFault::Mode::Split, "split"}, {SimFault::Mode::Garbage, "garbage"},
    {SimFault::Mode::Delay, "delay"}, {SimFault::Mode::Foreign, "foreign"},
    {SimFault::Mode::Cut, "cut"},     {SimFault::Mode::Short, "short"},
};

// An absent argument succeeds and leaves value at the default the caller already set. A present
// one must be an integer in low..high inclusive. Otherwise the message names the mode word, and
// error is written without a null check, so callers must pass a real target.
bool readArg(const QStringList& words, int index, int low, int high, int& value, QString* error)
{
    if (words.size() <= index)
        return true;
    bool ok = false;
    const int v = words.at(index).toInt(&ok);
    if (!ok || v < low || v > high) {
        *error = QStringLiteral("fault argument '%1' of %2 must be %3..%4")
                     .arg(words.at(index), words.front())
                     .arg(low)
                     .arg(high);
        return false;
    }
    value = v;
    return true;
}

} // namespace

std::optional<SimFault> SimFault::parse(const QString& text, QString* error)
{
    return parse(text.split(QLatin1Char(':')), error);
}

std::optional<SimFault> SimFault::parse(const QStringList& words, QString* error)
{
    QString ignored;
    error = error ? error : &ignored;
    SimFault fault;
    // Matching ignores case because the table names are lower case. An empty list yields an empty
    // name, which matches no mode and is reported as unknown.
    const QString name = words.value(0).toLower();
    bool known = false;
    for (const ModeName& m : modeNames)
        if (name == QLatin1String(m.name)) {
            fault.mode = m.mode;
            known = true;
        }
    if (!known) {
        *error = QStringLiteral("unknown fault mode '%1' (none, silent, ng, badsum, split, "
                                "garbage, delay, foreign, cut, short)")
                     .arg(words.value(0));
        return std::nullopt;
    }
    // maxWords counts the mode word plus its allowed arguments. So none, silent, ng, badsum and
    // short accept the bare name only, and "delay:500:1" (three words) is refused.
    int maxWords = 1;
    bool ok = true;
    switch (fault.mode) {
    case Mode::Split:
        // Defaults are set before readArg so that an omitted argument keeps them: "split:5" gives
        // 5 pieces with a 40 ms gap.
        fault.arg = DefaultPieces;
        fault.arg2 = DefaultGapMs;
        maxWords = 3;
        ok = readArg(words, 1, 2, 64, fault.arg, error) &&
             readArg(words, 2, 0, 10000, fault.arg2, error);
        break;
    case Mode::Garbage:
        fault.arg = DefaultGarbageBytes;
        maxWords = 2;
        ok = readArg(words, 1, 1, 256, fault.arg, error);
        break;
    case Mode::Delay:
        fault.arg = DefaultDelayMs;
        maxWords = 2;
        ok = readArg(words, 1, 0, 60000, fault.arg, error);
        break;
    case Mode::Foreign:
        // No default: which address the reply wrongly carries is the point of the fault.
        maxWords = 2;
        if (words.size() < 2) {
            *error = QStringLiteral("fault mode 'foreign' needs the station it answers as");
            ok = false;
        } else {
            ok = readArg(words, 1, 0, 99, fault.arg, error);
        }
        break;
    case Mode::Cut:
        // Without an argument arg stays 0, which shape reads as keeping half the reply.
        maxWords = 2;
        ok = readArg(words, 1, 1, 511, fault.arg, error);
        break;
    default:
        break;
    }
    // This is checked only after the arguments passed, so a bad argument's message takes
    // precedence over "too many".
    if (ok && words.size() > maxWords) {
        *error = QStringLiteral("too many arguments for fault mode '%1'").arg(name);
        ok = false;
    }
    return ok ? std::optional<SimFault>(fault) : std::nullopt;
}

QString SimFault::text() const
{
    QString name;
    for (const ModeName& m : modeNames)
        if (m.mode == mode)
            name = QLatin1String(m.name);
    // Each form written here parses back to the same fault. Cut with arg 0 is written as bare
    // "cut", which parses back to arg 0, and split always writes both numbers.
    if (mode == Mode::Split)
        return QStringLiteral("%1:%2:%3").arg(name).arg(arg).arg(arg2);
    if (mode == Mode::Garbage || mode == Mode::Delay || mode == Mode::Foreign ||
        (mode == Mode::Cut && arg > 0))
        return QStringLiteral("%1:%2").arg(name).arg(arg);
    return name;
}

QVector<SimChunk> SimFault::shape(const QByteArray& reply, int checksumLength) const
{
    switch (mode) {
    case Mode::Silent:
        return {};
    case Mode::BadSum: {
        // Off by one in the checksum only, so the receiver's checksum test alone must catch
        // it. Without a checksum in the protocol there is nothing to spoil.
        QByteArray bad = reply;
        // The reply ends with the checksum and then CR LF, so at is the first checksum character.
        // For a 15-byte SUM reply it is 11. Adding one wraps through the mask, so "FF" becomes
        // "00".
        const int at = bad.size() - 2 - checksumLength;
        if (checksumLength == 2 && at > 0) {
            const int sum = bad.mid(at, 2).toInt(nullptr, 16);
            bad.replace(at, 2,
                        QByteArray::number((sum + 1) & 0xFF, 16).toUpper().rightJustified(2, '0'));
        }
        return {SimChunk{bad, 0}};
    }
    case Mode::Split: {
        QVector<SimChunk> pieces;
        const int n = reply.size();
        for (int i = 0; i < arg; ++i) {
            // The boundaries are i*n/arg. For 10 bytes in 3 pieces they are 0, 3, 6, 10, giving
            // pieces of 3, 3 and 4 bytes. With more pieces than bytes some ranges are empty and
            // skipped. Only pieces after the first wait arg2.
            const int from = i * n / arg;
            const int to = (i + 1) * n / arg;
            if (to > from)
                pieces.append(SimChunk{reply.mid(from, to - from), pieces.isEmpty() ? 0 : arg2});
        }
        return pieces;
    }
    case Mode::Garbage:
        // The noise and the reply go out as one chunk, so the receiver must skip the leading bytes
        // on its own.
        return {SimChunk{noise(arg) + reply, 0}};
    case Mode::Delay:
        return {SimChunk{reply, arg}};
    case Mode::Foreign: {
        // A well-formed reply under another station's address: only the address check of
        // the receiver can tell, so the checksum is made right for the changed frame.
        if (reply.size() < 5 || reply.front() != SimFrame::STX)
            return {SimChunk{reply, 0}};
        QByteArray changed = reply;
        // The station occupies bytes 1 and 2; arg 7 becomes "07". The checksum is then recomputed
        // over the bytes from index 1 up to it.
        changed.replace(1, 2, QByteArray::number(arg).rightJustified(2, '0'));
        const int at = changed.size() - 2 - checksumLength;
        if (checksumLength == 2 && at > 1)
            changed.replace(at, 2, SimFrame::checksum(changed.mid(1, at - 1)));
        return {SimChunk{changed, 0}};
    }
    case Mode::Short: {
        // A read reply one value short, well-formed otherwise and its checksum made right:
        // only the receiver's count of the values against the registers it asked can tell.
        // Replies without values (identify, write, NG) go out as they are.
        const int end = int(reply.size()) - 2 - checksumLength;
        if (reply.size() < 10 || reply.mid(3, 6) != "DRR,OK" || end <= 9)
            return {SimChunk{reply, 0}};
        // This finds the comma before the last value. With a single value it is 9, and the cut
        // leaves a reply with no values at all.
        const int lastValue = int(reply.lastIndexOf(',', end - 1));
        if (lastValue < 9)
            return {SimChunk{reply, 0}};
        QByteArray shorter = reply.left(lastValue);
        if (checksumLength == 2)
            shorter += SimFrame::checksum(shorter.mid(1));
        // The new checksum covers everything after STX, and the original CR LF is put back after
        // it.
        return {SimChunk{shorter + reply.right(2), 0}};
    }
    case Mode::Cut: {
        // The meter stops talking part-way: never the last byte, so the reply can never end.
        const int keep = qMin(arg > 0 ? arg : int(reply.size()) / 2, int(reply.size()) - 1);
        if (keep <= 0)
            return {};
        return {SimChunk{reply.left(keep), 0}};
    }
    default:
        return {SimChunk{reply, 0}};
    }
}

QByteArray SimFault::noise(int count)
{
    static const char pattern[] = {'\x00', '\xFF', '~', '\x13', '\xE5', '?', '\x80', 'U', '\x7F'};
    QByteArray bytes;
    // The pattern repeats from its start every sizeof pattern bytes. A count of 0 gives an empty
    // array.
    for (int i = 0; i < count; ++i)
        bytes += pattern[i % static_cast<int>(sizeof pattern)];
    return bytes;
}
