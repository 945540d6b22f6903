#pragma once

#include "FrameLog.h"
#include "FrameSender.h"
#include "LinkOptions.h"
#include "LinkState.h"
#include "LinkTimer.h"
#include "MeterTables.h"
#include "PatternTable.h"
#include "PortReconnect.h"
#include "PortSettings.h"
#include "ReplyAssembler.h"
#include "ReplyHandler.h"

#include <QObject>
#include <QStringList>

class SerialPortInterface;

/// The controller link: port lifetime, request scheduler and the receive side. One frame is on
/// the line at a time: step, frame, reply or time-out, bookings, next step. What a reply or a
/// time-out does to the tables is the ReplyHandler's.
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
/// again, as going online does. A reconnect never writes to a meter: the mailbox is emptied
/// on every open, so only identification and reads go out until a window asks for a write.
class LinkEngine : public QObject
{
    Q_OBJECT
public:
    static constexpr int StepMs = 50;
    static constexpr int ReplyTimeoutMs = 500;
    static constexpr int ReceiveWaitMs = 100;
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
    bool isReconnectPending() const { return m_reconnect.isPending(); }
    PortReconnect::State reconnectState() const { return m_reconnect.state(); }
    /// The user's offline command while the link waits: no reconnect follows.
    void cancelReconnect();
    /// How the reconnect tells that the device is back; tests pass their own.
    void setDeviceProbe(PortReconnect::DeviceProbe probe);

    // Mailbox.
    /// A read, chain or fixed write; the last request before a step wins. Unknown kinds are
    /// ignored.
    void request(int kind);
    /// Kinds 100 and 300: write the values to the addresses.
    void requestWrite(int kind, const QList<int>& addresses, const QList<int>& values);
    /// Kinds 101..111, 122, 129: the values in the order of the kind's registers.
    void requestFixedWrite(int kind, const QList<int>& values);
    /// The range list (612..619) that kind 110 writes after the input-type write 105 posted
    /// with it; it becomes the link's range list when that 105 goes out.
    void setRangeValues(const QList<int>& values) { m_postedRange = values; }
    const QList<int>& postedRangeValues() const { return m_postedRange; }
    /// Moves the polling cursor to this list entry at the next step, for good.
    void setOneShotIndex(int index) { m_state.oneShotIndex = index; }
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

    // The steps the timers and the port drive; public so tests can drive them.
    void step();
    void onReceived();
    void onReceiveWaitElapsed();
    void onReplyTimeout();
    void onLineQuiet();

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

private:
    void setPanel(int panel, const QString& text);
    void restartStep();
    void stopLinkTimers();
    void deferredClose();
    void shutPort();
    /// The open shared by the user's open and the reconnect; `fresh` (the user's open) also
    /// starts the frame log and the counters anew.
    bool startSession(bool fresh, QString* error);
    void onPortLost(const QString& reason);
    void reopenLostPort();
    void onIdentificationEnded();
    void log(const QString& label, const QByteArray& bytes);
    void assemble(const QByteArray& batch, bool timeoutDeferred);
    bool answersRequest(const QByteArray& reply) const;
    void finish(ReplyHandler::Next next);
    void dropStray(const QByteArray& batch);
    void dropInput();
    bool lineBusy() const;
    int listStation() const;
    bool atRunning() const;
    void lightLamp(bool send);

    SerialPortInterface* m_port;
    LinkTimerFactory m_timerFactory;
    std::unique_ptr<LinkTimer> m_sendTimer;
    std::unique_ptr<LinkTimer> m_replyTimer;
    std::unique_ptr<LinkTimer> m_receiveWait;
    std::unique_ptr<LinkTimer> m_inputPause;
    std::unique_ptr<LinkTimer> m_lineQuiet;
    std::unique_ptr<LinkTimer> m_sendLampTimer;
    std::unique_ptr<LinkTimer> m_recvLampTimer;
    FrameSender m_sender;
    ReplyAssembler m_assembler;
    LinkState m_state;
    MeterTables m_tables;
    PatternTable m_pattern;
    ReplyHandler m_replies;
    FrameLog m_log;
    PortSettings m_settings;
    LinkOptions m_options;
    PortReconnect m_reconnect;
    // The registers of the read on the line: a window may refill the shared address list for
    // its next write before this reply arrives.
    QList<int> m_sentAddresses;
    // A posted write's registers and values, kept apart until the step that sends it: the
    // steps before it fill the shared lists with their own.
    QList<int> m_postedAddresses;
    QList<int> m_postedValues;
    int m_postedCount = 0;
    // The range list posted with a 105: a second input write posted during the pause must not
    // change the range list of the 105 already sent.
    QList<int> m_postedRange = QList<int>(8, 0);
    QByteArray m_expectedHead; // station digits and command letters a reply must echo
    QStringList m_panels = QStringList(5);
    std::function<bool()> m_atRunning;
    bool m_online = false;
    bool m_awaiting = false;      // a frame is out and its reply not yet judged or given up
    bool m_strayOpen = false;     // a dropped frame has not ended yet (no LF, line not quiet)
    int m_heldSteps = 0;          // steps put off while the line was busy
    int m_quietMs = 5;            // QuietChars at the line settings, rounded up
    bool m_rangeWriteDue = false; // after the input-type write: 110 goes before any request
    bool m_timeoutDeferred = false;
    bool m_sendLamp = false;
    bool m_recvLamp = false;
};
