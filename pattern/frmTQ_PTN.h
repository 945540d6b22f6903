#pragma once

#include <QDialog>

class ChartWidget;
class LinkEngine;
class PatternTable;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTimer;

/// The pattern editor: shows the link's one pattern table as fields, a segment grid and a
/// profile chart, edits it in place, keeps it in pattern files and moves it to and from the
/// selected meter through the request mailbox.
class frmTQ_PTN : public QDialog
{
    Q_OBJECT
public:
    static constexpr int GraphDelayMs = 50;
    static constexpr int PollMs = 50;
    static constexpr int RefreshDelayMs = 50;
    /// Upload polls before the editor gives up on a silent meter (10 s at 50 ms).
    static constexpr int UploadPolls = 200;

    /// Fills the lists, enables the transfer buttons when the port is open now, prepares the
    /// chart and reloads from the table.
    explicit frmTQ_PTN(LinkEngine* engine, QWidget* parent = nullptr);
    ~frmTQ_PTN() override;

    /// A click in the grid's column (0 is the caption column): opens the segment dialog for
    /// that segment when it is at most one past the used segments.
    void clickSegment(int column);
    int segmentCount() const { return m_segmentCount; }
    QString message() const;
    QString fileName() const { return m_fileName; }
    /// Loads the pattern file as the Open button does with a chosen one: the name is kept for
    /// Save, and a file that cannot be read leaves the table and says so.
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
    void prepareChart();
    void drawChart();

    void editWaitZone(const QString& text);
    void editWaitTime();
    void finishWaitTime();
    void editStartSv(const QString& text);
    void finishStartSv();
    void finishWaitZone();
    void finishEdits();

    void newPattern();
    void openPattern();
    void savePattern();
    void saveAsPattern();
    void saveUnderRule();

    void download();
    void upload();
    void pollUpload();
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
    QTimer* m_pollTimer;
    QTimer* m_refreshTimer;
    QString m_fileName;
    int m_segmentCount = 0;
    int m_polls = 0;
    bool m_uploading = false;
    bool m_closed = false;
};
