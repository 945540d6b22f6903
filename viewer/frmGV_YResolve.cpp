#include "frmGV_YResolve.h"

#include "ChartWidget.h"
#include "OkCancelRow.h"
#include "ViewerSettings.h"

#include <QButtonGroup>
#include <QFontDatabase>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace {

// The blanks line the examples up by their last digit, hence the fixed-width font below.
const char* const ChoiceTexts[] = {"  1234 (Decimal : 0)", " 123.4 (Decimal : 1)",
                                   " 12.34 (Decimal : 2)", " 1.234 (Decimal : 3)",
                                   "0.1234 (Decimal : 4)"};
constexpr int ChoiceCount = int(std::size(ChoiceTexts));

// Four decimals stay readable from a file but are not offered: the labels get too wide.
constexpr int HiddenChoice = 4;

} // namespace

frmGV_YResolve::frmGV_YResolve(ChartWidget* chart, int decimals, QWidget* parent)
    : QDialog(parent), m_chart(chart), m_decimals(std::clamp(decimals, 0, ChoiceCount - 1)),
      m_choices(new QButtonGroup(this))
{
    setWindowTitle(tr("Y-axis Resolve"));

    auto* layout = new QVBoxLayout(this);
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    for (int i = 0; i < ChoiceCount; ++i) {
        auto* choice = new QRadioButton(QString::fromLatin1(ChoiceTexts[i]), this);
        choice->setObjectName(QStringLiteral("optDecimal(%1)").arg(i));
        choice->setFont(fixed);
        choice->setChecked(i == m_decimals);
        choice->setHidden(i == HiddenChoice);
        m_choices->addButton(choice, i);
        layout->addWidget(choice);
    }
    layout->addLayout(makeOkCancelRow(this));
}

void frmGV_YResolve::accept()
{
    m_decimals = std::max(m_choices->checkedId(), 0);
    // The chart shows the new count in this run even when the file cannot be written.
    ViewerSettings::saveY1Decimals(m_decimals);
    m_chart->ChartSetAxisDecimals(m_decimals);
    m_chart->ChartRefresh();
    QDialog::accept();
}
