// ViewerData's follow read: what was appended to the loaded file since the load, added to
// the loaded and displayed points at a cost that depends on the bytes appended.
#include "ViewerData.h"

#include "ViewerDataRead.h"

using namespace ViewerDataRead;

ViewerData::FollowResult ViewerData::FollowDataFile()
{
    // The arrays change only once every allocation they need has been made.
    try {
        return followFile();
    } catch (const std::bad_alloc&) {
        FollowResult result;
        result.firstChanged = loadedCount();
        result.kind = FollowResult::Failed;
        result.error = QString::fromLatin1(OutOfMemory);
        return result;
    }
}

ViewerData::FollowResult ViewerData::followFile()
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
    OpenFile file;
    QString why;
    if (!openRegularFile(m_path, &file, &why))
        return failed(why);
    const int fd = file.fd;
    const struct stat& info = file.info;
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
    if (std::size_t(first) + in.size() > std::size_t(g_lineLimit.load())) {
        result.lasting = true;
        return failed(QStringLiteral("Too many lines"));
    }

    const QString oldLatest = m_latest;
    const bool follows = m_selectedEnd == oldLatest;
    const int lastShown = viewCount() > 0 ? viewToLoaded(viewCount() - 1) : -1;

    // Room for everything first: from here on nothing allocates but the rebuilt view, which
    // is made whole before it replaces the old one.
    const std::size_t needed = std::size_t(first) + in.size();
    makeRoom(m_stamps, needed);
    for (std::vector<double>& values : m_values)
        makeRoom(values, needed);
    makeRoom(m_stampTexts, m_stampTexts.size() + in.texts.size());
    if (!m_contiguous) {
        makeRoom(m_viewIndex, m_viewIndex.size() + in.size());
        for (std::vector<double>& copies : m_viewCopies)
            makeRoom(copies, m_viewIndex.size() + in.size());
    }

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
            try {
                result.viewExtended = appendToView(first);
            } catch (const std::bad_alloc&) {
                // No memory to turn the run into a list: the earlier points stay displayed.
                result.viewAppendOnly = false;
            }
        }
    } else if (lastShown >= first) {
        // The replaced last line was displayed: the displayed points are made again (without
        // the memory for that, the points before it stay displayed).
        dropViewFrom(first);
        try {
            ApplySelectedRange();
        } catch (const std::bad_alloc&) {
        }
        result.viewAppendOnly = false;
    }
    return result;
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
            // The run becomes a list, made whole with room for the rest before it is used.
            const std::size_t room = std::size_t(viewCount() + loadedCount() - i);
            std::vector<int> index;
            std::vector<double> copies[SeriesCount];
            index.reserve(room);
            for (int k = m_firstIndex - 1; k < m_lastIndex; ++k)
                index.push_back(k);
            for (int s = 0; s < SeriesCount; ++s) {
                copies[s].reserve(room);
                for (int k = m_firstIndex - 1; k < m_lastIndex; ++k)
                    copies[s].push_back(m_values[s][std::size_t(k)]);
            }
            m_viewIndex.swap(index);
            for (int s = 0; s < SeriesCount; ++s)
                m_viewCopies[s].swap(copies[s]);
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
