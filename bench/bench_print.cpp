// The data list's print preview at 10,000,000 rows: the time from opening the preview to its
// first page painted, the median time to paint one page (screen and PDF), and the time to
// print a range of ten pages deep inside the list to PDF, which must not depend on the pages
// before it.
//
// `--lines N` sets the size of the list (10,000,000 by default).

#include "AppDir.h"
#include "GridPages.h"
#include "PagePreview.h"
#include "ViewerData.h"
#include "bench_viewer_parse.h"
#include "bench_wait.h"
#include "frmGV_DataList.h"
#include "frmGV_PrintPreview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

double milliseconds(const QElapsedTimer& clock)
{
    return clock.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    qint64 lines = 10'000'000;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--lines") == 0)
            lines = std::atoll(argv[i + 1]);
    }
    QTemporaryDir dir;
    AppDir::init({QStringLiteral("bench_print"), QStringLiteral("--appdir"), dir.path()});

    const QString path = dir.filePath(QStringLiteral("list.DAT"));
    if (!writeBenchFile(path, lines)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    ViewerData data;
    QString error;
    if (!data.LoadDataFile(path, &error)) {
        std::fprintf(stderr, "cannot load: %s\n", qPrintable(error));
        return 1;
    }
    QFile::remove(path);
    frmGV_DataList list(&data);
    auto* grid = list.findChild<QTableView*>(QStringLiteral("grdList"));
    std::printf("list rows: %d\n", grid->model()->rowCount());

    // Opening: the window, its pages laid out, until the page view has painted.
    QElapsedTimer clock;
    clock.start();
    frmGV_PrintPreview preview(grid, QStringLiteral("Data List"),
                               QStringLiteral("Print Date : 2026-12-14"), &list);
    auto* view = preview.findChild<PagePreview*>();
    bool painted = false;
    QObject::connect(view, &PagePreview::pagesPainted, [&painted] { painted = true; });
    preview.show();
    if (!waitFor([&painted] { return painted; }, 10000)) {
        std::fprintf(stderr, "the preview never painted a page\n");
        return 1;
    }
    const double firstPage = milliseconds(clock);
    const GridPages* pages = preview.pages();
    const int count = pages->pageCount();
    std::printf("preview opened and painted in %.1f ms; %d pages of %d rows\n", firstPage, count,
                pages->rowsPerPage());

    // One page at the screen's size of a page at 100 %, at pages spread over the list.
    const QSizeF paper = pages->pageSize() * (96.0 / 1440);
    QImage image(paper.toSize(), QImage::Format_ARGB32_Premultiplied);
    std::vector<double> screen;
    for (int i = 0; i < 60; ++i) {
        const int index = int(qint64(count - 1) * i / 59);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.scale(96.0 / 1440, 96.0 / 1440);
        clock.restart();
        pages->paintPage(&painter, index);
        screen.push_back(milliseconds(clock));
    }

    // A range of ten pages in the middle of the list printed to PDF.
    const int from = count / 2;
    QPdfWriter writer(dir.filePath(QStringLiteral("range.pdf")));
    clock.restart();
    std::vector<double> printed;
    QElapsedTimer pageClock;
    pageClock.start();
    const bool ok = pages->print(&writer, from, from + 9, [&](int, int) {
        printed.push_back(milliseconds(pageClock));
        pageClock.restart();
        return true;
    });
    const double rangeMs = milliseconds(clock);
    if (!ok) {
        std::fprintf(stderr, "printing the range failed\n");
        return 1;
    }
    std::printf("screen page ms: median %.2f, max %.2f\n", median(screen),
                *std::max_element(screen.begin(), screen.end()));
    std::printf("PDF page ms: median %.2f; pages %d..%d printed in %.1f ms\n", median(printed),
                from, from + 9, rangeMs);
    std::printf("preview first page ms: %.1f; page ms: %.2f; pages: %d\n", firstPage,
                median(screen), count);
    return 0;
}
