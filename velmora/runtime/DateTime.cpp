/*
 * Converts between date serials, calendar fields and text, where a serial counts days from 30
 * December 1899 and its fraction holds the time of day. Calendar arithmetic goes through day
 * counts based on 1970, which SerialEpoch shifts to serials. Splitting and formatting start from
 * Decompose, so they agree on a time rounded to whole seconds. Reading runs the other way:
 * ParseDate folds the text, cuts it into tokens, takes the time out first and hands what remains
 * to ReadDate. Unreadable text gives an empty result, while DateSerial and MakeDate throw when the
 * date leaves the supported range.
 */
#include "velmora/runtime/DateTime.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <vector>

#include "velmora/runtime/Error.h"
#include "velmora/runtime/Text.h"

namespace velmora::runtime {
namespace {

// Both limits are inclusive whole days; the static_asserts below tie them to the calendar
// arithmetic.
constexpr std::int64_t MinSerialDay = -657434;   // 1 January 100
constexpr std::int64_t MaxSerialDay = 2958465;   // 31 December 9999
constexpr std::int64_t SecondsPerDay = 86400;

// Days since 1 January 1970 of a proleptic Gregorian date (month 1..12, day 1..31).
constexpr std::int64_t DaysFromCivil(std::int64_t y, std::int64_t m, std::int64_t d) noexcept {
    // Years are counted from March, so January and February belong to the year before and a leap
    // day falls at the very end, where it shifts no other month.
    y -= m <= 2 ? 1 : 0;
    // Division truncates toward zero, so negative years are moved down first to get a floor: year
    // -1 gives era -1, which keeps yoe within 0..399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    // The expression with 153 gives the days before each month counted from March: 0 for March, 31
    // for April, 306 for January.
    const std::int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // A 400-year era has 146097 days; 719468 is the distance from 1 March of year 0 to 1 January
    // 1970.
    return era * 146097 + doe - 719468;
}

constexpr std::int64_t SerialEpoch = DaysFromCivil(1899, 12, 30);
// Checked at compile time, so a change to the arithmetic or to the limits that breaks their
// agreement does not build.
static_assert(DaysFromCivil(1970, 1, 1) == 0);
static_assert(DaysFromCivil(1970, 1, 1) - SerialEpoch == 25569);
static_assert(DaysFromCivil(100, 1, 1) - SerialEpoch == MinSerialDay);
static_assert(DaysFromCivil(9999, 12, 31) - SerialEpoch == MaxSerialDay);

struct Civil {
    std::int64_t year;
    int month;
    int day;
};

// Inverse of DaysFromCivil: takes days since 1970 and works with the same March-based years and
// 400-year eras.
constexpr Civil CivilFromDays(std::int64_t z) noexcept {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    // Takes out the leap days passed so far before dividing by 365. The last term matters on the
    // final day of an era: for doe 146096 the sum is 146096 - 100 + 4 - 1 = 145999, which gives
    // year 399 rather than 400.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const std::int64_t m = mp < 10 ? mp + 3 : mp - 9;
    // January and February were counted with the previous March-based year, so the civil year is
    // one higher.
    return {yoe + era * 400 + (m <= 2 ? 1 : 0), static_cast<int>(m), static_cast<int>(d)};
}

bool IsLeap(std::int64_t y) noexcept { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The month must be 1..12, since it indexes the table directly; ValidDay tests it before calling.
int DaysInMonth(std::int64_t y, int m) noexcept {
    static constexpr std::array<int, 12> days{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : days[static_cast<std::size_t>(m - 1)];
}

// Two-digit years: 00-29 are 2000-2029, 30-99 are 1930-1999.
std::int64_t WindowYear(std::int64_t y) noexcept {
    if (y >= 0 && y < 30) return 2000 + y;
    if (y >= 30 && y < 100) return 1900 + y;
    // Negative years and years from 100 up pass through unchanged.
    return y;
}

// Serial of a date and a time given as seconds since midnight (0 .. below 86400): the day, with the
// time counting forward from midnight also for negative days.
double CombineSerial(std::int64_t day, double seconds) noexcept {
    const double t = seconds / SecondsPerDay;
    // On negative days the time is subtracted, so noon on day -1 is -1.5. Adding it would give
    // -0.5, which Decompose reads as noon on day 0.
    return day >= 0 ? static_cast<double>(day) + t : static_cast<double>(day) - t;
}

// The day and the seconds since midnight of a serial, the time rounded to the nearest second.
struct DayAndTime {
    std::int64_t day;
    std::int64_t seconds;
};

// Undoes CombineSerial: the whole part, cut toward zero, is the day, and the size of the fraction
// is the time whatever the sign. So -1.5 is day -1 with 43200 seconds.
DayAndTime Decompose(double serial) noexcept {
    // NaN and infinities count as serial 0, and the clamp below keeps the conversion to an integer
    // within range.
    if (!std::isfinite(serial)) serial = 0;
    serial = std::clamp(serial, -1e9, 1e9);
    const double whole = std::trunc(serial);
    const double frac = std::fabs(serial - whole);
    auto day = static_cast<std::int64_t>(whole);
    auto seconds = static_cast<std::int64_t>(std::llround(frac * SecondsPerDay));
    // Rounding can reach a full 86400 seconds, as for 23:59:59.7; that becomes midnight of the
    // next day. Adding one is right for negative days too, because time runs forward there as
    // well.
    if (seconds >= SecondsPerDay) {
        seconds -= SecondsPerDay;
        day += 1;
    }
    return {day, seconds};
}

// Pads with zeros to at least the given width and never shortens. The sign is put on after the
// padding and is not counted in it, so -5 at width 2 is "-05".
std::string Pad(std::int64_t value, std::size_t width) {
    std::string s = std::to_string(value < 0 ? -value : value);
    if (s.size() < width) s.insert(0, width - s.size(), '0');
    if (value < 0) s.insert(0, 1, '-');
    return s;
}

// Length of the run of character c starting at pattern[i].
std::size_t RunLength(std::string_view pattern, std::size_t i) noexcept {
    std::size_t n = 1;
    while (i + n < pattern.size() && pattern[i + n] == pattern[i]) ++n;
    return n;
}

// Copies a quoted literal ('...' or "...") starting at pattern[i]; returns the index after it.
std::size_t CopyQuoted(std::string_view pattern, std::size_t i, std::string& out) {
    const char q = pattern[i];
    std::size_t j = i + 1;
    while (j < pattern.size() && pattern[j] != q) out.push_back(pattern[j++]);
    // A literal without its closing quote runs to the end of the pattern, and the returned index
    // is then the pattern's size, which ends the caller's loop.
    return j < pattern.size() ? j + 1 : j;
}

// ---- Reading date text --------------------------------------------------------------------------

enum class TokKind { Number, Word, Sep };

// One piece of date text; kind decides which of the other fields is meaningful.
struct Token {
    TokKind kind = TokKind::Sep;
    std::int64_t value = 0;  // Number
    // Counts digits as written, leading zeros included, because the readers tell years from days
    // and months by length: "05" has two digits, "0005" four.
    std::size_t digits = 0;  // Number
    std::string text;        // Word (case-folded)
    char sep = 0;            // Sep
};

bool IsDigit(char c) noexcept { return c >= '0' && c <= '9'; }
bool IsWordByte(char c) noexcept {
    const auto u = static_cast<unsigned char>(c);
    // Bytes from 0x80 up count as letters, so a UTF-8 accented letter does not split a word.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || u >= 0x80;
}

// Splits folded text into numbers, words and separators; blanks and commas only end tokens.
// Returns false on a character that has no place in a date.
bool Tokenize(std::string_view s, std::vector<Token>& out) {
    std::size_t i = 0;
    while (i < s.size()) {
        const char c = s[i];
        if (c == ' ' || c == '\t' || c == ',') {
            ++i;
        } else if (IsDigit(c)) {
            Token t;
            t.kind = TokKind::Number;
            while (i < s.size() && IsDigit(s[i])) {
                // The value stops growing after nine digits so that it cannot overflow, while the
                // digit count goes on and lets the readers refuse overlong numbers.
                if (t.digits < 9) t.value = t.value * 10 + (s[i] - '0');
                ++t.digits;
                ++i;
            }
            out.push_back(std::move(t));
        } else if (IsWordByte(c)) {
            Token t;
            t.kind = TokKind::Word;
            while (i < s.size() && IsWordByte(s[i])) t.text.push_back(s[i++]);
            out.push_back(std::move(t));
        } else if (c == '/' || c == '-' || c == '.' || c == ':') {
            Token t;
            t.kind = TokKind::Sep;
            t.sep = c;
            out.push_back(std::move(t));
            ++i;
        } else {
            return false;
        }
    }
    return true;
}

// Matches the whole folded word against English and Spanish names and abbreviations; forms shared
// by both languages, such as "mar", stand once. Gives 0 for an unknown word.
int MonthFromName(std::string_view folded) noexcept {
    struct Name {
        std::string_view name;
        int month;
    };
    static constexpr Name names[] = {
        {"january", 1}, {"february", 2}, {"march", 3}, {"april", 4}, {"may", 5}, {"june", 6},
        {"july", 7}, {"august", 8}, {"september", 9}, {"october", 10}, {"november", 11}, {"december", 12},
        {"jan", 1}, {"feb", 2}, {"mar", 3}, {"apr", 4}, {"jun", 6}, {"jul", 7}, {"aug", 8},
        {"sep", 9}, {"sept", 9}, {"oct", 10}, {"nov", 11}, {"dec", 12},
        {"enero", 1}, {"febrero", 2}, {"marzo", 3}, {"abril", 4}, {"mayo", 5}, {"junio", 6},
        {"julio", 7}, {"agosto", 8}, {"septiembre", 9}, {"setiembre", 9}, {"octubre", 10},
        {"noviembre", 11}, {"diciembre", 12},
        {"ene", 1}, {"abr", 4}, {"ago", 8}, {"set", 9}, {"dic", 12},
    };
    for (const auto& n : names)
        if (n.name == folded) return n.month;
    return 0;
}

// The year in the local time zone, used for dates written without one.
std::int64_t CurrentYear() noexcept {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    return tm.tm_year + 1900;
}

// A year token: one or two digits go through the two-digit window, three or four are literal.
bool YearOf(const Token& t, std::int64_t& year) noexcept {
    if (t.kind != TokKind::Number || t.digits > 4) return false;
    year = t.digits <= 2 ? WindowYear(t.value) : t.value;
    // A literal year below 100 is refused: "050" has three digits, so it skips the window and
    // stays 50.
    return year >= 100 && year <= 9999;
}

bool ValidDay(std::int64_t y, std::int64_t m, std::int64_t d) noexcept {
    // The order of the tests matters: the month is known to be 1..12 before DaysInMonth uses it as
    // an index.
    return y >= 100 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 && d <= DaysInMonth(y, static_cast<int>(m));
}

// Replaces every occurrence of `from` (folded) in `s` by `to`.
void ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
    // An empty search text would match at every position and the loop would never end.
    if (from.empty()) return;
    // The search resumes after the inserted text, so a replacement that contains `from` is not
    // replaced again.
    for (std::size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size()))
        s.replace(p, from.size(), to);
}

struct TimeOfDay {
    // Tells midnight, which has seconds 0, from text without a time.
    bool present = false;
    double seconds = 0;
};

// Finds a time (h:mm[:ss] [am|pm], or h am|pm) in the tokens, removes it and reports it. Returns
// false when a time is there but not valid.
bool ExtractTime(std::vector<Token>& toks, char timeSep, TimeOfDay& time) {
    // Tries each number in turn as the hour. In "12 feb 1969 1:05 pm" the 12 and 1969 are passed
    // over, then 1:05 pm gives 13 * 3600 + 5 * 60 = 47100 seconds, and the date tokens stay
    // behind.
    auto isDesignator = [](const Token& t) { return t.kind == TokKind::Word && (t.text == "am" || t.text == "pm"); };
    auto isTimeSep = [&](const Token& t) { return t.kind == TokKind::Sep && (t.sep == ':' || t.sep == timeSep); };
    for (std::size_t i = 0; i < toks.size(); ++i) {
        if (toks[i].kind != TokKind::Number) continue;
        std::size_t j = i + 1;
        std::int64_t parts[3] = {toks[i].value, 0, 0};
        std::size_t count = 1;
        // Overlong numbers are only noted here, since the number may turn out to be part of the
        // date, like the 1969 in "12 feb 1969".
        bool ok = toks[i].digits <= 2;
        while (count < 3 && j + 1 < toks.size() && isTimeSep(toks[j]) && toks[j + 1].kind == TokKind::Number) {
            ok = ok && toks[j + 1].digits <= 2;
            parts[count++] = toks[j + 1].value;
            j += 2;
        }
        // Fractions of a second after h:mm:ss ("13:05:30.25").
        double fraction = 0;
        if (count == 3 && j + 1 < toks.size() && toks[j].kind == TokKind::Sep && toks[j].sep == '.' &&
            toks[j + 1].kind == TokKind::Number) {
            const Token& f = toks[j + 1];
            // Scales by the digits kept in the value, at most nine: "25" gives 25 / 100 = 0.25.
            fraction = static_cast<double>(f.value) / std::pow(10.0, static_cast<double>(std::min<std::size_t>(f.digits, 9)));
            j += 2;
        }
        const bool designator = j < toks.size() && isDesignator(toks[j]);
        if (count == 1 && !designator) continue;  // a plain number: part of the date
        if (count > 1 && j < toks.size() && isTimeSep(toks[j])) return false;  // "1:2:3:4"
        std::int64_t hour = parts[0];
        if (designator) {
            if (hour > 12) return false;
            // Makes 12 am hour 0 and, with the 12 added below for pm, keeps 12 pm at hour 12.
            hour %= 12;
            if (toks[j].text == "pm") hour += 12;
            ++j;
        }
        if (!ok || hour > 23 || parts[1] > 59 || parts[2] > 59) return false;
        time.present = true;
        time.seconds = static_cast<double>(hour * 3600 + parts[1] * 60 + parts[2]) + fraction;
        // Removes the designator along with the numbers, so ReadDate sees only what belongs to the
        // date.
        toks.erase(toks.begin() + static_cast<std::ptrdiff_t>(i), toks.begin() + static_cast<std::ptrdiff_t>(j));
        return true;
    }
    return true;
}

// Reads the date tokens (no time among them) into a day serial.
bool ReadDate(const std::vector<Token>& toks, const Regional& r, std::int64_t& day) {
    // Sets day only for a valid date, so a caller can try one order of the numbers and then the
    // other.
    auto accept = [&](std::int64_t y, std::int64_t m, std::int64_t d) {
        if (!ValidDay(y, m, d)) return false;
        day = DaysFromCivil(y, m, d) - SerialEpoch;
        return true;
    };

    // Numeric dates: n sep n [sep n], one separator kind throughout.
    const bool allNumeric = std::all_of(toks.begin(), toks.end(), [](const Token& t) { return t.kind != TokKind::Word; });
    if (allNumeric) {
        // A lone number is refused here, which is why "36526" does not read as a date.
        if (toks.size() != 3 && toks.size() != 5) return false;
        const char sep = toks[1].kind == TokKind::Sep ? toks[1].sep : 0;
        const bool sepOk = sep == '/' || sep == '-' || sep == '.' || (r.DateSeparator.size() == 1 && sep == r.DateSeparator[0]);
        if (!sepOk || sep == ':') return false;
        // Numbers must stand at the even positions with the same separator between them, so
        // "1/2-1969" is refused.
        for (std::size_t i = 0; i < toks.size(); ++i) {
            const bool wantNumber = i % 2 == 0;
            if (wantNumber != (toks[i].kind == TokKind::Number)) return false;
            if (!wantNumber && toks[i].sep != sep) return false;
        }
        const Token& a = toks[0];
        const Token& b = toks[2];
        if (toks.size() == 3) {
            if (sep == '.') return false;  // "1.5" is a number, not a date
            if (a.digits > 2 || b.digits > 4) return false;
            if (b.digits >= 3) return accept(b.value, a.value, 1);  // month and year
            const std::int64_t y = CurrentYear();
            // The settings' order is tried first and the swapped one only if that is no valid
            // date: "2/13" in day-first settings has no month 13 and becomes 13 February.
            if (r.Order == DateOrder::DMY) return accept(y, b.value, a.value) || accept(y, a.value, b.value);
            return accept(y, a.value, b.value) || accept(y, b.value, a.value);
        }
        const Token& c = toks[4];
        if (a.digits >= 3) {  // year first (ISO)
            std::int64_t y;
            // YearOf must come before accept, since it fills in y. A leading year fixes the order
            // as month then day, with no swapped attempt, whatever the settings say.
            return b.digits <= 2 && c.digits <= 2 && YearOf(a, y) && accept(y, b.value, c.value);
        }
        if (a.digits > 2 || b.digits > 2) return false;
        if (r.Order == DateOrder::YMD) {
            std::int64_t y;
            // In year-first settings a short first number is the year, so "69-2-12" is 12 February
            // 1969, while a long year at the end is refused.
            return c.digits <= 2 && YearOf(a, y) && accept(y, b.value, c.value);
        }
        std::int64_t y;
        if (!YearOf(c, y)) return false;
        // Same fallback as without a year: "13/2/1969" in month-first settings is still 13
        // February 1969.
        if (r.Order == DateOrder::DMY) return accept(y, b.value, a.value) || accept(y, a.value, b.value);
        return accept(y, a.value, b.value) || accept(y, b.value, a.value);
    }

    // Dates with a month name: "February 12, 1969", "12 Feb 1969", "12-feb-1969", "12 de febrero de 1969".
    int month = 0;
    // Points into toks, which does not change while this function runs.
    std::vector<const Token*> numbers;
    bool monthFirst = false;
    for (const Token& t : toks) {
        if (t.kind == TokKind::Sep) {
            if (t.sep == ':') return false;
            continue;
        }
        if (t.kind == TokKind::Word) {
            if (t.text == "de" || t.text == "del") continue;
            const int m = MonthFromName(t.text);
            // Words other than month names and the Spanish connectives make the text unreadable,
            // weekday names included, as does a second month name.
            if (m == 0 || month != 0) return false;
            month = m;
            monthFirst = numbers.empty();
            continue;
        }
        numbers.push_back(&t);
    }
    if (month == 0 || numbers.empty() || numbers.size() > 2) return false;
    if (numbers.size() == 1) {
        const Token& n = *numbers[0];
        if (n.digits >= 3) {  // "February 1969"
            std::int64_t y;
            return YearOf(n, y) && accept(y, month, 1);
        }
        // A short number beside a month name is a day of the current year, never a year: "feb 69"
        // fails because there is no day 69.
        return accept(CurrentYear(), month, n.value);
    }
    const Token& first = *numbers[0];
    const Token& second = *numbers[1];
    if (!monthFirst && first.digits >= 3) {  // "1969 12 February" is not a form we read
        return false;
    }
    std::int64_t y;
    // The day comes before the year whether the month name stands first or between them.
    return first.digits <= 2 && YearOf(second, y) && accept(y, month, first.value);
}

} // namespace

Date DateSerial(int year, int month, int day) {
    // The two-digit window applies before months are carried over: year 99 with month 13 becomes
    // 1999 and then January 2000.
    std::int64_t y = WindowYear(year);
    const std::int64_t m0 = static_cast<std::int64_t>(month) - 1;
    // Months outside 1..12 move the year by floor division: month 0 gives -(12 / 12) = -1 and, on
    // the next line, December of the year before.
    y += m0 >= 0 ? m0 / 12 : -((11 - m0) / 12);
    const std::int64_t m = ((m0 % 12) + 12) % 12 + 1;
    // A coarse bound on the year; the exact limits are tested on the finished serial, because the
    // day can still move it.
    if (y < -100000 || y > 100000) {
        throw Error::Runtime(err::InvalidProcedureCall, "DateSerial: the date " + std::to_string(year) + "-" + std::to_string(month) + "-" +
                        std::to_string(day) + " is outside 1 January 100 .. 31 December 9999");
    }
    // The day is an offset from the first of the month, so day 0 is the last day of the month
    // before and day 31 of April is 1 May.
    const std::int64_t serial = DaysFromCivil(y, m, 1) - SerialEpoch + static_cast<std::int64_t>(day) - 1;
    if (serial < MinSerialDay || serial > MaxSerialDay) {
        throw Error::Runtime(err::InvalidProcedureCall, "DateSerial: the date " + std::to_string(year) + "-" + std::to_string(month) + "-" +
                        std::to_string(day) + " is outside 1 January 100 .. 31 December 9999");
    }
    return Date{static_cast<double>(serial)};
}

double TimeSerial(int hour, int minute, int second) {
    // Parts are summed without range checks, in 64 bits so that large values do not overflow.
    // Minute 90 counts as an hour and a half, and the result may be negative or reach a whole day
    // and more.
    const std::int64_t total = static_cast<std::int64_t>(hour) * 3600 + static_cast<std::int64_t>(minute) * 60 + second;
    return static_cast<double>(total) / SecondsPerDay;
}

Date MakeDate(const DateParts& parts) {
    // The date part must be in range by itself, before hours, minutes and seconds can shift it.
    const auto day = static_cast<std::int64_t>(DateSerial(parts.year, parts.month, parts.day).serial);
    const std::int64_t secs = static_cast<std::int64_t>(parts.hour) * 3600 + static_cast<std::int64_t>(parts.minute) * 60 + parts.second;
    // Floor division, so a negative time borrows from the day before: -1 second gives -1 day and
    // leaves 86399, inside the range CombineSerial needs.
    const std::int64_t extraDays = secs >= 0 ? secs / SecondsPerDay : -((SecondsPerDay - 1 - secs) / SecondsPerDay);
    const std::int64_t rest = secs - extraDays * SecondsPerDay;
    const std::int64_t total = day + extraDays;
    // Tested again because the time may have carried the day past either end.
    if (total < MinSerialDay || total > MaxSerialDay) {
        throw Error::Runtime(err::InvalidProcedureCall, "MakeDate: the date and time " + std::to_string(parts.year) + "-" + std::to_string(parts.month) +
                        "-" + std::to_string(parts.day) + " " + std::to_string(parts.hour) + ":" +
                        std::to_string(parts.minute) + ":" + std::to_string(parts.second) +
                        " fall outside 1 January 100 .. 31 December 9999");
    }
    return Date{CombineSerial(total, rest)};
}

DateParts SplitDate(Date d) {
    const DayAndTime dt = Decompose(d.serial);
    // Adding SerialEpoch turns a serial day into the days since 1970 that CivilFromDays expects.
    const Civil c = CivilFromDays(dt.day + SerialEpoch);
    DateParts p;
    p.year = static_cast<int>(c.year);
    p.month = c.month;
    p.day = c.day;
    p.hour = static_cast<int>(dt.seconds / 3600);
    p.minute = static_cast<int>(dt.seconds / 60 % 60);
    p.second = static_cast<int>(dt.seconds % 60);
    return p;
}

// A remainder under half a second rounds away and counts as no time.
bool HasTime(Date d) noexcept { return Decompose(d.serial).seconds != 0; }

// Day 0, 30 December 1899, stands for no date, so a bare time of day has none.
bool HasDate(Date d) noexcept { return Decompose(d.serial).day != 0; }

std::string FormatShortDate(Date d, const Regional& r) {
    const DateParts p = SplitDate(d);
    const std::string_view pat = r.ShortDatePattern;
    std::string out;
    for (std::size_t i = 0; i < pat.size();) {
        const char c = pat[i];
        // Quoted text is copied before runs are measured, so letters inside it are not taken as
        // fields.
        if (c == '\'' || c == '"') {
            i = CopyQuoted(pat, i, out);
            continue;
        }
        const std::size_t n = RunLength(pat, i);
        // The run length picks the width: with "-" as separator, "d/M/yy" shows 5 February 1969 as
        // "5-2-69", and three or more "y" give the full year. Letters are case-sensitive, so "m"
        // is copied as it stands.
        if (c == 'd') out += Pad(p.day, n >= 2 ? 2 : 1);
        else if (c == 'M') out += Pad(p.month, n >= 2 ? 2 : 1);
        else if (c == 'y') out += n <= 2 ? Pad(p.year % 100, n) : std::to_string(p.year);
        else if (c == '/') for (std::size_t k = 0; k < n; ++k) out += r.DateSeparator;
        else out.append(n, c);
        i += n;
    }
    return out;
}

std::string FormatLongTime(Date d, const Regional& r) {
    const DateParts p = SplitDate(d);
    const std::string_view pat = r.LongTimePattern;
    std::string out;
    for (std::size_t i = 0; i < pat.size();) {
        const char c = pat[i];
        if (c == '\'' || c == '"') {
            i = CopyQuoted(pat, i, out);
            continue;
        }
        const std::size_t n = RunLength(pat, i);
        const std::size_t width = n >= 2 ? 2 : 1;
        // The 12-hour clock shows hours 0 and 12 both as 12, and 13 as 1.
        if (c == 'h') out += Pad(p.hour % 12 == 0 ? 12 : p.hour % 12, width);
        else if (c == 'H') out += Pad(p.hour, width);
        else if (c == 'm') out += Pad(p.minute, width);
        else if (c == 's') out += Pad(p.second, width);
        else if (c == 't') {
            const std::string& des = p.hour < 12 ? r.AMDesignator : r.PMDesignator;
            out += n >= 2 ? des : Left(des, 1);
        } else if (c == ':') for (std::size_t k = 0; k < n; ++k) out += r.TimeSeparator;
        else out.append(n, c);
        i += n;
    }
    return out;
}

std::string FormatGeneralDate(Date d, const Regional& r) {
    const DayAndTime dt = Decompose(d.serial);
    // Tested on the rounded parts, the same ones that get printed. Day 0 shows only its time, so
    // serial 0 prints as midnight rather than as a date.
    if (dt.day == 0) return FormatLongTime(d, r);
    if (dt.seconds == 0) return FormatShortDate(d, r);
    return FormatShortDate(d, r) + " " + FormatLongTime(d, r);
}

std::optional<Date> ParseDate(std::string_view text, const Regional& r) {
    // Folding comes first because the designators, month names and connectives are compared in
    // folded form.
    std::string s = FoldCase(Trim(text));
    // Designators, in the settings' form and the common written forms, become "am" / "pm".
    const std::string am = FoldCase(Trim(r.AMDesignator));
    const std::string pm = FoldCase(Trim(r.PMDesignator));
    // The blanks around the replacement make it a word of its own. Dotted forms must be gone
    // before Tokenize, which would turn their dots into separators.
    if (!am.empty() && am != "am") ReplaceAll(s, am, " am ");
    if (!pm.empty() && pm != "pm") ReplaceAll(s, pm, " pm ");
    for (std::string_view form : {"a. m.", "a.m."}) ReplaceAll(s, form, " am ");
    for (std::string_view form : {"p. m.", "p.m."}) ReplaceAll(s, form, " pm ");

    std::vector<Token> toks;
    if (!Tokenize(s, toks) || toks.empty()) return std::nullopt;

    TimeOfDay time;
    // Tokens hold one-character separators, so a longer setting falls back to ":".
    const char timeSep = r.TimeSeparator.size() == 1 ? r.TimeSeparator[0] : ':';
    // The time goes first, because its numbers would otherwise be counted among those of the date.
    if (!ExtractTime(toks, timeSep, time)) return std::nullopt;
    // "2014-04-28T13:05": the letter between the date and the time.
    if (time.present && !toks.empty() && toks.back().kind == TokKind::Word && toks.back().text == "t") toks.pop_back();

    if (toks.empty()) {
        if (!time.present) return std::nullopt;
        // A time without a date is a serial on day 0: "13:05" is 47100 / 86400, about 0.545.
        return Date{time.seconds / SecondsPerDay};
    }
    std::int64_t day = 0;
    if (!ReadDate(toks, r, day)) return std::nullopt;
    // Without a time the seconds are still 0 and the serial is a whole day.
    return Date{CombineSerial(day, time.seconds)};
}

} // namespace velmora::runtime
