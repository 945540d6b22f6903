// The pattern file (.TQP): loaded into the pattern table, shown as the editor shows it (set
// values in the table's decimal point, times, segment count, profile) and prepared for a
// download to a meter with another decimal point.
//
// Input: the file.
#include "FuzzSupport.h"
#include "PatternFile.h"
#include "PatternFormat.h"
#include "PatternTable.h"

#include <QtGlobal>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = FuzzSupport::writeFile(QStringLiteral("pattern.TQP"), data, size);
    PatternTable table;
    QString error;
    if (!PatternFile::LoadPattern(path, table, &error))
        return 0;

    // The editor's decimal count, as it scales entries.
    const int decimals = table.dp();
    PatternFormat::timeUnitText(table.number(25));
    PatternFormat::waitZoneText(table.number(1));
    PatternFormat::timeParts(table.number(2));
    PatternFormat::endActionText(table.number(24));
    PatternFormat::startModeText(table.number(26));
    QStringList svs{PatternFormat::setValueText(table.number(3), decimals)};
    QStringList times;
    for (int k = 1; k <= 10; ++k) {
        svs << PatternFormat::setValueText(table.number(2 * k + 2), decimals);
        times << PatternFormat::timeText(table.number(2 * k + 3));
    }
    const int segments = PatternFormat::SegmentCount(times);
    PatternFormat::ChartPoints(svs.mid(1), times, segments);

    // A download: the meter's decimal point comes back in the reply to register 614.
    table.registerValues();
    table.fitsRegisters();
    PatternTable scaled = table;
    scaled.rescale(int(size % 5));
    if (scaled.fitsRegisters())
        scaled.registerValues();
    return 0;
}
