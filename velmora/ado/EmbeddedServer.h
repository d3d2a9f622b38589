#pragma once
// EmbeddedServer is the process-wide state of MariaDB's embedded-server library (libmariadbd), on
// which every Connection runs: the in-process database server and, through the same library, the
// client side of server connections. Connection uses it; hosts never do. The library can be
// started once per process and stopped only at its end, so this class starts it on first need and
// stops it when the process exits, after closing whatever connections are still open.
//
//   - StartEmbedded starts the in-process server on a data directory (created when missing,
//     locked against other processes through the file "velmora.lock" in it), quietly: its messages
//     go to the file "embedded.err" in the directory, never to the terminal (standard error is
//     redirected into that file while the server starts). The server reads no option file, no grant tables and no
//     network; its character set is utf8mb4 and its temporary files go to /tmp.
//   - A process that opens a server connection first still has to start the library: it starts it
//     on a private temporary directory (Aria only, removed at exit). Such a process cannot open an
//     embedded database afterwards.
//
// Thread model: every member may be called from any thread; the state is guarded by one mutex.
#include <string>

#include "velmora/ado/ConnectionString.h"

namespace velmora::ado {

class EmbeddedServer {
public:
    EmbeddedServer() = delete;

    // Starts the in-process server on `dataDirectory` with `engine` as the default storage engine
    // (Aria also leaves InnoDB out), or checks that the server already running serves that
    // directory (compared as absolute paths) with that engine. Raises a runtime::Error numbered
    // Connection::ProviderError, whose description names the directory, when: the directory cannot
    // be created or locked (another process uses it), the server fails to start (the description
    // carries the last lines of its message file), the process already runs the server on another
    // directory or with another engine, or the library was started for server connections only.
    // A failed start is final for the process: every later call raises the same error.
    static void StartEmbedded(const std::string& dataDirectory, ConnectionString::Engine engine);

    // Makes sure the library is started (see above) so that a server connection can be made.
    // Raises as StartEmbedded when the library cannot start.
    static void StartClient();

    // The absolute data directory of the running embedded server; empty when the library is not
    // started or was started for server connections only.
    static std::string DataDirectory();

    // Milliseconds the library took to start in this process (0 before it started).
    static double StartMilliseconds();

    // Prepares the calling thread for the library (once per thread; undone at thread exit).
    static void EnterThread();

    // Connections still open when the process exits are closed by calling `close(owner)` before
    // the library stops. A connection registers while open and unregisters when it closes.
    using CloseHook = void (*)(void* owner) noexcept;
    static void Register(void* owner, CloseHook close);
    static void Unregister(void* owner) noexcept;
};

} // namespace velmora::ado
