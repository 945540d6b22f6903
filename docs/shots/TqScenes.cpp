#include "TqScenes.h"

#include "AppDir.h"
#include "LinkEngine.h"
#include "SettingsFile.h"
#include "ShotSession.h"
#include "TqsimProcess.h"
#include "frmTQ_Main.h"
#include "frmTQ_Multi.h"
#include "frmTQ_MultiSV.h"
#include "frmTQ_PTN.h"
#include "frmTQ_Parameter.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLabel>

namespace {

// What each meter of the simulated line stands for, as an operator would name them.
const char* const kDescriptions[] = {"Annealing furnace", "Drying oven",     "Quench tank",
                                     "Spare zone",        "Heat-treat oven", "Glue tank",
                                     "Preheater",         "Test chamber"};
constexpr int kMeters = 8;

} // namespace

TqScenes::TqScenes(ShotSession& session, const QString& appDir, const QString& lineConfig,
                   int settleSeconds)
    : m_session(session), m_appDir(appDir), m_lineConfig(lineConfig), m_settleSeconds(settleSeconds)
{
}

void TqScenes::run()
{
    TqsimProcess sim;
    if (!startLine(sim) || !writeSettings(sim.path))
        return;
    AppDir::init({QStringLiteral("TQ"), QStringLiteral("--appdir"), m_appDir});

    frmTQ_Main window;
    window.resize(1100, 860);
    window.show();
    offlineDialogs(window);

    m_session.trigger(&window, "mSetPortOpen");
    if (!m_session.waitFor([&] { return window.engine()->isOnline(); }, 20000,
                           QStringLiteral("TQ did not go online against the simulator")))
        return;
    mainWindow(window);
    multiWindows(window);
    parameterScreen(window);
    patternEditor(window);
    m_session.trigger(&window, "mSetPortOpen");
    helpAndLock(window);
}

bool TqScenes::startLine(TqsimProcess& sim)
{
    if (!sim.start({QStringLiteral("--config"), m_lineConfig}, false)) {
        m_session.fail(QStringLiteral("tqsim did not start with ") + m_lineConfig);
        return false;
    }
    // Started here rather than in the line file: the program begins from its start SV only
    // when it is started after the pattern is in place. Station 5 is auto-tuning throughout.
    for (const char* command : {"set 1 101 1", "set 5 306 1"}) {
        if (sim.command(QLatin1String(command)) != QLatin1String("ok")) {
            m_session.fail(QStringLiteral("tqsim refused \"%1\"").arg(QLatin1String(command)));
            return false;
        }
    }
    return true;
}

bool TqScenes::writeSettings(const QString& port)
{
    const QDir app(m_appDir);
    QStringList usable;
    for (int station = 1; station <= 99; ++station)
        usable << (station <= kMeters ? QStringLiteral("O\t") + kDescriptions[station - 1]
                                      : QStringLiteral("X\t"));
    // Recording every second into TQ_DATA beside the settings, one file per meter and day.
    const QStringList saveData = {QStringLiteral("Yes"), QStringLiteral("1"),
                                  QStringLiteral("sec"), app.filePath(QStringLiteral("TQ_DATA")),
                                  QStringLiteral("TQ"),  QStringLiteral("1"),
                                  QStringLiteral("0"),   QStringLiteral("0")};
    // Tile colours as an operator might pick them (right-click on a tile): the furnace on
    // navy, the oven on cream, the spare zone grey; "background,text" colour values.
    const QStringList tileColours = {
        QStringLiteral("8388608,16777215"), QStringLiteral("12648447,0"),
        QStringLiteral("16777215,0"),       QStringLiteral("12632256,0"),
        QStringLiteral("16777215,0"),       QStringLiteral("16777215,0"),
        QStringLiteral("16777215,0"),       QStringLiteral("16777215,0")};
    const bool written =
        app.mkpath(QStringLiteral("TQ_DATA")) &&
        SettingsFile::writeLines(app.filePath(QStringLiteral("CFG/MultiColor.CFG")), tileColours) &&
        SettingsFile::writeLines(app.filePath(QStringLiteral("Comm.CFG")),
                                 {port, QStringLiteral("9600"), QStringLiteral("N"),
                                  QStringLiteral("8"), QStringLiteral("1"), QStringLiteral("SUM"),
                                  QStringLiteral("OFF")}) &&
        SettingsFile::writeLines(app.filePath(QStringLiteral("CFG/SetEnv.INI")), usable) &&
        SettingsFile::writeLines(app.filePath(QStringLiteral("CFG/SaveData.INI")), saveData);
    if (!written)
        m_session.fail(QStringLiteral("cannot write TQ's settings under ") + m_appDir);
    return written;
}

void TqScenes::offlineDialogs(frmTQ_Main& window)
{
    // Port and meters can only be changed while the port is closed.
    m_session.withDialog([&] { m_session.trigger(&window, "mSetPort"); }, "frmTQ_SetPort",
                         [&](QDialog* dialog) { m_session.save(dialog, "tq-port-setting.png"); });
    m_session.withDialog([&] { m_session.trigger(&window, "mSetMulti"); }, "frmTQ_SetEnv",
                         [&](QDialog* dialog) { m_session.save(dialog, "tq-usable-meter.png"); });
    m_session.withDialog(
        [&] { m_session.trigger(&window, "mSetDSave"); }, "frmTQ_Set_DSave",
        [&](QDialog* dialog) { m_session.save(dialog, "tq-data-save-setting.png"); });
}

void TqScenes::mainWindow(frmTQ_Main& window)
{
    auto* pv = window.findChild<QLabel*>(QStringLiteral("lblPV"));
    if (!m_session.waitFor([&] { return pv && !pv->text().isEmpty(); }, 10000,
                           QStringLiteral("the main window shows no PV")))
        return;
    // The program, the trend and the recording run for a while.
    ShotSession::pause(m_settleSeconds * 1000);
    m_session.save(&window, "tq-main-window.png");

    m_session.trigger(&window, "mHelpCommDataView");
    ShotSession::pause(1500);
    m_session.save(&window, "tq-comm-data-view.png");
    m_session.trigger(&window, "mHelpCommDataView");
}

void TqScenes::multiWindows(frmTQ_Main& window)
{
    // Both refresh from the polled values on their own timers: a few rounds of the line.
    m_session.withDialog([&] { m_session.trigger(&window, "mOnlineTMon"); }, "frmTQ_TMon",
                         [&](QDialog* dialog) {
                             dialog->resize(900, 820); // all four rows of tiles
                             ShotSession::pause(2500);
                             m_session.save(dialog, "tq-multi-monitoring.png");
                         });
    m_session.withDialog(
        [&] { m_session.trigger(&window, "mOnlineMulti"); }, "frmTQ_Multi",
        [&](QDialog* dialog) {
            ShotSession::pause(2500);
            m_session.save(dialog, "tq-multi-control.png");
            // The SV.NO cell of the furnace's row opens its SV setting, editable once the
            // meter's own values are in.
            auto* multi = static_cast<frmTQ_Multi*>(dialog);
            m_session.withDialog(
                [&] { multi->clickCell(12, 1); }, "frmTQ_MultiSV",
                [&](QDialog* sv) {
                    auto* svNo = sv->findChild<QComboBox*>(QStringLiteral("cmbSVNO"));
                    if (!m_session.waitFor([&] { return svNo && svNo->isEnabled(); }, 10000,
                                           QStringLiteral("the SV setting got no values")))
                        return;
                    ShotSession::pause(200);
                    m_session.save(sv, "tq-multi-sv.png");
                });
        });
}

void TqScenes::parameterScreen(frmTQ_Main& window)
{
    m_session.withDialog(
        [&] { m_session.trigger(&window, "mOnlineParameter"); }, "frmTQ_Parameter",
        [&](QDialog* dialog) {
            auto* screen = static_cast<frmTQ_Parameter*>(dialog);
            if (!m_session.waitFor([&] { return screen->message() == "Receive Complete."; }, 30000,
                                   QStringLiteral("the parameter screen did not finish reading")))
                return;
            ShotSession::pause(300);
            m_session.save(screen, "tq-parameter-screen.png");
            // Each group dialog, opened by a click on one of its parameters (column, row of
            // the table), the way the operator opens it.
            const struct
            {
                int column;
                int row;
                const char* className;
                const char* picture;
            } groups[] = {
                {14, 11, "frmTQ_P_IN", "tq-input-setting.png"},
                {13, 1, "frmTQ_P_OUT", "tq-output-setting.png"},
                {7, 1, "frmTQ_P_SV", "tq-sv-setting.png"},
                {7, 6, "frmTQ_P_AT", "tq-at-setting.png"},
                {7, 11, "frmTQ_P_PID", "tq-pid-setting.png"},
                {9, 1, "frmTQ_P_HBA", "tq-hba-setting.png"},
                {11, 1, "frmTQ_P_RET", "tq-ret-setting.png"},
                {11, 21, "frmTQ_P_Remote", "tq-remote-setting.png"},
            };
            for (const auto& group : groups)
                m_session.withDialog([&] { screen->clickCell(group.column, group.row); },
                                     group.className,
                                     [&](QDialog* groupDialog) {
                                         m_session.save(groupDialog, QLatin1String(group.picture));
                                     });
            // The control group, whose DIS field opens the chooser of what the display shows.
            m_session.withDialog(
                [&] { screen->clickCell(3, 3); }, "frmTQ_P_Control",
                [&](QDialog* control) {
                    m_session.save(control, "tq-control-setting.png");
                    m_session.withDialog(
                        [&] { m_session.click(control, QStringLiteral("btnDIS")); },
                        "frmTQ_Sel_DIS",
                        [&](QDialog* chooser) {
                            m_session.save(chooser, "tq-display-select.png");
                        });
                });
            // The alarm group, whose type field opens the chooser of alarm types.
            m_session.withDialog([&] { screen->clickCell(10, 11); }, "frmTQ_P_ALM",
                                 [&](QDialog* alarm) {
                                     m_session.save(alarm, "tq-alarm-setting.png");
                                     m_session.withDialog(
                                         [&] { m_session.click(alarm, QStringLiteral("A1TY")); },
                                         "frmTQ_AlarmCode",
                                         [&](QDialog* chooser) {
                                             m_session.save(chooser, "tq-alarm-code-select.png");
                                         });
                                 });
        });
}

void TqScenes::patternEditor(frmTQ_Main& window)
{
    m_session.withDialog(
        [&] { m_session.trigger(&window, "mProgramPattern"); }, "frmTQ_PTN",
        [&](QDialog* dialog) {
            auto* editor = static_cast<frmTQ_PTN*>(dialog);
            // The pattern station 1 is running, read from the meter.
            if (!m_session.click(editor, QStringLiteral("btnUpload")) ||
                !m_session.waitFor(
                    [&] { return editor->message() == "Pattern Data - Receive Complete."; }, 15000,
                    QStringLiteral("the pattern editor did not receive the meter's pattern")))
                return;
            ShotSession::pause(500);
            m_session.save(editor, "tq-pattern-editor.png");
            // The second segment's SV cell opens that segment, filled in after a moment.
            m_session.withDialog([&] { editor->clickSegment(2); }, "frmTQ_PTN_SEG",
                                 [&](QDialog* segment) {
                                     ShotSession::pause(1000);
                                     m_session.save(segment, "tq-segment-data.png");
                                 });
        });
}

void TqScenes::helpAndLock(frmTQ_Main& window)
{
    m_session.withDialog([&] { m_session.trigger(&window, "mHelpAbout"); }, "frmTQ_About",
                         [&](QDialog* dialog) { m_session.save(dialog, "tq-about.png"); });
    m_session.withDialog(
        [&] { m_session.trigger(&window, "mSetPassword"); }, "frmTQ_PassMdy",
        [&](QDialog* dialog) { m_session.save(dialog, "tq-password-change.png"); });
    // The first Lock ON locks the panel; the second asks for the password to unlock it. The
    // dialog is cancelled, so the panel stays locked: this is the last TQ scene.
    m_session.trigger(&window, "mSetLock");
    m_session.withDialog([&] { m_session.trigger(&window, "mSetLock"); }, "frmTQ_PassChk",
                         [&](QDialog* dialog) { m_session.save(dialog, "tq-check-user.png"); });
}
