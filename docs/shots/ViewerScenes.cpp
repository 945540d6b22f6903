#include "ViewerScenes.h"

#include "AppDir.h"
#include "ChartWidget.h"
#include "RecordedRun.h"
#include "ShotSession.h"
#include "ViewerSettings.h"
#include "frmGV_Main.h"
#include "frmGV_SelectDate.h"

#include <QDialog>
#include <QDir>
#include <QLineEdit>

namespace {

constexpr int kSeconds = 600;

} // namespace

ViewerScenes::ViewerScenes(ShotSession& session, const QString& appDir)
    : m_session(session), m_appDir(appDir)
{
}

void ViewerScenes::run()
{
    AppDir::init({QStringLiteral("TQ_GView"), QStringLiteral("--appdir"), m_appDir});
    const QDir data(QDir(m_appDir).filePath(QStringLiteral("TQ_DATA")));
    // This morning's run of the first meter, named as TQ names it.
    const QDateTime start(QDate::currentDate(), QTime(9, 0));
    const QString path = data.filePath(
        QStringLiteral("TQ_01_%1.DAT").arg(start.toString(QStringLiteral("yyyyMMdd"))));
    if (!data.mkpath(QStringLiteral(".")) || !RecordedRun::write(path, start, kSeconds)) {
        m_session.fail(QStringLiteral("cannot write the data file ") + path);
        return;
    }

    // The scales and title a user would have chosen for this furnace, kept as the viewer
    // keeps them; without them the default 0..100 would cut the soaks off.
    ViewerSettings::ScaleTable scales;
    scales.cells[ViewerSettings::ScaleTable::Y1Max] = QStringLiteral("200");
    scales.cells[ViewerSettings::ScaleTable::Title] = QStringLiteral("Annealing furnace");
    if (!scales.save() || !ViewerSettings::saveY1Decimals(1))
        m_session.fail(QStringLiteral("cannot write the viewer's scales"));

    frmGV_Main window;
    window.resize(1016, 691);
    window.show();
    window.openDataFile(path);
    if (!m_session.waitFor(
            [&] {
                return window.data().loadedCount() == kSeconds && window.data().viewCount() > 0;
            },
            15000, QStringLiteral("the viewer did not load ") + path))
        return;
    chart(window);
    dataList(window);
    scaleDialogs(window);
    otherDialogs(window);
}

void ViewerScenes::chart(frmGV_Main& window)
{
    m_session.trigger(&window, "mGraphTimeRT");
    ShotSession::pause(500);
    m_session.save(&window, "tq-gview.png");

    // Following the file as TQ would still be writing it, cursor A on the first overshoot
    // and B in the second soak.
    m_session.trigger(&window, "mGraphFollow");
    m_session.trigger(&window, "mGraphCursors");
    const int width = window.chart()->width();
    window.setCursorAt(0, width * 32 / 100);
    window.setCursorAt(1, width * 72 / 100);
    ShotSession::pause(500);
    m_session.save(&window, "tq-gview-follow.png");
    m_session.trigger(&window, "mGraphCursors");
    m_session.trigger(&window, "mGraphFollow");
    // The list and its pages read best with the date and time of each line.
    m_session.trigger(&window, "mGraphTimeDT");
}

void ViewerScenes::dataList(frmGV_Main& window)
{
    m_session.withDialog([&] { m_session.trigger(&window, "mGraphDataList"); }, "frmGV_DataList",
                         [&](QDialog* list) {
                             list->resize(560, 520);
                             ShotSession::pause(300);
                             m_session.save(list, "tq-gview-data-list.png");
                             m_session.withDialog(
                                 [&] { m_session.click(list, QStringLiteral("btnPrint")); },
                                 "frmGV_PrintPreview",
                                 [&](QDialog* preview) {
                                     fillPrintPreview(preview);
                                     ShotSession::pause(800);
                                     m_session.save(preview, "tq-gview-print-preview.png");
                                 });
                         });
}

void ViewerScenes::fillPrintPreview(QDialog* preview)
{
    // A header and footer of the user's, and margins that leave room for binding.
    const struct
    {
        const char* field;
        const char* apply;
        const char* text;
    } entries[] = {{"txtHeader", "btnHeaderApply", "Annealing furnace, station 1"},
                   {"txtFooter", "btnFooterApply", "Checked by:"},
                   {"txtTop", nullptr, "15"},
                   {"txtBottom", nullptr, "15"},
                   {"txtLeft", nullptr, "20"},
                   {"txtRight", "btnMarginApply", "10"}};
    for (const auto& entry : entries) {
        if (auto* edit = preview->findChild<QLineEdit*>(QLatin1String(entry.field)))
            edit->setText(QLatin1String(entry.text));
        else
            m_session.fail(QStringLiteral("the print preview has no field ") +
                           QLatin1String(entry.field));
        if (entry.apply)
            m_session.click(preview, QLatin1String(entry.apply));
    }
}

void ViewerScenes::scaleDialogs(frmGV_Main& window)
{
    m_session.withDialog([&] { m_session.trigger(&window, "mGraphXScale"); }, "frmGV_XScale",
                         [&](QDialog* dialog) { m_session.save(dialog, "tq-gview-x-scale.png"); });
    m_session.withDialog([&] { m_session.trigger(&window, "mGraphYScale"); }, "frmGV_YScale",
                         [&](QDialog* dialog) { m_session.save(dialog, "tq-gview-y-scale.png"); });
}

void ViewerScenes::otherDialogs(frmGV_Main& window)
{
    const struct
    {
        const char* command;
        const char* className;
        const char* picture;
    } dialogs[] = {{"mGraphEnable", "frmGV_DispEnable", "tq-gview-display-enable.png"},
                   {"mGraphColor", "frmGV_LineColor", "tq-gview-line-color.png"},
                   {"mGraphYResolve", "frmGV_YResolve", "tq-gview-y-resolve.png"},
                   {"mGraphTitle", "frmGV_GHeader", "tq-gview-graph-title.png"},
                   {"mPrintMargin", "frmGV_PMargin", "tq-gview-print-margin.png"},
                   {"mHelpAbout", "frmGV_About", "tq-gview-about.png"}};
    for (const auto& entry : dialogs)
        m_session.withDialog(
            [&] { m_session.trigger(&window, entry.command); }, entry.className,
            [&](QDialog* dialog) { m_session.save(dialog, QLatin1String(entry.picture)); });
    // The X-axis scale opens the calendar from a date field only when the data spans more than
    // one day; this morning's run does not, so it is made as the scale dialog makes it.
    m_session.withDialog(
        [&] {
            frmGV_SelectDate calendar(QDate::currentDate().toString(Qt::ISODate), &window);
            calendar.exec();
        },
        "frmGV_SelectDate",
        [&](QDialog* dialog) { m_session.save(dialog, "tq-gview-select-date.png"); });
}
