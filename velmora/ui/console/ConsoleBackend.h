#pragma once
// ConsoleBackend renders the library's messages on a terminal: the title, the prompt and the
// numbered buttons, then a line of input picks the answer. The host that runs the library from a
// command line creates it over its standard streams (or any pair of streams) and installs it as the
// backend in use; the streams must outlive it.
//
// Reading an answer (one line; spaces around it and letter case do not matter):
//   a number 1..n        that button ("[1] Abort  [2] Retry  [3] Ignore")
//   a caption or its first letter ("retry", "r")
//   an empty line        the default button of the style
//   "esc" or "q"         the Escape answer (Cancel, or OK for vbOKOnly), when the set has one
// Anything else prints a hint and asks again.
//
// It never blocks without a user and never loops: when input is not interactive, the message is
// printed and answered without reading anything; when input ends (end of file, a broken stream)
// while waiting, it stops asking. In both cases the answer is the Escape answer when the set has
// one, else the default button (vbYesNo: Yes unless another default is given; vbAbortRetryIgnore:
// Abort), and the answer is printed after the message ("-> Cancel (input is not interactive)").
// The mouse pointer is stored but not shown.
#include <iosfwd>
#include <optional>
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

protected:
    int ShowMessage(const MessageRequest& request) override;

private:
    std::istream& in_;
    std::ostream& out_;
    bool interactive_;
};

} // namespace velmora::ui::console
