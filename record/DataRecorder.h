#pragma once

#include "DataLog.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

class LinkEngine;

/// Appends SV, PV and MV of every answering usable meter to its data file at the set interval
/// while recording runs. The main window's 500 ms graph timer calls RecordStep.
///
/// The step time advances by exactly one interval per step and survives a stop, so after a
/// pause the recorder catches up with one step per tick until it has reached the clock.
class DataRecorder : public QObject
{
    Q_OBJECT
public:
    /// `clock` gives the present time (tests pass their own).
    explicit DataRecorder(LinkEngine* engine,
                          std::function<QDateTime()> clock = &QDateTime::currentDateTime,
                          QObject* parent = nullptr);

    /// <appdir>/CFG/SaveData.INI
    static QString settingsPath();

    /// Start-up: reads SaveData.INI and makes sure the data folder exists. A missing or short
    /// file, or a folder that cannot be made, gives the defaults for all eight settings.
    void LoadSaveSettings();
    const SaveSettings& settings() const { return m_settings; }
    /// The settings dialog's OK: the new settings take effect at the next step.
    void setSettings(const SaveSettings& settings);
    /// Whether "Save Start" may be used: the enable text reads "Yes".
    bool isEnabled() const;

    bool isRunning() const { return m_running; }
    /// Starting remembers the data folder's file system; stopping clears a write error.
    void setRunning(bool running);
    /// The port opened: the next step records at once and starts a new cadence.
    void resetStepTime() { m_stepTime.reset(); }
    std::optional<QDateTime> stepTime() const { return m_stepTime; }

    /// The recording step of one timer tick.
    void RecordStep();

    /// Why the last line could not be written, or empty after a good write.
    QString writeError() const { return m_writeError; }
    /// Forgets a write error (port closed, settings confirmed): the next failure is reported
    /// afresh.
    void clearWriteError();

signals:
    void runningChanged(bool running);
    /// A line could not be written; `message` names the file and the system's reason.
    /// Sent when the folder or the reason changes, not for every file and step.
    void writeFailed(const QString& message);
    /// The write error is gone: a line was written again, recording stopped, or it was
    /// cleared.
    void writeErrorCleared();

private:
    bool shouldRecord(int index) const;
    void writeLine(int index, const QDateTime& now);
    void rememberFolderDevice();
    bool recreateFolder();

    QPointer<LinkEngine> m_engine;
    std::function<QDateTime()> m_clock;
    SaveSettings m_settings = SaveSettings::defaults();
    bool m_running = false;
    std::optional<QDateTime> m_stepTime;
    QString m_writeError;
    QString m_errorKey; ///< folder and reason of the failure reported last
    /// The data folder when recording started, and the file system it lay on then.
    QString m_startFolder;
    std::optional<quint64> m_startDevice;
};
