#pragma once

#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

/// How the label under each displayed point reads.
enum class XLabelMode
{
    DateTime, ///< the whole timestamp text, "2011-03-17 10:00:00"
    Time,     ///< from the 12th character on, "10:00:00"
    Elapsed   ///< "0" for the first displayed point, then H:MM:SS since it ("27:05:09")
};

/// What the graph viewer holds of one data log file: every kept line (LoadedData), the
/// earliest and latest timestamp (LoadedRange), the range the user selected (SelectedRange)
/// and the displayed points (ViewData) with their labels.
///
/// Built for files of millions of lines: a canonical timestamp ("YYYY-MM-DD HH:MM:SS") is kept
/// packed in 8 bytes and its text made on demand; only the rare other form keeps its text.
/// The displayed points are a view into the loaded arrays whenever they are contiguous in the
/// file (always for a file in time order), so displaying costs no copy; labels are made on
/// demand.
class ViewerData
{
public:
    /// Series order of the chart and of valuesOf(): PV, SV, MV.
    enum Series
    {
        PV,
        SV,
        MV,
        SeriesCount
    };

    /// Reads the whole file and replaces everything: keeps the lines with exactly five
    /// TAB-separated fields (date, time, SV, PV, MV), in file order; numbers by the
    /// leading-number rule. A line longer than MaxLineBytes is a bad line whatever it holds.
    /// Only a regular file is read: a FIFO, a device or a folder is refused before it is
    /// read. Afterwards SelectedRange = LoadedRange, the label mode is Date/Time and the whole
    /// file is displayed. `progress` (may be empty) is called now and
    /// then with the share of the file read, 0..1. When the file cannot be opened or read,
    /// nothing changes and `error` says why ("Out of memory" when the data does not fit).
    bool LoadDataFile(const QString& path, QString* error = nullptr,
                      const std::function<void(double)>& progress = {});

    /// The load's parts: the file is cut at line boundaries into `parts` pieces (one per core
    /// by default) that are parsed at once, each into its own range of the arrays; the result
    /// is exactly that of one part. Small files are read in one part whatever is set here.
    /// `cutHint` (tests only, -1: none) puts the first cut at the first line end at or after
    /// that byte, and lets a file of any size be cut.
    static void setLoadParts(int parts, qint64 cutHint = -1);
    static int loadParts();

    /// The longest line (without its line end) read as a data line; a data line is a few dozen
    /// bytes, so a longer one is damage and is skipped to its line end without being kept.
    static constexpr std::size_t MaxLineBytes = std::size_t(64) << 10;
    /// Tests only: any one array or buffer a load or a follow read would allocate above this
    /// many bytes fails as memory running out does (-1: no limit).
    static void setMemoryLimit(qint64 bytes);
    /// Tests only: the most points a file may give (-1: as many as an int counts, the limit
    /// otherwise); a load or a follow read past it fails with "Too many lines".
    static void setLineLimit(int lines);

    /// What a follow read found.
    struct FollowResult
    {
        enum Kind
        {
            Unchanged, ///< no whole line was added
            Appended,  ///< lines were added (`added` of them may be 0 if all were skipped)
            Reload,    ///< the file shrank, was replaced or rewritten: load it afresh
            Failed     ///< it could not be read now (`error` says why); nothing changed
        };
        Kind kind = Unchanged;
        /// With Failed: reading again will fail the same way (the line limit is reached).
        bool lasting = false;
        int added = 0;         ///< points appended to LoadedData
        /// The first loaded position (0-based) whose values changed: normally the count before
        /// the read; one less when a last line without its line end, kept at the load, was
        /// completed since and replaced by its whole form.
        int firstChanged = 0;
        /// The displayed points grew: the selected range ended at the latest time before the
        /// read, so its end moved to the new latest time and the new points were displayed.
        bool viewExtended = false;
        /// The displayed points before `firstChanged` are unchanged and the new ones follow
        /// them (false after a rebuild of the displayed points, e.g. lines out of time order,
        /// and when a displayed last point kept without its line end turned out a bad line).
        bool viewAppendOnly = true;
        QString error;
    };
    /// Reads what was appended to the loaded file since the load or the last follow read:
    /// only whole lines (a last line without LF waits for it), parsed as a load parses them,
    /// appended to LoadedData with LoadedRange widened. When SelectedRange ended at the latest
    /// time before, its end follows the new latest time and ViewData takes the new points.
    /// The cost depends on the bytes appended, not on the size of the file. Replacement is
    /// recognised by the file's identity (device and inode), a size below what was read, or
    /// changed bytes at the end of what was read.
    FollowResult FollowDataFile();
    /// The file of the last successful load, empty before one.
    QString loadedPath() const { return m_path; }

    // LoadedData: 0-based positions in file order.
    int loadedCount() const;
    /// The timestamp text: date and time with leading blanks removed, joined by one blank.
    QString timestampText(int index) const;
    double value(Series series, int index) const;
    /// The loaded values of one series, loadedCount() of them.
    const double* loadedValues(Series series) const;

    // LoadedRange: empty before a load and after a load without any valid line.
    QString earliest() const { return m_earliest; }
    QString latest() const { return m_latest; }

    // SelectedRange: inclusive timestamp texts.
    QString selectedStart() const { return m_selectedStart; }
    QString selectedEnd() const { return m_selectedEnd; }
    void setSelectedRange(const QString& start, const QString& end);

    // ViewData.
    int viewCount() const;
    /// 1-based positions in LoadedData of the first and last displayed point.
    int firstIndex() const { return m_firstIndex; }
    int lastIndex() const { return m_lastIndex; }
    /// The loaded position (0-based) of displayed point k.
    int viewToLoaded(int k) const;
    /// The displayed position of loaded point `index` (0-based), -1 when it is not displayed.
    int loadedToView(int index) const
    {
        if (m_contiguous)
            return index >= m_firstIndex - 1 && index < m_lastIndex ? index - (m_firstIndex - 1)
                                                                     : -1;
        const auto found = std::lower_bound(m_viewIndex.begin(), m_viewIndex.end(), index);
        return found != m_viewIndex.end() && *found == index ? int(found - m_viewIndex.begin())
                                                             : -1;
    }
    /// The displayed values of one series: viewCount() of them, contiguous.
    const double* viewValues(Series series) const;
    double viewValue(Series series, int k) const { return viewValues(series)[k]; }
    /// The label of displayed point k in the current label mode. Elapsed mode: empty for a
    /// point whose timestamp is not a readable date and time.
    QString viewLabel(int k) const;
    XLabelMode labelMode() const { return m_mode; }

    /// Displays the loaded points whose timestamps lie in SelectedRange (compared as date and
    /// time; a point whose timestamp cannot be read is left out). When no point falls in the
    /// range the previous ViewData stays and the result is false.
    bool ApplySelectedRange();
    /// Switches the label mode; labels follow on demand.
    void RelabelView(XLabelMode mode);

    /// Whole seconds as H:MM:SS, hours without leading zeros and without wrapping at 24.
    static QString ElapsedText(std::int64_t seconds);
    /// Seconds since an arbitrary fixed origin of a timestamp text, read as a naive local date
    /// and time (no time zone, so a daylight-saving change neither fails nor shifts). False
    /// when the text is not a readable date and time.
    static bool timestampSeconds(const QString& text, std::int64_t* seconds);

private:
    // Implementation-defined storage; see ViewerData.cpp.
    std::vector<std::int64_t> m_stamps;      ///< packed canonical stamps, or an exception mark
    std::vector<QString> m_stampTexts;       ///< texts of stamps not in canonical form
    std::vector<double> m_values[SeriesCount];
    QString m_earliest, m_latest;
    QString m_selectedStart, m_selectedEnd;
    int m_firstIndex = 1;
    int m_lastIndex = 0;
    bool m_contiguous = true;                ///< view = loaded m_firstIndex..m_lastIndex
    std::vector<int> m_viewIndex;            ///< loaded positions when not contiguous
    std::vector<double> m_viewCopies[SeriesCount]; ///< values when not contiguous
    XLabelMode m_mode = XLabelMode::DateTime;

    // What a follow read needs of the loaded file.
    QString m_path;
    std::uint64_t m_device = 0, m_inode = 0;
    qint64 m_consumed = 0;           ///< bytes up to and including the last LF read
    bool m_tailKept = false;         ///< a last line without LF was kept as the last point
    QByteArray m_lastBytes;          ///< up to 64 bytes before m_consumed, to see a rewrite
    /// LoadedRange of the packed stamps (none while m_maxPacked < 0) and of those kept as
    /// text (none while m_stampTexts is empty), widened by each follow read.
    std::int64_t m_minPacked = INT64_MAX, m_maxPacked = -1;
    QString m_minText, m_maxText;

    // Elapsed labels measure from the first readable displayed point; found on first use.
    mutable bool m_originKnown = false;
    mutable int m_originView = -1;           ///< displayed position of that point, -1: none
    mutable std::int64_t m_originSeconds = 0;

    bool loadFile(const QString& path, QString* error,
                  const std::function<void(double)>& progress);
    FollowResult followFile();
    bool pointSeconds(int index, std::int64_t* seconds) const;
    void findOrigin() const;
    /// Sets m_earliest and m_latest from the packed and text ranges.
    void setLoadedRangeTexts();
    /// Finds the packed and text ranges again by a pass over every stamp.
    void recountLoadedRange();
    /// True when the loaded points from `first` on all lie in SelectedRange.
    bool pointsInSelectedRange(int first) const;
    /// Removes the displayed points at loaded positions `first` and later.
    void dropViewFrom(int first);
    /// Adds the loaded points from `first` on that lie in SelectedRange to the displayed
    /// points, which hold only points before `first`; a run of the file turns into a list of
    /// positions when a point in between stays out. True when a point was added.
    bool appendToView(int first);
};
