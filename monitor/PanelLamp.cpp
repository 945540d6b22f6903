/*
 * Draws the lamp as a light-grey bordered square with its caption after a 6-pixel gap in the
 * window text colour. The square is filled red only while lit, and setLit schedules a repaint only
 * when the state actually changes.
 */
#include "PanelLamp.h"

#include "ColorValue.h"

#include <QPainter>

namespace {
constexpr int Square = 14;
constexpr int Gap = 6;
} // namespace

PanelLamp::PanelLamp(const QString& text, QWidget* parent) : QWidget(parent), m_text(text) {}

void PanelLamp::setLit(bool lit)
{
    // The refresh runs every 50 ms; repaint only on a real change.
    if (lit == m_lit)
        return;
    m_lit = lit;
    update();
}

QSize PanelLamp::sizeHint() const
{
    const QFontMetrics metrics(font());
    return {Square + Gap + metrics.horizontalAdvance(m_text) + 2,
            qMax(Square, metrics.height()) + 2};
}

void PanelLamp::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The square sits 1 pixel in from the left edge and is centred vertically: a widget 24 pixels
    // high puts its top at (24 - 14) / 2 = 5.
    const QRect square(1, (height() - Square) / 2, Square, Square);
    painter.setPen(QColor(220, 220, 220));
    if (m_lit)
        painter.setBrush(ColorValue::toColor(ColorValue::Red));
    painter.drawRect(square);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QRect(square.right() + Gap, 0, width() - square.right() - Gap, height()),
                     Qt::AlignVCenter | Qt::AlignLeft, m_text);
}
