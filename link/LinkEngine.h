#pragma once

#include "FrameLog.h"
#include "FrameSender.h"
#include "LinkTimer.h"
#include "MeterTables.h"
#include "PatternTable.h"
#include "PortSettings.h"
#include "ReplyAssembler.h"

#include <QObject>
#include <QStringList>

class SerialPortInterface;

/// The link's shared state: the mailbox other windows write requests into, and what the
/// scheduler works with. Plain values; the engine reads them at its next step.
struct LinkState
{
    QList<int> usableList;   ///< usable stations, ascending
    QList<bool> identified;  ///< parallel to usableList
    int cursor = 0;          ///< list index the scheduler works on; outcomes are booked here
    int oneShotIndex = -1;   ///< when >= 0 the next step moves the cursor there
    int selectedStation = 0; ///< target of the selected-meter requests; 0 = none
    int selectedIndex = 0;
    int currentKind = 0;
    int pendingKind = 0; ///< mailbox: replaces currentKind at the next step
    QList<int> addressList;
    QList<int> valueList;
    int writeCount = 0;
    QList<int> rangeValueList = QList<int>(8, 0); ///< 612..619 for kind 110
    bool waitingWindow = false;
    bool closeRequest = false;
    bool meterSelected = false; ///< identification chose a meter; never cleared in a run
    int timeoutCount = 0;
};

/// Values a good kind-51 reply delivers to the multi-control window's SV dialog.
struct SvDialogValues
{
    int svNo = 0;
    int inp = 0;
    int unit = 0;
    int dpp = 0;
    QStringList sv; ///< SV1..SV3 scaled with the meter's decimal count
};

/// The controller link: port lifetime, request scheduler and reply handling. One frame is on
/// the line at a time: step, frame, reply or time-out, bookings, next step.
///
/// Every wait is a timer (no blocking): the 50 ms step, the 500 ms reply time-out, the 100 ms
/// wait before a receive batch is read, the 2000 ms pause after the input-type write and the
/// 250 ms lamps. Tests pass a timer factory and fire the timers by hand.
class LinkEngine : public QObject
{
    Q_OBJECT
public:
    static constexpr int StepMs = 50;
    static constexpr int ReplyTimeoutMs = 500;
    static constexpr int ReceiveWaitMs = 100;
    static constexpr int InputPauseMs = 2000;
    static constexpr int LampMs = 250;

    explicit LinkEngine(SerialPortInterface* port, LinkTimerFactory timers = {},
                        QObject* parent = nullptr);
    ~LinkEngine() override;

    // Settings and the usable list.
    /// Program start: port settings from Comm.CFG and the usable list from CFG/SetEnv.INI
    /// (each file's defaults when it is missing or short).
    void loadStartSettings();
    void setPortSettings(const PortSettings& settings);
    const PortSettings& portSettings() const { return m_settings; }
    /// Rebuilds the per-meter rows; keeps the selected meter when it is still usable, else
    /// selects the first usable one. Only while offline.
    void setUsableList(const QList<int>& stations);

    // Port lifetime.
    /// Opens the port and starts identification. On failure returns the text for the message
    /// box and leaves the port closed.
    bool openPort(QString* error);
    /// The user's close: at once while no meter is selected, else at the next step or reply.
    void closePort();
    /// Stops the scheduler and closes the port (program exit, nothing identified).
    void closeRoutine();
    bool isPortOpen() const;
    bool isOnline() const { return m_online; }

    // Mailbox.
    /// A read, chain or fixed write; the last request before a step wins. Unknown kinds are
    /// ignored.
    void request(int kind);
    /// Kinds 100 and 300: write the values to the addresses.
    void requestWrite(int kind, const QList<int>& addresses, const QList<int>& values);
    /// Kinds 101..111, 122, 129: the values in the order of the kind's registers.
    void requestFixedWrite(int kind, const QList<int>& values);
    void setRangeValues(const QList<int>& values) { m_state.rangeValueList = values; }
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
    void parameterProgress(int percent);
    void parameterMessage(const QString& text);
    void parameterRefreshStart();
    void patternMessage(const QString& text);
    void svDialogValues(const SvDialogValues& values);

private:
    enum class Outcome
    {
        Good,
        FailedEarly,
        Bad,
        ChecksumError,
        Timeout
    };

    void setPanel(int panel, const QString& text);
    void restartStep();
    void stopLinkTimers();
    void deferredClose();
    void onPortLost(const QString& reason);
    void log(const QString& label, const QByteArray& bytes);
    void book(Outcome outcome);
    void failReply(Outcome outcome);
    bool handleGoodReply(const QByteArray& reply);
    bool readValues(const QByteArray& reply, int count, QList<QString>* values) const;
    void endIdentification(bool byReply);
    int firstIdentified() const;
    int nextIdentifiedAfter(int index) const;
    int listStation() const;
    bool atRunning() const;
    void lightLamp(bool send);

    SerialPortInterface* m_port;
    LinkTimerFactory m_timerFactory;
    std::unique_ptr<LinkTimer> m_sendTimer;
    std::unique_ptr<LinkTimer> m_replyTimer;
    std::unique_ptr<LinkTimer> m_receiveWait;
    std::unique_ptr<LinkTimer> m_inputPause;
    std::unique_ptr<LinkTimer> m_sendLampTimer;
    std::unique_ptr<LinkTimer> m_recvLampTimer;
    FrameSender m_sender;
    ReplyAssembler m_assembler;
    LinkState m_state;
    MeterTables m_tables;
    PatternTable m_pattern;
    FrameLog m_log;
    PortSettings m_settings;
    // The registers of the read on the line: a window may refill the shared address list for
    // its next write before this reply arrives.
    QList<int> m_sentAddresses;
    QStringList m_panels = QStringList(5);
    std::function<bool()> m_atRunning;
    bool m_online = false;
    bool m_timeoutDeferred = false;
    bool m_sendLamp = false;
    bool m_recvLamp = false;
};
