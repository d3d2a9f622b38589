#pragma once
// Regional holds the thread's regional settings that conversions and date texts use: the short date
// pattern, the order in which date text is read, the separators and the time pattern. The host sets
// them; the library reads no environment variable. The default is the United States English form
// (M/d/yyyy, h:mm:ss AM/PM, "." decimal point, "," thousands separator).
#include <string>

namespace velmora::runtime {

enum class DateOrder { MDY, DMY, YMD };

struct Regional {
    // Pattern letters: d, dd (day), M, MM (month), yy (two digits), yyyy (the whole year); "/" stands
    // for DateSeparator; text in single or double quotes and any other character is literal.
    std::string ShortDatePattern = "M/d/yyyy";
    // Order of day, month and year when date text is read.
    DateOrder Order = DateOrder::MDY;
    std::string DateSeparator = "/";
    // Pattern letters: h, hh (12-hour), H, HH (24-hour), m, mm, s, ss, tt (AM/PM designator), t (its
    // first character); ":" stands for TimeSeparator; quoted text and other characters are literal.
    std::string LongTimePattern = "h:mm:ss tt";
    std::string TimeSeparator = ":";
    std::string AMDesignator = "AM";
    std::string PMDesignator = "PM";
    char DecimalSeparator = '.';
    char ThousandsSeparator = ',';
    // Accepted before or after the digits of numeric text by the conversions ("$12" reads as 12).
    std::string CurrencySymbol = "$";

    // The United States English settings (the default).
    static Regional EnglishUS();
    // Day/month/year settings common in Spanish-speaking countries: dd/MM/yyyy, 24-hour time
    // (HH:mm:ss; designators "a. m." / "p. m."), "," decimal point, "." thousands separator and "$"
    // currency symbol.
    static Regional Spanish();

    // The settings of the calling thread (a new thread starts with the default). The reference stays
    // valid for the thread's life; SetCurrent changes what it refers to.
    static const Regional& Current() noexcept;
    // Replaces the calling thread's settings only; other threads keep theirs.
    static void SetCurrent(const Regional& settings);
};

} // namespace velmora::runtime
