#pragma once

#include "PatternFileCommands.h"

#include <QDialog>

class ChartWidget;
class LinkEngine;
class PatternTable;
class PatternTransfer;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTimer;

/// The pattern editor: shows the link's one pattern table as fields, a segment grid and a
/// profile chart, edits it in place, keeps it in pattern files (PatternFileCommands) and moves
/// it to and from the selected meter (PatternTransfer).
class frmTQ_PTN : public QDialog
{
    Q_OBJECT
public:
    static constexpr int GraphDelayMs = 50;
    static constexpr int RefreshDelayMs = 50;

    /// Fills the lists, enables the transfer buttons while the link is online, prepares the
    /// chart and reloads from the table.
    explicit frmTQ_PTN(LinkEngine* engine, QWidget* parent = nullptr);
    ~frmTQ_PTN() override;

    /// A click in the grid's column (0 is the caption column): opens the segment dialog for
    /// that segment when it is at most one past the used segments.
    void clickSegment(int column);
    int segmentCount() const { return m_segmentCount; }
    QString message() const;
    /// The pattern file last read or written; empty before the first.
    QString fileName() const { return m_files.fileName(); }
    /// Loads the pattern file as the Open button does with a chosen one. A file that cannot
    /// be read leaves the table and the current file name as they were and says so.
    void openFile(const QString& file);
    /// Shows the table in every field and the grid, counts the segments, redraws the chart
    /// shortly after.
    void reload();

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

    /// Runs the segment dialog modally; tests override it so nothing blocks.
    virtual int runDialog(QDialog* dialog);
    /// The path to open, empty when the user cancels.
    virtual QString askOpenFileName();
    /// The path to save under, empty when the user cancels; preset is the offered name.
    virtual QString askSaveFileName(const QString& preset);
    virtual void showMessageBox(const QString& text);

private:
    PatternTable& table() const;
    int dp() const;
    void setMessage(const QString& text);
    void setUnitLabels();
    void setTransfersEnabled(bool online);
    void prepareChart();
    void drawChart();

    // Each finish applies a field's limit when its edit ends; false when that changed the
    // field.
    void editWaitZone(const QString& text);
    void editWaitTime();
    bool finishWaitTime();
    void editStartSv(const QString& text);
    bool finishStartSv();
    bool finishWaitZone();
    bool finishEdits();
    void noteCorrection(bool unchanged);

    void newPattern();
    void openPattern();
    void savePattern();
    void saveAsPattern();
    void showFileName();

    void download();
    void upload();
    void closingSequence();

    LinkEngine* m_engine;
    QComboBox* m_tmu;
    QLineEdit* m_wz;
    QLineEdit* m_wtm1;
    QLineEdit* m_wtm2;
    QLabel* m_wtmUnit1;
    QLabel* m_wtmUnit2;
    QLineEdit* m_ssv;
    QComboBox* m_jc;
    QComboBox* m_stc;
    QTableWidget* m_grid;
    QCheckBox* m_3d;
    ChartWidget* m_chart;
    QLabel* m_dpLabel;
    QLabel* m_maxSegLabel;
    QLabel* m_fileLabel;
    QLabel* m_message;
    QPushButton* m_download;
    QPushButton* m_upload;
    QTimer* m_graphTimer;
    QTimer* m_refreshTimer;
    PatternTransfer* m_transfer;
    PatternFileCommands m_files;
    int m_segmentCount = 0;
    bool m_correctionUnseen = false; // a limit corrected a field as Download was pressed
    bool m_closed = false;
};
