// The console renderings of the three dialogs, driven through the library's own entries (MsgMio,
// VerSQL, Escoger) with keys read from a std::istringstream, and the decoding of the bytes a
// terminal sends.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "velmora/context/mApp.h"
#include "velmora/runtime/Conversions.h"
#include "velmora/runtime/Variant.h"
#include "velmora/ui/console/ConsoleBackend.h"
#include "velmora/util/QuilRutinas.h"

namespace velmora::ui::console {
namespace {

using Key = ConsoleBackend::Key;
using runtime::Variant;

std::size_t Occurrences(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto pos = text.find(part); pos != std::string::npos; pos = text.find(part, pos + part.size())) ++n;
    return n;
}

// --- Key decoding -----------------------------------------------------------------------------

TEST(ConsoleKeysTest, DecodesBothFormsOfTheKeysTerminalsSend) {
    const Key enter{13, 0, 13};
    const Key escape{27, 0, 27};
    const struct {
        const char* name;
        std::string bytes;
        std::vector<Key> keys;
    } cases[] = {
        {"F4, xterm form ESC O S", "\x1bOS", {{115, 0, 0}}},
        {"F4, vt220 form ESC [ 14 ~", "\x1b[14~", {{115, 0, 0}}},
        {"F4, Linux console ESC [ [ D", "\x1b[[D", {{115, 0, 0}}},
        {"F5", "\x1b[15~", {{116, 0, 0}}},
        {"F7", "\x1b[18~", {{118, 0, 0}}},
        {"F3 as ESC O R and F1 as ESC [ 11 ~", "\x1bOR\x1b[11~", {{114, 0, 0}, {112, 0, 0}}},
        {"Shift+F5", "\x1b[15;2~", {{116, 1, 0}}},
        {"arrows, normal form", "\x1b[A\x1b[B\x1b[C\x1b[D", {{38, 0, 0}, {40, 0, 0}, {39, 0, 0}, {37, 0, 0}}},
        {"arrows, application form", "\x1bOA\x1bOD", {{38, 0, 0}, {37, 0, 0}}},
        {"Ctrl+Right and Ctrl+Home", "\x1b[1;5C\x1b[1;5H", {{39, 2, 0}, {36, 2, 0}}},
        {"Shift+Tab", "\x1b[Z", {{9, 1, 0}}},
        {"Home End PageUp PageDown Delete Insert", "\x1b[1~\x1b[4~\x1b[5~\x1b[6~\x1b[3~\x1b[2~",
         {{36, 0, 0}, {35, 0, 0}, {33, 0, 0}, {34, 0, 0}, {46, 0, 0}, {45, 0, 0}}},
        {"Home and End, xterm form", "\x1b[H\x1bOF", {{36, 0, 0}, {35, 0, 0}}},
        {"letters, digits, space, punctuation", "aZ5 %", {{65, 0, 'a'}, {90, 1, 'Z'}, {53, 0, '5'}, {32, 0, ' '}, {0, 0, '%'}}},
        {"CR, LF and CR LF are one Enter each", "\r\n\n\r", {enter, enter, enter}},
        {"keypad Enter", "\x1bOM", {enter}},
        {"Backspace as DEL and as BS", "\x7f\x08", {{8, 0, 8}, {8, 0, 8}}},
        {"Tab", "\t", {{9, 0, 9}}},
        {"a lone Escape at the end", "x\x1b", {{88, 0, 'x'}, escape}},
        {"Escape twice", "\x1b\x1b", {escape, escape}},
        {"Escape before a letter is Escape, then the letter", "\x1bq", {escape, {81, 0, 'q'}}},
        {"UTF-8 text", "\xc3\xb1\xe2\x82\xac", {{0, 0, 0xF1}, {0, 0, 0x20AC}}},
        {"Ctrl+letter", "\x01", {{65, 2, 1}}},
        {"a sequence naming no key is dropped whole", "\x1b[99~a\x1b[?1;2cb", {{65, 0, 'a'}, {66, 0, 'b'}}},
        {"a sequence cut short by the end", "a\x1b[1", {{65, 0, 'a'}}},
        {"a malformed UTF-8 byte is dropped", "\xc3" "a", {{65, 0, 'a'}}},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        const auto keys = ConsoleBackend::DecodeKeys(tc.bytes);
        ASSERT_EQ(keys.size(), tc.keys.size());
        for (std::size_t i = 0; i < keys.size(); ++i) {
            EXPECT_EQ(keys[i].code, tc.keys[i].code) << "key " << i;
            EXPECT_EQ(keys[i].shift, tc.keys[i].shift) << "key " << i;
            EXPECT_EQ(keys[i].character, tc.keys[i].character) << "key " << i;
        }
    }
}

// --- A console backend over a text of keys ---------------------------------------------------

class ConsoleDialogsTest : public ::testing::Test {
protected:
    void Use(const std::string& keys, bool interactive = true) {
        in = std::make_unique<std::istringstream>(keys);
        ui = std::make_shared<ConsoleBackend>(*in, out, interactive);
        context::mApp::Current().Backend = ui;
    }
    void TearDown() override { context::mApp::Current().Backend.reset(); }
    std::string Unread() { return std::string(std::istreambuf_iterator<char>(*in), {}); }

    std::unique_ptr<std::istringstream> in;
    std::ostringstream out;
    std::shared_ptr<ConsoleBackend> ui;
    util::QuilRutinas q;
};

// --- The option message box ------------------------------------------------------------------

TEST_F(ConsoleDialogsTest, TheMessageBoxShowsNumberedButtonsAndTakesOneKey) {
    Use("2rest");
    EXPECT_EQ(q.MsgMio("Error inesperado", "Ocurrio el error 5", Variant("Cancelar; Ignorar"), 0, 1), 1);
    EXPECT_EQ(out.str(),
              "== Error inesperado ==\n"
              "Ocurrio el error 5\n"
              "Keys: 1-2 press a button, Enter or Space the one marked > <, Esc [2], Tab or arrows move\n"
              ">[1] Cancelar*<  [2]  Ignorar\n"
              "->  Ignorar\n");
    EXPECT_EQ(Unread(), "rest");  // one key answered it
}

TEST_F(ConsoleDialogsTest, TheMessageBoxAnswersEnterEscapeFocusMovesAndIgnoresOtherKeys) {
    const struct {
        const char* name;
        const char* keys;
        std::uint8_t enter;
        std::uint8_t escape;
        std::uint8_t answer;
    } cases[] = {
        {"Enter presses the default button", "\r", 1, 2, 1},
        {"Space presses the focused button", " ", 2, 0, 2},
        {"Escape presses the cancel button", "\x1b", 0, 2, 2},
        {"Tab moves the focus, Enter presses it", "\t\r", 0, 2, 1},
        {"Right arrow, twice, wraps round", "\x1b[C\x1b[C\x1b[C\r", 0, 2, 0},
        {"Shift+Tab moves back", "\x1b[Z\r", 0, 1, 2},
        {"keys that are no answer are let go", "x9\x1bOS3", 0, 0, 2},
        {"Escape with no cancel button does nothing", "\x1b" "2", 0, 7, 1},
        {"Enter with no default button does nothing", "\r3", 9, 0, 2},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        out.str("");
        Use(tc.keys);
        EXPECT_EQ(q.MsgMio("T", "M", Variant("Reparar; Ignorar; Salir"), tc.enter, tc.escape), tc.answer) << out.str();
        EXPECT_EQ(Unread(), "");
    }
}

TEST_F(ConsoleDialogsTest, TheMessageBoxRedrawsTheButtonsWhenTheFocusMoves) {
    Use("\t\r");
    EXPECT_EQ(q.MsgMio("T", "M", Variant("A;B"), 0, 1), 1);
    EXPECT_NE(out.str().find(">[1] A*<  [2] B\n [1] A*  >[2] B<\n-> B\n"), std::string::npos) << out.str();
}

TEST_F(ConsoleDialogsTest, TheMessageBoxOpensTheSqlViewerAndComesBack) {
    // S opens the viewer, whose Enter closes it; the box is shown again and 1 answers it.
    Use("s\r1");
    EXPECT_EQ(q.MsgMio("T", "Falta el campo", Variant("Reparar;Salir"), 0, 1, 0, nullptr, 0,
                       "ALTER TABLE x\nADD y INT"),
              0);
    const std::string o = out.str();
    EXPECT_EQ(Occurrences(o, "== T =="), 2u) << o;
    EXPECT_NE(o.find("(S shows the SQL text)"), std::string::npos) << o;
    EXPECT_NE(o.find("== Cadena SQL ==\n----------------------------------------\nALTER TABLE x\nADD y INT\n"
                     "----------------------------------------\n[Aceptar] "),
              std::string::npos)
        << o;
    EXPECT_LT(o.find("-> Aceptar"), o.rfind("== T =="));
    EXPECT_NE(o.find("-> Reparar"), std::string::npos);
}

TEST_F(ConsoleDialogsTest, WithoutSqlTextTheLogoKeyDoesNothing) {
    Use("s2");
    EXPECT_EQ(q.MsgMio("T", "M", Variant("A;B"), 0, 0), 1);
    EXPECT_EQ(out.str().find("Cadena SQL"), std::string::npos);
}

// Nobody at the keyboard: the answer is what Escape gives (the cancel button), or the close box
// (the Escape index) when no button cancels; nothing is read.
TEST_F(ConsoleDialogsTest, TheMessageBoxNeverWaitsWithoutAUser) {
    const struct {
        const char* name;
        const char* keys;
        bool interactive;
        std::uint8_t escape;
        std::uint8_t answer;
        const char* shown;
        const char* unread;
    } cases[] = {
        {"not interactive", "1", false, 1, 1, "->  Ignorar (input is not interactive)", "1"},
        {"not interactive, no such cancel button", "", false, 5, 5, "-> closed (input is not interactive)", ""},
        {"input ends", "x", true, 0, 0, "-> Cancelar (end of input)", ""},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        out.str("");
        Use(tc.keys, tc.interactive);
        EXPECT_EQ(q.MsgMio("T", "M", Variant("Cancelar; Ignorar"), 0, tc.escape), tc.answer);
        EXPECT_NE(out.str().find(tc.shown), std::string::npos) << out.str();
        EXPECT_EQ(Unread(), tc.unread);
    }
}

// Text from the data reaches the terminal without its control characters: an escape sequence in a
// message, a caption or a row could otherwise clear the screen or reprogram the terminal.
TEST_F(ConsoleDialogsTest, ControlCharactersOfTheTextsAreNotSentToTheTerminal) {
    Use("1");
    EXPECT_EQ(q.MsgMio("T\x1b]0;x\x07", "a\x1b[2Jb\nc\xc2\x9b" "1m", Variant("A\tB;C"), 0, 1), 0);
    const std::string o = out.str();
    EXPECT_EQ(o.find('\x1b'), std::string::npos) << o;
    EXPECT_EQ(o.find('\x07'), std::string::npos) << o;
    EXPECT_EQ(o.find("\xc2\x9b"), std::string::npos) << o;
    EXPECT_NE(o.find("== T?]0;x? ==\na?[2Jb\nc?1m\n"), std::string::npos) << o;
    EXPECT_NE(o.find("[1] A B*"), std::string::npos) << o;
}

// --- The SQL viewer ------------------------------------------------------------------------------

TEST_F(ConsoleDialogsTest, TheViewerShowsTheTextWithItsLineBreaksAndClosesWithEnterOrEscape) {
    for (const char* keys : {"abc\rrest", "\x1b" "rest"}) {
        SCOPED_TRACE(keys);
        out.str("");
        Use(keys);
        q.VerSQL("SELECT *\r\nFROM campos\nWHERE 1");
        EXPECT_EQ(out.str(),
                  "== Cadena SQL ==\n----------------------------------------\n"
                  "SELECT *\nFROM campos\nWHERE 1\n"
                  "----------------------------------------\n"
                  "[Aceptar] (Enter or Esc closes)\n"
                  "-> Aceptar\n");
        EXPECT_EQ(Unread(), "rest");
    }
}

TEST_F(ConsoleDialogsTest, TheViewerClosesAtOnceWithoutAUserAndPutsThePointerBack) {
    for (bool interactive : {false, true}) {
        SCOPED_TRACE(interactive);
        out.str("");
        Use("", interactive);
        ui->MousePointer(vbHourglass);
        q.VerSQL("");
        EXPECT_EQ(ui->MousePointer(), vbHourglass);
        EXPECT_NE(out.str().find(interactive ? "-> closed (end of input)" : "-> closed (input is not interactive)"),
                  std::string::npos)
            << out.str();
    }
}

// --- The lookup chooser ---------------------------------------------------------------------------

struct Choice {
    bool chosen = false;
    std::string value;
    std::string descripcion = "(kept)";
    std::string registro = "(kept)";
    std::int32_t numReg = -1;
};

class ConsoleChooserTest : public ConsoleDialogsTest {
protected:
    Choice Choose(std::string widths = "800;4000", const std::string& search = "", std::int32_t colDep = 0,
                  std::string def = "Codigo TEXTO; Nombre TEXTO",
                  std::string data = "10,ALFA;20,BACO;30,PLACA;40,ACME;50,MACRO;60,TACO") {
        Choice c;
        Variant value(std::string("(kept)"));
        std::string sql;
        c.chosen = q.Escoger(widths, search, colDep, value, sql, c.descripcion, c.registro, c.numReg, "UBOUND", def,
                             data);
        c.value = runtime::CStr(value);
        return c;
    }
    // The last picture the chooser drew (each begins with a blank line and the caption).
    std::string LastPicture() const {
        const std::string o = out.str();
        const auto at = o.rfind("\n== ");
        return at == std::string::npos ? "" : o.substr(at + 1);
    }
};

TEST_F(ConsoleChooserTest, ShowsCaptionColumnsRowsAndStatusAndChoosesWithEnter) {
    Use("\x1b[B\x1b[B\r");
    const Choice c = Choose();
    EXPECT_TRUE(c.chosen);
    EXPECT_EQ(c.value, "30");
    EXPECT_EQ(c.descripcion, "PLACA");
    EXPECT_EQ(c.registro, "Codigo=30|Nombre=PLACA");
    EXPECT_EQ(c.numReg, 6);
    // The first picture: columns as wide as their twips allow (800 -> 7, 4000 -> 33 characters), the
    // search column marked, the first row current with its current cell in brackets.
    const std::string o = out.str();
    EXPECT_NE(o.find("\n== Buscando: <<   >>- Buscando por: Codigo ==\n"
                     " |*Codigo|Nombre                           |\n"
                     ">[10     ]ALFA                             |\n"
                     " |20     |BACO                             |\n"),
              std::string::npos)
        << o;
    // After the two Down keys: the third row is current and its second column is in the status line.
    EXPECT_NE(LastPicture().find(">[30     ]PLACA"), std::string::npos) << LastPicture();
    EXPECT_NE(LastPicture().find("-- row 3 of 6 --\nPLACA\n"), std::string::npos) << LastPicture();
}

TEST_F(ConsoleChooserTest, TypingSearchesTheSearchColumnAndBackspaceSearchesAgain) {
    // Right makes Nombre the search column; "ac" finds BACO (the first from the top containing it),
    // "acm" ACME, Backspace goes back to "ac" and BACO.
    Use("\x1b[Cacm");
    Choice c = Choose();
    EXPECT_FALSE(c.chosen);  // the input ended: no choice
    std::string p = LastPicture();
    EXPECT_NE(p.find("== Buscando: << ACM >> - Buscando por: Nombre =="), std::string::npos) << p;
    EXPECT_NE(p.find(">|40     [ACME"), std::string::npos) << p;
    EXPECT_NE(p.find("\nACME\n"), std::string::npos) << p;

    out.str("");
    Use("\x1b[Cacm\x7f\r");
    c = Choose();
    EXPECT_TRUE(c.chosen);
    EXPECT_EQ(c.registro, "Codigo=20|Nombre=BACO");
    EXPECT_EQ(c.value, "20");  // the returned column is the first (fColDep 0)
}

TEST_F(ConsoleChooserTest, F4AndF5StepThroughTheMatchesInEitherForm) {
    // "ac" on Nombre: BACO, then F4 PLACA, F4 (other form) ACME, F5 PLACA.
    Use("\x1b[Cac\x1bOS\x1b[14~\x1b[15~\r");
    const Choice c = Choose();
    EXPECT_TRUE(c.chosen);
    EXPECT_EQ(c.registro, "Codigo=30|Nombre=PLACA");
}

TEST_F(ConsoleChooserTest, NotFoundShowsTheTwoLineStatusAndKeepsTheRow) {
    Use("\x1b[Cacz");
    Choose();
    const std::string p = LastPicture();
    EXPECT_NE(p.find(">|20     [BACO"), std::string::npos) << p;
    EXPECT_NE(p.find("\nNo se encontro: ACZ\n << F4 = SIGUIENTE >>   << F5 = ANTERIOR >>\n"), std::string::npos) << p;
}

TEST_F(ConsoleChooserTest, F7NarrowsTheList) {
    // "ac", F7, "o", F7: ACME drops out (no "o"), BACO, TACO and MACRO stay.
    Use("\x1b[Cac\x1b[18~o\x1b[18~\x1b[B\r");
    const Choice c = Choose();
    EXPECT_TRUE(c.chosen);
    EXPECT_EQ(c.registro, "Codigo=50|Nombre=MACRO");
    const std::string p = LastPicture();
    EXPECT_NE(p.find("-- row 2 of 3 --"), std::string::npos) << p;
    EXPECT_EQ(p.find("ACME"), std::string::npos) << p;
    EXPECT_EQ(p.find("PLACA"), std::string::npos) << p;
}

TEST_F(ConsoleChooserTest, TheInitialSearchAndTheReturnedColumn) {
    Use("\r");
    const Choice c = Choose("800;4000", "4", 2);
    EXPECT_TRUE(c.chosen);
    EXPECT_EQ(c.value, "ACME");  // fColDep 2: the second column's text
    EXPECT_NE(out.str().find("== Buscando: <<  4 >>- Buscando por: Codigo =="), std::string::npos) << out.str();
}

TEST_F(ConsoleChooserTest, TheWindowOfRowsFollowsTheCurrentRow) {
    // 20 rows: the grid shows 16; End (Ctrl+End) goes to the last row, which must be on screen.
    std::string data;
    for (int i = 1; i <= 20; ++i) data += (i > 1 ? ";" : "") + std::to_string(i) + ",Fila " + std::to_string(i);
    Use("\x1b[1;5F\r");
    const Choice c = Choose("800;2000", "", 0, "Codigo TEXTO; Nombre TEXTO", data);
    EXPECT_TRUE(c.chosen);
    EXPECT_EQ(c.registro, "Codigo=20|Nombre=Fila 20");
    const std::string p = LastPicture();
    EXPECT_NE(p.find(">[20     ]Fila 20"), std::string::npos) << p;
    EXPECT_EQ(p.find("|4      |Fila 4 "), std::string::npos) << p;    // scrolled off the top
    EXPECT_NE(p.find(" |5      |Fila 5 "), std::string::npos) << p;  // the first of the 16 shown
}

TEST_F(ConsoleChooserTest, ControlCharactersOfTheRowsAreNotSentToTheTerminal) {
    Use("\x1b");
    Choose("800;4000", "", 0, "Codigo TEXTO; Nombre TEXTO", "1,\x1b[2Jmal\x07;2,bien");
    EXPECT_EQ(out.str().find('\x1b'), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("]?[2Jmal?  "), std::string::npos) << out.str();
}

TEST_F(ConsoleChooserTest, EscapeAndNoUserMeanNoChoice) {
    const struct {
        const char* name;
        const char* keys;
        bool interactive;
        const char* shown;
        const char* unread;
    } cases[] = {
        {"Escape", "\x1b" "rest", true, nullptr, "rest"},
        {"not interactive", "\r", false, "-> Escape (input is not interactive)", "\r"},
        {"input ends", "ab", true, "-> Escape (end of input)", ""},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        out.str("");
        Use(tc.keys, tc.interactive);
        const Choice c = Choose();
        EXPECT_FALSE(c.chosen);
        EXPECT_EQ(c.value, "(kept)");
        EXPECT_EQ(c.registro, "(kept)");
        EXPECT_EQ(c.descripcion, "(kept)");
        EXPECT_EQ(c.numReg, 6);
        if (tc.shown) {
            EXPECT_NE(out.str().find(tc.shown), std::string::npos) << out.str();
        }
        EXPECT_NE(out.str().find(">[10     ]ALFA"), std::string::npos) << out.str();  // the rows were shown
        EXPECT_EQ(Unread(), tc.unread);
    }
}

// An apostrophe makes a criterion the record set cannot read: the chooser's error prompt (Abort,
// Retry, Ignore) asks in the middle of the dialog and reads its answer as a line; then the keys go
// on.
TEST_F(ConsoleChooserTest, AnErrorPromptInTheMiddleReadsItsLineThenTheKeysGoOn) {
    Use("\x1b[C'3\n\x7f" "ac\r");
    const Choice c = Choose();
    const std::string o = out.str();
    EXPECT_NE(o.find("== Error inesperado ==\nOcurri\xc3\xb3 el error No. "), std::string::npos) << o;
    EXPECT_NE(o.find("[1] Abort  [2] Retry  [3] Ignore"), std::string::npos) << o;
    EXPECT_TRUE(c.chosen);
    EXPECT_EQ(c.registro, "Codigo=20|Nombre=BACO");
}

} // namespace
} // namespace velmora::ui::console
