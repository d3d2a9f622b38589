// The console's lookup chooser on a real terminal: the command-line host's `velmora choose` runs in
// a detached tmux session (100 x 30), keys are sent as a user would type them, and the screen is
// read back. Every wait is bounded; each test has its own tmux server (socket) and kills it at the
// end. After the host exits, the wrapper script prints the terminal's settings, which shows that
// the raw mode was undone.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

#ifndef VELMORA_APP_BINARY
#define VELMORA_APP_BINARY ""
#endif

// Runs a shell command and returns what it printed (standard output).
std::string Run(const std::string& command) {
    std::string text;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) text.append(buffer, n);
        ::pclose(p);
    }
    return text;
}

// The text in single quotes for the shell.
std::string Quote(const std::string& text) {
    std::string q = "'";
    for (char c : text) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

bool HaveTmux() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

// One tmux server of its own with one session running `script`; killed at the end.
class TmuxSession {
public:
    explicit TmuxSession(const std::string& name) {
        static int serial = 0;
        socket_ = "velmora-" + name + "-" + std::to_string(::getpid()) + "-" + std::to_string(++serial);
        char pattern[] = "/tmp/velmora-tmux-XXXXXX";
        if (const char* made = ::mkdtemp(pattern)) dir_ = made;
    }
    ~TmuxSession() {
        Tmux("kill-server");
        std::error_code ignored;
        if (!dir_.empty()) fs::remove_all(dir_, ignored);
    }
    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;

    // Starts the session over a script of shell lines.
    bool Start(const std::string& script) {
        if (dir_.empty()) return false;
        const fs::path file = fs::path(dir_) / "run.sh";
        std::ofstream(file) << script;
        return std::system(("tmux -L " + socket_ + " -f /dev/null new-session -d -s t -x 100 -y 30 " +
                            Quote("sh " + file.string()) + " >/dev/null 2>&1")
                               .c_str()) == 0;
    }
    // Keys by their tmux names (Right, F4, Enter, Escape ...).
    void Keys(const std::string& names) { Tmux("send-keys -t t " + names); }
    // Text typed literally.
    void Type(const std::string& text) { Tmux("send-keys -t t -l " + Quote(text)); }
    std::string Screen() { return Run("tmux -L " + socket_ + " capture-pane -p -t t 2>/dev/null"); }
    // Waits (at most `seconds`) until the screen satisfies `ready`; returns the last screen read.
    std::string WaitFor(const std::function<bool(const std::string&)>& ready, double seconds = 10) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        std::string screen;
        do {
            screen = Screen();
            if (ready(screen)) return screen;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        } while (std::chrono::steady_clock::now() < end);
        return screen;
    }
    std::string WaitForText(const std::string& text, double seconds = 10) {
        return WaitFor([&](const std::string& s) { return s.find(text) != std::string::npos; }, seconds);
    }

private:
    void Tmux(const std::string& args) {
        std::system(("tmux -L " + socket_ + " " + args + " >/dev/null 2>&1").c_str());
    }
    std::string socket_;
    std::string dir_;
};

// The wrapper: runs the host's chooser, then prints its exit status and whether the terminal is in
// its ordinary (canonical, echoing) mode again; then stays so that the screen can be read.
std::string ChooseScript(const std::string& extra) {
    return std::string("cd /tmp\n") + Quote(VELMORA_APP_BINARY) +
           " choose --def 'Codigo NUMERO; Nombre TEXTO'"
           " --data '10,ALFA;20,BACO;30,PLACA;40,ACME;50,MACRO;60,TACO;70,SACO;80,RECURSO'"
           " --widths '800;3000' " + extra + "\n"
           "echo \"[exit $?]\"\n"
           "if stty -a | grep -q -- '-icanon'; then echo '[terminal raw]'; else echo '[terminal restored]'; fi\n"
           "sleep 60\n";
}

class ConsoleChooserTmuxTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed: the chooser cannot be driven on a terminal here";
        ASSERT_TRUE(fs::exists(VELMORA_APP_BINARY)) << "the command-line host is missing: " << VELMORA_APP_BINARY;
    }
};

TEST_F(ConsoleChooserTmuxTest, TypingArrowsAndEnterChooseARowOnTheTerminal) {
    TmuxSession tmux("choose");
    ASSERT_TRUE(tmux.Start(ChooseScript("")));
    std::string screen = tmux.WaitForText("Buscando por: Codigo");
    // The rows, the column headers and the key hint are on the screen.
    EXPECT_NE(screen.find("*Codigo"), std::string::npos) << screen;
    EXPECT_NE(screen.find("PLACA"), std::string::npos) << screen;
    EXPECT_NE(screen.find("RECURSO"), std::string::npos) << screen;
    EXPECT_NE(screen.find("F7: narrow"), std::string::npos) << screen;

    // Right: search by Nombre. Typing "ac" finds BACO and shows the search caption.
    tmux.Keys("Right");
    tmux.WaitForText("*Nombre");
    tmux.Type("ac");
    screen = tmux.WaitForText("Buscando: << AC >> - Buscando por: Nombre");
    EXPECT_NE(screen.find("Buscando: << AC >> - Buscando por: Nombre"), std::string::npos) << screen;
    EXPECT_NE(screen.find(">|20.00  [BACO"), std::string::npos) << screen;

    // F4 (ESC O S from tmux) steps to the next match, PLACA; Down moves to ACME's row.
    tmux.Keys("F4");
    screen = tmux.WaitForText(">|30.00  [PLACA");
    EXPECT_NE(screen.find(">|30.00  [PLACA"), std::string::npos) << screen;
    tmux.Keys("Down");
    screen = tmux.WaitForText(">|40.00  [ACME");
    EXPECT_NE(screen.find("-- row 4 of 8 --"), std::string::npos) << screen;

    tmux.Keys("Enter");
    screen = tmux.WaitForText("[terminal ");
    EXPECT_NE(screen.find("chosen: Codigo=40|Nombre=ACME"), std::string::npos) << screen;
    EXPECT_NE(screen.find("value: 40.00"), std::string::npos) << screen;
    EXPECT_NE(screen.find("[exit 0]"), std::string::npos) << screen;
    EXPECT_NE(screen.find("[terminal restored]"), std::string::npos) << screen;
    // The chooser drew on the alternate screen: once it is over, its rows are gone.
    EXPECT_EQ(screen.find("RECURSO"), std::string::npos) << screen;
}

TEST_F(ConsoleChooserTmuxTest, NarrowingWithF7AndCancellingWithEscape) {
    TmuxSession tmux("cancel");
    ASSERT_TRUE(tmux.Start(ChooseScript("--search 50")));
    // The initial search found 50 (MACRO): its row is current.
    std::string screen = tmux.WaitForText("Buscando: <<  50 >>- Buscando por: Codigo");
    EXPECT_NE(screen.find(">[50.00  ]MACRO"), std::string::npos) << screen;

    // On Nombre, "co" then F7 (ESC [ 18 ~) keeps BACO, TACO and SACO.
    tmux.Keys("Right");
    tmux.WaitForText("*Nombre");
    tmux.Type("co");
    tmux.WaitForText("Buscando: << CO >>");
    tmux.Keys("F7");
    screen = tmux.WaitForText("-- row 1 of 3 --");
    EXPECT_NE(screen.find("-- row 1 of 3 --"), std::string::npos) << screen;
    EXPECT_NE(screen.find(">|20.00  [BACO"), std::string::npos) << screen;
    EXPECT_NE(screen.find("SACO"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("PLACA"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("MACRO"), std::string::npos) << screen;

    tmux.Keys("Escape");
    screen = tmux.WaitForText("[terminal ");
    EXPECT_NE(screen.find("no row chosen"), std::string::npos) << screen;
    EXPECT_NE(screen.find("[exit 1]"), std::string::npos) << screen;
    EXPECT_NE(screen.find("[terminal restored]"), std::string::npos) << screen;
}

} // namespace
