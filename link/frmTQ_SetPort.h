#pragma once

#include "LinkOptions.h"
#include "PortSettings.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QtSerialPort;

/// Modal dialog that edits the seven port settings and the link options, probes the chosen
/// port and saves Comm.CFG and CFG/LinkOptions.CFG beside it.
class frmTQ_SetPort : public QDialog
{
    Q_OBJECT
public:
    /// Saves to PortSettings::filePath() and LinkOptions::filePath().
    frmTQ_SetPort(const PortSettings& current, const LinkOptions& options,
                  QWidget* parent = nullptr);
    /// Saves the port settings to path and the options to CFG/LinkOptions.CFG in its folder.
    frmTQ_SetPort(const PortSettings& current, const LinkOptions& options, const QString& path,
                  QWidget* parent = nullptr);

    QString filePath() const { return m_path; }
    QString optionsPath() const { return m_optionsPath; }
    /// The settings given at construction until OK takes the texts of the combos.
    PortSettings settings() const { return m_settings; }
    /// The options given at construction until OK takes the check boxes.
    LinkOptions options() const { return m_options; }
    /// Whether OK could write both files; OK closes the dialog either way.
    bool saved() const { return m_saved; }

    void accept() override;

private:
    QComboBox* addCombo(QFormLayout* form, const QString& label, const char* name,
                        const QStringList& items, const QString& text);
    void probe(const QString& portText);

    PortSettings m_settings;
    LinkOptions m_options;
    QString m_path;
    QString m_optionsPath;
    bool m_saved = false;
    QtSerialPort* m_probePort;
    QComboBox* m_port;
    QComboBox* m_baud;
    QComboBox* m_parity;
    QComboBox* m_data;
    QComboBox* m_stop;
    QComboBox* m_protocol;
    QComboBox* m_rts;
    QCheckBox* m_reconnect;
    QLabel* m_msg;
};
