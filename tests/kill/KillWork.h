#pragma once

// What the kill test's child program does between kills, and what the test needs to know of
// it, in one place so that the two agree.

#include "DataRecorder.h"
#include "FakeSerialPort.h"
#include "LinkEngine.h"
#include "ManualTimer.h"
#include "PatternTable.h"
#include "TableFile.h"
#include "ViewerData.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

namespace KillWork {

/// The writes the test kills: four that replace a file whole, and the recorder's appends.
enum class Kind
{
    SettingsLines, ///< SettingsFile::writeLines, as the settings dialogs save their .INI/.CFG
    SettingsTable, ///< TableFile::save, as the display and colour settings are kept
    Pattern,       ///< PatternFile::SavePattern, the .TQP file
    TextExport,    ///< DataExport::writeText
    XlsxExport,    ///< DataExport::writeXlsx
    Recording      ///< DataRecorder::RecordStep appending to the meters' data files
};

/// The kind's name on the child's command line and in the test's table.
QString kindName(Kind kind);
std::optional<Kind> kindFromName(const QString& name);

/// The name of the file a whole-file kind replaces, inside outFolder().
QString targetName(Kind kind);
/// Where the writers put their files: `folder`/out. The exports' source data lies apart in
/// `folder`/source, so the out folder holds only what the writer made.
QString outFolder(const QString& folder);

/// One of the whole-file kinds, able to save either of two different contents (versions 0
/// and 1) through the programs' own writer.
class WholeFileWork
{
public:
    WholeFileWork(Kind kind, const QString& folder);

    /// Builds both contents; for the exports, writes and loads their source data files.
    bool prepare(QString* error);
    /// Saves content `version` (0 or 1) over the target.
    bool save(int version, QString* error);
    /// The same save to another file (the folder must exist).
    bool saveTo(const QString& path, int version, QString* error);
    QString targetPath() const;

private:
    Kind m_kind;
    QString m_folder;
    QStringList m_lines[2];
    TableData m_table[2];
    PatternTable m_pattern[2];
    ViewerData m_data[2];
};

/// The meters the recorder writes for, and its clock: step k of a run is recorded at
/// recordStart() + k * RecordStepSeconds with SV = the run, PV = k and MV = the station
/// (whole numbers), so every line of every file says where it belongs.
const QList<int> RecordStations = {1, 2, 5};
constexpr int RecordStepSeconds = 2;
QDateTime recordStart();
/// The data file of a station (the recorder names it "TQ_nn.DAT", no day split).
QString recordPath(const QString& folder, int station);

/// The recorder on a link whose meters all answer, recording every step into outFolder().
class RecordingWork
{
public:
    RecordingWork(const QString& folder, int run);

    /// Sets the meters' values for the next step, moves the clock on and records.
    void step();

private:
    FakeSerialPort m_port;
    QMap<QString, ManualTimer*> m_timers;
    LinkEngine m_engine;
    QDateTime m_now;
    DataRecorder m_recorder;
    int m_run;
    int m_step = 0;
};

} // namespace KillWork
