#pragma once
// The message box's codes, with the values the automation platform gives them, so that a style a
// host builds (vbYesNo | vbQuestion | vbDefaultButton2) and an answer it compares (vbYes) keep their
// meaning. A style combines one button set (the low four bits), one icon (bits 4-7), one default
// button (bits 8-11) and the modality and layout flags; the backends read the first three.
#include <cstdint>

namespace velmora::ui {

enum VbMsgBoxStyle : std::int32_t {
    // Button sets.
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    // Icons.
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    // Default button (the first, second, third or fourth of the set).
    vbDefaultButton1 = 0,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
    vbDefaultButton4 = 768,
    // Modality and layout.
    vbApplicationModal = 0,
    vbSystemModal = 4096,
    vbMsgBoxHelpButton = 16384,
    vbMsgBoxSetForeground = 65536,
    vbMsgBoxRight = 524288,
    vbMsgBoxRtlReading = 1048576,
};

// The parts of a style.
inline constexpr std::int32_t vbButtonSetMask = 0x0F;
inline constexpr std::int32_t vbIconMask = 0xF0;
inline constexpr std::int32_t vbDefaultButtonMask = 0xF00;

// The answers: which button closed the message.
enum VbMsgBoxResult : std::int32_t {
    vbOK = 1,
    vbCancel = 2,
    vbAbort = 3,
    vbRetry = 4,
    vbIgnore = 5,
    vbYes = 6,
    vbNo = 7,
};

} // namespace velmora::ui
