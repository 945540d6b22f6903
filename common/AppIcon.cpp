#include "AppIcon.h"

#include "QuantityColors.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <algorithm>

namespace AppIcon {

namespace {

/// Every picture is laid out on a 256-unit square and scaled to the size asked for; below
/// a few sizes the small details (keys, grid, text lines, the SV digits) are left out, since
/// at a handful of pixels they only blur the parts that carry the picture.
constexpr double Units = 256.0;

/// The sizes the icon carries: the desktop's usual ones, from a menu's to a launcher's.
constexpr int IconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

const QColor Slate(52, 61, 75);     // the two programs' tiles
const QColor SlateEdge(33, 39, 49); // their outline, so they stand out on a dark panel
const QColor Glass(14, 16, 20);     // the controller's display window
const QColor KeyFace(150, 162, 178);
const QColor Paper(255, 255, 255);
const QColor PaperEdge(118, 124, 134);
const QColor PaperFold(214, 218, 224);
const QColor TextLine(186, 192, 202);
const QColor GridLine(224, 228, 234);

QColor quantity(int value)
{
    return ColorValue::toColor(value);
}

/// One painting at one size: the painter scaled to picture units, and the size in pixels so
/// that strokes can be kept at least a pixel or so wide however small the picture.
struct Canvas
{
    QPainter& painter;
    int size;

    double scale() const { return size / Units; }
    /// A width in picture units that is never thinner than minPixels on screen.
    double width(double units, double minPixels) const
    {
        return std::max(units, minPixels / scale());
    }
    QPen pen(const QColor& color, double units, double minPixels) const
    {
        QPen line(color, width(units, minPixels));
        line.setJoinStyle(Qt::RoundJoin);
        line.setCapStyle(Qt::RoundCap);
        return line;
    }
};

// ---- seven-segment digits -----------------------------------------------------------------

/// Segments a (top) to g (middle), bit 0 to bit 6, lit for each digit.
constexpr unsigned char DigitSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66,
                                             0x6D, 0x7D, 0x07, 0x7F, 0x6F};

/// A segment as a six-cornered bar from one end to the other, thickness t.
QPolygonF segment(QPointF from, QPointF to, double t)
{
    const bool across = from.y() == to.y();
    const double h = t / 2;
    if (across) {
        return QPolygonF({from,
                          {from.x() + h, from.y() - h},
                          {to.x() - h, to.y() - h},
                          to,
                          {to.x() - h, to.y() + h},
                          {from.x() + h, from.y() + h}});
    }
    return QPolygonF({from,
                      {from.x() + h, from.y() + h},
                      {to.x() + h, to.y() - h},
                      to,
                      {to.x() - h, to.y() - h},
                      {from.x() - h, from.y() + h}});
}

/// One digit in the box, as a controller's display lights it.
void drawDigit(QPainter& painter, const QRectF& box, int digit, const QColor& color)
{
    const double t = box.width() * 0.24;
    const double gap = t * 0.18;
    const double left = box.left() + t / 2;
    const double right = box.right() - t / 2;
    const double top = box.top() + t / 2;
    const double middle = box.center().y();
    const double bottom = box.bottom() - t / 2;
    const QPolygonF segments[7] = {segment({left + gap, top}, {right - gap, top}, t),        // a
                                   segment({right, top + gap}, {right, middle - gap}, t),    // b
                                   segment({right, middle + gap}, {right, bottom - gap}, t), // c
                                   segment({left + gap, bottom}, {right - gap, bottom}, t),  // d
                                   segment({left, middle + gap}, {left, bottom - gap}, t),   // e
                                   segment({left, top + gap}, {left, middle - gap}, t),      // f
                                   segment({left + gap, middle}, {right - gap, middle}, t)}; // g
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    for (int s = 0; s < 7; ++s) {
        if (DigitSegments[digit] & (1u << s))
            painter.drawPolygon(segments[s]);
    }
}

/// A number's digits side by side across the box.
void drawNumber(QPainter& painter, const QRectF& box, const QString& digits, const QColor& color)
{
    const int count = int(digits.size());
    const double pitch = box.width() / count;
    const double digitWidth = pitch * 0.78;
    for (int i = 0; i < count; ++i) {
        const QRectF cell(box.left() + i * pitch + (pitch - digitWidth) / 2, box.top(), digitWidth,
                          box.height());
        drawDigit(painter, cell, digits[i].digitValue(), color);
    }
}

// ---- the pictures -------------------------------------------------------------------------

/// The programs' common ground: a dark rounded tile.
void drawTile(const Canvas& canvas)
{
    canvas.painter.setPen(canvas.pen(SlateEdge, 6, 1));
    canvas.painter.setBrush(Slate);
    canvas.painter.drawRoundedRect(QRectF(12, 12, 232, 232), 40, 40);
}

/// Where the controller's parts lie at the small sizes, in whole pixels: there the digits are
/// drawn pixel by pixel, as scaled outlines would smear into a red blot.
struct SmallController
{
    int size;
    QRect display;
    QPoint digits; ///< top left of the first digit
    int digitWidth;
    int digitHeight;
    int stroke;
    int digitGap;
    QRect sv;
    int keyTop;
    int keyHeight;
    int keyWidth;
    int keyPitch;
    int firstKey;
};

/// Three keys below the display at the small sizes, four from 32 pixels up.
constexpr int SmallKeys = 3;

const SmallController SmallControllers[] = {
    {16, {2, 2, 12, 10}, {4, 3}, 3, 5, 1, 2, {4, 9, 8, 1}, 13, 1, 2, 4, 3},
    {22, {3, 3, 16, 13}, {5, 4}, 5, 9, 1, 2, {5, 14, 12, 1}, 17, 2, 3, 5, 4},
    {24, {3, 3, 18, 14}, {5, 4}, 6, 10, 2, 2, {5, 15, 14, 1}, 19, 2, 4, 6, 4},
};

/// One digit of whole-pixel bars, each stroke pixels thick.
void drawPixelDigit(QPainter& painter, const QRect& box, int digit, int stroke)
{
    const int x = box.left();
    const int y = box.top();
    const int w = box.width();
    const int h = box.height();
    const int half = (h - stroke) / 2;
    const QRect segments[7] = {{x, y, w, stroke},
                               {x + w - stroke, y, stroke, half + stroke},
                               {x + w - stroke, y + half, stroke, h - half},
                               {x, y + h - stroke, w, stroke},
                               {x, y + half, stroke, h - half},
                               {x, y, stroke, half + stroke},
                               {x, y + half, w, stroke}};
    for (int s = 0; s < 7; ++s) {
        if (DigitSegments[digit] & (1u << s))
            painter.fillRect(segments[s], painter.brush());
    }
}

void drawSmallController(QPainter& painter, const SmallController& layout)
{
    painter.save();
    painter.resetTransform();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(layout.display, Glass);
    painter.setBrush(quantity(QuantityColors::BrightPV));
    const QString reading = QStringLiteral("25");
    for (int i = 0; i < int(reading.size()); ++i) {
        const QRect box(layout.digits.x() + i * (layout.digitWidth + layout.digitGap),
                        layout.digits.y(), layout.digitWidth, layout.digitHeight);
        drawPixelDigit(painter, box, reading[i].digitValue(), layout.stroke);
    }
    painter.fillRect(layout.sv, quantity(QuantityColors::BrightSV));
    for (int k = 0; k < SmallKeys; ++k) {
        painter.fillRect(QRect(layout.firstKey + k * layout.keyPitch, layout.keyTop,
                               layout.keyWidth, layout.keyHeight),
                         KeyFace);
    }
    painter.restore();
}

/// The controller: its display with the PV reading in red over the SV line in green, and its
/// keys below.
void drawController(const Canvas& canvas)
{
    QPainter& painter = canvas.painter;
    drawTile(canvas);
    for (const SmallController& layout : SmallControllers) {
        if (layout.size == canvas.size) {
            drawSmallController(painter, layout);
            return;
        }
    }

    const QRectF display(34, 34, 188, 140);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Glass);
    painter.drawRoundedRect(display, 14, 14);
    const QColor pv = quantity(QuantityColors::BrightPV);
    const QColor sv = quantity(QuantityColors::BrightSV);
    drawNumber(painter, QRectF(50, 50, 156, 76), QStringLiteral("125"), pv);
    if (canvas.size >= 64) {
        drawNumber(painter, QRectF(138, 134, 68, 30), QStringLiteral("120"), sv);
    } else {
        painter.setBrush(sv);
        painter.drawRoundedRect(QRectF(110, 142, 96, 16), 4, 4);
    }

    painter.setBrush(KeyFace);
    const int keys = 4;
    const double pitch = display.width() / keys;
    for (int k = 0; k < keys; ++k)
        painter.drawRoundedRect(
            QRectF(display.left() + k * pitch + pitch * 0.15, 192, pitch * 0.7, 28), 8, 8);
}

/// The viewer: a chart on the tile, PV in red following SV in green, MV in amber.
void drawViewer(const Canvas& canvas)
{
    QPainter& painter = canvas.painter;
    drawTile(canvas);
    const QRectF plot(32, 32, 192, 192);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Paper);
    painter.drawRoundedRect(plot, 14, 14);

    if (canvas.size >= 48) {
        painter.setPen(canvas.pen(GridLine, 4, 0.8));
        for (int i = 1; i < 4; ++i) {
            const double y = plot.top() + i * plot.height() / 4;
            const double x = plot.left() + i * plot.width() / 4;
            painter.drawLine(QPointF(plot.left() + 10, y), QPointF(plot.right() - 10, y));
            painter.drawLine(QPointF(x, plot.top() + 10), QPointF(x, plot.bottom() - 10));
        }
    }

    const double stroke = canvas.width(13, 1.4);
    QPainterPath mv(QPointF(48, 112));
    mv.lineTo(88, 112);
    mv.cubicTo(108, 112, 118, 178, 148, 178);
    mv.lineTo(208, 172);
    QPainterPath sv(QPointF(48, 196));
    sv.lineTo(112, 80);
    sv.lineTo(208, 80);
    QPainterPath pv(QPointF(48, 204));
    pv.cubicTo(84, 196, 100, 60, 136, 64);
    pv.cubicTo(160, 66, 172, 84, 208, 80);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(canvas.pen(quantity(QuantityColors::DarkMV), stroke, 0));
    painter.drawPath(mv);
    painter.setPen(canvas.pen(quantity(QuantityColors::DarkSV), stroke, 0));
    painter.drawPath(sv);
    painter.setPen(canvas.pen(quantity(QuantityColors::DarkPV), stroke, 0));
    painter.drawPath(pv);
}

/// A document sheet with its top right corner folded, and grey text lines at the head when
/// there is room for them. Returns the area left free below for the sheet's own picture.
QRectF drawSheet(const Canvas& canvas)
{
    QPainter& painter = canvas.painter;
    const double fold = 52;
    const QRectF page(44, 14, 168, 228);
    QPainterPath outline(page.topLeft());
    outline.lineTo(page.right() - fold, page.top());
    outline.lineTo(page.right(), page.top() + fold);
    outline.lineTo(page.bottomRight());
    outline.lineTo(page.bottomLeft());
    outline.closeSubpath();
    painter.setPen(canvas.pen(PaperEdge, 7, 1));
    painter.setBrush(Paper);
    painter.drawPath(outline);

    QPainterPath corner(QPointF(page.right() - fold, page.top()));
    corner.lineTo(page.right() - fold, page.top() + fold);
    corner.lineTo(page.right(), page.top() + fold);
    corner.closeSubpath();
    painter.setBrush(PaperFold);
    painter.drawPath(corner);

    if (canvas.size >= 32) {
        painter.setPen(canvas.pen(TextLine, 10, 1));
        painter.drawLine(QPointF(70, 46), QPointF(132, 46));
        painter.drawLine(QPointF(70, 72), QPointF(150, 72));
        return QRectF(66, 100, 124, 120);
    }
    return QRectF(64, 84, 128, 136);
}

/// The data file: a sheet with a small chart, PV over its SV.
void drawDataFile(const Canvas& canvas)
{
    QPainter& painter = canvas.painter;
    const QRectF chart = drawSheet(canvas);
    if (canvas.size >= 48) {
        painter.setPen(canvas.pen(GridLine, 4, 0.8));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(chart);
    }
    const double stroke = canvas.width(12, 1.4);
    auto at = [&](double fx, double fy) {
        return QPointF(chart.left() + fx * chart.width(), chart.top() + fy * chart.height());
    };
    QPainterPath sv(at(0.08, 0.86));
    sv.lineTo(at(0.45, 0.28));
    sv.lineTo(at(0.92, 0.28));
    QPainterPath pv(at(0.08, 0.94));
    pv.cubicTo(at(0.30, 0.90), at(0.40, 0.08), at(0.58, 0.14));
    pv.cubicTo(at(0.72, 0.18), at(0.80, 0.30), at(0.92, 0.28));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(canvas.pen(quantity(QuantityColors::DarkSV), stroke, 0));
    painter.drawPath(sv);
    painter.setPen(canvas.pen(quantity(QuantityColors::DarkPV), stroke, 0));
    painter.drawPath(pv);
}

/// The pattern file: a sheet with a ramp and soak profile, the SV program, shaded below.
void drawPatternFile(const Canvas& canvas)
{
    QPainter& painter = canvas.painter;
    const QRectF chart = drawSheet(canvas);
    auto at = [&](double fx, double fy) {
        return QPointF(chart.left() + fx * chart.width(), chart.top() + fy * chart.height());
    };
    const QPolygonF profile({at(0.06, 0.84), at(0.22, 0.84), at(0.46, 0.16), at(0.66, 0.16),
                             at(0.78, 0.52), at(0.94, 0.52)});
    QPolygonF area = profile;
    area << at(0.94, 0.96) << at(0.06, 0.96);
    QColor shade = quantity(QuantityColors::BrightSV);
    shade.setAlpha(90);
    painter.setPen(Qt::NoPen);
    painter.setBrush(shade);
    painter.drawPolygon(area);

    painter.setBrush(Qt::NoBrush);
    const QColor line = quantity(QuantityColors::DarkSV);
    painter.setPen(canvas.pen(line, 12, 1.4));
    painter.drawPolyline(profile);
    if (canvas.size >= 64) {
        // The segments' ends, where the program changes from ramp to soak.
        painter.setPen(Qt::NoPen);
        painter.setBrush(line);
        for (const QPointF& corner : profile)
            painter.drawEllipse(corner, 12, 12);
    }
}

} // namespace

QStringList names()
{
    return {QStringLiteral("tq"), QStringLiteral("tq-gview"), QStringLiteral("tq-data"),
            QStringLiteral("tq-pattern")};
}

QImage draw(const QString& name, int size)
{
    void (*picture)(const Canvas&) = nullptr;
    if (name == QLatin1String("tq"))
        picture = drawController;
    else if (name == QLatin1String("tq-gview"))
        picture = drawViewer;
    else if (name == QLatin1String("tq-data"))
        picture = drawDataFile;
    else if (name == QLatin1String("tq-pattern"))
        picture = drawPatternFile;
    if (!picture || size <= 0)
        return {};

    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / Units, size / Units);
    picture(Canvas{painter, size});
    painter.end();
    return image;
}

QIcon icon(const QString& name)
{
    QIcon pictures;
    for (int size : IconSizes) {
        const QImage image = draw(name, size);
        if (image.isNull())
            return {};
        pictures.addPixmap(QPixmap::fromImage(image));
    }
    return pictures;
}

} // namespace AppIcon
