// The table-file reader, and the viewer's tables read from such a file: HSM.CFG, GDisp.CFG,
// GColor.CFG and PrintPreView.CFG with its per-window rows.
//
// Input: the file.
#include "FuzzSupport.h"
#include "PreviewSettings.h"
#include "TableFile.h"
#include "ViewerSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = FuzzSupport::writeFile(QStringLiteral("CFG/HSM.CFG"), data, size);
    FuzzSupport::writeFile(QStringLiteral("CFG/GDisp.CFG"), data, size);
    FuzzSupport::writeFile(QStringLiteral("CFG/GColor.CFG"), data, size);
    FuzzSupport::writeFile(QStringLiteral("PrintPreView.CFG"), data, size);

    QString error;
    const std::optional<TableData> table = TableFile::load(path, &error);
    if (table) {
        for (auto it = table->cells.cbegin(); it != table->cells.cend(); ++it)
            table->text(it.key().first, it.key().second);
    }

    ViewerSettings::ScaleTable scale;
    if (scale.load()) {
        for (int column = 0; column < ViewerSettings::ScaleTable::ColumnCount; ++column)
            scale.number(ViewerSettings::ScaleTable::Column(column));
        scale.automatic();
    }
    ViewerSettings::DisplaySwitchTable switches;
    if (switches.load()) {
        for (int series = 0; series < 3; ++series)
            switches.seriesVisible(series);
    }
    ViewerSettings::LineColorTable colors;
    colors.load();

    if (std::optional<TableData> preview = PreviewSettingsFile::load()) {
        // Every window's row as that window reads it, then written back as it saves it.
        const QStringList keys{QStringLiteral("frmGV_Main"), QStringLiteral("frmGV_DataList"),
                               preview->text(1, 1)};
        for (const QString& key : keys) {
            PreviewSettings settings;
            if (PreviewSettingsFile::read(*preview, key, &settings))
                PreviewSettingsFile::write(&*preview, key, settings);
        }
    }
    return 0;
}
