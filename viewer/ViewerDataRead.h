#pragma once
// The reading of a data file shared by the load and the follow read of ViewerData: the line
// parser, the columns it fills, and the chunked reader that feeds it. Internal to ViewerData.

#include "Numbers.h"
#include "ViewerData.h"

#include <QFile>
#include <QString>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <new>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// Stamps: a canonical "YYYY-MM-DD HH:MM:SS" is kept as the decimal number YYYYMMDDhhmmss,
// which is never negative and orders exactly like the text. Any other stamp is kept as text
// in m_stampTexts and marked in m_stamps by -1 - its position there.

namespace ViewerDataRead {

// The file is read in pieces of this size into one reused buffer per part: large enough that
// the read calls cost nothing, small enough to stay out of the peak memory (which a load in
// parts reaches while every part still holds its buffer).
constexpr std::size_t ChunkSize = std::size_t(2) << 20;

// The shortest line that can be kept: the four TABs between five fields.
constexpr std::size_t MinKeptLine = 4;

inline std::atomic<qint64> g_memoryLimit{-1}; // tests only; -1: none
inline std::atomic<int> g_lineLimit{INT_MAX};  // points held at most; lower in tests only

// Fails as the system does when `bytes` are more than the test limit allows.
inline void checkAllocation(std::size_t bytes)
{
    const qint64 limit = g_memoryLimit;
    if (limit >= 0 && bytes > std::size_t(limit))
        throw std::bad_alloc();
}

inline std::unique_ptr<char[]> allocateBuffer(std::size_t bytes)
{
    checkAllocation(bytes);
    return std::unique_ptr<char[]>(new char[bytes]);
}

// Grows a vector to hold `count` values, doubling as push_back does, so that what follows
// cannot fail for want of memory.
template <class T>
void makeRoom(std::vector<T>& values, std::size_t count)
{
    if (values.capacity() >= count)
        return;
    const std::size_t wanted = std::max(count, values.capacity() * 2);
    checkAllocation(wanted * sizeof(T));
    values.reserve(wanted);
}

inline bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

inline bool isLeapYear(int year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

inline int daysInMonth(int year, int month)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

// Days since 1970-01-01 of a date in the proleptic Gregorian calendar, by whole eras of
// 400 years, so it needs no table and no time zone.
inline std::int64_t daysFromCivil(std::int64_t year, int month, int day)
{
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

inline int twoDigits(const char* p)
{
    return (p[0] - '0') * 10 + (p[1] - '0');
}

// A date "YYYY-MM-DD" (10 bytes) and a time "HH:MM:SS" (8 bytes) packed as YYYYMMDDhhmmss;
// false when any byte is out of place or the date or time does not exist.
inline bool packCanonical(const char* date, const char* time, std::int64_t* packed)
{
    static const int dateDigits[] = {0, 1, 2, 3, 5, 6, 8, 9};
    static const int timeDigits[] = {0, 1, 3, 4, 6, 7};
    if (date[4] != '-' || date[7] != '-' || time[2] != ':' || time[5] != ':')
        return false;
    for (int i : dateDigits)
        if (!isDigit(date[i]))
            return false;
    for (int i : timeDigits)
        if (!isDigit(time[i]))
            return false;
    const int year = twoDigits(date) * 100 + twoDigits(date + 2);
    const int month = twoDigits(date + 5);
    const int day = twoDigits(date + 8);
    const int hour = twoDigits(time);
    const int minute = twoDigits(time + 3);
    const int second = twoDigits(time + 6);
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour > 23 ||
        minute > 59 || second > 59)
        return false;
    *packed = ((((std::int64_t(year) * 100 + month) * 100 + day) * 100 + hour) * 100 + minute) *
                  100 +
              second;
    return true;
}

inline std::int64_t packedSeconds(std::int64_t packed)
{
    const int second = int(packed % 100);
    const int minute = int(packed / 100 % 100);
    const int hour = int(packed / 10000 % 100);
    const int day = int(packed / 1000000 % 100);
    const int month = int(packed / 100000000 % 100);
    const std::int64_t year = packed / 10000000000;
    return daysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
}

inline QString packedText(std::int64_t packed)
{
    // Filled from the last digit backwards: YYYY-MM-DD HH:MM:SS.
    char text[19];
    static const int digitPositions[] = {18, 17, 15, 14, 12, 11, 9, 8, 6, 5, 3, 2, 1, 0};
    for (int position : digitPositions) {
        text[position] = char('0' + packed % 10);
        packed /= 10;
    }
    text[4] = text[7] = '-';
    text[10] = ' ';
    text[13] = text[16] = ':';
    return QString::fromLatin1(text, 19);
}

inline bool packText(const QString& text, std::int64_t* packed)
{
    if (text.size() != 19 || text[10] != QLatin1Char(' '))
        return false;
    const QByteArray bytes = text.toLatin1(); // anything beyond Latin-1 becomes '?': refused
    return packCanonical(bytes.constData(), bytes.constData() + 11, packed);
}

// A number field: std::from_chars for the plain forms the recorder writes ("-12.5", "100",
// "1E+308"), the leading-number rule for anything else. The fast path takes a field only when
// it is wholly one number starting with a digit or a point (after an optional minus), which
// is exactly when the rule reads the same digits the same way; blanks, "+", "D" exponents,
// trailing text, "inf"/"nan" and overflow all go to the rule itself.
inline double fieldNumber(const char* begin, const char* end)
{
    if (begin != end) {
        const char* first = begin + (*begin == '-' ? 1 : 0);
        if (first != end && (isDigit(*first) || *first == '.')) {
            double value = 0.0;
            const std::from_chars_result result = std::from_chars(begin, end, value);
            if (result.ec == std::errc() && result.ptr == end)
                return value;
        }
    }
    return LeadingNumber(QString::fromLatin1(begin, end - begin));
}

inline const char* skipBlanks(const char* begin, const char* end)
{
    while (begin != end && *begin == ' ')
        ++begin;
    return begin;
}

// Asks for huge pages for a large array: filled with a 10 M-line file, it otherwise takes a
// page fault for every 4 KB, a good part of the load's time. Only the whole 2 MB pages inside
// the range are advised; the advice changes no content.
constexpr std::uintptr_t HugePage = std::uintptr_t(2) << 20;

inline void adviseHugePages(void* data, std::size_t bytes)
{
    const std::uintptr_t begin =
        (reinterpret_cast<std::uintptr_t>(data) + HugePage - 1) & ~(HugePage - 1);
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(HugePage - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

// A column of values kept in blocks of 1 Mi values mapped straight from the system, so that
// each block goes back to the system the moment it is freed: a load part parsed on a worker
// thread is moved into the final arrays block by block, and the peak stays near one copy.
template <class T>
class BlockColumn
{
public:
    static constexpr std::size_t BlockValues = std::size_t(1) << 20;
    static constexpr std::size_t BlockBytes = BlockValues * sizeof(T);

    BlockColumn() = default;
    BlockColumn(const BlockColumn&) = delete;
    BlockColumn& operator=(const BlockColumn&) = delete;
    ~BlockColumn()
    {
        for (T* block : m_blocks)
            munmap(block, BlockBytes);
    }

    std::size_t size() const
    {
        return m_blocks.empty() ? 0 : (m_blocks.size() - 1) * BlockValues + m_used;
    }
    void push_back(T value)
    {
        if (m_used == BlockValues)
            addBlock();
        m_blocks.back()[m_used++] = value;
    }

    // Appends every value to `to`, giving each 2 MB page of a block back as soon as it is
    // copied: no more than one page is ever held twice.
    void moveTo(std::vector<T>& to)
    {
        for (std::size_t b = 0; b < m_blocks.size(); ++b) {
            const std::size_t count = b + 1 < m_blocks.size() ? BlockValues : m_used;
            const std::uintptr_t used = reinterpret_cast<std::uintptr_t>(m_blocks[b] + count);
            const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(m_blocks[b]) + BlockBytes;
            for (std::uintptr_t from = reinterpret_cast<std::uintptr_t>(m_blocks[b]); from < end;) {
                const std::uintptr_t next = std::min(end, (from + HugePage) & ~(HugePage - 1));
                if (from < used)
                    to.insert(to.end(), reinterpret_cast<const T*>(from),
                              reinterpret_cast<const T*>(std::min(next, used)));
                munmap(reinterpret_cast<void*>(from), next - from);
                from = next;
            }
        }
        m_blocks.clear();
        m_used = BlockValues;
    }

private:
    void addBlock()
    {
        m_blocks.reserve(m_blocks.size() + 1);
        void* block = mmap(nullptr, BlockBytes, PROT_READ | PROT_WRITE,
                           MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (block == MAP_FAILED)
            throw std::bad_alloc();
        // Not the first: a huge page is 2 MB to clear, too much for a part of a few lines.
        if (!m_blocks.empty())
            adviseHugePages(block, BlockBytes);
        m_blocks.push_back(static_cast<T*>(block));
        m_used = 0;
    }

    std::vector<T*> m_blocks;
    std::size_t m_used = BlockValues; // values in the last block; full when there is none
};

template <class T>
using Vector = std::vector<T>;

template <class T>
void reserveLarge(std::vector<T>& values, std::size_t count)
{
    checkAllocation(count * sizeof(T));
    values.reserve(count);
    adviseHugePages(values.data(), values.capacity() * sizeof(T));
}

template <class T>
void reserveLarge(BlockColumn<T>&, std::size_t)
{
}

// What a load or a follow read collects before it changes the viewer's data (a failed read
// changes nothing): in plain vectors, or in blocks for a load part on a worker thread.
template <template <class> class Column>
struct Collected
{
    Column<std::int64_t> stamps;
    std::vector<QString> texts;
    Column<double> values[ViewerData::SeriesCount];
    std::int64_t minPacked = INT64_MAX;
    std::int64_t maxPacked = -1;
    QString minText, maxText;

    std::size_t size() const { return stamps.size(); }

    void reserve(std::size_t lines)
    {
        reserveLarge(stamps, lines);
        for (Column<double>& v : values)
            reserveLarge(v, lines);
    }

    // One line without its LF; kept only when it has exactly five TAB-separated fields.
    void addLine(const char* begin, const char* end)
    {
        if (end != begin && end[-1] == '\r')
            --end;
        const auto tab = [end](const char* from) {
            return static_cast<const char*>(std::memchr(from, '\t', std::size_t(end - from)));
        };
        const char* t1 = tab(begin);
        if (!t1)
            return;
        const char* t2 = tab(t1 + 1);
        if (!t2)
            return;
        const char* t3 = tab(t2 + 1);
        if (!t3)
            return;
        const char* t4 = tab(t3 + 1);
        if (!t4 || tab(t4 + 1))
            return;

        const char* date = skipBlanks(begin, t1);
        const char* time = skipBlanks(t1 + 1, t2);
        std::int64_t packed = 0;
        if (t1 - date == 10 && t2 - time == 8 && packCanonical(date, time, &packed)) {
            minPacked = std::min(minPacked, packed);
            maxPacked = std::max(maxPacked, packed);
            stamps.push_back(packed);
        } else {
            addText(QString::fromLatin1(date, t1 - date) + QLatin1Char(' ') +
                    QString::fromLatin1(time, t2 - time));
        }
        values[ViewerData::SV].push_back(fieldNumber(t2 + 1, t3));
        values[ViewerData::PV].push_back(fieldNumber(t3 + 1, t4));
        values[ViewerData::MV].push_back(fieldNumber(t4 + 1, end));
    }

    void addText(const QString& text)
    {
        widenTexts(text, text);
        stamps.push_back(-1 - std::int64_t(texts.size()));
        texts.push_back(text);
    }

    // Widens the text range by [low, high]; call before the texts they came from are added.
    void widenTexts(const QString& low, const QString& high)
    {
        if (texts.empty()) {
            minText = low;
            maxText = high;
        } else {
            if (low < minText)
                minText = low;
            if (high > maxText)
                maxText = high;
        }
    }

    // Appends another part's lines after these: stamps kept as text are renumbered past the
    // texts already here, and the other part's blocks are freed as they are copied.
    template <class Other>
    void append(Other& other)
    {
        const std::size_t first = stamps.size();
        const std::int64_t textBase = std::int64_t(texts.size());
        other.stamps.moveTo(stamps);
        if (textBase > 0) {
            for (std::size_t i = first; i < stamps.size(); ++i)
                if (stamps[i] < 0)
                    stamps[i] -= textBase;
        }
        for (int s = 0; s < ViewerData::SeriesCount; ++s)
            other.values[s].moveTo(values[s]);
        if (!other.texts.empty()) {
            widenTexts(other.minText, other.maxText);
            texts.insert(texts.end(), std::make_move_iterator(other.texts.begin()),
                         std::make_move_iterator(other.texts.end()));
            std::vector<QString>().swap(other.texts);
        }
        minPacked = std::min(minPacked, other.minPacked);
        maxPacked = std::max(maxPacked, other.maxPacked);
    }
};

// The bytes before a read point that are compared to see a file rewritten in place.
constexpr int CheckBytes = 64;

// What reading one piece of a file found.
struct PartRead
{
    qint64 lineEnd = 0;    // the file offset just past the last LF read
    bool tailKept = false; // the bytes after that LF were parsed and kept as a point
    QByteArray lastBytes;  // up to CheckBytes bytes just before lineEnd
    QString error;         // empty when every read succeeded
};

// pread until `size` bytes are read or the file ends; -1 (errno set) on an error.
inline qint64 readAt(int fd, char* into, qint64 size, qint64 offset)
{
    qint64 total = 0;
    while (total < size) {
        const ssize_t got = pread(fd, into + total, std::size_t(size - total), offset + total);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        total += got;
    }
    return total;
}

// Reads the bytes from `begin` to `end` (-1: to the end of the file, however far it has grown)
// in pieces into one reused buffer, carrying an unfinished line from piece to piece, and parses
// every whole line into `sink`; the bytes after the last LF only when `parseTail` is set.
// `expected` (the bytes there were at the start) sizes the buffer, so a small read takes a
// small one. `before` is what lies just before `begin` (for lastBytes). When `reserveFor` > 0
// the sink is sized once for that many bytes, from the line ends in the first MB. `readBytes`
// counts the bytes read; `tick` is called after each piece.
template <class Sink>
PartRead readPart(int fd, qint64 begin, qint64 end, qint64 expected, Sink& sink, bool parseTail,
                  qint64 reserveFor, std::atomic<qint64>* readBytes,
                  const std::function<void()>& tick, const QByteArray& before)
{
    PartRead result;
    result.lineEnd = begin;
    result.lastBytes = before;
    std::size_t capacity = std::size_t(std::clamp<qint64>(expected + 1, 4096, ChunkSize));
    std::unique_ptr<char[]> buffer = allocateBuffer(capacity);
    std::size_t carried = 0; // bytes of an unfinished line kept at the buffer's start
    // A line grown past MaxLineBytes is dropped as it is read, up to its line end: the buffer
    // never holds more than that of one line.
    bool skipping = false;
    QByteArray beforeBuffer = before; // up to CheckBytes bytes just before the buffer's start
    qint64 offset = begin;
    bool reserved = reserveFor <= 0;
    for (;;) {
        qint64 want = qint64(capacity - carried);
        if (end >= 0)
            want = std::min(want, end - offset);
        if (want <= 0)
            break;
        const ssize_t got = pread(fd, buffer.get() + carried, std::size_t(want), offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            result.error = qt_error_string(errno);
            return result;
        }
        if (got == 0)
            break;
        offset += got;
        if (readBytes)
            *readBytes += got;

        const char* const start = buffer.get();
        const char* const stop = start + carried + std::size_t(got);

        // The vectors are sized once, before the first line, from the lines in the first MB
        // that are long enough to be kept, scaled to the file, with a margin: room never
        // written is never made resident, while regrowing would copy and double the peak.
        // Never more than the file could hold, however many blank lines its start has.
        if (!reserved) {
            reserved = true;
            const char* const sampleEnd = start + std::min<std::size_t>(stop - start, 1 << 20);
            std::size_t lineEnds = 0;
            for (const char *from = start, *q; (q = static_cast<const char*>(std::memchr(
                                                    from, '\n', std::size_t(sampleEnd - from))));
                 from = q + 1)
                lineEnds += std::size_t(q - from) >= MinKeptLine ? 1 : 0;
            const double perByte =
                lineEnds > 0 ? double(lineEnds) / double(sampleEnd - start) : 1.0 / 37;
            const qint64 bytes = std::max(reserveFor, offset - begin);
            const std::size_t most = std::size_t(bytes) / (MinKeptLine + 1) + 1;
            sink.reserve(std::min(std::size_t(double(bytes) * perByte * 1.1), most) + 64);
        }

        const char* line = start;
        while (const char* lf =
                   static_cast<const char*>(std::memchr(line, '\n', std::size_t(stop - line)))) {
            if (skipping)
                skipping = false; // the end of a line too long to keep
            else if (std::size_t(lf - line) <= ViewerData::MaxLineBytes)
                sink.addLine(line, lf);
            line = lf + 1;
        }
        if (line != start) {
            // beforeBuffer and the buffer up to `line` are the bytes just before lineEnd.
            result.lineEnd = offset - (stop - line);
            const std::size_t span = std::size_t(line - start);
            if (span >= std::size_t(CheckBytes))
                result.lastBytes = QByteArray(line - CheckBytes, CheckBytes);
            else
                result.lastBytes = (beforeBuffer + QByteArray(start, qsizetype(span)))
                                       .right(CheckBytes);
            beforeBuffer = result.lastBytes;
        }

        carried = std::size_t(stop - line);
        if (skipping || carried > ViewerData::MaxLineBytes) {
            // Too long for a data line: dropped, keeping only what a later lastBytes needs.
            beforeBuffer =
                (beforeBuffer + QByteArray(stop - std::min<std::size_t>(carried, CheckBytes),
                                           qsizetype(std::min<std::size_t>(carried, CheckBytes))))
                    .right(CheckBytes);
            skipping = true;
            carried = 0;
        }
        std::memmove(buffer.get(), line, carried);
        if (carried == capacity) { // one line longer than the buffer: make room for its end
            std::unique_ptr<char[]> larger = allocateBuffer(capacity * 2);
            std::memcpy(larger.get(), buffer.get(), carried);
            buffer = std::move(larger);
            capacity *= 2;
        }
        if (tick)
            tick();
    }
    if (carried > 0 && parseTail && !skipping) {
        const std::size_t count = sink.size();
        sink.addLine(buffer.get(), buffer.get() + carried);
        result.tailKept = sink.size() > count;
    }
    return result;
}

// A data file open for reading; closed with this object.
struct OpenFile
{
    int fd = -1;
    struct stat info = {};
    OpenFile() = default;
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

const char* const NotRegularFile = "Not a regular file";

// Opens `path` for reading, refusing anything but a regular file. A FIFO or a device is seen
// by its name first and never opened; the open itself does not wait (one put in its place
// meanwhile is refused by what the open descriptor names). False with `error` set on failure.
inline bool openRegularFile(const QString& path, OpenFile* file, QString* error)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat named = {};
    if (name.isEmpty() || ::stat(name.constData(), &named) != 0) {
        *error = qt_error_string(name.isEmpty() ? ENOENT : errno);
        return false;
    }
    if (!S_ISREG(named.st_mode)) {
        *error = QString::fromLatin1(NotRegularFile);
        return false;
    }
    do
        file->fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    while (file->fd < 0 && errno == EINTR);
    if (file->fd < 0 || fstat(file->fd, &file->info) != 0) {
        *error = qt_error_string(errno);
        return false;
    }
    if (!S_ISREG(file->info.st_mode)) {
        *error = QString::fromLatin1(NotRegularFile);
        return false;
    }
    return true;
}

const char* const OutOfMemory = "Out of memory";

} // namespace ViewerDataRead
