/*
 * Builds the input-setting dialog: list and number fields for ten registers, filled from rows
 * 11..20 of the OUT / IN column, plus a read-only table of input types whose rows can pick INP.
 * Choosing a type or unit, in a combo box or in the table, fills range, scale and decimal point
 * from the InputTypes defaults. After that, only types that InputTypes::scaleEditable accepts
 * leave decimal point and scale enabled. On OK, writeDecimals and buildRequest give the decimal
 * scale and split the values into the two lists of the write.
 */
#include "frmTQ_P_IN.h"

#include "InputTypes.h"
#include "Numbers.h"
#include "ParameterLimits.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// The OUT / IN group's value column on the parameter screen; 610..619 are rows 11..20.
constexpr int ValueColumn = 14;
// Field offset 0..9 maps to screen row FirstRow + offset, e.g. DP-P at offset 4 is row 15.
constexpr int FirstRow = 11;
// The registers before the range list: INP and UNIT.
constexpr int TypeValueCount = 2;
} // namespace

frmTQ_P_IN::frmTQ_P_IN(const ParameterTexts& texts, int decimals, QWidget* parent)
    : ParamDialog(ParameterDialog::Input, QStringLiteral("Input Setting"), decimals, parent)
{
    setObjectName(QStringLiteral("frmTQ_P_IN"));
    m_inp = addListField(QStringLiteral("Input Type"), QStringLiteral("INP"), InputTypes::codes());
    m_unit = addListField(QStringLiteral("Input Unit"), QStringLiteral("UNIT"),
                          {QStringLiteral("℃"), QStringLiteral("℉")});
    // The number is the field's position in the register list and matches fieldTexts: INP 0, UNIT
    // 1, FR-H 2, FR-L 3, DP-P 4, SL-H 5, SL-L 6, FILT 7, BIAS 8, B.OUT 9.
    m_rangeHigh = addNumberField(QStringLiteral("High Limit"), QStringLiteral("FR-H"), 2);
    m_rangeLow = addNumberField(QStringLiteral("Low Limit"), QStringLiteral("FR-L"), 3);
    m_decimalPoint = addListField(
        QStringLiteral("Decimal Point"), QStringLiteral("DP-P"),
        {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    m_scaleHigh = addNumberField(QStringLiteral("Scale High"), QStringLiteral("SL-H"), 5,
                                 ParameterLimits::scale);
    m_scaleLow = addNumberField(QStringLiteral("Scale Low"), QStringLiteral("SL-L"), 6,
                                ParameterLimits::scale);
    m_filter = addNumberField(QStringLiteral("PV Filter"), QStringLiteral("FILT"), 7);
    m_bias = addNumberField(QStringLiteral("PV Bias"), QStringLiteral("BIAS"), 8);
    m_burnOut = addListField(QStringLiteral("Burn-out"), QStringLiteral("B.OUT"),
                             {QStringLiteral("OFF"), QStringLiteral("UP"), QStringLiteral("DOWN")});

    auto* frame = new QGroupBox(QStringLiteral("INP infomation"), this);
    m_types = new QTableWidget(frame);
    m_types->setObjectName(QStringLiteral("sprdINP"));
    m_types->setColumnCount(3);
    m_types->setHorizontalHeaderLabels(
        {QStringLiteral("No"), QStringLiteral("Type"), QStringLiteral("Range")});
    m_types->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_types->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_types->setSelectionMode(QAbstractItemView::SingleSelection);
    m_types->verticalHeader()->hide();
    // Compact rows, and enough of them in view to choose a type without much scrolling.
    m_types->verticalHeader()->setDefaultSectionSize(20);
    m_types->setMinimumHeight(20 * 10 + 26);
    const QList<InputTypes::Row> rows = InputTypes::table();
    m_types->setRowCount(int(rows.size()));
    for (int row = 0; row < rows.size(); ++row) {
        m_types->setItem(row, 0, new QTableWidgetItem(rows[row].no));
        m_types->setItem(row, 1, new QTableWidgetItem(rows[row].type));
        m_types->setItem(row, 2, new QTableWidgetItem(rows[row].range));
    }
    m_types->resizeColumnsToContents();
    m_types->horizontalHeader()->setStretchLastSection(true);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(m_types);
    body()->addWidget(frame);

    // Only the operator's choice resets the range: activated, not currentIndexChanged, so
    // loading the meter's settings below keeps them.
    connect(m_inp, &QComboBox::activated, this, &frmTQ_P_IN::applyTypeDefaults);
    connect(m_unit, &QComboBox::activated, this, &frmTQ_P_IN::applyTypeDefaults);
    connect(m_types, &QTableWidget::cellClicked, this,
            [this](int row, int) { chooseTableRow(row); });

    const auto text = [&texts](int offset) { return texts(ValueColumn, FirstRow + offset); };
    setListText(m_inp, text(0));
    setListText(m_unit, text(1));
    m_rangeHigh->setText(text(2));
    m_rangeLow->setText(text(3));
    setListText(m_decimalPoint, text(4));
    m_scaleHigh->setText(text(5));
    m_scaleLow->setText(text(6));
    m_filter->setText(text(7));
    m_bias->setText(text(8));
    setListText(m_burnOut, text(9));
    // setListText does not fire activated, so the loaded values stay as read; the loaded type
    // alone decides which fields are editable.
    applyEnabling();
}

int frmTQ_P_IN::inputCode() const
{
    // The INP entry's text starts with its numeric code, which LeadingNumber reads and RoundToInt
    // turns into the int that InputTypes takes.
    return RoundToInt(LeadingNumber(m_inp->currentText()));
}

void frmTQ_P_IN::applyTypeDefaults()
{
    const std::optional<InputTypes::Defaults> defaults =
        InputTypes::defaults(inputCode(), m_unit->currentText());
    // With no defaults for this type and unit, every field keeps its text; enabling is still
    // brought in line with the type.
    if (defaults) {
        m_rangeHigh->setText(defaults->frh);
        m_rangeLow->setText(defaults->frl);
        m_scaleHigh->setText(defaults->slh);
        m_scaleLow->setText(defaults->sll);
        setListText(m_decimalPoint, defaults->dpp);
    }
    applyEnabling();
}

void frmTQ_P_IN::applyEnabling()
{
    const bool editable = InputTypes::scaleEditable(inputCode());
    m_decimalPoint->setEnabled(editable);
    m_scaleHigh->setEnabled(editable);
    m_scaleLow->setEnabled(editable);
}

void frmTQ_P_IN::chooseTableRow(int row)
{
    // A row with no item in the No column changes nothing; otherwise its code selects INP and the
    // defaults follow, as if the operator had picked it in the list.
    const QTableWidgetItem* code = m_types->item(row, 0);
    if (!code)
        return;
    setListText(m_inp, code->text());
    applyTypeDefaults();
}

QStringList frmTQ_P_IN::fieldTexts() const
{
    // The order must match the register positions given at construction, because the values are
    // matched to registers by position.
    return {m_inp->currentText(),
            m_unit->currentText(),
            m_rangeHigh->text(),
            m_rangeLow->text(),
            m_decimalPoint->currentText(),
            m_scaleHigh->text(),
            m_scaleLow->text(),
            m_filter->text(),
            m_bias->text(),
            m_burnOut->currentText()};
}

int frmTQ_P_IN::writeDecimals() const
{
    // The written values are scaled by the type, unit and decimal point chosen now, not by the
    // decimals the shown texts were formatted with.
    return GroupWrite::inputDecimals(m_inp->currentText(), m_unit->currentText(),
                                     m_decimalPoint->currentText());
}

GroupWriteRequest frmTQ_P_IN::buildRequest(const QList<int>& values) const
{
    GroupWriteRequest request;
    request.kind = GroupWrite::kindOf(dialog());
    // INP and UNIT go into values and the rest into rangeValues: ten values give values [0, 1] and
    // rangeValues [2..9].
    request.values = values.mid(0, TypeValueCount);
    request.rangeValues = values.mid(TypeValueCount);
    return request;
}
