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
    m_svNo->setEnabled(false);
    for (QLineEdit* box : m_boxes)
        box->setEnabled(false);

    connect(m_engine, &LinkEngine::svDialogValues, this, &frmTQ_MultiSV::onValues);
    m_engine->setWaitingWindow(true);
    m_engine->setOneShotIndex(row - 1);
    m_engine->request(51);
    m_message->setText(WaitingText);
}

frmTQ_MultiSV::~frmTQ_MultiSV()
{
    closingSequence();
}

QString frmTQ_MultiSV::message() const
{
    return m_message->text();
}

void frmTQ_MultiSV::onValues(const SvDialogValues& values)
{
    // Only this row's meter: values of another meter would be written back to this one.
    if (values.station != m_station) {
        // A late reply to an earlier dialog's read took the waiting flag; this dialog's own
        // read is still to come, and its reply is stored only while the flag is set.
        if (!m_arrived)
            m_engine->setWaitingWindow(true);
        return;
    }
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
    m_svNo->setEnabled(true);
    for (QLineEdit* box : m_boxes)
        box->setEnabled(true);
    m_message->clear();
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
    if (!m_arrived) {
        m_message->setText(WaitingText);
        return;
    }
    const bool unseen = m_correctionUnseen;
    m_correctionUnseen = false;
    if (!finishEdits() || unseen)
        return;

    QList<int> values{RoundToInt(LeadingNumber(m_svNo->currentText()))};
    for (QLineEdit* box : m_boxes)
        values << RegisterValue::fromEntry(box->text(), m_decimals).raw;
    m_engine->setOneShotIndex(m_row - 1);
    m_engine->requestFixedWrite(129, values);
    QDialog::accept();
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
    // A reply still on its way must not fill a dialog that is gone.
    m_engine->setWaitingWindow(false);
    disconnect(m_engine, &LinkEngine::svDialogValues, this, &frmTQ_MultiSV::onValues);
}
