/*
 * Turns selected rows into one exactly sized byte string, and rebuilds fields and rows from such
 * bytes. Write goes over the rows twice: the first pass refuses objects and adds up the size, the
 * second fills the buffer through Put, which checks no bounds. Read moves a Reader over the input,
 * and its unchecked takes follow a test that enough bytes are left. Field definitions are decoded
 * before the rows because they settle which tags a column's values may carry. A change to a
 * value's encoding must be made in FixedPayload, Write and Read together, or the sizes stop
 * matching the bytes.
 */
#include "velmora/ado/RecordsetFormat.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "velmora/ado/AdoError.h"
#include "velmora/ado/RowStore.h"
#include "velmora/runtime/Error.h"

namespace velmora::ado {

using runtime::Variant;
using runtime::VarType;

namespace {

// Spelled as single characters, not as a string literal, so there is no terminating zero and
// sizeof gives exactly the 8 bytes written and compared.
constexpr char Mark[8] = {'V', 'L', 'M', 'R', 'S', 'E', 'T', '\x1A'};
constexpr char EndMark[4] = {'V', 'E', 'N', 'D'};
// Checked before Read reserves memory for the definitions, so a damaged count cannot ask for
// billions of entries.
constexpr std::uint32_t MaxFields = 65535;
const char* const OpenSource = "Recordset.Open";

// Writes v in little-endian order and moves the caller's pointer past it. The room must already
// exist: Write's sizing pass is what guarantees it.
template <class T>
inline void Put(char*& p, T v) noexcept {
    std::memcpy(p, &v, sizeof v);
    // The bytes are reversed in the output, after the copy, so the same code serves integers and
    // floating-point values.
    if constexpr (std::endian::native == std::endian::big) std::reverse(p, p + sizeof v);
    p += sizeof v;
}

// The inverse of Put for one value, but it leaves the pointer alone; Reader does the advancing.
// Copying with memcpy matters because a value can start at any byte offset, where a direct typed
// load could be misaligned.
template <class T>
inline T Get(const char* p) noexcept {
    T v;
    if constexpr (std::endian::native == std::endian::big) {
        char tmp[sizeof v];
        std::memcpy(tmp, p, sizeof v);
        std::reverse(tmp, tmp + sizeof v);
        std::memcpy(&v, tmp, sizeof v);
    } else {
        std::memcpy(&v, p, sizeof v);
    }
    return v;
}

// Bytes after the tag of a value of `kind`, not counting a String's bytes (its length prefix only).
std::size_t FixedPayload(VarType kind) noexcept {
    // These sizes must equal what Write's switch puts and what Read's switch takes. Too small a
    // number here would let Write run past its buffer and Read past its input. Empty and Null
    // reach the default and have no payload.
    switch (kind) {
    case VarType::Boolean:
    case VarType::Byte: return 1;
    case VarType::Integer: return 2;
    case VarType::Long:
    case VarType::Single:
    case VarType::Error:
    case VarType::String: return 4;
    case VarType::Double:
    case VarType::Currency:
    case VarType::Date: return 8;
    default: return 0;
    }
}

// For the string "abc" this is 4 + 3 = 7, and the tag that Write counts separately makes it 8
// bytes.
std::size_t PayloadSize(const Variant& v) noexcept {
    const VarType kind = v.Type();
    return FixedPayload(kind) + (kind == VarType::String ? v.AsString().size() : 0);
}

// Only selects the error text in Read: a listed tag in the wrong column is reported as a type
// mismatch, any other as an unknown tag. Accepting a value depends on the column's storage kind
// instead.
bool KnownTag(std::uint8_t tag) noexcept {
    switch (static_cast<VarType>(tag)) {
    case VarType::Empty:
    case VarType::Null:
    case VarType::Integer:
    case VarType::Long:
    case VarType::Single:
    case VarType::Double:
    case VarType::Currency:
    case VarType::Date:
    case VarType::String:
    case VarType::Error:
    case VarType::Boolean:
    case VarType::Byte: return true;
    default: return false;
    }
}

// Bounds-checked reading of the encoded bytes; every failure names where it happened.
class Reader {
public:
    // Keeps pointers into the caller's bytes without copying them, so the buffer must outlive the
    // Reader.
    explicit Reader(std::string_view bytes) : begin_(bytes.data()), p_(bytes.data()), end_(bytes.data() + bytes.size()) {}

    std::size_t Left() const noexcept { return static_cast<std::size_t>(end_ - p_); }
    // Counted from the start of the view given to the constructor. Read passes a view that begins
    // after the mark, hence it adds sizeof Mark when it needs a position in the whole input.
    std::size_t Offset() const noexcept { return static_cast<std::size_t>(p_ - begin_); }
    const char* Here() const noexcept { return p_; }

    void Need(std::size_t n, const std::string& what) const {
        // Compares lengths instead of forming p_ + n, which could point far beyond the buffer when
        // n comes from a damaged length.
        if (Left() < n)
            throw AdoError(adErr::InvalidArgument,
                           "The saved record set is truncated: it ends inside " + what + " (at byte " +
                               std::to_string(Offset()) + ", " + std::to_string(n) + " bytes needed, " +
                               std::to_string(Left()) + " left).",
                           OpenSource);
    }
    template <class T>
    T Take(const std::string& what) {
        Need(sizeof(T), what);
        T v = Get<T>(p_);
        p_ += sizeof(T);
        return v;
    }
    // Unchecked: the caller called Need.
    template <class T>
    T TakeUnchecked() noexcept {
        T v = Get<T>(p_);
        p_ += sizeof(T);
        return v;
    }
    void Skip(std::size_t n) noexcept { p_ += n; }
    // The result is a view into the input, not a copy; Read copies a field name out of it and
    // compares the end mark in place.
    std::string_view Bytes(std::size_t n, const std::string& what) {
        Need(n, what);
        std::string_view s(p_, n);
        p_ += n;
        return s;
    }

private:
    const char* begin_;
    const char* p_;
    const char* end_;
};

// Being noreturn, it can end a switch case or a catch block in Read without a break or return
// after it.
[[noreturn]] void Damaged(const std::string& what) {
    throw AdoError(adErr::InvalidArgument, "The saved record set is damaged: " + what + ".", OpenSource);
}

// Rows are numbered from 1 in messages: index 0 of 3 becomes "row 1 of 3".
std::string Where(std::size_t row, std::size_t rows, const FieldSpec& f) {
    return "row " + std::to_string(row + 1) + " of " + std::to_string(rows) + ", field '" + f.name + "'";
}

} // namespace

// The store's width must equal fields.size(): the sizing pass counts values by the field list,
// while the writing pass emits all values of a stored row. Row numbers in the list must exist in
// the store. Rows are written in list order, so a filtered or sorted selection is saved as given.
std::string RecordsetFormat::Write(std::span<const FieldSpec> fields, const RowStore& store,
                                   std::span<const std::uint32_t> rows) {
    const std::size_t width = fields.size();
    // Sums the fixed parts: mark, version, field count, row count and end mark, 28 bytes. One
    // field named "Id" adds 4 + 2 + 14 = 20, and one row holding a Long adds 1 + 4, so that record
    // set takes 53 bytes.
    std::size_t size = sizeof Mark + 4 + 4 + 8 + sizeof EndMark;
    for (const FieldSpec& f : fields) size += 4 + f.name.size() + 4 + 4 + 4 + 1 + 1;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::span<const Variant> row = store.Row(rows[r]);
        for (std::size_t c = 0; c < width; ++c) {
            // Objects are refused here, before the output exists, so the second pass needs no
            // error path. The message gives the position in the list, not the store's number: with
            // rows {4, 7}, an object in stored row 7 is reported as row 2.
            if (row[c].IsObject())
                throw AdoError(adErr::InvalidArgument,
                               "Row " + std::to_string(r + 1) + ", field '" + fields[c].name + "' holds an object (" +
                                   row[c].TypeName() + "), which cannot be saved.",
                               "Recordset.Save");
            size += 1 + PayloadSize(row[c]);
        }
    }

    std::string out;
    // Sized once, so p stays valid throughout; growing the string later could move its buffer.
    out.resize(size);
    char* p = out.data();
    std::memcpy(p, Mark, sizeof Mark);
    p += sizeof Mark;
    Put<std::uint32_t>(p, Version);
    Put<std::uint32_t>(p, static_cast<std::uint32_t>(width));
    for (const FieldSpec& f : fields) {
        Put<std::uint32_t>(p, static_cast<std::uint32_t>(f.name.size()));
        std::memcpy(p, f.name.data(), f.name.size());
        p += f.name.size();
        Put<std::int32_t>(p, f.type);
        Put<std::int32_t>(p, f.definedSize);
        Put<std::int32_t>(p, f.attributes);
        Put<std::uint8_t>(p, f.precision);
        Put<std::uint8_t>(p, f.numericScale);
    }
    // The count of listed rows, not of rows in the store.
    Put<std::uint64_t>(p, rows.size());
    for (std::uint32_t row : rows) {
        for (const Variant& v : store.Row(row)) {
            const VarType kind = v.Type();
            *p++ = static_cast<char>(static_cast<std::uint8_t>(kind));
            switch (kind) {
            case VarType::Boolean: Put<std::uint8_t>(p, v.AsBoolean() ? 1 : 0); break;
            case VarType::Byte: Put<std::uint8_t>(p, v.AsByte()); break;
            case VarType::Integer: Put<std::int16_t>(p, v.AsInteger()); break;
            case VarType::Long: Put<std::int32_t>(p, v.AsLong()); break;
            case VarType::Single: Put<float>(p, v.AsSingle()); break;
            case VarType::Double: Put<double>(p, v.AsDouble()); break;
            case VarType::Currency: Put<std::int64_t>(p, v.AsCurrency().scaled); break;
            case VarType::Date: Put<double>(p, v.AsDate().serial); break;
            case VarType::Error: Put<std::int32_t>(p, v.AsError().scode); break;
            case VarType::String: {
                const std::string& s = v.AsString();
                // The length goes first because string bytes may include zeros, so no terminator
                // could mark the end.
                Put<std::uint32_t>(p, static_cast<std::uint32_t>(s.size()));
                std::memcpy(p, s.data(), s.size());
                p += s.size();
                break;
            }
            default: break; // Empty, Null: the tag alone
            }
        }
    }
    std::memcpy(p, EndMark, sizeof EndMark);
    return out;
}

// Decodes in the order Write encodes, and returns a Content only when the end mark has been found;
// a failure on the way throws and hands over nothing partial.
RecordsetFormat::Content RecordsetFormat::Read(std::string_view bytes) {
    // The length is tested first so that memcmp does not read beyond a short or empty input.
    if (bytes.size() < sizeof Mark || std::memcmp(bytes.data(), Mark, sizeof Mark) != 0)
        throw AdoError(adErr::InvalidArgument,
                       "The stream does not hold a record set saved by this library (its first bytes are not the "
                       "record-set mark; " +
                           std::to_string(bytes.size()) + " bytes from the stream's position).",
                       OpenSource);
    Reader in(bytes.substr(sizeof Mark));
    const auto version = in.Take<std::uint32_t>("the format version");
    if (version == 0) Damaged("format version 0 does not exist");
    // Refused before anything else is decoded, since the layout after the version number is known
    // only up to Version.
    if (version > Version)
        throw AdoError(adErr::InvalidArgument,
                       "The record set was saved in format version " + std::to_string(version) +
                           ", newer than this library reads (up to version " + std::to_string(Version) + ").",
                       OpenSource);
    const auto fieldCount = in.Take<std::uint32_t>("the field count");
    if (fieldCount == 0 || fieldCount > MaxFields)
        Damaged("it declares " + std::to_string(fieldCount) + " fields (1 to " + std::to_string(MaxFields) + " expected)");

    Content content;
    content.fields.reserve(fieldCount);
    std::vector<VarType> kinds;
    kinds.reserve(fieldCount);
    for (std::uint32_t i = 0; i < fieldCount; ++i) {
        const std::string what = "the definition of field " + std::to_string(i + 1);
        FieldSpec f;
        const auto nameLength = in.Take<std::uint32_t>(what);
        f.name = std::string(in.Bytes(nameLength, what));
        // One test covers the 14 fixed bytes that follow the name, which is why the next five
        // takes are unchecked.
        in.Need(4 + 4 + 4 + 1 + 1, what);
        f.type = static_cast<DataTypeEnum>(in.TakeUnchecked<std::int32_t>());
        f.definedSize = in.TakeUnchecked<std::int32_t>();
        f.attributes = in.TakeUnchecked<std::int32_t>();
        f.precision = in.TakeUnchecked<std::uint8_t>();
        f.numericScale = in.TakeUnchecked<std::uint8_t>();
        // Catches the general runtime error and reports it as damage to the saved data. The field
        // is named by number because f has been moved from and its name may be gone.
        try {
            f = NormalizeFieldSpec(std::move(f), OpenSource, false);
        } catch (const runtime::Error& e) {
            Damaged("field " + std::to_string(i + 1) + " has an impossible definition (" + e.Description() + ")");
        }
        // Stays parallel to content.fields, so kinds[c] is the storage kind of column c. Looking
        // it up once here spares a lookup for each value.
        kinds.push_back(*StorageKind(f.type));
        content.fields.push_back(std::move(f));
    }

    const auto rowCount = in.Take<std::uint64_t>("the row count");
    // Every value takes at least its tag byte: a larger count cannot be right.
    if (rowCount > in.Left() / fieldCount)
        throw AdoError(adErr::InvalidArgument,
                       "The saved record set is truncated: it declares " + std::to_string(rowCount) + " rows of " +
                           std::to_string(fieldCount) + " fields, but only " + std::to_string(in.Left()) +
                           " bytes follow.",
                       OpenSource);
    // The test above also bounds memory: rows * fieldCount cannot exceed the bytes left, so it
    // neither overflows nor reserves more values than the input has bytes. With 20 bytes left and
    // 3 fields, 20 / 3 = 6, so a count of 7 is refused.
    const std::size_t rows = static_cast<std::size_t>(rowCount);
    std::vector<Variant> values;
    values.reserve(rows * fieldCount);
    for (std::size_t r = 0; r < rows; ++r) {
        for (std::uint32_t c = 0; c < fieldCount; ++c) {
            // Need would make the same test, but calling it directly would build the Where text
            // for each value. Testing first builds the text only when Need is certain to throw.
            if (in.Left() < 1) in.Need(1, Where(r, rows, content.fields[c]));
            const auto tag = in.TakeUnchecked<std::uint8_t>();
            const auto kind = static_cast<VarType>(tag);
            // Empty and Null are accepted in a column of whatever kind; otherwise the tag must
            // match exactly, with no conversion, so an Integer in a Long column is an error.
            if (kind != kinds[c] && kind != VarType::Null && kind != VarType::Empty) {
                if (!KnownTag(tag)) Damaged(Where(r, rows, content.fields[c]) + " has the unknown value tag " + std::to_string(tag));
                Damaged(Where(r, rows, content.fields[c]) + " holds a " + KindName(kind) + ", which a " +
                        DataTypeName(content.fields[c].type) + " field cannot hold");
            }
            const std::size_t fixed = FixedPayload(kind);
            if (in.Left() < fixed) in.Need(fixed, Where(r, rows, content.fields[c]));
            switch (kind) {
            case VarType::Empty: values.emplace_back(); break;
            case VarType::Null: values.push_back(Variant::Null()); break;
            case VarType::Boolean: {
                const auto b = in.TakeUnchecked<std::uint8_t>();
                // Write produces only 0 and 1, so a larger byte signals damage and is not taken as
                // True.
                if (b > 1) Damaged(Where(r, rows, content.fields[c]) + " holds the Boolean byte " + std::to_string(b));
                values.emplace_back(b != 0);
                break;
            }
            case VarType::Byte: values.emplace_back(in.TakeUnchecked<std::uint8_t>()); break;
            case VarType::Integer: values.emplace_back(in.TakeUnchecked<std::int16_t>()); break;
            case VarType::Long: values.emplace_back(in.TakeUnchecked<std::int32_t>()); break;
            case VarType::Single: values.emplace_back(in.TakeUnchecked<float>()); break;
            case VarType::Double: values.emplace_back(in.TakeUnchecked<double>()); break;
            case VarType::Currency: values.emplace_back(runtime::Currency{in.TakeUnchecked<std::int64_t>()}); break;
            case VarType::Date: values.emplace_back(runtime::Date{in.TakeUnchecked<double>()}); break;
            case VarType::Error: values.emplace_back(runtime::ErrorValue{in.TakeUnchecked<std::int32_t>()}); break;
            case VarType::String: {
                const auto length = in.TakeUnchecked<std::uint32_t>();
                // The fixed part covered only the length prefix; the string's own bytes need this
                // second test.
                if (in.Left() < length) in.Need(length, Where(r, rows, content.fields[c]));
                values.emplace_back(std::string(in.Here(), length));
                in.Skip(length);
                break;
            }
            // Reached only if a field's storage kind is one this switch does not list, because the
            // tag has already matched kinds[c].
            default: Damaged(Where(r, rows, content.fields[c]) + " has the unknown value tag " + std::to_string(tag));
            }
        }
    }
    // Finding the mark exactly here confirms that the lengths read on the way added up. Input
    // after it is left unread.
    const std::string_view end = in.Bytes(sizeof EndMark, "the end mark");
    if (std::memcmp(end.data(), EndMark, sizeof EndMark) != 0)
        Damaged("the end mark is missing after " + std::to_string(rows) + " rows (at byte " +
                std::to_string(sizeof Mark + in.Offset() - sizeof EndMark) + ")");
    // One value was added per row and field, so the vector's size is a multiple of fieldCount, as
    // RowStore requires.
    content.rows = std::make_shared<RowStore>(fieldCount, std::move(values));
    // Includes the mark the Reader never saw, so a caller can step over exactly this record set in
    // a longer buffer.
    content.size = sizeof Mark + in.Offset();
    return content;
}

} // namespace velmora::ado
