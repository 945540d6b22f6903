#pragma once

#include <QString>
#include <optional>

/// What the X-axis Scale dialog holds when OK is pressed: the four texts the user gave and
/// the loaded range they must fall in.
struct XScaleInput
{
    QString startDate; ///< "YYYY-MM-DD" from the calendar, or empty
    QString startTime; ///< free text, "HH:MM:SS" expected
    QString endDate;
    QString endTime;
    QString earliest; ///< first timestamp of the loaded data
    QString latest;   ///< last timestamp of the loaded data

    /// The start timestamp the texts make: date, one blank, time.
    QString start() const { return startDate + QLatin1Char(' ') + startTime; }
    /// The end timestamp the texts make: date, one blank, time.
    QString end() const { return endDate + QLatin1Char(' ') + endTime; }
};

/// The field that takes the focus after a refused OK, so the user can correct it at once.
enum class XScaleFocus
{
    None,
    StartTime,
    EndTime
};

/// Why a range was refused: the message to show and where to put the focus.
struct XScaleIssue
{
    QString message;
    XScaleFocus focus = XScaleFocus::None;
};

/// Checks the texts in the order the user is told about them: missing dates, short times,
/// then a start before the earliest or an end after the latest loaded timestamp, compared as
/// text. A start after the end is not refused. Nothing when the range can be taken.
std::optional<XScaleIssue> XScaleProblem(const XScaleInput& input);
