#pragma once

#include <QDialog>

/// The About box: product picture, version line, a link to the product pages, Close.
class frmTQ_About : public QDialog
{
    Q_OBJECT
public:
    static QString versionText() { return QStringLiteral("TQ RM1.3.0"); }
    explicit frmTQ_About(QWidget* parent = nullptr);
};
