#pragma once

#include <QColor>
#include <QWidget>

class LinkEngine;

/// One round lamp: a filled circle in its current colour.
class ActivityLamp : public QWidget
{
    Q_OBJECT
public:
    explicit ActivityLamp(QWidget* parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor& color);

    QSize sizeHint() const override { return {18, 18}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color = Qt::black;
};

/// The send and receive lamps of the line, always visible: red while a frame goes out, green
/// while bytes come in, black otherwise. The engine's lamp timers decide how long they glow.
class ActivityLamps : public QWidget
{
    Q_OBJECT
public:
    static inline const QColor SendColor = QColor(255, 0, 0);
    static inline const QColor RecvColor = QColor(0, 255, 0);
    static inline const QColor IdleColor = QColor(0, 0, 0);

    explicit ActivityLamps(LinkEngine* engine, QWidget* parent = nullptr);

    ActivityLamp* sendLamp() const { return m_send; }
    ActivityLamp* recvLamp() const { return m_recv; }

private:
    void follow();

    LinkEngine* m_engine;
    ActivityLamp* m_send;
    ActivityLamp* m_recv;
};
