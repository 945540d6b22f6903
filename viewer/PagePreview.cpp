#include "PagePreview.h"

#include "PageSource.h"

#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

namespace {

// Grey ground between the pages, in viewport pixels whatever the zoom.
constexpr int Gap = 12;
constexpr int ShadowOffset = 3;
// The vertical scroll bar never goes beyond this value; longer documents scroll in units of
// several pixels. A billion leaves room for value + page step inside an int.
constexpr qint64 MaxBarValue = qint64(1) << 30;
constexpr int LineStep = 20;
constexpr double TwipsPerInch = 1440.0;

const QColor GroundColour(0x80, 0x80, 0x80);
const QColor ShadowColour(0x50, 0x50, 0x50);
const QColor BorderColour(0x30, 0x30, 0x30);

qint64 floorDiv(qint64 a, qint64 b)
{
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

qint64 ceilDiv(qint64 a, qint64 b)
{
    return -floorDiv(-a, b);
}

} // namespace

PagePreview::PagePreview(QWidget* parent) : QAbstractScrollArea(parent)
{
    setObjectName("pagePreview");
    viewport()->setObjectName("pagePreviewViewport");
    // Always on: in the fitting modes a bar that comes and goes would change the width the
    // pages are fitted to, and the layout could swing between two states.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The horizontal bar is switched by the layout itself (see relayout), for the same reason.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent fills the ground itself.
    viewport()->setAutoFillBackground(false);
    relayout(anchor());
}

void PagePreview::attach(const PageSource* source)
{
    int keep = currentPage(); // 1-based, 0 when nothing was shown
    const Anchor old = anchor();
    m_source = source;
    m_count = source ? std::max(0, source->pageCount()) : 0;
    m_paper = source ? source->pageSize() : QSizeF();
    if (!m_paper.isValid() || m_paper.isEmpty())
        m_count = 0;

    Anchor at;
    if (m_count > 0) {
        if (keep < 1)
            keep = 1;
        at.page = std::min(keep, m_count) - 1;
        // Stay at the same spot of the page when the page is still there.
        at.fraction = keep <= m_count ? old.fraction : 0.0;
    }
    relayout(at);
}

void PagePreview::setViewMode(int mode)
{
    if (mode < WholePage || mode > MultiplePage || mode == m_mode)
        return;
    const Anchor at = anchor();
    m_mode = mode;
    relayout(at);
}

void PagePreview::setZoom(int percent)
{
    percent = std::clamp(percent, 10, 1000);
    if (percent == m_zoom)
        return;
    const Anchor at = anchor();
    m_zoom = percent;
    relayout(at);
}

void PagePreview::setMultiplePages(int cols, int rows)
{
    // More than a hundred pages across or down would be too small to see, and the bound
    // keeps the layout's sums far from overflowing.
    cols = std::clamp(cols, 1, 100);
    rows = std::clamp(rows, 1, 100);
    if (cols == m_cols && rows == m_rows)
        return;
    const Anchor at = anchor();
    m_cols = cols;
    m_rows = rows;
    relayout(at);
}

int PagePreview::currentPage() const
{
    if (!hasPages())
        return 0;
    return rowAt(m_y) * m_columns + 1;
}

int PagePreview::pageCount() const
{
    return hasPages() ? m_count : 0;
}

void PagePreview::setCurrentPage(int page)
{
    if (!hasPages())
        return;
    page = std::clamp(page, 1, m_count);
    // The gap above the page stays in view; rowAt() then finds this row (see probeOffset).
    scrollToY(rowTop((page - 1) / m_columns) - Gap);
}

// The viewport's size without the horizontal scroll bar; the vertical one is always on.
QSize PagePreview::fullViewportSize() const
{
    QSize size = maximumViewportSize();
    if (horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn)
        size.rheight() += horizontalScrollBar()->sizeHint().height();
    return size;
}

PagePreview::Anchor PagePreview::anchor() const
{
    if (!hasPages())
        return {};
    const qint64 pitch = m_pageH + Gap;
    const int row = rowAt(m_y);
    const double into = double(m_y) + probeOffset() - Gap / 2.0 - double(row) * double(pitch);
    return {row * m_columns, std::clamp(into / double(pitch), 0.0, 1.0)};
}

void PagePreview::relayout(const Anchor& at)
{
    m_inLayout = true;
    const QSize full = fullViewportSize();
    const int barH = horizontalScrollBar()->sizeHint().height();
    m_columns = m_mode == MultiplePage ? m_cols : 1;
    const int rowsInView = m_mode == MultiplePage ? m_rows : 1;

    bool needBar = false;
    if (m_count > 0) {
        // Paper size at 100 %, in pixels.
        const double w100 = m_paper.width() * logicalDpiX() / TwipsPerInch;
        const double h100 = m_paper.height() * logicalDpiY() / TwipsPerInch;
        const double fitW = (full.width() - Gap * (m_columns + 1)) / (m_columns * w100);
        auto fitH = [&](int height) {
            return (height - Gap * (rowsInView + 1)) / (rowsInView * h100);
        };
        auto contentWidth = [&](double factor) {
            return m_columns * std::max(1, qRound(w100 * factor)) + Gap * (m_columns + 1);
        };
        double factor = 1.0;
        switch (m_mode) {
        case WholePage:
        case MultiplePage:
            factor = std::min(fitW, fitH(full.height()));
            break;
        case NormalSize:
            break;
        case Percentage:
            factor = m_zoom / 100.0;
            break;
        case PageWidth:
            factor = fitW;
            break;
        case PageHeight:
            factor = fitH(full.height());
            // A page wider than the viewport brings the horizontal bar, which takes height.
            // Fit to the shorter height unless the page would then fit the width after all:
            // that would hide the bar again and the layout would never settle.
            if (contentWidth(factor) > full.width()) {
                const double shorter = fitH(full.height() - barH);
                if (contentWidth(shorter) > full.width())
                    factor = shorter;
            }
            break;
        }
        m_pageW = std::max(1, qRound(w100 * factor));
        m_pageH = std::max(1, qRound(h100 * factor));
        m_contentW = contentWidth(factor);
        m_rowCount = int((qint64(m_count) + m_columns - 1) / m_columns);
        needBar = m_contentW > full.width();
    } else {
        m_pageW = m_pageH = 0;
        m_contentW = 0;
        m_rowCount = 0;
    }

    // Switching the policy lays the scroll area out at once (when shown); resizeEvent skips
    // that nested call because this one goes on with the new size.
    const Qt::ScrollBarPolicy policy = needBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    if (horizontalScrollBarPolicy() != policy)
        setHorizontalScrollBarPolicy(policy);
    m_viewW = full.width();
    m_viewH = std::max(0, full.height() - (needBar ? barH : 0));

    if (hasPages()) {
        const qint64 pitch = m_pageH + Gap;
        const qint64 contentH = Gap + qint64(m_rowCount) * pitch;
        // Every row can be brought to the top, even the last when pages are short, so that
        // any page can be made current.
        m_maxY = std::max<qint64>(0, std::max(contentH - m_viewH, rowTop(m_rowCount - 1) - Gap));
        m_unit = m_maxY <= MaxBarValue ? 1 : ceilDiv(m_maxY, MaxBarValue);
        m_x = std::clamp(m_x, 0, std::max(0, m_contentW - m_viewW));

        const int row = std::clamp(at.page, 0, m_count - 1) / m_columns;
        const double probe = Gap / 2.0 + (row + at.fraction) * double(pitch);
        m_y = std::clamp<qint64>(std::llround(probe - probeOffset()), 0, m_maxY);
        if (rowAt(m_y) != row)
            m_y = std::min(rowTop(row) - Gap, m_maxY);
    } else {
        m_maxY = 0;
        m_unit = 1;
        m_y = 0;
        m_x = 0;
    }
    syncScrollBars();
    m_inLayout = false;
    viewport()->update();
    announce();
}

// Distance from the viewport's top to the line whose page is the current one: the middle of
// the viewport, or the middle of the top row when pages are shorter than the viewport (so a
// page scrolled to the top is current even when several rows are in view).
double PagePreview::probeOffset() const
{
    const double offset = std::min(m_viewH / 2.0, Gap + m_pageH / 2.0);
    return std::max(offset, Gap / 2.0);
}

// The row whose band (the page with half a gap above and below) holds the probe line.
int PagePreview::rowAt(qint64 y) const
{
    if (m_rowCount <= 0)
        return 0;
    const double line = double(y) + probeOffset() - Gap / 2.0;
    const qint64 row = qint64(std::floor(line / double(m_pageH + Gap)));
    return int(std::clamp<qint64>(row, 0, m_rowCount - 1));
}

qint64 PagePreview::rowTop(int row) const
{
    return Gap + qint64(row) * (m_pageH + Gap);
}

// x of a page column in viewport pixels; the pages are centred when they fit the width.
int PagePreview::pageLeft(int column) const
{
    const int origin = m_contentW <= m_viewW ? (m_viewW - m_contentW) / 2 : -m_x;
    return origin + Gap + column * (m_pageW + Gap);
}

void PagePreview::scrollToY(qint64 y)
{
    y = std::clamp<qint64>(y, 0, m_maxY);
    if (y != m_y) {
        m_y = y;
        syncScrollBars();
        viewport()->update();
    }
    announce();
}

void PagePreview::syncScrollBars()
{
    m_syncing = true;
    QScrollBar* vbar = verticalScrollBar();
    vbar->setRange(0, int(ceilDiv(m_maxY, m_unit)));
    vbar->setPageStep(int(std::max<qint64>(1, m_viewH / m_unit)));
    vbar->setSingleStep(int(std::max<qint64>(1, LineStep / m_unit)));
    vbar->setValue(int(m_y / m_unit));
    QScrollBar* hbar = horizontalScrollBar();
    hbar->setRange(0, std::max(0, m_contentW - m_viewW));
    hbar->setPageStep(std::max(1, m_viewW));
    hbar->setSingleStep(LineStep);
    hbar->setValue(m_x);
    m_syncing = false;
}

void PagePreview::announce()
{
    const int page = currentPage();
    if (page == m_lastAnnounced)
        return;
    m_lastAnnounced = page;
    emit currentPageChanged(page);
}

void PagePreview::paintEvent(QPaintEvent* event)
{
    m_painted.clear();
    QPainter painter(viewport());
    const QRect exposed = event->rect();
    painter.fillRect(exposed, GroundColour);
    if (!m_source || !hasPages())
        return;

    // Rows whose page overlaps the exposed strip, found by arithmetic.
    const qint64 pitch = m_pageH + Gap;
    const qint64 top = m_y + exposed.top();
    const qint64 bottom = m_y + exposed.bottom();
    const qint64 firstRow = std::max<qint64>(0, ceilDiv(top - Gap - m_pageH + 1, pitch));
    const qint64 lastRow = std::min<qint64>(m_rowCount - 1, floorDiv(bottom - Gap, pitch));

    for (qint64 row = firstRow; row <= lastRow; ++row) {
        const int y = int(rowTop(int(row)) - m_y);
        for (int column = 0; column < m_columns; ++column) {
            const qint64 index = row * m_columns + column;
            if (index >= m_count)
                break;
            const QRect page(pageLeft(column), y, m_pageW, m_pageH);
            if (!page.intersects(exposed))
                continue;
            painter.fillRect(page.translated(ShadowOffset, ShadowOffset), ShadowColour);
            painter.setPen(BorderColour);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(page.adjusted(-1, -1, 0, 0));
            painter.fillRect(page, Qt::white);

            // Combined with, not replacing, what the painter has already: when the view is
            // rendered into another painter that painter's offset and clip must stay.
            painter.save();
            painter.setClipRect(page, Qt::IntersectClip);
            painter.translate(page.topLeft());
            painter.scale(m_pageW / m_paper.width(), m_pageH / m_paper.height());
            m_painted.append(int(index));
            m_source->paintPage(&painter, int(index));
            painter.restore();
        }
    }
    painter.end();
    if (!m_painted.isEmpty())
        emit pagesPainted();
}

void PagePreview::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    if (!m_inLayout)
        relayout(anchor());
}

void PagePreview::keyPressEvent(QKeyEvent* event)
{
    if (!hasPages()) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    const int row = rowAt(m_y);
    switch (event->key()) {
    case Qt::Key_PageUp:
        setCurrentPage((row - 1) * m_columns + 1);
        break;
    case Qt::Key_PageDown:
        setCurrentPage(std::min(row + 1, m_rowCount - 1) * m_columns + 1);
        break;
    case Qt::Key_Home:
        setCurrentPage(1);
        break;
    case Qt::Key_End:
        setCurrentPage(m_count);
        break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

void PagePreview::scrollContentsBy(int, int dy)
{
    if (m_syncing)
        return;
    // The bar may count in units of several pixels: move by whole units from where the view
    // stands (a page brought to the top keeps its exact pixel), and let the bar's ends be the
    // document's.
    QScrollBar* vbar = verticalScrollBar();
    if (vbar->value() == vbar->maximum())
        m_y = m_maxY;
    else if (vbar->value() == 0)
        m_y = 0;
    else if (dy != 0)
        m_y = std::clamp<qint64>(m_y - qint64(dy) * m_unit, 0, m_maxY);
    m_x = horizontalScrollBar()->value();
    viewport()->update();
    announce();
}
