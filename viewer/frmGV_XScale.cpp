/*
 * Lets the user choose the shown part of the loaded data. It shows the loaded first and last
 * stamps read-only and splits the selected start and end into date and time fields. Dates change
 * only by clicking a date field, which opens a calendar through pickDate(). When all data lies in
 * one calendar day, both dates are fixed to that day. accept() hands the four texts and the loaded
 * range to XScaleProblem(). If that reports an issue, the dialog shows it and stays open;
 * otherwise it writes the range into ViewerData and closes.
 */
#include "frmGV_XScale.h"

#include "OkCancelRow.h"
#include "ViewerData.h"
#include "XScaleRange.h"
#include "frmGV_SelectDate.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

// A stored stamp "YYYY-MM-DD HH:MM:SS" splits into its left 10 and right 8 characters.
constexpr int DateLength = 10; // "YYYY-MM-DD"
constexpr int TimeLength = 8;  // "HH:MM:SS"
// The time fields accept up to 9 characters, one more than a stored time part.
constexpr int TimeMaxLength = 9;

// Green marks date fields that open a calendar; grey marks dates fixed to the single loaded day.
const QColor PickableBackground(192, 255, 192);
const QColor FixedBackground(192, 192, 192);

QLineEdit* makeEdit(const char* name, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

void setBackground(QLineEdit* edit, const QColor& color)
{
    QPalette palette = edit->palette();
    // For a QLineEdit the Base role is the background behind the text.
    palette.setColor(QPalette::Base, color);
    edit->setPalette(palette);
}

} // namespace

frmGV_XScale::frmGV_XScale(ViewerData* viewerData, QWidget* parent)
    : QDialog(parent), m_data(viewerData)
{
    setWindowTitle(tr("X-axis Scale"));

    m_first = makeEdit("txtFirst", this);
    m_last = makeEdit("txtLast", this);
    const int stampWidth =
        m_first->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00 00:00:00")) + 16;
    for (QLineEdit* edge : {m_first, m_last}) {
        edge->setReadOnly(true);
        edge->setMinimumWidth(stampWidth);
    }

    m_startDate = makeEdit("txtStartDate", this);
    m_endDate = makeEdit("txtEndDate", this);
    for (QLineEdit* date : {m_startDate, m_endDate}) {
        // Read-only so that typing cannot change a date; clicks go to eventFilter() to open the
        // calendar.
        date->setReadOnly(true);
        setBackground(date, PickableBackground);
        date->setCursor(Qt::WhatsThisCursor);
        date->installEventFilter(this);
    }
    m_startTime = makeEdit("txtStartTime", this);
    m_endTime = makeEdit("txtEndTime", this);
    for (QLineEdit* time : {m_startTime, m_endTime})
        time->setMaxLength(TimeMaxLength);

    auto* loaded = new QHBoxLayout;
    loaded->addWidget(m_first);
    loaded->addWidget(new QLabel(QStringLiteral("~"), this));
    loaded->addWidget(m_last);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    auto* chosen = new QGridLayout;
    chosen->addWidget(new QLabel(tr("Start Date/Time"), this), 0, 0, 1, 2);
    chosen->addWidget(new QLabel(tr("End Date/Time"), this), 0, 2, 1, 2);
    chosen->addWidget(m_startDate, 1, 0);
    chosen->addWidget(m_startTime, 1, 1);
    chosen->addWidget(m_endDate, 1, 2);
    chosen->addWidget(m_endTime, 1, 3);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(loaded);
    layout->addWidget(line);
    layout->addLayout(chosen);
    layout->addLayout(makeOkCancelRow(this));

    const QString earliest = m_data->earliest();
    const QString latest = m_data->latest();
    m_first->setText(earliest);
    m_last->setText(latest);
    const QString start = m_data->selectedStart();
    const QString end = m_data->selectedEnd();
    if (!start.isEmpty()) {
        // For a full 19-character stamp, left(10) is the date and right(8) the time.
        m_startDate->setText(start.left(DateLength));
        m_startTime->setText(start.right(TimeLength));
    }
    if (!end.isEmpty()) {
        m_endDate->setText(end.left(DateLength));
        m_endTime->setText(end.right(TimeLength));
    }

    // All data within one calendar day: there is no other day to pick, only times to edit.
    if (!earliest.isEmpty() && earliest.left(DateLength) == latest.left(DateLength)) {
        m_datesFixed = true;
        for (QLineEdit* date : {m_startDate, m_endDate}) {
            date->setText(earliest.left(DateLength));
            setBackground(date, FixedBackground);
            date->setCursor(Qt::ArrowCursor);
        }
    }
}

void frmGV_XScale::accept()
{
    XScaleInput input;
    input.startDate = m_startDate->text();
    input.startTime = m_startTime->text();
    input.endDate = m_endDate->text();
    input.endTime = m_endTime->text();
    input.earliest = m_data->earliest();
    input.latest = m_data->latest();

    // A focus naming neither time field leaves the focus where it is; returning here keeps the
    // dialog open.
    if (const std::optional<XScaleIssue> issue = XScaleProblem(input)) {
        showMessage(issue->message);
        if (issue->focus == XScaleFocus::StartTime)
            m_startTime->setFocus();
        else if (issue->focus == XScaleFocus::EndTime)
            m_endTime->setFocus();
        return;
    }
    // The range is written only after XScaleProblem() has found nothing.
    m_data->setSelectedRange(input.start(), input.end());
    QDialog::accept();
}

void frmGV_XScale::showMessage(const QString& text)
{
    QMessageBox::information(this, windowTitle(), text, QMessageBox::Ok);
}

QString frmGV_XScale::pickDate(const QString& current)
{
    // The calendar is modal and parented to this dialog; closing it without a click gives an empty
    // result.
    frmGV_SelectDate calendar(current, this);
    return calendar.exec() == QDialog::Accepted ? calendar.pickedDate() : QString();
}

bool frmGV_XScale::eventFilter(QObject* watched, QEvent* event)
{
    // Left presses on a date field are always consumed, even when the dates are fixed. This keeps
    // the read-only field from taking the press, and an empty pick leaves its text unchanged.
    if ((watched == m_startDate || watched == m_endDate) &&
        event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        auto* date = static_cast<QLineEdit*>(watched);
        if (!m_datesFixed) {
            const QString picked = pickDate(date->text());
            if (!picked.isEmpty())
                date->setText(picked);
        }
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
