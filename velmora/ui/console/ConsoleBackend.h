#pragma once
// ConsoleBackend renders what the library shows on a terminal: the standard messages, and the three
// dialogs (the option message box, the SQL viewer and the lookup chooser). The host that runs the
// library from a command line creates it over its standard streams (or any pair of streams) and
// installs it as the backend in use; the streams must outlive it.
//
// Standard messages: the title, the prompt and the numbered buttons, then a line of input picks the
// answer (one line; spaces around it and letter case do not matter):
//   a number 1..n        that button ("[1] Abort  [2] Retry  [3] Ignore")
//   a caption or its first letter ("retry", "r")
//   an empty line        the default button of the style
//   "esc" or "q"         the Escape answer (Cancel, or OK for vbOKOnly), when the set has one
// Anything else prints a hint and asks again.
//
// Dialogs read single keys, not lines. Over std::cin on a terminal the keys come raw (no echo, no
// line editing) and the arrows, Home/End, Page Up/Down, Delete and the function keys are decoded
// from the escape sequences terminals send (both the "ESC [" and the "ESC O" forms); the terminal's
// settings are put back when the dialog ends, also when it ends in an error or by a signal. Over
// any other stream (a test's std::istringstream) the same bytes are decoded from the stream and the
// dialogs print plain text, one full picture after each key.
//   - The option message box: its caption, message and numbered buttons (the focused one between
//     "> <", the default marked "*"); a digit presses that button, Enter the focused button (the
//     default one), Space too, Escape the cancel button, Tab / arrows move the focus, "S" shows the
//     SQL text in the viewer when the box offers one.
//   - The SQL viewer: the text between two rules, then "[Aceptar]"; Enter or Escape closes it.
//   - The lookup chooser: on a terminal the whole screen (caption, column headers, the window of
//     rows around the current one, the status line and a key hint), drawn again after every key;
//     typing searches, the arrows move the cell and the search column, F4 / F5 step through the
//     matches, F7 narrows the list, Enter chooses, Escape cancels.
//
// It never blocks without a user and never loops: when input is not interactive, what is shown is
// printed and answered without reading anything; when input ends (end of file, a broken stream)
// while waiting, it stops asking. A message then gets the Escape answer when the set has one, else
// the default button (vbYesNo: Yes unless another default is given; vbAbortRetryIgnore: Abort), and
// the answer is printed after the message ("-> Cancel (input is not interactive)"). A dialog gets
// what Escape gives it: the message box its cancel button (closed by its close box when it has
// none, which answers the Escape index as well), the viewer its "Aceptar", the chooser no choice.
// The mouse pointer is stored but not shown.
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/ui/Backend.h"

namespace velmora::ui::console {

class ConsoleBackend : public Backend {
public:
    // Reads answers from `in` and writes messages to `out`; with `interactive` false it never reads.
    // The default for `interactive` is whether standard input is a terminal.
    explicit ConsoleBackend(std::istream& in, std::ostream& out, bool interactive = StdinIsTerminal());
    // Over std::cin and std::cout.
    ConsoleBackend();

    std::string TypeName() const override { return "ConsoleBackend"; }

    // True when this backend reads answers.
    bool Interactive() const noexcept { return interactive_; }

    // True when the process's standard input is a terminal.
    static bool StdinIsTerminal() noexcept;

    // The answer a line of input picks among `answers` (in button order) as described above, or
    // nullopt when the line picks none. `escape` is the set's Escape answer, `defaultAnswer` the
    // default button's.
    static std::optional<int> ParseChoice(std::string_view line, const std::vector<int>& answers,
                                          std::optional<int> escape, int defaultAnswer);

    // True when the dialogs read raw keys from the terminal: interactive, over std::cin, and
    // standard input is a terminal.
    bool RawTerminal() const noexcept;

    // One key as the dialogs receive it: the platform's key code (vbKeyReturn 13, vbKeyLeft 37,
    // vbKeyF4 115, vbKeyA 65 ...; 0 for a character that has no key code of its own, such as
    // punctuation), the Shift / Ctrl / Alt mask (1 / 2 / 4) and the character it types (a code
    // point; 8 for Backspace, 9 Tab, 13 Enter, 27 Escape; 0 when the key types nothing).
    struct Key {
        int code = 0;
        int shift = 0;
        std::int32_t character = 0;
        friend bool operator==(const Key&, const Key&) = default;
    };
    // The keys a sequence of bytes from a terminal stands for, in order. Decoded: printable text
    // (UTF-8) with the key codes of letters, digits and the space; CR, LF or CR LF (Enter); Tab;
    // Backspace as DEL (127) or BS (8); a lone ESC, or one at the end of the bytes or before
    // another ESC (Escape); "ESC [" sequences with optional numeric parameters and a modifier
    // ("ESC [ 1 ; 5 C" is Ctrl+Right, "ESC [ 15 ~" F5, "ESC [ Z" Shift+Tab, "ESC [ [ A" .. "E" the
    // Linux console's F1 .. F5) and "ESC O" sequences ("ESC O S" F4, "ESC O A" Up, "ESC O M" the
    // keypad's Enter). Other control characters are Ctrl + the letter; a sequence that names no key
    // known here is dropped whole.
    static std::vector<Key> DecodeKeys(std::string_view bytes);

protected:
    int ShowMessage(const MessageRequest& request) override;
    void ShowDialog(util::FrmMsgBox& dialog, const runtime::ObjectPtr& owner) override;
    void ShowDialog(util::OutSQL& dialog) override;
    void ShowDialog(util::OrigenFilas& dialog) override;

private:
    // While a dialog holds the terminal in raw mode, a message asked in the middle of it (an error
    // the chooser reports) reads its line with the terminal's ordinary settings: PauseTerminal puts
    // them back (and leaves the dialog's full screen) and answers whether it did; ResumeTerminal
    // returns to the dialog's settings.
    static bool PauseTerminal(std::ostream& out);
    static void ResumeTerminal(std::ostream& out);

    std::istream& in_;
    std::ostream& out_;
    bool interactive_;
};

} // namespace velmora::ui::console
