/*
 * Builds a print preview for a grid view: a paged preview with header and footer fields on the
 * left, and a column of controls for view mode, zoom, multiple pages, margins, paper direction and
 * print range on the right. The settings are read once from the preview settings file under m_key,
 * and each applied change writes them back through save(). Layout changes go into m_setup, and
 * redraw() then builds a fresh GridPages from the grid's model, its column widths and the
 * printer's paper, and attaches it to the view. Margins and paper direction are tested with
 * hasRoom() before they are kept. print() takes the paper and direction chosen in the print dialog
 * into the preview, then prints the range with a cancellable progress dialog.
 */
#include "frmGV_PrintPreview.h"

#include "Numbers.h"
#include "PagePreview.h"
#include "PrintCodes.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The position of each name is the combo index passed to setViewMode and stored as viewMode, so
// reordering the list changes what stored settings mean.
const char* const ModeNames[] = {"WHOLE PAGE",  "NORMAL SIZE", "PERCENTAGE",
                                 "PAGE WIDTH",  "PAGE HEIGHT", "MULTIPLE PAGE"};
// Indexes into ModeNames ("PERCENTAGE" is 2, "MULTIPLE PAGE" is 5) and must move with that list.
constexpr int PercentageMode = 2;
constexpr int MultipleMode = 5;
// Kept as text: the chosen item's currentText().toInt() is the percent handed to setZoom, and the
// text itself is what is stored.
const char* const Zooms[] = {"25", "50", "75", "100", "125", "150", "200", "300", "400"};
const char* const MarginNames[] = {"Top", "Bottom", "Left", "Right"};
// Same order as m_margins and MarginNames (top, bottom, left, right), which applyMargins and
// settings() rely on when they index 0 to 3.
const char* const MarginObjects[] = {"txtTop", "txtBottom", "txtLeft", "txtRight"};

// The width is a fixed pixel width, so the dialog's size does not depend on what is typed.
QLineEdit* field(QWidget* parent, const char* name, int width)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setFixedWidth(width);
    return edit;
}

// With auto-default off, pressing Return in the header or footer field fires only its
// returnPressed and does not click one of the dialog's push buttons as well.
QPushButton* button(QWidget* parent, const char* name, const QString& text)
{
    auto* push = new QPushButton(text, parent);
    push->setObjectName(QLatin1String(name));
    push->setAutoDefault(false);
    return push;
}

// Keeps only the digits of what is typed, the cursor staying where it was among them.
void keepDigits(QLineEdit* edit)
{
    // textEdited is emitted only for typing, not for setText, so the setText below does not run
    // this handler again. Example: "1a2" with the cursor after the "a" (position 2) becomes "12",
    // with the cursor at 1, the count of digits before it.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        const QString digits = DigitsOnly(text);
        if (digits == text)
            return;
        const int cursor = int(DigitsOnly(text.left(edit->cursorPosition())).size());
        edit->setText(digits);
        edit->setCursorPosition(cursor);
    });
}

QString NoRoomMessage()
{
    return QStringLiteral(
        "The print margins leave no room for the header, the footer and one row on the page.");
}

// Clamped to 0 through 1e9 while still a double, so a negative or huge value cannot overflow the
// int it is cast to (1e9 is below INT_MAX).
int number(const QLineEdit* edit)
{
    return int(std::clamp(LeadingNumber(edit->text()), 0.0, 1e9));
}

} // namespace

// The controls must exist before loadSettings fills them. The view mode and header text must be in
// place before the first redraw, and the page fields are set only after it, once the page count is
// known.
frmGV_PrintPreview::frmGV_PrintPreview(QAbstractItemView* grid, const QString& key,
                                       const QString& printDate, QWidget* parent)
    : QDialog(parent), m_grid(grid), m_key(key), m_printDate(printDate),
      m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setWindowTitle(QStringLiteral("Print Preview"));
    setModal(true);

    m_preview = new PagePreview(this);
    m_preview->setObjectName(QStringLiteral("vwPreview"));
    m_preview->setMinimumSize(560, 640);

    m_header = field(this, "txtHeader", 420);
    m_footer = field(this, "txtFooter", 420);
    for (QLineEdit* edit : {m_header, m_footer})
        edit->setAlignment(Qt::AlignCenter);
    QPushButton* headerApply = button(this, "btnHeaderApply", QStringLiteral("Apply"));
    QPushButton* footerApply = button(this, "btnFooterApply", QStringLiteral("Apply"));
    auto* headerRow = new QHBoxLayout;
    headerRow->addWidget(new QLabel(QStringLiteral("Header"), this));
    headerRow->addWidget(m_header, 1);
    headerRow->addWidget(headerApply);
    auto* footerRow = new QHBoxLayout;
    footerRow->addWidget(new QLabel(QStringLiteral("Footer"), this));
    footerRow->addWidget(m_footer, 1);
    footerRow->addWidget(footerApply);
    auto* left = new QVBoxLayout;
    left->addLayout(headerRow);
    left->addWidget(m_preview, 1);
    left->addLayout(footerRow);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addWidget(buildControls());

    // Only the pages shown are painted, so the whole list can be offered: every row of the
    // grid is printed, not only those on screen.
    loadSettings();
    applyViewMode();
    composeSettings();
    // Taken from the loaded radio buttons before the margins are tried, because whether margins
    // leave room depends on the direction.
    m_setup.orientation = m_landscape->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait;
    // Stored margins that leave no room (written by hand or by an older build) are refused
    // and give way to none; the file keeps them until the next change is saved.
    applyMargins();
    redraw();
    m_fromPage->setText(QStringLiteral("1"));
    // Setting the to-page to the total here lets later redraws see it as "at the last page" and
    // move it along with the count.
    m_toPage->setText(QString::number(m_preview->pageCount()));

    // Connected only after loading, so filling the fields from the file fires none of these
    // handlers. Each handler redraws before it saves.
    connect(m_mode, &QComboBox::currentIndexChanged, this, [this] {
        applyViewMode();
        redraw();
        save();
    });
    connect(m_percent, &QComboBox::currentIndexChanged, this, [this] {
        m_preview->setZoom(m_percent->currentText().toInt());
        redraw();
        save();
    });
    // The Apply, Print and Close buttons are found by the object names buildControls gives them.
    connect(findChild<QPushButton*>(QStringLiteral("btnMultiApply")), &QPushButton::clicked,
            this, [this] {
                m_preview->setMultiplePages(number(m_cols), number(m_rows));
                redraw();
                save();
            });
    connect(findChild<QPushButton*>(QStringLiteral("btnMarginApply")), &QPushButton::clicked,
            this, [this] {
                // When refused, applyMargins has already put the fields back to the margins in
                // use, so there is nothing to redraw or save.
                if (!applyMargins()) {
                    showMessage(NoRoomMessage());
                    return;
                }
                redraw();
                save();
            });
    // Header and footer text reach m_setup only on Apply or Return, not on each keystroke.
    auto applyTexts = [this] {
        save();
        composeSettings();
        redraw();
    };
    connect(headerApply, &QPushButton::clicked, this, applyTexts);
    connect(footerApply, &QPushButton::clicked, this, applyTexts);
    connect(m_header, &QLineEdit::returnPressed, this, applyTexts);
    connect(m_footer, &QLineEdit::returnPressed, this, applyTexts);
    // toggled on m_landscape fires once for each change of direction, whichever button the user
    // clicks. The blocker stops the reverting setChecked (and the auto-exclusive uncheck it
    // causes) from running this handler again.
    connect(m_landscape, &QRadioButton::toggled, this, [this] {
        const QPageLayout::Orientation previous = m_setup.orientation;
        m_setup.orientation =
            m_landscape->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait;
        if (!hasRoom()) {
            // Margins that fit one direction may leave no room in the other: the turn is
            // refused as such margins are.
            m_setup.orientation = previous;
            const QSignalBlocker blocker(m_landscape);
            (previous == QPageLayout::Landscape ? m_landscape : m_portrait)->setChecked(true);
            showMessage(NoRoomMessage());
            return;
        }
        redraw();
        save();
    });
    connect(m_preview, &PagePreview::currentPageChanged, this,
            &frmGV_PrintPreview::showPageNumbers);
    // The page fields can be edited only while Part is chosen. print() still reads them for the
    // print dialog's initial range.
    connect(m_part, &QRadioButton::toggled, this, [this](bool part) {
        m_fromPage->setEnabled(part);
        m_toPage->setEnabled(part);
    });
    for (QLineEdit* page : {m_fromPage, m_toPage}) {
        connect(page, &QLineEdit::textEdited, this, [this, page] { pageFieldEdited(page); });
        // A field left empty counts as below 1, which is page 1; a to-page then still may
        // not stay below the from-page.
        connect(page, &QLineEdit::editingFinished, this, [this, page] {
            if (!page->text().isEmpty())
                return;
            page->setText(QStringLiteral("1"));
            pageFieldEdited(page);
        });
    }
    connect(findChild<QPushButton*>(QStringLiteral("btnPrint")), &QPushButton::clicked, this,
            &frmGV_PrintPreview::print);
    connect(findChild<QPushButton*>(QStringLiteral("btnClose")), &QPushButton::clicked, this,
            &QDialog::reject);

    // Fixed at the laid-out size, so the preview area does not change with the window.
    setFixedSize(sizeHint());
}

// Members such as m_pages are destroyed before the base QWidget deletes child widgets, so the
// preview would otherwise still hold a pointer to freed pages.
frmGV_PrintPreview::~frmGV_PrintPreview()
{
    // The view lets go of the pages before they go.
    m_preview->attach(nullptr);
}

// Sets every control pointer the rest of the dialog uses. The two group boxes are kept so
// applyViewMode can enable only the one that belongs to the chosen mode.
QWidget* frmGV_PrintPreview::buildControls()
{
    auto* panel = new QWidget(this);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);

    m_mode = new QComboBox(panel);
    m_mode->setObjectName(QStringLiteral("cboViewMode"));
    for (const char* name : ModeNames)
        m_mode->addItem(QLatin1String(name));
    column->addWidget(m_mode);

    auto* multiple = new QGroupBox(QStringLiteral("MULTIPLE PAGE"), panel);
    multiple->setObjectName(QStringLiteral("fraMultiple"));
    auto* multipleGrid = new QGridLayout(multiple);
    m_cols = field(multiple, "txtCol", 48);
    m_rows = field(multiple, "txtRow", 48);
    keepDigits(m_cols);
    keepDigits(m_rows);
    multipleGrid->addWidget(new QLabel(QStringLiteral("Col"), multiple), 0, 0);
    multipleGrid->addWidget(m_cols, 0, 1);
    multipleGrid->addWidget(new QLabel(QStringLiteral("EA"), multiple), 0, 2);
    multipleGrid->addWidget(new QLabel(QStringLiteral("Row"), multiple), 1, 0);
    multipleGrid->addWidget(m_rows, 1, 1);
    multipleGrid->addWidget(new QLabel(QStringLiteral("EA"), multiple), 1, 2);
    // The Apply button spans both rows, to the right of the column and row fields.
    multipleGrid->addWidget(button(multiple, "btnMultiApply", QStringLiteral("Apply")), 0, 3, 2, 1);
    m_multiple = multiple;
    column->addWidget(multiple);

    auto* percentage = new QGroupBox(QStringLiteral("PERCENTAGE"), panel);
    percentage->setObjectName(QStringLiteral("fraPercentage"));
    auto* percentRow = new QHBoxLayout(percentage);
    m_percent = new QComboBox(percentage);
    m_percent->setObjectName(QStringLiteral("cboPercent"));
    for (const char* zoom : Zooms)
        m_percent->addItem(QLatin1String(zoom));
    // Shown until loadSettings replaces it with a stored value.
    m_percent->setCurrentText(QStringLiteral("100"));
    percentRow->addWidget(m_percent, 1);
    percentRow->addWidget(new QLabel(QStringLiteral("%"), percentage));
    m_percentage = percentage;
    column->addWidget(percentage);

    auto* margin = new QGroupBox(QStringLiteral("Margin"), panel);
    auto* marginGrid = new QGridLayout(margin);
    for (int i = 0; i < 4; ++i) {
        m_margins[i] = field(margin, MarginObjects[i], 48);
        // At most three digits, so a margin in this dialog is 0 to 999 mm.
        m_margins[i]->setMaxLength(3);
        m_margins[i]->setText(QStringLiteral("0"));
        keepDigits(m_margins[i]);
        marginGrid->addWidget(new QLabel(QLatin1String(MarginNames[i]), margin), i, 0);
        marginGrid->addWidget(m_margins[i], i, 1);
        marginGrid->addWidget(new QLabel(QStringLiteral("mm"), margin), i, 2);
    }
    marginGrid->addWidget(button(margin, "btnMarginApply", QStringLiteral("Apply")), 0, 3, 4, 1);
    column->addWidget(margin);

    auto* direction = new QGroupBox(QStringLiteral("Paper Direction"), panel);
    auto* directionRow = new QHBoxLayout(direction);
    m_landscape = new QRadioButton(QStringLiteral("Landscape"), direction);
    m_landscape->setObjectName(QStringLiteral("optLandscape"));
    m_portrait = new QRadioButton(QStringLiteral("portrait"), direction);
    m_portrait->setObjectName(QStringLiteral("optPortrait"));
    // The default direction. A stored record may switch it to landscape.
    m_portrait->setChecked(true);
    directionRow->addWidget(m_landscape);
    directionRow->addWidget(m_portrait);
    column->addWidget(direction);

    auto* range = new QGroupBox(QStringLiteral("Print Page"), panel);
    auto* rangeGrid = new QGridLayout(range);
    m_all = new QRadioButton(QStringLiteral("ALL"), range);
    m_all->setObjectName(QStringLiteral("optAll"));
    m_all->setChecked(true);
    m_part = new QRadioButton(QStringLiteral("Part"), range);
    m_part->setObjectName(QStringLiteral("optPart"));
    m_fromPage = field(range, "txtFromPage", 64);
    m_toPage = field(range, "txtToPage", 64);
    m_fromPage->setEnabled(false);
    m_toPage->setEnabled(false);
    rangeGrid->addWidget(m_all, 0, 0);
    rangeGrid->addWidget(m_part, 1, 0);
    rangeGrid->addWidget(m_fromPage, 1, 1);
    rangeGrid->addWidget(new QLabel(QStringLiteral("-"), range), 1, 2);
    rangeGrid->addWidget(m_toPage, 1, 3);
    column->addWidget(range);

    auto* pageRow = new QHBoxLayout;
    m_currentPage = new QLabel(panel);
    m_currentPage->setObjectName(QStringLiteral("lblCurPage"));
    m_totalPages = new QLabel(panel);
    m_totalPages->setObjectName(QStringLiteral("lblTotPage"));
    pageRow->addWidget(new QLabel(QStringLiteral("Page"), panel));
    pageRow->addWidget(m_currentPage);
    pageRow->addWidget(new QLabel(QStringLiteral("/"), panel));
    pageRow->addWidget(m_totalPages);
    pageRow->addStretch();
    column->addLayout(pageRow);

    column->addStretch();
    column->addWidget(button(panel, "btnPrint", QStringLiteral("&Print")));
    column->addWidget(button(panel, "btnClose", QStringLiteral("&Close")));
    return panel;
}

// m_loading makes save() do nothing while the fields are filled, so loading cannot write back
// half-loaded settings. When there is no file or no record for m_key, the fields keep their
// defaults, except columns and rows, which take PreviewSettings' own values.
void frmGV_PrintPreview::loadSettings()
{
    m_loading = true;
    const std::optional<TableData> table = PreviewSettingsFile::load();
    // The whole table is kept, so that save() writes the records of other keys back along with
    // this one.
    m_table = table ? *table : PreviewSettingsFile::emptyTable();
    PreviewSettings stored;
    // Preset from the combo, so read starts from the mode now shown.
    stored.viewMode = m_mode->currentIndex();
    if (table && PreviewSettingsFile::read(*table, m_key, &stored)) {
        m_mode->setCurrentIndex(stored.viewMode);
        m_cols->setText(stored.multiCols);
        m_rows->setText(stored.multiRows);
        m_percent->setCurrentText(stored.percent);
        const QString margins[4] = {stored.top, stored.bottom, stored.left, stored.right};
        for (int i = 0; i < 4; ++i)
            m_margins[i]->setText(margins[i]);
        m_header->setText(stored.header);
        m_footer->setText(stored.footer);
        (stored.landscape ? m_landscape : m_portrait)->setChecked(true);
    } else {
        m_cols->setText(stored.multiCols);
        m_rows->setText(stored.multiRows);
    }
    m_loading = false;
}

// A snapshot of the controls as text, in the form write() stores under m_key.
PreviewSettings frmGV_PrintPreview::settings() const
{
    PreviewSettings s;
    s.viewMode = m_mode->currentIndex();
    s.multiCols = m_cols->text();
    s.multiRows = m_rows->text();
    s.percent = m_percent->currentText();
    s.top = m_margins[0]->text();
    s.bottom = m_margins[1]->text();
    s.left = m_margins[2]->text();
    s.right = m_margins[3]->text();
    s.header = m_header->text();
    s.footer = m_footer->text();
    s.landscape = m_landscape->isChecked();
    return s;
}

// Zoom and page grid are pushed to the view only in their own modes; switching into a mode sends
// the values already in its fields.
void frmGV_PrintPreview::applyViewMode()
{
    const int mode = m_mode->currentIndex();
    m_preview->setViewMode(mode);
    if (mode == PercentageMode)
        m_preview->setZoom(m_percent->currentText().toInt());
    if (mode == MultipleMode)
        m_preview->setMultiplePages(number(m_cols), number(m_rows));
    m_multiple->setEnabled(mode == MultipleMode);
    m_percentage->setEnabled(mode == PercentageMode);
}

// The header is built from the typed text and the print date. All six decoration flags are set
// again on every call.
void frmGV_PrintPreview::composeSettings()
{
    m_setup.header = PrintCodes::HeaderString(m_header->text(), m_printDate);
    m_setup.footer = PrintCodes::FooterString(m_footer->text());
    m_setup.borders = m_setup.columnHeadings = m_setup.colors = m_setup.gridLines =
        m_setup.rowHeadings = m_setup.shadows = true;
}

// m_appliedMargins holds the field texts of the last margins that were accepted. The whole of
// m_setup is copied, so a refusal restores it exactly.
bool frmGV_PrintPreview::applyMargins()
{
    // Tried on the printer's paper before they are taken: margins that leave no room for the
    // header, the footer and one row would make a page per row with the blocks overlapping,
    // or pages with nothing on them. Refused, the fields go back to the margins in use.
    const GridPrintSetup previous = m_setup;
    // Millimetres become twips here. printerSetup compares these values with the printer's minimum
    // margins, which it also converts to twips.
    m_setup.top = MillimetresToTwips(number(m_margins[0]));
    m_setup.bottom = MillimetresToTwips(number(m_margins[1]));
    m_setup.left = MillimetresToTwips(number(m_margins[2]));
    m_setup.right = MillimetresToTwips(number(m_margins[3]));
    if (!hasRoom()) {
        m_setup = previous;
        for (int i = 0; i < 4; ++i)
            m_margins[i]->setText(m_appliedMargins[i]);
        return false;
    }
    for (int i = 0; i < 4; ++i)
        m_appliedMargins[i] = m_margins[i]->text();
    return true;
}

bool frmGV_PrintPreview::hasRoom() const
{
    // Builds a throwaway GridPages from the current m_setup only to ask whether it fits; the pages
    // on show are not touched.
    return GridPages(m_grid->model(), columnChars(), printerSetup()).hasRoom();
}

// Each column's width is counted in widths of the character "0". Example: an 80-pixel column in a
// font where "0" is 8 pixels counts as 10 characters. A hidden column counts 0, a view that is not
// a table gives 10 per column, and no model gives an empty list.
QList<double> frmGV_PrintPreview::columnChars() const
{
    QList<double> chars;
    const auto* table = qobject_cast<const QTableView*>(m_grid);
    // The floor of 1 keeps the division below from dividing by zero.
    const double charWidth = std::max(1, m_grid->fontMetrics().horizontalAdvance(QLatin1Char('0')));
    const int columns = m_grid->model() ? m_grid->model()->columnCount() : 0;
    for (int column = 0; column < columns; ++column) {
        if (!table)
            chars << 10;
        else if (table->isColumnHidden(column))
            chars << 0;
        else
            chars << table->columnWidth(column) / charWidth;
    }
    return chars;
}

// Only this copy is widened; m_setup keeps the user's margins, so a printer with narrower edges
// gets them back.
GridPrintSetup frmGV_PrintPreview::printerSetup() const
{
    // The paper of the printer the job goes to, and margins at least as wide as the edges that
    // printer cannot reach, so that the preview shows exactly the pages that are printed.
    GridPrintSetup setup = m_setup;
    QPageLayout layout = m_printer->pageLayout();
    setup.paper = layout.pageSize();
    layout.setUnits(QPageLayout::Point);
    // Points times 20 gives twips. Example: a 12.5-point minimum is 250 twips.
    const QMarginsF least = layout.minimumMargins() * 20;
    setup.top = std::max(setup.top, least.top());
    setup.bottom = std::max(setup.bottom, least.bottom());
    setup.left = std::max(setup.left, least.left());
    setup.right = std::max(setup.right, least.right());
    return setup;
}

// The old total is read before the pages are replaced, so a to-page that was at the last page can
// be recognised. Example: to-page "12" of 12 pages becomes "9" when a change leaves 9 pages.
void frmGV_PrintPreview::redraw()
{
    const QString oldTotal = QString::number(m_preview->pageCount());
    auto pages = std::make_unique<GridPages>(m_grid->model(), columnChars(), printerSetup());
    // The view points at the new pages before the move frees the old ones, so it never holds a
    // pointer to pages already destroyed.
    m_preview->attach(pages.get());
    m_pages = std::move(pages);
    showPageNumbers();
    // The page fields follow the page count: a to-page at the last page stays at the last
    // page, and neither field may point past the end.
    const int total = m_preview->pageCount();
    if (m_toPage->text() == oldTotal)
        m_toPage->setText(QString::number(total));
    for (QLineEdit* page : {m_fromPage, m_toPage}) {
        if (!page->text().isEmpty())
            page->setText(ClampPageField(page->text(), total));
    }
}

void frmGV_PrintPreview::showPageNumbers()
{
    m_currentPage->setText(QString::number(m_preview->currentPage()));
    m_totalPages->setText(QString::number(m_preview->pageCount()));
}

// Writes this dialog's record into the kept table and saves the whole table. If the save fails,
// the user sees the error number and text, but the settings still apply for this run.
void frmGV_PrintPreview::save()
{
    if (m_loading)
        return;
    PreviewSettingsFile::write(&m_table, m_key, settings());
    int errorNumber = 0;
    QString errorText;
    if (!PreviewSettingsFile::save(m_table, &errorNumber, &errorText))
        showMessage(QStringLiteral("%1 : %2").arg(errorNumber).arg(errorText));
}

// Only an edit of the to-page pulls it up to the from-page. Example: from-page 4 and to-page typed
// as 2 gives 4. A from-page edited above the to-page is left as it is.
void frmGV_PrintPreview::pageFieldEdited(QLineEdit* page)
{
    const int total = m_preview->pageCount();
    const QString clamped = ClampPageField(page->text(), total);
    if (clamped != page->text())
        page->setText(clamped);
    if (page == m_toPage && !m_fromPage->text().isEmpty() && !m_toPage->text().isEmpty() &&
        m_fromPage->text().toInt() > m_toPage->text().toInt())
        m_toPage->setText(m_fromPage->text());
}

void frmGV_PrintPreview::print()
{
    QPrinter* printer = m_printer.get();
    // The paper is read before the dialog, so a different paper chosen there can be detected
    // afterwards.
    const QPageSize paper = printer->pageLayout().pageSize();
    printer->setDocName(QStringLiteral("Print"));
    printer->setPageOrientation(m_setup.orientation);
    printer->setPrintRange(m_part->isChecked() ? QPrinter::PageRange : QPrinter::AllPages);
    const int total = m_preview->pageCount();
    const int from = std::clamp(number(m_fromPage), 1, total);
    // The dialog opens with the range from the fields: the from-page within 1 and the total, and
    // the to-page no lower than the from-page.
    printer->setFromTo(from, std::clamp(number(m_toPage), from, total));
    if (!choosePrinter(printer, total))
        return;

    // Paper or direction chosen in the print dialog become the preview's too, so that the
    // pages printed are the pages shown and the choice is kept.
    const QPageLayout::Orientation chosen = printer->pageLayout().orientation();
    // Checking the radio button runs its toggled handler, which tests for room, redraws and saves.
    // Only a paper change with the same direction needs the explicit redraw.
    if (chosen != m_setup.orientation)
        (chosen == QPageLayout::Landscape ? m_landscape : m_portrait)->setChecked(true);
    else if (!printer->pageLayout().pageSize().isEquivalentTo(paper))
        redraw();
    // Asks the pages built by the latest redraw, which already use the paper and direction chosen
    // in the dialog.
    if (!m_pages->hasRoom()) {
        // The paper chosen is too small for the margins: nothing is printed.
        showMessage(NoRoomMessage());
        return;
    }

    int first = 1;
    int last = m_pages->pageCount();
    // The range from the dialog is clamped to the pages actually built. Example: 5 to 30 on 20
    // pages prints 5 to 20.
    if (printer->printRange() == QPrinter::PageRange && printer->fromPage() > 0) {
        first = std::clamp(printer->fromPage(), 1, last);
        last = std::clamp(printer->toPage(), first, last);
    }

    // Full-page mode puts the origin at the paper's corner; the margins come from printerSetup,
    // which already covers the edges the printer cannot reach.
    printer->setFullPage(true);
    QProgressDialog progress(QStringLiteral("Printing - Click Cancel to quit"),
                             QStringLiteral("Cancel"), 0, last - first + 1, this);
    progress.setWindowTitle(QStringLiteral("Print"));
    progress.setWindowModality(Qt::WindowModal);
    // The progress dialog appears only if printing runs longer than half a second.
    progress.setMinimumDuration(500);
    bool cancelled = false;
    // Returning false from the callback stops the printing after the current page.
    const bool printed = m_pages->print(printer, first, last, [&](int done, int) {
        progress.setValue(done);
        if (!progress.wasCanceled())
            return true;
        // Stopped while the job is still open, so a printer drops what it was given.
        cancelled = true;
        printer->abort();
        return false;
    });
    progress.reset();
    if (cancelled) {
        // A file is not left half written either.
        if (!printer->outputFileName().isEmpty())
            QFile::remove(printer->outputFileName());
        return;
    }
    if (!printed)
        showMessage(QStringLiteral("The pages could not be printed on %1.")
                        .arg(printer->outputFileName().isEmpty()
                                 ? printer->printerName()
                                 : QDir::toNativeSeparators(printer->outputFileName())));
}

bool frmGV_PrintPreview::choosePrinter(QPrinter* printer, int pageCount)
{
    QPrintDialog dialog(printer, this);
    // The dialog's page range is 1 to the page count, and never below 1.
    dialog.setMinMax(1, std::max(1, pageCount));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    return dialog.exec() == QDialog::Accepted;
}

void frmGV_PrintPreview::showMessage(const QString& text)
{
    QMessageBox::information(this, windowTitle(), text);
}

// Centred on the caller's window only on the first show, so a dialog the user has moved stays
// where it was put.
void frmGV_PrintPreview::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_centred || !parentWidget())
        return;
    m_centred = true;
    const QWidget* caller = parentWidget()->window();
    move(caller->frameGeometry().center() - rect().center());
}

// Runs for every way of closing, whether Close, Escape or the window's close button.
void frmGV_PrintPreview::done(int result)
{
    // The print date belongs to this one printout.
    m_printDate.clear();
    QDialog::done(result);
}
