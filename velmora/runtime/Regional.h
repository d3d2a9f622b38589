#pragma once
// Regional holds the thread's regional settings that conversions and date texts use: the short date
// pattern, the order in which date text is read, the separators and the time pattern. The host sets
// them; the library reads no environment variable. The default is the United States English form
// (M/d/yyyy, h:mm:ss AM/PM, "." decimal point, "," thousands separator).
#include <string>

namespace velmora::runtime {

enum class DateOrder { MDY, DMY, YMD };

struct Regional {
    // Pattern letters: d, dd (day), M, MM (month), yy, yyyy (year); other characters are literal.
    std::string ShortDatePattern = "M/d/yyyy";
    // Order of day, month and year when date text is read.
    DateOrder Order = DateOrder::MDY;
    std::string DateSeparator = "/";
    // Pattern letters: h, hh (12-hour), H, HH (24-hour), m, mm, s, ss, tt (AM/PM designator).
    std::string LongTimePattern = "h:mm:ss tt";
    std::string TimeSeparator = ":";
    std::string AMDesignator = "AM";
    std::string PMDesignator = "PM";
    char DecimalSeparator = '.';
    char ThousandsSeparator = ',';

    // The United States English settings (the default).
    static Regional EnglishUS();
    // Day/month/year settings common in Spanish-speaking countries: dd/MM/yyyy, 24-hour time,
    // "," decimal point and "." thousands separator.
    static Regional Spanish();

    // The settings of the calling thread (a new thread starts with the default).
    static const Regional& Current() noexcept;
    static void SetCurrent(const Regional& settings);
};

} // namespace velmora::runtime
