#pragma once

#include <QDate>
#include <QDialog>
#include <functional>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;

/// Modal month page to pick a date from: a year field with an up/down spinner, a month
/// list and the days of that month laid out under the weekdays. Clicking a day picks it.
class frmGV_SelectDate : public QDialog
{
    Q_OBJECT
public:
    /// Shows the month of `current` ("YYYY-MM-DD"), or this month when it is empty. `today`
    /// tells which day to mark; tests give a fixed one.
    explicit frmGV_SelectDate(const QString& current, QWidget* parent = nullptr,
                              std::function<QDate()> today = &QDate::currentDate);

    /// "YYYY-MM-DD" of the clicked day; empty until a day is clicked.
    QString pickedDate() const { return m_picked; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void draw();
    void stepYear(int step);
    int shownYear() const;
    int shownMonth() const;
    void pick(int day);

    std::function<QDate()> m_today;
    QString m_picked;
    QLineEdit* m_year;
    QComboBox* m_month;
    QGridLayout* m_days;
    QLabel* m_dayCells[31];
    bool m_drawing = false;
};
