#pragma once

#include <QDialog>
#include <QPair>

class PatternTable;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

/// The segment dialog: the set value and time of one pattern segment, loaded from the editor's
/// grid texts shortly after it opens and written into the pattern table on OK.
class frmTQ_PTN_SEG : public QDialog
{
    Q_OBJECT
public:
    static constexpr int LoadDelayMs = 50;

    /// segment 1..10; svText and timeText are the segment's SV and TIME cells as the editor's
    /// grid shows them, unitLabels the editor's time unit labels, dp the table's decimal point.
    frmTQ_PTN_SEG(PatternTable* table, int segment, const QString& svText, const QString& timeText,
                  const QPair<QString, QString>& unitLabels, int dp, QWidget* parent = nullptr);

    int segment() const { return m_segment; }

public slots:
    /// Writes SV × 10^dp and the time into the table, unless a limit still changed a field,
    /// which is then shown for the next OK.
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void load();
    bool finishEdits();
    bool finishSv();
    bool finishTimePart(QLineEdit* edit, bool first);
    void noteCorrection(const QLineEdit* edit);

    PatternTable* m_table;
    int m_segment;
    QString m_svText;
    QString m_timeText;
    QPair<QString, QString> m_units;
    int m_dp;
    QLabel* m_segNo;
    QLineEdit* m_sv;
    QLineEdit* m_tm1;
    QLineEdit* m_tm2;
    QPushButton* m_ok = nullptr;
    bool m_correctionUnseen = false; // a limit corrected a field as OK was pressed
    QLabel* m_unit1;
    QLabel* m_unit2;
    QCheckBox* m_off;
    QTimer* m_loadTimer;
};
