#pragma once
// Connection is the library's database connection, the stand-in of the data-access platform's
// Connection: it opens a session on MariaDB/MySQL - the in-process embedded database in a data
// directory, or a server over TCP or a Unix socket - runs statements on it and hands back their
// rows as in-memory record sets (Recordset, a static cursor). A host or the library's data
// environment creates it and holds it in a std::shared_ptr; the record sets it returns are
// independent of it (closing the connection does not close them). Session state (user variables
// such as @StBD, sql_mode, the selected database) lives as long as the connection stays open.
//
// Connection strings. Keys ignore letter case and blanks around them; pairs are separated by ";";
// a value may be written {in braces} to hold ";" (a "}" inside is written "}}"):
//
//   embedded:<data directory>[;Database=<name>][;Engine=InnoDB|Aria]
//   Embedded=<data directory>[;Database=<name>][;Engine=InnoDB|Aria]
//       The embedded database. The directory is created when missing; the database named is
//       created when missing (CREATE DATABASE IF NOT EXISTS) and selected. Engine is the default
//       storage engine of new tables: InnoDB (the default) or Aria; Aria leaves InnoDB out of the
//       process altogether, which makes a first start in an empty directory faster (InnoDB's first
//       start there can take a second) but leaves InnoDB tables of that directory unreadable until
//       it is opened with InnoDB again. One process serves one data directory with one engine:
//       the embedded server starts once per process, on the first embedded Open, and stops when
//       the process exits; another Open on the same directory shares it, an Open on another
//       directory or with another engine fails.
//       A directory used by another process fails at once (the lock is the file "velmora.lock" in
//       it). The server keeps quiet: its messages go to the file "embedded.err" in the directory,
//       and so does the process's standard error while the server starts.
//   Server=<host>[;Port=<n>][;User=<u>][;Password=<p>][;Database=<name>][;ConnectTimeout=<s>]
//   Socket=<path>[;User=<u>][;Password=<p>][;Database=<name>]
//       A server over TCP (Port defaults to 3306) or a Unix socket. Host is a synonym of Server,
//       Uid and User ID of User, Pwd of Password, Db of Database. The database named must exist;
//       it is selected. ConnectTimeout (seconds, default 15) bounds the connection attempt. A
//       process whose first connection is to a server starts the client library without an
//       embedded database of its own and cannot open an embedded one afterwards.
//   Every session uses the character set utf8mb4. The password never appears in an error text.
//
// Statements. One statement per call: a text with several statements separated by ";" fails with
// the server's syntax error (1064). A statement that fails raises a runtime::Error whose Number is
// the server's error number (mysql_errno: 1146 table doesn't exist, 1064 syntax, 1062 duplicate
// key, ...; client-side errors such as 2002/2003 cannot connect, 2013 lost connection) and whose
// Description is the server's message followed by the number and the statement, shortened;
// Source names the member and the statement. Stored procedures may return result sets: the first
// one is returned, the others are read and dropped.
//
// Parameters. The values travel inside the statement text, not as server-side bound parameters:
// ExecuteParams replaces each "?" placeholder (outside quoted texts, quoted names and comments -
// "#", "-- " and "/* */", executable comments included) with a literal of the matching value,
// written with the connection's own escaping (mysql_real_escape_string, which follows the
// session's NO_BACKSLASH_ESCAPES mode and character set), so that any text - quotes, backslashes,
// NUL, multi-byte UTF-8 - reaches the server exactly:
//   Null and Empty       NULL
//   Boolean              TRUE / FALSE
//   Byte, Integer, Long  the number
//   Single, Double       the shortest decimal text that reads back as the same value (NaN and
//                        infinities raise 3001)
//   Currency             the exact decimal with four decimals
//   Date                 'YYYY-MM-DD', or 'YYYY-MM-DD HH:MM:SS' when it has a time
//   String               'escaped text'
//   Object, Error        raise adErr::DataConversion (3421)
// A count of values that differs from the count of placeholders raises 3001. Error texts of
// ExecuteParams show the statement with its placeholders, never the values.
//
// Column types of a result, mapped to DataTypeEnum (value kind as stored by the record set, see
// FieldSpec.h):
//   TINYINT(1), BOOL, BIT(1)           adBoolean          Boolean (0 False, any other True)
//   TINYINT / TINYINT UNSIGNED         adTinyInt / adUnsignedTinyInt      Integer / Byte
//   SMALLINT, YEAR                     adSmallInt         Integer
//   SMALLINT UNSIGNED                  adUnsignedSmallInt Long
//   MEDIUMINT, INT                     adInteger          Long
//   MEDIUMINT / INT UNSIGNED           adUnsignedInt      Double
//   BIGINT / BIGINT UNSIGNED           adBigInt / adUnsignedBigInt        Double
//   BIT(M), M > 1                      adBigInt           Double (the bits as an unsigned number)
//   FLOAT / DOUBLE                     adSingle / adDouble
//   DECIMAL(p,s)                       adNumeric          Double; Precision p, NumericScale s
//   DATE                               adDBDate           Date
//   TIME                               adDBTime           Date: the signed duration in days
//                                                         (a time of day is its fraction of a day)
//   DATETIME, TIMESTAMP                adDBTimeStamp      Date (fractions of a second dropped)
//   CHAR / VARCHAR, ENUM, SET          adChar / adVarChar String
//   TINYTEXT .. LONGTEXT               adLongVarChar      String
//   BINARY / VARBINARY                 adBinary / adVarBinary             String holding the bytes
//   TINYBLOB .. LONGBLOB, GEOMETRY     adLongVarBinary    String holding the bytes
//   JSON (MySQL servers)               adLongVarWChar     String
//   the NULL type (SELECT NULL)        adVarChar          Null
// SQL NULL is Null. Zero dates ('0000-00-00', a zero month or day) and dates before the year 100
// are Null. DefinedSize is the column's width in characters for text (bytes for binary types,
// capped at 2147483647). Attributes: adFldUpdatable always (the record set is in memory),
// adFldIsNullable | adFldMayBeNull unless the column is NOT NULL, adFldKeyColumn for primary-key
// columns, adFldFixed for fixed-width types, CHAR and BINARY, adFldLong for TEXT and BLOB columns.
// Field names are the result's column labels as the server sends them, repeated or empty ones
// included ("SELECT a.id, b.id" gives two fields named "id"; a name finds the first).
//
// Thread model: one thread per connection at a time; different connections may be used from
// different threads.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/ado/Enums.h"
#include "velmora/runtime/Object.h"
#include "velmora/runtime/Variant.h"

namespace velmora::ado {

class Recordset;

class Connection : public runtime::Object {
public:
    // The number of errors raised when the database cannot be reached for reasons of the library
    // rather than of a server (the embedded server cannot start, its directory is in use, another
    // directory is already served): the platform's "Unspecified error" (0x80004005).
    static constexpr std::int32_t ProviderError = static_cast<std::int32_t>(0x80004005u);

    Connection();
    ~Connection() override;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    std::string TypeName() const override { return "Connection"; }

    // The connection string, as given (see above). Assigning it is allowed only while closed
    // (adErr::ObjectOpen, 3705, otherwise); it is parsed when the connection opens.
    const std::string& ConnectionString() const noexcept;
    void ConnectionString(std::string text);

    // Opens the session described by ConnectionString() / by `connectionString` (which then
    // becomes the property). Raises 3705 when already open; 3001 for a malformed connection
    // string; ProviderError when the embedded server cannot serve the directory; the client
    // library's or server's error number and message when the connection or the database
    // selection fails (2002, 2003, 1045 access denied, 1049 unknown database, ...). A failed Open
    // leaves the connection closed.
    void Open();
    void Open(const std::string& connectionString);

    // Ends the session (its user variables and temporary tables go with it). Closing a closed
    // connection does nothing. Record sets already returned stay open.
    void Close() noexcept;

    // adStateOpen while open, adStateClosed otherwise.
    ObjectStateEnum State() const noexcept;

    // Runs one statement. A statement that yields rows (SELECT, SHOW, a procedure's result set)
    // returns an open record set holding all of them, cursor adOpenStatic, lock `lockType` (the
    // record set is editable in memory unless adLockReadOnly, the default); any other statement
    // returns a closed record set. `recordsAffected` receives the rows changed, inserted or
    // deleted, and -1 for statements that yield rows. Raises 3704 when the connection is closed
    // and the server's error for a failing statement (see above).
    std::shared_ptr<Recordset> Execute(const std::string& sql, LockTypeEnum lockType = adLockReadOnly);
    std::shared_ptr<Recordset> Execute(const std::string& sql, std::int64_t& recordsAffected,
                                       LockTypeEnum lockType = adLockReadOnly);

    // As Execute, with the "?" placeholders of `sql` replaced by `params` (see above).
    std::shared_ptr<Recordset> ExecuteParams(const std::string& sql, const std::vector<runtime::Variant>& params,
                                             LockTypeEnum lockType = adLockReadOnly);
    std::shared_ptr<Recordset> ExecuteParams(const std::string& sql, const std::vector<runtime::Variant>& params,
                                             std::int64_t& recordsAffected, LockTypeEnum lockType = adLockReadOnly);

    // The statement text ExecuteParams sends for `sql` and `params` (same rules and errors), for
    // statements that have to travel as text. Raises 3704 when closed.
    std::string BindParams(std::string_view sql, const std::vector<runtime::Variant>& params) const;

    // `text` as a complete string literal for this session: in single quotes, escaped with the
    // connection's escaping. Raises 3704 when closed.
    std::string EscapeLiteral(std::string_view text) const;

    // True when the session's sql_mode includes NO_BACKSLASH_ESCAPES (backslashes are ordinary
    // characters in literals, quotes are escaped by doubling), as the server last reported it.
    // Raises 3704 when closed.
    bool NoBackslashEscapes() const;

    // True for a session on the embedded database. Raises 3704 when closed.
    bool IsEmbedded() const;

    // The server's version text ("10.11.19-MariaDB-...-embedded"). Raises 3704 when closed.
    std::string ServerVersion() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string connectionString_;
};

} // namespace velmora::ado
