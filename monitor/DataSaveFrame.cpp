/*
 * Shows the recorder's save settings as read-only labels and lets the user start and stop
 * recording with one button whose caption holds the state. setOnline and setProgramMode store
 * flags. While online, applyProgramMode disables the button in program mode and puts its caption
 * back to Save Start. Going offline stops the recorder. startClicked reads the caption, not the
 * recorder, to choose between starting and stopping.
 */
#include "DataSaveFrame.h"

#include "DataRecorder.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {

const QString StartCaption = QStringLiteral("Save Start");
const QString StopCaption = QStringLiteral("Save Stop");

// A sunken, centred panel label that shows one setting.
QLabel* valueLabel(const char* name)
{
    auto* label = new QLabel;
    label->setObjectName(QString::fromLatin1(name));
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setAlignment(Qt::AlignCenter);
    label->setMinimumWidth(40);
    return label;
}

} // namespace

DataSaveFrame::DataSaveFrame(DataRecorder* recorder, QWidget* parent)
    : QGroupBox(QStringLiteral("Data Save"), parent), m_recorder(recorder)
{
    setObjectName(QStringLiteral("fraDSave"));
    m_start = new QPushButton(StartCaption);
    m_start->setObjectName(QStringLiteral("btnDSave_Start"));
    m_start->setMinimumHeight(28);
    m_enable = valueLabel("lblDSave_Enable");
    m_interval = valueLabel("lblDSave_Intv");
    m_unit = valueLabel("lblDSave_Unit");
    m_byDay = valueLabel("lblSaveDate");

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_start, 0, 0, 1, 3);
    layout->addWidget(new QLabel(QStringLiteral("Save")), 1, 0);
    layout->addWidget(m_enable, 1, 1, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("Interval")), 2, 0);
    layout->addWidget(m_interval, 2, 1);
    layout->addWidget(m_unit, 2, 2);
    layout->addWidget(new QLabel(QStringLiteral("Save by Day")), 3, 0);
    layout->addWidget(m_byDay, 3, 1, 1, 2);

    connect(m_start, &QPushButton::clicked, this, &DataSaveFrame::startClicked);
    showSettings();
}

void DataSaveFrame::showSettings()
{
    const SaveSettings& settings = m_recorder->settings();
    m_enable->setText(settings.enable);
    m_interval->setText(QString::number(settings.interval));
    m_unit->setText(settings.unit);
    m_byDay->setText(settings.byDay ? QStringLiteral("Yes") : QStringLiteral("No"));
    // The recorder's enabled flag decides here, but while online applyProgramMode decides again.
    m_start->setEnabled(m_recorder->isEnabled());
    // While online the panel's refresh decides at once again, by program mode.
    if (m_online)
        applyProgramMode();
}

void DataSaveFrame::setOnline(bool online)
{
    m_online = online;
    // Online enables the button first, and applyProgramMode may then disable it for program mode.
    m_start->setEnabled(online);
    if (online) {
        applyProgramMode();
    } else {
        // Going offline stops recording and resets the caption, so the next click starts again.
        m_recorder->setRunning(false);
        m_start->setText(StartCaption);
    }
}

void DataSaveFrame::setProgramMode(bool programMode)
{
    m_programMode = programMode;
    if (m_online)
        applyProgramMode();
}

void DataSaveFrame::applyProgramMode()
{
    m_start->setEnabled(!m_programMode);
    // Only the caption changes here; the recorder's running state is left as it is.
    if (m_programMode && m_start->text() != StartCaption)
        m_start->setText(StartCaption);
}

void DataSaveFrame::startClicked()
{
    // The label, not the button state, decides: with saving disabled a click does nothing.
    if (m_enable->text() == QStringLiteral("No"))
        return;
    // With the caption "Save Start", start is true: the recorder runs and the caption becomes
    // "Save Stop". The next click stops it.
    const bool start = m_start->text() == StartCaption;
    m_recorder->setRunning(start);
    m_start->setText(start ? StopCaption : StartCaption);
}
