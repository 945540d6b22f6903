// The print preview's page view: it asks its source only for the pages in view, sizes them
// by view mode, reports the current page and reaches every page of very long documents.
//
// The fake source fills each page (and a margin beyond it, which the view must clip) with a
// colour that encodes the page's index, so a grab of the viewport tells which pages are really
// on screen and where, independently of what the view says it painted.
#include "PagePreview.h"
#include "PageSource.h"

#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <functional>

namespace {

const QSizeF A4(11906, 16838);            // twips, portrait
const QSizeF Letter(12240, 15840);        // 8.5 × 11 in
const QSizeF SmallCard(2880, 4320);       // 2 × 3 in
const QSizeF WideLandscape(24480, 15840); // 17 × 11 in
const QSize ViewSize(600, 800);

QRgb colourOf(int index)
{
    return qRgb(0xF0 | ((index >> 16) & 0x0F), (index >> 8) & 0xFF, index & 0xFF);
}

/// The page index a pixel belongs to, or -1 for ground, border, shadow and white.
int indexOf(QRgb pixel)
{
    if (qRed(pixel) < 0xF0 || (pixel & 0xFFFFFF) == 0xFFFFFF)
        return -1;
    return ((qRed(pixel) & 0x0F) << 16) | (qGreen(pixel) << 8) | qBlue(pixel);
}

class FakePages : public PageSource
{
public:
    FakePages(int count, QSizeF paper) : m_count(count), m_paper(paper) {}

    int pageCount() const override { return m_count; }
    QSizeF pageSize() const override { return m_paper; }
    void paintPage(QPainter* painter, int index) const override
    {
        asked.append(index);
        // Deliberately larger than the paper: the view has to clip to the page.
        const qreal beyond = 2000;
        painter->fillRect(
            QRectF(-beyond, -beyond, m_paper.width() + 2 * beyond, m_paper.height() + 2 * beyond),
            QColor(colourOf(index)));
    }

    int m_count;
    QSizeF m_paper;
    mutable QList<int> asked;
};

/// Bounding box of every page seen in the image, by page index.
QMap<int, QRect> pagesIn(const QImage& grabbed)
{
    const QImage image = grabbed.convertToFormat(QImage::Format_RGB32);
    QMap<int, QRect> found;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int x = 0;
        while (x < image.width()) {
            const int index = indexOf(line[x]);
            int end = x + 1;
            while (end < image.width() && indexOf(line[end]) == index)
                ++end;
            if (index >= 0) {
                QRect& box = found[index];
                const QRect run(x, y, end - x, 1);
                box = box.isNull() ? run : box.united(run);
            }
            x = end;
        }
    }
    return found;
}

/// Paints the viewport afresh and returns the pages visible in it.
QMap<int, QRect> grabPages(PagePreview& view, const FakePages& source)
{
    source.asked.clear();
    return pagesIn(view.viewport()->grab().toImage());
}

bool showAt(PagePreview& view, QSize size = ViewSize)
{
    view.resize(size);
    view.show();
    return QTest::qWaitForWindowExposed(&view);
}

} // namespace

class TestPagePreview : public QObject
{
    Q_OBJECT
private slots:
    void paintsOnlyVisiblePages_data();
    void paintsOnlyVisiblePages();
    void pageSizePerMode_data();
    void pageSizePerMode();
    void currentPageInLongDocument_data();
    void currentPageInLongDocument();
    void settingsAndResizeKeepCurrentPage();
    void attachKeepsOrClampsPage_data();
    void attachKeepsOrClampsPage();
    void nothingToShow_data();
    void nothingToShow();
};

void TestPagePreview::paintsOnlyVisiblePages_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<int>("cols");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("page");
    QTest::addColumn<double>("shift"); // viewport heights scrolled down after going to `page`
    QTest::addColumn<QList<int>>("expected"); // pages that must be among those painted
    QTest::addColumn<bool>("exact");          // and no others

    const int whole = PagePreview::WholePage;
    const int multiple = PagePreview::MultiplePage;
    const int normal = PagePreview::NormalSize;
    const int percentage = PagePreview::Percentage;
    QTest::newRow("whole page, first")
        << whole << 100 << 1 << 1 << 1 << 0.0 << QList<int>{0} << true;
    QTest::newRow("whole page, middle")
        << whole << 100 << 1 << 1 << 100000 << 0.0 << QList<int>{99999} << true;
    QTest::newRow("whole page, between two")
        << whole << 100 << 1 << 1 << 100000 << 0.5 << QList<int>{99999, 100000} << true;
    QTest::newRow("whole page, last")
        << whole << 100 << 1 << 1 << 200000 << 0.0 << QList<int>{199999} << true;
    // A4 in this viewport: two columns are limited by the height, three by the width, so
    // a third row of three peeks in below the two asked for.
    QTest::newRow("multiple 2x2") << multiple << 100 << 2 << 2 << 1 << 0.0 << QList<int>{0, 1, 2, 3}
                                  << true;
    QTest::newRow("multiple 2x2, deep") << multiple << 100 << 2 << 2 << 150001 << 0.0
                                        << QList<int>{150000, 150001, 150002, 150003} << true;
    QTest::newRow("multiple 3x2") << multiple << 100 << 3 << 2 << 150001 << 0.0
                                  << QList<int>{150000, 150001, 150002, 150003, 150004, 150005}
                                  << false;
    QTest::newRow("multiple, counts below one are one")
        << multiple << 100 << 0 << -2 << 7 << 0.0 << QList<int>{6} << true;
    QTest::newRow("normal size, inside one page")
        << normal << 100 << 1 << 1 << 500 << 0.2 << QList<int>{499} << true;
    QTest::newRow("normal size, across a boundary")
        << normal << 100 << 1 << 1 << 500 << 0.5 << QList<int>{499, 500} << true;
    QTest::newRow("25 %, several pages")
        << percentage << 25 << 1 << 1 << 1000 << 0.1 << QList<int>{999, 1000, 1001} << false;
    QTest::newRow("400 %, last page")
        << percentage << 400 << 1 << 1 << 200000 << 0.0 << QList<int>{199999} << true;
}

void TestPagePreview::paintsOnlyVisiblePages()
{
    QFETCH(int, mode);
    QFETCH(int, zoom);
    QFETCH(int, cols);
    QFETCH(int, rows);
    QFETCH(int, page);
    QFETCH(double, shift);
    QFETCH(QList<int>, expected);
    QFETCH(bool, exact);

    FakePages source(200000, A4);
    PagePreview view;
    QVERIFY(showAt(view));
    view.setViewMode(mode);
    view.setZoom(zoom);
    view.setMultiplePages(cols, rows);
    view.attach(&source);
    view.setCurrentPage(page);
    QScrollBar* bar = view.verticalScrollBar();
    bar->setValue(bar->value() + int(shift * view.viewport()->height()));

    QSignalSpy painted(&view, &PagePreview::pagesPainted);
    const QMap<int, QRect> seen = grabPages(view, source);

    // What the source was asked for is what the view reports, each page once, and exactly
    // the pages that can be seen.
    QCOMPARE(view.lastPaintedPages(), source.asked);
    QList<int> asked = source.asked;
    std::sort(asked.begin(), asked.end());
    QVERIFY(std::adjacent_find(asked.begin(), asked.end()) == asked.end());
    QCOMPARE(asked, seen.keys());
    QCOMPARE(painted.count(), 1);
    if (exact)
        QCOMPARE(asked, expected);
    for (int wanted : expected)
        QVERIFY2(asked.contains(wanted), qPrintable(QString::number(wanted)));
}

void TestPagePreview::pageSizePerMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<int>("cols");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QSizeF>("paper");

    QTest::newRow("normal size") << int(PagePreview::NormalSize) << 100 << 1 << 1 << SmallCard;
    QTest::newRow("25 %") << int(PagePreview::Percentage) << 25 << 1 << 1 << SmallCard;
    QTest::newRow("150 %") << int(PagePreview::Percentage) << 150 << 1 << 1 << SmallCard;
    QTest::newRow("200 %") << int(PagePreview::Percentage) << 200 << 1 << 1 << SmallCard;
    QTest::newRow("whole page, portrait") << int(PagePreview::WholePage) << 100 << 1 << 1 << Letter;
    QTest::newRow("whole page, landscape")
        << int(PagePreview::WholePage) << 100 << 1 << 1 << WideLandscape;
    QTest::newRow("page width") << int(PagePreview::PageWidth) << 100 << 1 << 1 << Letter;
    QTest::newRow("page height") << int(PagePreview::PageHeight) << 100 << 1 << 1 << Letter;
    // Wider than the viewport: the horizontal scroll bar comes and the page fits what is left.
    QTest::newRow("page height, wide paper")
        << int(PagePreview::PageHeight) << 100 << 1 << 1 << WideLandscape;
    QTest::newRow("multiple 3x2") << int(PagePreview::MultiplePage) << 100 << 3 << 2 << Letter;
    QTest::newRow("multiple 2x3, landscape")
        << int(PagePreview::MultiplePage) << 100 << 2 << 3 << WideLandscape;
}

void TestPagePreview::pageSizePerMode()
{
    QFETCH(int, mode);
    QFETCH(int, zoom);
    QFETCH(int, cols);
    QFETCH(int, rows);
    QFETCH(QSizeF, paper);

    FakePages source(50, paper);
    PagePreview view;
    QVERIFY(showAt(view));
    view.attach(&source);
    view.setViewMode(mode);
    view.setZoom(zoom);
    view.setMultiplePages(cols, rows);

    const QMap<int, QRect> seen = grabPages(view, source);
    QVERIFY(seen.contains(0));
    const QRect first = seen.value(0);
    const int gap = first.top(); // the view is at the top of the document
    QVERIFY2(gap > 0 && gap < 40, qPrintable(QString::number(gap)));

    const int viewW = view.viewport()->width();
    const int viewH = view.viewport()->height();
    const double w100 = paper.width() * view.logicalDpiX() / 1440.0;
    const double h100 = paper.height() * view.logicalDpiY() / 1440.0;
    const int across = mode == PagePreview::MultiplePage ? cols : 1;
    const int down = mode == PagePreview::MultiplePage ? rows : 1;
    const double fitWidth = (viewW - gap * (across + 1)) / (across * w100);
    const double fitHeight = (viewH - gap * (down + 1)) / (down * h100);
    double factor = 1.0;
    switch (mode) {
    case PagePreview::NormalSize:
        factor = 1.0;
        break;
    case PagePreview::Percentage:
        factor = zoom / 100.0;
        break;
    case PagePreview::PageWidth:
        factor = fitWidth;
        break;
    case PagePreview::PageHeight:
        factor = fitHeight;
        break;
    default:
        factor = std::min(fitWidth, fitHeight);
        break;
    }
    const double expectW = w100 * factor;
    const double expectH = h100 * factor;
    // Only the part of a page inside the viewport can be measured.
    const double visibleW = std::min(expectW, double(viewW - first.left()));
    const double visibleH = std::min(expectH, double(viewH - gap));
    QVERIFY2(std::abs(first.width() - visibleW) <= 2,
             qPrintable(QString("width %1, expected %2").arg(first.width()).arg(visibleW)));
    QVERIFY2(std::abs(first.height() - visibleH) <= 2,
             qPrintable(QString("height %1, expected %2").arg(first.height()).arg(visibleH)));

    // Pages narrower than the viewport are centred; every page of a MultiplePage screen shows.
    const int blockW = across * first.width() + (across - 1) * gap;
    if (blockW + 2 * gap <= viewW)
        QVERIFY(std::abs(first.left() - (viewW - first.left() - blockW)) <= 1);
    if (mode == PagePreview::MultiplePage) {
        // All cols × rows pages whole in view (more rows may peek in when the width limits).
        const QRect viewport = view.viewport()->rect();
        for (int index = 0; index < cols * rows; ++index)
            QVERIFY(viewport.contains(seen.value(index)) && !seen.value(index).isEmpty());
    }
}

void TestPagePreview::currentPageInLongDocument_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<int>("cols");
    QTest::addColumn<int>("lastRowPage"); // what End makes current
    QTest::addColumn<int>("maxUnit");     // most document pixels per scroll-bar step

    // 200,000 A4 pages at 400 % are about 9e8 pixels, at 1000 % over 2e9: more than an int.
    QTest::newRow("400 %") << int(PagePreview::Percentage) << 400 << 1 << 200000 << 1;
    QTest::newRow("1000 %") << int(PagePreview::Percentage) << 1000 << 1 << 200000 << 4;
    QTest::newRow("multiple 3x2") << int(PagePreview::MultiplePage) << 100 << 3 << 199999 << 1;
}

void TestPagePreview::currentPageInLongDocument()
{
    QFETCH(int, mode);
    QFETCH(int, zoom);
    QFETCH(int, cols);
    QFETCH(int, lastRowPage);
    QFETCH(int, maxUnit);

    FakePages source(200000, A4);
    PagePreview view;
    QVERIFY(showAt(view));
    view.setViewMode(mode);
    view.setZoom(zoom);
    view.setMultiplePages(cols, 2);
    QSignalSpy changed(&view, &PagePreview::currentPageChanged);
    view.attach(&source);
    QCOMPARE(view.pageCount(), 200000);

    // Each step announces its new page once.
    auto expectStep = [&](int page) {
        if (view.currentPage() != page || changed.count() != 1 ||
            changed.first().first().toInt() != page) {
            return QString("current %1, %2 announcements, expected page %3")
                .arg(view.currentPage())
                .arg(changed.count())
                .arg(page);
        }
        changed.clear();
        return QString();
    };
    QCOMPARE(expectStep(1), QString());
    QTest::keyClick(&view, Qt::Key_PageDown);
    QCOMPARE(expectStep(1 + cols), QString());
    QTest::keyClick(&view, Qt::Key_PageDown);
    QCOMPARE(expectStep(1 + 2 * cols), QString());
    QTest::keyClick(&view, Qt::Key_PageUp);
    QCOMPARE(expectStep(1 + cols), QString());
    QTest::keyClick(&view, Qt::Key_End);
    QCOMPARE(expectStep(lastRowPage), QString());
    QTest::keyClick(&view, Qt::Key_PageDown); // nowhere further to go
    QCOMPARE(changed.count(), 0);

    // The last page is really on screen, and with the bar at its end so is its bottom.
    QScrollBar* bar = view.verticalScrollBar();
    QVERIFY(grabPages(view, source).contains(199999));
    bar->setValue(bar->maximum());
    QCOMPARE(view.currentPage(), lastRowPage);
    QVERIFY(changed.isEmpty());
    const QMap<int, QRect> atEnd = grabPages(view, source);
    QVERIFY(atEnd.contains(199999));
    // (Short rows leave grey below the last: every row can come to the top.)
    const int below = view.viewport()->height() - 1 - atEnd.value(199999).bottom();
    QVERIFY2(below > 0 && (cols > 1 || below < 40), qPrintable(QString::number(below)));

    QTest::keyClick(&view, Qt::Key_Home);
    QCOMPARE(expectStep(1), QString());
    QCOMPARE(bar->value(), 0);

    // setCurrentPage brings the page's top to the top of the viewport.
    const int target = 123457; // first page of its row in both layouts
    view.setCurrentPage(target);
    QCOMPARE(expectStep(target), QString());
    QMap<int, QRect> seen = grabPages(view, source);
    QVERIFY(seen.contains(target - 1));
    const int top = seen.value(target - 1).top();
    QVERIFY2(top >= 0 && top < 40, qPrintable(QString::number(top)));
    view.setCurrentPage(target);
    QCOMPARE(changed.count(), 0);

    // A few steps of the bar move the pages by whole units and keep the page current.
    bar->setValue(bar->value() - 7);
    seen = grabPages(view, source);
    const int moved = seen.value(target - 1).top() - top;
    QVERIFY2(moved >= 7 && moved <= 7 * maxUnit && moved % 7 == 0,
             qPrintable(QString::number(moved)));
    if (maxUnit == 1)
        QCOMPARE(moved, 7);
    QCOMPARE(changed.count(), 0);

    // Scrolling on with the bar's page steps reaches a later page (row), announced once.
    // (A page step may pass several short rows at once.)
    for (int step = 0; step < 50 && changed.isEmpty(); ++step)
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    const int reached = view.currentPage();
    QVERIFY(reached > target && (reached - 1) % cols == 0);
    if (cols == 1)
        QCOMPARE(reached, target + 1);
    QCOMPARE(expectStep(reached), QString());
}

void TestPagePreview::settingsAndResizeKeepCurrentPage()
{
    FakePages source(1000, A4);
    PagePreview view;
    QVERIFY(showAt(view));
    view.setViewMode(PagePreview::NormalSize);
    view.attach(&source);
    view.setCurrentPage(357);
    QCOMPARE(view.currentPage(), 357);
    QSignalSpy changed(&view, &PagePreview::currentPageChanged);

    struct Step
    {
        const char* name;
        std::function<void()> apply;
    };
    const QList<Step> steps{
        {"whole page", [&] { view.setViewMode(PagePreview::WholePage); }},
        {"page width", [&] { view.setViewMode(PagePreview::PageWidth); }},
        {"25 %",
         [&] {
             view.setViewMode(PagePreview::Percentage);
             view.setZoom(25);
         }},
        {"300 %", [&] { view.setZoom(300); }},
        {"page height", [&] { view.setViewMode(PagePreview::PageHeight); }},
        {"multiple 1x4",
         [&] {
             view.setMultiplePages(1, 4);
             view.setViewMode(5);
         }},
        {"multiple 2x2", [&] { view.setMultiplePages(2, 2); }}, // 357 starts a row of two
        {"smaller window", [&] { view.resize(300, 250); }},
        {"wider window", [&] { view.resize(900, 500); }},
        {"normal size", [&] { view.setViewMode(PagePreview::NormalSize); }},
        {"mode 6 is ignored", [&] { view.setViewMode(6); }},
        {"mode -1 is ignored", [&] { view.setViewMode(-1); }},
    };
    for (const Step& step : steps) {
        step.apply();
        QVERIFY2(view.currentPage() == 357 && changed.isEmpty(),
                 qPrintable(QString("%1: page %2, %3 announcements")
                                .arg(step.name)
                                .arg(view.currentPage())
                                .arg(changed.count())));
        QVERIFY2(grabPages(view, source).contains(356), step.name);
    }
    QCOMPARE(view.viewMode(), int(PagePreview::NormalSize));

    view.setZoom(5);
    QCOMPARE(view.zoom(), 10);
    view.setZoom(5000);
    QCOMPARE(view.zoom(), 1000);
}

void TestPagePreview::attachKeepsOrClampsPage_data()
{
    QTest::addColumn<int>("before"); // page count first shown, 0 for no source
    QTest::addColumn<int>("goTo");
    QTest::addColumn<int>("after");    // page count when attached again
    QTest::addColumn<QSizeF>("paper"); // paper when attached again
    QTest::addColumn<int>("expected");

    QTest::newRow("page still there") << 100 << 80 << 120 << A4 << 80;
    QTest::newRow("paper turned") << 100 << 80 << 100 << QSizeF(16838, 11906) << 80;
    QTest::newRow("fewer pages") << 100 << 80 << 50 << A4 << 50;
    QTest::newRow("one page left") << 100 << 80 << 1 << A4 << 1;
    QTest::newRow("from no source") << 0 << 0 << 30 << A4 << 1;
}

void TestPagePreview::attachKeepsOrClampsPage()
{
    QFETCH(int, before);
    QFETCH(int, goTo);
    QFETCH(int, after);
    QFETCH(QSizeF, paper);
    QFETCH(int, expected);

    // The owner re-attaches the same source after changing it (margins, orientation...).
    FakePages source(before, A4);
    PagePreview view;
    QVERIFY(showAt(view));
    view.setViewMode(PagePreview::PageWidth);
    if (before > 0) {
        view.attach(&source);
        view.setCurrentPage(goTo);
    }
    const int was = view.currentPage();
    QSignalSpy changed(&view, &PagePreview::currentPageChanged);

    source.m_count = after;
    source.m_paper = paper;
    view.attach(&source);
    QCOMPARE(view.pageCount(), after);
    QCOMPARE(view.currentPage(), expected);
    QCOMPARE(changed.count(), was == expected ? 0 : 1);
    if (was != expected)
        QCOMPARE(changed.first().first().toInt(), expected);
    QVERIFY(grabPages(view, source).contains(expected - 1));
}

void TestPagePreview::nothingToShow_data()
{
    QTest::addColumn<bool>("attachFirst");
    QTest::addColumn<int>("count"); // -1: detach with nullptr

    QTest::newRow("never attached") << false << -1;
    QTest::newRow("detached") << true << -1;
    QTest::newRow("source without pages") << true << 0;
}

void TestPagePreview::nothingToShow()
{
    QFETCH(bool, attachFirst);
    QFETCH(int, count);

    FakePages source(40, A4);
    PagePreview view;
    QVERIFY(showAt(view));
    if (attachFirst) {
        view.attach(&source);
        view.setCurrentPage(12);
    }
    QSignalSpy changed(&view, &PagePreview::currentPageChanged);
    if (count < 0) {
        view.attach(nullptr);
    } else {
        source.m_count = count;
        view.attach(&source);
    }
    QCOMPARE(view.currentPage(), 0);
    QCOMPARE(view.pageCount(), 0);
    QCOMPARE(changed.count(), attachFirst ? 1 : 0);

    view.setCurrentPage(5);
    QTest::keyClick(&view, Qt::Key_End);
    QCOMPARE(view.currentPage(), 0);

    QSignalSpy painted(&view, &PagePreview::pagesPainted);
    source.asked.clear();
    const QImage image = view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QVERIFY(source.asked.isEmpty());
    QVERIFY(view.lastPaintedPages().isEmpty());
    QCOMPARE(painted.count(), 0);
    // Plain ground, no page frames.
    const QRgb ground = image.pixel(0, 0);
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7)
            QCOMPARE(image.pixel(x, y), ground);
}

QTEST_MAIN(TestPagePreview)
#include "test_pagepreview.moc"
