/*
 * Draws the send and receive lamps and keeps their colours in step with the link engine. Each lamp
 * is a fixed-size widget that repaints only when its colour changes. ActivityLamps reads the
 * engine's two lit flags at construction and again on every lampsChanged signal.
 */
#include "ActivityLamps.h"

#include "LinkEngine.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>

ActivityLamp::ActivityLamp(QWidget* parent) : QWidget(parent)
{
    setFixedSize(sizeHint());
}

void ActivityLamp::setColor(const QColor& color)
{
    // An unchanged colour skips the repaint.
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void ActivityLamp::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::darkGray, 1));
    painter.setBrush(m_color);
    // Inset by one pixel so the 1-pixel outline stays inside the 18×18 widget.
    painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
}

ActivityLamps::ActivityLamps(LinkEngine* engine, QWidget* parent)
    : QWidget(parent), m_engine(engine), m_send(new ActivityLamp(this)),
      m_recv(new ActivityLamp(this))
{
    m_send->setObjectName(QStringLiteral("shpSend"));
    m_recv->setObjectName(QStringLiteral("shpRecv"));

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setHorizontalSpacing(8);
    layout->setVerticalSpacing(2);
    layout->addWidget(m_send, 0, 0, Qt::AlignHCenter);
    layout->addWidget(m_recv, 0, 1, Qt::AlignHCenter);
    layout->addWidget(new QLabel(QStringLiteral("SEND"), this), 1, 0, Qt::AlignHCenter);
    layout->addWidget(new QLabel(QStringLiteral("RECV"), this), 1, 1, Qt::AlignHCenter);

    connect(m_engine, &LinkEngine::lampsChanged, this, &ActivityLamps::follow);
    // Sets the lamps from the engine's current state, since the signal fires only on later
    // changes.
    follow();
}

void ActivityLamps::follow()
{
    m_send->setColor(m_engine->sendLampLit() ? SendColor : IdleColor);
    m_recv->setColor(m_engine->recvLampLit() ? RecvColor : IdleColor);
}
