#pragma once

/// The arithmetic of a calendar month page in the proleptic Gregorian calendar, for the
/// years 1..9999 the date picker offers.
namespace CalendarMonth {

/// Whether February of `year` has 29 days.
bool isLeapYear(int year);

/// Days in the month: 28..31, or 0 for a month outside 1..12.
int monthLength(int year, int month);

/// The weekday of the first day of the month, Sunday 0 .. Saturday 6: the number of empty
/// cells before day 1 on a page whose weeks start on Sunday. 0 for a month outside 1..12.
int firstWeekday(int year, int month);

} // namespace CalendarMonth
