/*
 * Writes a synthetic recorder file and parses it back into four parallel columns. writeBenchFile
 * builds each line as "date\ttime\tSV\tPV\tMV\r\n" in one 8 MB buffer and flushes it in large
 * writes. tightParse reads the file in chunks of the same size and carries a partial line over to
 * the next read. Its addLine splits each complete line on tabs and stores the timestamp as one
 * integer, yyyymmddhhmmss. parseChecksum folds a term from every parsed row into one number.
 */
#include "bench_viewer_parse.h"

#include <QFile>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// 8 << 20 = 8,388,608 bytes; the writer and the parser each allocate one buffer of this size.
constexpr std::size_t BufferSize = std::size_t(8) << 20;

// Writes value's decimal digits at p and returns the end.
char* putNumber(char* p, unsigned value)
{
    // Ten places hold every digit of a 32-bit unsigned value, at most 4294967295.
    char digits[10];
    int n = 0;
    // Digits are collected least significant first, then copied out in reverse; the do-while still
    // writes "0" for a zero value.
    do {
        digits[n++] = char('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (n > 0)
        *p++ = digits[--n];
    return p;
}

// Only correct for 0..99, so months, days and clock fields fit.
char* putTwoDigits(char* p, int value)
{
    *p++ = char('0' + value / 10);
    *p++ = char('0' + value % 10);
    return p;
}

// A value given in tenths, the way the recorder writes it: "148.3", and "150" rather than
// "150.0".
char* putTenths(char* p, unsigned tenths)
{
    // For example, 1483 writes "148" then ".3", and 1500 writes just "150".
    p = putNumber(p, tenths / 10);
    if (tenths % 10 != 0) {
        *p++ = '.';
        *p++ = char('0' + tenths % 10);
    }
    return p;
}

int daysInMonth(int year, int month)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Gregorian rule: 2000 is a leap year, 2100 is not.
    const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    return month == 2 && leap ? 29 : days[month - 1];
}

int twoDigits(const char* p)
{
    // Digits are not checked; addLine only tests field lengths before calling this.
    return (p[0] - '0') * 10 + (p[1] - '0');
}

} // namespace

bool writeBenchFile(const QString& path, qint64 lines)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return false;

    std::unique_ptr<char[]> buffer(new char[BufferSize]);
    char* p = buffer.get();
    // A line is under 40 bytes, so flushing once p passes this mark always leaves room for the
    // next line.
    char* const flushAt = buffer.get() + BufferSize - 64; // room for one more line

    int year = 2026, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    char date[10];
    // The date text changes only when the day rolls over, so it is rebuilt there rather than per
    // line; the 10-byte copy assumes a four-digit year.
    const auto makeDate = [&] {
        char* d = putNumber(date, unsigned(year));
        *d++ = '-';
        d = putTwoDigits(d, month);
        *d++ = '-';
        putTwoDigits(d, day);
    };
    makeDate();

    for (qint64 i = 0; i < lines; ++i) {
        std::memcpy(p, date, 10);
        p += 10;
        *p++ = '\t';
        p = putTwoDigits(p, hour);
        *p++ = ':';
        p = putTwoDigits(p, minute);
        *p++ = ':';
        p = putTwoDigits(p, second);
        *p++ = '\t';

        // SV steps every hour between 150, 160 and 170; PV wanders around 148.3; MV around
        // 55.5.
        p = putTenths(p, unsigned(1500 + 100 * (i / 3600 % 3)));
        *p++ = '\t';
        if ((i + 1) % 997 == 0) {
            std::memcpy(p, "1E+308", 6);
            p += 6;
        } else {
            // PV runs from 1383 to 1583 tenths, i.e. 138.3 to 158.3.
            p = putTenths(p, unsigned(1383 + i * 7 % 201));
        }
        *p++ = '\t';
        // MV runs from 355 to 755 tenths, i.e. 35.5 to 75.5.
        p = putTenths(p, unsigned(355 + i * 13 % 401));
        *p++ = '\r';
        *p++ = '\n';

        if (p >= flushAt) {
            if (file.write(buffer.get(), p - buffer.get()) != p - buffer.get())
                return false;
            p = buffer.get();
        }

        // Each line is one second after the one before; the carries cascade through minute, hour,
        // day, month and year.
        if (++second == 60) {
            second = 0;
            if (++minute == 60) {
                minute = 0;
                if (++hour == 24) {
                    hour = 0;
                    if (++day > daysInMonth(year, month)) {
                        day = 1;
                        if (++month > 12) {
                            month = 1;
                            ++year;
                        }
                    }
                    makeDate();
                }
            }
        }
    }
    // Writes whatever is left in the buffer after the last flush.
    if (file.write(buffer.get(), p - buffer.get()) != p - buffer.get())
        return false;
    return file.flush();
}

ParseResult tightParse(const QString& path)
{
    QFile file(path);
    ParseResult parsed;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return parsed;

    // Reserved with room to spare: pages never written are never made resident.
    const std::size_t estimate = std::size_t(file.size() / 32) + 16;
    std::vector<std::int64_t>& stamps = parsed.stamps;
    std::vector<double>& sv = parsed.sv;
    std::vector<double>& pv = parsed.pv;
    std::vector<double>& mv = parsed.mv;
    stamps.reserve(estimate);
    sv.reserve(estimate);
    pv.reserve(estimate);
    mv.reserve(estimate);

    const auto number = [](const char* begin, const char* end) {
        double value = 0.0;
        // If from_chars fails, value is left at 0.0.
        std::from_chars(begin, end, value);
        return value;
    };
    const auto addLine = [&](const char* begin, const char* end) {
        // Drops the CR of a CRLF ending so the last field parses cleanly.
        if (end != begin && end[-1] == '\r')
            --end;
        const auto tab = [end](const char* from) {
            return static_cast<const char*>(std::memchr(from, '\t', std::size_t(end - from)));
        };
        const char* t1 = tab(begin);
        const char* t2 = t1 ? tab(t1 + 1) : nullptr;
        const char* t3 = t2 ? tab(t2 + 1) : nullptr;
        const char* t4 = t3 ? tab(t3 + 1) : nullptr;
        // Requires exactly five fields, a 10-character date and an 8-character time (t2 - t1
        // counts the tab).
        if (!t4 || tab(t4 + 1) || t1 - begin != 10 || t2 - t1 != 9)
            return;
        const char* d = begin;
        const char* t = t1 + 1;
        // "2026-01-01" gives (20·100 + 26)·10000 + 1·100 + 1 = 20260101; with "00:00:05" the stamp
        // becomes 20260101000005.
        const std::int64_t date = (twoDigits(d) * 100 + twoDigits(d + 2)) * 10000 +
                                  twoDigits(d + 5) * 100 + twoDigits(d + 8);
        const std::int64_t time = twoDigits(t) * 10000 + twoDigits(t + 3) * 100 + twoDigits(t + 6);
        stamps.push_back(date * 1000000 + time);
        sv.push_back(number(t2 + 1, t3));
        pv.push_back(number(t3 + 1, t4));
        mv.push_back(number(t4 + 1, end));
    };

    std::unique_ptr<char[]> buffer(new char[BufferSize]);
    std::size_t carried = 0;
    for (;;) {
        const qint64 got = file.read(buffer.get() + carried, qint64(BufferSize - carried));
        if (got <= 0)
            break;
        const char* const end = buffer.get() + carried + got;
        const char* line = buffer.get();
        while (const char* lf =
                   static_cast<const char*>(std::memchr(line, '\n', std::size_t(end - line)))) {
            addLine(line, lf);
            line = lf + 1;
        }
        // The unfinished tail moves to the front before the next read; if a whole buffer holds no
        // newline, it is discarded.
        carried = std::size_t(end - line);
        if (carried == BufferSize) // no line this long in a data file
            carried = 0;
        std::memmove(buffer.get(), line, carried);
    }
    // Handles a final line that has no newline.
    if (carried > 0)
        addLine(buffer.get(), buffer.get() + carried);
    return parsed;
}

double parseChecksum(const ParseResult& parsed)
{
    double checksum = 0.0;
    for (std::size_t i = 0; i < parsed.stamps.size(); ++i)
        checksum += double(parsed.stamps[i] % 1000) + parsed.sv[i] +
                    (parsed.pv[i] < 1e300 ? parsed.pv[i] : 0.0) + parsed.mv[i];
    return checksum;
}
