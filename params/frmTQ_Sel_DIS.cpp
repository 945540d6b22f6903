/*
 * Builds the DIS chooser: a label with the current selection sits above a read-only four-column
 * grid that lists each code's input conditions and functions, with an OK/Cancel row below.
 * fillGrid turns the Rows table into cells. It merges the input and state cells of rows that have
 * no state, and puts one button over each run of equal codes in the code column. A button click
 * writes its code into the label, which selectedText reads and accept requires to be non-empty.
 */
#include "frmTQ_Sel_DIS.h"

#include "OkCancelRow.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// One grid row: the code whose button covers it, the input text, its state and the function text.
struct FunctionRow
{
    const char* code;
    const char* input;
    const char* state; ///< nullptr: the input text covers both conditions, spanning the state
    const char* function;
};

// One row per input condition; rows of the same code are consecutive and share one button.
const FunctionRow Rows[] = {
    {"OFF", "–", "–", "Initial value is OFF(None)"},
    {"1", "DI-1", "OFF", "SV1 display and selection"},
    {"1", "DI-1", "ON", "SV2 display and selection"},
    {"1", "DI-2", "OFF", "Auto control"},
    {"1", "DI-2", "ON", "Manual control"},
    {"2", "DI-1", "ON", "Start(Program control)"},
    {"2", "DI-1", "OFF", "Reset(Program control)"},
    {"3", "DI-1 OFF and DI-2 OFF", nullptr, "SV1 display and selection"},
    {"3", "DI-1 OFF and DI-2 ON", nullptr, "SV2 display and selection"},
    {"3", "DI-1 ON and DI-2 OFF", nullptr,
     "        SV1 display and selection      (When DI-1 and DI-2 are ON, it is same)"},
};

// Grid column indices; the input and state columns are the pair that the header and the stateless
// rows span.
constexpr int CodeColumn = 0;
constexpr int InputColumn = 1;
constexpr int StateColumn = 2;
constexpr int FunctionColumn = 3;

// A horizontal header whose section `first` is drawn across itself and the next section, so
// one caption stands over two columns; the second section's own caption is never drawn.
class SpanningHeader : public QHeaderView
{
public:
    // first is the logical index of the left section of the spanned pair; first + 1 is its
    // partner.
    SpanningHeader(int first, QWidget* parent) : QHeaderView(Qt::Horizontal, parent), m_first(first)
    {
    }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override
    {
        if (logicalIndex != m_first && logicalIndex != m_first + 1) {
            QHeaderView::paintSection(painter, rect, logicalIndex);
            return;
        }
        // Either half repaints the whole pair, so a partial update never leaves a gap.
        QRect both = rect;
        // The pair's rectangle starts at the left section's position in the viewport and is as
        // wide as both sections, so it follows resizing and scrolling.
        both.setLeft(sectionViewportPosition(m_first));
        both.setWidth(sectionSize(m_first) + sectionSize(m_first + 1));
        QHeaderView::paintSection(painter, both, m_first);
    }

private:
    int m_first;
};

// Items are enabled only, neither selectable nor editable, so the code buttons are the only
// interactive part of the grid.
QTableWidgetItem* fixedItem(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled);
    return item;
}

} // namespace

frmTQ_Sel_DIS::frmTQ_Sel_DIS(const QString& current, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmTQ_Sel_DIS"));
    setWindowTitle(QStringLiteral("DIS Select"));

    auto* selectedRow = new QHBoxLayout;
    selectedRow->addWidget(new QLabel(QStringLiteral("Selected DIS"), this));
    m_selected = new QLabel(current, this);
    m_selected->setObjectName(QStringLiteral("lblSelected"));
    m_selected->setFrameShape(QFrame::Panel);
    m_selected->setFrameShadow(QFrame::Sunken);
    m_selected->setMinimumWidth(60);
    selectedRow->addWidget(m_selected);
    selectedRow->addStretch();

    m_grid = new QTableWidget(this);
    m_grid->setObjectName(QStringLiteral("sprdDIS"));
    // Runs after m_selected exists, because the buttons fillGrid connects write their code into
    // that label.
    fillGrid();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(selectedRow);
    layout->addWidget(m_grid);
    layout->addLayout(makeOkCancelRow(this));
    resize(640, 420);
}

void frmTQ_Sel_DIS::fillGrid()
{
    const int rowCount = int(std::size(Rows));
    m_grid->setColumnCount(4);
    m_grid->setRowCount(rowCount);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::NoSelection);
    m_grid->verticalHeader()->hide();
    // The input caption spans the input name and its state.
    m_grid->setHorizontalHeader(new SpanningHeader(InputColumn, m_grid));
    // The third label is empty because the spanning header draws the input caption over the state
    // column too.
    m_grid->setHorizontalHeaderLabels({QStringLiteral("DIS"),
                                       QStringLiteral("  External   input signal"), QString(),
                                       QStringLiteral("Functions")});

    for (int row = 0; row < rowCount; ++row) {
        const FunctionRow& line = Rows[row];
        m_grid->setItem(row, InputColumn, fixedItem(QString::fromUtf8(line.input)));
        // Rows with a null state, the three code-3 rows, get no state item; their input cell spans
        // the input and state columns instead.
        if (line.state)
            m_grid->setItem(row, StateColumn, fixedItem(QString::fromUtf8(line.state)));
        else
            m_grid->setSpan(row, InputColumn, 1, 2);
        m_grid->setItem(row, FunctionColumn, fixedItem(QString::fromUtf8(line.function)));
    }

    // One button per code over all rows of that code.
    for (int first = 0; first < rowCount;) {
        const QString code = QString::fromUtf8(Rows[first].code);
        int last = first;
        // Relies on rows of one code being consecutive; a code that appears again after another
        // code would get a second button.
        while (last + 1 < rowCount && code == QString::fromUtf8(Rows[last + 1].code))
            ++last;
        // Created without a parent; setCellWidget hands ownership to the grid.
        auto* button = new QPushButton(code);
        button->setObjectName(QStringLiteral("btnDIS_") + code);
        // Not auto-default, so a focused code button does not become the dialog's default button
        // for Enter.
        button->setAutoDefault(false);
        // The code is captured by value; a click makes the label read "OFF", "1", "2" or "3".
        connect(button, &QPushButton::clicked, this, [this, code] { m_selected->setText(code); });
        if (last > first)
            m_grid->setSpan(first, CodeColumn, last - first + 1, 1);
        m_grid->setCellWidget(first, CodeColumn, button);
        first = last + 1;
    }

    // Code and state columns are fixed at 50 pixels, the input column fits its texts, and the
    // function column takes the remaining width.
    m_grid->setColumnWidth(CodeColumn, 50);
    m_grid->resizeColumnToContents(InputColumn);
    m_grid->setColumnWidth(StateColumn, 50);
    m_grid->horizontalHeader()->setStretchLastSection(true);
}

QString frmTQ_Sel_DIS::selectedText() const
{
    // Until a button is clicked, this is the text the constructor was given.
    return m_selected->text();
}

void frmTQ_Sel_DIS::accept()
{
    // An empty selection leaves the dialog open; Cancel still closes it.
    if (m_selected->text().isEmpty())
        return;
    QDialog::accept();
}
