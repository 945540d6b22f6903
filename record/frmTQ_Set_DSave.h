#pragma once

#include "DataLog.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

/// Modal dialog for the data-save settings in CFG/SaveData.INI: whether and how often the
/// monitored values are recorded, where the files go and how they are named.
class frmTQ_Set_DSave : public QDialog
{
    Q_OBJECT
public:
    /// Fills the controls from the settings file, or from `inMemory` when the file is missing
    /// or short.
    explicit frmTQ_Set_DSave(const SaveSettings& inMemory, QWidget* parent = nullptr);

    /// `inMemory` until OK, then the values OK saved.
    SaveSettings settings() const { return m_settings; }

    /// Refuses an empty folder or file name; otherwise makes the folder, writes the file and
    /// closes.
    void accept() override;

protected:
    /// Shows an OK-only message box; tests replace it so nothing blocks.
    virtual void showMessage(const QString& text);
    /// Lets the user pick a folder starting from `current`; empty when the user cancels.
    virtual QString chooseFolder(const QString& current);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fill(const QStringList& lines);
    void clampInterval();
    void showExamples(bool byDate);
    QStringList lines() const;

    SaveSettings m_settings;
    QString m_path;
    QComboBox* m_save;
    QLineEdit* m_interval;
    QComboBox* m_unit;
    QLineEdit* m_folder;
    QLineEdit* m_fileName;
    QCheckBox* m_byDate;
    QLineEdit* m_hour;
    QLineEdit* m_minute;
    QLabel* m_example1;
    QLabel* m_example2;
};
