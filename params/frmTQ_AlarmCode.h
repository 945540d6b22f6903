#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QTableWidget;

/// "Alarm Code Select": the chooser of one alarm's type, listing the 22 types with a picture
/// of each type's action. A click on a type's row selects its code; OK keeps it for the alarm
/// dialog, Cancel leaves the alarm's type as it was.
class frmTQ_AlarmCode : public QDialog
{
    Q_OBJECT
public:
    /// code: the alarm's type as its label shows it, the selection until a row is clicked.
    explicit frmTQ_AlarmCode(const QString& code, QWidget* parent = nullptr);

    /// The selected code as a plain integer text (or the starting text while none was clicked).
    QString selectedText() const;

    /// The type names, index = code (0 "Alarm Off" to 21 the heater-break alarm).
    static QStringList typeTexts();

private:
    void fillGrid();
    void selectRow(int row);

    QLabel* m_selected;
    QTableWidget* m_grid;
};
