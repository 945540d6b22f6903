#include "CalendarMonth.h"

namespace CalendarMonth {

bool isLeapYear(int year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int monthLength(int year, int month)
{
    switch (month) {
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    case 2:
        return isLeapYear(year) ? 29 : 28;
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12:
        return 31;
    default:
        return 0;
    }
}

int firstWeekday(int year, int month)
{
    if (month < 1 || month > 12)
        return 0;
    // Counting January and February as months of the previous year puts the leap day at the
    // end of the counted year; the table then gives each month's shift of the weekday.
    static const int shift[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    const int y = month < 3 ? year - 1 : year;
    // y is at least 0 for the years 1..9999, so the sum stays non-negative.
    return (y + y / 4 - y / 100 + y / 400 + shift[month - 1] + 1) % 7;
}

} // namespace CalendarMonth
