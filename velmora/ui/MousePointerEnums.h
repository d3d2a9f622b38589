#pragma once
// The screen's mouse pointer codes, with the values the automation platform gives them
// (Backend::MousePointer reads and sets them; the library shows vbHourglass while it works).
#include <cstdint>

namespace velmora::ui {

enum MousePointerConstants : std::int32_t {
    vbDefault = 0,
    vbArrow = 1,
    vbCrosshair = 2,
    vbIbeam = 3,
    vbIconPointer = 4,
    vbSizePointer = 5,
    vbSizeNESW = 6,
    vbSizeNS = 7,
    vbSizeNWSE = 8,
    vbSizeWE = 9,
    vbUpArrow = 10,
    vbHourglass = 11,
    vbNoDrop = 12,
    vbArrowHourglass = 13,
    vbArrowQuestion = 14,
    vbSizeAll = 15,
    vbCustom = 99,
};

} // namespace velmora::ui
