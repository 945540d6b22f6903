#pragma once

#include <QString>
#include <QStringList>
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
    /// leading-number rule. Afterwards SelectedRange = LoadedRange, the label mode is
    /// Date/Time and the whole file is displayed. `progress` (may be empty) is called now and
    /// then with the share of the file read, 0..1. When the file cannot be opened or read,
    /// nothing changes and `error` says why.
    bool LoadDataFile(const QString& path, QString* error = nullptr,
                      const std::function<void(double)>& progress = {});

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

    // Elapsed labels measure from the first readable displayed point; found on first use.
    mutable bool m_originKnown = false;
    mutable int m_originView = -1;           ///< displayed position of that point, -1: none
    mutable std::int64_t m_originSeconds = 0;

    bool pointSeconds(int index, std::int64_t* seconds) const;
    void findOrigin() const;
};
