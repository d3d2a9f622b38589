/*
 * Sends SQL to a MariaDB or MySQL server, embedded in the process or reached as a client, and
 * turns the answer into Recordsets that hold their own data. Open starts the library, connects and
 * stores the handle in Impl; a null handle means closed. Execute goes straight to Impl::Run, while
 * ExecuteParams first lets Bind write the values into the statement as literals. Run sends the
 * text, and Materialize maps the columns with MapColumn and converts each non-null value with
 * ReadValue before it fills the Recordset. Failures are thrown as runtime::Error, with the
 * server's own number when the server reported them.
 */
#include "velmora/ado/Connection.h"

// The server's own client header: libmariadbd is built against it (its MYSQL layout differs from
// Connector/C's). EMBEDDED_LIBRARY keeps the C API names unprefixed, as the library exports them.
#define EMBEDDED_LIBRARY 1
#include <server/mysql.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "velmora/ado/AdoError.h"
#include "velmora/ado/ConnectionString.h"
#include "velmora/ado/EmbeddedServer.h"
#include "velmora/ado/FieldSpec.h"
#include "velmora/ado/Recordset.h"
#include "velmora/runtime/DateTime.h"
#include "velmora/runtime/Error.h"
#include "velmora/runtime/Text.h"

namespace velmora::ado {

using runtime::Variant;
using runtime::VarType;

namespace {

// The number of the binary character set. It tells BINARY and BLOB columns from CHAR and TEXT,
// which share their type codes.
constexpr unsigned long BinaryCharset = 63;
// MySQL servers send JSON columns with this type code (MariaDB sends them as LONGTEXT).
constexpr int MySqlJsonType = 245;

// ---- Statement texts in messages -------------------------------------------------------------

// The statement on one line (blank runs collapsed), cut after 80 characters.
std::string Shorten(std::string_view sql) {
    std::string r;
    // A pending blank is written only when another visible character follows, so blanks at the end
    // vanish. Blanks at the start are dropped because r is still empty.
    bool blank = false;
    std::size_t chars = 0;
    for (std::size_t i = 0; i < sql.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(sql[i]);
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            blank = !r.empty();
            continue;
        }
        // Counting and cutting happen only at the first byte of a character, so the cut never
        // splits a UTF-8 sequence.
        bool lead = (c & 0xC0) != 0x80; // not a UTF-8 continuation byte
        if (lead) {
            if (blank) {
                r += ' ';
                ++chars;
            }
            // A statement of exactly 80 characters is returned whole; the 81st brings the dots.
            // Each collapsed blank counts as one character.
            if (chars >= 80) return r + "...";
            ++chars;
        }
        blank = false;
        r += static_cast<char>(c);
    }
    return r;
}

// Must run before any other call on the handle, because mysql_errno and mysql_error describe the
// latest call only. The statement quoted in the message is the one the caller chooses to show,
// which need not be the text that was sent.
runtime::Error ServerError(MYSQL* m, const char* member, std::string_view shownSql) {
    const unsigned int number = mysql_errno(m);
    const std::string shortSql = Shorten(shownSql);
    std::string text = mysql_error(m);
    text += " (error " + std::to_string(number) + " in \"" + shortSql + "\")";
    return runtime::Error(static_cast<std::int32_t>(number), std::move(text),
                          std::string(member) + " \"" + shortSql + "\"");
}

// ---- Column types ----------------------------------------------------------------------------

// How the text of a value becomes the Variant of its column's storage kind.
enum class Conv : std::uint8_t {
    Boolean,     // decimal text, 0 False
    BitBoolean,  // BIT(1): one raw byte
    Byte,
    Integer,
    Long,
    Int64,       // signed integer text -> Double
    UInt64,      // unsigned integer text -> Double
    Single,
    Double,      // floating or exact decimal text -> Double
    Date,
    DateTime,
    Time,
    String,
    BitNumber,   // BIT(M): big-endian raw bytes -> Double
    Null,
};

// The type in spec and the conversion belong together: MapColumn sets both, and ReadValue looks
// only at conv.
struct Column {
    FieldSpec spec;
    Conv conv;
};

// Turns a length in bytes into one in characters: a VARCHAR(50) in utf8mb4 is reported as 200
// bytes, and 200 / 4 gives 50. A LONGBLOB's 4294967295 does not fit the signed result and is held
// at 2147483647.
std::int32_t SizeOf(unsigned long length, unsigned long perChar) {
    unsigned long n = perChar > 1 ? length / perChar : length;
    constexpr auto Max = static_cast<unsigned long>(std::numeric_limits<std::int32_t>::max());
    return static_cast<std::int32_t>(n > Max ? Max : n);
}

// Chooses type and conversion from the server's type code, then refines them by the unsigned flag,
// the length and the character set. The name is left for Materialize to fill in. A column counts
// as fixed in length unless its case says otherwise.
Column MapColumn(const MYSQL_FIELD& f, unsigned long mbMax) {
    Column c{};
    const bool isUnsigned = (f.flags & UNSIGNED_FLAG) != 0;
    const bool binary = f.charsetnr == BinaryCharset;
    bool fixed = true;
    DataTypeEnum t = adVarChar;
    Conv conv = Conv::String;
    std::int32_t size = 0;
    switch (static_cast<int>(f.type)) {
    case MYSQL_TYPE_TINY:
        // A display width of 1 marks a TINYINT(1), the usual form of a Boolean column. It is
        // tested before the sign, and a stored 5 reads as True.
        if (f.length == 1) {
            t = adBoolean;
            conv = Conv::Boolean;
        } else if (isUnsigned) {
            t = adUnsignedTinyInt;
            conv = Conv::Byte;
        } else {
            t = adTinyInt;
            conv = Conv::Integer;
        }
        break;
    case MYSQL_TYPE_SHORT:
        t = isUnsigned ? adUnsignedSmallInt : adSmallInt;
        // An unsigned SMALLINT reaches 65535, too much for the 16-bit Integer, so it is read as
        // Long.
        conv = isUnsigned ? Conv::Long : Conv::Integer;
        break;
    case MYSQL_TYPE_YEAR:
        t = adSmallInt;
        conv = Conv::Integer;
        break;
    case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_LONG:
        t = isUnsigned ? adUnsignedInt : adInteger;
        // An unsigned INT reaches 4294967295, beyond the 32-bit Long, so its values are carried as
        // Double.
        conv = isUnsigned ? Conv::UInt64 : Conv::Long;
        break;
    case MYSQL_TYPE_LONGLONG:
        t = isUnsigned ? adUnsignedBigInt : adBigInt;
        conv = isUnsigned ? Conv::UInt64 : Conv::Int64;
        break;
    case MYSQL_TYPE_FLOAT:
        t = adSingle;
        conv = Conv::Single;
        break;
    case MYSQL_TYPE_DOUBLE:
        t = adDouble;
        conv = Conv::Double;
        break;
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL: {
        t = adNumeric;
        conv = Conv::Double;
        // The display width counts the sign (signed columns) and the decimal point (with decimals).
        long digits = static_cast<long>(f.length) - (isUnsigned ? 0 : 1) - (f.decimals > 0 ? 1 : 0);
        // A signed DECIMAL(10,2) has the length 12, and 12 - 1 - 1 gives 10 digits. The limits
        // keep the result within the single byte of the precision.
        if (digits < 1) digits = 1;
        if (digits > 255) digits = 255;
        c.spec.precision = static_cast<std::uint8_t>(digits);
        c.spec.numericScale = static_cast<std::uint8_t>(f.decimals > 255 ? 255 : f.decimals);
        break;
    }
    case MYSQL_TYPE_BIT:
        if (f.length == 1) {
            t = adBoolean;
            conv = Conv::BitBoolean;
        } else {
            t = adBigInt;
            conv = Conv::BitNumber;
        }
        break;
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_NEWDATE:
        t = adDBDate;
        conv = Conv::Date;
        break;
    case MYSQL_TYPE_TIME:
    case MYSQL_TYPE_TIME2:
        t = adDBTime;
        conv = Conv::Time;
        break;
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_DATETIME2:
    case MYSQL_TYPE_TIMESTAMP:
    case MYSQL_TYPE_TIMESTAMP2:
        t = adDBTimeStamp;
        conv = Conv::DateTime;
        break;
    case MYSQL_TYPE_NULL:
        t = adVarChar;
        conv = Conv::Null;
        fixed = false;
        break;
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_BLOB:
        // TEXT and BLOB columns arrive with the same type codes; only the character set separates
        // them. Text is measured in characters, binary data in bytes.
        t = binary ? adLongVarBinary : adLongVarChar;
        size = SizeOf(f.length, binary ? 1 : mbMax);
        fixed = false;
        break;
    case MYSQL_TYPE_GEOMETRY:
        t = adLongVarBinary;
        size = SizeOf(f.length, 1);
        fixed = false;
        break;
    case MySqlJsonType:
        t = adLongVarWChar;
        size = SizeOf(f.length, mbMax);
        fixed = false;
        break;
    case MYSQL_TYPE_STRING:
        // The server sends ENUM and SET columns as STRING with a flag set. Their values differ in
        // length, so they are not marked as fixed.
        if (f.flags & (ENUM_FLAG | SET_FLAG)) {
            t = adVarChar;
            fixed = false;
        } else {
            t = binary ? adBinary : adChar;
        }
        size = SizeOf(f.length, binary ? 1 : mbMax);
        break;
    default: // VAR_STRING, VARCHAR, ENUM, SET and anything newer: text
        if (f.type == MYSQL_TYPE_ENUM || f.type == MYSQL_TYPE_SET || !binary) {
            t = adVarChar;
            size = SizeOf(f.length, mbMax);
        } else {
            t = adVarBinary;
            size = SizeOf(f.length, 1);
        }
        fixed = false;
        break;
    }

    // The attributes are derived from the column's flags and from the choices made above, so this
    // part has to stay after the switch.
    std::int32_t attributes = adFldUpdatable;
    if (!(f.flags & NOT_NULL_FLAG)) attributes |= adFldIsNullable | adFldMayBeNull;
    if (f.flags & PRI_KEY_FLAG) attributes |= adFldKeyColumn;
    if (fixed) attributes |= adFldFixed;
    if (t == adLongVarChar || t == adLongVarBinary || t == adLongVarWChar) attributes |= adFldLong;

    c.spec.type = t;
    c.spec.definedSize = size;
    c.spec.attributes = attributes;
    c.conv = conv;
    return c;
}

// ---- Values ----------------------------------------------------------------------------------

[[noreturn]] void BadValue(const Column& c, const char* p, unsigned long n) {
    // Quotes at most 40 bytes, so a long value does not flood the message.
    std::string shown(p, n > 40 ? 40 : n);
    throw AdoError(adErr::DataConversion,
                   "Column '" + c.spec.name + "' (" + DataTypeName(c.spec.type) + ") sent the value \"" + shown +
                       "\", which cannot be read as its type.",
                   "Connection.Execute");
}

// The whole text has to be a number that fits T: "12a" stops before its end and "300" is out of
// range for a byte, and both end in BadValue.
template <class T>
T ParseInt(const Column& c, const char* p, unsigned long n) {
    T v{};
    auto [end, ec] = std::from_chars(p, p + n, v);
    if (ec != std::errc() || end != p + n) BadValue(c, p, n);
    return v;
}

template <class T>
T ParseFloat(const Column& c, const char* p, unsigned long n) {
    T v{};
    auto [end, ec] = std::from_chars(p, p + n, v);
    if (ec != std::errc() || end != p + n) {
        // from_chars reports range errors for values it rounds to 0 or infinity; the server's text
        // of such values is still a number, read by strtod.
        if (ec == std::errc::result_out_of_range) {
            std::string s(p, n);
            // Read as a float, "1e-50" is out of range for from_chars; strtod reads it as a double
            // and the cast gives 0. The copy supplies the terminating zero that strtod needs.
            return static_cast<T>(std::strtod(s.c_str(), nullptr));
        }
        BadValue(c, p, n);
    }
    return v;
}

// Two / four digit fields of a date text.
inline int Digits(const char* p, int count, bool& ok) {
    int v = 0;
    for (int i = 0; i < count; ++i) {
        unsigned d = static_cast<unsigned char>(p[i]) - '0';
        if (d > 9) ok = false;
        v = v * 10 + static_cast<int>(d);
    }
    return v;
}

// "YYYY-MM-DD[ hh:mm:ss[.ffffff]]": Null for zero dates and years before 100.
Variant ReadDate(const Column& c, const char* p, unsigned long n, bool withTime) {
    // The length is tested first, so positions 4 and 7 are read only when the text reaches that
    // far.
    if (n < 10 || p[4] != '-' || p[7] != '-') BadValue(c, p, n);
    bool ok = true;
    runtime::DateParts parts;
    parts.year = Digits(p, 4, ok);
    parts.month = Digits(p + 5, 2, ok);
    parts.day = Digits(p + 8, 2, ok);
    // Only whole seconds are taken: "2024-03-05 10:20:30.5" gives second 30.
    if (withTime && n >= 19) {
        parts.hour = Digits(p + 11, 2, ok);
        parts.minute = Digits(p + 14, 2, ok);
        parts.second = Digits(p + 17, 2, ok);
    }
    if (!ok) BadValue(c, p, n);
    // Text that is not made of digits is an error, but a date such as "0000-00-00", whose month is
    // 0, becomes Null and the rest of the result can still be read.
    if (parts.month < 1 || parts.month > 12 || parts.day < 1 || parts.day > 31 || parts.year < 100)
        return Variant::Null();
    return Variant(runtime::MakeDate(parts));
}

// "[-]h+:mm:ss[.ffffff]" as a signed number of days.
Variant ReadTime(const Column& c, const char* p, unsigned long n) {
    const char* e = p + n;
    const char* q = p;
    // The sign is kept apart from the hours, because in "-00:30:00" the hours are 0 and would lose
    // it.
    bool negative = false;
    if (q < e && *q == '-') {
        negative = true;
        ++q;
    }
    long hours = 0;
    auto [h, ec] = std::from_chars(q, e, hours);
    // At least the six characters ":mm:ss" must follow the hours, and this is tested before h[3]
    // is read. The hours may have more than two digits, since a TIME can exceed a day.
    if (ec != std::errc() || e - h < 6 || h[0] != ':' || h[3] != ':') BadValue(c, p, n);
    bool ok = true;
    int minutes = Digits(h + 1, 2, ok);
    int seconds = Digits(h + 4, 2, ok);
    if (!ok) BadValue(c, p, n);
    // For "-26:30:00" this gives (93600 + 1800) / 86400, about 1.104 days, and the sign is applied
    // afterwards.
    double days = (static_cast<double>(hours) * 3600 + minutes * 60 + seconds) / 86400.0;
    return Variant(runtime::Date{negative ? -days : days});
}

// Receives only values that are not SQL NULL, since Materialize deals with those. The length n
// decides where a value ends, so a zero byte inside it is kept as data.
Variant ReadValue(const Column& c, const char* p, unsigned long n) {
    switch (c.conv) {
    case Conv::Boolean: return Variant(ParseInt<long long>(c, p, n) != 0);
    case Conv::BitBoolean: return Variant(n > 0 && p[n - 1] != 0);
    case Conv::Byte: return Variant(ParseInt<std::uint8_t>(c, p, n));
    case Conv::Integer: return Variant(ParseInt<std::int16_t>(c, p, n));
    case Conv::Long: return Variant(ParseInt<std::int32_t>(c, p, n));
    case Conv::Int64: return Variant(static_cast<double>(ParseInt<long long>(c, p, n)));
    case Conv::UInt64: return Variant(static_cast<double>(ParseInt<unsigned long long>(c, p, n)));
    case Conv::Single: return Variant(ParseFloat<float>(c, p, n));
    case Conv::Double: return Variant(ParseFloat<double>(c, p, n));
    case Conv::Date: return ReadDate(c, p, n, false);
    case Conv::DateTime: return ReadDate(c, p, n, true);
    case Conv::Time: return ReadTime(c, p, n);
    case Conv::String: return Variant(std::string(p, n));
    case Conv::BitNumber: {
        unsigned long long v = 0;
        // The first byte is the most significant: 0x01 0x02 gives 1 * 256 + 2 = 258. Without the
        // cast to unsigned char, a byte such as 0xFF could be widened as -1 and set all the higher
        // bits.
        for (unsigned long i = 0; i < n; ++i) v = (v << 8) | static_cast<unsigned char>(p[i]);
        return Variant(static_cast<double>(v));
    }
    case Conv::Null: return Variant::Null();
    }
    return Variant::Null();
}

// Releases a stored result on every way out, including the exception of a value that cannot be
// converted.
struct ResultFree {
    void operator()(MYSQL_RES* r) const noexcept { mysql_free_result(r); }
};
using ResultPtr = std::unique_ptr<MYSQL_RES, ResultFree>;

// ---- Literals --------------------------------------------------------------------------------

void AppendNumber(std::string& out, double d, bool single, std::size_t index) {
    // Infinity and NaN would be written as words, which SQL does not read as numbers.
    if (!std::isfinite(d))
        throw AdoError(adErr::InvalidArgument,
                       "Parameter " + std::to_string(index + 1) + " is not a finite number and has no SQL literal.",
                       "Connection.ExecuteParams");
    char buf[64];
    // A Single is written from its float form, so 0.1 becomes "0.1" and not the longer digits of
    // the double nearest to that float.
    std::to_chars_result r = single ? std::to_chars(buf, buf + sizeof buf, static_cast<float>(d))
                                    : std::to_chars(buf, buf + sizeof buf, d);
    out.append(buf, r.ptr);
}

// Fills with zeros on the left: 7 at width 2 gives "07". A longer number is not cut. The value
// must not be negative, as the zeros would come before its minus sign.
void AppendPadded(std::string& out, int value, int width) {
    char buf[16];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    for (int n = static_cast<int>(r.ptr - buf); n < width; ++n) out += '0';
    out.append(buf, r.ptr);
}

} // namespace

// ---- Connection ------------------------------------------------------------------------------

struct Connection::Impl {
    // Null while the connection is closed. State, Open and Close all decide by this pointer.
    MYSQL* mysql = nullptr;
    bool embedded = false;

    // The callback given to EmbeddedServer::Register, which is why it is static and takes its
    // object as a plain pointer. Clearing the handle makes a later Close return at once instead of
    // closing it a second time.
    static void CloseForExit(void* owner) noexcept {
        auto* self = static_cast<Impl*>(owner);
        if (self->mysql) mysql_close(self->mysql);
        self->mysql = nullptr;
    }

    // The check for an open connection. NoBackslash, AppendEscaped and Bind use the handle without
    // testing it, so public methods call this before them.
    MYSQL* Open(const char* member) const {
        if (!mysql) throw AdoError(adErr::ObjectClosed, "The connection is closed.", member);
        return mysql;
    }

    // Asked anew for each statement, because a session can change its SQL mode while it stays
    // open.
    bool NoBackslash() const {
        return (mysql->server_status & SERVER_STATUS_NO_BACKSLASH_ESCAPES) != 0;
    }

    void AppendEscaped(std::string& out, std::string_view text, const char* member) const {
        const std::size_t start = out.size();
        // In the worst case every byte needs an escape, which doubles the length; the other 3
        // bytes are the two quotes and the terminating zero the library writes. The string is cut
        // back to its real length afterwards.
        out.resize(start + 2 * text.size() + 3);
        out[start] = '\'';
        unsigned long n = mysql_real_escape_string(mysql, out.data() + start + 1, text.data(),
                                                   static_cast<unsigned long>(text.size()));
        // The library reports failure as -1 in an unsigned type, so this must be tested before n
        // is used as a length.
        if (n == static_cast<unsigned long>(-1))
            throw AdoError(adErr::InvalidArgument, "The text could not be escaped for the connection's character set.",
                           member);
        out.resize(start + 1 + n);
        out += '\'';
    }

    // The index counts from 0 and serves only the messages, which count from 1. Empty and Null
    // both become NULL.
    void AppendLiteral(std::string& out, const Variant& v, std::size_t index, const char* member) const {
        switch (v.Type()) {
        case VarType::Empty:
        case VarType::Null: out += "NULL"; return;
        case VarType::Boolean: out += v.AsBoolean() ? "TRUE" : "FALSE"; return;
        case VarType::Byte: out += std::to_string(v.AsByte()); return;
        case VarType::Integer: out += std::to_string(v.AsInteger()); return;
        case VarType::Long: out += std::to_string(v.AsLong()); return;
        case VarType::Single: AppendNumber(out, v.AsSingle(), true, index); return;
        case VarType::Double: AppendNumber(out, v.AsDouble(), false, index); return;
        case VarType::Currency: {
            const std::int64_t s = v.AsCurrency().scaled;
            // The amount is held in units of 1/10000: -15000 is written as "-", "1", "." and
            // "5000", that is -1.5000. Negating in unsigned arithmetic avoids the overflow the
            // smallest 64-bit number would cause.
            const std::uint64_t a = s < 0 ? 0 - static_cast<std::uint64_t>(s) : static_cast<std::uint64_t>(s);
            if (s < 0) out += '-';
            out += std::to_string(a / 10000);
            out += '.';
            AppendPadded(out, static_cast<int>(a % 10000), 4);
            return;
        }
        case VarType::Date: {
            const runtime::DateParts p = runtime::SplitDate(v.AsDate());
            out += '\'';
            AppendPadded(out, p.year, 4);
            out += '-';
            AppendPadded(out, p.month, 2);
            out += '-';
            AppendPadded(out, p.day, 2);
            // A value without a time part is written as a date alone, such as '2024-03-05'.
            if (runtime::HasTime(v.AsDate())) {
                out += ' ';
                AppendPadded(out, p.hour, 2);
                out += ':';
                AppendPadded(out, p.minute, 2);
                out += ':';
                AppendPadded(out, p.second, 2);
            }
            out += '\'';
            return;
        }
        case VarType::String: AppendEscaped(out, v.AsString(), member); return;
        case VarType::Object:
        case VarType::Error: break;
        }
        throw AdoError(adErr::DataConversion,
                       "Parameter " + std::to_string(index + 1) + " holds a value of kind " + v.TypeName() +
                           ", which has no SQL literal.",
                       member);
    }

    // The statement with its placeholders replaced (see Connection.h).
    std::string Bind(std::string_view sql, const std::vector<Variant>& params, const char* member) const {
        // When the server's mode switches backslash escapes off, a backslash is an ordinary
        // character and the quote after it closes the string. The scan has to follow the same
        // rule, or it would lose track of where strings end.
        const bool backslash = !NoBackslash();
        std::string out;
        out.reserve(sql.size() + 16 * params.size());
        // The two counters part ways when there are more placeholders than values: the scan still
        // runs to the end, so the message can give both numbers.
        std::size_t used = 0, placeholders = 0;
        const std::size_t n = sql.size();
        std::size_t i = 0, copied = 0;
        // Copies the text not yet written up to the given position, so the statement moves over in
        // whole runs with the literals between them.
        auto flush = [&](std::size_t upTo) {
            out.append(sql.data() + copied, upTo - copied);
            copied = upTo;
        };
        while (i < n) {
            const char c = sql[i];
            // A question mark inside quotes is plain text. A doubled quote stays inside the
            // string, so 'it''s ?' holds no placeholder, and names in backticks know no backslash
            // escapes.
            if (c == '\'' || c == '"' || c == '`') {
                std::size_t j = i + 1;
                while (j < n) {
                    if (sql[j] == '\\' && backslash && c != '`') {
                        j += 2;
                    } else if (sql[j] == c) {
                        if (j + 1 < n && sql[j + 1] == c) {
                            j += 2;
                        } else {
                            ++j;
                            break;
                        }
                    } else {
                        ++j;
                    }
                }
                // A backslash as the last character moves j one past the end, so it is brought
                // back to n. A quote that is never closed runs to the end of the statement.
                i = j < n ? j : n;
            } else if (c == '#' || (c == '-' && i + 1 < n && sql[i + 1] == '-' &&
                                    (i + 2 == n || std::strchr(" \t\r\n", sql[i + 2]) != nullptr))) {
                // Two hyphens open a comment only before a blank or at the end of the text, so the
                // ones in 5--3 are read as operators. The line break itself is left for the next
                // pass.
                std::size_t j = sql.find('\n', i);
                i = j == std::string_view::npos ? n : j;
            } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
                std::size_t j = sql.find("*/", i + 2);
                i = j == std::string_view::npos ? n : j + 2;
            } else if (c == '?') {
                // With the values 1 and "x", "a = ? AND b = ?" becomes "a = 1 AND b = 'x'". The
                // text before the mark is written first, then the literal, and copied moves past
                // the mark.
                flush(i);
                ++placeholders;
                if (used < params.size()) {
                    AppendLiteral(out, params[used], used, member);
                    ++used;
                }
                copied = ++i;
            } else {
                ++i;
            }
        }
        flush(n);
        if (placeholders != params.size())
            throw AdoError(adErr::InvalidArgument,
                           "The statement \"" + Shorten(sql) + "\" has " + std::to_string(placeholders) +
                               " placeholder(s) but " + std::to_string(params.size()) + " value(s) were given.",
                           member);
        return out;
    }

    std::shared_ptr<Recordset> Run(const std::string& text, std::string_view shownSql, const char* member,
                                   std::int64_t& affected, LockTypeEnum lockType) const {
        MYSQL* m = Open(member);
        // Comes before the library calls here as it does in Open and Close; a new method that
        // talks to the server should keep this order.
        EmbeddedServer::EnterThread();
        if (mysql_real_query(m, text.data(), static_cast<unsigned long>(text.size())) != 0)
            throw ServerError(m, member, shownSql);
        // Fetches the complete result at once, so the rows can be counted and the connection is
        // not held up by rows still unread.
        ResultPtr res(mysql_store_result(m));
        auto rs = std::make_shared<Recordset>();
        if (!res) {
            // A null result is normal for a statement such as INSERT, which has no columns. If the
            // server did announce columns, fetching them failed.
            if (mysql_field_count(m) != 0) throw ServerError(m, member, shownSql);
            // Read before the loop below, because each further result replaces the count.
            affected = static_cast<std::int64_t>(mysql_affected_rows(m));
        } else {
            // Marks a statement that returned rows, for which no affected count is given.
            affected = -1;
            Materialize(*rs, res.get(), lockType);
        }
        // Further results (a procedure's): read and dropped; an error among them still fails.
        while (mysql_more_results(m)) {
            // Zero means another result is ready, a negative number that there is none, a positive
            // one an error. Results left unread would make the next statement on this handle fail
            // as out of sequence.
            int status = mysql_next_result(m);
            if (status > 0) throw ServerError(m, member, shownSql);
            if (status < 0) break;
            ResultPtr extra(mysql_store_result(m));
            if (!extra && mysql_field_count(m) != 0) throw ServerError(m, member, shownSql);
        }
        return rs;
    }

    // Copies columns and rows into vectors of its own and moves them into the Recordset, which
    // therefore stays usable after the caller frees res.
    void Materialize(Recordset& rs, MYSQL_RES* res, LockTypeEnum lockType) const {
        const unsigned int nf = mysql_num_fields(res);
        const MYSQL_FIELD* fields = mysql_fetch_fields(res);
        // The server states text lengths in bytes of the connection's character set, so MapColumn
        // needs its widest character, 4 bytes for utf8mb4.
        MY_CHARSET_INFO cs{};
        mysql_get_character_set_info(mysql, &cs);
        const unsigned long mbMax = cs.mbmaxlen ? cs.mbmaxlen : 1;

        std::vector<Column> cols;
        cols.reserve(nf);
        for (unsigned int i = 0; i < nf; ++i) {
            cols.push_back(MapColumn(fields[i], mbMax));
            if (fields[i].name) cols.back().spec.name.assign(fields[i].name, fields[i].name_length);
        }

        std::vector<std::vector<Variant>> rows;
        rows.reserve(static_cast<std::size_t>(mysql_num_rows(res)));
        while (MYSQL_ROW row = mysql_fetch_row(res)) {
            // The lengths belong to the current row only and must be fetched again after each row.
            const unsigned long* lengths = mysql_fetch_lengths(res);
            std::vector<Variant>& values = rows.emplace_back();
            values.reserve(nf);
            for (unsigned int i = 0; i < nf; ++i) {
                // A null pointer is SQL NULL; an empty text has a pointer and the length 0, and
                // goes through ReadValue.
                if (row[i] == nullptr) values.push_back(Variant::Null());
                else values.push_back(ReadValue(cols[i], row[i], lengths[i]));
            }
        }

        std::vector<FieldSpec> specs;
        specs.reserve(nf);
        // The specs are moved out only after the rows have been read, because BadValue names the
        // column from its spec.
        for (Column& c : cols) specs.push_back(std::move(c.spec));
        rs.OpenRows(std::move(specs), std::move(rows), adOpenStatic, lockType);
    }
};

Connection::Connection() : impl_(std::make_unique<Impl>()) {}

// Close does nothing on a closed connection and does not throw, as a destructor requires.
Connection::~Connection() { Close(); }

const std::string& Connection::ConnectionString() const noexcept { return connectionString_; }

void Connection::ConnectionString(std::string text) {
    if (impl_->mysql)
        throw AdoError(adErr::ObjectOpen, "The connection string cannot change while the connection is open.",
                       "Connection.ConnectionString");
    connectionString_ = std::move(text);
}

void Connection::Open(const std::string& connectionString) {
    if (impl_->mysql) throw AdoError(adErr::ObjectOpen, "The connection is already open.", "Connection.Open");
    // Stored only once the connection is known to be closed, so a refused call leaves the open
    // connection's text as it was. If connecting fails, the new text stays.
    connectionString_ = connectionString;
    Open();
}

void Connection::Open() {
    const char* const member = "Connection.Open";
    if (impl_->mysql) throw AdoError(adErr::ObjectOpen, "The connection is already open.", member);
    // Parsed before any library call, because the target decides how the library has to be
    // started.
    const velmora::ado::ConnectionString cs = velmora::ado::ConnectionString::Parse(connectionString_);
    const bool embedded = cs.target == ConnectionString::Target::Embedded;
    if (embedded) EmbeddedServer::StartEmbedded(cs.dataDirectory, cs.engine);
    else EmbeddedServer::StartClient();
    EmbeddedServer::EnterThread();

    MYSQL* m = mysql_init(nullptr);
    if (!m)
        throw runtime::Error(ProviderError,
                             "The database library could not create a connection (" + cs.Describe() + ").", member);
    // Closes the handle on each throw between here and the point where impl_ takes it over.
    struct Guard {
        MYSQL* m;
        ~Guard() {
            if (m) mysql_close(m);
        }
    } guard{m};

    if (embedded) {
        mysql_options(m, MYSQL_OPT_USE_EMBEDDED_CONNECTION, nullptr);
    } else {
        mysql_options(m, MYSQL_OPT_USE_REMOTE_CONNECTION, nullptr);
        // The library reads the timeout through a pointer to an unsigned int, so a variable of
        // exactly that type is passed.
        unsigned int timeout = cs.connectTimeout;
        mysql_options(m, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
    }
    // Has to be set before connecting. Texts then travel as UTF-8 in both directions, which
    // Shorten relies on when it looks for the start of a character.
    mysql_options(m, MYSQL_SET_CHARSET_NAME, "utf8mb4");

    // Null makes the library use its own default, which an empty string would not always do. The
    // pointers lead into cs, which outlives the call.
    auto orNull = [](const std::string& s) { return s.empty() ? nullptr : s.c_str(); };
    // Allows a procedure to return several results, which Run reads to the end. It does not permit
    // several statements in one text.
    const unsigned long flags = CLIENT_MULTI_RESULTS;
    MYSQL* ok = embedded ? mysql_real_connect(m, nullptr, nullptr, nullptr, nullptr, 0, nullptr, flags)
                         : mysql_real_connect(m, cs.host.empty() ? "localhost" : cs.host.c_str(), orNull(cs.user),
                                              orNull(cs.password), orNull(cs.database), cs.port, orNull(cs.socket),
                                              flags);
    if (!ok) {
        // The message is copied before the throw, since the guard then closes the handle it
        // belongs to.
        std::string text = mysql_error(m);
        text += " (error " + std::to_string(mysql_errno(m)) + " connecting to the " + cs.Describe() + ")";
        throw runtime::Error(static_cast<std::int32_t>(mysql_errno(m)), std::move(text), member);
    }

    // The embedded connection is made without a database, so it is created when absent and then
    // selected; a client connection passes the name while connecting. A backtick within the name
    // is doubled, so a`b is quoted as `a``b`.
    if (embedded && !cs.database.empty()) {
        std::string quoted = "`";
        for (char c : cs.database) {
            if (c == '`') quoted += '`';
            quoted += c;
        }
        quoted += '`';
        const std::string create = "CREATE DATABASE IF NOT EXISTS " + quoted;
        if (mysql_real_query(m, create.data(), static_cast<unsigned long>(create.size())) != 0)
            throw ServerError(m, member, create);
        if (mysql_select_db(m, cs.database.c_str()) != 0) throw ServerError(m, member, "USE " + quoted);
    }

    // The guard lets go before impl_ takes the handle, so that it has one owner and is closed
    // once.
    guard.m = nullptr;
    impl_->mysql = m;
    impl_->embedded = embedded;
    // The registered pointer must stay valid until Close calls Unregister.
    EmbeddedServer::Register(impl_.get(), &Impl::CloseForExit);
}

// May be called repeatedly. The registration is removed before the handle is closed, so the
// callback cannot be handed a connection that is already gone.
void Connection::Close() noexcept {
    if (!impl_->mysql) return;
    EmbeddedServer::EnterThread();
    EmbeddedServer::Unregister(impl_.get());
    mysql_close(impl_->mysql);
    impl_->mysql = nullptr;
}

ObjectStateEnum Connection::State() const noexcept { return impl_->mysql ? adStateOpen : adStateClosed; }

std::shared_ptr<Recordset> Connection::Execute(const std::string& sql, LockTypeEnum lockType) {
    std::int64_t affected = 0;
    return Execute(sql, affected, lockType);
}

std::shared_ptr<Recordset> Connection::Execute(const std::string& sql, std::int64_t& recordsAffected,
                                               LockTypeEnum lockType) {
    // The same text is sent and shown in errors. Nothing is bound here, so a question mark reaches
    // the server as written.
    return impl_->Run(sql, sql, "Connection.Execute", recordsAffected, lockType);
}

std::shared_ptr<Recordset> Connection::ExecuteParams(const std::string& sql, const std::vector<Variant>& params,
                                                     LockTypeEnum lockType) {
    std::int64_t affected = 0;
    return ExecuteParams(sql, params, affected, lockType);
}

std::shared_ptr<Recordset> Connection::ExecuteParams(const std::string& sql, const std::vector<Variant>& params,
                                                     std::int64_t& recordsAffected, LockTypeEnum lockType) {
    const char* const member = "Connection.ExecuteParams";
    // Checked before Bind, which needs the open handle for the escape mode and the character set.
    impl_->Open(member);
    const std::string text = impl_->Bind(sql, params, member);
    // Errors quote the statement with its placeholders, not the text with the values written in.
    return impl_->Run(text, sql, member, recordsAffected, lockType);
}

// Returns the text ExecuteParams would send, without sending it.
std::string Connection::BindParams(std::string_view sql, const std::vector<Variant>& params) const {
    const char* const member = "Connection.BindParams";
    impl_->Open(member);
    return impl_->Bind(sql, params, member);
}

// The result includes the enclosing quotes, so it is placed in a statement without adding others.
std::string Connection::EscapeLiteral(std::string_view text) const {
    const char* const member = "Connection.EscapeLiteral";
    impl_->Open(member);
    std::string out;
    impl_->AppendEscaped(out, text, member);
    return out;
}

bool Connection::NoBackslashEscapes() const {
    impl_->Open("Connection.NoBackslashEscapes");
    return impl_->NoBackslash();
}

bool Connection::IsEmbedded() const {
    impl_->Open("Connection.IsEmbedded");
    return impl_->embedded;
}

std::string Connection::ServerVersion() const {
    MYSQL* m = impl_->Open("Connection.ServerVersion");
    const char* v = mysql_get_server_info(m);
    return v ? v : "";
}

} // namespace velmora::ado
