/*
 * Shows a modal month page and returns the clicked day as "YYYY-MM-DD". The constructor builds a
 * year field with an up/down pair, an editable month list and 31 day labels under the weekday
 * headings. Each day label is filtered for clicks. Any edit of the year or month text calls
 * draw(), which asks CalendarMonth for the month's length and first weekday. draw() then moves the
 * visible labels under their weekdays, hides the rest and colours weekends and today. A left click
 * on a day label reaches eventFilter(), which calls pick(); pick() formats the date and accepts
 * the dialog.
 */
#include "frmGV_SelectDate.h"

#include "CalendarMonth.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>
#include <optional>

namespace {

// Column 0 is Sunday and column 6 Saturday because the headings run from SUN to SAT.
constexpr int DaysInWeek = 7;
constexpr int SundayColumn = 0;
constexpr int SaturdayColumn = 6;
// Years outside 1..9999 draw no days, and stepping with the arrows stays inside this range.
constexpr int MinYear = 1;
constexpr int MaxYear = 9999;

// Background of the day cell for today, used only while today's month is shown.
const QColor TodayBackground(192, 255, 192);

// A whole decimal number, blanks around it allowed; nothing for any other text.
std::optional<int> wholeNumber(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// Pads to at least two digits, e.g. 3 gives "03"; values of 100 or more keep all their digits.
QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

frmGV_SelectDate::frmGV_SelectDate(const QString& current, QWidget* parent,
                                   std::function<QDate()> today)
    : QDialog(parent), m_today(std::move(today))
{
    setWindowTitle(tr("Date Select"));

    m_year = new QLineEdit(this);
    m_year->setObjectName(QStringLiteral("txtYear"));
    // The year field is wide enough for five digits plus room for the frame.
    m_year->setMaximumWidth(m_year->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 16);
    auto* yearUp = new QToolButton(this);
    yearUp->setObjectName(QStringLiteral("btnYearUp"));
    yearUp->setArrowType(Qt::UpArrow);
    auto* yearDown = new QToolButton(this);
    yearDown->setObjectName(QStringLiteral("btnYearDown"));
    yearDown->setArrowType(Qt::DownArrow);
    for (QToolButton* arrow : {yearUp, yearDown}) {
        arrow->setAutoRepeat(true);
        // Each arrow is half the field's height, so the stacked pair is as tall as the year field.
        arrow->setFixedHeight(m_year->sizeHint().height() / 2);
    }
    auto* spinner = new QVBoxLayout;
    spinner->setSpacing(0);
    spinner->addWidget(yearUp);
    spinner->addWidget(yearDown);

    // Editable so that any month text a caller passes in stays visible; a text that is not
    // a month 01..12 simply shows no days.
    m_month = new QComboBox(this);
    m_month->setObjectName(QStringLiteral("cboMonth"));
    m_month->setEditable(true);
    for (int month = 1; month <= 12; ++month)
        m_month->addItem(twoDigits(month));
    // Starts with nothing selected and empty text, so that `current` or draw() fills the month in
    // later.
    m_month->setCurrentIndex(-1);
    m_month->setEditText(QString());

    auto* close = new QPushButton(tr("&Close"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    // Close rejects the dialog, so pickedDate() stays empty.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* top = new QHBoxLayout;
    top->addWidget(m_year);
    top->addLayout(spinner);
    top->addWidget(new QLabel(tr("Y"), this));
    top->addSpacing(8);
    top->addWidget(m_month);
    top->addWidget(new QLabel(tr("M"), this));
    top->addStretch();
    top->addWidget(close);

    m_days = new QGridLayout;
    m_days->setObjectName(QStringLiteral("gridDays"));
    m_days->setHorizontalSpacing(2);
    m_days->setVerticalSpacing(2);
    const char* const headings[DaysInWeek] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};
    for (int column = 0; column < DaysInWeek; ++column) {
        auto* heading = new QLabel(QLatin1String(headings[column]), this);
        heading->setAlignment(Qt::AlignCenter);
        if (column == SundayColumn || column == SaturdayColumn) {
            QPalette palette = heading->palette();
            palette.setColor(QPalette::WindowText,
                             column == SundayColumn ? QColor(Qt::red) : QColor(Qt::blue));
            heading->setPalette(palette);
        }
        m_days->addWidget(heading, 0, column);
    }
    // Every day cell is at least as wide as the text "WED" plus padding, which keeps the columns
    // even.
    const int cellWidth = fontMetrics().horizontalAdvance(QStringLiteral("WED")) + 12;
    for (int day = 1; day <= 31; ++day) {
        auto* cell = new QLabel(QString::number(day), this);
        cell->setObjectName(QStringLiteral("lblDay(%1)").arg(day));
        cell->setAlignment(Qt::AlignCenter);
        cell->setAutoFillBackground(true);
        cell->setMinimumWidth(cellWidth);
        cell->setFrameShape(QFrame::Panel);
        cell->setFrameShadow(QFrame::Raised);
        cell->setCursor(Qt::PointingHandCursor);
        // Clicks on the cell reach eventFilter(), which turns a left press into a pick.
        cell->installEventFilter(this);
        m_dayCells[day - 1] = cell;
        // Starting place, as if the month began on a Sunday (day 8 goes to row 2, column 0);
        // draw() moves each shown cell to its real weekday.
        m_days->addWidget(cell, 1 + (day - 1) / DaysInWeek, (day - 1) % DaysInWeek);
    }

    // The today label is set once at construction and is not refreshed while the dialog stays
    // open.
    auto* todayLabel = new QLabel(m_today().toString(QStringLiteral("yyyy-MM-dd")), this);
    todayLabel->setObjectName(QStringLiteral("lblToday"));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(tr("Today"), this));
    bottom->addWidget(todayLabel);
    bottom->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(m_days);
    layout->addLayout(bottom);

    // `current` is read by position: characters 0..3 give the year and 5..6 the month; the day
    // part is ignored.
    if (!current.isEmpty()) {
        m_year->setText(current.left(4));
        m_month->setEditText(current.mid(5, 2));
    }

    // Connected only after the fields are filled, so that setting them above does not draw; the
    // single draw() below covers it.
    connect(m_year, &QLineEdit::textChanged, this, &frmGV_SelectDate::draw);
    connect(m_month, &QComboBox::editTextChanged, this, &frmGV_SelectDate::draw);
    connect(yearUp, &QToolButton::clicked, this, [this] { stepYear(+1); });
    connect(yearDown, &QToolButton::clicked, this, [this] { stepYear(-1); });
    draw();
}

// 0 when the year text is not a number: no year 0 is ever drawn.
int frmGV_SelectDate::shownYear() const
{
    return wholeNumber(m_year->text()).value_or(0);
}

// 0 when the month text is not a number, which gives a month without days.
int frmGV_SelectDate::shownMonth() const
{
    return wholeNumber(m_month->currentText()).value_or(0);
}

void frmGV_SelectDate::draw()
{
    // Filling in the year and month below changes the texts again; one drawing is enough.
    if (m_drawing)
        return;
    // The setText calls below fire textChanged, which calls draw() again; the flag makes those
    // nested calls return at once, and this call goes on to draw.
    m_drawing = true;
    const QDate today = m_today();
    // An empty year field means nothing was given, so today's year and month are filled in.
    if (m_year->text().isEmpty()) {
        m_year->setText(QString::number(today.year()));
        m_month->setEditText(twoDigits(today.month()));
    }
    m_drawing = false;

    const int year = shownYear();
    const int month = shownMonth();
    const bool yearValid = year >= MinYear && year <= MaxYear;
    // With a year that is not a number (0) or lies out of range, length 0 hides every cell.
    const int length = yearValid ? CalendarMonth::monthLength(year, month) : 0;
    const int offset = yearValid ? CalendarMonth::firstWeekday(year, month) : 0;
    // Today is marked only when both the shown year and month match today's.
    const bool todaysMonth = year == today.year() && month == today.month();
    const QColor normalText = palette().color(QPalette::WindowText);
    const QColor normalBackground = palette().color(QPalette::Window);

    for (int day = 1; day <= 31; ++day) {
        QLabel* cell = m_dayCells[day - 1];
        if (day > length) {
            cell->hide();
            continue;
        }
        // Counts grid slots from the first weekday, e.g. offset 3 and day 5 give slot 7, which is
        // row 2, column 0 (a Sunday).
        const int slot = offset + day - 1;
        const int column = slot % DaysInWeek;
        // The cell is removed before it is added again, so it never holds two places in the
        // layout.
        m_days->removeWidget(cell);
        m_days->addWidget(cell, 1 + slot / DaysInWeek, column);

        QPalette cellPalette = cell->palette();
        // Weekend days get the same red and blue as the SUN and SAT headings.
        cellPalette.setColor(QPalette::WindowText, column == SundayColumn     ? QColor(Qt::red)
                                                   : column == SaturdayColumn ? QColor(Qt::blue)
                                                                              : normalText);
        // Every other cell gets the normal background again, which clears a today mark left by an
        // earlier month.
        cellPalette.setColor(QPalette::Window, todaysMonth && day == today.day()
                                                   ? TodayBackground
                                                   : normalBackground);
        cell->setPalette(cellPalette);
        cell->show();
    }
}

void frmGV_SelectDate::stepYear(int step)
{
    // Only a year that reads as a number can be stepped; other text is left for the user.
    // The step stays within the years the page can show, so it never runs off the end.
    if (const std::optional<int> year = wholeNumber(m_year->text())) {
        // The sum is done in 64 bits, so a huge typed year plus one cannot overflow int before
        // clamping; e.g. 9999 + 1 stays 9999 and 0 + 1 gives 1.
        const qint64 next = qBound(qint64(MinYear), qint64(*year) + step, qint64(MaxYear));
        m_year->setText(QString::number(next));
    }
}

void frmGV_SelectDate::pick(int day)
{
    // The year is padded to four digits, e.g. year 5, month 3, day 7 give "0005-03-07".
    m_picked = QStringLiteral("%1-%2-%3")
                   .arg(shownYear(), 4, 10, QLatin1Char('0'))
                   .arg(twoDigits(shownMonth()), twoDigits(day));
    accept();
}

bool frmGV_SelectDate::eventFilter(QObject* watched, QEvent* event)
{
    // Only a left press counts; other buttons and other events fall through to the base class.
    if (event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // A linear search finds which day the pressed label stands for; returning true consumes
        // the press.
        for (int day = 1; day <= 31; ++day) {
            if (watched == m_dayCells[day - 1]) {
                pick(day);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}
