#pragma once

#include <QAbstractScrollArea>
#include <QList>

class PageSource;

/// Our own page view: shows the pages of a PageSource on grey ground and asks it to paint
/// only the pages that are visible, so a document of hundreds of thousands of pages opens
/// and scrolls at once.
///
/// Pages are stacked from top to bottom (in MultiplePage, rows of `cols` pages). The view
/// mode decides their size on screen; 100 % is the paper's real size at the screen's
/// resolution. The current page is the page (in MultiplePage, the first page of the row) at
/// the middle of the viewport. PageUp/PageDown go one page (one row of pages) back and on,
/// Home and End to the first and the last; the wheel and the scroll bars scroll.
class PagePreview : public QAbstractScrollArea
{
    Q_OBJECT
public:
    enum ViewMode
    {
        WholePage,   ///< one page fits the viewport
        NormalSize,  ///< 100 %
        Percentage,  ///< zoom()
        PageWidth,   ///< the page's width fits the viewport
        PageHeight,  ///< the page's height fits the viewport
        MultiplePage ///< cols × rows pages fit the viewport
    };

    explicit PagePreview(QWidget* parent = nullptr);

    /// Shows `source` (nullptr: nothing). Re-reads its page count and paper, keeps the current
    /// page where it still exists (else the last), repaints. The source must outlive the view
    /// or be detached first.
    void attach(const PageSource* source);

    /// 0..5; other numbers are ignored.
    void setViewMode(int mode);
    int viewMode() const { return m_mode; }

    /// Zoom of Percentage mode, in percent (clamped to 10..1000).
    void setZoom(int percent);
    int zoom() const { return m_zoom; }

    /// Pages side by side and one below the other in MultiplePage; values below 1 count as 1,
    /// above 100 as 100.
    void setMultiplePages(int cols, int rows);

    /// 1-based; 0 without pages.
    int currentPage() const;
    int pageCount() const;
    /// Scrolls so that `page` (1-based, clamped) is current, its top at the viewport's top.
    void setCurrentPage(int page);

    /// The 0-based pages the last paint asked the source for, in the order asked.
    QList<int> lastPaintedPages() const { return m_painted; }

signals:
    /// The current page changed (by scrolling, a key, attach or a mode change).
    void currentPageChanged(int page);
    /// A paint that showed at least one page has finished.
    void pagesPainted();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    const PageSource* m_source = nullptr;
    int m_mode = WholePage;
    int m_zoom = 100;
    int m_cols = 1;
    int m_rows = 1;
    QList<int> m_painted;
    int m_lastAnnounced = 0;

    /// Where the view stands, independent of the layout: the first page (0-based) of the
    /// current row and how far the probe line is into that row's band (0..1).
    struct Anchor
    {
        int page = -1;
        double fraction = 0.0;
    };

    bool hasPages() const { return m_count > 0 && m_pageH > 0; }
    QSize fullViewportSize() const;
    Anchor anchor() const;
    void relayout(const Anchor& at);
    double probeOffset() const;
    int rowAt(qint64 y) const;
    qint64 rowTop(int row) const;
    int pageLeft(int column) const;
    void scrollToY(qint64 y);
    void syncScrollBars();
    void announce();

    // What the source said at attach: the count and the paper in twips.
    int m_count = 0;
    QSizeF m_paper;

    // The layout in viewport pixels. Positions down the document are 64-bit: 200,000 pages at
    // a high zoom are more pixels than an int holds.
    int m_pageW = 0;
    int m_pageH = 0;
    int m_columns = 1; // pages per row as laid out (1 outside MultiplePage)
    int m_rowCount = 0;
    int m_contentW = 0;
    int m_viewW = 0;
    int m_viewH = 0;
    qint64 m_y = 0; // document pixel at the viewport's top
    qint64 m_maxY = 0;
    qint64 m_unit = 1; // document pixels per step of the vertical scroll bar
    int m_x = 0;       // horizontal scroll, when the pages are wider than the viewport
    bool m_inLayout = false;
    bool m_syncing = false;
};
