/*
 * Checks the conversions between date serials, calendar parts and text, where a serial counts days
 * from 30 December 1899 and its fraction is the time of day. Most tests walk a table of cases and
 * name the current case in the failure output. The first groups pin down the serials themselves,
 * and the formatting and parsing groups build on them, stating expected values as literal serials
 * or through DateSerial and At. Parsing runs under both English and Spanish settings, and results
 * that depend on the current year are computed when the test runs. The last test changes the
 * thread's settings and has to put them back.
 */
#include "ErrorCapture.h"
#include "velmora/runtime/DateTime.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "velmora/runtime/Error.h"
#include "velmora/runtime/Regional.h"

using namespace velmora::runtime;

namespace {

using velmora::test::ErrorNumberOf;

// A time of day as a fraction of a day, to be added to a whole serial: At(13, 5, 0) is 47100 /
// 86400, about 0.545. For dates before serial 0 the fraction has to be subtracted instead.
double At(int h, int m, int s) { return TimeSerial(h, m, s); }

// The year in local time, for text that gives a day and month but no year. tm_year counts from
// 1900, hence the addition.
int ThisYear() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    return tm.tm_year + 1900;
}

// Serials compare to within a millisecond (a time of day is a sum of fractions).
void ExpectSerial(std::optional<Date> got, double expected, const std::string& text) {
    SCOPED_TRACE(text);
    // ASSERT leaves only this helper, so the next line does not read an empty optional and the
    // caller's loop still goes on to its remaining cases.
    ASSERT_TRUE(got.has_value()) << "not read as a date";
    EXPECT_NEAR(got->serial, expected, 1e-8);
}

} // namespace

TEST(DateSerials, CalendarDatesAndSerialsBothWays) {
    // Serial 0 is 30 December 1899 and earlier days are negative. 28 February 1900 is 60 and 1
    // March is 61, so 1900 has no leap day. The first and last rows are the ends of the supported
    // range.
    struct Case { int y, m, d; double serial; };
    const Case cases[] = {
        {100, 1, 1, -657434},  {1899, 12, 29, -1}, {1899, 12, 30, 0},     {1899, 12, 31, 1},
        {1900, 1, 1, 2},       {1900, 2, 28, 60},  {1900, 3, 1, 61},      {1970, 1, 1, 25569},
        {2000, 1, 1, 36526},   {2000, 2, 29, 36585}, {2003, 1, 2, 37623}, {2024, 1, 1, 45292},
        {2024, 2, 29, 45351},  {9999, 12, 31, 2958465},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.y) + "-" + std::to_string(c.m) + "-" + std::to_string(c.d));
        // Whole days are exact in a double, so equality is right here. Each row is then split
        // again to check the way back.
        EXPECT_EQ(DateSerial(c.y, c.m, c.d).serial, c.serial);
        const DateParts p = SplitDate(Date{c.serial});
        EXPECT_EQ(p.year, c.y);
        EXPECT_EQ(p.month, c.m);
        EXPECT_EQ(p.day, c.d);
        EXPECT_EQ(p.hour + p.minute + p.second, 0);
    }
}

TEST(DateSerials, DateSerialRollsMonthsAndDaysOver) {
    // Month 0 is December of the year before and month -1 is November. Day 0 is the last day of
    // the month before, so day -30 of January lands on 1 December. Years 0-99 get a century: 29
    // becomes 2029, but 30 becomes 1930.
    struct Case { int y, m, d; double serial; };
    const Case cases[] = {
        {2003, 13, 1, DateSerial(2004, 1, 1).serial},
        {2003, 1, 0, DateSerial(2002, 12, 31).serial},
        {2003, 3, 0, DateSerial(2003, 2, 28).serial},
        {2004, 3, 0, DateSerial(2004, 2, 29).serial},
        {2004, 0, 1, DateSerial(2003, 12, 1).serial},
        {2003, -1, 1, DateSerial(2002, 11, 1).serial},
        {2003, 25, 1, DateSerial(2005, 1, 1).serial},
        {2003, 1, 32, DateSerial(2003, 2, 1).serial},
        {2003, 1, -30, DateSerial(2002, 12, 1).serial},
        {29, 1, 1, DateSerial(2029, 1, 1).serial},  // two-digit years
        {30, 1, 1, DateSerial(1930, 1, 1).serial},
        {99, 12, 31, DateSerial(1999, 12, 31).serial},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.y) + "-" + std::to_string(c.m) + "-" + std::to_string(c.d));
        EXPECT_EQ(DateSerial(c.y, c.m, c.d).serial, c.serial);
    }
    // The range applies to the date after rolling over: day 0 of January 100 falls in year 99, and
    // 32 December 9999 falls in year 10000.
    EXPECT_EQ(ErrorNumberOf([] { DateSerial(10000, 1, 1); }), err::InvalidProcedureCall);
    EXPECT_EQ(ErrorNumberOf([] { DateSerial(100, 1, 0); }), err::InvalidProcedureCall);
    EXPECT_EQ(ErrorNumberOf([] { DateSerial(9999, 12, 32); }), err::InvalidProcedureCall);
}

TEST(DateSerials, TimesAndNegativeSerials) {
    // The result is not wrapped at midnight: 25 hours give more than one whole day, and 90 minutes
    // carry into the hours.
    EXPECT_DOUBLE_EQ(TimeSerial(12, 0, 0), 0.5);
    EXPECT_DOUBLE_EQ(TimeSerial(6, 0, 0), 0.25);
    EXPECT_DOUBLE_EQ(TimeSerial(0, 90, 0), 1.5 / 24);
    EXPECT_DOUBLE_EQ(TimeSerial(25, 0, 0), 25.0 / 24);

    // Before 30 December 1899 the fraction still counts forward from midnight.
    EXPECT_DOUBLE_EQ(MakeDate({1899, 12, 29, 6, 0, 0}).serial, -1.25);
    // 28 December is -2, and 18:00 moves it away from zero to -2.75. A later time on the same
    // negative day is therefore a smaller number.
    EXPECT_DOUBLE_EQ(MakeDate({1899, 12, 28, 18, 0, 0}).serial, -2.75);
    EXPECT_DOUBLE_EQ(MakeDate({2003, 1, 2, 13, 5, 0}).serial, 37623 + At(13, 5, 0));
    EXPECT_DOUBLE_EQ(MakeDate({2003, 1, 2, 24, 0, 0}).serial, 37624);  // hours roll into the next day
    EXPECT_DOUBLE_EQ(MakeDate({2003, 1, 2, 0, 0, -1}).serial, 37622 + At(23, 59, 59));

    // The sign belongs to the day only, so -0.5 and 0.5 are both noon on 30 December 1899.
    // Rounding up to midnight has to carry into the following day on the negative side too:
    // -1.999995 is 29 December at 23:59:59.6 and becomes 30 December, 0:00.
    struct Case { double serial; int y, mo, d, h, mi, s; };
    const Case cases[] = {
        {-1.25, 1899, 12, 29, 6, 0, 0},
        {-2.75, 1899, 12, 28, 18, 0, 0},
        {-0.5, 1899, 12, 30, 12, 0, 0},
        {0.5, 1899, 12, 30, 12, 0, 0},
        {37623 + At(13, 5, 7), 2003, 1, 2, 13, 5, 7},
        {37623 + 86399.6 / 86400, 2003, 1, 3, 0, 0, 0},  // rounded to the nearest second
        {37623 + 0.4 / 86400, 2003, 1, 2, 0, 0, 0},
        {-1 - 86399.6 / 86400, 1899, 12, 30, 0, 0, 0},
        {2958465 + At(23, 59, 59), 9999, 12, 31, 23, 59, 59},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.serial);
        const DateParts p = SplitDate(Date{c.serial});
        EXPECT_EQ(p.year, c.y);
        EXPECT_EQ(p.month, c.mo);
        EXPECT_EQ(p.day, c.d);
        EXPECT_EQ(p.hour, c.h);
        EXPECT_EQ(p.minute, c.mi);
        EXPECT_EQ(p.second, c.s);
    }

    // Both questions are asked of the rounded value: 0.4 seconds past midnight counts as no time.
    // A serial between -1 and 1 has no whole day, so it has no date part.
    EXPECT_TRUE(HasTime(Date{37623.5}));
    EXPECT_FALSE(HasTime(Date{37623}));
    EXPECT_FALSE(HasTime(Date{37623 + 0.4 / 86400}));
    EXPECT_TRUE(HasDate(Date{-0.75 - 1}));
    EXPECT_FALSE(HasDate(Date{0.75}));
    EXPECT_FALSE(HasDate(Date{-0.75}));
}

TEST(DateFormats, GeneralDateShowsOnlyTheNonZeroParts) {
    const Regional us = Regional::EnglishUS();
    const Regional es = Regional::Spanish();
    // A zero time is left out after a date, and a zero day is left out before a time. Serial 0 has
    // neither, so it shows midnight rather than an empty string.
    struct Case { double serial; const char* en; const char* es; };
    const Case cases[] = {
        {0, "12:00:00 AM", "00:00:00"},
        {37623, "1/2/2003", "02/01/2003"},
        {37623 + At(13, 5, 0), "1/2/2003 1:05:00 PM", "02/01/2003 13:05:00"},
        {37623 + At(0, 0, 1), "1/2/2003 12:00:01 AM", "02/01/2003 00:00:01"},
        {At(13, 5, 0), "1:05:00 PM", "13:05:00"},
        {0.5, "12:00:00 PM", "12:00:00"},
        {-1.25, "12/29/1899 6:00:00 AM", "29/12/1899 06:00:00"},
        {-657434, "1/1/100", "01/01/100"},
        {2958465 + At(23, 59, 59), "12/31/9999 11:59:59 PM", "31/12/9999 23:59:59"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.serial);
        EXPECT_EQ(FormatGeneralDate(Date{c.serial}, us), c.en);
        EXPECT_EQ(FormatGeneralDate(Date{c.serial}, es), c.es);
    }
}

TEST(DateFormats, PatternsUseTheSettingsSeparatorsAndDesignators) {
    Regional r = Regional::EnglishUS();
    // The slash in a pattern stands for DateSeparator, so it comes out as a dash here.
    r.ShortDatePattern = "d/M/yy";
    r.DateSeparator = "-";
    EXPECT_EQ(FormatShortDate(Date{37623}, r), "2-1-03");
    // Quoted text is copied as it is, and so is the dot: DateSeparator is still a dash, yet it
    // does not appear.
    r.ShortDatePattern = "yyyy'年'MM.dd";
    EXPECT_EQ(FormatShortDate(Date{37623}, r), "2003年01.02");
    // The colon stands for TimeSeparator in the same way, and tt writes the whole designator.
    r.LongTimePattern = "hh:mm tt";
    r.TimeSeparator = ".";
    r.PMDesignator = "p.m.";
    EXPECT_EQ(FormatLongTime(Date{At(13, 5, 0)}, r), "01.05 p.m.");
    // A single t writes only the first character of the designator, and single H, m and s add no
    // leading zero.
    r.LongTimePattern = "H:m:s t";
    EXPECT_EQ(FormatLongTime(Date{At(9, 5, 7)}, r), "9.5.7 A");
}

TEST(DateParsing, MonthDayYearSettings) {
    const Regional us = Regional::EnglishUS();
    const double jan2 = 37623;
    // Numeric dates are read month first unless the first number is a four-digit year or the month
    // would be impossible. Month names are accepted in English and Spanish whatever the settings.
    // A month and year without a day mean the first of that month, and a time alone gives just the
    // fraction.
    struct Case { const char* text; double serial; };
    const Case cases[] = {
        {"1/2/2003", jan2},
        {"01/02/2003", jan2},
        {"1-2-2003", jan2},
        {"1.2.2003", jan2},  // dots separate date parts when all three are given
        {"04.28.14", DateSerial(2014, 4, 28).serial},
        {"01/02/03", jan2},
        {"  1/2/2003  ", jan2},
        {"2003-01-02", jan2},
        {"2003/1/2", jan2},
        {"13/1/2003", 37634},  // no month 13: read as day/month
        {"04/28/2014", DateSerial(2014, 4, 28).serial},
        {"4/28/29", DateSerial(2029, 4, 28).serial},
        {"4/28/30", DateSerial(1930, 4, 28).serial},
        {"2/29/2000", DateSerial(2000, 2, 29).serial},
        {"1/1/100", -657434},
        {"12/31/9999", 2958465},
        {"January 2, 2003", jan2},
        {"Jan 2 2003", jan2},
        {"jan. 2, 2003", jan2},
        {"2 January 2003", jan2},
        {"2-Jan-2003", jan2},
        {"February 12, 1969", DateSerial(1969, 2, 12).serial},
        {"SEPT 9, 2003", DateSerial(2003, 9, 9).serial},
        {"2 de enero de 2003", jan2},
        {"enero 2, 2003", jan2},
        {"12 de febrero del 1969", DateSerial(1969, 2, 12).serial},
        {"February 1969", DateSerial(1969, 2, 1).serial},
        {"4/2014", DateSerial(2014, 4, 1).serial},
        {"4:35:47 PM", At(16, 35, 47)},
        {"4:35:47 pm", At(16, 35, 47)},
        {"13:05", At(13, 5, 0)},
        {"0:00", 0},
        {"12:00 AM", 0},
        {"12:30 PM", At(12, 30, 0)},
        {"12:30 a.m.", At(0, 30, 0)},
        {"4 PM", At(16, 0, 0)},
        {"1/2/2003 4:35 PM", jan2 + At(16, 35, 0)},
        {"4:35 PM 1/2/2003", jan2 + At(16, 35, 0)},
        {"2003-01-02 13:05:30", jan2 + At(13, 5, 30)},
        {"2003-01-02T13:05:30", jan2 + At(13, 5, 30)},
        {"2003-01-02 13:05:30.250000", jan2 + At(13, 5, 30) + 0.25 / 86400},
        {"January 2, 2003 4:35:47 PM", jan2 + At(16, 35, 47)},
        {"12/29/1899 6:00", -1.25},
    };
    for (const auto& c : cases) ExpectSerial(ParseDate(c.text, us), c.serial, c.text);

    // Without a year the current one is filled in, so the expected serial cannot be a constant.
    ExpectSerial(ParseDate("4/28", us), DateSerial(ThisYear(), 4, 28).serial, "4/28");
    ExpectSerial(ParseDate("28 April", us), DateSerial(ThisYear(), 4, 28).serial, "28 April");
}

TEST(DateParsing, TextThatIsNotADate) {
    const Regional us = Regional::EnglishUS();
    // Parsing is stricter than DateSerial: 2/30/2003 is refused, not rolled into March. The whole
    // text has to be understood, so trailing words, a weekday name or mixed separators fail it. A
    // lone number such as 1.5 or 2003 is not a date either.
    for (const char* text : {"", "   ", "abc", "13/32/2014", "2/30/2003", "2/29/2003", "0/1/2003", "1/0/2003",
                             "1/2/10000", "1/2/99999", "1/1/99x", "25:00", "1:60", "1:30:60", "13:00 PM", "1:2:3:4",
                             "Monday, January 2, 2003", "January", "2003", "1.5", "1/2/3/4", "1/2-2003",
                             "January February 2003", "1/2/2003 25:00", "#1/2/2003#", "1/2/2003 abc"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(ParseDate(text, us).has_value());
    }
}

TEST(DateParsing, DayMonthYearSettings) {
    const Regional es = Regional::Spanish();
    const double jan2 = 37623;
    // The same text can mean another day than under the US settings: 2/1/2003 is 2 January here.
    // Year-first dates do not depend on the settings.
    struct Case { const char* text; double serial; };
    const Case cases[] = {
        {"2/1/2003", jan2},
        {"02/01/03", jan2},
        {"02-01-2003", jan2},
        {"02.01.2003", jan2},
        {"13/01/2003", 37634},
        {"1/13/2003", 37634},  // no month 13: read as month/day
        {"2003-01-02", jan2},
        {"2 de enero de 2003", jan2},
        {"2 ENE 2003", jan2},
        {"12 de Febrero de 1969", DateSerial(1969, 2, 12).serial},
        {"13:05", At(13, 5, 0)},
        {"4:35 p. m.", At(16, 35, 0)},
        {"02/01/2003 13:05:00", jan2 + At(13, 5, 0)},
    };
    for (const auto& c : cases) ExpectSerial(ParseDate(c.text, es), c.serial, c.text);

    ExpectSerial(ParseDate("28/4", es), DateSerial(ThisYear(), 4, 28).serial, "28/4");
    // 32 fits neither as a day nor as a month, so trying the other order does not help.
    EXPECT_FALSE(ParseDate("32/01/2003", es).has_value());
}

TEST(DateParsing, ReadsBackWhatItFormats) {
    // Each serial falls on a whole second, because formatting drops anything finer. The list
    // includes pure times, a negative serial with a time and both ends of the range.
    const double serials[] = {0, 37623, 37623 + At(13, 5, 7), At(23, 59, 59), -1.25, -657434, 2958465 + At(23, 59, 59),
                              DateSerial(1930, 6, 15).serial, DateSerial(2029, 12, 1).serial};
    for (const Regional& r : {Regional::EnglishUS(), Regional::Spanish()}) {
        for (double s : serials) {
            const std::string text = FormatGeneralDate(Date{s}, r);
            ExpectSerial(ParseDate(text, r), s, text);
        }
    }
}

TEST(DateParsing, UsesTheThreadsSettingsByDefault) {
    const Regional saved = Regional::Current();
    Regional::SetCurrent(Regional::Spanish());
    // Results are collected while the Spanish settings are active and checked only after the old
    // ones are back, so a failed check cannot leave them changed for other tests.
    const auto dmy = ParseDate("2/1/2003");
    const std::string shown = FormatShortDate(Date{37623});
    Regional::SetCurrent(saved);
    ExpectSerial(dmy, 37623, "2/1/2003 read day first");
    EXPECT_EQ(shown, "02/01/2003");
    // Month first, the text is 1 February, 30 days after 2 January. This relies on the thread
    // starting with month-first settings.
    ExpectSerial(ParseDate("2/1/2003"), 37653, "2/1/2003 read month first");
}
