/*
 * Builds the remote-group dialog: six number fields for rows 21..26 of the RET / COM / RSP column,
 * three of them with a ParameterLimits check. Each form row is rebuilt so the meter's label comes
 * first, then the field, then its description. fieldTexts returns the texts in table order, which
 * is also each field's register position.
 */
#include "frmTQ_P_Remote.h"

#include "ParameterLimits.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace {
// The RET / COM / RSP group's value column; 520..525 are its rows 21..26.
constexpr int ValueColumn = 12;
constexpr int FirstRow = 21;
} // namespace

frmTQ_P_Remote::frmTQ_P_Remote(const ParameterTexts& texts, int decimals, QWidget* parent)
    : ParamDialog(ParameterDialog::Remote, QStringLiteral("Remote Group"), decimals, parent)
{
    setObjectName(QStringLiteral("frmTQ_P_Remote"));
    struct Row
    {
        const char* label;
        const char* caption;
        const char* mnemonic;
        QString (*limit)(const QString&);
    };
    const Row rows[] = {
        {"R.INH", "High limit voltage of remote input", "R-INH", ParameterLimits::remoteVoltage},
        {"R.INL", "Low limit voltage of remote input", "R-INL", ParameterLimits::remoteVoltage},
        {"R.SH", "High limit on scale", "R.SH", nullptr},
        {"R.SL", "Low limit on scale", "R.SL", nullptr},
        {"R.FL", "PV Filter", "R.FL", ParameterLimits::remoteFilter},
        {"R.BS", "PV Bias", "R.BS", nullptr},
    };
    for (const Row& row : rows) {
        // Only a non-null limit is wrapped; the other rows pass an empty function to
        // addNumberField.
        std::function<QString(const QString&)> limit;
        if (row.limit)
            limit = row.limit;
        QLineEdit* edit = addNumberField(QString::fromLatin1(row.caption),
                                         QString::fromLatin1(row.mnemonic), m_fields.size(), limit);
        // The form put the caption beside the field; move it after the field and put the
        // meter's label in front, so the row reads "R.INH [field] High limit voltage ...".
        int formRow = -1;
        QFormLayout::ItemRole role;
        form()->getWidgetPosition(edit, &formRow, &role);
        // takeRow removes the row's layout items but not their widgets, so the items are deleted
        // and the caption and edit are reused in the new row.
        const QFormLayout::TakeRowResult taken = form()->takeRow(formRow);
        QWidget* caption = taken.labelItem->widget();
        delete taken.labelItem;
        delete taken.fieldItem;
        auto* fieldRow = new QHBoxLayout;
        fieldRow->addWidget(edit);
        fieldRow->addWidget(caption, 1);
        form()->addRow(new QLabel(QString::fromLatin1(row.label), this), fieldRow);

        // m_fields.size() is still 0..5 here, giving rows 21..26, the same index used as the
        // register position.
        edit->setText(texts(ValueColumn, FirstRow + m_fields.size()));
        m_fields << edit;
    }
}

QStringList frmTQ_P_Remote::fieldTexts() const
{
    QStringList texts;
    for (const QLineEdit* edit : m_fields)
        texts << edit->text();
    return texts;
}
