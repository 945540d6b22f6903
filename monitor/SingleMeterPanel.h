#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>
#include <array>

class LinkEngine;
struct MonitoringRecord;
class PanelLamp;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
struct PanelView;

/// The single-meter panel: PV, SV, MV, lamps, mode and program state of the selected meter,
/// redrawn from the link's monitoring table, and the operator's commands to that meter.
///
/// Commands are posted to the link for the selected meter with their values fixed at the click;
/// their effect shows once the next monitoring reply is in. A command the link refuses at once
/// is reported by commandRefused; one it gives up later by the link's requestDropped. A button
/// that shows a state on red carries the dynamic property "active".
class SingleMeterPanel : public QWidget
{
    Q_OBJECT
public:
    static constexpr int RefreshMs = 50;

    explicit SingleMeterPanel(LinkEngine* engine, QWidget* parent = nullptr);
    ~SingleMeterPanel() override;

    /// Starts or stops the periodic refresh; the main window follows its online state.
    void setRunning(bool running);
    bool isRunning() const { return m_running; }
    /// Whether the last refresh found the meter in program mode (MOD = 1).
    bool programMode() const { return m_programMode; }

public slots:
    /// Redraws the panel from the selected meter's monitoring record; without such a record
    /// nothing changes.
    void refresh();

signals:
    /// The meter entered or left program mode; also sent by the first refresh that finds the
    /// meter, so listeners start from the real state.
    void programModeChanged(bool programMode);
    /// In program mode, every refresh: the meter's program runs (PROG = 1) or not. The trend
    /// graph and the recorder follow it.
    void programRunning(bool run);
    /// The link refused a command at once (it is not online): nothing was sent to the meter.
    void commandRefused(int station);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout();
    void apply(const PanelView& view);
    const MonitoringRecord* selectedRecord() const;
    void openEditor(QLineEdit* box, QLabel* display);
    void confirmSvNo();
    void confirmTsv();
    void commandAutoTuning();
    void postWrite(int kind, const QList<int>& addresses, const QList<int>& values);

    QPointer<LinkEngine> m_engine;
    QTimer* m_timer = nullptr;
    bool m_running = false;
    bool m_programMode = false;
    bool m_programModeKnown = false;

    QLabel* m_pv = nullptr;
    QLabel* m_sv = nullptr;
    QLabel* m_mv = nullptr;
    std::array<QLabel*, 2> m_unit{};
    QLabel* m_svNo = nullptr;
    QLabel* m_tsv = nullptr;
    QLineEdit* m_svNoBox = nullptr;
    QLineEdit* m_tsvBox = nullptr;

    std::array<PanelLamp*, 2> m_svLamps{};
    std::array<PanelLamp*, 3> m_alarmLamps{};
    PanelLamp* m_outLamp = nullptr;
    std::array<PanelLamp*, 5> m_errorLamps{};
    PanelLamp* m_manLamp = nullptr;

    std::array<QPushButton*, 3> m_modeButtons{};
    std::array<QPushButton*, 2> m_progButtons{}; ///< index 0 STOP, 1 RUN
    QPushButton* m_atButton = nullptr;
    QGroupBox* m_progFrame = nullptr;
};
