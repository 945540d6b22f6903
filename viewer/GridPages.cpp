/*
 * Lays out the rows and columns of an item model as printed pages and paints them, working
 * throughout in twips (1/1440 inch, 20 per point). The constructor measures a 10-point font, keeps
 * the columns whose character width is positive, groups them into runs (bands) that fit the
 * printable width, and works out how many rows fit a page; those results stay fixed for the
 * object's life. pageCount and paintPage read them to map a 0-based page index to a band and a
 * block of rows, and print clamps a 1-based range, scales the painter from twips to the device and
 * paints each page in turn, stopping when the progress callback returns false.
 */
#include "GridPages.h"

#include <QAbstractItemModel>
#include <QBrush>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double TwipsPerPoint = 20;
constexpr double CellPadding = 60;    // twips on each side of a cell's text
constexpr double BlockGap = 120;      // between the header or footer and the grid
constexpr double MinimumArea = 720;   // the smallest printable width or height kept
constexpr double GridLineWidth = 8;   // a thin line, about 0.4 pt
constexpr double BorderWidth = 20;    // 1 pt round the grid
const QColor GridLineColor(160, 160, 160);
const QColor HeadingColor(224, 224, 224);

QSizeF paperTwips(const GridPrintSetup& setup)
{
    QSizeF size = setup.paper.size(QPageSize::Point) * TwipsPerPoint;
    if (setup.orientation == QPageLayout::Landscape)
        size.transpose();
    return size;
}

// A NaN, infinite or negative margin counts as no margin.
double nonNegative(double value)
{
    return std::isfinite(value) && value > 0 ? value : 0;
}

// The printable area: the paper less its margins, never smaller than a half inch either way.
QRectF printArea(const GridPrintSetup& setup)
{
    const QSizeF paper = paperTwips(setup);
    const double left = nonNegative(setup.left);
    const double top = nonNegative(setup.top);
    // With a 12240-twip (8.5 in) wide paper and margins of 1440 each, the width is 9360; margins
    // that leave less than 720 still give 720.
    const double width = std::max(MinimumArea, paper.width() - left - nonNegative(setup.right));
    const double height = std::max(MinimumArea, paper.height() - top - nonNegative(setup.bottom));
    return {left, top, width, height};
}

// A role may hold either a brush or a plain colour; anything else gives an invalid colour, which
// the caller takes as "not set".
QColor colorOf(const QVariant& value)
{
    if (value.canConvert<QBrush>() && value.userType() == QMetaType::QBrush)
        return value.value<QBrush>().color();
    if (value.userType() == QMetaType::QColor)
        return value.value<QColor>();
    return {};
}

// Text wider than the cell is cut with an ellipsis at the right.
QString fitted(const QFontMetricsF& metrics, const QString& text, double width)
{
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    return metrics.elidedText(text, Qt::ElideRight, width);
}

} // namespace

GridPages::GridPages(const QAbstractItemModel* model, const QList<double>& columnChars,
                     const GridPrintSetup& setup)
    : m_model(model), m_setup(setup), m_header(setup.header), m_footer(setup.footer)
{
    m_font = QFont(PrintCodes::FontFamily(QStringLiteral("Arial")));
    // A pixel size of 200 is 10 points once print scales a twip to its device size.
    m_font.setPixelSize(int(10 * TwipsPerPoint));
    const QFontMetricsF metrics(m_font);
    const double charWidth = metrics.horizontalAdvance(QLatin1Char('0'));
    m_rowHeight = std::ceil(metrics.height() + CellPadding);

    m_rows = model ? model->rowCount() : 0;
    const int columns = model ? model->columnCount() : 0;
    for (int column = 0; column < columns; ++column) {
        // A column without a width entry gets 10 characters; a zero, negative or NaN width hides
        // the column from every page.
        const double chars = column < columnChars.size() ? columnChars[column] : 10;
        if (!(chars > 0))
            continue;
        m_columns.append(column);
        m_widths.append(std::ceil(chars * charWidth + 2 * CellPadding));
    }

    if (m_setup.rowHeadings) {
        // Room for the digits of the highest row number, at least three, plus one character: 12345
        // rows give 5 digits and a width of 6 characters plus padding.
        const int digits = std::max(3, int(QString::number(std::max(m_rows, 1)).size()));
        m_rowHeadingWidth = std::ceil((digits + 1) * charWidth + 2 * CellPadding);
    }

    const QRectF area = printArea(m_setup);

    // Runs of columns that fit the width beside the row headings; a column wider than that
    // gets a run of its own and is cut at the paper's edge.
    const double room = area.width() - m_rowHeadingWidth;
    double used = 0;
    for (int i = 0; i < m_columns.size(); ++i) {
        // The used > 0 test puts a column into the run it starts even when it alone is wider than
        // the room.
        if (m_bands.isEmpty() || (used > 0 && used + m_widths[i] > room)) {
            m_bands.append({i, i});
            used = m_widths[i];
        } else {
            m_bands.last().last = i;
            used += m_widths[i];
        }
    }
    if (m_bands.isEmpty())
        m_bands.append({0, -1});

    double blocks = 0;
    if (!m_header.isEmpty())
        blocks += m_header.height() + BlockGap;
    if (!m_footer.isEmpty())
        blocks += m_footer.height() + BlockGap;
    if (m_setup.columnHeadings)
        blocks += m_rowHeight;
    const double gridHeight = area.height() - blocks;
    // At least one row per page, even when the header, footer and headings leave no height.
    m_rowsPerPage = std::max(1, int(std::floor(gridHeight / m_rowHeight)));

    // Measured on the paper itself, not on the area, which never shrinks below a half inch.
    const QSizeF paper = paperTwips(m_setup);
    const double freeWidth = paper.width() - nonNegative(m_setup.left) - nonNegative(m_setup.right);
    const double freeHeight =
        paper.height() - nonNegative(m_setup.top) - nonNegative(m_setup.bottom);
    // Records whether the real free paper holds the row headings plus a half inch and the header,
    // footer, headings and one row.
    m_hasRoom = freeWidth >= m_rowHeadingWidth + MinimumArea && freeHeight >= blocks + m_rowHeight;
    // Row pages round up: 125 rows at 50 per page give (125 + 49) / 50 = 3, and no rows still give
    // one page.
    m_rowPages = std::max(1, int((qint64(m_rows) + m_rowsPerPage - 1) / m_rowsPerPage));
}

int GridPages::pageCount() const
{
    // Every run of columns gets all the row pages; the product is taken in 64 bits and capped to
    // int.
    const qint64 pages = qint64(m_rowPages) * m_bands.size();
    return int(std::min<qint64>(pages, std::numeric_limits<int>::max()));
}

QSizeF GridPages::pageSize() const
{
    return paperTwips(m_setup);
}

void GridPages::paintPage(QPainter* painter, int index) const
{
    if (index < 0 || index >= pageCount())
        return;
    // Pages run down the rows first, then across: with 3 row pages, index 4 is run 1 with rows
    // 50..99 at 50 rows per page, and index 5 holds rows 100..124 of 125.
    const Band band = m_bands[index / m_rowPages];
    const int firstRow = (index % m_rowPages) * m_rowsPerPage;
    const int lastRow = std::min(m_rows, firstRow + m_rowsPerPage) - 1;
    const QRectF area = printArea(m_setup);

    // Saved and restored so the caller's pen, brush and font are left as they were.
    painter->save();
    if (!m_header.isEmpty())
        m_header.paint(painter, QRectF(area.left(), area.top(), area.width(), m_header.height()),
                       index + 1);
    if (!m_footer.isEmpty()) {
        const double height = m_footer.height();
        m_footer.paint(painter, QRectF(area.left(), area.bottom() - height, area.width(), height),
                       index + 1);
    }

    // Column edges of this run of columns, the row headings first.
    QList<double> edges{area.left()};
    if (m_setup.rowHeadings)
        edges.append(edges.last() + m_rowHeadingWidth);
    for (int i = band.first; i <= band.last; ++i)
        edges.append(edges.last() + m_widths[i]);
    const double gridLeft = edges.first();
    const double gridRight = edges.last();
    const double gridTop = area.top() + (m_header.isEmpty() ? 0 : m_header.height() + BlockGap);
    const int headingRows = m_setup.columnHeadings ? 1 : 0;
    const int lineCount = headingRows + std::max(0, lastRow - firstRow + 1);
    // The grid ends after the last printed row, not at the foot of the area.
    const double gridBottom = gridTop + lineCount * m_rowHeight;

    painter->setFont(m_font);
    const QFontMetricsF metrics(m_font);
    // When row headings are shown, edge 0 to 1 is their cell and the data cells start one edge
    // later.
    const int firstData = m_setup.rowHeadings ? 1 : 0; // edges index of the first data column

    auto cell = [&](int edge, double top) {
        return QRectF(edges[edge], top, edges[edge + 1] - edges[edge], m_rowHeight);
    };
    auto text = [&](const QRectF& rect, const QString& value, int alignment) {
        const QRectF inner = rect.adjusted(CellPadding, 0, -CellPadding, 0);
        painter->drawText(inner, alignment | Qt::TextSingleLine,
                          fitted(metrics, value, inner.width()));
    };

    double top = gridTop;
    if (m_setup.columnHeadings) {
        if (m_setup.shadows)
            painter->fillRect(QRectF(gridLeft, top, gridRight - gridLeft, m_rowHeight),
                              HeadingColor);
        painter->setPen(Qt::black);
        for (int i = band.first; i <= band.last; ++i) {
            const int column = m_columns[i];
            text(cell(firstData + i - band.first, top),
                 m_model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(),
                 Qt::AlignCenter);
        }
        top += m_rowHeight;
    }
    for (int row = firstRow; row <= lastRow; ++row, top += m_rowHeight) {
        if (m_setup.rowHeadings) {
            const QRectF heading = cell(0, top);
            if (m_setup.shadows)
                painter->fillRect(heading, HeadingColor);
            painter->setPen(Qt::black);
            text(heading, m_model->headerData(row, Qt::Vertical, Qt::DisplayRole).toString(),
                 Qt::AlignCenter);
        }
        for (int i = band.first; i <= band.last; ++i) {
            const QModelIndex item = m_model->index(row, m_columns[i]);
            const QRectF rect = cell(firstData + i - band.first, top);
            QColor ink = Qt::black;
            if (m_setup.colors) {
                const QColor back = colorOf(item.data(Qt::BackgroundRole));
                if (back.isValid())
                    painter->fillRect(rect, back);
                const QColor fore = colorOf(item.data(Qt::ForegroundRole));
                if (fore.isValid())
                    ink = fore;
            }
            const QVariant align = item.data(Qt::TextAlignmentRole);
            // Without an alignment from the model a cell is left-aligned and vertically centred.
            const int alignment = align.isValid() ? align.toInt() : int(Qt::AlignLeft | Qt::AlignVCenter);
            painter->setPen(ink);
            text(rect, item.data(Qt::DisplayRole).toString(), alignment);
        }
    }

    if (m_setup.gridLines) {
        painter->setPen(QPen(GridLineColor, GridLineWidth));
        // Stopping short of gridBottom leaves the bottom edge to the border; the grid's top and
        // outer sides are not drawn here either.
        for (double y = gridTop + m_rowHeight; y < gridBottom - 1; y += m_rowHeight)
            painter->drawLine(QPointF(gridLeft, y), QPointF(gridRight, y));
        // Only the inner column edges; the first and last belong to the border.
        for (int e = 1; e + 1 < edges.size(); ++e)
            painter->drawLine(QPointF(edges[e], gridTop), QPointF(edges[e], gridBottom));
    }
    if (m_setup.borders) {
        painter->setPen(QPen(Qt::black, BorderWidth));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRectF(gridLeft, gridTop, gridRight - gridLeft, gridBottom - gridTop));
    }
    painter->restore();
}

bool GridPages::print(QPagedPaintDevice* device, int from, int to,
                      const std::function<bool(int, int)>& progress) const
{
    if (!device)
        return false;
    // Pages are 1-based here; to is clamped to at least from, so a reversed range prints the
    // single page from.
    from = std::clamp(from, 1, pageCount());
    to = std::clamp(to, from, pageCount());
    // No margins on the device: the margins are already in the layout's twip coordinates.
    device->setPageLayout(QPageLayout(m_setup.paper, m_setup.orientation, QMarginsF()));
    QPainter painter;
    if (!painter.begin(device))
        return false;
    // There are 1440 twips in an inch, so at 600 dpi the scale is 600 / 1440, and a 1440-twip inch
    // becomes 600 device pixels.
    const double scaleX = device->logicalDpiX() / 1440.0;
    const double scaleY = device->logicalDpiY() / 1440.0;
    const int total = to - from + 1;
    for (int page = from; page <= to; ++page) {
        // The device starts on its first page; each later page needs newPage, and a refusal ends
        // the print.
        if (page > from && !device->newPage()) {
            painter.end();
            return false;
        }
        painter.save();
        painter.scale(scaleX, scaleY);
        paintPage(&painter, page - 1);
        painter.restore();
        // The callback gets the count of pages done and the total; returning false cancels after
        // the current page.
        if (progress && !progress(page - from + 1, total)) {
            painter.end();
            return false;
        }
    }
    return painter.end();
}
