// The graph viewer's data-file loader, and what the viewer does next with what it loaded:
// the whole range displayed, a part of it selected, and the labels in every mode.
//
// Input: the data file.
#include "FuzzSupport.h"
#include "ViewerData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path =
        FuzzSupport::writeFile(QStringLiteral("data/TQ_01_20110317.DAT"), data, size);
    ViewerData viewer;
    if (!viewer.LoadDataFile(path))
        return 0;
    const int loaded = viewer.loadedCount();
    for (int i = 0; i < loaded; ++i) {
        viewer.timestampText(i);
        viewer.value(ViewerData::PV, i);
    }
    viewer.ApplySelectedRange();

    // A middle part chosen from the loaded stamps, as the range dialog offers them.
    if (loaded > 0) {
        viewer.setSelectedRange(viewer.timestampText(loaded / 3),
                                viewer.timestampText(loaded - 1 - loaded / 3));
        viewer.ApplySelectedRange();
    }
    const XLabelMode modes[] = {XLabelMode::DateTime, XLabelMode::Time, XLabelMode::Elapsed};
    for (XLabelMode mode : modes) {
        viewer.RelabelView(mode);
        for (int k = 0; k < viewer.viewCount(); ++k) {
            viewer.viewLabel(k);
            viewer.viewValue(ViewerData::MV, k);
        }
    }
    return 0;
}
