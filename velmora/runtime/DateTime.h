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
// before). A result outside the valid range raises error 5.
Date DateSerial(int year, int month, int day);
// The fraction of a day of a time (hours, minutes and seconds roll over in the same way).
double TimeSerial(int hour, int minute, int second);
Date MakeDate(const DateParts& parts);
// The parts of a date (the time rounded to the nearest second). For negative serials the fraction
// still counts forward from midnight of the day.
DateParts SplitDate(Date d);
bool HasTime(Date d) noexcept;
bool HasDate(Date d) noexcept;

// The short date form of the settings ("1/2/2003").
std::string FormatShortDate(Date d, const Regional& r = Regional::Current());
// The long time form of the settings ("1:05:00 PM").
std::string FormatLongTime(Date d, const Regional& r = Regional::Current());
// The general date form: the short date, followed by the time only when the date has one; a date
// with no day part (serial in [0, 1)) shows only its time, and serial 0 shows as midnight's time.
std::string FormatGeneralDate(Date d, const Regional& r = Regional::Current());

// Reads date text in the settings' date order: numeric dates with "/", "-" or "." separators, ISO
// year-first dates, month names in English or Spanish, an optional time with AM/PM; two-digit years
// 00-29 are 2000-2029, 30-99 are 1930-1999. nullopt when the text is not a date.
std::optional<Date> ParseDate(std::string_view text, const Regional& r = Regional::Current());

} // namespace velmora::runtime
