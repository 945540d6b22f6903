// Build step: renders the help pages into the printable manual, one PDF, each page starting
// on a new sheet. Usage: tq_html_to_pdf OUTPUT.pdf PAGE.html...
#include <QFile>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>
#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList arguments = QGuiApplication::arguments();
    if (arguments.size() < 3) {
        std::fprintf(stderr, "usage: tq_html_to_pdf OUTPUT.pdf PAGE.html...\n");
        return 2;
    }
    QPdfWriter pdf(arguments[1]);
    pdf.setTitle(QStringLiteral("TQ Manual"));
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(18, 18, 18, 18), QPageLayout::Millimeter);
    pdf.setResolution(300);
    QPainter painter(&pdf);
    if (!painter.isActive()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(arguments[1]));
        return 1;
    }
    const QRectF page = pdf.pageLayout().paintRectPixels(pdf.resolution());
    for (int i = 2; i < arguments.size(); ++i) {
        QFile file(arguments[i]);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(arguments[i]));
            return 1;
        }
        QTextDocument document;
        // Laid out at a screen-like width, then scaled onto the sheet, so the text keeps its
        // usual size instead of shrinking to printer pixels.
        const double width = 700;
        const double scale = page.width() / width;
        document.setPageSize(QSizeF(width, page.height() / scale));
        document.setHtml(QString::fromUtf8(file.readAll()));
        if (i > 2)
            pdf.newPage();
        for (int sheet = 0; sheet < document.pageCount(); ++sheet) {
            if (sheet > 0)
                pdf.newPage();
            painter.save();
            painter.scale(scale, scale);
            painter.translate(0, -sheet * document.pageSize().height());
            document.drawContents(&painter,
                                  QRectF(0, sheet * document.pageSize().height(), width,
                                         document.pageSize().height()));
            painter.restore();
        }
    }
    return painter.end() ? 0 : 1;
}
