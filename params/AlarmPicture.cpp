#include "AlarmPicture.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace {

constexpr int LastCode = 21;
constexpr int HeaterBreakCode = 21;

const QColor AxisColour(60, 60, 60);
const QColor OnColour(215, 40, 40);
const QColor NormalColour(120, 120, 120);
const QColor SvColour(30, 90, 200);
const QColor PointColour(150, 20, 20);

using Span = QPair<double, double>; // a stretch of the PV axis, 0 (left) to 1 (right)

// The action of one of the ten plain types (codes 1..10); codes 11..20 are the same actions
// with the hold function.
struct Action
{
    bool deviation = false; // the set points are measured from SV
    double sv = 0.5;        // where SV sits on the axis (deviation types)
    QList<double> points;   // the alarm set points on the axis
    QList<Span> on;         // where the output is ON
    QList<Span> normal;     // inverted types: where the plain type would be ON
};

Action actionOf(int plainCode)
{
    switch (plainCode) {
    case 1: // high absolute
        return {false, 0.5, {0.5}, {{0.5, 1.0}}, {}};
    case 2: // low absolute
        return {false, 0.5, {0.5}, {{0.0, 0.5}}, {}};
    case 3: // high deviation: SV + set point
        return {true, 0.35, {0.65}, {{0.65, 1.0}}, {}};
    case 4: // low deviation: SV − set point
        return {true, 0.65, {0.35}, {{0.0, 0.35}}, {}};
    case 5: // high deviation, inverted
        return {true, 0.35, {0.65}, {{0.0, 0.65}}, {{0.65, 1.0}}};
    case 6: // low deviation, inverted
        return {true, 0.65, {0.35}, {{0.35, 1.0}}, {{0.0, 0.35}}};
    case 7: // high - low deviation: outside SV ± set point
        return {true, 0.5, {0.25, 0.75}, {{0.0, 0.25}, {0.75, 1.0}}, {}};
    case 8: // high - low band: inside SV ± set point
        return {true, 0.5, {0.25, 0.75}, {{0.25, 0.75}}, {}};
    case 9: // high absolute, inverted
        return {false, 0.5, {0.5}, {{0.0, 0.5}}, {{0.5, 1.0}}};
    default: // 10: low absolute, inverted
        return {false, 0.5, {0.5}, {{0.5, 1.0}}, {{0.0, 0.5}}};
    }
}

// Proportions of the picture, so it reads the same at any size (designed for about 120 × 28).
struct Frame
{
    double w, h;
    double gutter; // left column for the hold mark
    double x0, x1; // ends of the PV axis
    double barTop, barHeight;
    double axisY;
    double markHeight;
    double textTop;

    explicit Frame(QSize size)
        : w(size.width()), h(size.height()), gutter(h * 0.5), x0(gutter + 2.0),
          x1(w - 3.0 - h * 0.2), barTop(h * 0.1), barHeight(h * 0.24), axisY(h * 0.44),
          markHeight(h * 0.13), textTop(h * 0.67)
    {
    }
    double x(double t) const { return x0 + t * (x1 - x0); }
};

void setFontHeight(QPainter& p, const Frame& f, bool bold)
{
    QFont font = p.font();
    font.setPixelSize(qMax(6, qRound(f.h * 0.3)));
    font.setBold(bold);
    p.setFont(font);
}

void drawLabel(QPainter& p, const Frame& f, double x, const QString& text, const QColor& colour)
{
    const double halfWidth = f.h * 0.6;
    p.setPen(colour);
    p.drawText(QRectF(x - halfWidth, f.textTop, 2 * halfWidth, f.h - f.textTop),
               Qt::AlignHCenter | Qt::AlignTop, text);
}

void drawAxis(QPainter& p, const Frame& f)
{
    p.setPen(QPen(AxisColour, qMax(1.0, f.h / 28.0)));
    p.drawLine(QPointF(f.gutter, f.axisY), QPointF(f.x1, f.axisY));
    const double head = f.h * 0.15;
    QPolygonF arrow;
    arrow << QPointF(f.x1 + head * 1.3, f.axisY) << QPointF(f.x1, f.axisY - head * 0.7)
          << QPointF(f.x1, f.axisY + head * 0.7);
    p.setBrush(AxisColour);
    p.setPen(Qt::NoPen);
    p.drawPolygon(arrow);
    p.setPen(AxisColour);
    p.drawText(QRectF(f.x1 - f.h * 0.9, f.textTop, f.w - (f.x1 - f.h * 0.9), f.h - f.textTop),
               Qt::AlignRight | Qt::AlignTop, QStringLiteral("PV"));
}

// A triangle under the axis pointing at it; filled for a set point, hollow for SV.
void drawMark(QPainter& p, const Frame& f, double x, const QColor& colour, bool filled)
{
    const double half = f.h * 0.12;
    QPolygonF mark;
    mark << QPointF(x, f.axisY + 1.0) << QPointF(x - half, f.axisY + 1.0 + f.markHeight)
         << QPointF(x + half, f.axisY + 1.0 + f.markHeight);
    p.setPen(QPen(colour, 1.0));
    p.setBrush(filled ? QBrush(colour) : QBrush(Qt::NoBrush));
    p.drawPolygon(mark);
}

void drawSvLine(QPainter& p, const Frame& f, double x)
{
    p.setPen(QPen(SvColour, 1.0, Qt::DotLine));
    p.drawLine(QPointF(x, f.barTop - f.h * 0.08), QPointF(x, f.axisY));
}

void drawAction(QPainter& p, const Frame& f, const Action& action)
{
    p.setPen(Qt::NoPen);
    p.setBrush(OnColour);
    for (const Span& span : action.on)
        p.drawRect(
            QRectF(f.x(span.first), f.barTop, f.x(span.second) - f.x(span.first), f.barHeight));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(NormalColour, 1.0, Qt::DashLine));
    for (const Span& span : action.normal)
        p.drawRect(QRectF(f.x(span.first) + 1.0, f.barTop + 1.0,
                          f.x(span.second) - f.x(span.first) - 2.0, f.barHeight - 2.0));

    drawAxis(p, f);
    if (action.deviation) {
        drawSvLine(p, f, f.x(action.sv));
        drawMark(p, f, f.x(action.sv), SvColour, false);
        drawLabel(p, f, f.x(action.sv), QStringLiteral("SV"), SvColour);
    }
    for (double point : action.points) {
        drawMark(p, f, f.x(point), PointColour, true);
        drawLabel(p, f, f.x(point), QStringLiteral("AL"), PointColour);
    }
}

// The first-time suppression of the hold types: an "H" box in the left column.
void drawHoldMark(QPainter& p, const Frame& f)
{
    const QRectF box(1.0, f.barTop, f.gutter - 3.0, f.axisY - f.barTop + f.markHeight);
    p.setPen(QPen(AxisColour, 1.0));
    p.setBrush(QColor(255, 230, 120));
    p.drawRoundedRect(box, 2.0, 2.0);
    setFontHeight(p, f, true);
    p.drawText(box, Qt::AlignCenter, QStringLiteral("H"));
    setFontHeight(p, f, false);
}

// A heater (zigzag) on its supply line with a red break, and the current sensor ring that
// notices the missing current.
void drawHeaterBreak(QPainter& p, const Frame& f)
{
    const double amplitude = f.h * 0.2;
    const double left = f.x(0.1);
    const double right = f.x(0.55);
    const double gapLeft = f.x(0.3);
    const double gapRight = f.x(0.36);
    const double sensor = f.x(0.78);
    const double radius = f.h * 0.22;

    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(AxisColour, qMax(1.0, f.h / 20.0)));
    p.drawLine(QPointF(f.gutter, f.axisY), QPointF(left, f.axisY));
    p.drawLine(QPointF(right, f.axisY), QPointF(f.w - 2.0, f.axisY));

    const int teeth = 8;
    const double step = (right - left) / teeth;
    QPainterPath zigzag(QPointF(left, f.axisY));
    for (int i = 1; i <= teeth; ++i) {
        const double x = left + i * step;
        const double y = i == teeth ? f.axisY : f.axisY + (i % 2 ? -amplitude : amplitude);
        if (x > gapLeft && x - step < gapRight) {
            zigzag.moveTo(x, y); // the broken stretch of the heater wire
            continue;
        }
        zigzag.lineTo(x, y);
    }
    p.drawPath(zigzag);

    const double cross = f.h * 0.14;
    const double middle = (gapLeft + gapRight) / 2.0;
    p.setPen(QPen(OnColour, qMax(1.5, f.h / 14.0)));
    p.drawLine(QPointF(middle - cross, f.axisY - cross), QPointF(middle + cross, f.axisY + cross));
    p.drawLine(QPointF(middle - cross, f.axisY + cross), QPointF(middle + cross, f.axisY - cross));

    p.setPen(QPen(SvColour, qMax(1.0, f.h / 20.0)));
    p.drawEllipse(QPointF(sensor, f.axisY), radius * 0.7, radius);
    drawLabel(p, f, sensor, QStringLiteral("CT"), SvColour);
}

} // namespace

QPixmap AlarmPicture::make(int code, QSize size)
{
    if (code < 1 || code > LastCode || size.isEmpty())
        return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const Frame f(size);
    setFontHeight(p, f, false);
    if (code == HeaterBreakCode) {
        drawHeaterBreak(p, f);
    } else {
        const bool hold = code > 10;
        drawAction(p, f, actionOf(hold ? code - 10 : code));
        if (hold)
            drawHoldMark(p, f);
    }
    p.end();
    return QPixmap::fromImage(image);
}
