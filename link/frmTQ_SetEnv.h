#pragma once

#include "UsableMeters.h"

#include <QDialog>

class QTableWidget;

/// Modal dialog in which the user marks the stations 1..99 the link talks to ("O" = usable).
class frmTQ_SetEnv : public QDialog
{
    Q_OBJECT
public:
    /// Reads and saves UsableMeters::filePath().
    explicit frmTQ_SetEnv(QWidget* parent = nullptr);
    /// Fills the grid from the file at path, which OK rewrites.
    explicit frmTQ_SetEnv(const QString& path, QWidget* parent = nullptr);

    QString filePath() const { return m_path; }
    /// Empty until OK: the usable stations, ascending, and all 99 entries of the grid.
    QList<int> usableList() const { return m_usable; }
    QVector<UsableMeters::Entry> entries() const { return m_entries; }
    /// Whether OK could write the file; the list is returned either way.
    bool saved() const { return m_saved; }

    void accept() override;

protected:
    /// Shows an OK-only warning box; tests replace it so nothing blocks.
    virtual void showWarning(const QString& text);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildGrid();
    void fill(const QVector<UsableMeters::Entry>& entries);
    QVector<UsableMeters::Entry> gridEntries() const;

    QString m_path;
    QTableWidget* m_grid;
    QList<int> m_usable;
    QVector<UsableMeters::Entry> m_entries;
    bool m_saved = false;
};
