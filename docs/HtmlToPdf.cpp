// Build step: renders the help pages into the printable manual, one PDF, each page starting
// on a new sheet. Pictures are found relative to each page's own folder and scaled down to
// the text width where they are wider. A picture that cannot be loaded fails the step, so a
// page never goes out with a broken image in it.
// Usage: tq_html_to_pdf OUTPUT.pdf PAGE.html...
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPixmap>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextOption>
#include <QUrl>
#include <cstdio>

namespace {

// Pages are laid out at a screen-like width, then scaled onto the sheet, so the text keeps its
// usual size instead of shrinking to printer pixels.
constexpr double LayoutWidth = 700;

QSizeF naturalSize(const QVariant& resource)
{
    if (resource.canConvert<QImage>())
        return resource.value<QImage>().size();
    if (resource.canConvert<QPixmap>())
        return resource.value<QPixmap>().size();
    return {};
}

/// Gives every picture wider than the text its width at the text width, keeping its shape,
/// and lays the document out afresh. Returns the names of pictures that could not be loaded.
QStringList fitImages(QTextDocument& document)
{
    QStringList missing;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // The page's margins come to the blocks (the body's style) and the document's edge.
        const QTextBlockFormat format = block.blockFormat();
        const double textWidth = LayoutWidth - 2 * document.documentMargin() - format.leftMargin() -
                                 format.rightMargin() - format.textIndent();
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isImageFormat())
                continue;
            QTextImageFormat image = fragment.charFormat().toImageFormat();
            const QSizeF size =
                naturalSize(document.resource(QTextDocument::ImageResource, QUrl(image.name())));
            if (size.isEmpty()) {
                missing << image.name();
                continue;
            }
            const double width = image.width() > 0 ? image.width() : size.width();
            if (width <= textWidth)
                continue;
            image.setWidth(textWidth);
            image.setHeight(size.height() * textWidth / size.width());
            QTextCursor cursor(&document);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(image);
        }
    }
    // The first layout placed the pages' breaks around the pictures' full sizes.
    document.markContentsDirty(0, document.characterCount());
    return missing;
}

} // namespace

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
    const double scale = page.width() / LayoutWidth;
    bool complete = true;
    for (int i = 2; i < arguments.size(); ++i) {
        QFile file(arguments[i]);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(arguments[i]));
            return 1;
        }
        QTextDocument document;
        // "images/x.png" in a page means the images folder beside that page.
        document.setBaseUrl(QUrl::fromLocalFile(QFileInfo(arguments[i]).absoluteFilePath()));
        document.setPageSize(QSizeF(LayoutWidth, page.height() / scale));
        // Tabs in preformatted text line up at every eighth character, as in a browser;
        // the default stop is too short for a date.
        QTextOption option = document.defaultTextOption();
        option.setTabStopDistance(
            8 *
            QFontMetricsF(QFont(QStringLiteral("monospace"))).horizontalAdvance(QLatin1Char('0')));
        document.setDefaultTextOption(option);
        document.setHtml(QString::fromUtf8(file.readAll()));
        for (const QString& name : fitImages(document)) {
            std::fprintf(stderr, "%s: cannot load the picture %s\n", qPrintable(arguments[i]),
                         qPrintable(name));
            complete = false;
        }
        if (i > 2)
            pdf.newPage();
        for (int sheet = 0; sheet < document.pageCount(); ++sheet) {
            if (sheet > 0)
                pdf.newPage();
            painter.save();
            painter.scale(scale, scale);
            painter.translate(0, -sheet * document.pageSize().height());
            document.drawContents(&painter, QRectF(0, sheet * document.pageSize().height(),
                                                   LayoutWidth, document.pageSize().height()));
            painter.restore();
        }
    }
    return painter.end() && complete ? 0 : 1;
}
