#include "ViewerData.h"

#include "Numbers.h"

#include <QDate>
#include <QFile>
#include <QThread>
#include <QTime>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <sys/mman.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// Stamps: a canonical "YYYY-MM-DD HH:MM:SS" is kept as the decimal number YYYYMMDDhhmmss,
// which is never negative and orders exactly like the text. Any other stamp is kept as text
// in m_stampTexts and marked in m_stamps by -1 - its position there.

namespace {

// The file is read in pieces of this size into one reused buffer per part: large enough that
// the read calls cost nothing, small enough to stay out of the peak memory (which a load in
// parts reaches while every part still holds its buffer).
constexpr std::size_t ChunkSize = std::size_t(2) << 20;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isLeapYear(int year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int daysInMonth(int year, int month)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

// Days since 1970-01-01 of a date in the proleptic Gregorian calendar, by whole eras of
// 400 years, so it needs no table and no time zone.
std::int64_t daysFromCivil(std::int64_t year, int month, int day)
{
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

int twoDigits(const char* p)
{
    return (p[0] - '0') * 10 + (p[1] - '0');
}

// A date "YYYY-MM-DD" (10 bytes) and a time "HH:MM:SS" (8 bytes) packed as YYYYMMDDhhmmss;
// false when any byte is out of place or the date or time does not exist.
bool packCanonical(const char* date, const char* time, std::int64_t* packed)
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

std::int64_t packedSeconds(std::int64_t packed)
{
    const int second = int(packed % 100);
    const int minute = int(packed / 100 % 100);
    const int hour = int(packed / 10000 % 100);
    const int day = int(packed / 1000000 % 100);
    const int month = int(packed / 100000000 % 100);
    const std::int64_t year = packed / 10000000000;
    return daysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
}

QString packedText(std::int64_t packed)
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

bool packText(const QString& text, std::int64_t* packed)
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
double fieldNumber(const char* begin, const char* end)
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

const char* skipBlanks(const char* begin, const char* end)
{
    while (begin != end && *begin == ' ')
        ++begin;
    return begin;
}

// Asks for huge pages for a large array: filled with a 10 M-line file, it otherwise takes a
// page fault for every 4 KB, a good part of the load's time. Only the whole 2 MB pages inside
// the range are advised; the advice changes no content.
constexpr std::uintptr_t HugePage = std::uintptr_t(2) << 20;

void adviseHugePages(void* data, std::size_t bytes)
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
qint64 readAt(int fd, char* into, qint64 size, qint64 offset)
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
    std::unique_ptr<char[]> buffer(new char[capacity]);
    std::size_t carried = 0; // bytes of an unfinished line kept at the buffer's start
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

        // The vectors are sized once, before the first line, from the line ends in the
        // first MB scaled to the file, with a margin: room never written is never made
        // resident, while regrowing would copy and double the peak.
        if (!reserved) {
            reserved = true;
            const char* const sampleEnd = start + std::min<std::size_t>(stop - start, 1 << 20);
            std::size_t lineEnds = 0;
            for (const char* q = start; (q = static_cast<const char*>(std::memchr(
                                             q, '\n', std::size_t(sampleEnd - q))));
                 ++q)
                ++lineEnds;
            const double perByte =
                lineEnds > 0 ? double(lineEnds) / double(sampleEnd - start) : 1.0 / 37;
            sink.reserve(std::size_t(double(std::max(reserveFor, offset - begin)) * perByte *
                                     1.1) +
                         64);
        }

        const char* line = start;
        while (const char* lf =
                   static_cast<const char*>(std::memchr(line, '\n', std::size_t(stop - line)))) {
            sink.addLine(line, lf);
            line = lf + 1;
        }
        if (line != start) {
            // The buffer starts at the previous lineEnd, so what it holds before `line`
            // continues the bytes kept so far.
            result.lineEnd = offset - (stop - line);
            const std::size_t span = std::size_t(line - start);
            if (span >= std::size_t(CheckBytes))
                result.lastBytes = QByteArray(line - CheckBytes, CheckBytes);
            else
                result.lastBytes = (result.lastBytes + QByteArray(start, qsizetype(span)))
                                       .right(CheckBytes);
        }

        carried = std::size_t(stop - line);
        std::memmove(buffer.get(), line, carried);
        if (carried == capacity) { // one line longer than the buffer: make room for its end
            std::unique_ptr<char[]> larger(new char[capacity * 2]);
            std::memcpy(larger.get(), buffer.get(), carried);
            buffer = std::move(larger);
            capacity *= 2;
        }
        if (tick)
            tick();
    }
    if (carried > 0 && parseTail) {
        const std::size_t count = sink.size();
        sink.addLine(buffer.get(), buffer.get() + carried);
        result.tailKept = sink.size() > count;
    }
    return result;
}

// Below this size a file is read in one part: threads would cost more than they save.
constexpr qint64 ParallelMinimum = qint64(4) << 20;

std::atomic<int> g_loadParts{0}; // 0: one per core
std::atomic<qint64> g_cutHint{-1};

// The offset just past the first LF at or after `from`; `size` when there is none before it.
qint64 afterLineEnd(int fd, qint64 from, qint64 size)
{
    char piece[1 << 16];
    while (from < size) {
        const qint64 got = readAt(fd, piece, qint64(sizeof piece), from);
        if (got <= 0)
            break;
        if (const void* lf = std::memchr(piece, '\n', std::size_t(got)))
            return from + (static_cast<const char*>(lf) - piece) + 1;
        from += got;
    }
    return size;
}

// Where each part of a load begins: just past a line end near an equal share of the file, so
// each part holds whole lines; a part that would come out empty is left out.
std::vector<qint64> partStarts(int fd, qint64 size)
{
    std::vector<qint64> starts{0};
    const int parts = ViewerData::loadParts();
    const qint64 hint = g_cutHint;
    if (parts < 2 || (hint < 0 && size < ParallelMinimum))
        return starts;
    for (int k = 1; k < parts; ++k) {
        const qint64 nominal = k == 1 && hint >= 0 ? hint : size / parts * k;
        const qint64 start = afterLineEnd(fd, nominal, size);
        if (start > starts.back() && start < size)
            starts.push_back(start);
    }
    return starts;
}

// The LoadedRange texts: the lowest and highest text, whichever way each stamp is kept.
void rangeTexts(std::int64_t minPacked, std::int64_t maxPacked, bool hasTexts,
                const QString& minText, const QString& maxText, QString* earliest,
                QString* latest)
{
    earliest->clear();
    latest->clear();
    if (maxPacked >= 0) {
        *earliest = packedText(minPacked);
        *latest = packedText(maxPacked);
    }
    if (hasTexts) {
        if (earliest->isEmpty() || minText < *earliest)
            *earliest = minText;
        if (latest->isEmpty() || maxText > *latest)
            *latest = maxText;
    }
}

} // namespace

void ViewerData::setLoadParts(int parts, qint64 cutHint)
{
    g_loadParts = std::max(parts, 0);
    g_cutHint = cutHint;
}

int ViewerData::loadParts()
{
    const int parts = g_loadParts;
    return parts > 0 ? parts : std::clamp(QThread::idealThreadCount(), 1, 8);
}

bool ViewerData::LoadDataFile(const QString& path, QString* error,
                              const std::function<void(double)>& progress)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    const int fd = file.handle();
    struct stat info = {};
    if (fstat(fd, &info) != 0) {
        if (error)
            *error = qt_error_string(errno);
        return false;
    }
    const qint64 size = info.st_size;

    // Part 0 is parsed on this thread straight into the final vectors; each other part on a
    // worker into blocks of its own, appended in part order after all are done.
    const std::vector<qint64> starts = partStarts(fd, size);
    const std::size_t parts = starts.size();
    const auto partEnd = [&](std::size_t k) { return k + 1 < parts ? starts[k + 1] : -1; };
    Collected<Vector> in;
    std::vector<Collected<BlockColumn>> others(parts - 1);
    std::vector<PartRead> reads(parts);
    std::atomic<qint64> readBytes{0};
    std::mutex mutex;
    std::condition_variable finished;
    std::size_t running = 0;
    const auto report = [&] {
        if (progress && size > 0)
            progress(std::min(1.0, double(readBytes) / double(size)));
    };
    {
        // Joins the workers however this block is left: they use the objects above.
        struct Workers
        {
            std::vector<std::thread> threads;
            ~Workers()
            {
                for (std::thread& thread : threads)
                    thread.join();
            }
        } workers;
        workers.threads.reserve(parts - 1);
        for (std::size_t k = 1; k < parts; ++k) {
            {
                const std::lock_guard<std::mutex> lock(mutex);
                ++running;
            }
            workers.threads.emplace_back([&, k] {
                try {
                    const qint64 end = partEnd(k);
                    reads[k] = readPart(fd, starts[k], end, (end < 0 ? size : end) - starts[k],
                                        others[k - 1], k + 1 == parts, 0, &readBytes, {}, {});
                } catch (const std::bad_alloc&) {
                    reads[k].error = QStringLiteral("Out of memory");
                }
                const std::lock_guard<std::mutex> lock(mutex);
                --running;
                finished.notify_one();
            });
        }
        reads[0] = readPart(fd, 0, partEnd(0), parts == 1 ? size : starts[1], in, parts == 1,
                            size, &readBytes, report, {});
        // Progress goes on while the workers finish.
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(mutex);
                if (finished.wait_for(lock, std::chrono::milliseconds(100),
                                      [&] { return running == 0; }))
                    break;
            }
            report();
        }
    }
    for (const PartRead& read : reads) {
        if (!read.error.isEmpty()) {
            if (error)
                *error = read.error;
            return false;
        }
    }

    std::size_t total = in.size();
    for (const Collected<BlockColumn>& other : others)
        total += other.size();
    if (total > std::size_t(INT_MAX)) {
        if (error)
            *error = QStringLiteral("Too many lines");
        return false;
    }
    // Room for every part first: nothing allocates once the parts' blocks start going back.
    in.reserve(total);
    for (Collected<BlockColumn>& other : others)
        in.append(other);

    // Reported before the arrays are replaced: events run in it, and nothing may see the
    // replaced arrays before the caller hands them on.
    if (progress)
        progress(1.0);

    QString earliest, latest;
    rangeTexts(in.minPacked, in.maxPacked, !in.texts.empty(), in.minText, in.maxText, &earliest,
               &latest);

    m_stamps = std::move(in.stamps);
    m_stampTexts = std::move(in.texts);
    for (int s = 0; s < SeriesCount; ++s) {
        m_values[s] = std::move(in.values[s]);
        std::vector<double>().swap(m_viewCopies[s]);
    }
    std::vector<int>().swap(m_viewIndex);
    m_earliest = earliest;
    m_latest = latest;
    m_selectedStart = earliest;
    m_selectedEnd = latest;
    m_firstIndex = 1;
    m_lastIndex = int(m_stamps.size());
    m_contiguous = true;
    m_mode = XLabelMode::DateTime;
    m_originKnown = false;

    // Where a follow read goes on: the parts follow each other, so their last bytes do too.
    m_path = path;
    m_device = std::uint64_t(info.st_dev);
    m_inode = std::uint64_t(info.st_ino);
    m_consumed = reads.back().lineEnd;
    m_tailKept = reads.back().tailKept;
    m_lastBytes.clear();
    for (const PartRead& read : reads)
        m_lastBytes = (m_lastBytes + read.lastBytes).right(CheckBytes);
    m_minPacked = in.minPacked;
    m_maxPacked = in.maxPacked;
    m_minText = in.minText;
    m_maxText = in.maxText;
    return true;
}

ViewerData::FollowResult ViewerData::FollowDataFile()
{
    FollowResult result;
    result.firstChanged = loadedCount();
    const auto failed = [&result](const QString& why) {
        result.kind = FollowResult::Failed;
        result.error = why;
        return result;
    };
    if (m_path.isEmpty())
        return failed(QStringLiteral("No data file is loaded"));

    // Opened afresh each time: a file renamed over the loaded one must be seen.
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return failed(file.errorString());
    const int fd = file.handle();
    struct stat info = {};
    if (fstat(fd, &info) != 0)
        return failed(qt_error_string(errno));
    if (std::uint64_t(info.st_dev) != m_device || std::uint64_t(info.st_ino) != m_inode ||
        info.st_size < m_consumed) {
        result.kind = FollowResult::Reload;
        return result;
    }
    // The bytes just before the read point are those parsed: a file rewritten in place
    // differs there.
    if (!m_lastBytes.isEmpty()) {
        QByteArray now(m_lastBytes.size(), '\0');
        const qint64 got = readAt(fd, now.data(), now.size(), m_consumed - now.size());
        if (got < 0)
            return failed(qt_error_string(errno));
        if (got != now.size() || now != m_lastBytes) {
            result.kind = FollowResult::Reload;
            return result;
        }
    }

    Collected<Vector> in;
    const PartRead read = readPart(fd, m_consumed, -1, info.st_size - m_consumed, in, false, 0,
                                   nullptr, {}, m_lastBytes);
    if (!read.error.isEmpty())
        return failed(read.error);
    if (read.lineEnd == m_consumed)
        return result; // no whole line yet
    const int oldCount = loadedCount();
    const int first = oldCount - (m_tailKept ? 1 : 0);
    if (std::size_t(first) + in.size() > std::size_t(INT_MAX))
        return failed(QStringLiteral("Too many lines"));

    const QString oldLatest = m_latest;
    const bool follows = m_selectedEnd == oldLatest;
    const int lastShown = viewCount() > 0 ? viewToLoaded(viewCount() - 1) : -1;

    // A last line kept at the load without its LF has been completed: its whole form, parsed
    // again from m_consumed, replaces it.
    if (m_tailKept) {
        if (m_stamps.back() < 0)
            m_stampTexts.pop_back();
        m_stamps.pop_back();
        for (std::vector<double>& values : m_values)
            values.pop_back();
        m_tailKept = false;
        recountLoadedRange();
    }

    const std::int64_t textBase = std::int64_t(m_stampTexts.size());
    for (std::int64_t stamp : in.stamps)
        m_stamps.push_back(stamp < 0 ? stamp - textBase : stamp);
    for (int s = 0; s < SeriesCount; ++s)
        m_values[s].insert(m_values[s].end(), in.values[s].begin(), in.values[s].end());
    if (!in.texts.empty()) {
        if (m_stampTexts.empty()) {
            m_minText = in.minText;
            m_maxText = in.maxText;
        } else {
            m_minText = std::min(m_minText, in.minText);
            m_maxText = std::max(m_maxText, in.maxText);
        }
        m_stampTexts.insert(m_stampTexts.end(), in.texts.begin(), in.texts.end());
    }
    m_minPacked = std::min(m_minPacked, in.minPacked);
    m_maxPacked = std::max(m_maxPacked, in.maxPacked);
    setLoadedRangeTexts();
    m_consumed = read.lineEnd;
    m_lastBytes = read.lastBytes;

    const int count = loadedCount();
    result.kind = FollowResult::Appended;
    result.firstChanged = first;
    result.added = count - first;

    if (follows && first == 0) {
        // Nothing was there before: everything is displayed, as after a load.
        m_selectedStart = m_earliest;
        m_selectedEnd = m_latest;
        for (std::vector<double>& copies : m_viewCopies)
            std::vector<double>().swap(copies);
        std::vector<int>().swap(m_viewIndex);
        m_firstIndex = 1;
        m_lastIndex = count;
        m_contiguous = true;
        m_originKnown = false;
        result.viewExtended = count > 0;
    } else if (follows) {
        m_selectedEnd = m_latest;
        if (m_contiguous && m_lastIndex == oldCount && pointsInSelectedRange(first)) {
            // The displayed points run on into the new ones.
            m_lastIndex = count;
            if (m_originKnown && (m_originView < 0 || viewToLoaded(m_originView) >= first))
                m_originKnown = false;
            result.viewExtended = result.added > 0;
            // A displayed last point that turned out a bad line is gone from the view.
            result.viewAppendOnly = count >= oldCount;
        } else {
            // Lines out of time order, or a view that stopped short of the last line: the new
            // points in range are added to the view one by one, so this too costs only what
            // was appended (once, a view that was a run of the file becomes a list).
            const int shown = viewCount();
            dropViewFrom(first);
            result.viewAppendOnly = viewCount() == shown && count >= oldCount;
            result.viewExtended = appendToView(first);
        }
    } else if (lastShown >= first) {
        // The replaced last line was displayed: the displayed points are made again.
        dropViewFrom(first);
        ApplySelectedRange();
        result.viewAppendOnly = false;
    }
    return result;
}

int ViewerData::loadedCount() const
{
    return int(m_stamps.size());
}

QString ViewerData::timestampText(int index) const
{
    const std::int64_t stamp = m_stamps[std::size_t(index)];
    return stamp >= 0 ? packedText(stamp) : m_stampTexts[std::size_t(-1 - stamp)];
}

double ViewerData::value(Series series, int index) const
{
    return m_values[series][std::size_t(index)];
}

const double* ViewerData::loadedValues(Series series) const
{
    return m_values[series].data();
}

void ViewerData::setSelectedRange(const QString& start, const QString& end)
{
    m_selectedStart = start;
    m_selectedEnd = end;
}

int ViewerData::viewCount() const
{
    return m_contiguous ? m_lastIndex - m_firstIndex + 1 : int(m_viewIndex.size());
}

int ViewerData::viewToLoaded(int k) const
{
    return m_contiguous ? m_firstIndex - 1 + k : m_viewIndex[std::size_t(k)];
}

const double* ViewerData::viewValues(Series series) const
{
    if (!m_contiguous)
        return m_viewCopies[series].data();
    return m_values[series].data() + (m_firstIndex - 1);
}

QString ViewerData::viewLabel(int k) const
{
    const int index = viewToLoaded(k);
    switch (m_mode) {
    case XLabelMode::DateTime:
        return timestampText(index);
    case XLabelMode::Time: {
        const QString text = timestampText(index);
        return text.size() < 12 ? QString() : text.mid(11);
    }
    case XLabelMode::Elapsed: {
        std::int64_t seconds = 0;
        if (!pointSeconds(index, &seconds))
            return QString();
        findOrigin();
        if (k == m_originView)
            return QStringLiteral("0");
        return ElapsedText(seconds - m_originSeconds);
    }
    }
    return QString();
}

bool ViewerData::ApplySelectedRange()
{
    std::int64_t start = 0, end = 0;
    if (!timestampSeconds(m_selectedStart, &start) || !timestampSeconds(m_selectedEnd, &end))
        return false;

    // The rare stamps kept as text are read once each, not once per point.
    std::vector<char> textInRange(m_stampTexts.size(), 0);
    for (std::size_t t = 0; t < m_stampTexts.size(); ++t) {
        std::int64_t seconds = 0;
        textInRange[t] = timestampSeconds(m_stampTexts[t], &seconds) && start <= seconds &&
                         seconds <= end;
    }
    const auto inRange = [&](std::int64_t stamp) {
        if (stamp < 0)
            return textInRange[std::size_t(-1 - stamp)] != 0;
        const std::int64_t seconds = packedSeconds(stamp);
        return start <= seconds && seconds <= end;
    };

    const std::size_t n = m_stamps.size();
    std::size_t count = 0, first = 0, last = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (inRange(m_stamps[i])) {
            if (count == 0)
                first = i;
            last = i;
            ++count;
        }
    }
    if (count == 0)
        return false;

    m_firstIndex = int(first) + 1;
    m_lastIndex = int(last) + 1;
    m_contiguous = count == last - first + 1;
    std::vector<int> index;
    std::vector<double> copies[SeriesCount];
    if (!m_contiguous) {
        index.reserve(count);
        for (std::size_t i = first; i <= last; ++i)
            if (inRange(m_stamps[i]))
                index.push_back(int(i));
        for (int s = 0; s < SeriesCount; ++s) {
            copies[s].reserve(count);
            for (int i : index)
                copies[s].push_back(m_values[s][std::size_t(i)]);
        }
    }
    m_viewIndex.swap(index);
    for (int s = 0; s < SeriesCount; ++s)
        m_viewCopies[s].swap(copies[s]);
    m_originKnown = false;
    return true;
}

void ViewerData::RelabelView(XLabelMode mode)
{
    m_mode = mode;
}

QString ViewerData::ElapsedText(std::int64_t seconds)
{
    const bool negative = seconds < 0;
    const std::uint64_t s = negative ? 0 - std::uint64_t(seconds) : std::uint64_t(seconds);
    QString text = negative ? QStringLiteral("-") : QString();
    text += QString::number(s / 3600);
    text += QLatin1Char(':') + QStringLiteral("%1").arg(s / 60 % 60, 2, 10, QLatin1Char('0'));
    text += QLatin1Char(':') + QStringLiteral("%1").arg(s % 60, 2, 10, QLatin1Char('0'));
    return text;
}

bool ViewerData::timestampSeconds(const QString& text, std::int64_t* seconds)
{
    std::int64_t packed = 0;
    if (packText(text, &packed)) {
        *seconds = packedSeconds(packed);
        return true;
    }

    // A few other ways of writing a date and a time, read purely as a calendar.
    static const char* const forms[][2] = {
        {"yyyy-MM-dd", "H:mm:ss"}, {"yyyy/MM/dd", "HH:mm:ss"}, {"yyyy-M-d", "H:m:s"}};
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    if (blank < 0)
        return false;
    const QString datePart = text.left(blank);
    const QString timePart = text.mid(blank + 1);
    for (const auto& form : forms) {
        const QDate date = QDate::fromString(datePart, QLatin1String(form[0]));
        const QTime time = QTime::fromString(timePart, QLatin1String(form[1]));
        if (date.isValid() && time.isValid()) {
            *seconds = daysFromCivil(date.year(), date.month(), date.day()) * 86400 +
                       time.msecsSinceStartOfDay() / 1000;
            return true;
        }
    }
    return false;
}

bool ViewerData::pointSeconds(int index, std::int64_t* seconds) const
{
    const std::int64_t stamp = m_stamps[std::size_t(index)];
    if (stamp >= 0) {
        *seconds = packedSeconds(stamp);
        return true;
    }
    return timestampSeconds(m_stampTexts[std::size_t(-1 - stamp)], seconds);
}

void ViewerData::findOrigin() const
{
    if (m_originKnown)
        return;
    m_originKnown = true;
    m_originView = -1;
    const int count = viewCount();
    for (int k = 0; k < count; ++k) {
        if (pointSeconds(viewToLoaded(k), &m_originSeconds)) {
            m_originView = k;
            return;
        }
    }
}

void ViewerData::setLoadedRangeTexts()
{
    rangeTexts(m_minPacked, m_maxPacked, !m_stampTexts.empty(), m_minText, m_maxText,
               &m_earliest, &m_latest);
}

void ViewerData::recountLoadedRange()
{
    m_minPacked = INT64_MAX;
    m_maxPacked = -1;
    for (std::int64_t stamp : m_stamps) {
        if (stamp >= 0) {
            m_minPacked = std::min(m_minPacked, stamp);
            m_maxPacked = std::max(m_maxPacked, stamp);
        }
    }
    m_minText.clear();
    m_maxText.clear();
    if (!m_stampTexts.empty()) {
        const auto [low, high] = std::minmax_element(m_stampTexts.begin(), m_stampTexts.end());
        m_minText = *low;
        m_maxText = *high;
    }
    setLoadedRangeTexts();
}

bool ViewerData::pointsInSelectedRange(int first) const
{
    // Compared as ApplySelectedRange compares: as dates and times, unreadable ones outside.
    std::int64_t start = 0, end = 0;
    if (!timestampSeconds(m_selectedStart, &start) || !timestampSeconds(m_selectedEnd, &end))
        return false;
    for (int i = first; i < loadedCount(); ++i) {
        std::int64_t seconds = 0;
        if (!pointSeconds(i, &seconds) || seconds < start || seconds > end)
            return false;
    }
    return true;
}

bool ViewerData::appendToView(int first)
{
    // Compared as ApplySelectedRange compares: as dates and times, unreadable ones outside.
    std::int64_t start = 0, end = 0;
    if (!timestampSeconds(m_selectedStart, &start) || !timestampSeconds(m_selectedEnd, &end))
        return false;
    bool grew = false;
    for (int i = first; i < loadedCount(); ++i) {
        std::int64_t seconds = 0;
        if (!pointSeconds(i, &seconds) || seconds < start || seconds > end)
            continue;
        if (m_contiguous && viewCount() > 0 && m_lastIndex != i) {
            for (int k = m_firstIndex - 1; k < m_lastIndex; ++k) {
                m_viewIndex.push_back(k);
                for (int s = 0; s < SeriesCount; ++s)
                    m_viewCopies[s].push_back(m_values[s][std::size_t(k)]);
            }
            m_contiguous = false;
        }
        if (!m_contiguous) {
            m_viewIndex.push_back(i);
            for (int s = 0; s < SeriesCount; ++s)
                m_viewCopies[s].push_back(m_values[s][std::size_t(i)]);
        } else if (viewCount() == 0) {
            m_firstIndex = i + 1;
        }
        m_lastIndex = i + 1;
        grew = true;
    }
    if (grew)
        m_originKnown = false;
    return grew;
}

void ViewerData::dropViewFrom(int first)
{
    m_originKnown = false;
    if (m_contiguous) {
        m_lastIndex = std::min(m_lastIndex, first);
        if (m_lastIndex < m_firstIndex) {
            m_firstIndex = 1;
            m_lastIndex = 0;
        }
        return;
    }
    while (!m_viewIndex.empty() && m_viewIndex.back() >= first) {
        m_viewIndex.pop_back();
        for (std::vector<double>& copies : m_viewCopies)
            copies.pop_back();
    }
    if (m_viewIndex.empty()) {
        m_firstIndex = 1;
        m_lastIndex = 0;
        m_contiguous = true;
    } else {
        m_lastIndex = m_viewIndex.back() + 1;
    }
}
