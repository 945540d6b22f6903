#pragma once

#include "FrameLog.h"
#include "FrameSender.h"
#include "LinkConnection.h"
#include "LinkOptions.h"
#include "LinkRequest.h"
#include "LinkRequests.h"
#include "LinkState.h"
#include "LinkTimer.h"
#include "MeterTables.h"
#include "PatternTable.h"
#include "PortReconnect.h"
#include "PortSettings.h"
#include "ReplyHandler.h"
#include "ReplyReceiver.h"

#include <QObject>
#include <QStringList>
#include <optional>

class SerialPortInterface;

/// The controller link: the request scheduler and the receive side. One frame is on the line
/// at a time: step, frame, reply or time-out, bookings, next step. What a reply or a time-out
/// does to the tables is the ReplyHandler's; opening, closing, losing and reconnecting the port
/// are the LinkConnection's.
///
/// A window's request is a LinkRequest fixed when it is posted: the meter it is for and the
/// values it writes. It goes to that meter with those values, or it is dropped and reported
/// (requestDropped): after three failures in a row of any kind, when its meter is no longer the
/// one its kind is aimed at, when the port closes, or when another request replaces it before
/// it went out. Nothing is taken from the mailbox while the link is offline or identifying, and
/// no frame is addressed to station 0.
///
/// A reply belongs only to the request it answers: a reply under another station's address
/// or command is logged and dropped while the request keeps waiting, and bytes that arrive
/// after a request was given up are read to the end of their frame and dropped. The next
/// frame waits while bytes are still arriving, for at most one reply time-out.
///
/// Every wait is a timer (no blocking): the 50 ms step, the 500 ms reply time-out, the 100 ms
/// wait before a receive batch is read, the 2000 ms pause after the input-type write, the
/// quiet time that ends a dropped frame without LF and the 250 ms lamps. Tests pass a timer
/// factory and fire the timers by hand.
///
/// When the port is lost and the option "Reconnect automatically" is on, the link waits for
/// the device to come back, re-opens it with the same settings and identifies the meters
/// again, as going online does, keeping the selected meter when it answers again. A reconnect
/// never writes to a meter: requests waiting at the loss are dropped, so only identification
/// and reads go out until a window asks again.
class LinkEngine : public QObject
{
    Q_OBJECT
public:
    static constexpr int StepMs = 50;
    static constexpr int ReplyTimeoutMs = 500;
    static constexpr int ReceiveWaitMs = ReplyReceiver::ReceiveWaitMs;
    static constexpr int InputPauseMs = 2000;
    static constexpr int LampMs = 250;
    /// Character times of silence after which a dropped frame without LF counts as over.
    static constexpr int QuietChars = 4;

    explicit LinkEngine(SerialPortInterface* port, LinkTimerFactory timers = {},
                        QObject* parent = nullptr);
    ~LinkEngine() override;

    // Settings and the usable list.
    /// Program start: port settings from Comm.CFG, the link options from CFG/LinkOptions.CFG
    /// and the usable list from CFG/SetEnv.INI (each file's defaults when it is missing or
    /// short).
    void loadStartSettings();
    void setPortSettings(const PortSettings& settings);
    const PortSettings& portSettings() const { return m_settings; }
    /// Turning the reconnect off cancels a wait under way.
    void setLinkOptions(const LinkOptions& options);
    const LinkOptions& linkOptions() const { return m_options; }
    /// Rebuilds the per-meter rows; keeps the selected meter when it is still usable, else
    /// selects the first usable one when a meter was selected. Only while offline.
    void setUsableList(const QList<int>& stations);
    /// The Usable Meter dialog's OK: as setUsableList, and the first usable station becomes
    /// the selected one also when none was selected yet.
    void applyUsableDialog(const QList<int>& stations);

    // Port lifetime.
    /// Opens the port and starts identification. On failure returns the text for the message
    /// box and leaves the port closed. Replaces a reconnect under way.
    bool openPort(QString* error);
    /// The user's close: at once while no meter is selected, else at the next step or reply.
    /// Cancels a reconnect under way.
    void closePort();
    /// Stops the scheduler and closes the port (program exit, nothing identified); no
    /// reconnect follows.
    void closeRoutine();
    bool isPortOpen() const;
    bool isOnline() const { return m_online; }

    // Automatic reconnect after a port loss.
    /// From the loss until the link is online again: the port is closed and its device
    /// awaited, or it is open again and the meters are being identified.
    bool isReconnectPending() const { return m_connection.isReconnectPending(); }
    PortReconnect::State reconnectState() const { return m_connection.reconnectState(); }
    /// The user's offline command while the link waits: no reconnect follows.
    void cancelReconnect();
    /// How the reconnect tells that the device is back; tests pass their own.
    void setDeviceProbe(PortReconnect::DeviceProbe probe);

    // Mailbox.
    /// Posts a request for the line. It goes out at the next step; the last request posted
    /// before a step wins, and a request it replaces is reported dropped (Replaced). Returns
    /// the request's id (> 0), or 0 when it is refused and nothing will be sent: the link is
    /// not online (port closed, or the meters are being identified), the kind is unknown, or
    /// the station is not one the kind may address (the selected meter for the kinds aimed at
    /// it; a usable meter for the row kinds 51, 122, 129 and 300, which also move the polling
    /// cursor there for good). Kind 11 (back to polling) never replaces a pending write.
    /// Kind 112 takes its value from the AT state now; kind 200 takes the link's pattern now
    /// when the request carries none.
    int post(LinkRequest request);
    /// post() of a read, chain or fixed write for the station the kind is aimed at now: the
    /// selected meter, or for a row kind the list entry given by setOneShotIndex.
    int request(int kind);
    /// Kinds 100 and 300: write the values to the addresses (see request for the station).
    int requestWrite(int kind, const QList<int>& addresses, const QList<int>& values);
    /// Kinds 101..111, 122, 129: the values in the order of the kind's registers; kind 105
    /// takes the range list last given to setRangeValues.
    int requestFixedWrite(int kind, const QList<int>& values);
    /// The range list (612..619) that kind 110 writes after an input-type write 105 posted by
    /// requestFixedWrite.
    void setRangeValues(const QList<int>& values) { m_postedRange = values; }
    /// The list entry the next row request (51, 122, 129, 300) made by request,
    /// requestWrite or requestFixedWrite is for.
    void setOneShotIndex(int index) { m_rowIndex = index; }
    /// Gives up the requests of these kinds, with what would follow them: a pending one is
    /// dropped at once (Withdrawn); a running one is not sent again and nothing follows it.
    /// A frame already on the line cannot be recalled: its reply is still judged, and a good
    /// one is reported answered.
    void withdraw(const QList<int>& kinds);
    /// A write that did not reach its meter: told in the link message panel (panel 4), as the
    /// link tells of every write it drops.
    void noteSendFail(int station);
    /// A click on the status list: accepted only once identification chose a meter and when
    /// the entry answered identification. Requests the parameter read of the new meter.
    bool selectMeter(int index);
    void setWaitingWindow(bool waiting) { m_state.waitingWindow = waiting; }
    /// Whether the AT button shows auto-tuning running; kind 112 writes 0 then, else 4.
    /// Without it the selected meter's MODSTS bit 14 decides.
    void setAtRunningProbe(std::function<bool()> probe) { m_atRunning = std::move(probe); }

    // Shared tables.
    const LinkState& state() const { return m_state; }
    MeterTables& tables() { return m_tables; }
    PatternTable& pattern() { return m_pattern; }
    const FrameLog& frameLog() const { return m_log; }
    /// Status bar panels 1..5: port, line settings, OPEN/CLOSE, link message, protocol.
    QString panelText(int panel) const { return m_panels.value(panel - 1); }
    bool sendLampLit() const { return m_sendLamp; }
    bool recvLampLit() const { return m_recvLamp; }
    void clearCounters();

    /// The scheduler step the step timer drives.
    void step();

signals:
    void onlineChanged(bool online);
    void portOpenChanged(bool open); ///< captions "Port Open" / "Port Close"
    void panelTextChanged(int panel, const QString& text);
    void selectedMeterChanged(int station);
    void rowBooked(int index); ///< status, counter and monitoring row of this entry changed
    void countersCleared();
    void frameLogged(const QString& label, const QByteArray& bytes);
    void frameLogCleared();
    void lampsChanged();
    void timeMarksReset(); ///< the port opened: trend and recorder start afresh
    /// A reconnect began after a loss, or ended: online again, or cancelled. On the way back
    /// online this follows onlineChanged(true).
    void reconnectPendingChanged(bool pending);
    void parameterProgress(int percent);
    void parameterMessage(const QString& text);
    void parameterRefreshStart();
    void patternMessage(const QString& text);
    void svDialogValues(const SvDialogValues& values);
    /// A good reply to a frame of a posted request or of what follows it (a parameter write's
    /// re-read, the pattern write after its decimal-point read); id 0 for the link's own.
    void requestAnswered(int id, int kind, int station);
    /// A posted request, or what follows it, ended without being carried out; kind is the
    /// kind it had reached (23 for a parameter read that failed at its third block).
    void requestDropped(int id, int kind, int station, LinkRequest::Drop reason);

private:
    void setPanel(int panel, const QString& text);
    void restartStep();
    void stopLinkTimers();
    void deferredClose();
    /// The open shared by the user's open and the reconnect; `fresh` (the user's open) also
    /// starts the frame log and the counters anew.
    bool openSession(bool fresh, QString* error);
    void onPortLost();
    void onDeviceBack();
    void goOffline();
    void onIdentificationEnded(bool byReply);

    /// The station a legacy request of this kind is for now.
    int targetOf(int kind) const;
    /// Sends the frame of the current request, to the meter it was made for or to none.
    void sendCurrent();

    // The end of a request's frame: its reply judged, or its time-out.
    void judge(const QByteArray& reply, bool failedEarly);
    void onReplyTimeout();
    void finish(ReplyHandler::Next next);
    bool closeIfAsked();
    void log(const QString& label, const QByteArray& bytes);
    int listStation() const;
    bool atRunning() const;
    void lightLamp(bool send);

    SerialPortInterface* m_port;
    LinkTimerFactory m_timerFactory;
    std::unique_ptr<LinkTimer> m_sendTimer;
    std::unique_ptr<LinkTimer> m_replyTimer;
    std::unique_ptr<LinkTimer> m_inputPause;
    std::unique_ptr<LinkTimer> m_sendLampTimer;
    std::unique_ptr<LinkTimer> m_recvLampTimer;
    FrameSender m_sender;
    ReplyReceiver m_receiver;
    LinkState m_state;
    MeterTables m_tables;
    PatternTable m_pattern;
    LinkRequests m_requests;
    ReplyHandler m_replies;
    FrameLog m_log;
    PortSettings m_settings;
    LinkOptions m_options;
    LinkConnection m_connection;
    // The registers of the read on the line: a window may post its next request before this
    // reply arrives.
    QList<int> m_sentAddresses;
    // What the legacy calls take for a row request and an input-type write.
    int m_rowIndex = -1;
    QList<int> m_postedRange = QList<int>(8, 0);
    QStringList m_panels = QStringList(5);
    std::function<bool()> m_atRunning;
    bool m_online = false;
    int m_heldSteps = 0;          // steps put off while the line was busy
    bool m_rangeWriteDue = false; // after the input-type write: 110 goes before any request
    // While the port closes or is lost, writes dropped by it are told with what happened.
    bool m_holdSendFails = false;
    QStringList m_heldSendFails;
    bool m_sendLamp = false;
    bool m_recvLamp = false;
};
