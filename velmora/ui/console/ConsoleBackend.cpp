/*
 * Prints a message with numbered buttons and turns a typed line into an answer code. ShowMessage
 * takes the answers, the Escape answer and the default from Backend's static helpers, and
 * ParseChoice matches each line against them until one fits. When nobody can answer, because input
 * is not interactive or has ended, the answer is chosen without asking and printed.
 */
#include "velmora/ui/console/ConsoleBackend.h"

#include <unistd.h>

#include <cctype>
#include <iostream>
#include <string>

namespace velmora::ui::console {

namespace {

// The result is a view into the caller's text, which must outlive it.
std::string_view TrimBlanks(std::string_view s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

std::string AsciiLower(std::string_view s) {
    std::string out(s);
    // The cast matters: tolower is undefined for a negative char, which a non-ASCII byte can be.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

} // namespace

ConsoleBackend::ConsoleBackend(std::istream& in, std::ostream& out, bool interactive)
    : in_(in), out_(out), interactive_(interactive) {}

ConsoleBackend::ConsoleBackend() : ConsoleBackend(std::cin, std::cout) {}

bool ConsoleBackend::StdinIsTerminal() noexcept { return ::isatty(STDIN_FILENO) == 1; }

std::optional<int> ConsoleBackend::ParseChoice(std::string_view line, const std::vector<int>& answers,
                                               std::optional<int> escape, int defaultAnswer) {
    const std::string word = AsciiLower(TrimBlanks(line));
    if (word.empty()) return defaultAnswer;
    if (word == "esc" || word == "q") return escape;
    if (word.find_first_not_of("0123456789") == std::string::npos) {
        // Limits the length before stoul, which would throw on a huge number. "002" still picks
        // button 2, while "0002" picks none.
        if (word.size() > 3) return std::nullopt;
        const auto n = static_cast<std::size_t>(std::stoul(word));
        if (n >= 1 && n <= answers.size()) return answers[n - 1];
        return std::nullopt;
    }
    for (int a : answers) {
        const std::string caption = AsciiLower(CaptionOf(a));
        // First letters are distinct within every button set, so the order of the loop cannot
        // change the result.
        if (word == caption || (word.size() == 1 && word[0] == caption[0])) return a;
    }
    return std::nullopt;
}

int ConsoleBackend::ShowMessage(const MessageRequest& request) {
    // A message in the middle of a dialog that holds the terminal reads its line in the ordinary way.
    struct Pause {
        std::ostream& out;
        bool paused;
        // As a destructor it returns the terminal to the dialog on every way out, exceptions
        // included, and only if PauseTerminal reported a change.
        ~Pause() {
            if (paused) ResumeTerminal(out);
        }
    } pause{out_, RawTerminal() && PauseTerminal(out_)};

    const auto answers = AnswersOf(request.buttons);
    const auto escape = EscapeAnswerOf(request.buttons);
    const int defaultAnswer = DefaultAnswerOf(request.buttons);

    out_ << "== " << request.title << " ==\n" << request.prompt << '\n';
    for (std::size_t i = 0; i < answers.size(); ++i) {
        if (i) out_ << "  ";
        out_ << '[' << (i + 1) << "] " << CaptionOf(answers[i]);
    }
    out_ << '\n';

    auto unattended = [&](std::string_view why) {
        // Escape wins over the default button: vbOKCancel gives Cancel although OK is the default,
        // while vbYesNo + vbDefaultButton2 has no Escape answer and gives No.
        const int answer = escape.value_or(defaultAnswer);
        out_ << "-> " << CaptionOf(answer) << " (" << why << ")\n" << std::flush;
        return answer;
    };
    if (!interactive_) return unattended("input is not interactive");

    std::string hint = "Choice (1-" + std::to_string(answers.size()) + " or first letter; Enter = " +
                       std::string(CaptionOf(defaultAnswer));
    if (escape) hint += ", esc = " + std::string(CaptionOf(*escape));
    hint += "): ";

    std::string line;
    for (;;) {
        out_ << hint << std::flush;
        // A last line without a newline is still read and parsed; the next attempt fails and ends
        // the loop.
        if (!std::getline(in_, line)) {
            out_ << '\n';
            return unattended("end of input");
        }
        if (auto answer = ParseChoice(line, answers, escape, defaultAnswer)) return *answer;
        const std::string word = AsciiLower(TrimBlanks(line));
        // ParseChoice returns nullopt both for an unknown word and for Escape on a set without
        // one, so the word is examined again to pick the hint.
        if (!escape && (word == "esc" || word == "q"))
            out_ << "This message has no Escape answer; pick one of its buttons.\n";
        else
            out_ << "Not a choice: \"" << TrimBlanks(line) << "\".\n";
    }
}

} // namespace velmora::ui::console
