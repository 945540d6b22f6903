#include "frmTQ_MultiSV.h"

#include "LinkEngine.h"
#include "Numbers.h"
#include "OkCancelRow.h"
#include "RegisterMap.h"
#include "RegisterValue.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmTQ_MultiSV::frmTQ_MultiSV(LinkEngine* engine, int row, QWidget* parent)
    : QDialog(parent), m_engine(engine), m_row(row)
{
    setObjectName(QStringLiteral("frmTQ_MultiSV"));
    setWindowTitle(QStringLiteral("SV Setting"));
    m_station = m_engine->state().usableList.value(row - 1, 0);

    auto* form = new QFormLayout;
    m_svNo = new QComboBox(this);
    m_svNo->setObjectName(QStringLiteral("cmbSVNO"));
    m_svNo->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    form->addRow(QStringLiteral("SV.NO"), m_svNo);
    for (int i = 0; i < 3; ++i) {
        auto* box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("txtSV%1").arg(i + 1));
        form->addRow(QStringLiteral("SV%1").arg(i + 1), box);
        connect(box, &QLineEdit::editingFinished, this, [this, box] { finishBox(box); });
        m_boxes[size_t(i)] = box;
    }
    // What the meter reported of its input, as the values arrive.
    for (auto [label, name] :
         {std::pair{"INP", "lblINP"}, std::pair{"UNIT", "lblUNIT"}, std::pair{"DP-P", "lblDPP"}}) {
        auto* value = new QLabel(this);
        value->setObjectName(QString::fromLatin1(name));
        form->addRow(QString::fromLatin1(label), value);
        m_inputLabels.push_back(value);
    }
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("lblMessage"));
    m_message->setMinimumWidth(220);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_message);
    layout->addLayout(makeOkCancelRow(this, &m_ok));

    // Until the meter's own values are in, there is nothing to edit: typing would be
    // overwritten by them.
    setFieldsEnabled(false);

    connect(m_engine, &LinkEngine::svDialogValues, this, &frmTQ_MultiSV::onValues);
    connect(m_engine, &LinkEngine::requestAnswered, this, &frmTQ_MultiSV::onAnswered);
    connect(m_engine, &LinkEngine::requestDropped, this, &frmTQ_MultiSV::onDropped);
    connect(m_engine, &LinkEngine::onlineChanged, this, &frmTQ_MultiSV::onOnlineChanged);
    if (!m_engine->isOnline()) {
        m_linkLost = true;
        m_message->setText(OfflineText);
        return;
    }
    m_engine->setWaitingWindow(true);
    LinkRequest read;
    read.kind = 51;
    read.station = m_station;
    m_readId = m_engine->post(read);
    if (m_readId == 0) {
        m_engine->setWaitingWindow(false);
        m_readFailed = true;
        m_message->setText(ReceiveFailText);
        return;
    }
    m_message->setText(WaitingText);
}

frmTQ_MultiSV::~frmTQ_MultiSV()
{
    // A box losing its focus as the widgets go would call back into a dialog that is gone.
    for (QLineEdit* box : m_boxes)
        disconnect(box, nullptr, this, nullptr);
    closingSequence();
}

QString frmTQ_MultiSV::message() const
{
    return m_message->text();
}

void frmTQ_MultiSV::onValues(const SvDialogValues& values)
{
    // Only the answer to this dialog's own read fills the boxes, and only once: what the
    // operator is editing is never replaced under their hands.
    if (m_readId == 0 || m_arrived)
        return;
    // Only this row's meter: values of another meter would be written back to this one.
    if (values.station != m_station) {
        // A late reply to an earlier dialog's read took the waiting flag; this dialog's own
        // read is still to come, and its reply is stored only while the flag is set.
        m_engine->setWaitingWindow(true);
        return;
    }
    m_readId = 0;
    const QString svNo = QString::number(values.svNo);
    int index = m_svNo->findText(svNo, Qt::MatchExactly);
    if (index < 0) {
        // A number the list lacks stays what the meter holds, so OK writes it back unchanged.
        m_svNo->addItem(svNo);
        index = m_svNo->count() - 1;
    }
    m_svNo->setCurrentIndex(index);
    m_decimals = DecimalCount(values.inp, values.unit, values.dpp);
    m_inputLabels[0]->setText(QString::number(values.inp));
    m_inputLabels[1]->setText(QString::number(values.unit));
    m_inputLabels[2]->setText(QString::number(values.dpp));
    for (int i = 0; i < 3; ++i)
        m_boxes[size_t(i)]->setText(values.sv.value(i));
    m_arrived = true;
    setFieldsEnabled(true);
    m_message->clear();
}

void frmTQ_MultiSV::onAnswered(int id)
{
    if (id == 0 || id != m_writeId)
        return;
    m_writeId = 0;
    QDialog::accept();
}

void frmTQ_MultiSV::onDropped(int id, int, int, LinkRequest::Drop)
{
    if (id == 0)
        return;
    if (id == m_readId) {
        // The meter did not answer three times: nothing arrived, so OK stays without values.
        m_readId = 0;
        m_readFailed = true;
        m_engine->setWaitingWindow(false);
        if (!m_linkLost)
            m_message->setText(ReceiveFailText);
    } else if (id == m_writeId) {
        m_writeId = 0;
        setFieldsEnabled(m_arrived);
        m_ok->setEnabled(true);
        m_message->setText(m_linkLost ? OfflineText : SendFailText);
    }
}

void frmTQ_MultiSV::onOnlineChanged(bool online)
{
    if (online)
        return;
    // What the dialog shows was read before the link went down and the meter may have changed
    // since: it writes nothing more until it is opened again and reads afresh.
    m_linkLost = true;
    if (m_readId != 0)
        m_engine->setWaitingWindow(false);
    m_message->setText(OfflineText);
}

void frmTQ_MultiSV::setFieldsEnabled(bool enabled)
{
    m_svNo->setEnabled(enabled);
    for (QLineEdit* box : m_boxes)
        box->setEnabled(enabled);
}

bool frmTQ_MultiSV::finishBox(QLineEdit* box)
{
    if (!m_arrived)
        return true;
    const RegisterValue value = RegisterValue::fromEntry(box->text(), m_decimals);
    if (!value.clamped)
        return true;
    box->setText(value.boundText);
    // The edit ended by Return in the box (which goes on to press OK) or by pressing OK
    // itself: the corrected text has not been seen yet, so that OK must not write it.
    const QWidget* focus = QApplication::focusWidget();
    if (focus == box || focus == m_ok)
        m_correctionUnseen = true;
    return false;
}

bool frmTQ_MultiSV::finishEdits()
{
    bool unchanged = true;
    for (QLineEdit* box : m_boxes)
        unchanged = finishBox(box) && unchanged;
    return unchanged;
}

void frmTQ_MultiSV::accept()
{
    if (m_writeId != 0)
        return;
    if (m_linkLost) {
        m_message->setText(OfflineText);
        return;
    }
    if (!m_arrived) {
        m_message->setText(m_readFailed ? ReceiveFailText : WaitingText);
        return;
    }
    const bool unseen = m_correctionUnseen;
    m_correctionUnseen = false;
    if (!finishEdits() || unseen)
        return;

    // Exactly the texts the boxes show, scaled by the decimals they were shown with.
    LinkRequest write;
    write.kind = 129;
    write.station = m_station;
    write.values = {RoundToInt(LeadingNumber(m_svNo->currentText()))};
    for (QLineEdit* box : m_boxes)
        write.values << RegisterValue::fromEntry(box->text(), m_decimals).raw;
    m_writeId = m_engine->post(write);
    if (m_writeId == 0) {
        m_message->setText(SendFailText);
        return;
    }
    // The fields stay as written until the meter answers or the link gives the write up.
    setFieldsEnabled(false);
    m_ok->setEnabled(false);
    m_message->setText(SendingText);
}

void frmTQ_MultiSV::done(int result)
{
    closingSequence();
    QDialog::done(result);
}

void frmTQ_MultiSV::closingSequence()
{
    if (m_closed)
        return;
    m_closed = true;
    disconnect(m_engine, nullptr, this, nullptr);
    // A reply still on its way must not fill a dialog that is gone, and nothing the dialog
    // asked for goes out after it closed: Cancel during a write gives the write up.
    m_engine->setWaitingWindow(false);
    QList<int> unfinished;
    if (m_readId != 0)
        unfinished << 51;
    if (m_writeId != 0)
        unfinished << 129;
    // A write still waiting to go out is dropped by the withdrawal at once; one whose frame is
    // on the line ends with its reply. Until then the window that opened the dialog can take it
    // over, so that a write the meter never took does not go unreported.
    m_unfinishedWrite = m_writeId;
    if (m_unfinishedWrite != 0) {
        const auto ended = [this](int id) {
            if (id == m_unfinishedWrite)
                m_unfinishedWrite = 0;
        };
        connect(m_engine, &LinkEngine::requestAnswered, this, ended);
        connect(m_engine, &LinkEngine::requestDropped, this, ended);
    }
    if (!unfinished.isEmpty())
        m_engine->withdraw(unfinished);
}
