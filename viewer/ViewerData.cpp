/*
 * Loads a data log into ViewerData and answers questions about the loaded and displayed points.
 * loadFile cuts the file at line ends with partStarts, parses part 0 on the calling thread and
 * every other part on a worker thread into blocks of its own, appends those blocks in part order,
 * and only then replaces the members, so a failed read leaves the old data in place. A stamp is
 * either a packed value (>= 0) or -1 - i, an index into m_stampTexts. The displayed points are
 * either the run m_firstIndex..m_lastIndex of the loaded arrays or, when not contiguous, a list of
 * loaded positions with copied values. The Elapsed origin is found lazily and searched for again
 * after anything clears m_originKnown.
 */
#include "ViewerData.h"

#include "ViewerDataRead.h"

#include <QDate>
#include <QThread>
#include <QTime>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace ViewerDataRead;

namespace {

// Below this size a file is read in one part: threads would cost more than they save.
constexpr qint64 ParallelMinimum = qint64(4) << 20;

std::atomic<int> g_loadParts{0}; // 0: one per core
// Byte offset of the first cut, set by tests; -1 leaves every cut at an equal share and keeps the
// size minimum in force.
std::atomic<qint64> g_cutHint{-1};

// The offset just past the first LF at or after `from`; `size` when there is none before it.
qint64 afterLineEnd(int fd, qint64 from, qint64 size)
{
    // A 64 KiB buffer scanned piece by piece, so a very long line is searched without being held
    // whole.
    char piece[1 << 16];
    while (from < size) {
        const qint64 got = readAt(fd, piece, qint64(sizeof piece), from);
        // A read error or end of file ends the search the same way as finding no LF: the result is
        // `size`.
        if (got <= 0)
            break;
        // Example: from = 100 and the LF is at piece[5], so the result is 106, the first byte of
        // the next line.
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
    // One part when fewer than two are asked for, or when there is no hint and the file is under 4
    // MiB; a hint lifts the size minimum.
    if (parts < 2 || (hint < 0 && size < ParallelMinimum))
        return starts;
    for (int k = 1; k < parts; ++k) {
        // Example: a 10 MiB file in 4 parts gets nominal cuts at 2.5, 5 and 7.5 MiB. A hint
        // replaces only the first cut.
        const qint64 nominal = k == 1 && hint >= 0 ? hint : size / parts * k;
        const qint64 start = afterLineEnd(fd, nominal, size);
        // A start that repeats the previous one (one long line covering a whole share) or that
        // reaches the end of the file is dropped, so starts stay strictly increasing and below
        // size.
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
    // maxPacked < 0 means no packed stamp was seen, so only text stamps can give the range.
    if (maxPacked >= 0) {
        *earliest = packedText(minPacked);
        *latest = packedText(maxPacked);
    }
    // The text stamps are compared with the packed ones as strings, so the lower string wins the
    // earliest.
    if (hasTexts) {
        if (earliest->isEmpty() || minText < *earliest)
            *earliest = minText;
        if (latest->isEmpty() || maxText > *latest)
            *latest = maxText;
    }
}

} // namespace

void ViewerData::setMemoryLimit(qint64 bytes)
{
    g_memoryLimit = bytes;
}

void ViewerData::setLineLimit(int lines)
{
    // A negative limit means no limit short of what an int can count.
    g_lineLimit = lines < 0 ? INT_MAX : lines;
}

void ViewerData::setLoadParts(int parts, qint64 cutHint)
{
    // A negative count is treated as 0, the default of one part per core.
    g_loadParts = std::max(parts, 0);
    g_cutHint = cutHint;
}

int ViewerData::loadParts()
{
    const int parts = g_loadParts;
    // By default the count is the ideal thread count, kept between 1 and 8.
    return parts > 0 ? parts : std::clamp(QThread::idealThreadCount(), 1, 8);
}

bool ViewerData::LoadDataFile(const QString& path, QString* error,
                              const std::function<void(double)>& progress)
{
    // Nothing is replaced before everything is read, so memory running out anywhere on the
    // way leaves the data as it was.
    try {
        return loadFile(path, error, progress);
    } catch (const std::bad_alloc&) {
        if (error)
            *error = QString::fromLatin1(OutOfMemory);
        return false;
    }
}

bool ViewerData::loadFile(const QString& path, QString* error,
                          const std::function<void(double)>& progress)
{
    OpenFile file;
    QString why;
    if (!openRegularFile(path, &file, &why)) {
        if (error)
            *error = why;
        return false;
    }
    const int fd = file.fd;
    const struct stat& info = file.info;
    const qint64 size = info.st_size;

    // Part 0 is parsed on this thread straight into the final vectors; each other part on a
    // worker into blocks of its own, appended in part order after all are done.
    const std::vector<qint64> starts = partStarts(fd, size);
    const std::size_t parts = starts.size();
    // The last part has no next start and is marked by -1.
    const auto partEnd = [&](std::size_t k) { return k + 1 < parts ? starts[k + 1] : -1; };
    Collected<Vector> in;
    std::vector<Collected<BlockColumn>> others(parts - 1);
    std::vector<PartRead> reads(parts);
    std::atomic<qint64> readBytes{0};
    std::mutex mutex;
    std::condition_variable finished;
    // Counts the workers still running. It is guarded by `mutex` and read by the wait below.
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
                // Counted before the thread exists, so the wait cannot see zero before a worker
                // has started.
                ++running;
            }
            workers.threads.emplace_back([&, k] {
                try {
                    const qint64 end = partEnd(k);
                    // Workers pass no progress callback: they only add to readBytes, which part
                    // 0's report and the wait loop turn into progress.
                    reads[k] = readPart(fd, starts[k], end, (end < 0 ? size : end) - starts[k],
                                        others[k - 1], k + 1 == parts, 0, &readBytes, {}, {});
                } catch (const std::bad_alloc&) {
                    // Caught inside the thread: an exception leaving a thread's function calls
                    // std::terminate. The error is kept for the check after the join.
                    reads[k].error = QString::fromLatin1(OutOfMemory);
                }
                const std::lock_guard<std::mutex> lock(mutex);
                --running;
                finished.notify_one();
            });
        }
        // Part 0's length is the whole file when there is one part, otherwise up to the second
        // start.
        reads[0] = readPart(fd, 0, partEnd(0), parts == 1 ? size : starts[1], in, parts == 1,
                            size, &readBytes, report, {});
        // Progress goes on while the workers finish.
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(mutex);
                // Wakes at least every 100 ms, so progress is reported while the workers run even
                // if none of them finishes.
                if (finished.wait_for(lock, std::chrono::milliseconds(100),
                                      [&] { return running == 0; }))
                    break;
            }
            report();
        }
    }
    // The first failing part, in part order, decides the error. Any failure returns before a
    // member changes.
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
    // The limit counts the points of all parts together.
    if (total > std::size_t(g_lineLimit.load())) {
        if (error)
            *error = QStringLiteral("Too many lines");
        return false;
    }
    // Room for every part first: nothing allocates once the parts' blocks start going back.
    in.reserve(total);
    // Appended in part order, so the points keep the file's order.
    for (Collected<BlockColumn>& other : others)
        in.append(other);

    // Reported before the arrays are replaced: events run in it, and nothing may see the
    // replaced arrays before the caller hands them on.
    if (progress)
        progress(1.0);

    QString earliest, latest;
    rangeTexts(in.minPacked, in.maxPacked, !in.texts.empty(), in.minText, in.maxText, &earliest,
               &latest);

    // The members are replaced only here, after every part has been read and merged.
    m_stamps = std::move(in.stamps);
    m_stampTexts = std::move(in.texts);
    for (int s = 0; s < SeriesCount; ++s) {
        m_values[s] = std::move(in.values[s]);
        // Swapping with an empty vector releases the capacity, which clear would keep.
        std::vector<double>().swap(m_viewCopies[s]);
    }
    std::vector<int>().swap(m_viewIndex);
    m_earliest = earliest;
    m_latest = latest;
    m_selectedStart = earliest;
    m_selectedEnd = latest;
    // 1-based run over the whole file. An empty file gives 1..0, so viewCount() is 0.
    m_firstIndex = 1;
    m_lastIndex = int(m_stamps.size());
    m_contiguous = true;
    m_mode = XLabelMode::DateTime;
    // The Elapsed origin is looked up again on first use.
    m_originKnown = false;

    // Where a follow read goes on: the parts follow each other, so their last bytes do too.
    m_path = path;
    m_device = std::uint64_t(info.st_dev);
    m_inode = std::uint64_t(info.st_ino);
    // The last part ends where the file's data ends, so its line end is where a follow read
    // starts.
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
int ViewerData::loadedCount() const
{
    return int(m_stamps.size());
}

QString ViewerData::timestampText(int index) const
{
    const std::int64_t stamp = m_stamps[std::size_t(index)];
    // A negative stamp maps to a text index: -1 gives 0, -3 gives 2.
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
    // Example: firstIndex 3 and lastIndex 7 give 5 points.
    return m_contiguous ? m_lastIndex - m_firstIndex + 1 : int(m_viewIndex.size());
}

int ViewerData::viewToLoaded(int k) const
{
    // k is 0-based and m_firstIndex 1-based: with firstIndex 3, k = 0 is loaded position 2.
    return m_contiguous ? m_firstIndex - 1 + k : m_viewIndex[std::size_t(k)];
}

const double* ViewerData::viewValues(Series series) const
{
    if (!m_contiguous)
        return m_viewCopies[series].data();
    // Points into the loaded arrays, so a contiguous view copies nothing.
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
        // Drops the first 11 characters (the date and its blank). A text shorter than 12
        // characters has no time and gives an empty label.
        return text.size() < 12 ? QString() : text.mid(11);
    }
    case XLabelMode::Elapsed: {
        std::int64_t seconds = 0;
        if (!pointSeconds(index, &seconds))
            return QString();
        findOrigin();
        // The origin point reads "0", not ElapsedText's "0:00:00".
        if (k == m_originView)
            return QStringLiteral("0");
        // Example: origin 10:00:00 and point 12:30:05 give 9005 seconds, "2:30:05".
        return ElapsedText(seconds - m_originSeconds);
    }
    }
    return QString();
}

bool ViewerData::ApplySelectedRange()
{
    std::int64_t start = 0, end = 0;
    // Either end unreadable: false, and the view is unchanged.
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
    // One pass finds the first and last point in range and how many there are.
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

    // The lists are made before anything changes: without the memory for them, the view stays.
    const bool contiguous = count == last - first + 1;
    std::vector<int> index;
    std::vector<double> copies[SeriesCount];
    if (!contiguous) {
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
    // The swaps hand the old lists to the locals, which free them on return. A contiguous view
    // swaps in empty lists, releasing the old ones.
    m_firstIndex = int(first) + 1;
    m_lastIndex = int(last) + 1;
    m_contiguous = contiguous;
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
    // Negated through unsigned arithmetic, so INT64_MIN does not overflow.
    const std::uint64_t s = negative ? 0 - std::uint64_t(seconds) : std::uint64_t(seconds);
    QString text = negative ? QStringLiteral("-") : QString();
    // Example: 90061 seconds gives 25 hours, 1 minute, 1 second, "25:01:01".
    text += QString::number(s / 3600);
    text += QLatin1Char(':') + QStringLiteral("%1").arg(s / 60 % 60, 2, 10, QLatin1Char('0'));
    text += QLatin1Char(':') + QStringLiteral("%1").arg(s % 60, 2, 10, QLatin1Char('0'));
    return text;
}

bool ViewerData::timestampSeconds(const QString& text, std::int64_t* seconds)
{
    std::int64_t packed = 0;
    // The canonical form is tried first.
    if (packText(text, &packed)) {
        *seconds = packedSeconds(packed);
        return true;
    }

    // A few other ways of writing a date and a time, read purely as a calendar.
    static const char* const forms[][2] = {
        {"yyyy-MM-dd", "H:mm:ss"}, {"yyyy/MM/dd", "HH:mm:ss"}, {"yyyy-M-d", "H:m:s"}};
    // The date and time are split at the first blank; a text without one is not read.
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    if (blank < 0)
        return false;
    const QString datePart = text.left(blank);
    const QString timePart = text.mid(blank + 1);
    // The forms are tried in order, and the first one under which both halves are valid is used.
    for (const auto& form : forms) {
        const QDate date = QDate::fromString(datePart, QLatin1String(form[0]));
        const QTime time = QTime::fromString(timePart, QLatin1String(form[1]));
        // Days times 86400 plus the whole seconds of the day; milliseconds are dropped.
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
    // A stamp kept as text is parsed again on each call.
    return timestampSeconds(m_stampTexts[std::size_t(-1 - stamp)], seconds);
}

void ViewerData::findOrigin() const
{
    if (m_originKnown)
        return;
    // Marked known before the search, so a view with no readable point is not searched again;
    // m_originView then stays -1.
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
    // These start values mean no packed stamp, the same state rangeTexts checks with maxPacked <
    // 0.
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
        // The text stamps are ordered as strings, as rangeTexts compares them.
        const auto [low, high] = std::minmax_element(m_stampTexts.begin(), m_stampTexts.end());
        m_minText = *low;
        m_maxText = *high;
    }
    setLoadedRangeTexts();
}
