// Fields.Append and look-ups, field definitions' defaults, and the conversion of values assigned
// to a field.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RecordsetTestSupport.h"
#include "velmora/ado/Enums.h"
#include "velmora/ado/Field.h"
#include "velmora/ado/Fields.h"
#include "velmora/ado/Recordset.h"
#include "velmora/runtime/Error.h"
#include "velmora/runtime/Variant.h"

namespace velmora::ado {
namespace {

using rstest::ErrorOf;
using rstest::Show;
using runtime::Variant;
using runtime::VarType;
using ::testing::HasSubstr;

// Each type gets a record set of its own, so a count of 0 afterwards shows that a refused Append
// leaves no half-made field behind. DataTypeName runs on the entries first, so it must cope with
// the cast value 99 as well.
TEST(FieldsAppend, RejectsTypesAColumnCannotHave) {
    const DataTypeEnum unsupported[] = {adEmpty,   adIDispatch,   adIUnknown,   adVariant,
                                        adChapter, adPropVariant, adUserDefined, static_cast<DataTypeEnum>(99)};
    for (DataTypeEnum type : unsupported) {
        SCOPED_TRACE(DataTypeName(type));
        Recordset rs;
        const auto e = ErrorOf([&] { rs.Fields()->Append("Campo", type); });
        EXPECT_EQ(e.Number(), adErr::InvalidArgument);
        EXPECT_THAT(e.Description(), HasSubstr("'Campo'"));
        EXPECT_EQ(rs.Fields()->Count(), 0);
    }
}

// The name comparison has to fold letters beyond ASCII: Ñ and ñ are different bytes in UTF-8, so
// folding A to Z alone would let "AÑO" in as a second column. The error must quote the name as it
// was passed, not the spelling already stored.
TEST(FieldsAppend, RejectsRepeatedNamesIgnoringCaseAndBadArguments) {
    Recordset rs;
    rs.Fields()->Append("Año", adInteger);
    for (const char* name : {"Año", "AÑO", "año"}) {
        SCOPED_TRACE(name);
        const auto e = ErrorOf([&] { rs.Fields()->Append(name, adVarChar); });
        EXPECT_EQ(e.Number(), adErr::ObjectInCollection);
        EXPECT_THAT(e.Description(), HasSubstr(name));
    }
    // Append refuses an empty name, while OpenRows accepts one for query results. The count of 1
    // below shows that none of the refused calls added a field.
    EXPECT_ADO_ERROR(adErr::InvalidArgument, rs.Fields()->Append("", adInteger));
    EXPECT_ADO_ERROR(adErr::InvalidArgument, rs.Fields()->Append("Neg", adVarChar, -1));
    EXPECT_EQ(rs.Fields()->Count(), 1);
}

TEST(FieldsAppend, DerivesSizeAndAttributesFromTheType) {
    struct Case {
        DataTypeEnum type;
        std::int32_t askedSize;
        std::int32_t size;
        // Bits that must all be set. The check covers just the listed bits, so a row may leave
        // other attributes unmentioned, and 0 in mustLack checks nothing.
        std::int32_t mustHave;
        std::int32_t mustLack;
        VarType kind;
    };
    const std::int32_t nullable = adFldIsNullable | adFldMayBeNull | adFldUpdatable;
    // Fixed types ignore the size asked for: adInteger with 50 still gets 4. For variable text 0
    // means a default, 255 for adVarChar and the largest 32-bit integer for adLongVarChar. The
    // storage kind is one that can hold the column's range: adUnsignedSmallInt reaches 65535, too
    // much for a 16-bit Integer, so it is kept as a Long, and the signed adTinyInt cannot use the
    // unsigned Byte.
    const Case cases[] = {
        {adInteger, 0, 4, nullable | adFldFixed, adFldLong, VarType::Long},
        {adInteger, 50, 4, adFldFixed, 0, VarType::Long},
        {adVarChar, 0, 255, nullable, adFldFixed | adFldLong, VarType::String},
        {adVarChar, 40, 40, nullable, adFldLong, VarType::String},
        {adVarWChar, 1000, 1000, adFldLong, 0, VarType::String},
        {adChar, 10, 10, adFldFixed, 0, VarType::String},
        {adLongVarChar, 0, 2147483647, adFldLong, 0, VarType::String},
        {adCurrency, 0, 8, adFldFixed, 0, VarType::Currency},
        {adDBTimeStamp, 0, 16, adFldFixed, 0, VarType::Date},
        {adBigInt, 0, 8, adFldFixed, 0, VarType::Double},
        {adUnsignedTinyInt, 0, 1, adFldFixed, 0, VarType::Byte},
        {adTinyInt, 0, 1, adFldFixed, 0, VarType::Integer},
        {adUnsignedSmallInt, 0, 2, adFldFixed, 0, VarType::Long},
        {adSingle, 0, 4, adFldFixed, 0, VarType::Single},
        {adBoolean, 0, 2, adFldFixed, 0, VarType::Boolean},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(DataTypeName(c.type) + " size " + std::to_string(c.askedSize));
        Recordset rs;
        rs.Fields()->Append("F", c.type, c.askedSize);
        const auto& f = rs.Fields()->Item(0);
        EXPECT_EQ(f->Type(), c.type);
        EXPECT_EQ(f->DefinedSize(), c.size);
        // Comparing with mustHave itself rather than with nonzero demands every listed bit; a test
        // for nonzero would pass with one bit of nullable set.
        EXPECT_EQ(f->Attributes() & c.mustHave, c.mustHave);
        EXPECT_EQ(f->Attributes() & c.mustLack, 0);
        EXPECT_EQ(f->StorageKind(), c.kind);
    }
    Recordset rs;
    // Attributes passed by the caller replace the derived ones. The equality covers the whole
    // value, so adding adFldFixed or the nullable bits to the given flag would fail here.
    rs.Fields()->Append("Given", adInteger, 0, adFldKeyColumn);
    EXPECT_EQ(rs.Fields()->Item(0)->Attributes(), adFldKeyColumn) << "given attributes are kept as they are";
    rs.Fields()->Append("Money", adCurrency);
    // Currency counts ten-thousandths in a 64-bit integer, which gives four decimals and up to 19
    // digits.
    EXPECT_EQ(rs.Fields()->Item(1)->NumericScale(), 4);
    EXPECT_EQ(rs.Fields()->Item(1)->Precision(), 19);
}

// Text is looked up as a name and numbers as zero-based ordinals. A Variant follows the same split
// by its content, so Variant(1.0) finds the second field just as the int 1 does.
TEST(FieldsItem, FindsByNameIgnoringCaseByOrdinalAndByVariant) {
    Recordset rs;
    rs.Fields()->Append("Codigo", adInteger);
    rs.Fields()->Append("Descripción", adVarChar);
    // The const reference also checks that look-ups and iteration work on a Fields that may not be
    // changed.
    const auto& fields = *rs.Fields();
    EXPECT_EQ(fields.Item("CODIGO")->Name(), "Codigo");
    EXPECT_EQ(fields.Item("DESCRIPCIÓN")->Index(), 1);
    EXPECT_EQ(fields.Item(std::string("descripción"))->Index(), 1);
    EXPECT_EQ(fields.Item(1)->Name(), "Descripción");
    EXPECT_EQ(fields.Item(Variant("codigo"))->Index(), 0);
    EXPECT_EQ(fields.Item(Variant(std::int16_t{1}))->Index(), 1);
    EXPECT_EQ(fields.Item(Variant(1.0))->Index(), 1);
    EXPECT_EQ(fields.IndexOf("descripcióN"), 1);
    // IndexOf reports an unknown name with an empty optional, where Item raises an error. Code
    // that merely probes for a field can use it without catching anything.
    EXPECT_EQ(fields.IndexOf("Otro"), std::nullopt);
    std::vector<std::string> names;
    for (const auto& f : fields) names.push_back(f->Name());
    EXPECT_EQ(names, (std::vector<std::string>{"Codigo", "Descripción"}));
}

TEST(FieldsItem, UnknownNameOrOrdinalRaises3265NamingIt) {
    Recordset rs;
    rs.Fields()->Append("Codigo", adInteger);
    // Pairs a failing look-up with the text its error source must contain: names appear in quotes
    // and ordinals bare, so Variant(3.0) shows as (3). A Null key counts as an item not found, not
    // as a type mismatch.
    struct Case {
        std::function<void()> call;
        const char* inSource;
    };
    const Case cases[] = {
        {[&] { rs.Fields()->Item("Nombre"); }, "\"Nombre\""},
        {[&] { rs.Fields()->Item(1); }, "(1)"},
        {[&] { rs.Fields()->Item(-1); }, "(-1)"},
        {[&] { rs.Fields()->Item(Variant("Nombre")); }, "\"Nombre\""},
        {[&] { rs.Fields()->Item(Variant(3.0)); }, "(3)"},
        {[&] { rs.Fields()->Item(Variant::Null()); }, "(Null)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inSource);
        const auto e = ErrorOf(c.call);
        EXPECT_EQ(e.Number(), adErr::ItemNotFound);
        EXPECT_THAT(e.Description(),
                    HasSubstr("Item cannot be found in the collection corresponding to the requested name or ordinal."));
        EXPECT_THAT(e.Source(), HasSubstr(c.inSource));
    }
    // The record set is open but has no rows, so both the name and the missing current record
    // could be reported. ItemNotFound shows that the name is resolved first.
    rs.Open();
    EXPECT_ADO_ERROR(adErr::ItemNotFound, rs.Value("Nombre"));
}

// --- Conversion on assignment --------------------------------------------------------------------

struct ConvCase {
    // One assignment to a field of the given type and size; size 0 takes the type's default. With
    // a nonzero error, expected is left empty and is not looked at.
    DataTypeEnum type;
    std::int32_t size;
    Variant value;
    Variant expected; // when error == 0
    std::int32_t error;
};

TEST(FieldValue, AssignmentConvertsToTheStorageKindOrRaisesTheConversionError) {
    // Used where the value's kind is acceptable but the column cannot hold it, such as six
    // characters for a size of 5, and also for an Empty value assigned to a date.
    const std::int32_t steps = adErr::ErrorsOccurred;
    // Halves round to the even neighbour: "12.5" gives 12, 13.5 gives 14 and 2.5 gives 2. Currency
    // keeps four decimals, so "1.23456" becomes 12346 ten-thousandths, and 1e16 overflows because
    // 1e20 does not fit in 64 bits. "1/2/2003" is read month first: 37623 is 2 January. Empty
    // turns into 0, False or "", whereas Null stays Null. Text sizes count characters, so "ñandú"
    // fits in 5 although it takes 7 bytes in UTF-8.
    const ConvCase cases[] = {
        {adInteger, 0, Variant("12"), Variant(std::int32_t{12}), 0},
        {adInteger, 0, Variant("12.5"), Variant(std::int32_t{12}), 0},
        {adInteger, 0, Variant(13.5), Variant(std::int32_t{14}), 0},
        {adInteger, 0, Variant("abc"), {}, runtime::err::TypeMismatch},
        {adInteger, 0, Variant(3e9), {}, runtime::err::Overflow},
        {adInteger, 0, Variant(), Variant(std::int32_t{0}), 0},
        {adInteger, 0, Variant::Null(), Variant::Null(), 0},
        {adInteger, 0, Variant(nullptr), {}, runtime::err::TypeMismatch},
        {adSmallInt, 0, Variant(std::int32_t{40000}), {}, runtime::err::Overflow},
        {adSmallInt, 0, Variant(true), Variant(std::int16_t{-1}), 0},
        {adTinyInt, 0, Variant(std::int32_t{-128}), Variant(std::int16_t{-128}), 0},
        {adTinyInt, 0, Variant(std::int32_t{128}), {}, runtime::err::Overflow},
        {adUnsignedTinyInt, 0, Variant("255"), Variant(std::uint8_t{255}), 0},
        {adUnsignedTinyInt, 0, Variant(std::int32_t{-1}), {}, runtime::err::Overflow},
        {adUnsignedSmallInt, 0, Variant(std::int32_t{65535}), Variant(std::int32_t{65535}), 0},
        {adUnsignedSmallInt, 0, Variant(std::int32_t{65536}), {}, runtime::err::Overflow},
        {adUnsignedInt, 0, Variant(4294967295.0), Variant(4294967295.0), 0},
        {adUnsignedInt, 0, Variant(2.5), Variant(2.0), 0},
        {adUnsignedInt, 0, Variant(std::int32_t{-1}), {}, runtime::err::Overflow},
        {adBigInt, 0, Variant(-9007199254740992.0), Variant(-9007199254740992.0), 0},
        {adBigInt, 0, Variant(1e19), {}, runtime::err::Overflow},
        {adUnsignedBigInt, 0, Variant(-1.0), {}, runtime::err::Overflow},
        {adSingle, 0, Variant(1.5), Variant(1.5f), 0},
        {adDouble, 0, Variant("1.25"), Variant(1.25), 0},
        {adDouble, 0, Variant(), Variant(0.0), 0},
        {adNumeric, 0, Variant(runtime::Currency{12345}), Variant(1.2345), 0},
        {adCurrency, 0, Variant("1.23456"), Variant(runtime::Currency{12346}), 0},
        {adCurrency, 0, Variant(1e16), {}, runtime::err::Overflow},
        {adBoolean, 0, Variant("True"), Variant(true), 0},
        {adBoolean, 0, Variant(std::int32_t{0}), Variant(false), 0},
        {adBoolean, 0, Variant(), Variant(false), 0},
        {adBoolean, 0, Variant("quizá"), {}, runtime::err::TypeMismatch},
        {adDate, 0, Variant("1/2/2003"), Variant(runtime::Date{37623.0}), 0},
        {adDBTimeStamp, 0, Variant(37623.5), Variant(runtime::Date{37623.5}), 0},
        {adDate, 0, Variant("no es fecha"), {}, runtime::err::TypeMismatch},
        {adDate, 0, Variant(), {}, steps},
        {adVarChar, 5, Variant("abcde"), Variant("abcde"), 0},
        {adVarChar, 5, Variant("abcdef"), {}, steps},
        {adVarWChar, 5, Variant("ñandú"), Variant("ñandú"), 0},
        {adChar, 3, Variant("ab"), Variant("ab"), 0},
        {adChar, 3, Variant("abcd"), {}, steps},
        {adVarChar, 10, Variant(std::int32_t{12}), Variant("12"), 0},
        {adVarChar, 10, Variant(true), Variant("True"), 0},
        {adVarChar, 0, Variant(), Variant(std::string()), 0},
        {adVarChar, 0, Variant::Missing(), {}, runtime::err::TypeMismatch},
        {adLongVarWChar, 0, Variant(std::string(5000, 'x')), Variant(std::string(5000, 'x')), 0},
        {adVarBinary, 3, Variant(std::string("\x01\x00\x02", 3)), Variant(std::string("\x01\x00\x02", 3)), 0},
        {adVarBinary, 3, Variant(std::string("\x01\x00\x02\x03", 4)), {}, steps},
    };
    for (const ConvCase& c : cases) {
        SCOPED_TRACE(DataTypeName(c.type) + " <- " + Show(c.value));
        Recordset rs;
        rs.Fields()->Append("Campo", c.type, c.size);
        rs.Open();
        // AddNew supplies the current record that an assignment needs. Its fields start as Null,
        // which gives the check after a refused value something definite to compare with.
        rs.AddNew();
        const auto& field = rs.Fields()->Item(0);
        if (c.error == 0) {
            field->Value(c.value);
            // The value is read once from the pending edit and again after Update from the stored
            // row, so a conversion that was lost or repeated on storing would show up.
            EXPECT_EQ(field->Value(), c.expected) << Show(field->Value()) << " instead of " << Show(c.expected);
            rs.Update();
            EXPECT_EQ(field->Value(), c.expected) << "stored by Update";
        } else {
            const auto e = ErrorOf([&] { field->Value(c.value); });
            EXPECT_EQ(e.Number(), c.error) << e.Description();
            // The error names the field (in the source, for the runtime's own numbers).
            EXPECT_THAT(std::string(e.what()), HasSubstr("'Campo'"));
            EXPECT_TRUE(field->Value().IsNull()) << "a refused value changes nothing";
        }
    }
}

TEST(FieldValue, TooLongTextNamesTheFieldTheRowAndTheSizes) {
    Recordset rs;
    rs.Fields()->Append("Nombre", adVarChar, 4);
    rs.Open();
    // A first value is stored before the failing one, so the refused assignment meets a row that
    // is not being edited and the EditMode check at the end has a clean starting point.
    rs.AddNew();
    rs.SetValue("Nombre", Variant("abcd"));
    rs.Update();
    const auto e = ErrorOf([&] { rs.SetValue("Nombre", Variant("abcdefgh")); });
    EXPECT_EQ(e.Number(), adErr::ErrorsOccurred);
    // Pins the signed number itself, the same 32 bits as 0x80040E21, so that a changed constant
    // cannot pass merely by agreeing with itself.
    EXPECT_EQ(e.Number(), -2147217887);
    EXPECT_THAT(e.Description(), HasSubstr("Multiple-step operation generated errors. Check each status value."));
    EXPECT_THAT(e.Description(), HasSubstr("'Nombre'"));
    EXPECT_THAT(e.Description(), HasSubstr("row 1"));
    EXPECT_THAT(e.Description(), HasSubstr("8 characters"));
    EXPECT_EQ(rs.EditMode(), adEditNone) << "a refused value does not start an edit";
}

// All sizes are read while the new record is still pending. Text counts characters, so "ñandú" is
// 5 and not 7; binary data counts bytes, zeros included; an integer takes 4 once it has a value.
TEST(FieldValue, ActualSizeCountsCharactersOrBytes) {
    Recordset rs;
    rs.Fields()->Append("Texto", adVarWChar, 10);
    rs.Fields()->Append("Datos", adVarBinary, 10);
    rs.Fields()->Append("Numero", adInteger);
    rs.Open();
    rs.AddNew();
    rs.SetValue("Texto", Variant("ñandú"));
    // The explicit length is required: the literal begins with a zero byte, and without the 4 the
    // string would be empty.
    rs.SetValue("Datos", Variant(std::string("\0\1\2\3", 4)));
    EXPECT_EQ(rs.Fields()->Item("Texto")->ActualSize(), 5);
    EXPECT_EQ(rs.Fields()->Item("Datos")->ActualSize(), 4);
    EXPECT_EQ(rs.Fields()->Item("Numero")->ActualSize(), 0) << "Null";
    rs.SetValue("Numero", Variant(std::int32_t{7}));
    EXPECT_EQ(rs.Fields()->Item("Numero")->ActualSize(), 4);
}

TEST(FieldValue, FieldsOfAPreviousDefinitionAreDetachedWhenTheRecordSetOpensOthers) {
    Recordset rs;
    rs.Fields()->Append("Viejo", adInteger);
    // Plain auto copies the pointer, so this Field outlives its place in the collection when
    // OpenRows puts new definitions there. Closing and reopening with the same definitions behaves
    // differently: it keeps the Field objects.
    auto old = rs.Fields()->Item(0);
    rs.OpenRows({{"Nuevo", adVarChar, 10}}, {{Variant("x")}});
    EXPECT_EQ(rs.Fields()->Item(0)->Name(), "Nuevo");
    EXPECT_ADO_ERROR(adErr::ObjectNotSet, old->Value());
    EXPECT_EQ(Show(rs.Fields()->Item(0)->Value()), "String:x");
}

} // namespace
} // namespace velmora::ado
