#pragma once

#include "ViewerSettings.h"

#include <QDialog>

class QLineEdit;

/// "Print Margin Setup": the graph's four print margins in millimetres, stored with the
/// scales in HSM.CFG.
class frmGV_PMargin : public QDialog
{
    Q_OBJECT
public:
    frmGV_PMargin(ViewerSettings::ScaleTable* table, QWidget* parent = nullptr);

    void accept() override;

protected:
    /// Shown in a message box; a test answers it.
    virtual void showMessage(const QString& text);

private:
    ViewerSettings::ScaleTable* m_table;
    QLineEdit* m_fields[4];
};
