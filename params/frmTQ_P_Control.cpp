/*
 * Edits the CONTROL group. The zone and fuzzy switches are OFF/ON lists, and the external contact
 * input is a label filled through the frmTQ_Sel_DIS chooser. Starting texts come from value column
 * 4, rows 3, 4 and 7. fieldTexts returns them in the order zone, fuzzy, contact input.
 */
#include "frmTQ_P_Control.h"

#include "Numbers.h"
#include "frmTQ_Sel_DIS.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {
// The CONTROL group's value column on the parameter screen.
constexpr int ValueColumn = 4;
} // namespace

frmTQ_P_Control::frmTQ_P_Control(const ParameterTexts& texts, int decimals, QWidget* parent)
    : ParamDialog(ParameterDialog::Control, QStringLiteral("Control Setting"), decimals, parent)
{
    setObjectName(QStringLiteral("frmTQ_P_Control"));
    const QStringList offOn{QStringLiteral("OFF"), QStringLiteral("ON")};
    m_zone = addListField(QStringLiteral("Zone"), QStringLiteral("ZONE"), offOn);
    m_fuzzy = addListField(QStringLiteral("Fuzy"), QStringLiteral("FUZY"), offOn);

    m_dis = new QLabel(this);
    m_dis->setObjectName(QStringLiteral("DIS"));
    m_dis->setFrameShape(QFrame::Panel);
    m_dis->setFrameShadow(QFrame::Sunken);
    m_dis->setMinimumWidth(60);
    auto* choose = new QPushButton(QStringLiteral("..."), this);
    choose->setObjectName(QStringLiteral("btnDIS"));
    choose->setAutoDefault(false);
    choose->setMaximumWidth(32);
    connect(choose, &QPushButton::clicked, this, &frmTQ_P_Control::chooseDis);
    auto* disRow = new QHBoxLayout;
    disRow->addWidget(m_dis, 1);
    disRow->addWidget(choose);
    form()->addRow(QStringLiteral("External Contact Input"), disRow);

    setListText(m_zone, texts(ValueColumn, 3));
    setListText(m_fuzzy, texts(ValueColumn, 4));
    // The screen shows 0 as "OFF"; any other text that reads as 0 (an empty cell) means
    // the same.
    const QString dis = texts(ValueColumn, 7);
    // Any text whose leading number is not 0 is kept exactly as the screen shows it; "5" stays
    // "5".
    m_dis->setText(LeadingNumber(dis) == 0 ? QStringLiteral("OFF") : dis);
}

QStringList frmTQ_P_Control::fieldTexts() const
{
    return {m_zone->currentText(), m_fuzzy->currentText(), m_dis->text()};
}

// Shows the chooser modally and hands back its dialog result; chooseDis acts only on Accepted.
int frmTQ_P_Control::runChooser(QDialog* chooser)
{
    return chooser->exec();
}

void frmTQ_P_Control::chooseDis()
{
    // The chooser is seeded with the label's current text, which may be "OFF". Cancel leaves the
    // label untouched.
    frmTQ_Sel_DIS chooser(m_dis->text(), this);
    if (runChooser(&chooser) == QDialog::Accepted)
        m_dis->setText(chooser.selectedText());
}
