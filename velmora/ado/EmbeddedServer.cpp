/*
 * Starts MariaDB's in-process library at most once per process, on a given data directory or, when
 * only server connections are needed, on a temporary one, and stops it at process exit. Both start
 * methods lock the one shared ServerState, check its phase and leave the real start to
 * StartLocked. A successful start registers Shutdown, which calls the close hooks of owners still
 * registered, ends the library and then gives up the directory lock. A thread prepares itself
 * through EnterThread once the library runs, and a thread-local destructor undoes that.
 */
#include "velmora/ado/EmbeddedServer.h"

// The server's own client header: libmariadbd is built against it (its MYSQL layout differs from
// Connector/C's). EMBEDDED_LIBRARY keeps the C API names unprefixed, as the library exports them.
#define EMBEDDED_LIBRARY 1
#include <server/mysql.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "velmora/ado/Connection.h"
#include "velmora/runtime/Error.h"

namespace velmora::ado {

namespace fs = std::filesystem;

namespace {

const char* const Source = "Connection.Open";
const char* const MessageFile = "embedded.err";
const char* const LockFile = "velmora.lock";

const char* EngineName(ConnectionString::Engine e) { return e == ConnectionString::Engine::Aria ? "Aria" : "InnoDB"; }

[[noreturn]] void Fail(const std::string& text) { throw runtime::Error(Connection::ProviderError, text, Source); }

// The last few non-empty lines of the server's message file (for a failed start).
std::string LastMessages(const fs::path& file) {
    std::ifstream in(file);
    std::deque<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        lines.push_back(line);
        // Dropping the front line as soon as there are five keeps the newest four: a file with
        // lines a to f gives "c | d | e | f". A file that cannot be opened gives an empty string.
        if (lines.size() > 4) lines.pop_front();
    }
    std::string r;
    for (const std::string& l : lines) r += (r.empty() ? "" : " | ") + l;
    return r;
}

// The phase moves from NotStarted to Running or Failed, and from Running to Failed at exit; it
// never goes back, because the library is not started twice. The fields clientOnly, dir, engine
// and startThread describe the start only once the phase has reached Running.
struct ServerState {
    std::mutex mu;
    enum class Phase { NotStarted, Running, Failed } phase = Phase::NotStarted;
    bool clientOnly = false;
    fs::path dir;            // absolute data directory
    ConnectionString::Engine engine = ConnectionString::Engine::InnoDB;
    std::string failure;     // description of a failed start
    std::vector<std::string> args; // the server keeps pointers into its arguments: kept to the end
    std::vector<char*> argv;
    int lockFd = -1;
    double startMs = 0;
    std::thread::id startThread;
    std::map<void*, EmbeddedServer::CloseHook> open;
};

// Never destroyed: connections destroyed late in the process exit may still unregister.
ServerState& State() {
    static ServerState* s = new ServerState;
    return *s;
}

// Runs at process exit: closes the connections still open and stops the library.
void Shutdown() {
    ServerState& s = State();
    std::map<void*, EmbeddedServer::CloseHook> open;
    {
        std::lock_guard lock(s.mu);
        // The hooks are taken out under the lock but called after it is released. A hook may lead
        // to Unregister, which locks the same non-recursive mutex and would deadlock otherwise; it
        // then finds nothing to erase.
        open.swap(s.open);
    }
    // The exiting thread may never have used the library, and the hooks about to run on it may
    // call into it.
    mysql_thread_init();
    for (auto& [owner, close] : open) close(owner);
    std::lock_guard lock(s.mu);
    if (s.phase != ServerState::Phase::Running) return;
    mysql_library_end();
    s.phase = ServerState::Phase::Failed;
    s.failure = "The database library has already stopped: the process is exiting.";
    // The directory lock is released only after the library has ended, so another process cannot
    // take the directory while this one still writes there.
    if (s.lockFd >= 0) ::close(s.lockFd);
    s.lockFd = -1;
    if (s.clientOnly) {
        std::error_code ec;
        fs::remove_all(s.dir, ec);
    }
}

// Redirects the process's stderr into `file` while it lives: the server prints a few messages
// there before its message file is open.
class QuietStderr {
public:
    explicit QuietStderr(const fs::path& file) {
        std::fflush(stderr);
        // O_APPEND makes each write land at the end of the file, so redirected output and the
        // server's own messages do not overwrite each other.
        int target = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0640);
        if (target < 0) return;
        saved_ = ::dup(STDERR_FILENO);
        if (saved_ >= 0 && ::dup2(target, STDERR_FILENO) < 0) {
            ::close(saved_);
            saved_ = -1;
        }
        ::close(target);
    }
    ~QuietStderr() {
        // A redirection that could not be set up leaves -1 here, and stderr was then never
        // changed, so there is nothing to restore.
        if (saved_ < 0) return;
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

// Starts the library on `dir` (state locked by the caller). Raises on failure, recording it.
void StartLocked(ServerState& s, const fs::path& dir, ConnectionString::Engine engine, bool clientOnly) {
    const std::string where = "\"" + dir.string() + "\"";
    // Used once the library itself has refused to start: the text is stored and later start calls
    // raise it again. The plain Fail calls below leave the phase at NotStarted, so after a busy or
    // unusable directory another start may be tried.
    auto failFinal = [&](const std::string& text) {
        s.phase = ServerState::Phase::Failed;
        s.failure = text;
        Fail(text);
    };

    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir))
        Fail("The embedded database cannot use the data directory " + where + ": " +
             (ec ? ec.message() : std::string("it is not a directory")) + ".");

    // Our own lock: a second process on the same directory fails at once (the server itself would
    // wait for its files for half a minute, printing to the terminal).
    int fd = ::open((dir / LockFile).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0640);
    if (fd < 0)
        Fail("The embedded database cannot write to the data directory " + where + ": " +
             std::generic_category().message(errno) + ".");
    // The lock belongs to the open descriptor, not to the file's existence: a leftover lock file
    // blocks nobody, and the system drops the lock if the process dies. LOCK_NB makes a busy
    // directory fail at once.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        Fail("The data directory " + where +
             " is in use by another process; one embedded database serves one process.");
    }

    // The first entry takes the place of the program name, and --no-defaults must be the first
    // option after it to be honoured.
    s.args = {"velmora",
              "--no-defaults",
              "--datadir=" + dir.string(),
              "--skip-grant-tables",
              "--skip-networking",
              "--character-set-server=utf8mb4",
              "--log-error=" + (dir / MessageFile).string(),
              std::string("--tmpdir=") + P_tmpdir,
              std::string("--default-storage-engine=") + EngineName(engine)};
    if (engine == ConnectionString::Engine::Aria) {
        s.args.push_back("--skip-innodb");
    } else {
        s.args.push_back("--innodb-buffer-pool-size=32M");
        s.args.push_back("--innodb-log-file-size=16M");
    }
    s.argv.clear();
    // The pointers are taken only after the last push_back, since a growing vector moves its
    // strings and would leave them dangling. The closing nullptr is not part of the count passed
    // to the library.
    for (std::string& a : s.args) s.argv.push_back(a.data());
    s.argv.push_back(nullptr);

    const auto t0 = std::chrono::steady_clock::now();
    int rc;
    {
        QuietStderr quiet(dir / MessageFile);
        rc = mysql_library_init(static_cast<int>(s.args.size()), s.argv.data(), nullptr);
    }
    s.startMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    if (rc != 0) {
        ::close(fd);
        std::string detail = LastMessages(dir / MessageFile);
        failFinal("The embedded database could not start in " + where +
                  (detail.empty() ? std::string(".") : ": " + detail));
    }
    s.lockFd = fd;
    s.phase = ServerState::Phase::Running;
    s.clientOnly = clientOnly;
    s.dir = dir;
    s.engine = engine;
    s.startThread = std::this_thread::get_id();
    // Registered only after a successful start, so Shutdown is registered once and does not run
    // for a library that never started.
    std::atexit(Shutdown);
}

// The calling thread's use of the library, ended when the thread exits.
struct ThreadUse {
    bool entered = false;
    ~ThreadUse() {
        // The starting thread is left out: mysql_library_init prepared it, and its data must last
        // until mysql_library_end.
        if (entered && std::this_thread::get_id() != State().startThread) mysql_thread_end();
    }
};

} // namespace

void EmbeddedServer::StartEmbedded(const std::string& dataDirectory, ConnectionString::Engine engine) {
    std::error_code ec;
    // A relative path is resolved against the current directory at the time of the call, and
    // "/data/./db/" becomes "/data/db/". Symbolic links are not followed, so two links to one
    // directory count as different directories.
    fs::path dir = fs::absolute(fs::path(dataDirectory), ec).lexically_normal();
    if (ec) Fail("The data directory \"" + dataDirectory + "\" cannot be resolved: " + ec.message() + ".");
    // "/data/db/" and "/data/db" name the same directory.
    if (!dir.has_filename() && dir != dir.root_path()) dir = dir.parent_path();

    ServerState& s = State();
    std::lock_guard lock(s.mu);
    switch (s.phase) {
    case ServerState::Phase::NotStarted: StartLocked(s, dir, engine, false); return;
    case ServerState::Phase::Failed: Fail(s.failure);
    case ServerState::Phase::Running: break;
    }
    if (s.clientOnly)
        Fail("The embedded database cannot start in \"" + dir.string() +
             "\": this process started MariaDB's library for server connections, and the library starts only once "
             "per process. Open the embedded database before any server connection.");
    if (s.dir != dir)
        Fail("The embedded database of this process already serves \"" + s.dir.string() +
             "\"; it cannot also serve \"" + dir.string() + "\" (one data directory per process).");
    if (s.engine != engine)
        Fail(std::string("The embedded database in \"") + s.dir.string() + "\" runs with the " + EngineName(s.engine) +
             " engine; it cannot be opened with Engine=" + EngineName(engine) + " in the same process.");
}

void EmbeddedServer::StartClient() {
    ServerState& s = State();
    std::lock_guard lock(s.mu);
    switch (s.phase) {
    // A running embedded server is good enough here, since the same library also makes server
    // connections.
    case ServerState::Phase::Running: return;
    case ServerState::Phase::Failed: Fail(s.failure);
    case ServerState::Phase::NotStarted: break;
    }
    std::string pattern = std::string(P_tmpdir) + "/velmora-client-XXXXXX";
    // mkdtemp replaces the six X's in place, so from here on pattern holds the real directory
    // name.
    if (::mkdtemp(pattern.data()) == nullptr)
        Fail("The database library cannot create its private directory under " + std::string(P_tmpdir) + ": " +
             std::generic_category().message(errno) + ".");
    try {
        StartLocked(s, fs::path(pattern), ConnectionString::Engine::Aria, true);
    } catch (...) {
        // Shutdown removes the temporary directory only after a successful start, so a failed one
        // has to remove it here before passing the error on.
        std::error_code ec;
        fs::remove_all(pattern, ec);
        throw;
    }
}

std::string EmbeddedServer::DataDirectory() {
    ServerState& s = State();
    std::lock_guard lock(s.mu);
    if (s.phase != ServerState::Phase::Running || s.clientOnly) return {};
    return s.dir.string();
}

double EmbeddedServer::StartMilliseconds() {
    ServerState& s = State();
    std::lock_guard lock(s.mu);
    return s.startMs;
}

void EmbeddedServer::EnterThread() {
    thread_local ThreadUse use;
    if (use.entered) return;
    mysql_thread_init();
    use.entered = true;
}

void EmbeddedServer::Register(void* owner, CloseHook close) {
    ServerState& s = State();
    std::lock_guard lock(s.mu);
    // An owner has one hook; registering it again replaces the earlier one.
    s.open[owner] = close;
}

void EmbeddedServer::Unregister(void* owner) noexcept {
    ServerState& s = State();
    std::lock_guard lock(s.mu);
    s.open.erase(owner);
}

} // namespace velmora::ado
