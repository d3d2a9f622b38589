// The command-line host's form commands on a fresh sample database (`velmora init` into a temporary
// data directory first; the user's home is never touched). The tmux tests run `velmora open` in a
// detached tmux session (160 x 50) and answer the voucher-type chooser of MOVCONTABLE as a user
// would; every wait is bounded and each test has its own tmux server (socket), killed at the end.
// The other tests run the host without a terminal (menu, open, edit with answers from a file) and
// read what it prints.
#include <gtest/gtest.h>
#include <sys/wait.h>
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
// The build may define the path of the host; this fallback only lets the file compile when it does
// not.
#define VELMORA_APP_BINARY ""
#endif

// A status of -1 means that the command could not be started or did not end by a normal exit, for
// example because a signal stopped it. An exit code from the command itself is 0 or more.
struct Output {
    std::string text;
    int status = -1;
};

// Runs a shell command (standard input from the file `input`, /dev/null by default) and returns
// what it printed on standard output and its exit status.
Output Shell(const std::string& command, const std::string& input = "/dev/null") {
    Output o;
    // The input redirection goes at the end, so in a compound command it would apply to the last
    // part only. The path is wrapped in plain single quotes and therefore must not contain one.
    // Standard error is not captured unless the command itself carries 2>&1, which the tests for
    // error messages add.
    if (FILE* p = ::popen((command + " <'" + input + "'").c_str(), "r")) {
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) o.text.append(buffer, n);
        // pclose waits for the command and returns a wait status, not an exit code. WEXITSTATUS
        // has a meaning only when WIFEXITED holds.
        const int st = ::pclose(p);
        o.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }
    return o;
}

// Nothing can be escaped inside single quotes in the shell, so each quote closes the string, adds
// an escaped quote and opens the string again: o'r becomes 'o'\''r'.
std::string Quote(const std::string& text) {
    std::string q = "'";
    for (char c : text) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

bool HaveTmux() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

// A fresh temporary directory holding the sample database (created by `velmora init`), removed at
// the end.
class SampleDatabase {
public:
    // mkdtemp replaces the X characters in the buffer it is given, so the pattern must be a
    // writable array and not a literal. If it fails, dir_ stays empty, which the fixture's SetUp
    // checks before it uses the database.
    SampleDatabase() {
        char pattern[] = "/tmp/velmora-open-XXXXXX";
        if (const char* made = ::mkdtemp(pattern)) dir_ = made;
    }
    // The error_code overload keeps a failed removal from throwing out of a destructor. Nothing is
    // removed when no directory was made.
    ~SampleDatabase() {
        std::error_code ignored;
        if (!dir_.empty()) fs::remove_all(dir_, ignored);
    }
    // A copy would remove the same directory a second time, possibly while the first object still
    // needs it.
    SampleDatabase(const SampleDatabase&) = delete;
    SampleDatabase& operator=(const SampleDatabase&) = delete;

    const std::string& Dir() const { return dir_; }
    // The --db option's value.
    std::string ConnectionString() const { return "embedded:" + dir_ + "/data;Database=velmora_sample"; }
    // `velmora <args> --db <this database>`, ready for the shell.
    std::string Host(const std::string& args) const {
        // The connection string holds a semicolon, which would end the shell command if it were
        // not quoted. The arguments go in as they are, so callers quote their own values. They may
        // also contain 2>&1, because the shell accepts a redirection before the remaining
        // arguments.
        return Quote(VELMORA_APP_BINARY) + " " + args + " --db " + Quote(ConnectionString());
    }
    // This must run before the other host commands, since it creates the database they open.
    Output Init() const { return Shell(Host("init")); }

private:
    std::string dir_;
};

// One tmux server of its own with one session running `script`; killed at the end.
class TmuxSession {
public:
    // The process number and a running count make the socket name unique, so sessions of one run
    // or of several parallel runs do not meet. The first session of process 4711 gets
    // velmora-open-4711-1.
    explicit TmuxSession(const std::string& dir) : dir_(dir) {
        static int serial = 0;
        socket_ = "velmora-open-" + std::to_string(::getpid()) + "-" + std::to_string(++serial);
    }
    // Killing the server also ends the script's closing sleep. The session is a local of the test
    // body and the database a member of the fixture, so the server is gone before its directory is
    // removed.
    ~TmuxSession() { Tmux("kill-server"); }
    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;

    // The stream is a temporary, so the script is flushed and closed before tmux starts. With -f
    // /dev/null the user's tmux settings play no part. The session is detached, so true means only
    // that it was created; the host may still be starting.
    bool Start(const std::string& script) {
        const fs::path file = fs::path(dir_) / "run.sh";
        std::ofstream(file) << script;
        return std::system(("tmux -L " + socket_ + " -f /dev/null new-session -d -s t -x 160 -y 50 " +
                            Quote("sh " + file.string()) + " >/dev/null 2>&1")
                               .c_str()) == 0;
    }
    // The words are tmux key names such as Enter or Escape and are passed on unquoted. Type uses
    // -l instead, which sends its text letter by letter even when it spells a key name.
    void Keys(const std::string& names) { Tmux("send-keys -t t " + names); }
    void Type(const std::string& text) { Tmux("send-keys -t t -l " + Quote(text)); }
    // Only the visible pane is captured, so text that has scrolled off the 50 rows is not found.
    std::string Screen() { return Shell("tmux -L " + socket_ + " capture-pane -p -t t 2>/dev/null").text; }
    // The screen is read about every 50 ms until the text appears or the time is up, and at least
    // once even with a limit of zero. On a timeout the last screen is returned without a failure,
    // so callers must search it again and can print it in their message. The steady clock keeps a
    // change of system time from stretching or cutting the wait.
    std::string WaitForText(const std::string& text, double seconds = 15) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        std::string screen;
        do {
            screen = Screen();
            if (screen.find(text) != std::string::npos) return screen;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        } while (std::chrono::steady_clock::now() < end);
        return screen;
    }

private:
    void Tmux(const std::string& args) { std::system(("tmux -L " + socket_ + " " + args + " >/dev/null 2>&1").c_str()); }
    std::string dir_;
    std::string socket_;
};

// GoogleTest builds a new fixture object for each test, so each one starts with its own new
// database. A test may change titles or insert products without affecting the others.
class VelmoraHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The checks here are fatal, and a fatal failure in SetUp keeps the test body from
        // running. A missing host or a failed init is thus reported once, with its output, and not
        // as a row of misleading text mismatches.
        ASSERT_TRUE(fs::exists(VELMORA_APP_BINARY)) << "the command-line host is missing: " << VELMORA_APP_BINARY;
        ASSERT_FALSE(db.Dir().empty());
        const Output init = db.Init();
        ASSERT_EQ(init.status, 0) << init.text;
        ASSERT_NE(init.text.find("Sample database ready"), std::string::npos) << init.text;
    }
    SampleDatabase db;
};

class VelmoraOpenTmuxTest : public VelmoraHostTest {
protected:
    void SetUp() override {
        // The check comes before the base SetUp, so no database is built for a test that is going
        // to be skipped. The skip returns from SetUp and the test body does not run.
        if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed: the prompts cannot be answered on a terminal here";
        VelmoraHostTest::SetUp();
    }
    // The wrapper: runs the host, prints its exit status, then stays so that the screen can be read.
    std::string Script(const std::string& args) const {
        // The echo must follow the host directly, because $? holds the status of the last command.
        // The text [exit marks the end of the run for WaitForText, and the sleep of 60 seconds
        // outlasts its default wait of 15.
        return "cd " + Quote(db.Dir()) + "\n" + db.Host(args) + "\necho \"[exit $?]\"\nsleep 60\n";
    }
};

TEST_F(VelmoraOpenTmuxTest, OpenMovContableAnswersTheVoucherChooserAndPrintsTheFilter) {
    TmuxSession tmux(db.Dir());
    ASSERT_TRUE(tmux.Start(Script("open MOVCONTABLE --user cajero")));
    // The chooser offers the cashier's voucher types only (RC and CE).
    std::string screen = tmux.WaitForText("Buscando por: IdComprobante");
    // A timeout returns a screen too, so the text is looked for again. The check is fatal because
    // typing into a chooser that never opened would prove nothing.
    ASSERT_NE(screen.find("Buscando por: IdComprobante"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Recibo de caja"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Comprobante de egreso"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("Nota cr"), std::string::npos) << screen;

    // The echoed search text shows that the chooser has taken both letters, and the marker in
    // front of [RC that the matching row is the current one. Only then does Enter confirm it.
    tmux.Type("RC");
    screen = tmux.WaitForText("Buscando: << RC >>");
    EXPECT_NE(screen.find(">[RC"), std::string::npos) << screen;
    tmux.Keys("Enter");

    // The wait is for the marker without its number, so a host that fails ends the wait at once
    // and shows its status instead of using up the whole time.
    screen = tmux.WaitForText("[exit ");
    EXPECT_NE(screen.find("[exit 0]"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Form MOVCONTABLE: Movimientos contables"), std::string::npos) << screen;
    // The answer ends up in the form's filter as a quoted text value, and the next check finds the
    // same choice reported by name.
    EXPECT_NE(screen.find("filter:  WHERE TipoComprobante = 'RC'"), std::string::npos) << screen;
    EXPECT_NE(screen.find("chosen: TipoComprobante = RC"), std::string::npos) << screen;
    // The cashier may add but neither edit nor delete.
    EXPECT_NE(screen.find("rights: add yes, edit no, delete no"), std::string::npos) << screen;
    EXPECT_NE(screen.find("key tables: movimientos_contables (key IdMovimiento)"), std::string::npos) << screen;
}

TEST_F(VelmoraOpenTmuxTest, EscapeInTheVoucherChooserCancelsTheOpening) {
    TmuxSession tmux(db.Dir());
    ASSERT_TRUE(tmux.Start(Script("open MOVCONTABLE --user cajero")));
    std::string screen = tmux.WaitForText("Buscando por: IdComprobante");
    ASSERT_NE(screen.find("Buscando por: IdComprobante"), std::string::npos) << screen;
    tmux.Keys("Escape");
    // Cancelling counts as a failure for the caller: status 1, a message naming the user, and no
    // form definition printed.
    screen = tmux.WaitForText("[exit ");
    EXPECT_NE(screen.find("[exit 1]"), std::string::npos) << screen;
    EXPECT_NE(screen.find("was not opened for user 'cajero'"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("Form MOVCONTABLE"), std::string::npos) << screen;
}

TEST_F(VelmoraHostTest, MenuListsTheFormsOfTheUserWithTheirRights) {
    const Output o = Shell(db.Host("menu --user cajero"));
    EXPECT_EQ(o.status, 0) << o.text;
    // The padding and the accented letter are part of the expected text, so a change in column
    // width breaks the check. The last three columns are the add, edit and delete rights, the same
    // as open prints for this form.
    EXPECT_NE(o.text.find("CAJA        | Movimientos de caja   | Tesorería    | yes     | yes    | no"),
              std::string::npos)
        << o.text;
    EXPECT_NE(o.text.find("MOVCONTABLE | Movimientos contables | Contabilidad | yes     | no     | no"),
              std::string::npos)
        << o.text;
    // The cashier has no grant for CLIENTES, so the form is left out of the list rather than shown
    // with every right refused.
    EXPECT_EQ(o.text.find("CLIENTES"), std::string::npos) << o.text;
    EXPECT_NE(o.text.find("(2 rows)"), std::string::npos) << o.text;
}

TEST_F(VelmoraHostTest, MenuOfAUserWithoutRowsFails) {
    // After the shell has undone the quoting, the user name is x'; DROP TABLE formularios; --. It
    // matches no user, so the command ends with status 1. The message is read through 2>&1.
    const Output o = Shell(db.Host("menu --user 'x'\\''; DROP TABLE formularios; --' 2>&1"));
    EXPECT_EQ(o.status, 1) << o.text;
    EXPECT_NE(o.text.find("may open no form"), std::string::npos) << o.text;
    // The user name was a literal: the metadata is still there.
    const Output after = Shell(db.Host("menu --user admin"));
    EXPECT_EQ(after.status, 0) << after.text;
    // The five rows are admin's five grants. The list could not be built if the table named in the
    // user name were gone.
    EXPECT_NE(after.text.find("(5 rows)"), std::string::npos) << after.text;
}

TEST_F(VelmoraHostTest, OpenCajaTakesTheProgramValuesAndPrintsTheDefinition) {
    // Standard input is /dev/null, so no question could be answered here. The branch and the till
    // in the filter are filled in without one, the first as a bare number and the second as a
    // quoted text.
    const Output o = Shell(db.Host("open CAJA"));
    EXPECT_EQ(o.status, 0) << o.text;
    EXPECT_NE(o.text.find("Form CAJA: Movimientos de caja"), std::string::npos) << o.text;
    EXPECT_NE(o.text.find("AND Sucursal = 1 AND Puesto = '1'"), std::string::npos) << o.text;
    EXPECT_NE(o.text.find("rights: add yes, edit yes, delete no"), std::string::npos) << o.text;
    EXPECT_NE(o.text.find("EtiquetaST=Total caja"), std::string::npos) << o.text;
    EXPECT_NE(o.text.find("fields (11):"), std::string::npos) << o.text;
}

TEST_F(VelmoraHostTest, OpenJsonWritesOneDocument) {
    // The form is named by its menu item here, and mnuCAJA must lead to the code CAJA.
    const Output o = Shell(db.Host("open --item mnuCAJA --json"));
    EXPECT_EQ(o.status, 0) << o.text;
    // This check is fatal because front() on an empty string is undefined and the substr below
    // would start out of range.
    ASSERT_FALSE(o.text.empty());
    EXPECT_EQ(o.text.front(), '{') << o.text;
    // With the opening brace checked above, this shows that no other output stands before or after
    // the document, so a program can parse it whole.
    EXPECT_EQ(o.text.substr(o.text.size() - 2), "}\n") << o.text;
    EXPECT_NE(o.text.find("\"code\":\"CAJA\""), std::string::npos) << o.text;
    EXPECT_NE(o.text.find("\"rights\":{\"add\":true,\"edit\":true,\"delete\":false}"), std::string::npos) << o.text;
    EXPECT_NE(o.text.find("\"name\":\"Valor\",\"index\":9,\"type\":\"NUMERO\""), std::string::npos) << o.text;
    // The closing double quote is part of the search, so the filter must end right after the till
    // value.
    EXPECT_NE(o.text.find("Sucursal = 1 AND Puesto = '1'\""), std::string::npos) << o.text;
}

TEST_F(VelmoraHostTest, OpenJsonEscapesQuotesBackslashesAndControlCharacters) {
    // The title becomes: Caja "uno" \ <tab> dos
    Output o = Shell(db.Host("sql \"UPDATE formularios SET Titulo = CONCAT('Caja ', CHAR(34), 'uno', CHAR(34), ' ', "
                             "CHAR(92), ' ', CHAR(9), ' dos') WHERE IdForm = 'CAJA'\""));
    ASSERT_EQ(o.status, 0) << o.text;
    o = Shell(db.Host("open CAJA --json"));
    EXPECT_EQ(o.status, 0) << o.text;
    EXPECT_NE(o.text.find("\"title\":\"Caja \\\"uno\\\" \\\\ \\t dos\""), std::string::npos) << o.text;
}

TEST_F(VelmoraHostTest, OpenAFormWithoutRightsOrAnUnknownCodeFails) {
    // Three causes end with status 1 but have their own messages: a form the user has no grant
    // for, a code that does not exist, and a user with no forms at all.
    Output o = Shell(db.Host("open CLIENTES --user cajero 2>&1"));
    EXPECT_EQ(o.status, 1) << o.text;
    EXPECT_NE(o.text.find("No tiene permisos para usar este Formulario"), std::string::npos) << o.text;
    EXPECT_NE(o.text.find("was not opened for user 'cajero'"), std::string::npos) << o.text;
    o = Shell(db.Host("open NOEXISTE 2>&1"));
    EXPECT_EQ(o.status, 1) << o.text;
    EXPECT_NE(o.text.find("'NOEXISTE' was not opened"), std::string::npos) << o.text;
    o = Shell(db.Host("open CAJA --user nadie 2>&1"));
    EXPECT_EQ(o.status, 1) << o.text;
    EXPECT_NE(o.text.find("user 'nadie' may open no form"), std::string::npos) << o.text;
}

TEST_F(VelmoraHostTest, ADatabaseThatCannotBeOpenedIsReportedWithItsError) {
    // Host is not used because it would add the sample database's --db option; this command brings
    // its own. Nothing is expected to listen on port 1, so the connection fails.
    const Output o = Shell(Quote(VELMORA_APP_BINARY) +
                         " menu --db 'Server=127.0.0.1;Port=1;User=u;Password=secreto;Database=x' 2>&1");
    EXPECT_EQ(o.status, 1) << o.text;
    EXPECT_NE(o.text.find("velmora: error "), std::string::npos) << o.text;
    // The password from the connection string must not be repeated in the error message.
    EXPECT_EQ(o.text.find("secreto"), std::string::npos) << o.text;
}

TEST_F(VelmoraHostTest, EditAsksEachFieldPrintsTheInsertAndRunStoresIt) {
    // The file holds one line per question, in field order: seven lines for the seven columns. An
    // empty line keeps the value shown in brackets, so Unidad stays UND, and the last three stay
    // 19, 0 and 0.
    const std::string answers = db.Dir() + "/answers.txt";
    // IdProducto, Descripcion (with a quote and a backslash), Unidad kept, Precio, the rest kept.
    std::ofstream(answers) << "900\nLapiz O'Neil \\ rojo\n\n12.5\n\n\n\n";
    Output o = Shell(db.Host("edit PRODUCTOS"), answers);
    EXPECT_EQ(o.status, 0) << o.text;
    EXPECT_NE(o.text.find("Unidad (TEXTOSL) [UND]: "), std::string::npos) << o.text;
    // Texts are quoted and numbers are bare. The quote and the backslash of the description are
    // both doubled, while the prompt took them as typed.
    EXPECT_NE(o.text.find("INSERT INTO productos (IdProducto, Descripcion, Unidad, Precio, PorcentajeIva, "
                          "Existencia, Activo) VALUES ('900', 'Lapiz O''Neil \\\\ rojo', 'UND', 12.5, 19, 0, 0);"),
              std::string::npos)
        << o.text;
    // Without --run nothing was stored.
    o = Shell(db.Host("sql \"SELECT Descripcion FROM productos WHERE IdProducto = '900'\""));
    EXPECT_NE(o.text.find("(0 rows)"), std::string::npos) << o.text;

    // Each Shell call opens the answers file from its start, so the same answers serve a second
    // run.
    o = Shell(db.Host("edit PRODUCTOS --run"), answers);
    EXPECT_EQ(o.status, 0) << o.text;
    EXPECT_NE(o.text.find("1 row inserted"), std::string::npos) << o.text;
    o = Shell(db.Host("sql \"SELECT Descripcion, Precio FROM productos WHERE IdProducto = '900'\""));
    // The stored text has one quote and one backslash again, so the doubling in the statement was
    // undone by the server and did not reach the data.
    EXPECT_NE(o.text.find("Lapiz O'Neil \\ rojo | 12.5"), std::string::npos) << o.text;
}

TEST_F(VelmoraHostTest, EditOfAnExistingRecordUpdatesOnlyTheChangedField) {
    const std::string answers = db.Dir() + "/answers.txt";
    // IdProducto kept, Descripcion changed (a quote and a backslash), the rest kept.
    std::ofstream(answers) << "\nResma O'Neil \\ 80 g\n\n\n\n\n\n\n";
    // With a key the prompts offer the record's present values, so empty answers leave fields
    // unchanged. Only Descripcion gets a new value, and it alone appears in the SET part.
    Output o = Shell(db.Host("edit PRODUCTOS --key P001 --run"), answers);
    EXPECT_EQ(o.status, 0) << o.text;
    EXPECT_NE(o.text.find("Descripcion (TEXTOSL) [Resma de papel carta 75 g]: "), std::string::npos) << o.text;
    EXPECT_NE(o.text.find("UPDATE productos SET Descripcion = 'Resma O''Neil \\\\ 80 g' WHERE IdProducto = 'P001'"),
              std::string::npos)
        << o.text;
    EXPECT_NE(o.text.find("1 row updated"), std::string::npos) << o.text;
    o = Shell(db.Host("sql \"SELECT Descripcion FROM productos WHERE IdProducto = 'P001'\""));
    EXPECT_NE(o.text.find("Resma O'Neil \\ 80 g"), std::string::npos) << o.text;
    // A key that names no record.
    o = Shell(db.Host("edit PRODUCTOS --key NOPE 2>&1"), answers);
    EXPECT_EQ(o.status, 1) << o.text;
    // An unknown key is an error; it does not turn the command into an insert.
    EXPECT_NE(o.text.find("no record of productos has IdProducto = NOPE"), std::string::npos) << o.text;
}

TEST_F(VelmoraHostTest, EditOfAFormTheUserMayNotOpenFails) {
    const Output o = Shell(db.Host("edit CLIENTES --user cajero 2>&1"));
    EXPECT_EQ(o.status, 1) << o.text;
    EXPECT_NE(o.text.find("was not opened for user 'cajero'"), std::string::npos) << o.text;
    // The refusal comes before any statement is composed, so the output holds no INSERT.
    EXPECT_EQ(o.text.find("INSERT"), std::string::npos) << o.text;
}

} // namespace
