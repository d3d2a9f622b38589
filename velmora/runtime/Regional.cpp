/*
 * Builds the two presets and keeps one Regional per thread in a function-local thread_local, which
 * Current exposes by reference and SetCurrent overwrites in place.
 */
#include "velmora/runtime/Regional.h"

namespace velmora::runtime {
namespace {

Regional& ThreadSettings() noexcept {
    thread_local Regional settings = Regional::EnglishUS();
    return settings;
}

} // namespace

Regional Regional::EnglishUS() { return Regional{}; }

Regional Regional::Spanish() {
    Regional r;
    r.ShortDatePattern = "dd/MM/yyyy";
    r.Order = DateOrder::DMY;
    r.DateSeparator = "/";
    r.LongTimePattern = "HH:mm:ss";
    r.TimeSeparator = ":";
    r.AMDesignator = "a. m.";
    r.PMDesignator = "p. m.";
    // Both separators change together; with the default ',' left for thousands, one character
    // would have two meanings.
    r.DecimalSeparator = ',';
    r.ThousandsSeparator = '.';
    return r;
}

const Regional& Regional::Current() noexcept { return ThreadSettings(); }

void Regional::SetCurrent(const Regional& settings) { ThreadSettings() = settings; }

} // namespace velmora::runtime
