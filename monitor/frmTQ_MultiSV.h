#pragma once

#include "LinkRequest.h"

#include <QDialog>
#include <array>
#include <vector>

class LinkEngine;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
struct SvDialogValues;

/// The multi-control window's SV dialog for one grid row: reads the SV number and SV1..SV3 of
/// that row's meter, and on OK writes them back to the same meter.
///
/// OK writes nothing until the meter's values have arrived: empty boxes would put zeros into
/// the set values of a running meter. Values are taken only from the row's own station. Each
/// box passes the 16-bit guard when its edit ends and again at OK; a box the guard changed holds
/// OK once, so that nothing is written that the operator has not seen.
///
/// Every exchange ends with an answer or a message: a read the link gives up shows "SV Data -
/// Receive Fail."; OK keeps the dialog open, its fields locked, until the meter answers the
/// write (the dialog closes) or the link gives it up ("SV Data - Send Fail.", the fields open
/// again for another OK or Cancel). Once the link has gone offline the dialog writes nothing
/// more until it is opened again.
class frmTQ_MultiSV : public QDialog
{
    Q_OBJECT
public:
    /// Shown until the meter's values arrive, and again when OK is pressed before that.
    static inline const QString WaitingText = QStringLiteral("Waiting for the meter's values.");
    static inline const QString ReceiveFailText = QStringLiteral("SV Data - Receive Fail.");
    static inline const QString SendingText = QStringLiteral("SV Data - Sending ...");
    static inline const QString SendFailText = QStringLiteral("SV Data - Send Fail.");
    /// Shown when the link goes offline while the dialog is open, and at every OK after that.
    static inline const QString OfflineText =
        QStringLiteral("SV Data - Link Offline, not sent. Open SV Setting again.");

    /// Sets the waiting-window flag and asks the link for the values of the meter at list
    /// index row - 1.
    frmTQ_MultiSV(LinkEngine* engine, int row, QWidget* parent = nullptr);
    ~frmTQ_MultiSV() override;

    int row() const { return m_row; }
    /// The station of the row's meter, the only one whose values this dialog takes.
    int station() const { return m_station; }
    bool valuesArrived() const { return m_arrived; }
    /// A write posted by OK is waiting for the meter's answer.
    bool isWriting() const { return m_writeId != 0; }
    /// The id of OK's write when the dialog closed before it ended: its frame was already on the
    /// line, so the link still judges the reply after the dialog is gone. 0 when there is none,
    /// and again once that write is answered or given up.
    int unfinishedWrite() const { return m_unfinishedWrite; }
    /// The meter's decimal count from the values read; what OK scales the boxes by.
    int decimals() const { return m_decimals; }
    QString message() const;

public slots:
    void accept() override;
    void done(int result) override;

private:
    void onValues(const SvDialogValues& values);
    void onAnswered(int id);
    void onDropped(int id, int kind, int station, LinkRequest::Drop reason);
    void onOnlineChanged(bool online);
    void setFieldsEnabled(bool enabled);
    bool finishBox(QLineEdit* box);
    bool finishEdits();
    void closingSequence();

    LinkEngine* m_engine;
    int m_row;
    int m_station = 0;
    int m_decimals = 0;
    int m_readId = 0;          // the read of the meter's values, until its values or its drop
    int m_writeId = 0;         // OK's write, until it is answered or dropped
    int m_unfinishedWrite = 0; // OK's write still under way after the dialog closed
    bool m_arrived = false;
    bool m_readFailed = false;
    bool m_linkLost = false; // the link went offline since the dialog opened
    bool m_closed = false;
    bool m_correctionUnseen = false; // the guard corrected a box as OK was pressed
    QComboBox* m_svNo;
    std::array<QLineEdit*, 3> m_boxes{};
    QLabel* m_message;
    std::vector<QLabel*> m_inputLabels; // INP, UNIT, DP-P as the meter reported them
    QPushButton* m_ok = nullptr;
};
