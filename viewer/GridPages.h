#pragma once

#include "PageSource.h"
#include "PrintCodes.h"

#include <QFont>
#include <QList>
#include <QPageLayout>
#include <QPageSize>
#include <functional>

class QAbstractItemModel;
class QPagedPaintDevice;

/// How a grid goes onto paper.
struct GridPrintSetup
{
    QPageSize paper = QPageSize(QPageSize::A4);
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    double top = 0; ///< margins in twips
    double bottom = 0;
    double left = 0;
    double right = 0;
    QString header; ///< code strings, see CodeText
    QString footer;
    bool borders = true;
    bool columnHeadings = true;
    bool colors = true;
    bool gridLines = true;
    bool rowHeadings = true;
    bool shadows = true; ///< headings on a grey ground
};

/// A table model laid out on pages: the header at the top of each page, then the column
/// headings and as many rows as fit, the footer at the bottom. Rows go down the pages first;
/// columns wider than the paper continue on further runs of pages. Layout is arithmetic over
/// the row count, so pages are painted on demand and a model of millions of rows lays out at
/// once.
class GridPages : public PageSource
{
public:
    /// `columnChars`: width of each column in characters of the grid's font (one per model
    /// column; a width of 0 leaves the column out).
    GridPages(const QAbstractItemModel* model, const QList<double>& columnChars,
              const GridPrintSetup& setup);

    int pageCount() const override;
    QSizeF pageSize() const override;
    void paintPage(QPainter* painter, int index) const override;

    int rowsPerPage() const { return m_rowsPerPage; }

    /// Whether the paper less its margins holds the header, the footer, the column headings
    /// and one row, with the row headings and a half inch beside them. When it does not, the
    /// layout still runs (one row a page, blocks overlapping) but is not worth printing.
    bool hasRoom() const { return m_hasRoom; }

    /// Prints pages `from`..`to` (1-based, inclusive, clamped to the document) onto the
    /// device, one sheet each, after setting its page layout to the paper. For a printer,
    /// set full-page mode first so the origin is the paper's corner. `progress` is told
    /// (done, total) after each page and stops the job by answering false.
    /// False when the device cannot be painted on, a sheet cannot be started, or the job
    /// was stopped.
    bool print(QPagedPaintDevice* device, int from, int to,
               const std::function<bool(int, int)>& progress = {}) const;

private:
    struct Band
    {
        int first; ///< model columns [first, last] (visible ones only are painted)
        int last;
    };

    const QAbstractItemModel* m_model;
    GridPrintSetup m_setup;
    CodeText m_header;
    CodeText m_footer;
    QFont m_font;
    QList<int> m_columns;       ///< visible model columns
    QList<double> m_widths;     ///< their widths in twips
    QList<Band> m_bands;        ///< runs of m_columns indexes
    double m_rowHeight = 0;
    double m_rowHeadingWidth = 0;
    int m_rows = 0;
    int m_rowsPerPage = 1;
    int m_rowPages = 1;
    bool m_hasRoom = true;
};
