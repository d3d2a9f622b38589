// Saving a record set into a Stream in the library's binary format and opening it again: every
// storage kind, Nulls, filters, and damaged or foreign bytes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "RecordsetTestSupport.h"
#include "velmora/ado/Enums.h"
#include "velmora/ado/Field.h"
#include "velmora/ado/Fields.h"
#include "velmora/ado/Recordset.h"
#include "velmora/ado/Stream.h"
#include "velmora/runtime/Error.h"
#include "velmora/runtime/Variant.h"

namespace velmora::ado {
namespace {

using rstest::ErrorOf;
using rstest::Show;
using runtime::Currency;
using runtime::Date;
using runtime::Variant;
using ::testing::HasSubstr;

// One column per storage kind (and per kind of text or binary type), each with a list of values
// that are hard to keep: extremes, Nulls, empty and non-ASCII text, bytes with zeros.
struct Column {
    FieldSpec def;
    // Each column must list the same number of values, four in this file, because Build takes the
    // row count from the first column and indexes the others with it.
    std::vector<Variant> values;
};

// The order matters to the damage tests: they patch bytes at offsets computed from a first column
// named "Logico" whose first value is True. Changing that column means changing those offsets and
// messages too.
std::vector<Column> EveryKind() {
    const std::int64_t curMax = std::numeric_limits<std::int64_t>::max();
    const std::int64_t curMin = std::numeric_limits<std::int64_t>::min();
    // The 70000-character memo is longer than a 16-bit length could express, and -0.0f is a value
    // that plain equality cannot tell from 0. The dates include the two ends of the OLE date
    // range, and the text mixes characters of one to four UTF-8 bytes.
    return {
        {{"Logico", adBoolean}, {Variant(true), Variant(false), Variant::Null(), Variant(true)}},
        {{"Octeto", adUnsignedTinyInt}, {Variant(std::uint8_t{0}), Variant(std::uint8_t{255}), Variant::Null(), Variant(std::uint8_t{7})}},
        {{"Corto", adSmallInt}, {Variant(std::int16_t{-32768}), Variant(std::int16_t{32767}), Variant::Null(), Variant(std::int16_t{0})}},
        {{"Entero", adInteger},
         {Variant(std::numeric_limits<std::int32_t>::min()), Variant(std::numeric_limits<std::int32_t>::max()),
          Variant::Null(), Variant(std::int32_t{-1})}},
        {{"Simple", adSingle},
         {Variant(std::numeric_limits<float>::max()), Variant(-0.0f), Variant::Null(), Variant(1.17549435e-38f)}},
        {{"Doble", adDouble},
         {Variant(std::numeric_limits<double>::denorm_min()), Variant(-1.7976931348623157e308), Variant::Null(),
          Variant(0.1 + 0.2)}},
        {{"Grande", adBigInt}, {Variant(-9007199254740993.0), Variant(9.2e18), Variant::Null(), Variant(0.0)}},
        {{"Dinero", adCurrency},
         {Variant(Currency{curMax}), Variant(Currency{curMin}), Variant::Null(), Variant(Currency{1})}},
        {{"Fecha", adDate},
         {Variant(Date{-657434.0}), Variant(Date{2958465.99998843}), Variant::Null(), Variant(Date{-1.25})}},
        {{"Marca", adDBTimeStamp}, {Variant(Date{45292.5}), Variant(Date{0.0}), Variant::Null(), Variant(Date{1.0})}},
        {{"Texto", adVarWChar, 50},
         {Variant(std::string()), Variant("ñandú ÀÉÎ 日本語 \xF0\x9F\x98\x80"), Variant::Null(), Variant("it's \"q\"")}},
        {{"Memo", adLongVarChar}, {Variant(std::string(70000, 'm')), Variant("x"), Variant::Null(), Variant(std::string())}},
        {{"Binario", adVarBinary, 8},
         {Variant(std::string("\0\0\xff\x01", 4)), Variant(std::string()), Variant::Null(), Variant(std::string(8, '\0'))}},
        {{"Nulos", adVarChar, 10}, {Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null()}},
    };
}

// Turns the columns into the row lists that OpenRows expects: row 0 takes the first value of each
// column, row 1 the second, and so on. The list of columns must not be empty, since front()
// supplies the row count.
std::shared_ptr<Recordset> Build(const std::vector<Column>& columns) {
    std::vector<FieldSpec> defs;
    for (const Column& c : columns) defs.push_back(c.def);
    std::vector<std::vector<Variant>> rows(columns.front().values.size());
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (const Column& c : columns) rows[r].push_back(c.values[r]);
    auto rs = std::make_shared<Recordset>();
    rs->OpenRows(defs, rows);
    return rs;
}

// Compares floating-point values by their bits, because == would accept a lost sign of zero. If
// the two kinds differ, neither branch applies and the Variants' own comparison decides.
bool SameValue(const Variant& a, const Variant& b) {
    if (a.Type() == runtime::VarType::Double && b.Type() == runtime::VarType::Double) {
        double x = a.AsDouble(), y = b.AsDouble();
        return std::memcmp(&x, &y, sizeof x) == 0; // keeps -0.0 apart from 0.0
    }
    if (a.Type() == runtime::VarType::Single && b.Type() == runtime::VarType::Single) {
        float x = a.AsSingle(), y = b.AsSingle();
        return std::memcmp(&x, &y, sizeof x) == 0;
    }
    return a == b;
}

// No rewind is needed between the two calls, since Save leaves the stream at position 0. The
// default argument is evaluated at each call, so each call without a stream gets a fresh one. The
// source is not const: Save stores a pending edit and moves its cursor.
std::shared_ptr<Recordset> RoundTrip(Recordset& rs, std::shared_ptr<Stream> stream = std::make_shared<Stream>()) {
    rs.Save(stream);
    auto copy = std::make_shared<Recordset>();
    copy->Open(stream);
    return copy;
}

TEST(Persistence, EveryStorageKindAndNullSurvivesARoundTrip) {
    const auto columns = EveryKind();
    auto rs = Build(columns);
    auto copy = RoundTrip(*rs);
    ASSERT_EQ(copy->Fields()->Count(), static_cast<std::int32_t>(columns.size()));
    // A fatal check, because the loops below visit four rows; with fewer of them, each later
    // position would only add noise.
    ASSERT_EQ(copy->RecordCount(), 4);
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const auto& f = copy->Fields()->Item(static_cast<std::int32_t>(c));
        const auto& original = rs->Fields()->Item(static_cast<std::int32_t>(c));
        EXPECT_EQ(f->Definition(), original->Definition()) << f->Name();
    }
    for (std::size_t r = 0; r < 4; ++r) {
        // Positions count from 1 while the vector counts from 0, hence r + 1. After the loop the
        // cursor is still on row 4, which is checked further down.
        copy->AbsolutePosition(static_cast<std::int32_t>(r + 1));
        for (std::size_t c = 0; c < columns.size(); ++c) {
            SCOPED_TRACE("row " + std::to_string(r + 1) + ", " + columns[c].def.name);
            const Variant& got = copy->Value(static_cast<std::int32_t>(c));
            EXPECT_TRUE(SameValue(got, columns[c].values[r])) << Show(got) << " instead of " << Show(columns[c].values[r]);
        }
    }
    EXPECT_EQ(copy->LockType(), adLockOptimistic);
    EXPECT_EQ(copy->AbsolutePosition(), 4);
    copy->MoveFirst();
    copy->SetValue("Texto", Variant("editable")); // the copy is independent and editable
    copy->Update();
    rs->MoveFirst();
    // The first Texto value is the empty string, so nothing follows the colon. An edit in a clone
    // would have shown here, because clones share their rows; a reopened copy does not.
    EXPECT_EQ(Show(rs->Value("Texto")), "String:");
}

// The rows go from 1..6 to 1, 3, 4, 5, 6 by the deletion and to 3, 4, 5, 6 by the filter. The edit
// of the last one then makes the saved rows 3, 4, 5, 60.
TEST(Persistence, SaveKeepsTheFilteredRowsOnlyAndMovesToTheFirstRow) {
    Recordset rs;
    rs.Fields()->Append("N", adInteger);
    rs.Open();
    for (std::int32_t i = 1; i <= 6; ++i) {
        // Each AddNew stores the record before it, so a single Update after the loop is enough to
        // store the sixth.
        rs.AddNew();
        rs.SetValue("N", Variant(i));
    }
    rs.Update();
    rs.AbsolutePosition(2);
    rs.Delete();
    rs.Filter(Variant("N >= 2"));
    rs.MoveLast();
    rs.SetValue("N", Variant(std::int32_t{60})); // a pending edit is stored by Save
    auto copy = RoundTrip(rs);
    EXPECT_EQ(rs.AbsolutePosition(), 1) << "after Save the record set is on its first row";
    std::vector<std::int32_t> seen;
    for (copy->MoveFirst(); !copy->IsEOF(); copy->MoveNext()) seen.push_back(copy->Value("N").AsLong());
    EXPECT_EQ(seen, (std::vector<std::int32_t>{3, 4, 5, 60}));
    EXPECT_EQ(copy->Filter(), Variant(std::int32_t{0})) << "the copy has no filter";

    // Field definitions must survive without any rows to go with them, including the size that was
    // asked for.
    Recordset empty;
    empty.Fields()->Append("Solo", adVarChar, 5);
    empty.Open();
    auto emptyCopy = RoundTrip(empty);
    EXPECT_EQ(emptyCopy->RecordCount(), 0);
    EXPECT_TRUE(emptyCopy->IsBOF() && emptyCopy->IsEOF());
    EXPECT_EQ(emptyCopy->Fields()->Item("solo")->DefinedSize(), 5);
}

TEST(Persistence, OpenReadsFromThePositionAndReplacesAppendedFields) {
    auto stream = std::make_shared<Stream>();
    Recordset a;
    a.OpenRows({{"A", adInteger}}, {{Variant(std::int32_t{1})}});
    a.Save(stream);
    EXPECT_EQ(stream->State(), adStateOpen) << "Save opens a closed stream";
    EXPECT_EQ(stream->Position(), 0);
    const std::string first = stream->Bytes();
    Recordset b;
    b.OpenRows({{"B", adVarChar, 3}}, {{Variant("bee")}});
    // The second Save replaces the stream's content instead of adding to it. Otherwise second
    // would begin with A's bytes, and the record set opened second below would find no field B.
    b.Save(stream);
    const std::string second = stream->Bytes();
    stream->Assign(first + second + "trailing");

    Recordset one;
    one.Fields()->Append("Otro", adDouble);
    one.Open(stream);
    EXPECT_EQ(one.Fields()->Count(), 1);
    EXPECT_EQ(one.Fields()->Item(0)->Name(), "A");
    // Open consumes exactly one saved record set and stops behind it. That lets two open the next
    // one from the same stream and ignore the text that trails it.
    EXPECT_EQ(stream->Position(), static_cast<std::int64_t>(first.size()));
    Recordset two;
    // A lock type given to Open takes the place of the optimistic one a reopened copy otherwise
    // gets, so the AddNew below is refused.
    two.Open(stream, adOpenUnspecified, adLockReadOnly);
    EXPECT_EQ(Show(two.Value("B")), "String:bee");
    EXPECT_EQ(two.LockType(), adLockReadOnly);
    EXPECT_ADO_ERROR(adErr::FeatureNotAvailable, two.AddNew());
    EXPECT_ADO_ERROR(adErr::ObjectOpen, two.Open(stream));
}

TEST(Persistence, UnsupportedFormatsAndMissingStreamsAreRefused) {
    Recordset rs;
    rs.OpenRows({{"A", adInteger}}, {});
    const auto xml = ErrorOf([&] { rs.Save(std::make_shared<Stream>(), adPersistXML); });
    EXPECT_EQ(xml.Number(), adErr::InvalidArgument);
    EXPECT_THAT(xml.Description(), HasSubstr("not supported"));
    EXPECT_ADO_ERROR(adErr::InvalidArgument, rs.Save(nullptr));
    Recordset target;
    EXPECT_ADO_ERROR(adErr::InvalidArgument, target.Open(std::shared_ptr<Stream>()));
    // Open requires a stream that is already open, unlike Save, which opens a closed one itself.
    EXPECT_ADO_ERROR(adErr::ObjectClosed, target.Open(std::make_shared<Stream>()));
    Recordset closed;
    // Having fields is not enough: this record set was never opened, so there is nothing to save.
    closed.Fields()->Append("A", adInteger);
    EXPECT_ADO_ERROR(adErr::ObjectClosed, closed.Save(std::make_shared<Stream>()));
}

// --- Damaged and foreign bytes -------------------------------------------------------------------

std::string Saved() {
    auto rs = Build(EveryKind());
    auto stream = std::make_shared<Stream>();
    rs->Save(stream);
    return stream->Bytes();
}

runtime::Error OpenError(const std::string& bytes) {
    auto stream = std::make_shared<Stream>();
    // The stream has to be opened by hand; reading from a closed one would raise ObjectClosed and
    // hide the error about the bytes.
    stream->Open();
    stream->Assign(bytes);
    Recordset rs;
    auto e = ErrorOf([&] { rs.Open(stream); });
    // A failed load must leave the record set closed, whatever point in the data the failure came
    // at.
    EXPECT_EQ(rs.State(), adStateClosed);
    return e;
}

TEST(PersistenceErrors, EveryTruncationIsReportedNeverMisread) {
    const std::string bytes = Saved();
    // Cuts at every length up to 200 and steps by 97 through the middle, which is mostly the long
    // memo; once fewer than 200 bytes remain the step is 1 again. From 199 it goes to 200 and then
    // to 297. The full length is left out, as it would open normally.
    for (std::size_t n = 0; n < bytes.size(); n += (n < 200 || bytes.size() - n < 200) ? 1 : 97) {
        SCOPED_TRACE("first " + std::to_string(n) + " bytes");
        const auto e = OpenError(bytes.substr(0, n));
        ASSERT_EQ(e.Number(), adErr::InvalidArgument) << e.Description();
        // The version number begins at offset 8, so a shorter piece ends inside the leading bytes
        // that identify the format. It still has to give the same error number, but the wording is
        // left open.
        if (n >= 8) {
            EXPECT_THAT(e.Description(), HasSubstr("truncated"));
        }
    }
}

TEST(PersistenceErrors, ForeignNewerAndDamagedBytesGetClearErrors) {
    const std::string good = Saved();
    // Overwrites as many bytes as with contains, so the total length and the offsets behind the
    // patch stay valid.
    auto patched = [&](std::size_t offset, std::string with) {
        std::string b = good;
        b.replace(offset, with.size(), with);
        return b;
    };
    const std::size_t firstTag = [&] {
        // The header, then the definition of field 1: "Logico" (6 bytes) and 14 bytes of numbers,
        // then every other field; the first value's tag follows the row count.
        std::size_t p = 16;
        // Each definition takes 4 bytes, the bytes of the name and 14 more. For "Logico" that is
        // 24, so the second definition starts at 16 + 24 = 40. The 8 added at the end steps over
        // the row count.
        for (const Column& c : EveryKind()) p += 4 + c.def.name.size() + 14;
        return p + 8;
    }();
    // Guards the offset arithmetic. If the layout changes, the test stops here instead of patching
    // unrelated bytes and failing with puzzling messages.
    ASSERT_EQ(static_cast<unsigned char>(good[firstTag]), 11u) << "the first value is the Boolean True";
    struct Case {
        std::string bytes;
        const char* says;
    };
    // Offset 26 is 16 + 4 + 6, right behind the name "Logico", where the field's type is stored; 9
    // there reads as adIDispatch. The numbers are little-endian, so ff ff ff ff followed by four
    // zeros claims 4294967295 rows and has to end in "truncated". The patch at firstTag + 1 keeps
    // the Boolean tag and damages the byte of its value.
    const Case cases[] = {
        {"", "not"},
        {"PK\x03\x04 a zip file, not a record set", "not"},
        {patched(8, std::string("\x02\0\0\0", 4)), "version 2"},
        {patched(8, std::string("\0\0\0\0", 4)), "damaged"},
        {patched(12, std::string("\0\0\0\0", 4)), "damaged"},
        {patched(26, std::string("\x09\0\0\0", 4)), "adIDispatch"},
        {patched(firstTag, std::string(1, '\x63')), "unknown value tag 99"},
        {patched(firstTag, std::string(1, '\x08')), "row 1 of 4, field 'Logico'"},
        {patched(firstTag + 1, std::string(1, '\x05')), "Boolean byte 5"},
        {patched(good.size() - 4, "XXXX"), "end mark"},
        {patched(firstTag - 8, std::string("\xff\xff\xff\xff\0\0\0\0", 8)), "truncated"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        const auto e = OpenError(c.bytes);
        EXPECT_EQ(e.Number(), adErr::InvalidArgument);
        EXPECT_THAT(e.Description(), HasSubstr(c.says));
    }
}

} // namespace
} // namespace velmora::ado
