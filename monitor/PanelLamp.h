#pragma once

#include <QWidget>

/// A status lamp of the single-meter panel: a small bordered square, filled red when lit,
/// with its caption beside it.
class PanelLamp : public QWidget
{
    Q_OBJECT
public:
    explicit PanelLamp(const QString& text, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    bool isLit() const { return m_lit; }
    void setLit(bool lit);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    bool m_lit = false;
};
