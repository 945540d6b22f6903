// The plain settings-file reader, and what the programs make of such a file: the data-save
// settings of SaveData.INI with the recorder's file names and day split, and the viewer's
// Y1 decimals of YDP.CFG.
//
// Input: the file.
#include "DataLog.h"
#include "FuzzSupport.h"
#include "SettingsFile.h"
#include "ViewerSettings.h"

#include <QDateTime>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = FuzzSupport::writeFile(QStringLiteral("CFG/SaveData.INI"), data, size);
    FuzzSupport::writeFile(QStringLiteral("CFG/YDP.CFG"), data, size);

    for (int minLines : {0, 1, 7, 8})
        SettingsFile::readLines(path, minLines);
    ViewerSettings::loadY1Decimals();

    const auto lines = SettingsFile::readLines(path, 8);
    if (!lines)
        return 0;
    const std::optional<SaveSettings> settings = SaveSettings::fromLines(*lines);
    if (!settings)
        return 0;
    settings->intervalSeconds();
    settings->toLines();
    const QDateTime now(QDate(2011, 3, 17), QTime(10, 0, 0));
    DataLog::recordingDay(now, settings->splitHour, settings->splitMinute);
    DataLog::filePath(*settings, 1, now);
    DataLog::filePath(*settings, 99, now);
    return 0;
}
