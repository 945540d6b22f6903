#pragma once

#include <QDialog>

/// The viewer's About window: its picture, product label and a link to its help page.
class frmGV_About : public QDialog
{
    Q_OBJECT
public:
    static QString productText();
    explicit frmGV_About(QWidget* parent = nullptr);
};
