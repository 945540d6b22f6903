#pragma once

#include <QDialog>

class QLineEdit;
class ViewerData;

/// Modal dialog that selects the part of the loaded data to display: shows the loaded range
/// and takes a start and an end date (picked from a calendar) and time.
class frmGV_XScale : public QDialog
{
    Q_OBJECT
public:
    /// Fills the fields from the loaded and the selected range of `data`; OK writes the new
    /// selected range back into it.
    explicit frmGV_XScale(ViewerData* data, QWidget* parent = nullptr);

    /// Refuses missing or short fields and a range outside the loaded one with a message;
    /// otherwise sets the selected range and closes.
    void accept() override;

protected:
    /// Shows an OK-only message box; tests replace it so nothing blocks.
    virtual void showMessage(const QString& text);
    /// Lets the user pick a day starting from `current` ("YYYY-MM-DD" or empty); empty when
    /// the calendar is closed without a pick.
    virtual QString pickDate(const QString& current);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ViewerData* m_data;
    bool m_datesFixed = false;
    QLineEdit* m_first;
    QLineEdit* m_last;
    QLineEdit* m_startDate;
    QLineEdit* m_startTime;
    QLineEdit* m_endDate;
    QLineEdit* m_endTime;
};
