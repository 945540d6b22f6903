/*
 * Paints a stylised controller front into a transparent pixmap of the requested size. It draws a
 * rounded bezel with a dark vertical gradient, inset 6 pixels, and a dark display face with a
 * larger red and a smaller green "150.0" readout, one in each half. Four grey keys sit below the
 * face. Every other measure is a fraction of the body, so the picture follows the size asked for.
 */
#include "ProductPicture.h"

#include <QLinearGradient>
#include <QPainter>

namespace ProductPicture {

QPixmap make(const QSize& size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF body = QRectF(QPointF(0, 0), size).adjusted(6, 6, -6, -6);

    QLinearGradient bezel(body.topLeft(), body.bottomLeft());
    bezel.setColorAt(0, QColor(90, 96, 110));
    bezel.setColorAt(1, QColor(30, 32, 40));
    p.setPen(QPen(QColor(15, 15, 20), 2));
    p.setBrush(bezel);
    p.drawRoundedRect(body, 10, 10);

    // Two seven-segment style readouts: PV in red above SV in green.
    const QRectF face = body.adjusted(body.width() * 0.08, body.height() * 0.1,
                                      -body.width() * 0.08, -body.height() * 0.3);
    p.setBrush(QColor(10, 10, 16));
    p.drawRoundedRect(face, 4, 4);
    QFont digits(QStringLiteral("Monospace"));
    digits.setBold(true);
    digits.setPixelSize(int(face.height() * 0.42));
    p.setFont(digits);
    p.setPen(QColor(255, 60, 40));
    p.drawText(face.adjusted(0, 0, -8, -face.height() / 2), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("150.0"));
    digits.setPixelSize(int(face.height() * 0.3));
    p.setFont(digits);
    p.setPen(QColor(60, 230, 90));
    p.drawText(face.adjusted(0, face.height() / 2, -8, 0), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("150.0"));

    // Keys along the bottom.
    const qreal keyWidth = body.width() * 0.14;
    const qreal keyY = face.bottom() + body.height() * 0.08;
    p.setPen(QPen(QColor(10, 10, 10), 1));
    p.setBrush(QColor(170, 175, 185));
    for (int i = 0; i < 4; ++i) {
        // The step is (face width - key width) / 3, so the first key is flush with the face's left
        // edge and the fourth with its right edge.
        const qreal x = face.left() + i * (face.width() - keyWidth) / 3;
        p.drawRoundedRect(QRectF(x, keyY, keyWidth, body.height() * 0.12), 3, 3);
    }
    return pixmap;
}

} // namespace ProductPicture
