/*
 * Edits the three alarms of the ALM / HBA group. Each alarm's type is a flat button carrying its
 * code, with the type name beside it, followed by the dead bands and then the set values. Starting
 * texts come from the screen's value column 10 from row 11 down. fieldTexts returns the nine texts
 * in the same order: types, dead bands, set values. The numbers passed to addNumberField, 3..5 and
 * 6..8, match those positions. A click on a type opens frmTQ_AlarmCode through runChooser, and the
 * chosen code is written back only on OK.
 */
#include "frmTQ_P_ALM.h"

#include "ParameterLimits.h"
#include "frmTQ_AlarmCode.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// The ALM / HBA group's value column; the alarm registers 410..418 are its rows 11..19.
constexpr int ValueColumn = 10;
// The rows are laid out as types 11..13, dead bands 14..16 and set values 17..19.
constexpr int FirstRow = 11;
} // namespace

frmTQ_P_ALM::frmTQ_P_ALM(const ParameterTexts& texts, int decimals, QWidget* parent)
    : ParamDialog(ParameterDialog::Alarm, QStringLiteral("Alarm Setting"), decimals, parent)
{
    setObjectName(QStringLiteral("frmTQ_P_ALM"));
    for (int k = 0; k < AlarmCount; ++k) {
        const QString n = QString::number(k + 1);
        auto* type = new QPushButton(this);
        type->setObjectName(QStringLiteral("A%1TY").arg(n));
        // Looks like a read-only field; a click opens the chooser, Return still means OK.
        type->setFlat(true);
        type->setAutoDefault(false);
        type->setCursor(Qt::PointingHandCursor);
        type->setToolTip(QStringLiteral("Click to choose the alarm type"));
        type->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 2px 6px; "
                                           "border: 1px solid palette(mid); "
                                           "background: palette(base); }"));
        type->setMinimumWidth(60);
        // k is captured by value, so each button opens the chooser for its own alarm.
        connect(type, &QPushButton::clicked, this, [this, k] { chooseType(k); });
        m_typeNames[k] = new QLabel(this);
        auto* row = new QHBoxLayout;
        row->addWidget(type);
        row->addWidget(m_typeNames[k], 1);
        form()->addRow(QStringLiteral("Alarm %1 Type").arg(n), row);
        m_types[k] = type;
    }
    for (int k = 0; k < AlarmCount; ++k) {
        const QString n = QString::number(k + 1);
        // Only the dead bands get a limit function; the set values are passed without one.
        m_deadBands[k] = addNumberField(QStringLiteral("Alarm %1 Dead Band").arg(n),
                                        QStringLiteral("A%1DB").arg(n), AlarmCount + k,
                                        ParameterLimits::alarmDeadBand);
    }
    for (int k = 0; k < AlarmCount; ++k) {
        const QString n = QString::number(k + 1);
        m_setValues[k] = addNumberField(QStringLiteral("Alarm %1 Set value").arg(n),
                                        QStringLiteral("AL-%1").arg(n), 2 * AlarmCount + k);
    }

    for (int k = 0; k < AlarmCount; ++k) {
        // showType fills both the button and the name. A cell text of "3" shows "High deviation
        // value", while a text that is not an integer 0..21 still appears on the button with an
        // empty name beside it.
        showType(k, texts(ValueColumn, FirstRow + k));
        m_deadBands[k]->setText(texts(ValueColumn, FirstRow + AlarmCount + k));
        m_setValues[k]->setText(texts(ValueColumn, FirstRow + 2 * AlarmCount + k));
    }
}

QStringList frmTQ_P_ALM::fieldTexts() const
{
    QStringList texts;
    for (const QPushButton* type : m_types)
        texts << type->text();
    for (const QLineEdit* edit : m_deadBands)
        texts << edit->text();
    for (const QLineEdit* edit : m_setValues)
        texts << edit->text();
    return texts;
}

int frmTQ_P_ALM::runChooser(QDialog* chooser)
{
    return chooser->exec();
}

void frmTQ_P_ALM::chooseType(int alarm)
{
    // The chooser starts from the button's current code. On Cancel neither the button nor the name
    // changes.
    frmTQ_AlarmCode chooser(m_types[alarm]->text(), this);
    if (runChooser(&chooser) == QDialog::Accepted)
        showType(alarm, chooser.selectedText());
}

void frmTQ_P_ALM::showType(int alarm, const QString& code)
{
    m_types[alarm]->setText(code);
    bool isCode = false;
    const int value = code.toInt(&isCode);
    const QStringList names = frmTQ_AlarmCode::typeTexts();
    // The range check keeps a non-numeric or out-of-list code from indexing names; such a code
    // gets an empty name instead.
    m_typeNames[alarm]->setText(isCode && value >= 0 && value < names.size() ? names[value]
                                                                             : QString());
}
