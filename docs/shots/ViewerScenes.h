#pragma once

#include <QString>

class QDialog;
class ShotSession;
class frmGV_Main;

/// TQ_GView on a recorded file of ten minutes: the chart labelled by elapsed time, the two
/// cursors, the data list with its print preview, the scale dialogs and every other dialog of
/// the viewer.
class ViewerScenes
{
public:
    /// appDir is the application folder the viewer keeps its settings in; the data file is
    /// written into its TQ_DATA folder.
    ViewerScenes(ShotSession& session, const QString& appDir);

    void run();

private:
    void chart(frmGV_Main& window);
    void dataList(frmGV_Main& window);
    void fillPrintPreview(QDialog* preview);
    void scaleDialogs(frmGV_Main& window);
    void otherDialogs(frmGV_Main& window);

    ShotSession& m_session;
    QString m_appDir;
};
