// The scripted renderings of the option message box and the SQL viewer: each records what a person
// would see as lines of a DialogShown entry, then takes the queued actions and hands them to the
// model's event handlers until the model hides or unloads itself.
#include <cstdint>
#include <string>
#include <string_view>

#include "velmora/runtime/Error.h"
#include "velmora/ui/scripted/ScriptedBackend.h"

#include <optional>
#include "velmora/util/FrmMsgBox.h"
#include "velmora/util/OutSQL.h"

namespace velmora::ui::scripted {

namespace {

using runtime::Error;

// Text in double quotes on one line: line breaks and tabs become their escapes, so leading blanks
// and the kind of line break stay visible.
std::string Quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        default: out += c;
        }
    }
    out += '"';
    return out;
}

// A template because the message box and the SQL viewer both pass their buttons through it. Flags
// are added only when they say something unusual: default, cancel and focus when true, hidden and
// disabled when false. The first button of a box might read: button 0 "OK" left 120 width 900
// default focus.
template <class Button>
std::string ButtonLine(int index, const Button& b, bool focus) {
    std::string line = "button " + std::to_string(index) + " " + Quoted(b.Caption) + " left " +
                       std::to_string(b.Left) + " width " + std::to_string(b.Width);
    if (b.Default) line += " default";
    if (b.Cancel) line += " cancel";
    if (focus) line += " focus";
    if (!b.Visible) line += " hidden";
    if (!b.Enabled) line += " disabled";
    return line;
}

std::string KindName(ScriptedBackend::Action::Kind kind) {
    using K = ScriptedBackend::Action::Kind;
    // No default label, so a compiler that warns about missing enumerators can point here when a
    // kind is added. The question mark is reached only by a value outside the listed kinds.
    switch (kind) {
    case K::Click: return "Click";
    case K::Logo: return "Logo";
    case K::Enter: return "Enter";
    case K::Escape: return "Escape";
    case K::Close: return "Close";
    case K::KeyDown: return "KeyDown";
    case K::KeyPress: return "KeyPress";
    }
    return "?";
}

// Only the kinds that carry an argument show it, so a click on the third button reads "Click 2"
// and a plain Down key "KeyDown 40 shift 0". The same text serves the log and the error messages.
std::string ActionText(const ScriptedBackend::Action& a) {
    using K = ScriptedBackend::Action::Kind;
    std::string text = KindName(a.kind);
    if (a.kind == K::Click || a.kind == K::KeyPress) text += " " + std::to_string(a.value);
    if (a.kind == K::KeyDown) text += " " + std::to_string(a.value) + " shift " + std::to_string(a.shift);
    return text;
}

// Raises the error for an action that the dialog cannot take. Since it never returns, a switch
// case may end with it without a break.
[[noreturn]] void NotAnAction(std::string_view dialog, const ScriptedBackend::Action& a, const std::string& why) {
    throw Error::Runtime(runtime::err::InvalidProcedureCall,
                         "ScriptedBackend.ShowModal: the scripted action " + ActionText(a) + " cannot be done on " +
                             std::string(dialog) + ": " + why);
}

// The message gives the valid range from the count: with 3 buttons it says 0 to 2. Both dialogs
// raise the error number defined by FrmMsgBox, the viewer included.
[[noreturn]] void NoSuchButton(std::string_view dialog, int index, int count) {
    throw Error(util::FrmMsgBox::ControlArrayElementMissing,
                "Control array element '" + std::to_string(index) + "' doesn't exist",
                "ScriptedBackend.ShowModal: the scripted action Click " + std::to_string(index) + " on " +
                    std::string(dialog) + ", whose buttons are 0 to " + std::to_string(count - 1));
}

// A typed character at the end of a text: Backspace (8) removes the last character, other codes
// add their UTF-8 form.
void Type(std::string& text, int character) {
    if (character == 8) {
        // Backspace on an empty text does nothing. The test must come first, because size() - 1
        // would wrap around on an empty string.
        if (text.empty()) return;
        // Steps back over UTF-8 continuation bytes (binary 10xxxxxx) to the lead byte, so a whole
        // character goes and no partial sequence stays behind. For C3 A9 the cut starts at A9,
        // moves to C3, and both bytes are erased.
        std::size_t cut = text.size() - 1;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
        text.erase(cut);
        return;
    }
    // Codes outside the Unicode range are dropped without an error. The test is made on the signed
    // value, before the cast would turn a negative code into a large positive one.
    if (character < 0 || character > 0x10FFFF) return;
    const auto cp = static_cast<std::uint32_t>(character);
    if (cp < 0x80) {
        text += static_cast<char>(cp);
    } else if (cp < 0x800) {
        // Two bytes carry 5 and 6 bits: U+00E9 gives C3 A9.
        text += static_cast<char>(0xC0 | (cp >> 6));
        text += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        // Three bytes carry 4, 6 and 6 bits: U+20AC gives E2 82 AC.
        text += static_cast<char>(0xE0 | (cp >> 12));
        text += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        // Four bytes carry 3, 6, 6 and 6 bits: U+1F600 gives F0 9F 98 80.
        text += static_cast<char>(0xF0 | (cp >> 18));
        text += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

} // namespace

namespace {

// Enter or Escape: the click of the dialog's default or cancel button, when it has one.
template <class Record, class Click>
void PressKeyButton(Record& record, const char* key, std::optional<int> button, const char* role, Click click) {
    // Tests whether an index is present, not its value, because button 0 is a valid default or
    // cancel button.
    if (button) {
        // Recorded before the click, so the line is already in the log if the handler raises an
        // error or opens another dialog.
        record(std::string(key) + " -> Click " + std::to_string(*button));
        click(*button);
    } else {
        // The key is used up without touching the dialog, and the caller's loop goes on to the
        // next action.
        record(std::string(key) + " (no " + role + " button)");
    }
}

} // namespace

// Loads, shows and activates the box before taking the snapshot, so the lines include whatever
// those steps changed. The snapshot is written once; later effects appear only as actions on the
// same entry. The call returns when the box no longer shows, or leaves by an exception when an
// action cannot be done.
void ScriptedBackend::ShowDialog(util::FrmMsgBox& dialog, const runtime::ObjectPtr& owner) {
    constexpr std::string_view kind = "FrmMsgBox";
    dialog.Load();
    dialog.Show();
    dialog.Activate();

    DialogShown shown;
    shown.kind = std::string(kind);
    shown.lines.push_back("caption " + Quoted(dialog.Caption));
    shown.lines.push_back("message " + Quoted(dialog.MsgDlg.Caption) + " width " + std::to_string(dialog.MsgDlg.Width));
    for (int i = 0; i < dialog.Botones(); ++i)
        shown.lines.push_back(ButtonLine(i, dialog.Boton[static_cast<std::size_t>(i)], dialog.FocusButton() == i));
    shown.lines.push_back(dialog.cmdLogo.Enabled ? "logo enabled" : "logo disabled");
    shown.lines.push_back("form width " + std::to_string(dialog.Width));
    // The owner is optional; without one the record has no owner line.
    if (owner) shown.lines.push_back("owner " + owner->TypeName());
    if (dialog.HelpContextID != 0) shown.lines.push_back("help context " + std::to_string(dialog.HelpContextID));
    // The viewer opened from the logo adds its own entry, so this one is reached by position.
    const std::size_t entry = DialogLog().size();
    DialogLog().push_back(std::move(shown));
    // Looks the entry up by index on each call instead of holding a reference, which could dangle
    // once the log grows.
    auto record = [&](std::string text) { DialogLog()[entry].actions.push_back(std::move(text)); };

    using K = Action::Kind;
    // The state is tested again after each action, since a handler may hide or unload the box. If
    // it is already hidden after activation, no action is taken from the queue.
    while (dialog.Showing()) {
        const Action a = NextAction(kind);
        switch (a.kind) {
        case K::Click:
            record(ActionText(a));
            // Checked after recording, so a refused click still appears in the log, and before the
            // handler, which thus receives only indexes from 0 to Botones() - 1.
            if (a.value < 0 || a.value >= dialog.Botones()) NoSuchButton(kind, a.value, dialog.Botones());
            dialog.Boton_Click(a.value);
            break;
        case K::Enter:
            PressKeyButton(record, "Enter", dialog.DefaultButton(), "default",
                           [&](int b) { dialog.Boton_Click(b); });
            break;
        case K::Escape:
            PressKeyButton(record, "Escape", dialog.CancelButton(), "cancel",
                           [&](int b) { dialog.Boton_Click(b); });
            break;
        case K::Close:
            record("Close");
            // Passes the control menu as the reason for unloading, as the close box does. The loop
            // ends only if the box really stops showing.
            dialog.Unload(util::FrmMsgBox::vbFormControlMenu);
            break;
        case K::Logo:
            record("Logo");
            // A person could click the picture only when it is both enabled and visible, so either
            // flag being off refuses the action.
            if (!dialog.cmdLogo.Enabled || !dialog.cmdLogo.Visible)
                NotAnAction(kind, a, "the picture button is disabled (the message box has no SQL text)");
            dialog.cmdLogo_Click();
            // Back from the viewer, the message box is the active window again.
            if (dialog.Showing()) dialog.Activate();
            break;
        case K::KeyDown:
        case K::KeyPress:
            // Keys other than Enter and Escape, which have kinds of their own, are recorded and
            // then refused.
            record(ActionText(a));
            NotAnAction(kind, a, "the message box answers only Click, Enter, Escape, Logo and Close");
        }
    }
}

// Follows the same course as the message box, but without an activation step or an owner, and it
// also records the mouse pointer at opening. It can run inside the message box's loop when the
// logo is clicked, and then adds an entry of its own after that box's entry.
void ScriptedBackend::ShowDialog(util::OutSQL& dialog) {
    constexpr std::string_view kind = "OutSQL";
    dialog.Load();
    dialog.Show();

    DialogShown shown;
    shown.kind = std::string(kind);
    shown.lines.push_back("caption " + Quoted(dialog.Caption));
    shown.lines.push_back("text " + Quoted(dialog.TxtSQL.Text));
    // Focus is passed as false, so no button line of the viewer claims it.
    for (std::size_t i = 0; i < dialog.OKButton.size(); ++i)
        shown.lines.push_back(ButtonLine(static_cast<int>(i), dialog.OKButton[i], false));
    shown.lines.push_back("pointer " + std::to_string(MousePointer()));
    const std::size_t entry = DialogLog().size();
    DialogLog().push_back(std::move(shown));
    auto record = [&](std::string text) { DialogLog()[entry].actions.push_back(std::move(text)); };

    // The count is read once and serves both the range check and the error text.
    const int buttons = static_cast<int>(dialog.OKButton.size());
    using K = Action::Kind;
    while (dialog.Showing()) {
        const Action a = NextAction(kind);
        switch (a.kind) {
        case K::Click:
            record(ActionText(a));
            if (a.value < 0 || a.value >= buttons) NoSuchButton(kind, a.value, buttons);
            dialog.OKButton_Click(a.value);
            break;
        case K::Enter:
            PressKeyButton(record, "Enter", dialog.DefaultButton(), "default",
                           [&](int b) { dialog.OKButton_Click(b); });
            break;
        case K::Escape:
            PressKeyButton(record, "Escape", dialog.CancelButton(), "cancel",
                           [&](int b) { dialog.OKButton_Click(b); });
            break;
        case K::Close:
            record("Close");
            dialog.Unload(util::OutSQL::vbFormControlMenu);
            break;
        case K::KeyPress:
            // Typing goes into the text box (at its end); nothing typed is returned.
            record(ActionText(a));
            // Changes the model's text only. The text line recorded at opening keeps what was
            // shown then, and the typed codes can be read from the actions.
            Type(dialog.TxtSQL.Text, a.value);
            break;
        case K::KeyDown:
            record(ActionText(a));  // caret movement inside the text box: nothing to model
            break;
        case K::Logo:
            record(ActionText(a));
            NotAnAction(kind, a, "the viewer has no picture button");
        }
    }
}

} // namespace velmora::ui::scripted
