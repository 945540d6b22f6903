#pragma once

#include <QDialog>

class QLabel;
class QTableWidget;

/// "DIS Select": the chooser of the external contact input function, showing what each code
/// does with the two contact inputs. A button of the "DIS" column selects its code.
class frmTQ_Sel_DIS : public QDialog
{
    Q_OBJECT
public:
    /// current: the control dialog's DIS text, shown as the selection until a button is clicked.
    explicit frmTQ_Sel_DIS(const QString& current, QWidget* parent = nullptr);

    /// The code the chooser was accepted with ("OFF", "1", "2" or "3").
    QString selectedText() const;

public slots:
    /// Closes only with a selection; with an empty one OK does nothing.
    void accept() override;

private:
    void fillGrid();

    QLabel* m_selected;
    QTableWidget* m_grid;
};
