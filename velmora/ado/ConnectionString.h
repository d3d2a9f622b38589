#pragma once
// ConnectionString is the parsed form of the text a Connection is opened with: which database to
// reach (the in-process embedded database in a data directory, or a MariaDB/MySQL server over TCP
// or a Unix socket) and how. Connection parses the text on Open and keeps the result for as long
// as it is open; nothing else holds one. The syntax is documented in Connection.h.
//
// The password is kept only to hand it to the client library; Describe() and every error text
// this class raises leave it out.
#include <cstdint>
#include <string>
#include <string_view>

namespace velmora::ado {

class ConnectionString {
public:
    enum class Target { Embedded, Server };
    enum class Engine { InnoDB, Aria };

    // Parses `text`. Raises adErr::InvalidArgument (3001) with a description naming the offending
    // key (never the password's value) for: an empty text, a pair without "=", an unknown or
    // repeated key, an unterminated {braced} value, a port or timeout that is not a number in
    // range, an empty data directory, keys that belong to the other target (Server with Embedded,
    // Engine without Embedded), and a server text with neither Server nor Socket.
    static ConnectionString Parse(std::string_view text);

    Target target = Target::Embedded;

    // Embedded: the data directory as written, and the engine new tables get by default.
    std::string dataDirectory;
    Engine engine = Engine::InnoDB;

    // Server: host name or address (empty with only a socket), TCP port (0: the library's
    // default, 3306), Unix socket path, user, password and connect timeout in seconds.
    std::string host;
    std::uint32_t port = 0;
    std::string socket;
    std::string user;
    std::string password;
    std::uint32_t connectTimeout = 15;

    // The database to use (both targets; empty: none selected).
    std::string database;

    // A one-line description for messages: the target and the non-secret keys; a password shows
    // as "Password=***".
    std::string Describe() const;
};

} // namespace velmora::ado
