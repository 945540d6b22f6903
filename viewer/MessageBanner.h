#pragma once

#include <QLabel>

/// The banner that says "Please wait. Data saving..." across the middle of the main window
/// while an export runs: bold text on a pale yellow to orange band.
class MessageBanner : public QLabel
{
    Q_OBJECT
public:
    explicit MessageBanner(QWidget* parent);

    /// Shows the text centred over the parent and paints it at once, before the work starts.
    void showText(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
};
