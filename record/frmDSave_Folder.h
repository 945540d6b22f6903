#pragma once

#include <QDialog>

class QComboBox;
class QFileSystemModel;
class QLabel;
class QModelIndex;
class QTreeView;

/// Modal dialog in which the user picks the folder data files are written to.
class frmDSave_Folder : public QDialog
{
    Q_OBJECT
public:
    /// Shows `current` as the chosen folder, or the application folder when it is empty.
    explicit frmDSave_Folder(const QString& current, QWidget* parent = nullptr);

    /// Empty until OK: the folder shown when OK was pressed.
    QString selectedPath() const { return m_selected; }

    /// Does nothing while no folder is shown.
    void accept() override;

private:
    void fillDrives();
    void showRoot(const QString& path);
    void choose(const QModelIndex& index);

    QComboBox* m_drives;
    QTreeView* m_tree;
    QFileSystemModel* m_model;
    QLabel* m_path;
    QString m_selected;
};
