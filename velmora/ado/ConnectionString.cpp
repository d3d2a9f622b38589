/*
 * Turns a connection string into a ConnectionString value, or throws an AdoError that says which
 * part is malformed. Parse reads the text left to right: an optional short-form prefix first, then
 * Key=Value pairs, each handed to one local lambda that folds the key to a canonical name, refuses
 * repeats and stores the value. Rules that involve several keys are checked only after the whole
 * text is read, so pairs may come in any order. The set of canonical names seen drives both the
 * repeat check and those final checks. Describe goes the other way, giving a readable summary with
 * the password masked.
 */
#include "velmora/ado/ConnectionString.h"

#include <charconv>
#include <set>

#include "velmora/ado/AdoError.h"
#include "velmora/ado/Enums.h"

namespace velmora::ado {

namespace {

const char* const Source = "Connection.Open";

// Being [[noreturn]], it lets callers use it as a plain statement in a failing branch. It adds the
// closing period itself, so `what` is passed without one.
[[noreturn]] void Bad(const std::string& what) {
    throw AdoError(adErr::InvalidArgument, "Connection string: " + what + ".", Source);
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Works on ASCII letters alone and ignores the locale, so bytes of UTF-8 text pass through
// unchanged.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The key folded for look-up: ASCII lower case, blanks removed ("Connect Timeout" -> "connecttimeout").
std::string FoldKey(std::string_view key) {
    std::string r;
    for (char c : key)
        if (!IsBlank(c)) r += LowerAscii(c);
    return r;
}

// Only `s` is folded, so `prefix` must already be in lower case.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (LowerAscii(s[i]) != prefix[i]) return false;
    return true;
}

// The canonical name of a key (as it appears in messages), or "" for an unknown key.
std::string CanonicalKey(const std::string& folded) {
    if (folded == "embedded") return "Embedded";
    if (folded == "engine") return "Engine";
    if (folded == "server" || folded == "host") return "Server";
    if (folded == "port") return "Port";
    if (folded == "socket") return "Socket";
    if (folded == "user" || folded == "uid" || folded == "userid") return "User";
    if (folded == "password" || folded == "pwd") return "Password";
    if (folded == "database" || folded == "db") return "Database";
    if (folded == "connecttimeout") return "ConnectTimeout";
    return {};
}

// from_chars skips no blanks and takes no sign for an unsigned type, so "+80" and "-1" fail. The
// end check refuses trailing text such as "80x", and a number too big for 32 bits fails through
// `ec`. For Port, 70000 parses but is refused by `hi`.
std::uint32_t ParseNumber(const std::string& key, std::string_view value, std::uint32_t lo, std::uint32_t hi) {
    std::uint32_t n = 0;
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
    if (value.empty() || ec != std::errc() || end != value.data() + value.size() || n < lo || n > hi)
        Bad("the value of " + key + " must be a whole number from " + std::to_string(lo) + " to " +
            std::to_string(hi) + ", not \"" + std::string(value) + "\"");
    return n;
}

} // namespace

ConnectionString ConnectionString::Parse(std::string_view text) {
    ConnectionString cs;
    std::set<std::string> seen;
    std::string_view rest = text;

    auto assign = [&](std::string_view rawKey, std::string value) {
        std::string key = CanonicalKey(FoldKey(rawKey));
        if (key.empty()) Bad("unknown key \"" + std::string(TrimBlanks(rawKey)) + "\"");
        // Canonical names are compared, so synonyms collide: "Server=a;Host=b" is refused as
        // Server given twice.
        if (!seen.insert(key).second) Bad("the key " + key + " is given twice");
        if (key == "Embedded") {
            if (value.empty()) Bad("the data directory after Embedded is empty");
            cs.dataDirectory = std::move(value);
        } else if (key == "Engine") {
            std::string v = FoldKey(value);
            if (v == "innodb") cs.engine = Engine::InnoDB;
            else if (v == "aria") cs.engine = Engine::Aria;
            else Bad("Engine must be InnoDB or Aria, not \"" + value + "\"");
        } else if (key == "Server") {
            cs.host = std::move(value);
        } else if (key == "Port") {
            cs.port = ParseNumber(key, value, 1, 65535);
        } else if (key == "Socket") {
            cs.socket = std::move(value);
        } else if (key == "User") {
            cs.user = std::move(value);
        } else if (key == "Password") {
            cs.password = std::move(value);
        } else if (key == "Database") {
            cs.database = std::move(value);
        } else if (key == "ConnectTimeout") {
            cs.connectTimeout = ParseNumber(key, value, 1, 3600);
        }
    };

    if (TrimBlanks(text).empty()) Bad("the text is empty");

    // The short form "embedded:<dir>" takes everything up to the first ";" as the directory.
    std::string_view trimmed = TrimBlanks(text);
    // For "embedded:/data;Database=x" the directory is "/data" and the loop below continues with
    // "Database=x". Braces have no special meaning here. Going through `assign` records Embedded
    // as seen, so a later "Embedded=" pair counts as a repeat.
    if (StartsWithNoCase(trimmed, "embedded:")) {
        std::string_view after = trimmed.substr(9);
        std::size_t semi = after.find(';');
        assign("Embedded", std::string(TrimBlanks(after.substr(0, semi))));
        rest = semi == std::string_view::npos ? std::string_view() : after.substr(semi + 1);
    }

    std::size_t i = 0;
    while (i < rest.size()) {
        // Skip blanks and empty pairs (";;", a trailing ";").
        while (i < rest.size() && (IsBlank(rest[i]) || rest[i] == ';')) ++i;
        if (i >= rest.size()) break;
        std::size_t eq = rest.find('=', i);
        std::size_t semi = rest.find(';', i);
        // A ";" before the next "=" means this piece has no "=" of its own. Without the test,
        // "abc;Port=1" would give the key "abc;Port".
        if (eq == std::string_view::npos || (semi != std::string_view::npos && semi < eq)) {
            std::string_view piece = TrimBlanks(rest.substr(i, semi == std::string_view::npos ? semi : semi - i));
            Bad("\"" + std::string(piece) + "\" is not a Key=Value pair");
        }
        std::string_view rawKey = rest.substr(i, eq - i);
        if (TrimBlanks(rawKey).empty()) Bad("a value has no key before its \"=\"");
        std::size_t j = eq + 1;
        while (j < rest.size() && IsBlank(rest[j])) ++j;
        std::string value;
        // Braces count only as the first non-blank character of the value; further on, "{" is
        // ordinary text. Blanks inside the braces are kept, whereas a plain value is trimmed.
        if (j < rest.size() && rest[j] == '{') {
            // {braced value}: may hold ";" and "="; "}}" stands for "}".
            ++j;
            bool closed = false;
            while (j < rest.size()) {
                if (rest[j] == '}') {
                    // The doubled brace must be tested before the closing one, or the value would
                    // end too early: "{a}}b;c}" gives "a}b;c".
                    if (j + 1 < rest.size() && rest[j + 1] == '}') {
                        value += '}';
                        j += 2;
                        continue;
                    }
                    ++j;
                    closed = true;
                    break;
                }
                value += rest[j++];
            }
            // The key has not been checked yet at this point, so an unknown one is shown in
            // messages as it was typed.
            std::string keyName = CanonicalKey(FoldKey(rawKey));
            if (keyName.empty()) keyName = std::string(TrimBlanks(rawKey));
            if (!closed) Bad("the {braced} value of " + keyName + " has no closing \"}\"");
            while (j < rest.size() && IsBlank(rest[j])) ++j;
            if (j < rest.size() && rest[j] != ';') Bad("text follows the {braced} value of " + keyName);
        } else {
            // The key ended at the first "=", so later ones belong to the value: "Password=a=b"
            // gives "a=b".
            std::size_t end = rest.find(';', j);
            if (end == std::string_view::npos) end = rest.size();
            value = std::string(TrimBlanks(rest.substr(j, end - j)));
            j = end;
        }
        assign(rawKey, std::move(value));
        // `j` stands on the ";" or at the end of the text; the skip at the top of the loop steps
        // over the separator.
        i = j;
    }

    // `seen` tells that a key was given even when its value is empty or equals a default, which
    // the fields alone could not show.
    const bool embedded = seen.count("Embedded") != 0;
    const bool server = seen.count("Server") != 0 || seen.count("Socket") != 0;
    if (embedded) {
        for (const char* k : {"Server", "Port", "Socket", "User", "Password", "ConnectTimeout"})
            if (seen.count(k)) Bad(std::string("the key ") + k + " does not apply to the embedded database");
        cs.target = Target::Embedded;
    } else {
        if (seen.count("Engine")) Bad("the key Engine applies only to the embedded database (Embedded=...)");
        if (!server)
            Bad("name a data directory (embedded:<dir> or Embedded=<dir>) or a server (Server=... or Socket=...)");
        // An empty Server is accepted as long as Socket has a value.
        if (cs.host.empty() && cs.socket.empty()) Bad("the value of Server is empty");
        if (seen.count("Port") && cs.host.empty()) Bad("the key Port needs a Server");
        cs.target = Target::Server;
    }
    return cs;
}

// Empty fields are left out, and a password shows only as "***", so its text never enters the
// result. A host "db1" with port 3307 and user "ann" gives: server "db1" port 3307, user "ann".
std::string ConnectionString::Describe() const {
    if (target == Target::Embedded) {
        std::string r = "embedded database in \"" + dataDirectory + "\"";
        if (!database.empty()) r += ", database \"" + database + "\"";
        return r;
    }
    std::string r = "server ";
    if (!host.empty()) {
        r += "\"" + host + "\"";
        if (port != 0) r += " port " + std::to_string(port);
    }
    if (!socket.empty()) r += (host.empty() ? "" : ", ") + std::string("socket \"") + socket + "\"";
    if (!user.empty()) r += ", user \"" + user + "\"";
    if (!password.empty()) r += ", Password=***";
    if (!database.empty()) r += ", database \"" + database + "\"";
    return r;
}

} // namespace velmora::ado
