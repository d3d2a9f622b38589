/*
 * Pins down how QuilRutinas maps type names, builds and copies record sets, formats dates and
 * keeps its error record. RsFree parses a definition string into fields and a data string into
 * rows, and the tests of Clone take their source from it. Most cases come as tables of input and
 * expected result, and failures are checked by error number through ErrorNumberOf.
 */
#include "velmora/util/QuilRutinas.h"

#include <gtest/gtest.h>

#include "ErrorCapture.h"

#include "velmora/ado/Field.h"
#include "velmora/ado/Fields.h"
#include "velmora/ado/Recordset.h"
#include "velmora/runtime/DateTime.h"
#include "velmora/runtime/Err.h"
#include "velmora/runtime/Error.h"

namespace {

using namespace velmora;
using runtime::Variant;

using velmora::test::ErrorNumberOf;

TEST(QuilRutinas, MyTipoMapsNamesAndNumbersInOrder) {
    // Names match whatever their case, and the numbers 0 to 4 may carry blanks or a decimal part
    // of zero, as in " 2 " and "2.0". Whatever is not recognised, including "5" and the empty
    // text, becomes TextoSL.
    const struct {
        const char* name;
        util::cTipoD expected;
    } cases[] = {
        {"TEXTO", util::TextoSL},   {"textosl", util::TextoSL}, {"0", util::TextoSL},
        {"TextoML", util::TextoML}, {"1", util::TextoML},       {"numero", util::Numero},
        {"Numero", util::Numero},   {"2", util::Numero},        {" 2 ", util::Numero},
        {"2.0", util::Numero},      {"FECHA", util::Fecha},     {"3", util::Fecha},
        {"Logico", util::Logico},   {"4", util::Logico},        {"Hora", util::TextoSL},
        {"", util::TextoSL},        {"XYZ", util::TextoSL},     {"5", util::TextoSL},
        {"Fecha/Hora", util::TextoSL},
    };
    util::QuilRutinas q;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(q.MyTipo(c.name), c.expected);
    }
}

TEST(QuilRutinas, TipoAdoToQuilNamesEveryTypeFamily) {
    const struct {
        ado::DataTypeEnum type;
        const char* expected;
    } cases[] = {
        {ado::adSmallInt, "Numero"},   {ado::adInteger, "Numero"},     {ado::adDouble, "Numero"},
        {ado::adCurrency, "Numero"},   {ado::adNumeric, "Numero"},     {ado::adBigInt, "Numero"},
        {ado::adUnsignedTinyInt, "Numero"}, {ado::adDate, "Fecha"},    {ado::adDBDate, "Fecha"},
        {ado::adBoolean, "Logico"},    {ado::adDBTime, "Hora"},        {ado::adDBTimeStamp, "Fecha/Hora"},
        {ado::adVarChar, "TextoSL"},   {ado::adLongVarWChar, "TextoSL"}, {ado::adBinary, "TextoSL"},
        {ado::adGUID, "TextoSL"},
    };
    ado::Recordset rs;
    // Each field is named after its type number, which keeps the names distinct and lets the
    // second loop find the field again.
    for (const auto& c : cases) rs.Fields()->Append(std::string("f") + std::to_string(c.type), c.type, 10);
    util::QuilRutinas q;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const auto& field = rs.Fields()->Item(std::string("f") + std::to_string(c.type));
        EXPECT_EQ(q.TipoAdoToQuil(field), c.expected);
    }
    // The names feed back through MyTipo: the time types fall to single-line text.
    EXPECT_EQ(q.MyTipo("Fecha/Hora"), util::TextoSL);
    EXPECT_EQ(q.MyTipo("Hora"), util::TextoSL);
    EXPECT_EQ(ErrorNumberOf([&] { q.TipoAdoToQuil(nullptr); }), runtime::err::ObjectNotSet);
}

TEST(QuilRutinas, RsFreeBuildsTypedRowsAndStaysOnTheFirst) {
    util::QuilRutinas q;
    // The blank after each ';' does not become part of the next name, as the lookups by "Nombre"
    // and "Activo" below show.
    std::string def = "Codigo NUMERO; Nombre TEXTO; Activo LOGICO; Alta FECHA";
    auto rs = q.RsFree(def, "1,Uno,True,1/2/2024;2,Dos");
    ASSERT_EQ(rs->Fields()->Count(), 4);
    EXPECT_EQ(rs->Fields()->Item(0)->Type(), ado::adDouble);
    EXPECT_EQ(rs->Fields()->Item(1)->Type(), ado::adVarChar);
    EXPECT_EQ(rs->Fields()->Item(1)->DefinedSize(), 100);
    EXPECT_EQ(rs->Fields()->Item(2)->Type(), ado::adBoolean);
    EXPECT_EQ(rs->Fields()->Item(3)->Type(), ado::adDate);
    EXPECT_EQ(rs->RecordCount(), 2);
    // Two rows were appended, yet the caller receives the set standing on the first.
    EXPECT_EQ(rs->AbsolutePosition(), 1);
    EXPECT_EQ(rs->Value("Codigo"), Variant(1.0));
    EXPECT_EQ(rs->Value("Nombre"), Variant("Uno"));
    EXPECT_EQ(rs->Value("Activo"), Variant(true));
    // The text "1/2/2024" is read with the month first, giving 2 January.
    EXPECT_EQ(rs->Value("Alta"), Variant(runtime::DateSerial(2024, 1, 2)));
    rs->MoveNext();
    EXPECT_EQ(rs->Value("Nombre"), Variant("Dos"));
    EXPECT_TRUE(rs->Value("Activo").IsNull());  // a short row leaves the rest Null
    EXPECT_TRUE(rs->Value("Alta").IsNull());
    // RsFree takes the definition by reference, but a definition that is not empty comes back
    // unchanged.
    EXPECT_EQ(def, "Codigo NUMERO; Nombre TEXTO; Activo LOGICO; Alta FECHA");
    // The list is editable.
    rs->AddNew();
    // The text "3" is given to a Double field, so SetValue has to accept a text that reads as a
    // number.
    rs->SetValue("Codigo", Variant("3"));
    rs->Update();
    EXPECT_EQ(rs->RecordCount(), 3);
}

TEST(QuilRutinas, RsFreeDefinitionRules) {
    util::QuilRutinas q;
    {
        // An empty definition is replaced by a default one, and the caller sees the replacement in
        // its own variable.
        std::string def;
        auto rs = q.RsFree(def, "");
        EXPECT_EQ(def, "Campo1 TEXTO; Campo2 Texto");
        ASSERT_EQ(rs->Fields()->Count(), 2);
        EXPECT_EQ(rs->Fields()->Item(0)->Name(), "Campo1");
        EXPECT_EQ(rs->Fields()->Item(1)->Name(), "Campo2");
        EXPECT_EQ(rs->Fields()->Item(1)->Type(), ado::adVarChar);
        EXPECT_EQ(rs->Fields()->Item(1)->DefinedSize(), 100);
        EXPECT_EQ(rs->RecordCount(), 0);
        EXPECT_TRUE(rs->IsEOF() && rs->IsBOF());
    }
    {
        std::string def = "A NUMERO;;B";  // the empty piece is skipped, B has no type word
        // Blank data means no rows at all, not one row with a blank value.
        auto rs = q.RsFree(def, "  ");
        ASSERT_EQ(rs->Fields()->Count(), 1);
        EXPECT_EQ(rs->Fields()->Item(0)->Name(), "A");
        EXPECT_EQ(rs->RecordCount(), 0);
    }
    {
        // The two blanks after A leave an empty word where the type is expected, so NUMERO is not
        // seen. Unlike MyTipo, RsFree does not match "numero" in lower case. Both fields therefore
        // fall back to text.
        std::string def = "A  NUMERO; b numero";  // empty type word, and words compare exactly
        auto rs = q.RsFree(def, "x,y");
        EXPECT_EQ(rs->Fields()->Item(0)->Type(), ado::adVarChar);
        EXPECT_EQ(rs->Fields()->Item(1)->Type(), ado::adVarChar);
        EXPECT_EQ(rs->Value("A"), Variant("x"));
    }
}

TEST(QuilRutinas, RsFreeFailuresReachTheCaller) {
    util::QuilRutinas q;
    // An empty piece is treated differently in the two strings: between definitions it is skipped,
    // but between or after rows it raises Overflow. A definition made only of empty pieces fails,
    // while an empty one gets the default.
    const struct {
        const char* def;
        const char* data;
        int error;
    } cases[] = {
        {"Codigo NUMERO; Nombre TEXTO", "1,Uno,extra", 3265},      // more values than fields
        {"Codigo NUMERO", "uno", runtime::err::TypeMismatch},       // value the field cannot take
        {"Codigo NUMERO; Nombre TEXTO", "1,Uno;", runtime::err::Overflow},  // empty row after ';'
        {"Codigo NUMERO; Nombre TEXTO", "1,Uno;;2,Dos", runtime::err::Overflow},
        {"A NUMERO; a TEXTO", "", 3367},                             // a name declared twice
        {";", "", 3001},                                             // no field at all
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.def) + " / " + c.data);
        // RsFree needs a string it may modify, so the constant text is copied first.
        std::string def = c.def;
        EXPECT_EQ(ErrorNumberOf([&] { q.RsFree(def, c.data); }), c.error);
    }
}

TEST(QuilRutinas, RsFreeCountsAreHeldInBytes) {
    util::QuilRutinas q;
    // Builds one row of data, for example "0,1,2" for 3.
    auto values = [](int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += (i ? "," : "") + std::to_string(i);
        return s;
    };
    // Builds a definition, for example "F0 NUMERO;F1 NUMERO" for 2.
    auto declarations = [](int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += (i ? ";" : "") + std::string("F") + std::to_string(i) + " NUMERO";
        return s;
    };
    // 256 fields have the indexes 0 to 255, the last one a byte can hold; a 257th field goes
    // beyond it.
    std::string def = declarations(256);
    auto rs = q.RsFree(def, values(256));
    EXPECT_EQ(rs->Fields()->Count(), 256);
    EXPECT_EQ(rs->Value(255), Variant(255.0));
    def = declarations(257);
    // The data is empty here, so the overflow can only come from the definition.
    EXPECT_EQ(ErrorNumberOf([&] { q.RsFree(def, ""); }), runtime::err::Overflow);
}

TEST(QuilRutinas, CloneIsIndependentAndLeavesTheSourceInPlace) {
    util::QuilRutinas q;
    std::string def = "Codigo NUMERO; Nombre TEXTO";
    auto source = q.RsFree(def, "1,Uno;2,Dos;3,Tres;4,Cuatro");
    source->MoveNext();
    source->MoveNext();  // on the third row
    // The source stands on row 3 of 4, neither first nor last, so a Clone that moved it without
    // going back would be noticed.
    auto copy = q.Clone(source);
    EXPECT_EQ(source->AbsolutePosition(), 3);
    EXPECT_EQ(source->Value("Nombre"), Variant("Tres"));
    ASSERT_EQ(copy->RecordCount(), 4);
    EXPECT_EQ(copy->AbsolutePosition(), 1);
    copy->MoveLast();
    EXPECT_EQ(source->AbsolutePosition(), 3);
    // The last row is edited in the copy and then read in the source, which must still hold
    // "Cuatro".
    copy->SetValue("Nombre", Variant("cambiado"));
    copy->Update();
    source->MoveLast();
    EXPECT_EQ(source->Value("Nombre"), Variant("Cuatro"));  // the copy shares nothing

    // A criteria filter limits what is copied; the lock type is the one asked for.
    source->Filter(Variant("Codigo > 2"));
    // Of the codes 1 to 4 the filter leaves 3 and 4, hence two rows.
    auto filtered = q.Clone(source, ado::adLockReadOnly);
    EXPECT_EQ(filtered->RecordCount(), 2);
    EXPECT_EQ(filtered->LockType(), ado::adLockReadOnly);
    EXPECT_EQ(ErrorNumberOf([&] { q.Clone(nullptr); }), runtime::err::ObjectNotSet);
}

TEST(QuilRutinas, FechaAMD) {
    util::QuilRutinas q;
    EXPECT_EQ(q.FechaAMD(runtime::DateSerial(2024, 3, 5)), "2024/03/05");
    EXPECT_EQ(q.FechaAMD(runtime::DateSerial(1999, 12, 31)), "1999/12/31");
    // A serial counts days, so 0.75 adds 18 hours, and the time part must not show in the text.
    EXPECT_EQ(q.FechaAMD(runtime::Date{runtime::DateSerial(2024, 3, 5).serial + 0.75}), "2024/03/05");
    // A year of three digits is filled up with a blank on the right, while month and day are
    // filled with a zero on the left.
    EXPECT_EQ(q.FechaAMD(runtime::DateSerial(999, 1, 9)), "999 /01/09");
}

TEST(QuilRutinas, ErrorRecordAndClear) {
    util::QuilRutinas q;
    EXPECT_EQ(q.ErrorId, 0);
    q.ErrorId = 13;
    q.ErrorDescripcion = "Type mismatch";
    q.ErrorSQL = "SELECT 1";
    // Error 6 differs from the 13 stored in q, so the checks can tell the thread's error from the
    // object's own record.
    runtime::Err::Current().Set(runtime::Error(6));
    q.ErrorClear();
    EXPECT_EQ(q.ErrorId, 0);
    EXPECT_EQ(q.ErrorDescripcion, "");
    EXPECT_EQ(q.ErrorSQL, "");
    EXPECT_EQ(runtime::Err::Current().Number, 6);  // the thread's error stays
    q.ErrorClear(true);
    EXPECT_EQ(runtime::Err::Current().Number, 0);
}

} // namespace
