/*
 * Wraps each message in two checks, so a rendering only has to display it. The style is turned
 * into its list of answers first, the request then goes to ShowMessage, and the returned code is
 * looked up in that same list. AnswersOf is the one table of button sets: the Escape answer, the
 * default answer and Offers are worked out from it. Mouse pointer codes are checked before they
 * are stored, and the dialog hooks raise an error unless a rendering overrides them.
 */
#include "velmora/ui/Backend.h"

#include <algorithm>

#include "velmora/runtime/Error.h"

namespace velmora::ui {

namespace {

using runtime::Error;

[[noreturn]] void Raise(std::int32_t number, std::string source) {
    throw Error(number, Error::StandardDescription(number), std::move(source));
}

// Runtime error 380; not among the runtime's standard texts of Error.
constexpr std::int32_t InvalidPropertyValue = 380;

// The codes run from 0 to 15 without a gap, then jump to 99, so 16 to 98 are refused.
bool IsPointerCode(int pointer) noexcept { return (pointer >= vbDefault && pointer <= vbSizeAll) || pointer == vbCustom; }

} // namespace

int Backend::MsgBox(const std::string& prompt, int buttons, const std::string& title) {
    return MsgBox(prompt, buttons, title, std::string(), 0);
}

int Backend::MsgBox(const std::string& prompt, int buttons, const std::string& title, const std::string& helpFile,
                    int helpContext) {
    const auto answers = AnswersOf(buttons);  // checks the button set before anything is shown
    MessageRequest request{prompt, buttons, title.empty() ? std::string(DefaultTitle) : title, helpFile, helpContext};
    const int answer = ShowMessage(request);
    // Runs after the user has answered: a rendering that returns vbYes (6) for vbOKCancel raises
    // here, so the caller never receives a code it did not offer.
    if (std::find(answers.begin(), answers.end(), answer) == answers.end()) {
        Raise(runtime::err::InvalidProcedureCall, "Backend.MsgBox: " + TypeName() + " answered " +
                                                      std::to_string(answer) + ", which button set " +
                                                      std::to_string(buttons & vbButtonSetMask) + " does not offer");
    }
    return answer;
}

void Backend::MousePointer(int pointer) {
    if (!IsPointerCode(pointer))
        throw Error(InvalidPropertyValue, "Invalid property value",
                    "Backend.MousePointer: " + std::to_string(pointer) + " is not a mouse pointer code");
    // Stored before the hook runs, so an override that reads MousePointer() sees the new code, and
    // the code stays stored if the hook throws.
    pointer_ = pointer;
    ShowMousePointer(pointer);
}

void Backend::ShowMousePointer(int) {}

std::vector<int> Backend::AnswersOf(int buttons) {
    // The mask drops icon, default button and flags: vbYesNo + vbQuestion + vbDefaultButton2 is
    // 292, and 292 & 15 leaves 4, vbYesNo.
    switch (buttons & vbButtonSetMask) {
    case vbOKOnly: return {vbOK};
    case vbOKCancel: return {vbOK, vbCancel};
    case vbAbortRetryIgnore: return {vbAbort, vbRetry, vbIgnore};
    case vbYesNoCancel: return {vbYes, vbNo, vbCancel};
    case vbYesNo: return {vbYes, vbNo};
    case vbRetryCancel: return {vbRetry, vbCancel};
    default: break;
    }
    Raise(runtime::err::InvalidProcedureCall, "Backend.MsgBox: button set " + std::to_string(buttons & vbButtonSetMask) +
                                                  " (style " + std::to_string(buttons) + ") is not one of 0..5");
}

bool Backend::Offers(int buttons, int answer) {
    const auto answers = AnswersOf(buttons);
    return std::find(answers.begin(), answers.end(), answer) != answers.end();
}

std::optional<int> Backend::EscapeAnswerOf(int buttons) {
    const auto answers = AnswersOf(buttons);
    if (std::find(answers.begin(), answers.end(), vbCancel) != answers.end()) return vbCancel;
    if ((buttons & vbButtonSetMask) == vbOKOnly) return vbOK;
    return std::nullopt;
}

int Backend::DefaultAnswerOf(int buttons) {
    const auto answers = AnswersOf(buttons);
    // Shifting by 8 gives a zero-based index: vbDefaultButton3 (512) becomes 2, which is past the
    // two answers of vbOKCancel, so OK is returned.
    const auto which = static_cast<std::size_t>((buttons & vbDefaultButtonMask) >> 8);
    return which < answers.size() ? answers[which] : answers.front();
}

std::string_view Backend::CaptionOf(int answer) noexcept {
    switch (answer) {
    case vbOK: return "OK";
    case vbCancel: return "Cancel";
    case vbAbort: return "Abort";
    case vbRetry: return "Retry";
    case vbIgnore: return "Ignore";
    case vbYes: return "Yes";
    case vbNo: return "No";
    default: return "";
    }
}

namespace {
// TypeName is virtual, so the error names the concrete rendering.
[[noreturn]] void CannotShow(const Backend& backend, const char* dialog) {
    throw runtime::Error::Runtime(runtime::err::NotSupported,
                                  backend.TypeName() + ".ShowModal: this rendering cannot show the dialog " + dialog);
}
} // namespace

void Backend::ShowDialog(util::FrmMsgBox&, const runtime::ObjectPtr&) { CannotShow(*this, "FrmMsgBox"); }
void Backend::ShowDialog(util::OutSQL&) { CannotShow(*this, "OutSQL"); }
void Backend::ShowDialog(util::OrigenFilas&) { CannotShow(*this, "OrigenFilas"); }

} // namespace velmora::ui
