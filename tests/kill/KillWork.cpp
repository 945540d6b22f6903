/*
 * Builds the two contents that each whole-file kind alternates between, saves them through the
 * program's writers, and drives a data recorder on a fake serial link one clock step at a time.
 * The Kinds table maps each kind to its command-line name and to the file it replaces, and lookups
 * by kind expect every enumerator to have a row. WholeFileWork::prepare fills the per-version
 * contents that save and saveTo write, so it runs first. RecordingWork owns its port, timers,
 * engine and recorder; each step sets every station's values, records once and moves its own clock
 * on.
 */
#include "KillWork.h"

#include "DataExport.h"
#include "MonitoringRecord.h"
#include "PatternFile.h"
#include "SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QTimeZone>

namespace KillWork {

namespace {

// One row of Kinds; an empty target marks the kind that replaces no whole file.
struct KindInfo
{
    Kind kind;
    const char* name;
    const char* target;
};

const KindInfo Kinds[] = {
    {Kind::SettingsLines, "settings-lines", "SetEnv.INI"},
    {Kind::SettingsTable, "settings-table", "GDisp.CFG"},
    {Kind::Pattern, "pattern", "PATTERN.TQP"},
    {Kind::TextExport, "text-export", "EXPORT.TXT"},
    {Kind::XlsxExport, "xlsx-export", "EXPORT.XLSX"},
    {Kind::Recording, "recording", ""},
};

// A linear search over Kinds. A kind without a row is treated as unreachable, so a new enumerator
// also needs a row in the table.
const KindInfo& info(Kind kind)
{
    for (const KindInfo& entry : Kinds) {
        if (entry.kind == kind)
            return entry;
    }
    Q_UNREACHABLE();
}

// Sets the reason only when the caller gave a place for it, and always returns false so that
// callers can write return fail(...).
bool fail(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return false;
}

// A data log of `count` lines one second apart whose values differ between the versions.
QByteArray sourceLines(int version, int count)
{
    QByteArray bytes;
    const QDateTime start(QDate(2024, 2, 1), QTime(0, 0), QTimeZone::utc());
    for (int i = 0; i < count; ++i) {
        const QDateTime at = start.addSecs(i);
        // Each line holds the date and time, then 100 + version, then i % 1000 / 10 with one
        // decimal, then a count that rises in version 0 and falls in version 1. For i = 1234 in
        // version 1 the values are 101, 23.4 and 66.
        bytes += at.toString(QStringLiteral("yyyy-MM-dd\tHH:mm:ss")).toLatin1() + '\t' +
                 QByteArray::number(100 + version) + '\t' +
                 QByteArray::number(i % 1000 / 10.0, 'f', 1) + '\t' +
                 QByteArray::number(version == 0 ? i % 100 : 100 - i % 100) + "\r\n";
    }
    return bytes;
}

} // namespace

QString kindName(Kind kind)
{
    return QLatin1String(info(kind).name);
}

std::optional<Kind> kindFromName(const QString& name)
{
    for (const KindInfo& entry : Kinds) {
        if (name == QLatin1String(entry.name))
            return entry.kind;
    }
    return std::nullopt;
}

QString targetName(Kind kind)
{
    return QLatin1String(info(kind).target);
}

QString outFolder(const QString& folder)
{
    return folder + QStringLiteral("/out");
}

WholeFileWork::WholeFileWork(Kind kind, const QString& folder) : m_kind(kind), m_folder(folder) {}

QString WholeFileWork::targetPath() const
{
    return outFolder(m_folder) + QLatin1Char('/') + targetName(m_kind);
}

bool WholeFileWork::prepare(QString* error)
{
    if (!QDir().mkpath(outFolder(m_folder)))
        return fail(error, QStringLiteral("cannot make %1").arg(outFolder(m_folder)));
    // Both versions are built up front, so a save only writes and never builds.
    for (int version = 0; version < 2; ++version) {
        switch (m_kind) {
        // Far more than a settings file holds, in few long texts: building the content then
        // takes little of a save, so more kills land in the file's own steps.
        case Kind::SettingsLines:
            for (int i = 0; i < 100; ++i)
                m_lines[version] << QStringLiteral("v%1 line %2 ").arg(version).arg(i) +
                                        QString(500, QLatin1Char(char('a' + (i + version) % 26)));
            break;
        case Kind::SettingsTable:
            m_table[version].rows = 30;
            m_table[version].cols = 2;
            for (int row = 1; row <= 30; ++row) {
                for (int col = 1; col <= 2; ++col) {
                    m_table[version].setText(
                        row, col,
                        QStringLiteral("v%1 %2/%3 ").arg(version).arg(row).arg(col) +
                            QString(1000, QLatin1Char(char('A' + row % 26))));
                    // The mask keeps the value to its low 24 bits, and the version term makes the
                    // two tables' back colours differ in every cell.
                    m_table[version].setBack(row, col,
                                             (row * 4099 + col * 31 + version) & 0xFFFFFF);
                }
            }
            break;
        case Kind::Pattern:
            for (int row = 1; row <= PatternTable::RowCount; ++row)
                m_pattern[version].setText(row,
                                           QString::number(version == 0 ? row * 10 : -row * 7));
            m_pattern[version].setDpText(QString::number(version));
            break;
        case Kind::TextExport:
        case Kind::XlsxExport: {
            // Enough points for several writes; the spreadsheet writer is far slower per point,
            // so it gets fewer, to keep a save short.
            const int points = m_kind == Kind::TextExport ? 1500 : 200;
            const QString source = m_folder + QStringLiteral("/source/data%1.DAT").arg(version);
            QDir().mkpath(m_folder + QStringLiteral("/source"));
            QFile file(source);
            // Version 1 gets a quarter fewer lines, so the versions also differ in length. Text
            // export gets 1500 and 1125 lines, and xlsx gets 200 and 150.
            const QByteArray bytes = sourceLines(version, points - version * points / 4);
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
                return fail(error, QStringLiteral("cannot write %1").arg(source));
            file.close();
            // A failed load returns false at once, so the reason comes from the loader.
            if (!m_data[version].LoadDataFile(source, error))
                return false;
            break;
        }
        // Reached on the first pass, so prepare fails for a recording; the recording is driven by
        // RecordingWork instead.
        case Kind::Recording:
            return fail(error, QStringLiteral("the recording replaces no file"));
        }
    }
    return true;
}

bool WholeFileWork::save(int version, QString* error)
{
    return saveTo(targetPath(), version, error);
}

bool WholeFileWork::saveTo(const QString& path, int version, QString* error)
{
    switch (m_kind) {
    case Kind::SettingsLines:
        return SettingsFile::writeLines(path, m_lines[version], error);
    case Kind::SettingsTable:
        return TableFile::save(path, m_table[version], error);
    case Kind::Pattern:
        return PatternFile::SavePattern(path, m_pattern[version], error);
    case Kind::TextExport:
        return DataExport::writeText(path, m_data[version], error);
    case Kind::XlsxExport:
        return DataExport::writeXlsx(path, m_data[version], error);
    case Kind::Recording:
        break;
    }
    // Only Recording gets here, because every other kind returns inside the switch.
    return fail(error, QStringLiteral("the recording replaces no file"));
}

QDateTime recordStart()
{
    return QDateTime(QDate(2024, 3, 1), QTime(0, 0), QTimeZone::utc());
}

QString recordPath(const QString& folder, int station)
{
    // The station is padded to two digits, so station 5 gives "TQ_05.DAT".
    return outFolder(folder) + QStringLiteral("/TQ_%1.DAT").arg(station, 2, 10, QLatin1Char('0'));
}

// The engine takes m_port and m_timers, and the recorder takes the engine, so these members must
// stay declared in that order. The recorder's clock reads m_now, which only step() moves.
RecordingWork::RecordingWork(const QString& folder, int run)
    : m_engine(&m_port, manualTimerFactory(m_timers)), m_now(recordStart()),
      m_recorder(&m_engine, [this] { return m_now; }), m_run(run)
{
    m_engine.setUsableList(RecordStations);
    QString error;
    m_engine.openPort(&error);
    SaveSettings settings;
    settings.enable = QStringLiteral("Yes");
    settings.interval = 1;
    settings.unit = QStringLiteral("sec");
    settings.folder = outFolder(folder);
    settings.byDay = false;
    QDir().mkpath(settings.folder);
    m_recorder.setSettings(settings);
    // Recording is on from construction, so the very first step() already writes lines.
    m_recorder.setRunning(true);
}

void RecordingWork::step()
{
    for (int i = 0; i < RecordStations.size(); ++i) {
        m_engine.tables().status[i].sts = QStringLiteral("OK");
        MonitoringRecord& record = m_engine.tables().monitoring[i];
        for (const auto field : {MonitoringRecord::INP, MonitoringRecord::UNIT,
                                 MonitoringRecord::DPP, MonitoringRecord::ERRSTS})
            record.values[field] = QStringLiteral("0");
        // For run 3, step 7 and station 5, this gives SV "3", PV "7" and MV "50".
        record.values[MonitoringRecord::NSV] = QString::number(m_run);
        record.values[MonitoringRecord::NPV] = QString::number(m_step);
        record.values[MonitoringRecord::MVOUT] = QString::number(RecordStations[i] * 10);
        record.polled = true;
    }
    // The clock moves on by more than the 1 s interval, so every call records a step.
    m_recorder.RecordStep();
    // The clock moves on after recording, so step k is stamped at recordStart() + k *
    // RecordStepSeconds; step 3, for example, is stamped 6 s after the start.
    m_now = m_now.addSecs(RecordStepSeconds);
    ++m_step;
}

} // namespace KillWork
