#include "XScaleRange.h"

namespace {

// "HH:MM:SS" has eight characters; anything shorter cannot be a whole time of day.
constexpr int TimeLength = 8;

} // namespace

std::optional<XScaleIssue> XScaleProblem(const XScaleInput& input)
{
    if (input.startDate.isEmpty())
        return XScaleIssue{QStringLiteral("Select Start Date."), XScaleFocus::None};
    if (input.startTime.size() < TimeLength)
        return XScaleIssue{QStringLiteral("Input Start Time."), XScaleFocus::StartTime};
    if (input.endDate.isEmpty())
        return XScaleIssue{QStringLiteral("Select End Date."), XScaleFocus::None};
    if (input.endTime.size() < TimeLength)
        return XScaleIssue{QStringLiteral("Input End Time."), XScaleFocus::EndTime};

    // Timestamps of the canonical form sort as text in time order, which is how the loaded
    // range is kept as well.
    if (input.start() < input.earliest)
        return XScaleIssue{QStringLiteral("Range Over(Start Date/Time)"), XScaleFocus::None};
    if (input.end() > input.latest)
        return XScaleIssue{QStringLiteral("Range Over(End Date/Time)"), XScaleFocus::None};
    return std::nullopt;
}
