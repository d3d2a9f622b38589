#pragma once
// Dates as the automation serial (days since 30 December 1899; the fraction is the time of day),
// their parts, and their texts in the thread's Regional settings. Valid dates run from 1 January 100
// to 31 December 9999.
#include <optional>
#include <string>
#include <string_view>

#include "velmora/runtime/Regional.h"
#include "velmora/runtime/Variant.h"

namespace velmora::runtime {

struct DateParts {
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0;
};

// The date of a year, month and day; months and days outside their range roll over as the
// runtime's DateSerial does (month 13 is January of the next year, day 0 the last day of the month
// before). Years 0-99 are two-digit years (0-29 are 2000-2029, 30-99 are 1930-1999). A result
// outside the valid range raises error 5. Dates are proleptic Gregorian throughout.
Date DateSerial(int year, int month, int day);
// The fraction of a day of a time (hours, minutes and seconds roll over in the same way; the result
// may be negative or beyond 1).
double TimeSerial(int hour, int minute, int second);
// The date and time of the parts (DateSerial rules for the date; a time beyond a day moves the date).
// Before 30 December 1899 the serial is the negative day minus the time (6:00 on 29 December 1899 is
// -1.25), as for every negative serial. Outside the valid range raises 5.
Date MakeDate(const DateParts& parts);
// The parts of a date (the time rounded to the nearest second, which may carry into the next day).
// For negative serials the fraction still counts forward from midnight of the day: the day is the
// serial truncated toward zero and the time its absolute fraction, so -0.5 is noon of 30 December
// 1899 just as 0.5 is.
DateParts SplitDate(Date d);
// Whether the time, rounded to the second, is not midnight; whether the day is not 30 December 1899.
bool HasTime(Date d) noexcept;
bool HasDate(Date d) noexcept;

// The short date form of the settings ("1/2/2003").
std::string FormatShortDate(Date d, const Regional& r = Regional::Current());
// The long time form of the settings ("1:05:00 PM").
std::string FormatLongTime(Date d, const Regional& r = Regional::Current());
// The general date form: the short date, followed by the time only when the date has one; a date
// with no day part (serial in (-1, 1), after rounding to the second) shows only its time, and
// serial 0 shows as midnight's time ("12:00:00 AM" in US settings).
std::string FormatGeneralDate(Date d, const Regional& r = Regional::Current());

// Reads date text in the settings' date order: numeric dates with "/", "-" or "." separators, ISO
// year-first dates, month names in English or Spanish, an optional time with AM/PM; two-digit years
// 00-29 are 2000-2029, 30-99 are 1930-1999. nullopt when the text is not a date.
// In detail (letter case and surrounding blanks never matter):
// - Numeric dates: three numbers with one separator kind throughout, read in the settings' order;
//   when that reading is impossible but day and month swapped work, the swapped reading is taken
//   ("13/1/2003" is 13 January in US settings, "1/13/2003" in day-first settings). A first number of
//   three or four digits makes the date year-first ("2003-01-02", "2003/1/2"). Years of three or
//   four digits are literal and must be 100 .. 9999. Two numbers with "/" or "-" are a day and month
//   of the current year ("4/28"), or a month and a year when the second has three or four digits
//   ("4/2014" is 1 April 2014). Dots separate date parts only in three-number dates ("28.04.2014"
//   in day-first settings; "04.28.2014" in US settings), so "1.5" is never a date; this also means
//   "04.28.14" is 28 April 2014, not a time.
// - Month names: full English and Spanish names and their usual abbreviations ("Jan", "Sept",
//   "ene", "dic"), with an optional "." after them, the day before or after the name, commas and
//   "de" / "del" ignored: "February 12, 1969", "12-Feb-1969", "12 de febrero de 1969". A name with a
//   three- or four-digit number alone is the first of that month ("February 1969"); with a day alone,
//   the current year. Weekday names are not read, so "Monday, January 2, 2003" is not a date.
// - Times: h:mm or h:mm:ss[.fff] (":" or the settings' TimeSeparator; the fraction of a second is
//   kept, as in database text "2003-01-02 13:05:30.250000"), hours 0-23, or 1-12 (and 0) with an
//   AM/PM designator; "4 PM" also reads. Designators are "AM"/"PM", "a.m."/"p.m.", "a. m."/"p. m."
//   and the settings' own. The time may come before or after the date, or after a "T" in ISO text;
//   a time alone gives a serial in [0, 1). "25:00", "1:60" and "13:00 PM" are not times.
std::optional<Date> ParseDate(std::string_view text, const Regional& r = Regional::Current());

} // namespace velmora::runtime
