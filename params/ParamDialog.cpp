/*
 * Builds the shared frame of the group dialogs and runs their OK step. Number fields are
 * registered with their register position and an optional limit. The end of each edit, and every
 * OK, runs the limit and then the 16-bit guard. accept reads the subclass's fieldTexts; if
 * setShownValues stored a snapshot, it passes both to GroupWrite::valuesKeeping. It refuses in the
 * hidden red label when a field left as loaded would not read back; otherwise it stores the
 * request and closes.
 */
#include "ParamDialog.h"

#include "OkCancelRow.h"
#include "ParameterSession.h"
#include "RegisterMap.h"
#include "RegisterValue.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

ParamDialog::ParamDialog(ParameterDialog dialog, const QString& caption, int decimals,
                         QWidget* parent)
    : QDialog(parent), m_dialog(dialog), m_decimals(decimals)
{
    setWindowTitle(caption);
    // The form sits inside body so subclasses can add widgets under it, with the refusal label and
    // the OK row below. makeOkCancelRow gets the address of m_ok, which finishField compares with
    // the focus widget.
    auto* outer = new QVBoxLayout(this);
    m_body = new QVBoxLayout;
    m_form = new QFormLayout;
    m_body->addLayout(m_form);
    outer->addLayout(m_body);
    m_refusal = new QLabel(this);
    m_refusal->setObjectName(QStringLiteral("lblSendFail"));
    m_refusal->setWordWrap(true);
    m_refusal->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    m_refusal->hide();
    outer->addWidget(m_refusal);
    outer->addLayout(makeOkCancelRow(this, &m_ok));
}

void ParamDialog::setShownValues(const QList<int>& raw)
{
    // Takes the fields' current texts as the loaded ones, so it must be called after the fields
    // are filled. m_decimals is recorded as the decimals those texts were formatted with.
    m_shown = GroupWrite::Shown{fieldTexts(), raw, m_decimals};
}

void ParamDialog::setListText(QComboBox* list, const QString& text)
{
    // A text the list lacks is appended and selected, so each call with a new text adds one entry.
    int index = list->findText(text, Qt::MatchExactly);
    if (index < 0) {
        list->addItem(text);
        index = list->count() - 1;
    }
    list->setCurrentIndex(index);
}

QLineEdit* ParamDialog::addNumberField(const QString& caption, const QString& mnemonic, int index,
                                       std::function<QString(const QString&)> limit)
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(mnemonic);
    m_form->addRow(caption, edit);
    m_fields.append({edit, index, std::move(limit)});
    // The lambda holds its own copy of the field, limit included, since later appends may move the
    // list's elements.
    const Field field = m_fields.last();
    connect(edit, &QLineEdit::editingFinished, this, [this, field] { finishField(field); });
    return edit;
}

QComboBox* ParamDialog::addListField(const QString& caption, const QString& mnemonic,
                                     const QStringList& entries)
{
    auto* list = new QComboBox(this);
    list->setObjectName(mnemonic);
    list->addItems(entries);
    m_form->addRow(caption, list);
    return list;
}

QString ParamDialog::limitedText(const QString& text, int index,
                                 const std::function<QString(const QString&)>& limit) const
{
    QString shown = limit ? limit(text) : text;
    const QList<GroupWrite::Encoding> encodings = GroupWrite::encodingsOf(m_dialog);
    if (index < 0 || index >= encodings.size())
        return shown;
    // The guard bounds the text by the write decimals, not the meter's. A code encoding, or an
    // index outside the register list, keeps the limited text as it is.
    const int decimals = GroupWrite::scaleDecimals(encodings[index], writeDecimals());
    if (decimals < 0)
        return shown;
    const RegisterValue value = RegisterValue::fromEntry(shown, decimals);
    return value.clamped ? value.boundText : shown;
}

bool ParamDialog::finishField(const Field& field)
{
    const QString text = field.edit->text();
    const QString shown = limitedText(text, field.index, field.limit);
    if (shown == text)
        return true;
    field.edit->setText(shown);
    // The edit ended by Return in the field (which goes on to press OK) or by pressing OK
    // itself: the corrected text has not been seen yet, so that OK must not write it.
    const QWidget* focus = QApplication::focusWidget();
    if (focus == field.edit || focus == m_ok)
        m_correctionUnseen = true;
    return false;
}

bool ParamDialog::finishEdits()
{
    bool unchanged = true;
    for (const Field& field : std::as_const(m_fields))
        unchanged = finishField(field) && unchanged;
    return unchanged;
}

GroupWriteRequest ParamDialog::buildRequest(const QList<int>& values) const
{
    GroupWriteRequest request;
    request.kind = GroupWrite::kindOf(m_dialog);
    request.values = values;
    return request;
}

void ParamDialog::accept()
{
    // A limit that changes a field here, or did so as part of this OK, was not seen by the
    // operator: show it and wait for the next OK.
    const bool unseen = m_correctionUnseen;
    m_correctionUnseen = false;
    if (!finishEdits() || unseen)
        return;
    const QStringList texts = fieldTexts();
    // With no snapshot from setShownValues, every field is encoded afresh with the write decimals.
    if (!m_shown) {
        m_request = buildRequest(GroupWrite::values(m_dialog, texts, writeDecimals()));
        QDialog::accept();
        return;
    }
    const GroupWrite::KeptValues kept =
        GroupWrite::valuesKeeping(m_dialog, texts, writeDecimals(), *m_shown);
    if (kept.inexact >= 0) {
        // Writing it would change a value the operator did not touch: both values in the
        // field's units, the one that would go out with the decimals it would be written with.
        const int i = kept.inexact;
        const GroupWrite::Encoding encoding = GroupWrite::encodingsOf(m_dialog).value(i);
        const QString meterValue = RegisterValue::entryText(
            m_shown->raw.value(i), GroupWrite::scaleDecimals(encoding, m_shown->decimals));
        const QString written = RegisterValue::entryText(
            kept.values.value(i), GroupWrite::scaleDecimals(encoding, writeDecimals()));
        const int address = GroupWrite::registersOf(m_dialog).value(i);
        m_refusal->setText(ParameterSession::SendFail + QLatin1Char(' ') +
                           QStringLiteral("%1 shows %2, which goes out as %3 and does not give "
                                          "the meter's value %4 back. Nothing was sent.")
                               .arg(RegisterMap::parameterWindowName(address), texts.value(i),
                                    written, meterValue));
        m_refusal->show();
        return;
    }
    m_request = buildRequest(kept.values);
    QDialog::accept();
}
