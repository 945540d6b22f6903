#include "frmTQ_SetPort.h"

#include "OkCancelRow.h"
#include "QtSerialPort.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSerialPortInfo>
#include <QVBoxLayout>

namespace {

// Pseudo-terminals are never listed, which is why the port box also takes a typed path.
QStringList offeredPorts()
{
    QStringList devices;
    const auto available = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo& info : available)
        devices << info.systemLocation();
    devices.sort();
    return PortSettings::offeredPorts() + devices;
}

} // namespace

frmTQ_SetPort::frmTQ_SetPort(const PortSettings& current, const LinkOptions& options,
                             QWidget* parent)
    : frmTQ_SetPort(current, options, PortSettings::filePath(), parent)
{
}

frmTQ_SetPort::frmTQ_SetPort(const PortSettings& current, const LinkOptions& options,
                             const QString& path, QWidget* parent)
    : QDialog(parent), m_settings(current), m_options(options), m_path(path),
      m_optionsPath(QFileInfo(path).dir().filePath(QStringLiteral("CFG/LinkOptions.CFG"))),
      m_probePort(new QtSerialPort(this))
{
    setWindowTitle(tr("Port Setting"));

    auto* form = new QFormLayout;
    m_port = addCombo(form, tr("Port"), "cmbPort", offeredPorts(), current.port);
    m_port->setMinimumContentsLength(14); // room for /dev/ttyUSB10 and the like
    m_baud = addCombo(form, tr("Baudrate"), "cmbBaud", PortSettings::offeredBauds(), current.baud);
    m_parity = addCombo(form, tr("Parity Bit"), "cmbParity", PortSettings::offeredParities(),
                        current.parity);
    m_data = addCombo(form, tr("Data Bit"), "cmbData", PortSettings::offeredDataBits(),
                      current.dataBits);
    m_stop = addCombo(form, tr("Stop Bit"), "cmbStop", PortSettings::offeredStopBits(),
                      current.stopBits);
    m_protocol = addCombo(form, tr("Protocol"), "cmbProtocol", PortSettings::offeredProtocols(),
                          current.protocol);
    m_rts = addCombo(form, tr("RTS Control"), "cmbRTS", PortSettings::offeredRts(), current.rts);
    m_reconnect = new QCheckBox(tr("Reconnect automatically"));
    m_reconnect->setObjectName(QStringLiteral("chkReconnect"));
    m_reconnect->setToolTip(tr("When the port's device goes away and comes back, open it again "
                               "and identify the meters without writing to them"));
    m_reconnect->setChecked(options.reconnect);
    form->addRow(QString(), m_reconnect);

    m_msg = new QLabel;
    m_msg->setObjectName(QStringLiteral("lblMsg"));
    m_msg->setWordWrap(true);
    // Two lines reserved up front, so a probe message does not make the dialog jump.
    m_msg->setMinimumHeight(2 * m_msg->fontMetrics().lineSpacing());

    QHBoxLayout* buttons = makeOkCancelRow(this);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_msg);
    layout->addLayout(buttons);
    setMinimumWidth(320);

    connect(m_port, &QComboBox::activated, this,
            [this](int index) { probe(m_port->itemText(index)); });

    if (!current.port.isEmpty())
        probe(current.port);
}

QComboBox* frmTQ_SetPort::addCombo(QFormLayout* form, const QString& label, const char* name,
                                   const QStringList& items, const QString& text)
{
    auto* combo = new QComboBox;
    combo->setObjectName(QLatin1String(name));
    combo->setEditable(true);
    // A typed value is one setting, not a new entry for the list.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->addItems(items);
    const int index = combo->findText(text);
    if (index >= 0)
        combo->setCurrentIndex(index);
    combo->setEditText(text);
    form->addRow(label, combo);
    return combo;
}

// Only a missing or busy port is worth a message here; the real open reports anything else.
void frmTQ_SetPort::probe(const QString& portText)
{
    m_probePort->setPortName(portText);
    const auto result = m_probePort->open();
    m_probePort->close();
    if (result.ok())
        m_msg->clear();
    else if (result.error == SerialPortInterface::OpenError::InvalidPort ||
             result.error == SerialPortInterface::OpenError::AlreadyOpen)
        m_msg->setText(result.description);
}

void frmTQ_SetPort::accept()
{
    PortSettings chosen;
    chosen.port = m_port->currentText();
    chosen.baud = m_baud->currentText();
    chosen.parity = m_parity->currentText();
    chosen.dataBits = m_data->currentText();
    chosen.stopBits = m_stop->currentText();
    chosen.protocol = m_protocol->currentText();
    chosen.rts = m_rts->currentText();
    LinkOptions options;
    options.reconnect = m_reconnect->isChecked();
    // New settings apply at the next open, so a file that cannot be written must not keep
    // the user from using them in this run.
    const bool portSaved = chosen.save(m_path);
    m_saved = options.save(m_optionsPath) && portSaved;
    m_settings = chosen;
    m_options = options;
    QDialog::accept();
}
