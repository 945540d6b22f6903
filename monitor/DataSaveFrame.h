#pragma once

#include <QGroupBox>

class DataRecorder;
class QLabel;
class QPushButton;

/// The "Data Save" frame of the main window: the recorder's settings at a glance and the
/// "Save Start" / "Save Stop" button.
class DataSaveFrame : public QGroupBox
{
    Q_OBJECT
public:
    explicit DataSaveFrame(DataRecorder* recorder, QWidget* parent = nullptr);

    /// Shows the recorder's settings; the button is usable only when saving is enabled.
    void showSettings();
    /// Online the button is usable, offline it is not and recording stops.
    void setOnline(bool online);
    /// In program mode the meter's program starts and stops the recording, so the button is
    /// out of use and reads "Save Start".
    void setProgramMode(bool programMode);

private:
    void startClicked();
    void applyProgramMode();

    DataRecorder* m_recorder;
    QPushButton* m_start = nullptr;
    QLabel* m_enable = nullptr;
    QLabel* m_interval = nullptr;
    QLabel* m_unit = nullptr;
    QLabel* m_byDay = nullptr;
    bool m_online = false;
    bool m_programMode = false;
};
