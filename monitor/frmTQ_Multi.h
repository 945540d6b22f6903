#pragma once

#include "LinkRequest.h"

#include <QDialog>
#include <QSet>

class LinkEngine;
class MultiControlModel;
class QLabel;
class QTableView;
class QTimer;

/// The multi-control window: one grid row per usable meter with its state, values, buttons and
/// lamps, refreshed every second from the link's tables, and commands sent from a row to that
/// row's meter (mode, RUN/STOP, auto-tuning, and the SV dialog).
///
/// A row command is posted for the row's station with the value the row showed at the click,
/// and only while the link is online: during identification (after opening the port or in an
/// automatic reconnect) a click sends nothing and the message line says so. A command the link
/// refuses or gives up shows "Meter [n] ==> Send Fail." in the message line; so does an SV
/// dialog's write that was still on the line when the dialog was cancelled.
class frmTQ_Multi : public QDialog
{
    Q_OBJECT
public:
    static constexpr int RefreshMs = 1000;
    /// The message line while the link is not online.
    static inline const QString OfflineText =
        QStringLiteral("Link Offline ==> Row commands are not available.");

    /// Opens the grid on the link's status list, shows the current values and starts the
    /// refresh.
    explicit frmTQ_Multi(LinkEngine* engine, QWidget* parent = nullptr);

    MultiControlModel* model() const { return m_model; }
    QString message() const;
    /// The message line for a click refused because the link is not online.
    static QString offlineClickText(int station);

    /// The refresh rules on every row, from the monitoring table and the status list.
    void refresh();
    /// A click on the cell (column 1..24, meter row 1 = first meter): the cell's command to the
    /// row's meter, or the SV dialog for columns 12 and 13.
    void clickCell(int column, int row);

public slots:
    void done(int result) override;

protected:
    /// Runs the SV dialog modally; tests override it so nothing blocks.
    virtual int runDialog(QDialog* dialog);

private:
    void onRefreshTimer();
    void onOnlineChanged(bool online);
    void onRequestDropped(int id, int kind, int station, LinkRequest::Drop reason);
    void showOfflineMessage(const QString& text);
    int stationOf(int row) const;

    LinkEngine* m_engine;
    MultiControlModel* m_model;
    QTableView* m_view;
    QTimer* m_refresh;
    QLabel* m_message;
    bool m_offlineMessage = false; // the message line tells about the link being offline
    QSet<int> m_posted;            // ids of writes not yet answered or dropped
};
