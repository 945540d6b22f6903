#include "ViewerData.h"

#include "Numbers.h"

#include <QDate>
#include <QFile>
#include <QTime>
#include <algorithm>
#include <charconv>
#include <climits>
#include <cstring>
#include <limits>
#include <memory>

// Stamps: a canonical "YYYY-MM-DD HH:MM:SS" is kept as the decimal number YYYYMMDDhhmmss,
// which is never negative and orders exactly like the text. Any other stamp is kept as text
// in m_stampTexts and marked in m_stamps by -1 - its position there.

namespace {

// The file is read in pieces of this size into one reused buffer: large enough that the
// read calls cost nothing, small enough to stay out of the peak memory.
constexpr std::size_t ChunkSize = std::size_t(8) << 20;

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

// What a load collects before it replaces the viewer's data (a failed read changes nothing).
struct Collected
{
    std::vector<std::int64_t> stamps;
    std::vector<QString> texts;
    std::vector<double> values[ViewerData::SeriesCount];
    std::int64_t minPacked = std::numeric_limits<std::int64_t>::max();
    std::int64_t maxPacked = -1;
    QString minText, maxText;

    void reserve(std::size_t lines)
    {
        stamps.reserve(lines);
        for (std::vector<double>& v : values)
            v.reserve(lines);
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
        if (texts.empty()) {
            minText = maxText = text;
        } else if (text < minText) {
            minText = text;
        } else if (text > maxText) {
            maxText = text;
        }
        stamps.push_back(-1 - std::int64_t(texts.size()));
        texts.push_back(text);
    }
};

} // namespace

bool ViewerData::LoadDataFile(const QString& path, QString* error,
                              const std::function<void(double)>& progress)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    const qint64 size = file.size();

    Collected in;
    std::size_t capacity = ChunkSize;
    std::unique_ptr<char[]> buffer(new char[capacity]);
    std::size_t carried = 0; // bytes of an unfinished line kept at the buffer's start
    qint64 readTotal = 0;
    bool reserved = false;
    for (;;) {
        const qint64 got = file.read(buffer.get() + carried, qint64(capacity - carried));
        if (got < 0) {
            if (error)
                *error = file.errorString();
            return false;
        }
        if (got == 0)
            break;
        readTotal += got;

        const char* const start = buffer.get();
        const char* const end = start + carried + std::size_t(got);

        // The vectors are sized once, before the first line, from the line ends in the
        // first MB scaled to the file, with a margin: room never written is never made
        // resident, while regrowing would copy and double the peak.
        if (!reserved) {
            reserved = true;
            const char* const sampleEnd = start + std::min<std::size_t>(end - start, 1 << 20);
            std::size_t lineEnds = 0;
            for (const char* q = start; (q = static_cast<const char*>(std::memchr(
                                             q, '\n', std::size_t(sampleEnd - q))));
                 ++q)
                ++lineEnds;
            const double perByte =
                lineEnds > 0 ? double(lineEnds) / double(sampleEnd - start) : 1.0 / 37;
            in.reserve(std::size_t(double(std::max(size, readTotal)) * perByte * 1.1) + 64);
        }

        const char* line = start;
        while (const char* lf =
                   static_cast<const char*>(std::memchr(line, '\n', std::size_t(end - line)))) {
            in.addLine(line, lf);
            line = lf + 1;
        }

        carried = std::size_t(end - line);
        std::memmove(buffer.get(), line, carried);
        if (carried == capacity) { // one line longer than the buffer: make room for its end
            std::unique_ptr<char[]> larger(new char[capacity * 2]);
            std::memcpy(larger.get(), buffer.get(), carried);
            buffer = std::move(larger);
            capacity *= 2;
        }
        if (progress && size > 0)
            progress(std::min(1.0, double(readTotal) / double(size)));
    }
    if (carried > 0)
        in.addLine(buffer.get(), buffer.get() + carried);
    buffer.reset();

    if (in.stamps.size() > std::size_t(INT_MAX)) {
        if (error)
            *error = QStringLiteral("Too many lines");
        return false;
    }

    // LoadedRange: the lowest and highest text, whichever way each stamp is kept.
    QString earliest, latest;
    if (in.maxPacked >= 0) {
        earliest = packedText(in.minPacked);
        latest = packedText(in.maxPacked);
    }
    if (!in.texts.empty()) {
        if (earliest.isEmpty() || in.minText < earliest)
            earliest = in.minText;
        if (latest.isEmpty() || in.maxText > latest)
            latest = in.maxText;
    }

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
    if (progress)
        progress(1.0);
    return true;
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
