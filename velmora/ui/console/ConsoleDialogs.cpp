// The console renderings of the three dialogs (the option message box, the SQL viewer and the
// lookup chooser), the key decoding they share, and the raw mode of the terminal they read keys
// from. Each rendering drives its model as the model's header asks: Load, Show, Activate, then the
// user's keys go to the event handlers until the model hides or unloads itself.
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <iostream>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/runtime/Text.h"
#include "velmora/ui/console/ConsoleBackend.h"
#include "velmora/util/DataGrid.h"
#include "velmora/util/FrmMsgBox.h"
#include "velmora/util/OrigenFilas.h"
#include "velmora/util/OutSQL.h"

namespace velmora::ui::console {

namespace {

using Key = ConsoleBackend::Key;

constexpr int KeyBack = util::DataGrid::vbKeyBack;
constexpr int KeyTab = util::DataGrid::vbKeyTab;
constexpr int KeyReturn = util::DataGrid::vbKeyReturn;
constexpr int KeyEscape = util::DataGrid::vbKeyEscape;
constexpr int KeySpace = 32;
constexpr int KeyPageUp = util::DataGrid::vbKeyPageUp;
constexpr int KeyPageDown = util::DataGrid::vbKeyPageDown;
constexpr int KeyEnd = util::DataGrid::vbKeyEnd;
constexpr int KeyHome = util::DataGrid::vbKeyHome;
constexpr int KeyLeft = util::DataGrid::vbKeyLeft;
constexpr int KeyUp = util::DataGrid::vbKeyUp;
constexpr int KeyRight = util::DataGrid::vbKeyRight;
constexpr int KeyDown = util::DataGrid::vbKeyDown;
constexpr int KeyInsert = 45;
constexpr int KeyDelete = util::DataGrid::vbKeyDelete;
constexpr int KeyF1 = 112;
constexpr int ShiftMask = util::DataGrid::vbShiftMask;
constexpr int CtrlMask = util::DataGrid::vbCtrlMask;
constexpr int AltMask = util::DataGrid::vbAltMask;

// How long the rest of an escape sequence may take to arrive after its ESC before the ESC counts
// as the Escape key on its own (terminals send a sequence in one write).
constexpr int SequenceWaitMs = 60;
// The longest escape sequence read before it is dropped as garbage.
constexpr std::size_t MaxSequence = 32;

// --- Bytes in -----------------------------------------------------------------------------------

constexpr int NoByte = -1;     // nothing arrived in time
constexpr int EndOfInput = -2;  // the input has ended

// Where the decoder takes its bytes from, with one byte of push-back.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // The next byte (0..255); NoByte when `waitMs` >= 0 and nothing arrived in that time; EndOfInput
    // when the input has ended. A negative `waitMs` waits as long as it takes.
    int Next(int waitMs) {
        if (pending_ >= 0) {
            const int b = pending_;
            pending_ = -1;
            return b;
        }
        return Read(waitMs);
    }
    // Gives back the last byte read, so that the next Next returns it.
    virtual void Unget(int b) { pending_ = b; }

protected:
    virtual int Read(int waitMs) = 0;

private:
    int pending_ = -1;
};

class TextSource : public ByteSource {
public:
    explicit TextSource(std::string_view bytes) : bytes_(bytes) {}

protected:
    int Read(int) override { return at_ < bytes_.size() ? static_cast<unsigned char>(bytes_[at_++]) : EndOfInput; }

private:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

// A stream never makes the decoder wait: its bytes are all there or it has ended.
// A byte given back goes back into the stream, so that whoever reads the stream next (the
// dialog under a dialog, a message's line) finds it there.
class StreamSource : public ByteSource {
public:
    explicit StreamSource(std::istream& in) : in_(in) {}
    void Unget(int) override { in_.unget(); }

protected:
    int Read(int) override {
        const auto c = in_.get();
        if (c == std::istream::traits_type::eof()) return EndOfInput;
        return static_cast<unsigned char>(std::istream::traits_type::to_char_type(c));
    }

private:
    std::istream& in_;
};

// The terminal's file descriptor, read byte by byte.
// A byte given back is kept for the process, so that the next dialog reading the terminal (the
// one under the viewer) finds it.
class TerminalSource : public ByteSource {
public:
    explicit TerminalSource(int fd) : fd_(fd) {}
    void Unget(int b) override { pending_ = b; }

protected:
    int Read(int waitMs) override {
        if (pending_ >= 0) {
            const int b = pending_;
            pending_ = -1;
            return b;
        }
        for (;;) {
            pollfd p{fd_, POLLIN, 0};
            const int ready = ::poll(&p, 1, waitMs);
            if (ready < 0) {
                if (errno == EINTR) continue;
                return EndOfInput;
            }
            if (ready == 0) return NoByte;
            unsigned char b = 0;
            const auto n = ::read(fd_, &b, 1);
            if (n == 1) return b;
            if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            return EndOfInput;  // end of file, or the terminal went away
        }
    }

private:
    int fd_;
    static inline int pending_ = -1;
};

// --- Decoding ---------------------------------------------------------------------------------

// The Shift / Ctrl / Alt mask of an xterm modifier parameter (2 Shift, 3 Alt, 5 Ctrl, ...).
int MaskOfModifier(int modifier) {
    if (modifier < 2) return 0;
    const int bits = modifier - 1;
    int mask = 0;
    if (bits & 1) mask |= ShiftMask;
    if (bits & 2) mask |= AltMask;
    if (bits & 4) mask |= CtrlMask;
    return mask;
}

Key KeyOf(int code, int shift = 0, std::int32_t character = 0) { return Key{code, shift, character}; }

// A printable ASCII character and the key code of the key that types it.
Key Printable(unsigned char c) {
    int code = 0;
    int shift = 0;
    if (c >= 'a' && c <= 'z') code = c - 'a' + 'A';
    if (c >= 'A' && c <= 'Z') {
        code = c;
        shift = ShiftMask;
    }
    if (c >= '0' && c <= '9') code = c;
    if (c == ' ') code = KeySpace;
    return KeyOf(code, shift, c);
}

// The key of "ESC [ <parameters> <final>".
std::optional<Key> KeyOfCsi(const std::vector<int>& params, char final) {
    const int first = params.empty() ? 1 : params[0];
    const int mask = MaskOfModifier(params.size() > 1 ? params[1] : 1);
    switch (final) {
    case 'A': return KeyOf(KeyUp, mask);
    case 'B': return KeyOf(KeyDown, mask);
    case 'C': return KeyOf(KeyRight, mask);
    case 'D': return KeyOf(KeyLeft, mask);
    case 'H': return KeyOf(KeyHome, mask);
    case 'F': return KeyOf(KeyEnd, mask);
    case 'Z': return KeyOf(KeyTab, ShiftMask);
    case 'P': return KeyOf(KeyF1, mask);
    case 'Q': return KeyOf(KeyF1 + 1, mask);
    case 'R': return KeyOf(KeyF1 + 2, mask);
    case 'S': return KeyOf(KeyF1 + 3, mask);
    case '~':
        switch (first) {
        case 1:
        case 7: return KeyOf(KeyHome, mask);
        case 2: return KeyOf(KeyInsert, mask);
        case 3: return KeyOf(KeyDelete, mask);
        case 4:
        case 8: return KeyOf(KeyEnd, mask);
        case 5: return KeyOf(KeyPageUp, mask);
        case 6: return KeyOf(KeyPageDown, mask);
        default: break;
        }
        if (first >= 11 && first <= 15) return KeyOf(KeyF1 + first - 11, mask);  // F1 .. F5
        if (first >= 17 && first <= 21) return KeyOf(KeyF1 + 5 + first - 17, mask);  // F6 .. F10
        if (first >= 23 && first <= 26) return KeyOf(KeyF1 + 10 + first - 23, mask);  // F11 .. F14
        if (first == 28 || first == 29) return KeyOf(KeyF1 + 14 + first - 28, mask);  // F15, F16
        return std::nullopt;
    default: return std::nullopt;
    }
}

// The key of "ESC O [<modifier>] <final>" (the application cursor and keypad forms).
std::optional<Key> KeyOfSs3(int modifier, char final) {
    const int mask = MaskOfModifier(modifier);
    switch (final) {
    case 'A': return KeyOf(KeyUp, mask);
    case 'B': return KeyOf(KeyDown, mask);
    case 'C': return KeyOf(KeyRight, mask);
    case 'D': return KeyOf(KeyLeft, mask);
    case 'H': return KeyOf(KeyHome, mask);
    case 'F': return KeyOf(KeyEnd, mask);
    case 'P': return KeyOf(KeyF1, mask);
    case 'Q': return KeyOf(KeyF1 + 1, mask);
    case 'R': return KeyOf(KeyF1 + 2, mask);
    case 'S': return KeyOf(KeyF1 + 3, mask);
    case 'M': return KeyOf(KeyReturn, mask, 13);
    default: break;
    }
    // The keypad's characters in application keypad mode.
    static constexpr std::string_view keypad = "jklmnopqrstuvwxy";
    static constexpr std::string_view typed = "*+,-./0123456789";
    if (const auto at = keypad.find(final); at != std::string_view::npos)
        return Printable(static_cast<unsigned char>(typed[at]));
    return std::nullopt;
}

// Reads "ESC [" up to its final byte; nullopt for a sequence that is cut short or names no key.
std::optional<Key> ReadCsi(ByteSource& in) {
    int b = in.Next(SequenceWaitMs);
    if (b == '[') {  // the Linux console's F1 .. F5: ESC [ [ A .. E
        b = in.Next(SequenceWaitMs);
        if (b >= 'A' && b <= 'E') return KeyOf(KeyF1 + b - 'A');
        return std::nullopt;
    }
    std::vector<int> params;
    int number = 0;
    bool digits = false;  // the parameter being read has digits
    for (std::size_t n = 0; n < MaxSequence; ++n, b = in.Next(SequenceWaitMs)) {
        if (b < 0) return std::nullopt;
        if (b >= '0' && b <= '9') {
            number = std::min(number * 10 + (b - '0'), 100000);
            digits = true;
        } else if (b == ';') {
            params.push_back(digits ? number : 1);
            number = 0;
            digits = false;
        } else if (b >= 0x20 && b <= 0x3F) {
            // private markers and intermediates: no key of ours uses them
        } else if (b >= 0x40 && b <= 0x7E) {
            if (digits || !params.empty()) params.push_back(digits ? number : 1);
            return KeyOfCsi(params, static_cast<char>(b));
        } else {
            in.Unget(b);  // not part of a sequence: the bytes so far are dropped
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::optional<Key> ReadSs3(ByteSource& in) {
    int modifier = 1;
    for (std::size_t n = 0; n < MaxSequence; ++n) {
        const int b = in.Next(SequenceWaitMs);
        if (b < 0) return std::nullopt;
        if (b >= '0' && b <= '9') {
            modifier = b - '0';
            continue;
        }
        if (b >= 0x40 && b <= 0x7E) return KeyOfSs3(modifier, static_cast<char>(b));
        in.Unget(b);
        return std::nullopt;
    }
    return std::nullopt;
}

// The rest of a UTF-8 character after its lead byte; nullopt for a malformed one.
std::optional<Key> ReadUtf8(ByteSource& in, int lead) {
    int more = 0;
    std::int32_t cp = 0;
    if ((lead & 0xE0) == 0xC0) {
        more = 1;
        cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        more = 2;
        cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        more = 3;
        cp = lead & 0x07;
    } else {
        return std::nullopt;
    }
    for (int i = 0; i < more; ++i) {
        const int b = in.Next(SequenceWaitMs);
        if (b < 0 || (b & 0xC0) != 0x80) {
            if (b >= 0) in.Unget(b);
            return std::nullopt;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < 0x80 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
    return KeyOf(0, 0, cp);
}

// The next key of `in`; nullopt when the input has ended.
std::optional<Key> ReadKey(ByteSource& in) {
    for (;;) {
        const int b = in.Next(-1);
        if (b == EndOfInput) return std::nullopt;
        if (b == NoByte) continue;
        std::optional<Key> key;
        if (b == 0x1B) {
            const int next = in.Next(SequenceWaitMs);
            if (next == '[') {
                key = ReadCsi(in);
            } else if (next == 'O') {
                key = ReadSs3(in);
            } else {
                if (next >= 0) in.Unget(next);
                return KeyOf(KeyEscape, 0, 27);
            }
        } else if (b == '\r' || b == '\n') {
            if (b == '\r') {
                const int next = in.Next(0);
                if (next >= 0 && next != '\n') in.Unget(next);
            }
            return KeyOf(KeyReturn, 0, 13);
        } else if (b == '\t') {
            return KeyOf(KeyTab, 0, 9);
        } else if (b == 0x7F || b == 0x08) {
            return KeyOf(KeyBack, 0, 8);
        } else if (b >= 0x01 && b <= 0x1A) {
            return KeyOf('A' + b - 1, CtrlMask, b);
        } else if (b >= 0x20 && b < 0x7F) {
            return Printable(static_cast<unsigned char>(b));
        } else if (b >= 0x80) {
            key = ReadUtf8(in, b);
        }
        if (key) return key;
        // A sequence or byte that names no key: dropped, read on.
    }
}

// --- The terminal -------------------------------------------------------------------------------

// The raw mode of standard input, process-wide (there is one terminal). The settings found when raw
// mode began are put back when it ends, and also by a signal that ends the process (the handler
// restores them, then lets the signal do what it did before).
struct TerminalState {
    bool raw = false;
    bool fullScreen = false;
    int depth = 0;  // nested sessions (the viewer opened from the message box)
    termios saved{};
    struct sigaction previous[4]{};
};
TerminalState g_terminal;
constexpr int CaughtSignals[4] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

constexpr std::string_view EnterFullScreen = "\x1b[?1049h\x1b[?25l\x1b[H\x1b[2J";
constexpr std::string_view LeaveFullScreen = "\x1b[?25h\x1b[?1049l";

void WriteRaw(std::string_view bytes) {
    while (!bytes.empty()) {
        const auto n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (n <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

extern "C" void RestoreTerminalOnSignal(int sig) {
    // Only async-signal-safe calls here.
    if (g_terminal.raw) ::tcsetattr(STDIN_FILENO, TCSANOW, &g_terminal.saved);
    if (g_terminal.fullScreen) WriteRaw(LeaveFullScreen);
    for (std::size_t i = 0; i < 4; ++i)
        if (CaughtSignals[i] == sig) ::sigaction(sig, &g_terminal.previous[i], nullptr);
    ::raise(sig);
}

bool SetRaw() {
    termios t{};
    if (::tcgetattr(STDIN_FILENO, &t) != 0) return false;
    g_terminal.saved = t;
    t.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    t.c_iflag &= static_cast<tcflag_t>(~ICRNL);
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    if (::tcsetattr(STDIN_FILENO, TCSANOW, &t) != 0) return false;
    g_terminal.raw = true;
    return true;
}

void UnsetRaw() {
    if (!g_terminal.raw) return;
    ::tcsetattr(STDIN_FILENO, TCSANOW, &g_terminal.saved);
    g_terminal.raw = false;
}

// One dialog's use of the terminal: raw keys while it lives (and the alternate screen when
// `fullScreen`); everything is put back when it ends, by an exception too. Sessions nest: an inner
// one changes nothing that the outer one has set.
class TerminalSession {
public:
    TerminalSession(std::ostream& out, bool fullScreen) : out_(out) {
        if (g_terminal.depth++ == 0) {
            struct sigaction action {};
            action.sa_handler = RestoreTerminalOnSignal;
            sigemptyset(&action.sa_mask);
            for (std::size_t i = 0; i < 4; ++i) {
                ::sigaction(CaughtSignals[i], &action, &g_terminal.previous[i]);
                // A signal the process was told to ignore stays ignored.
                if (g_terminal.previous[i].sa_handler == SIG_IGN) ::sigaction(CaughtSignals[i], &g_terminal.previous[i], nullptr);
            }
            SetRaw();
        }
        if (fullScreen && !g_terminal.fullScreen) {
            out_ << EnterFullScreen << std::flush;
            g_terminal.fullScreen = true;
            ownsScreen_ = true;
        }
    }
    ~TerminalSession() {
        if (ownsScreen_) {
            out_ << LeaveFullScreen << std::flush;
            g_terminal.fullScreen = false;
        }
        if (--g_terminal.depth == 0) {
            UnsetRaw();
            for (std::size_t i = 0; i < 4; ++i) ::sigaction(CaughtSignals[i], &g_terminal.previous[i], nullptr);
        }
    }
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

private:
    std::ostream& out_;
    bool ownsScreen_ = false;
};

// The terminal's size in characters; 24 x 80 when it cannot be read.
struct ScreenSize {
    int rows = 24;
    int columns = 80;
};
ScreenSize TerminalSize() {
    winsize w{};
    ScreenSize size;
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &w) == 0 && w.ws_row > 0 && w.ws_col > 0) {
        size.rows = w.ws_row;
        size.columns = w.ws_col;
    }
    return size;
}

// --- Text ---------------------------------------------------------------------------------------

// `text` cut or padded with blanks to `width` characters (code points).
std::string Fit(std::string_view text, std::size_t width) {
    const std::size_t length = runtime::Len(text);
    if (length > width) return runtime::Left(text, static_cast<std::int64_t>(width));
    return std::string(text) + std::string(width - length, ' ');
}

// `text` cut to `width` characters.
std::string Clip(std::string_view text, std::size_t width) {
    return runtime::Len(text) > width ? runtime::Left(text, static_cast<std::int64_t>(width)) : std::string(text);
}

// Text from the data (rows, captions, messages) as the terminal may show it: a control character
// could move the cursor, retitle the window or reprogram the terminal, so the C0 controls, DEL and
// the C1 controls (U+0080 .. U+009F) show as "?", and a tab as a blank. For one line of text.
std::string Visible(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\t') {
            out += ' ';
        } else if (c < 0x20 || c == 0x7F) {
            out += '?';
        } else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            out += '?';
            ++i;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// The lines of a text whose lines end in CR LF, CR alone or LF alone.
std::vector<std::string> Lines(std::string_view text) {
    std::vector<std::string> lines(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            lines.emplace_back();
        } else {
            lines.back() += c;
        }
    }
    return lines;
}

// Twips of a grid column to characters on the console (8 pixels, 120 twips, per character).
std::size_t CharsOfTwips(std::int32_t twips) {
    if (twips <= 0) return 0;
    return std::max<std::size_t>(1, static_cast<std::size_t>((twips + 60) / 120));
}

// Why a dialog was answered without a key: nobody could have pressed one.
std::string Unattended(bool interactive) { return interactive ? "end of input" : "input is not interactive"; }

} // namespace

// --- ConsoleBackend: keys -------------------------------------------------------------------------

bool ConsoleBackend::RawTerminal() const noexcept { return interactive_ && &in_ == &std::cin && StdinIsTerminal(); }

bool ConsoleBackend::PauseTerminal(std::ostream& out) {
    if (g_terminal.depth == 0) return false;
    if (g_terminal.fullScreen) out << LeaveFullScreen << std::flush;
    UnsetRaw();
    return true;
}

void ConsoleBackend::ResumeTerminal(std::ostream& out) {
    if (g_terminal.depth == 0) return;
    SetRaw();
    if (g_terminal.fullScreen) out << EnterFullScreen << std::flush;
}

std::vector<ConsoleBackend::Key> ConsoleBackend::DecodeKeys(std::string_view bytes) {
    TextSource in(bytes);
    std::vector<Key> keys;
    while (auto key = ReadKey(in)) keys.push_back(*key);
    return keys;
}

namespace {

// The keys of one dialog: from the terminal when the backend reads raw keys, else from its stream;
// none at all when it is not interactive. Once the input has ended it stays ended.
class KeyInput {
public:
    KeyInput(bool interactive, bool raw, std::istream& in) {
        if (!interactive) return;
        if (raw)
            source_ = std::make_unique<TerminalSource>(STDIN_FILENO);
        else
            source_ = std::make_unique<StreamSource>(in);
    }
    std::optional<Key> Next() {
        if (!source_ || ended_) return std::nullopt;
        auto key = ReadKey(*source_);
        if (!key) ended_ = true;
        return key;
    }
private:
    bool ended_ = false;
    std::unique_ptr<ByteSource> source_;
};

// --- The option message box -------------------------------------------------------------------

std::string ButtonsLine(const util::FrmMsgBox& dialog) {
    std::string line;
    for (int i = 0; i < dialog.Botones(); ++i) {
        const auto& b = dialog.Boton[static_cast<std::size_t>(i)];
        if (!b.Visible) continue;
        const bool focus = dialog.FocusButton() == i;
        std::string text = "[" + std::to_string(i + 1) + "] " + Visible(b.Caption);
        if (b.Default) text += "*";
        if (!b.Enabled) text += " (disabled)";
        line += focus ? ">" + text + "<" : " " + text + " ";
        line += ' ';
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

void PrintMsgBox(std::ostream& out, const util::FrmMsgBox& dialog, bool interactive) {
    out << "== " << Visible(dialog.Caption) << " ==\n";
    for (const auto& line : Lines(dialog.MsgDlg.Caption)) out << Visible(line) << '\n';
    if (dialog.cmdLogo.Enabled) out << "(S shows the SQL text)\n";
    if (interactive) {
        out << "Keys: 1-" << dialog.Botones() << " press a button, Enter or Space the one marked > <";
        if (auto c = dialog.CancelButton()) out << ", Esc [" << (*c + 1) << "]";
        out << ", Tab or arrows move\n";
    }
}

// The next button from `from` in `step` direction that can take the focus; none when no button can.
std::optional<int> NextFocus(const util::FrmMsgBox& dialog, std::optional<int> from, int step) {
    const int n = dialog.Botones();
    if (n == 0) return std::nullopt;
    int i = from.value_or(step > 0 ? -1 : n);
    for (int tries = 0; tries < n; ++tries) {
        i = ((i + step) % n + n) % n;
        const auto& b = dialog.Boton[static_cast<std::size_t>(i)];
        if (b.Visible && b.Enabled) return i;
    }
    return std::nullopt;
}

// --- The lookup chooser ----------------------------------------------------------------------

// One picture of the chooser, as lines; `current` is the line of the current row (-1 when none).
struct ChooserPicture {
    std::vector<std::string> lines;
    int current = -1;
};

class ChooserView {
public:
    ChooserView(util::OrigenFilas& dialog, bool terminal) : dialog_(dialog), terminal_(terminal) {}

    ChooserPicture Draw(ScreenSize size) {
        const util::DataGrid& grid = *dialog_.grdOrigen();
        ChooserPicture p;
        p.lines.push_back("== " + Visible(dialog_.Caption) + " ==");

        // The columns shown: every visible one, as wide as its width in twips allows.
        std::vector<std::int32_t> shown;
        for (std::int32_t c = 0; c < grid.ColumnCount(); ++c)
            if (grid.Columns(c).Visible) shown.push_back(c);

        auto rowLine = [&](const std::vector<std::string>& cells, bool current, bool header) {
            std::string line = current ? ">" : " ";
            for (std::size_t k = 0; k < shown.size(); ++k) {
                const std::int32_t c = shown[k];
                const auto& col = grid.Columns(c);
                const bool here = current && c == grid.Col();
                const bool leftOfHere = current && k + 1 < shown.size() && shown[k + 1] == grid.Col();
                std::string text = c < static_cast<std::int32_t>(cells.size()) ? Visible(cells[static_cast<std::size_t>(c)]) : "";
                if (header && c == dialog_.ColBus) text = "*" + text;
                const std::size_t width = CharsOfTwips(col.Width);
                const bool right = !header && grid.EffectiveAlignment(c) == util::DataGrid::dbgRight;
                std::string cell;
                if (right && runtime::Len(text) < width)
                    cell = std::string(width - runtime::Len(text), ' ') + text;
                else
                    cell = Fit(text, width);
                if (k == 0) line += here ? "[" : "|";
                line += cell;
                line += here ? "]" : (leftOfHere ? "[" : "|");
            }
            return line;
        };

        std::vector<std::string> captions;
        for (std::int32_t c = 0; c < grid.ColumnCount(); ++c) captions.push_back(grid.Columns(c).Caption);
        p.lines.push_back(rowLine(captions, false, true));

        // The window of rows: as many as the grid shows, fewer when the terminal is short.
        const std::int32_t count = grid.RowCount();
        std::int32_t window = grid.VisibleRows();
        if (terminal_) window = std::max(1, std::min(window, size.rows - 7));
        const std::int32_t row = grid.Row();
        if (row > 0) {
            if (row < top_) top_ = row;
            if (row >= top_ + window) top_ = row - window + 1;
        }
        top_ = std::max(1, std::min(top_, std::max(1, count - window + 1)));
        const auto rows = grid.RowTexts(top_, window);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const bool current = top_ + static_cast<std::int32_t>(i) == row;
            if (current) p.current = static_cast<int>(p.lines.size());
            p.lines.push_back(rowLine(rows[i], current, false));
        }
        if (terminal_)
            for (std::size_t i = rows.size(); i < static_cast<std::size_t>(window); ++i) p.lines.emplace_back();

        std::string position = count == 0 ? "no rows" : "row " + std::to_string(row) + " of " + std::to_string(count);
        p.lines.push_back("-- " + position + " --");
        const auto status = Lines(dialog_.LblEstado.Caption);
        for (std::size_t i = 0; i < 2; ++i) {
            if (i < status.size())
                p.lines.push_back(Visible(status[i]));
            else if (terminal_)
                p.lines.emplace_back();
        }
        p.lines.push_back("Type to search  Left/Right: column  F4/F5: next/previous  F7: narrow  Enter: choose  Esc: cancel");
        return p;
    }

    // Shows the picture: on the terminal over the previous one, else as plain lines.
    void Show(std::ostream& out) {
        const ScreenSize size = terminal_ ? TerminalSize() : ScreenSize{1000, 100000};
        const ChooserPicture p = Draw(size);
        if (!terminal_) {
            out << '\n';
            for (const auto& line : p.lines) out << line << '\n';
            out << std::flush;
            return;
        }
        std::string frame = "\x1b[H";
        const auto width = static_cast<std::size_t>(std::max(1, size.columns - 1));
        for (std::size_t i = 0; i < p.lines.size() && static_cast<int>(i) < size.rows; ++i) {
            if (i) frame += "\r\n";
            const bool current = static_cast<int>(i) == p.current;
            if (current) frame += "\x1b[7m";
            frame += Clip(p.lines[i], width);
            if (current) frame += "\x1b[0m";
            frame += "\x1b[K";
        }
        frame += "\x1b[J";
        out << frame << std::flush;
    }

private:
    util::OrigenFilas& dialog_;
    bool terminal_;
    std::int32_t top_ = 1;
};

} // namespace

// --- ConsoleBackend: the dialogs ------------------------------------------------------------------

void ConsoleBackend::ShowDialog(util::FrmMsgBox& dialog, const runtime::ObjectPtr&) {
    dialog.Load();
    dialog.Show();
    dialog.Activate();

    const bool raw = RawTerminal();
    std::optional<TerminalSession> session;
    if (raw) session.emplace(out_, false);
    KeyInput keys(interactive_, raw, in_);

    auto showAll = [&] {
        PrintMsgBox(out_, dialog, interactive_);
        out_ << ButtonsLine(dialog) << (raw ? "" : "\n") << std::flush;
    };
    auto showButtons = [&] {
        if (raw)
            out_ << "\r\x1b[K" << ButtonsLine(dialog) << std::flush;
        else
            out_ << ButtonsLine(dialog) << '\n' << std::flush;
    };
    auto press = [&](int index) {
        if (raw) out_ << '\n';
        out_ << "-> " << Visible(dialog.Boton[static_cast<std::size_t>(index)].Caption) << '\n' << std::flush;
        dialog.Boton_Click(index);
    };
    showAll();

    while (dialog.Showing()) {
        const auto key = keys.Next();
        if (!key) {
            // Nobody can answer: what Escape gives, or the close box when no button cancels.
            if (raw) out_ << '\n';
            if (auto c = dialog.CancelButton()) {
                out_ << "-> " << Visible(dialog.Boton[static_cast<std::size_t>(*c)].Caption) << " ("
                     << Unattended(interactive_) << ")\n" << std::flush;
                dialog.Boton_Click(*c);
            } else {
                out_ << "-> closed (" << Unattended(interactive_) << ")\n" << std::flush;
                dialog.Unload(util::FrmMsgBox::vbFormControlMenu);
            }
            if (dialog.Showing()) dialog.Hide();  // never wait for a user that is not there
            break;
        }
        const int n = dialog.Botones();
        if (key->character >= '1' && key->character <= '9' && key->character - '1' < n) {
            const int index = key->character - '1';
            const auto& b = dialog.Boton[static_cast<std::size_t>(index)];
            if (b.Visible && b.Enabled) press(index);
        } else if (key->code == KeyReturn || key->code == KeySpace) {
            // Enter presses the button that has the focus (the default one at first); without a
            // focused button Enter goes to the default button, Space to none.
            if (auto f = dialog.FocusButton())
                press(*f);
            else if (key->code == KeyReturn)
                if (auto d = dialog.DefaultButton()) press(*d);
        } else if (key->code == KeyEscape) {
            if (auto c = dialog.CancelButton()) press(*c);
        } else if (key->code == KeyTab || key->code == KeyLeft || key->code == KeyRight || key->code == KeyUp ||
                   key->code == KeyDown) {
            const bool back = key->code == KeyLeft || key->code == KeyUp || (key->code == KeyTab && (key->shift & ShiftMask));
            if (auto next = NextFocus(dialog, dialog.FocusButton(), back ? -1 : 1)) {
                dialog.SetFocus(*next);
                showButtons();
            }
        } else if ((key->character == 's' || key->character == 'S') && dialog.cmdLogo.Enabled) {
            if (raw) out_ << '\n';
            dialog.cmdLogo_Click();
            // Back from the viewer, the message box is the active window again.
            if (dialog.Showing()) {
                dialog.Activate();
                showAll();
            }
        }
    }
}

void ConsoleBackend::ShowDialog(util::OutSQL& dialog) {
    dialog.Load();
    dialog.Show();

    const bool raw = RawTerminal();
    std::optional<TerminalSession> session;
    if (raw) session.emplace(out_, false);
    KeyInput keys(interactive_, raw, in_);

    const std::string rule(40, '-');
    out_ << "== " << Visible(dialog.Caption) << " ==\n" << rule << '\n';
    for (const auto& line : Lines(dialog.TxtSQL.Text)) out_ << Visible(line) << '\n';
    out_ << rule << '\n';
    for (const auto& b : dialog.OKButton) out_ << '[' << Visible(b.Caption) << "] ";
    out_ << (interactive_ ? "(Enter or Esc closes)" : "") << (raw ? "" : "\n") << std::flush;

    while (dialog.Showing()) {
        const auto key = keys.Next();
        if (!key) {
            if (raw) out_ << '\n';
            out_ << "-> closed (" << Unattended(interactive_) << ")\n" << std::flush;
            if (auto c = dialog.CancelButton())
                dialog.OKButton_Click(*c);
            else
                dialog.Unload(util::OutSQL::vbFormControlMenu);
            if (dialog.Showing()) dialog.Hide();
            break;
        }
        std::optional<int> button;
        if (key->code == KeyReturn) button = dialog.DefaultButton();
        if (key->code == KeyEscape) button = dialog.CancelButton();
        if (button) {
            if (raw) out_ << '\n';
            out_ << "-> " << Visible(dialog.OKButton[static_cast<std::size_t>(*button)].Caption) << '\n' << std::flush;
            dialog.OKButton_Click(*button);
        }
        // Other keys would edit the text box; nothing typed into it is returned, so they are let go.
    }
}

void ConsoleBackend::ShowDialog(util::OrigenFilas& dialog) {
    dialog.Load();
    dialog.Show();
    dialog.Activate();  // a failed loading unloads the dialog here
    if (!dialog.Showing()) return;

    const bool raw = RawTerminal();
    std::optional<TerminalSession> session;
    if (raw) session.emplace(out_, true);
    KeyInput keys(interactive_, raw, in_);
    ChooserView view(dialog, raw);
    view.Show(out_);

    util::DataGrid& grid = *dialog.grdOrigen();
    while (dialog.Showing()) {
        const auto key = keys.Next();
        if (!key) {
            session.reset();  // the answer is printed on the ordinary screen
            out_ << "-> Escape (" << Unattended(interactive_) << ")\n" << std::flush;
            dialog.Form_KeyDown(KeyEscape, 0);
            if (dialog.Showing()) dialog.Hide();
            break;
        }
        // Key preview: the form first, then the grid's handler, then the grid's own cursor keys.
        if (key->code != 0) {
            dialog.Form_KeyDown(key->code, key->shift);
            if (!dialog.Showing()) break;
            dialog.Grid_KeyDown(key->code, key->shift);
            if (!dialog.Showing()) break;
            if (grid.KeyDown(key->code, key->shift)) dialog.Grid_RowColChange();
            if (!dialog.Showing()) break;
        }
        // The character the key types, if any (Backspace among them; the other control keys type
        // nothing the grid takes).
        const std::int32_t c = key->character;
        if (c == KeyBack || (c >= 32 && c != 127 && !(key->shift & (CtrlMask | AltMask)))) dialog.Grid_KeyPress(c);
        if (!dialog.Showing()) break;
        view.Show(out_);
    }
}

} // namespace velmora::ui::console
