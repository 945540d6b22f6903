/*
 * A hidden QLabel that showText fills, sizes, centres over its parent and paints at once.
 * paintEvent draws a yellow-to-orange band and a grey border, then lets QLabel draw the text.
 */
#include "MessageBanner.h"

#include <QLinearGradient>
#include <QPainter>

MessageBanner::MessageBanner(QWidget* parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("lblMessage"));
    setAlignment(Qt::AlignCenter);
    QFont bold = font();
    bold.setPointSize(12);
    bold.setBold(true);
    setFont(bold);
    hide();
}

void MessageBanner::showText(const QString& text)
{
    setText(text);
    QWidget* over = parentWidget();
    // The width is the text's advance plus 80 pixels, but at least 360: a 200-pixel text gives 360
    // and a 400-pixel text gives 480. The height is always 60.
    const QSize size(std::max(360, fontMetrics().horizontalAdvance(text) + 80), 60);
    if (over)
        setGeometry(QRect(QPoint((over->width() - size.width()) / 2,
                                 (over->height() - size.height()) / 2),
                          size));
    show();
    raise();
    // The export runs right after on the same thread: paint the banner now.
    repaint();
}

void MessageBanner::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    QLinearGradient band(rect().topLeft(), rect().topRight());
    band.setColorAt(0, QColor(255, 255, 192));
    band.setColorAt(1, QColor(255, 192, 128));
    painter.fillRect(rect(), band);
    painter.setPen(QColor(128, 128, 128));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    // The band's painter ends before QLabel::paintEvent opens its own painter on the same widget.
    painter.end();
    QLabel::paintEvent(event);
}
