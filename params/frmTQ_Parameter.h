#pragma once

#include "ParameterDispatch.h"

#include <QDialog>

class LinkEngine;
class ParameterSession;
class ParameterTable;
class ParamDialog;
class QLabel;
class QProgressBar;
class QTableView;
class QTimer;

/// The parameter screen: every parameter register of the selected meter, read afresh when
/// the screen opens, and the way into the group dialogs. It posts its read and its writes for
/// the meter it was opened for (ParameterSession) and sets the waiting-window flag; a group
/// dialog opens only over a completed reading, and loads the shown texts together with the
/// register values and the decimals they were formatted from.
class frmTQ_Parameter : public QDialog
{
    Q_OBJECT
public:
    static constexpr int ToggleColorMs = 1000;
    static constexpr int RefreshMs = 50;

    /// Runs the opening sequence: meter number and model word, refresh from the register
    /// image, waiting-window flag, progress 0, "Parameter receiving...", the read (kind 21)
    /// posted for the selected meter, which stays the screen's meter.
    frmTQ_Parameter(LinkEngine* engine, const QString& meterNumber, QWidget* parent = nullptr);
    ~frmTQ_Parameter() override;

    ParameterTable* table() const { return m_table; }
    /// The shown text of data cell (column 1..14, row 1..38); what the group dialogs load.
    QString cellText(int column, int row) const;
    QString modelWord() const { return m_modelWord; }
    QString message() const;
    int progress() const;
    /// The meter the screen was opened for; its reads and writes go to this station only.
    int station() const;

    /// The click dispatcher: a message, or the group dialog of the cell's group.
    void clickCell(int column, int row);
    /// Re-applies FormatParameter to every value cell; completes a reading whose last block
    /// has arrived.
    void refresh();

public slots:
    void done(int result) override;

protected:
    /// Runs a group dialog modally; tests override it so nothing blocks.
    virtual int runDialog(QDialog* dialog);
    /// The group dialog of a click, loaded from the screen's texts, with the register values
    /// and the decimals they were formatted from.
    virtual ParamDialog* makeDialog(ParameterDialog which);

private:
    void setMessage(const QString& text);
    void setProgress(int percent);
    void toggleMessageColor();
    void paintMessageColor();
    void closingSequence();
    void postWrite(const ParamDialog& dialog);

    LinkEngine* m_engine;
    ParameterSession* m_session;
    ParameterTable* m_table;
    QTableView* m_view;
    QLabel* m_meterNo;
    QLabel* m_message;
    QProgressBar* m_progress;
    QTimer* m_toggleColor;
    QTimer* m_refresh;
    QString m_modelWord;
    bool m_messageBlue = true;
    bool m_closed = false;
};
