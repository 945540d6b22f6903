#pragma once

#include "PortSettings.h"

#include <QDialog>

class QComboBox;
class QFormLayout;
class QLabel;
class QtSerialPort;

/// Modal dialog that edits the seven port settings, probes the chosen port and saves Comm.CFG.
class frmTQ_SetPort : public QDialog
{
    Q_OBJECT
public:
    /// Saves to PortSettings::filePath().
    explicit frmTQ_SetPort(const PortSettings& current, QWidget* parent = nullptr);
    frmTQ_SetPort(const PortSettings& current, const QString& path, QWidget* parent = nullptr);

    QString filePath() const { return m_path; }
    /// The settings given at construction until OK takes the texts of the combos.
    PortSettings settings() const { return m_settings; }
    /// Whether OK could write the file; OK closes the dialog either way.
    bool saved() const { return m_saved; }

    void accept() override;

private:
    QComboBox* addCombo(QFormLayout* form, const QString& label, const char* name,
                        const QStringList& items, const QString& text);
    void probe(const QString& portText);

    PortSettings m_settings;
    QString m_path;
    bool m_saved = false;
    QtSerialPort* m_probePort;
    QComboBox* m_port;
    QComboBox* m_baud;
    QComboBox* m_parity;
    QComboBox* m_data;
    QComboBox* m_stop;
    QComboBox* m_protocol;
    QComboBox* m_rts;
    QLabel* m_msg;
};
