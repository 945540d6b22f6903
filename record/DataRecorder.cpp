#include "DataRecorder.h"

#include "AppDir.h"
#include "LinkEngine.h"
#include "SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

namespace {

/// The file system a directory lies on, or nothing when it is not a directory.
std::optional<quint64> directoryDevice(const QString& path)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return std::nullopt;
    return quint64(info.st_dev);
}

QString cleanFolder(const QString& folder)
{
    return QDir::cleanPath(QDir(folder).absolutePath());
}

} // namespace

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

void DataRecorder::setSettings(const SaveSettings& settings)
{
    const bool newFolder = settings.folder != m_settings.folder;
    m_settings = settings;
    if (newFolder && m_running)
        rememberFolderDevice();
}

void DataRecorder::setRunning(bool running)
{
    if (running == m_running)
        return;
    m_running = running;
    if (running)
        rememberFolderDevice();
    else
        clearWriteError();
    emit runningChanged(running);
}

void DataRecorder::clearWriteError()
{
    if (m_writeError.isEmpty())
        return;
    m_writeError.clear();
    m_errorKey.clear();
    emit writeErrorCleared();
}

void DataRecorder::rememberFolderDevice()
{
    m_startFolder = cleanFolder(m_settings.folder);
    m_startDevice = m_settings.folder.isEmpty() ? std::nullopt : directoryDevice(m_startFolder);
}

bool DataRecorder::recreateFolder()
{
    // Only the folder that was there when recording started, only its last level, and only
    // on the file system it lay on: a whole path made afresh under an unmounted share would
    // put the data on the local disk, where nobody looks for it.
    const QString folder = cleanFolder(m_settings.folder);
    if (!m_startDevice || folder != m_startFolder || QFileInfo::exists(folder))
        return false;
    const QString parent = QFileInfo(folder).path();
    if (directoryDevice(parent) != m_startDevice)
        return false;
    return QDir(parent).mkdir(QFileInfo(folder).fileName());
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
    const QByteArray line = DataLog::DataLogLine(m_engine->tables().monitoring[index], now);
    QString reason;
    // A data folder removed while recording (a cleaned-up folder) is made again, so later
    // lines are not lost with it.
    if (DataLog::appendLine(path, line, &reason) ||
        (recreateFolder() && DataLog::appendLine(path, line, &reason))) {
        clearWriteError();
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
