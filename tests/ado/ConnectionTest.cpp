// Tests of the database connection: connection strings, the mapping of column types onto record
// set fields and values, parameters, server errors and sessions. They run on TestDatabase (an
// embedded database in a temporary directory, or the server named by VELMORA_TEST_SERVER).
#include "ErrorCapture.h"
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iomanip>
#include <ostream>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "TestDatabase.h"
#include "velmora/ado/Connection.h"
#include "velmora/ado/ConnectionString.h"
#include "velmora/ado/Field.h"
#include "velmora/ado/Fields.h"
#include "velmora/ado/Recordset.h"
#include "velmora/runtime/Conversions.h"
#include "velmora/runtime/DateTime.h"
#include "velmora/runtime/Error.h"
#include "velmora/runtime/Variant.h"

namespace velmora::runtime {
// Failures show a Variant as its kind and text ("Double:0.1"); static: each test file may have its own.
[[maybe_unused]] static void PrintTo(const Variant& v, std::ostream* os) {
    *os << v.TypeName();
    // The byte count shows differences that printed text hides, such as an embedded zero byte. In
    // the last branch, 17 significant digits are enough to tell any two different doubles apart.
    // Kinds without a printable value show their type name alone.
    if (v.IsString()) {
        *os << ":\"" << v.AsString() << "\" (" << v.AsString().size() << " bytes)";
    } else if (v.IsDate()) {
        *os << ":" << v.AsDate().serial;
    } else if (!v.IsNull() && !v.IsEmpty() && !v.IsObject() && !v.IsError()) {
        *os << ":" << std::setprecision(17) << CDbl(v);
    }
}
} // namespace velmora::runtime

namespace velmora::ado {
namespace {

using runtime::Variant;
using ::testing::HasSubstr;
using ::testing::Not;
using velmora::dbtest::TestDatabase;

using velmora::test::ErrorOf;

// Tests that need two sessions call this twice; temporary tables and user variables made through
// one result are not seen through the other.
std::shared_ptr<Connection> Connect() { return TestDatabase::Instance().Connect(); }

// The single value of a one-row, one-column query.
Variant Scalar(Connection& c, const std::string& sql) {
    auto rs = c.Execute(sql);
    // This is an EXPECT because the fatal ASSERT macros can only be used in functions returning
    // void. After a wrong count the function still goes on to read the first value.
    EXPECT_EQ(rs->RecordCount(), 1) << sql;
    return rs->Value(0);
}

// The time parts default to midnight, so the same helper builds the expected values of DATE and
// DATETIME columns.
Variant When(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    runtime::DateParts p;
    p.year = y;
    p.month = mo;
    p.day = d;
    p.hour = h;
    p.minute = mi;
    p.second = s;
    return Variant(runtime::MakeDate(p));
}

// --- Connection strings ---------------------------------------------------------------------

TEST(ConnectionStringParse, ReadsBothTargetsAndTheirKeys) {
    // The engine name is matched without regard to case: "aria" selects Engine::Aria.
    auto e = ConnectionString::Parse("embedded:/var/db/app;Database=forms;Engine=aria");
    EXPECT_EQ(e.target, ConnectionString::Target::Embedded);
    EXPECT_EQ(e.dataDirectory, "/var/db/app");
    EXPECT_EQ(e.database, "forms");
    EXPECT_EQ(e.engine, ConnectionString::Engine::Aria);

    // Blanks around keys and values are dropped, "db" is accepted for Database, a trailing
    // semicolon adds no empty pair, and the engine is InnoDB when none is named.
    auto k = ConnectionString::Parse("  Embedded = {/data/a;b} ; db=x;");
    EXPECT_EQ(k.target, ConnectionString::Target::Embedded);
    EXPECT_EQ(k.dataDirectory, "/data/a;b") << "a braced value may hold ';'";
    EXPECT_EQ(k.database, "x");
    EXPECT_EQ(k.engine, ConnectionString::Engine::InnoDB);

    // Uid and Pwd are other spellings of the user and password keys, and "Connect Timeout" may
    // contain a blank. The braced password is read as "p;w", then "}}" as one "}", then "d", and
    // the last brace closes it, giving "p;w}d".
    auto s = ConnectionString::Parse("Server=db.example;Port=3307;Uid=ana;Pwd={p;w}}d};Database=erp;Connect Timeout=5");
    EXPECT_EQ(s.target, ConnectionString::Target::Server);
    EXPECT_EQ(s.host, "db.example");
    EXPECT_EQ(s.port, 3307u);
    EXPECT_EQ(s.user, "ana");
    EXPECT_EQ(s.password, "p;w}d") << "'}}' inside braces is one '}'";
    EXPECT_EQ(s.database, "erp");
    EXPECT_EQ(s.connectTimeout, 5u);

    // A socket alone is enough to select the server target; the host then stays empty instead of
    // receiving a default.
    auto u = ConnectionString::Parse("socket=/run/mysqld/mysqld.sock;USER=root");
    EXPECT_EQ(u.target, ConnectionString::Target::Server);
    EXPECT_EQ(u.socket, "/run/mysqld/mysqld.sock");
    EXPECT_TRUE(u.host.empty());
    EXPECT_EQ(u.user, "root");
}

TEST(ConnectionStringParse, RejectsMalformedTextsNamingTheProblemButNeverThePassword) {
    struct Case {
        const char* text;
        const char* expected; // part of the description
    };
    // The cases cover a missing target, unknown, repeated and empty keys, numbers that are out of
    // range or not whole, unbalanced braces, and keys that belong to the other kind of target.
    // "Server=h;Host=g" counts as a repetition because Host is another name for Server.
    const Case cases[] = {
        {"", "empty"},
        {"Database=x", "name a data directory"},
        {"embedded:", "data directory after Embedded is empty"},
        {"Server=h;Colour=blue", "unknown key \"Colour\""},
        {"Server=h;Host=g", "Server is given twice"},
        {"Server=h;Port=70000", "Port must be a whole number from 1 to 65535"},
        {"Server=h;Port=33a", "not \"33a\""},
        {"Server=h;ConnectTimeout=0", "ConnectTimeout"},
        {"Server=h;just-words", "not a Key=Value pair"},
        {"Server=h;=v", "no key"},
        {"Server=h;Password={secret", "Password has no closing"},
        {"Server=h;Password={secret}x", "text follows the {braced} value of Password"},
        {"embedded:/d;Server=h", "Server does not apply to the embedded database"},
        {"embedded:/d;Password=secret", "Password does not apply"},
        {"Server=h;Engine=Aria", "Engine applies only to the embedded database"},
        {"embedded:/d;Engine=MyISAM", "Engine must be InnoDB or Aria"},
        {"Port=3306", "name a data directory"},
        {"Socket=;User=u", "Server is empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        runtime::Error e = ErrorOf([&] { ConnectionString::Parse(c.text); });
        // Every malformed text raises the same number, so only the description tells the problems
        // apart.
        EXPECT_EQ(e.Number(), adErr::InvalidArgument);
        EXPECT_THAT(e.Description(), HasSubstr(c.expected));
        // The check runs for each case, but it matters for the three whose text contains "secret".
        // Two of them break the braces around the password itself, where quoting the faulty piece
        // would reveal it.
        EXPECT_THAT(e.Description(), Not(HasSubstr("secret")));
    }
}

TEST(ConnectionStringParse, DescribeLeavesThePasswordOut) {
    auto s = ConnectionString::Parse("Server=h;User=u;Password=hunter2;Database=d");
    // The description still has to identify the target, so the host appears in quotes while the
    // password becomes a fixed mask that does not show its length.
    EXPECT_THAT(s.Describe(), HasSubstr("\"h\""));
    EXPECT_THAT(s.Describe(), HasSubstr("Password=***"));
    EXPECT_THAT(s.Describe(), Not(HasSubstr("hunter2")));
}

// --- Opening and closing --------------------------------------------------------------------

TEST(ConnectionOpen, OpensClosesAndReopensWithAFreshSession) {
    Connection c;
    // A new object starts closed. Escaping a literal needs an open session just as executing does,
    // because the escaping rules depend on the session's sql_mode.
    EXPECT_EQ(c.State(), adStateClosed);
    EXPECT_EQ(ErrorOf([&] { c.Execute("SELECT 1"); }).Number(), adErr::ObjectClosed);
    EXPECT_EQ(ErrorOf([&] { c.EscapeLiteral("x"); }).Number(), adErr::ObjectClosed);

    c.Open(TestDatabase::Instance().ConnectionString());
    EXPECT_EQ(c.State(), adStateOpen);
    // The connection keeps the text it was opened with, which lets the later Open without an
    // argument use it again.
    EXPECT_EQ(c.ConnectionString(), TestDatabase::Instance().ConnectionString());
    EXPECT_EQ(c.IsEmbedded(), !TestDatabase::Instance().IsServer());
    EXPECT_EQ(Scalar(c, "SELECT DATABASE()"), Variant(TestDatabase::Instance().Database()));
    // While a session is open, neither a second Open nor a new connection string is accepted, so
    // the stored text keeps describing the session in use.
    EXPECT_EQ(ErrorOf([&] { c.Open(); }).Number(), adErr::ObjectOpen);
    EXPECT_EQ(ErrorOf([&] { c.ConnectionString("embedded:/elsewhere"); }).Number(), adErr::ObjectOpen);

    // A user variable lives as long as its session, so it serves as a marker: if it still had its
    // value after Close and Open, the old session would have been reused.
    c.Execute("SET @kept = 'before close'");
    EXPECT_EQ(Scalar(c, "SELECT @kept"), Variant("before close"));
    c.Close();
    EXPECT_EQ(c.State(), adStateClosed);
    c.Close(); // closing twice does nothing
    EXPECT_EQ(ErrorOf([&] { c.Execute("SELECT 1"); }).Number(), adErr::ObjectClosed);

    c.Open();
    EXPECT_EQ(c.State(), adStateOpen);
    EXPECT_TRUE(Scalar(c, "SELECT @kept").IsNull()) << "a reopened connection is a new session";
}

TEST(ConnectionOpen, EverySessionUsesUtf8mb4) {
    auto c = Connect();
    auto rs = c->Execute("SELECT @@character_set_client, @@character_set_connection, @@character_set_results");
    // The three settings govern how statements are read, how literals are interpreted and how
    // results are sent back; a difference in one of them could alter text on its way.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(rs->Value(i), Variant("utf8mb4")) << i;
    // The text has seven characters but twelve bytes in UTF-8: two each for ñ and ú, four for the
    // emoji, and one for each of the other four. A session that misread the encoding would report
    // another length.
    EXPECT_EQ(c->ExecuteParams("SELECT CHAR_LENGTH(?)", {Variant("ñandú 🎉")})->Value(0), Variant(std::int32_t{7}));
}

TEST(ConnectionOpen, AMalformedConnectionStringLeavesTheConnectionClosed) {
    Connection c;
    // The bad port is found while the text is parsed. The same object must then still accept a
    // good string, so the failed attempt may not leave it half open.
    EXPECT_EQ(ErrorOf([&] { c.Open("Server=h;Port=x"); }).Number(), adErr::InvalidArgument);
    EXPECT_EQ(c.State(), adStateClosed);
    c.Open(TestDatabase::Instance().ConnectionString());
    EXPECT_EQ(c.State(), adStateOpen);
}

TEST(ConnectionOpen, AnUnreachableServerRaisesTheClientErrorWithoutThePassword) {
    Connect(); // the library is started (embedded or for the test server)
    struct Case {
        std::string text;
        std::int32_t number;
    };
    // These numbers come from the client library, not from a server: 2003 is a failed TCP
    // connection and 2002 a failed connection through a local socket. The connection must pass
    // them on unchanged.
    const Case cases[] = {
        {"Server=127.0.0.1;Port=1;User=nobody;Password=s3cr3t-pw;ConnectTimeout=5", 2003},
        {"Socket=/nonexistent/velmora.sock;User=nobody;Password=s3cr3t-pw", 2002},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        Connection c;
        runtime::Error e = ErrorOf([&] { c.Open(k.text); });
        EXPECT_EQ(e.Number(), k.number) << e.Description();
        EXPECT_THAT(e.Description(), HasSubstr("Can't connect"));
        // The password is looked for in the source as well as in the description, since either may
        // end up in a log.
        EXPECT_THAT(e.Description(), Not(HasSubstr("s3cr3t-pw")));
        EXPECT_THAT(e.Source(), Not(HasSubstr("s3cr3t-pw")));
        EXPECT_EQ(c.State(), adStateClosed);
    }
}

TEST(ConnectionOpen, OneProcessServesOneEmbeddedDirectory) {
    // Connecting first ties the process to the fixture's database, so that the attempt below is
    // the second one.
    Connect();
    // The process id in the name keeps test runs that execute at the same time from touching each
    // other's directory.
    const std::string other = "/tmp/velmora-other-" + std::to_string(::getpid());
    Connection c;
    runtime::Error e = ErrorOf([&] { c.Open("embedded:" + other); });
    // The number is the same in both modes of the fixture: with an embedded database another
    // directory is already in use, and with a server the library was started for server
    // connections.
    EXPECT_EQ(e.Number(), Connection::ProviderError);
    EXPECT_THAT(e.Description(), HasSubstr(other));
    EXPECT_EQ(c.State(), adStateClosed);
    std::error_code ec;
    // The overload with an error code does not throw when the removal fails, and a directory that
    // does not exist is no error at all.
    std::filesystem::remove_all(other, ec);
    // What follows needs the fixture's embedded directory, which does not exist when a server is
    // used.
    if (TestDatabase::Instance().IsServer()) return;

    // The same directory (written differently) is shared; another engine is not.
    c.Open("Embedded=" + TestDatabase::Instance().Directory() + "/;Database=second_db;Engine=Aria");
    EXPECT_EQ(Scalar(c, "SELECT DATABASE()"), Variant("second_db")) << "a missing embedded database is created";
    c.Close();
    // The engine is settled when the library starts, here as Aria, so a request for InnoDB in the
    // same directory is refused and the message names the engine in use.
    e = ErrorOf([&] { c.Open("embedded:" + TestDatabase::Instance().Directory() + ";Engine=InnoDB"); });
    EXPECT_EQ(e.Number(), Connection::ProviderError);
    EXPECT_THAT(e.Description(), HasSubstr("Aria"));
}

// The rules that hold for the whole process are checked in child processes of their own
// (death-test children, started afresh), where the library has not started yet.
[[noreturn]] void ExitWithErrorOf(const std::function<void()>& f) {
    // The child reports its outcome by exit code: 3 for a runtime::Error, 0 when nothing was
    // raised, and 1 where a test's own preparation fails. The tests expect 3, so the other two
    // outcomes fail them.
    try {
        f();
    } catch (const runtime::Error& e) {
        // The parent matches its pattern against standard error, so the number and the description
        // must both be written there before the exit.
        std::fprintf(stderr, "number=%d %s\n", e.Number(), e.Description().c_str());
        std::exit(3); // exit handlers run: the library stops and removes what it created
    }
    std::exit(0);
}

TEST(ConnectionProcess, ADirectoryLockedByAnotherProcessFailsAtOnce) {
    // In the "threadsafe" style the test program is executed again for the child instead of
    // continuing from a fork. Without it the child would inherit a library that earlier tests in
    // the same process may have started.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ExitWithErrorOf([] {
                    std::string dir = "/tmp/velmora-locked-XXXXXX";
                    // mkdtemp replaces the six X characters in place, so it needs the string's own
                    // writable buffer; afterwards dir holds the real name.
                    if (::mkdtemp(dir.data()) == nullptr) std::_Exit(1);
                    // Another open file description holding the lock stands for another process.
                    int fd = ::open((dir + "/velmora.lock").c_str(), O_RDWR | O_CREAT, 0600);
                    // flock locks belong to the open file description, so a second open of the
                    // same file conflicts even within one process. The descriptor stays open on
                    // purpose, because closing it would release the lock before the connection
                    // tries to take it.
                    if (fd < 0 || ::flock(fd, LOCK_EX) != 0) std::_Exit(1);
                    Connection c;
                    try {
                        c.Open("embedded:" + dir);
                    } catch (...) {
                        // The directory is removed before the error travels on, because the helper
                        // that receives it ends the process.
                        std::filesystem::remove_all(dir);
                        throw;
                    }
                }),
                ::testing::ExitedWithCode(3),
                "number=-2147467259 The data directory \"/tmp/velmora-locked-.*\" is in use by another process");
}

TEST(ConnectionProcess, AProcessThatStartedForAServerCannotOpenAnEmbeddedDatabase) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ExitWithErrorOf([] {
                    Connection server;
                    try {
                        // Nothing is expected to listen on port 1, but the failed attempt is
                        // enough: it starts the client library in server mode, which is the state
                        // this test needs.
                        server.Open("Server=127.0.0.1;Port=1;ConnectTimeout=5");
                    } catch (const runtime::Error& e) {
                        // Another error would mean that the preparation went wrong. It leaves with
                        // code 1 so that it cannot be taken for the expected refusal.
                        if (e.Number() != 2003) std::_Exit(1);
                    }
                    Connection embedded;
                    embedded.Open("embedded:/tmp/velmora-never-created");
                }),
                ::testing::ExitedWithCode(3), "number=-2147467259 .*started MariaDB's library for server connections");
    // This runs in the parent once the child has ended. The refusal has to come before the data
    // directory is created, otherwise a mistaken call would leave files behind.
    EXPECT_FALSE(std::filesystem::exists("/tmp/velmora-never-created"));
}

TEST(ConnectionOpen, ConnectionsWorkFromOtherThreads) {
    auto shared = Connect();
    // Each thread writes to its own element and is joined before the values are read, so no lock
    // is needed. The vector must keep its size while the threads run.
    std::vector<Variant> seen(3);
    std::vector<std::thread> threads;
    for (int i = 0; i < 2; ++i) {
        // The index is captured by value because the loop changes it while the thread may still be
        // starting.
        threads.emplace_back([&seen, i] {
            auto own = Connect();
            seen[i] = own->ExecuteParams("SELECT ? * 10", {Variant(std::int32_t{i + 1})})->Value(0);
        });
    }
    for (auto& t : threads) t.join();
    // The connection made on the main thread is used here from another one, but not by two threads
    // at once: the temporary thread is joined in the same statement.
    std::thread([&] { seen[2] = shared->Execute("SELECT 'from a thread'")->Value(0); }).join();
    EXPECT_EQ(seen[0], Variant(std::int32_t{10}));
    EXPECT_EQ(seen[1], Variant(std::int32_t{20}));
    EXPECT_EQ(seen[2], Variant("from a thread"));
}

// --- Column types ---------------------------------------------------------------------------

struct TypeCase {
    const char* column;  // column definition
    const char* literal; // inserted SQL literal
    // The expected type of the record set's field. Several column types may share one, as ENUM,
    // SET and VARCHAR do with adVarChar.
    DataTypeEnum type;
    // The kind of the value counts as well as its amount. Binary values are built with an explicit
    // length because a zero byte would otherwise end the string.
    Variant value;
    // Left empty, the size check is skipped, as for numbers, dates, LONGTEXT, ENUM and SET.
    std::optional<std::int32_t> definedSize = std::nullopt;
};

TEST(ConnectionTypes, EveryColumnTypeMapsToItsFieldTypeAndValueKind) {
    // Integers that do not fit their natural kind are widened: 65535 becomes a 32-bit integer, and
    // unsigned INT and both BIGINT types become Double. The largest unsigned BIGINT is therefore
    // rounded to 2^64. In BIT(12), b'101000000001' is 2048 + 512 + 1 = 2561. A one-digit TINYINT
    // is a Boolean, and -7 is true because it is not zero. Times are fractions of a day, negative
    // ones included; fractions of a second are cut off, not rounded, and zero dates read as Null.
    const TypeCase cases[] = {
        {"TINYINT(1)", "1", adBoolean, Variant(true)},
        {"BOOLEAN", "0", adBoolean, Variant(false)},
        {"TINYINT(1)", "-7", adBoolean, Variant(true)},
        {"TINYINT", "-5", adTinyInt, Variant(std::int16_t{-5})},
        {"TINYINT UNSIGNED", "200", adUnsignedTinyInt, Variant(std::uint8_t{200})},
        {"SMALLINT", "-30000", adSmallInt, Variant(std::int16_t{-30000})},
        {"SMALLINT UNSIGNED", "65535", adUnsignedSmallInt, Variant(std::int32_t{65535})},
        {"YEAR", "2024", adSmallInt, Variant(std::int16_t{2024})},
        {"MEDIUMINT", "-8000000", adInteger, Variant(std::int32_t{-8000000})},
        {"INT", "-2147483648", adInteger, Variant(std::int32_t{-2147483647 - 1})},
        {"INT UNSIGNED", "4294967295", adUnsignedInt, Variant(4294967295.0)},
        {"BIGINT", "-9007199254740992", adBigInt, Variant(-9007199254740992.0)},
        {"BIGINT UNSIGNED", "18446744073709551615", adUnsignedBigInt, Variant(18446744073709551615.0)},
        {"FLOAT", "1.5", adSingle, Variant(1.5f)},
        {"DOUBLE", "0.1", adDouble, Variant(0.1)},
        {"DOUBLE", "-1.7976931348623157e308", adDouble, Variant(-1.7976931348623157e308)},
        {"DECIMAL(10,2)", "-12345678.91", adNumeric, Variant(-12345678.91)},
        {"BIT(1)", "b'1'", adBoolean, Variant(true)},
        {"BIT(1)", "b'0'", adBoolean, Variant(false)},
        {"BIT(12)", "b'101000000001'", adBigInt, Variant(2561.0)},
        {"DATE", "'2024-02-29'", adDBDate, When(2024, 2, 29)},
        {"DATE", "'1850-06-01'", adDBDate, When(1850, 6, 1)},
        {"DATE", "'0000-00-00'", adDBDate, Variant::Null()},
        {"TIME", "'13:45:30'", adDBTime, Variant(runtime::Date{(13 * 3600 + 45 * 60 + 30) / 86400.0})},
        {"TIME", "'-838:59:59'", adDBTime, Variant(runtime::Date{-(838 * 3600 + 59 * 60 + 59) / 86400.0})},
        {"DATETIME", "'2024-01-02 03:04:05'", adDBTimeStamp, When(2024, 1, 2, 3, 4, 5)},
        {"DATETIME(6)", "'2024-01-02 03:04:05.999999'", adDBTimeStamp, When(2024, 1, 2, 3, 4, 5)},
        {"DATETIME", "'0000-00-00 00:00:00'", adDBTimeStamp, Variant::Null()},
        {"TIMESTAMP NULL", "'2023-12-31 23:59:59'", adDBTimeStamp, When(2023, 12, 31, 23, 59, 59)},
        {"CHAR(10)", "'abc'", adChar, Variant("abc"), 10},
        {"VARCHAR(20)", "'ñandú'", adVarChar, Variant("ñandú"), 20},
        {"VARCHAR(20) CHARACTER SET latin1", "'café'", adVarChar, Variant("café"), 20},
        {"TEXT", "'long text'", adLongVarChar, Variant("long text"), 65535},
        {"LONGTEXT", "'x'", adLongVarChar, Variant("x")},
        {"ENUM('a','b')", "'b'", adVarChar, Variant("b")},
        {"SET('x','y')", "'x,y'", adVarChar, Variant("x,y")},
        {"BINARY(4)", "x'00ff1020'", adBinary, Variant(std::string("\0\xff\x10\x20", 4)), 4},
        {"VARBINARY(8)", "x'0102'", adVarBinary, Variant(std::string("\x01\x02", 2)), 8},
        {"BLOB", "x'00ff'", adLongVarBinary, Variant(std::string("\0\xff", 2)), 65535},
    };
    auto c = Connect();
    c->Execute("SET SESSION sql_mode = ''"); // lets zero dates in
    std::string create = "CREATE TEMPORARY TABLE types (";
    std::string values, nulls;
    // Case i becomes column "c" followed by i, so the index later links each field to its case.
    // The table gets two rows: one with the literals and one with NULL throughout.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const char* sep = i ? ", " : "";
        // The parentheses make the right side a std::string before the separator is joined to it;
        // two C string pointers cannot be added.
        create += sep + ("c" + std::to_string(i)) + " " + cases[i].column;
        values += sep + std::string(cases[i].literal);
        // Every column must accept NULL for this second row. That is why the TIMESTAMP case spells
        // out NULL, since such a column may otherwise store the current time instead.
        nulls += sep + std::string("NULL");
    }
    c->Execute(create + ")");
    std::int64_t affected = 0;
    c->Execute("INSERT INTO types VALUES (" + values + "), (" + nulls + ")", affected);
    EXPECT_EQ(affected, 2);

    auto rs = c->Execute("SELECT * FROM types");
    // These checks stop the test when they fail, because the loops below index fields and cases by
    // the same number.
    ASSERT_EQ(rs->RecordCount(), 2);
    ASSERT_EQ(rs->Fields()->Count(), static_cast<std::int32_t>(std::size(cases)));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const TypeCase& k = cases[i];
        SCOPED_TRACE(std::string(k.column) + " = " + k.literal);
        const auto& f = rs->Fields()->Item(static_cast<std::int32_t>(i));
        EXPECT_EQ(f->Name(), "c" + std::to_string(i));
        // Comparing the names instead of the enum values makes a failure readable.
        EXPECT_EQ(DataTypeName(f->Type()), DataTypeName(k.type));
        EXPECT_EQ(rs->Value(static_cast<std::int32_t>(i)), k.value)
            << "got " << rs->Value(static_cast<std::int32_t>(i)).TypeName();
        if (k.definedSize) {
            EXPECT_EQ(f->DefinedSize(), *k.definedSize);
        }
        // No column was declared NOT NULL, so each one has to report that it accepts NULL.
        EXPECT_TRUE(f->Attributes() & adFldIsNullable);
    }
    // The second row is the one that holds only NULL; it shows that a missing value is not turned
    // into zero, False or an empty text.
    rs->MoveNext();
    for (std::int32_t i = 0; i < rs->Fields()->Count(); ++i)
        EXPECT_TRUE(rs->Value(i).IsNull()) << "SQL NULL reads as Null in " << cases[i].column;
}

TEST(ConnectionTypes, DecimalsKeepPrecisionAndScale) {
    auto c = Connect();
    auto rs = c->Execute("SELECT CAST(1.5 AS DECIMAL(10,2)) AS a, CAST(7 AS DECIMAL(5,0)) AS b, "
                         "CAST(-0.001 AS DECIMAL(65,30)) AS d");
    struct Case {
        const char* name;
        int precision, scale;
        double value;
    };
    // Precision and scale come from the declared type, not from the digits present: 1.5 in
    // DECIMAL(10,2) still reports 10 and 2. The last case uses the largest precision the database
    // allows.
    const Case cases[] = {{"a", 10, 2, 1.5}, {"b", 5, 0, 7}, {"d", 65, 30, -0.001}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const auto& f = rs->Fields()->Item(k.name);
        EXPECT_EQ(f->Type(), adNumeric);
        EXPECT_EQ(f->Precision(), k.precision);
        EXPECT_EQ(f->NumericScale(), k.scale);
        EXPECT_EQ(f->Value(), Variant(k.value));
    }
    // The addition makes the server work out a result type of its own, so only the value is
    // checked here, not precision or scale.
    auto u = c->Execute("SELECT CAST(99999 AS DECIMAL(5,0)) + 0 AS s");
    EXPECT_EQ(u->Value(0), Variant(99999.0));
}

TEST(ConnectionTypes, AttributesReportNullabilityKeysAndLongColumns) {
    auto c = Connect();
    c->Execute("CREATE TEMPORARY TABLE attrs (id INT PRIMARY KEY, name VARCHAR(5) NOT NULL, note TEXT, "
               "code CHAR(3))");
    // The query finds no rows, yet the fields and their attributes are complete, because they come
    // from the column descriptions sent ahead of the rows.
    auto rs = c->Execute("SELECT id, name, note, code, NULL AS nothing FROM attrs");
    EXPECT_EQ(rs->RecordCount(), 0);
    EXPECT_TRUE(rs->IsBOF() && rs->IsEOF());
    auto attr = [&](const char* n) { return rs->Fields()->Item(n)->Attributes(); };
    // PRIMARY KEY implies NOT NULL, so the key column must report the key flag without the
    // nullable one. Its INT type has a fixed size.
    EXPECT_TRUE(attr("id") & adFldKeyColumn);
    EXPECT_FALSE(attr("id") & adFldIsNullable);
    EXPECT_TRUE(attr("id") & adFldFixed);
    // One mask tests three flags together: the NOT NULL VARCHAR is neither nullable, nor a key,
    // nor of fixed length.
    EXPECT_FALSE(attr("name") & (adFldIsNullable | adFldKeyColumn | adFldFixed));
    EXPECT_TRUE(attr("note") & adFldLong);
    EXPECT_TRUE(attr("note") & adFldIsNullable);
    EXPECT_TRUE(attr("code") & adFldFixed);
    EXPECT_EQ(rs->Fields()->Item("nothing")->Type(), adVarChar) << "the NULL type reads as text";
}

TEST(ConnectionTypes, ExpressionsAndRepeatedLabels) {
    auto c = Connect();
    auto rs = c->Execute("SELECT NULL, 1 AS id, 'x' AS ID, COUNT(*) AS n, NOW() AS t, 1.25 AS d FROM DUAL");
    ASSERT_EQ(rs->Fields()->Count(), 6);
    EXPECT_TRUE(rs->Value(0).IsNull());
    EXPECT_EQ(rs->Fields()->Item(2)->Name(), "ID") << "labels are kept as sent, repeated ones too";
    // Name lookup ignores case, so "id" could mean field 1 or field 2. Field 1 holds the number 1
    // and field 2 the text "x", which makes the comparison show which one was found.
    EXPECT_EQ(rs->Value("id"), rs->Value(1)) << "a name finds the first field so named";
    EXPECT_EQ(rs->Fields()->Item("n")->Type(), adBigInt);
    // COUNT(*) is a BIGINT, and those are read as Double, hence 1.0 rather than an integer.
    EXPECT_EQ(rs->Value("n"), Variant(1.0));
    EXPECT_EQ(rs->Fields()->Item("t")->Type(), adDBTimeStamp);
    EXPECT_TRUE(rs->Value("t").IsDate());
    // A literal with a decimal point is an exact DECIMAL to the server, so the field is numeric
    // and not a Double.
    EXPECT_EQ(rs->Fields()->Item("d")->Type(), adNumeric);
    EXPECT_EQ(rs->Value("d"), Variant(1.25));
}

// --- Statements and record sets -------------------------------------------------------------

TEST(ConnectionExecute, RowsArriveInOrderAndOtherStatementsReportAffectedRows) {
    auto c = Connect();
    c->Execute("CREATE TEMPORARY TABLE nums (n INT PRIMARY KEY, label VARCHAR(10))");
    std::int64_t affected = 0;
    auto none = c->Execute("INSERT INTO nums VALUES (1,'one'),(2,'two'),(3,'three'),(4,'four'),(5,'five')", affected);
    EXPECT_EQ(affected, 5);
    EXPECT_EQ(none->State(), adStateClosed) << "a statement without rows returns a closed record set";

    c->Execute("UPDATE nums SET label = 'even' WHERE n % 2 = 0", affected);
    EXPECT_EQ(affected, 2);
    c->Execute("UPDATE nums SET label = 'even' WHERE n % 2 = 0", affected);
    // The count is of rows changed, not of rows matched: the repeated UPDATE finds rows 2 and 4
    // again but alters nothing. Code that uses the count to test whether a row exists would be
    // misled.
    EXPECT_EQ(affected, 0) << "rows already holding the value are not changed";
    c->Execute("DELETE FROM nums WHERE n = 5", affected);
    EXPECT_EQ(affected, 1);

    auto rs = c->Execute("SELECT n, label FROM nums ORDER BY n DESC", affected);
    // A statement that returns rows reports -1, which keeps it apart from a change that touched no
    // rows.
    EXPECT_EQ(affected, -1);
    EXPECT_EQ(rs->State(), adStateOpen);
    EXPECT_EQ(rs->CursorType(), adOpenStatic);
    EXPECT_EQ(rs->LockType(), adLockReadOnly);
    EXPECT_EQ(rs->RecordCount(), 4);
    std::vector<std::string> seen;
    for (; !rs->IsEOF(); rs->MoveNext())
        seen.push_back(std::to_string(rs->Value("n").AsLong()) + rs->Value(1).AsString());
    // The order and the labels show the earlier steps together: row 5 is gone, and rows 4 and 2
    // carry the updated label.
    EXPECT_EQ(seen, (std::vector<std::string>{"4even", "3three", "2even", "1one"}));

    // The rows were fetched completely when the statement ran, so closing the session takes
    // nothing away from the record set.
    c->Close();
    EXPECT_EQ(rs->RecordCount(), 4) << "record sets outlive the connection's session";
}

TEST(ConnectionExecute, ALockOtherThanReadOnlyGivesAnEditableRecordSet) {
    auto c = Connect();
    auto ro = c->Execute("SELECT 1 AS a");
    // Without a lock argument the result is read-only, and the refusal comes from SetValue itself,
    // before any Update.
    EXPECT_EQ(ErrorOf([&] { ro->SetValue("a", Variant(2.0)); }).Number(), adErr::FeatureNotAvailable);
    auto rw = c->Execute("SELECT 1 AS a", adLockOptimistic);
    rw->SetValue("a", Variant(std::int32_t{2}));
    // The query has no table behind it, so what is checked is that the edited value stays in the
    // record set after Update.
    rw->Update();
    EXPECT_EQ(rw->Value("a"), Variant(std::int32_t{2}));
}

TEST(ConnectionExecute, AFailingStatementRaisesTheServerNumberAndMessage) {
    auto c = Connect();
    c->Execute("CREATE TEMPORARY TABLE uniq (k INT PRIMARY KEY)");
    c->Execute("INSERT INTO uniq VALUES (1)");
    struct Case {
        const char* sql;
        std::int32_t number;
        const char* message;
    };
    // Each case fails for a different reason, and the server's own number must arrive unchanged.
    // In "SELECT 1; SELECT 2" the second statement is a syntax error because one call accepts a
    // single statement.
    const Case cases[] = {
        {"SELECT * FROM no_such_table", 1146, "no_such_table' doesn't exist"},
        {"SELEC 1", 1064, "You have an error in your SQL syntax"},
        {"SELECT 1; SELECT 2", 1064, "near 'SELECT 2'"},
        {"SELECT nope FROM uniq", 1054, "Unknown column 'nope'"},
        {"INSERT INTO uniq VALUES (1)", 1062, "Duplicate entry '1'"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.sql);
        runtime::Error e = ErrorOf([&] { c->Execute(k.sql); });
        EXPECT_EQ(e.Number(), k.number);
        EXPECT_THAT(e.Description(), HasSubstr(k.message));
        EXPECT_THAT(e.Description(), HasSubstr(k.sql)) << "the description names the statement";
        EXPECT_THAT(e.Source(), HasSubstr("Connection.Execute"));
    }
    EXPECT_EQ(Scalar(*c, "SELECT COUNT(*) FROM uniq"), Variant(1.0)) << "the session survives its errors";

    // This statement is 326 characters long, while the error source, with the operation's name and
    // the dots, must stay under 120 bytes.
    const std::string longSql = "SELECT " + std::string(300, 'x') + " FROM no_such_table";
    runtime::Error e = ErrorOf([&] { c->Execute(longSql); });
    EXPECT_LT(e.Source().size(), 120u) << "long statements are shortened in messages";
    EXPECT_THAT(e.Source(), HasSubstr("..."));
}

TEST(ConnectionExecute, SessionVariablesLiveInTheirOwnConnection) {
    auto a = Connect();
    auto b = Connect();
    // One SET assigns both variables, one with "=" and the other with ":=".
    a->Execute("SET @StBD = 'base_01', @n := 41");
    EXPECT_EQ(Scalar(*a, "SELECT @StBD"), Variant("base_01"));
    EXPECT_EQ(Scalar(*a, "SELECT @n + 1"), Variant(42.0));
    EXPECT_TRUE(Scalar(*b, "SELECT @StBD").IsNull()) << "another connection is another session";
    // The bound text contains both a quote and a question mark. The quote has to be escaped, and
    // the question mark inside the inserted value must not be taken for another placeholder.
    a->ExecuteParams("SET @StBD = ?", {Variant("it's ?")});
    EXPECT_EQ(Scalar(*a, "SELECT @StBD"), Variant("it's ?"));
}

TEST(ConnectionExecute, ProcedureResultsAfterTheFirstAreDropped) {
    auto c = Connect();
    // Whether procedures can be created depends on the database in use, so a failure here skips
    // the test. A procedure outlasts its session, so one left over from an earlier run is dropped
    // first.
    try {
        c->Execute("DROP PROCEDURE IF EXISTS two_results");
        c->Execute("CREATE PROCEDURE two_results() BEGIN SELECT 1 AS a; SELECT 2 AS b; END");
    } catch (const runtime::Error& e) {
        GTEST_SKIP() << "stored procedures unavailable here: " << e.Description();
    }
    // The call sends two result sets and a closing status. The later ones must be read and
    // discarded, because the client library refuses a new statement while results are pending; the
    // SELECT 3 below would then fail.
    auto rs = c->Execute("CALL two_results()");
    EXPECT_EQ(rs->Fields()->Item(0)->Name(), "a");
    EXPECT_EQ(rs->Value(0), Variant(std::int32_t{1}));
    EXPECT_EQ(Scalar(*c, "SELECT 3"), Variant(std::int32_t{3})) << "the connection is ready for the next statement";
    c->Execute("DROP PROCEDURE two_results");
}

// --- Parameters and literals ----------------------------------------------------------------

const std::string HostileTexts[] = {
    "O'Reilly",
    "''",
    "back\\slash",
    "\\'",
    "trailing\\",
    std::string("nul\0byte", 8),
    std::string("\0", 1),
    "multi ñ 日本語 🎉",
    "\"double\" `back`",
    "? ?",
    "-- not a comment",
    "/* nor this */",
    "\n\r\t\x1a\b",
    "%_\\%\\_",
    "",
};

// Each text takes four routes: as a selected parameter, as an inserted value, as a search value,
// and as an escaped literal joined to the statement. The session must already be in the escaping
// mode that `mode` names.
void ExpectHostileTextsRoundTrip(Connection& c, const std::string& mode) {
    // The mode is part of the table name because the caller runs this twice in one session, where
    // the first temporary table still exists. The text column also exercises character set
    // conversion, and the binary one keeps plain bytes.
    c.Execute("CREATE TEMPORARY TABLE hostile_" + mode + " (id INT PRIMARY KEY, t LONGTEXT, b LONGBLOB)");
    for (std::size_t i = 0; i < std::size(HostileTexts); ++i) {
        const std::string& text = HostileTexts[i];
        SCOPED_TRACE(mode + " text #" + std::to_string(i));
        EXPECT_EQ(c.ExecuteParams("SELECT ?", {Variant(text)})->Value(0), Variant(text));
        std::int64_t affected = 0;
        c.ExecuteParams("INSERT INTO hostile_" + mode + " VALUES (?, ?, ?)",
                        {Variant(static_cast<std::int32_t>(i)), Variant(text), Variant(text)}, affected);
        EXPECT_EQ(affected, 1);
        // Comparing with the binary column is exact, byte for byte, so the row is found only if
        // both the stored value and the search value arrived unaltered.
        auto rs = c.ExecuteParams("SELECT t, b FROM hostile_" + mode + " WHERE id = ? AND b = ?",
                                  {Variant(static_cast<std::int32_t>(i)), Variant(text)});
        ASSERT_EQ(rs->RecordCount(), 1);
        EXPECT_EQ(rs->Value("b"), Variant(text));
        EXPECT_EQ(rs->Value("t"), Variant(text));
        // This route uses no placeholders, so the result of EscapeLiteral must already include its
        // surrounding quotes.
        EXPECT_EQ(c.Execute("SELECT " + c.EscapeLiteral(text))->Value(0), Variant(text));
    }
}

TEST(ConnectionParams, HostileTextsRoundTripInBothEscapingModes) {
    auto c = Connect();
    // The session starts from a known mode in which a backslash is an escape character.
    c->Execute("SET SESSION sql_mode = 'STRICT_ALL_TABLES'");
    EXPECT_FALSE(c->NoBackslashEscapes());
    // For the text a'b\c both special characters get a backslash in front: the quote becomes \'
    // and the backslash becomes two.
    EXPECT_EQ(c->EscapeLiteral("a'b\\c"), "'a\\'b\\\\c'");
    ExpectHostileTextsRoundTrip(*c, "backslash");

    // With NO_BACKSLASH_ESCAPES a backslash is an ordinary character. Doubling it would now change
    // the data, and \' would end the literal early, so quotes have to be doubled instead.
    c->Execute("SET SESSION sql_mode = 'STRICT_ALL_TABLES,NO_BACKSLASH_ESCAPES'");
    EXPECT_TRUE(c->NoBackslashEscapes()) << "the mode follows the session";
    // The same text now gives 'a''b\c': the quote is doubled and the backslash stays as it is.
    EXPECT_EQ(c->EscapeLiteral("a'b\\c"), "'a''b\\c'");
    ExpectHostileTextsRoundTrip(*c, "doubling");

    c->Execute("SET SESSION sql_mode = ''");
    // Switching back shows that the mode is followed in both directions and not merely noticed
    // once.
    EXPECT_FALSE(c->NoBackslashEscapes());
}

TEST(ConnectionParams, ValuesOfEveryKindRoundTripThroughTypedColumns) {
    auto c = Connect();
    c->Execute("CREATE TEMPORARY TABLE kinds (b TINYINT(1), y TINYINT UNSIGNED, i SMALLINT, l INT, "
               "s FLOAT, d DOUBLE, m DECIMAL(19,4), dt DATETIME, dd DATE, t VARCHAR(20), n INT, e INT)");
    // The values stand in the order of the twelve columns and lean towards the limits of their
    // kinds. Currency counts ten-thousandths, so -12345678901234 stands for -1234567890.1234,
    // which fits DECIMAL(19,4) exactly.
    const std::vector<Variant> values = {
        Variant(true),
        Variant(std::uint8_t{255}),
        Variant(std::int16_t{-32768}),
        Variant(std::int32_t{2147483647}),
        Variant(0.1f),
        Variant(0.1 + 0.2),
        Variant(runtime::Currency{-12345678901234}),
        When(2024, 7, 14, 23, 5, 9),
        When(1999, 12, 31),
        Variant("texto"),
        Variant::Null(),
        Variant(),
    };
    c->ExecuteParams("INSERT INTO kinds VALUES (?,?,?,?,?,?,?,?,?,?,?,?)", values);
    auto rs = c->Execute("SELECT * FROM kinds");
    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(rs->Value("b"), Variant(true));
    EXPECT_EQ(rs->Value("y"), Variant(std::uint8_t{255}));
    EXPECT_EQ(rs->Value("i"), Variant(std::int16_t{-32768}));
    EXPECT_EQ(rs->Value("l"), Variant(std::int32_t{2147483647}));
    EXPECT_EQ(rs->Value("s"), Variant(0.1f));
    // 0.1 + 0.2 differs from 0.3 only in its last digits, so it would not compare equal if the
    // statement text carried too few of them.
    EXPECT_EQ(rs->Value("d"), Variant(0.1 + 0.2)) << "doubles travel exactly";
    // The value went in as Currency but comes back as a Double, because the kind read depends on
    // the column's type and not on what was bound.
    EXPECT_EQ(rs->Value("m"), Variant(-1234567890.1234));
    EXPECT_EQ(rs->Value("dt"), When(2024, 7, 14, 23, 5, 9));
    EXPECT_EQ(rs->Value("dd"), When(1999, 12, 31));
    EXPECT_EQ(rs->Value("t"), Variant("texto"));
    EXPECT_TRUE(rs->Value("n").IsNull());
    EXPECT_TRUE(rs->Value("e").IsNull()) << "Empty binds as NULL";

    // BindParams returns the finished text without running it. Currency 5 is written as 0.0005,
    // and a Boolean as the keyword FALSE.
    EXPECT_EQ(c->BindParams("VALUES (?, ?, ?)", {Variant(runtime::Currency{5}), Variant(1e300), Variant(false)}),
              "VALUES (0.0005, 1e+300, FALSE)");
}

TEST(ConnectionParams, PlaceholdersAreOnlyQuestionMarksOutsideQuotesAndComments) {
    auto c = Connect();
    struct Case {
        const char* sql;
        std::vector<Variant> params;
        const char* expected;
    };
    // The first case has nine question marks: four inside quotes or backticks, three in the three
    // styles of comment, and two real placeholders that take 1 and 'x'. In 'it\'s ?' the escaped
    // quote does not end the literal. A doubled quote or backtick, as in the next two cases, does
    // not end one either.
    const Case cases[] = {
        {"SELECT '?', \"?\", `a?`, 'it\\'s ?', ? # ?\n, ? -- ?\n/* ? */",
         {Variant(std::int32_t{1}), Variant("x")},
         "SELECT '?', \"?\", `a?`, 'it\\'s ?', 1 # ?\n, 'x' -- ?\n/* ? */"},
        {"SELECT 'a''?', ?", {Variant(std::int32_t{3})}, "SELECT 'a''?', 3"},
        {"SELECT `a``?`, ?", {Variant(std::int32_t{3})}, "SELECT `a``?`, 3"},
        {"SELECT 1--?", {Variant(std::int32_t{2})}, "SELECT 1--2"}, // "--" without a blank is no comment
        {"SELECT 'open ?", {}, "SELECT 'open ?"},                    // an unterminated quote runs to the end
        {"SELECT ? /* ?", {Variant::Null()}, "SELECT NULL /* ?"},
    };
    // Only the resulting text is compared, so the cases with an open quote or comment need not be
    // valid SQL.
    for (const Case& k : cases) EXPECT_EQ(c->BindParams(k.sql, k.params), k.expected) << k.sql;

    // The number of values must match the number of placeholders exactly: too few are refused
    // here, and a surplus value in the next check.
    runtime::Error e = ErrorOf([&] { c->BindParams("SELECT ?, ?", {Variant(std::int32_t{1})}); });
    EXPECT_EQ(e.Number(), adErr::InvalidArgument);
    EXPECT_THAT(e.Description(), HasSubstr("2 placeholder(s) but 1 value(s)"));
    EXPECT_EQ(ErrorOf([&] { c->ExecuteParams("SELECT 1", {Variant("extra")}); }).Number(), adErr::InvalidArgument);
    // NaN is a Double but has no SQL literal, so it is an invalid argument. Nothing and Missing
    // are kinds without a database value and fail as conversions; neither is turned into NULL, as
    // Empty is.
    EXPECT_EQ(ErrorOf([&] { c->BindParams("SELECT ?", {Variant(std::nan(""))}); }).Number(), adErr::InvalidArgument);
    EXPECT_EQ(ErrorOf([&] { c->BindParams("SELECT ?", {Variant::Nothing()}); }).Number(), adErr::DataConversion);
    EXPECT_EQ(ErrorOf([&] { c->BindParams("SELECT ?", {Variant::Missing()}); }).Number(), adErr::DataConversion);
}

TEST(ConnectionParams, ErrorTextsShowPlaceholdersNotValues) {
    auto c = Connect();
    runtime::Error e =
        ErrorOf([&] { c->ExecuteParams("SELECT * FROM no_such_table WHERE k = ?", {Variant("s3cret-value")}); });
    EXPECT_EQ(e.Number(), 1146);
    // The message must quote the statement as it was written, before the values were inserted,
    // because bound values may be confidential.
    EXPECT_THAT(e.Description(), HasSubstr("k = ?"));
    EXPECT_THAT(e.Description(), Not(HasSubstr("s3cret-value")));
    EXPECT_THAT(e.Source(), Not(HasSubstr("s3cret-value")));
}

} // namespace
} // namespace velmora::ado

namespace velmora::ado {
namespace {

TEST(RecordsetOpenOnAConnection, MaterialisesAStaticCursorOrLeavesTheRecordSetClosed) {
    auto cn = dbtest::TestDatabase::Instance().Connect();
    // This is an ordinary table, so on a lasting server it may remain from an earlier run.
    // Creating it only if absent and then emptying it gives the same start each time.
    cn->Execute("CREATE TABLE IF NOT EXISTS rs_open (codigo INT PRIMARY KEY, nombre VARCHAR(30), alta DATE)");
    cn->Execute("DELETE FROM rs_open");
    cn->Execute("INSERT INTO rs_open VALUES (1, 'Uno', '2024-01-05'), (2, NULL, NULL), (3, 'Tres', '2024-03-01')");

    Recordset rs;
    rs.Open("select codigo, nombre, alta from rs_open order by codigo", cn, adOpenStatic, adLockOptimistic, -1);
    ASSERT_EQ(rs.State(), adStateOpen);
    EXPECT_EQ(rs.CursorType(), adOpenStatic);
    EXPECT_EQ(rs.LockType(), adLockOptimistic);
    EXPECT_EQ(rs.RecordCount(), 3);
    // The field was selected as "nombre", so finding it as "Nombre" shows that lookup ignores
    // case.
    EXPECT_EQ(rs.Fields()->Item("Nombre")->Type(), adVarChar);
    EXPECT_EQ(rs.Fields()->Item("alta")->Type(), adDBDate);
    EXPECT_EQ(rs.Value("codigo"), runtime::Variant(std::int32_t{1}));
    rs.MoveNext();
    EXPECT_TRUE(rs.Value("nombre").IsNull());
    // The cursor stands on row 2, but the bookmark makes the search begin at the first row. "Uno"
    // does not match, the Null in row 2 does not match either, and "Tres" in row 3 does, with "*"
    // standing for any text.
    rs.Find("nombre LIKE 'T*'", 0, adSearchForward, runtime::Variant(std::int32_t{adBookmarkFirst}));
    EXPECT_EQ(rs.Value("codigo"), runtime::Variant(std::int32_t{3}));
    // Opening an open record set is refused.
    EXPECT_THROW(rs.Open("select 1", cn), runtime::Error);
    // The record set has to be closed before the same object can be opened again for the failure
    // cases.
    rs.Close();

    // A failed query leaves it closed with the server's error; so does a null connection.
    try {
        rs.Open("select * from rs_open_missing", cn);
        FAIL() << "no error";
    } catch (const runtime::Error& e) {
        // The server's number reaches the caller of Recordset.Open unchanged, just as it does from
        // Connection.Execute.
        EXPECT_EQ(e.Number(), 1146);
    }
    // A failed Open must leave the object closed; otherwise the next attempt would be refused for
    // being open and not for its own reason.
    EXPECT_EQ(rs.State(), adStateClosed);
    try {
        rs.Open("select 1", nullptr);
        FAIL() << "no error";
    } catch (const runtime::Error& e) {
        EXPECT_EQ(e.Number(), adErr::InvalidArgument);
    }
    // A connection object that exists but was not opened is refused as well, and the record set is
    // still closed afterwards.
    EXPECT_THROW(rs.Open("select 1", std::make_shared<Connection>()), runtime::Error);
    EXPECT_EQ(rs.State(), adStateClosed);
}

} // namespace
} // namespace velmora::ado
