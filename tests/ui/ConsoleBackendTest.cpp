/*
 * Tests the message box on a text console, with string streams in place of the terminal. The
 * backend prints the title, prompt and numbered buttons, then reads lines until one names an
 * offered answer. If the input is not interactive or has ended, it stops asking and prints the
 * answer it chose with the reason. The tests compare the answer, the printed text and the input
 * left unread, because later prompts read from the same stream.
 */
#include "velmora/ui/console/ConsoleBackend.h"

#include <gtest/gtest.h>

#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace velmora::ui::console {
namespace {

// Counts matches that do not overlap, continuing after the end of each one. The part must not be
// empty, or the search would never advance.
std::size_t Occurrences(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto pos = text.find(part); pos != std::string::npos; pos = text.find(part, pos + part.size())) ++n;
    return n;
}

TEST(ConsoleBackendTest, ShowsTitlePromptAndNumberedButtons) {
    std::istringstream in("2\n");
    std::ostringstream out;
    // The third argument declares the input interactive. A string stream is no terminal, so the
    // test has to say so for the backend to read from it.
    ConsoleBackend b(in, out, true);
    EXPECT_EQ(b.MsgBox("Ocurrio el Error 5: x", vbAbortRetryIgnore, "Error inesperado"), vbRetry);
    EXPECT_EQ(out.str(),
              "== Error inesperado ==\n"
              "Ocurrio el Error 5: x\n"
              "[1] Abort  [2] Retry  [3] Ignore\n"
              "Choice (1-3 or first letter; Enter = Abort): ");
}

// An answer may be a number, a first letter or a whole caption, in any case and with blanks around
// it. In the last case "maybe", "0", "4", the oversized number and "x" are refused, giving five
// hints; "2" then selects Retry and "3" stays unread.
TEST(ConsoleBackendTest, ReadsTheAnswerFromALine) {
    const struct {
        const char* name;
        const char* input;
        int style;
        int answer;
        std::size_t hints;     // "Not a choice" lines printed
        const char* leftOver;  // input not read
    } cases[] = {
        {"number", "3\nrest\n", vbAbortRetryIgnore, vbIgnore, 0, "rest\n"},
        {"first letter", "r\n", vbAbortRetryIgnore, vbRetry, 0, ""},
        {"first letter, upper case", "N\n", vbYesNoCancel, vbNo, 0, ""},
        {"whole caption, any case", "  IGNORE \r\n", vbAbortRetryIgnore, vbIgnore, 0, ""},
        {"empty line is the default", "\n", vbYesNo, vbYes, 0, ""},
        {"empty line, second default", "\n", vbYesNo | vbDefaultButton2, vbNo, 0, ""},
        {"esc gives Cancel", "esc\n", vbYesNoCancel, vbCancel, 0, ""},
        {"q gives Cancel", "Q\n", vbRetryCancel, vbCancel, 0, ""},
        {"esc on OK only gives OK", "esc\n", vbOKOnly, vbOK, 0, ""},
        {"last line without a line break", "2", vbOKCancel, vbCancel, 0, ""},
        {"garbage, then a valid answer", "maybe\n0\n4\n99999999999999999999\nx\n2\n3\n", vbAbortRetryIgnore,
         vbRetry, 5, "3\n"},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        std::istringstream in(tc.input);
        std::ostringstream out;
        ConsoleBackend b(in, out, true);
        EXPECT_EQ(b.MsgBox("Question", tc.style), tc.answer);
        EXPECT_EQ(Occurrences(out.str(), "Not a choice"), tc.hints) << out.str();
        // Every refused line leads to one new prompt, so there is one prompt more than there are
        // hints.
        EXPECT_EQ(Occurrences(out.str(), "Choice ("), tc.hints + 1) << out.str();
        // This iterator reads the stream buffer directly, keeps line breaks and ignores the
        // end-of-file state, so it returns exactly what the backend did not consume.
        std::string rest(std::istreambuf_iterator<char>(in), {});
        EXPECT_EQ(rest, tc.leftOver);
    }
}

// Yes/No has no answer for Escape, so "esc" and "q" are each refused with their own hint, and only
// "n" ends the dialog.
TEST(ConsoleBackendTest, EscapeWhereTheSetHasNoEscapeAnswerAsksAgain) {
    std::istringstream in("esc\nq\nn\n");
    std::ostringstream out;
    ConsoleBackend b(in, out, true);
    EXPECT_EQ(b.MsgBox("Reparar?", vbYesNo), vbNo);
    EXPECT_EQ(Occurrences(out.str(), "no Escape answer"), 2u) << out.str();
}

// Without a user the backend must answer at once: the Escape answer when the set has one, else
// the default button. Not interactive: nothing is read. Interactive but the input ends: it stops
// asking.
TEST(ConsoleBackendTest, AnswersWithoutBlockingWhenNoUserCanAnswer) {
    // Some of the non-interactive cases hold input that would be a valid choice, such as "1" for
    // Yes. It must stay unread, and the answer is Cancel all the same.
    const struct {
        const char* name;
        const char* input;
        bool interactive;
        int style;
        int answer;
        const char* why;
        const char* leftOver;
    } cases[] = {
        {"not interactive, YesNoCancel", "1\n", false, vbYesNoCancel, vbCancel, "input is not interactive", "1\n"},
        {"not interactive, OK only", "", false, vbOKOnly, vbOK, "input is not interactive", ""},
        {"not interactive, YesNo", "", false, vbYesNo, vbYes, "input is not interactive", ""},
        {"not interactive, YesNo second default", "", false, vbYesNo | vbDefaultButton2, vbNo,
         "input is not interactive", ""},
        {"not interactive, AbortRetryIgnore", "2\n", false, vbAbortRetryIgnore, vbAbort, "input is not interactive",
         "2\n"},
        {"end of input, OKCancel", "", true, vbOKCancel, vbCancel, "end of input", ""},
        {"end of input, AbortRetryIgnore", "", true, vbAbortRetryIgnore, vbAbort, "end of input", ""},
        {"end of input after garbage, YesNo", "what\n", true, vbYesNo, vbYes, "end of input", ""},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        std::istringstream in(tc.input);
        std::ostringstream out;
        ConsoleBackend b(in, out, tc.interactive);
        EXPECT_EQ(b.Interactive(), tc.interactive);
        EXPECT_EQ(b.MsgBox("Unattended", tc.style, "T"), tc.answer);
        const std::string expectedEnd =
            "-> " + std::string(Backend::CaptionOf(tc.answer)) + " (" + tc.why + ")\n";
        // The size is checked first because the subtraction below is unsigned: with shorter output
        // it would wrap around and substr would throw.
        ASSERT_GE(out.str().size(), expectedEnd.size()) << out.str();
        EXPECT_EQ(out.str().substr(out.str().size() - expectedEnd.size()), expectedEnd) << out.str();
        // The message is printed even if nobody can answer, so the output still shows what was
        // asked.
        EXPECT_NE(out.str().find("== T ==\nUnattended\n"), std::string::npos) << out.str();
        std::string rest(std::istreambuf_iterator<char>(in), {});
        EXPECT_EQ(rest, tc.leftOver);
    }
}

// The first box uses up the only line. The second finds the end and gives its Escape answer,
// Cancel; the third has none and gives its default, Abort. Each of these two prints the reason
// once.
TEST(ConsoleBackendTest, AStreamThatEndedStaysEnded) {
    std::istringstream in("y\n");
    std::ostringstream out;
    ConsoleBackend b(in, out, true);
    EXPECT_EQ(b.MsgBox("First", vbYesNo), vbYes);
    EXPECT_EQ(b.MsgBox("Second", vbOKCancel), vbCancel);
    EXPECT_EQ(b.MsgBox("Third", vbAbortRetryIgnore), vbAbort);
    EXPECT_EQ(Occurrences(out.str(), "(end of input)"), 2u) << out.str();
}

} // namespace
} // namespace velmora::ui::console
