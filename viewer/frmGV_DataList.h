#pragma once

#include <QAbstractItemView> // complete, so the grid can travel in a queued or spied signal
#include <QDate>
#include <QDialog>
#include <functional>

class QRadioButton;
class QTableView;
class ViewerData;

/// Resizable modal window that lists the data as a table: either the displayed points with
/// their labels, or every loaded line with the selected range marked.
class frmGV_DataList : public QDialog
{
    Q_OBJECT
public:
    /// Lists the displayed points first. `today` dates the printout; tests give a fixed day.
    explicit frmGV_DataList(const ViewerData* data, QWidget* parent = nullptr,
                            std::function<QDate()> today = &QDate::currentDate);

    /// "Print Date : YYYY-MM-DD" while the printout that Print started is open; empty else.
    QString printDateText() const { return m_printDate; }

signals:
    /// Print was pressed: `grid` is the table to print under the heading `key`, dated by
    /// `printDate` (the same text as printDateText()).
    void printRequested(QAbstractItemView* grid, const QString& key, const QString& printDate);

private:
    void showChoice();
    void print();

    const ViewerData* m_data;
    std::function<QDate()> m_today;
    QString m_printDate;
    QRadioButton* m_range;
    QRadioButton* m_all;
    QTableView* m_grid;
};
