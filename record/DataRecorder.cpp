#include "DataRecorder.h"

#include "AppDir.h"
#include "LinkEngine.h"
#include "SettingsFile.h"

#include <QDir>
#include <QFileInfo>

DataRecorder::DataRecorder(LinkEngine* engine, std::function<QDateTime()> clock, QObject* parent)
    : QObject(parent), m_engine(engine), m_clock(std::move(clock))
{
}

QString DataRecorder::settingsPath()
{
    return AppDir::filePath(QStringLiteral("CFG/SaveData.INI"));
}

void DataRecorder::LoadSaveSettings()
{
    QDir().mkpath(AppDir::filePath(QStringLiteral("CFG")));
    std::optional<SaveSettings> loaded;
    if (const auto lines = SettingsFile::readLines(settingsPath(), 8))
        loaded = SaveSettings::fromLines(*lines);
    // The folder is made one level deep, as a missing drive or parent means a wrong setting.
    if (loaded && !QFileInfo(loaded->folder).isDir() &&
        (loaded->folder.isEmpty() || !QDir().mkdir(loaded->folder)))
        loaded.reset();
    if (!loaded) {
        loaded = SaveSettings::defaults();
        QDir().mkpath(loaded->folder);
    }
    m_settings = *loaded;
}

bool DataRecorder::isEnabled() const
{
    return m_settings.enable == QStringLiteral("Yes");
}

void DataRecorder::setRunning(bool running)
{
    if (running == m_running)
        return;
    m_running = running;
    emit runningChanged(running);
}

void DataRecorder::RecordStep()
{
    if (!isEnabled() || !m_running)
        return;
    const int interval = m_settings.intervalSeconds();
    const QDateTime now = m_clock();
    // Compared in milliseconds, so on the 500 ms tick a 10 s interval gives lines 10 s apart.
    if (m_stepTime && m_stepTime->msecsTo(now) <= qint64(interval) * 1000)
        return;
    m_stepTime = m_stepTime ? m_stepTime->addSecs(interval) : now;
    if (!m_engine || !m_engine->isPortOpen())
        return;
    const int count = int(m_engine->state().usableList.size());
    for (int i = 0; i < count; ++i) {
        if (shouldRecord(i))
            writeLine(i, now);
    }
}

bool DataRecorder::shouldRecord(int index) const
{
    const MeterTables& tables = m_engine->tables();
    if (index >= tables.status.size() || index >= tables.monitoring.size())
        return false;
    if (tables.status[index].sts != QStringLiteral("OK"))
        return false;
    const MonitoringRecord& record = tables.monitoring[index];
    // "OK" from the identify reply alone leaves the record empty: a line of zeros would be
    // false data, so only values from a good poll are written.
    if (!record.polled)
        return false;
    // In program mode a stopped program means nothing worth recording.
    return !(record.number(MonitoringRecord::MOD) == 1 &&
             record.number(MonitoringRecord::PROG) == 0);
}

void DataRecorder::writeLine(int index, const QDateTime& now)
{
    const int station = m_engine->state().usableList[index];
    const QString path = DataLog::filePath(m_settings, station, now);
    QString reason;
    if (DataLog::appendLine(path, DataLog::DataLogLine(m_engine->tables().monitoring[index], now),
                            &reason)) {
        if (!m_writeError.isEmpty()) {
            m_writeError.clear();
            m_errorKey.clear();
            emit writeRecovered();
        }
        return;
    }
    // Every meter's file in a missing folder fails alike: one report per folder and reason,
    // not one per file and step.
    const QString key = QFileInfo(path).absolutePath() + QLatin1Char('\n') + reason;
    if (m_writeError.isEmpty() || key != m_errorKey) {
        m_errorKey = key;
        m_writeError =
            QStringLiteral("Data Save Error: %1 (%2)").arg(QDir::toNativeSeparators(path), reason);
        emit writeFailed(m_writeError);
    }
}
