#include "velmora/fields/cCampo.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "ErrorCapture.h"
#include "velmora/runtime/Error.h"

namespace velmora::fields {
namespace {

using runtime::Variant;
using runtime::VarType;

// The widths hosts and stored metadata rely on.
static_assert(std::is_same_v<decltype(cCampo::Index), std::int16_t>);
static_assert(std::is_same_v<decltype(cCampo::Fila), std::uint8_t>);
static_assert(std::is_same_v<decltype(cCampo::PorcentPosX), float>);
static_assert(std::is_same_v<decltype(cCampo::PorcentAncho), float>);
static_assert(std::is_same_v<decltype(cCampo::Alto), std::int32_t>);
static_assert(std::is_same_v<decltype(cCampo::AnchoDesc), std::int16_t>);
static_assert(std::is_same_v<decltype(cCampo::AlineacionGrid), std::int16_t>);
static_assert(std::is_same_v<decltype(cCampo::LargoMin), std::int16_t>);
static_assert(std::is_same_v<decltype(cCampo::SqlColDep), std::uint8_t>);
static_assert(std::is_same_v<decltype(cCampo::SqlColRet), std::uint8_t>);
static_assert(std::is_same_v<decltype(cCampo::CantCampos), std::uint8_t>);
static_assert(std::is_same_v<decltype(cCampo::TipoEnum), util::cTipoD>);
static_assert(std::is_same_v<decltype(cCampo::ValorRecordar), Variant>);
static_assert(std::is_same_v<decltype(std::declval<cCampo&>().IndexCmp()), std::int16_t>);

TEST(cCampoDefaults, NewFieldHasNoPositionNoValueAndIsUnmodified) {
    auto c = std::make_shared<cCampo>();
    EXPECT_EQ(c->TypeName(), "cCampo");
    EXPECT_EQ(c->PorcentPosX, -1.0f);
    EXPECT_EQ(c->PorcentAncho, -1.0f);
    EXPECT_EQ(c->Fila, 0);
    EXPECT_EQ(c->Posicion(), "");
    EXPECT_EQ(c->Tipo(), "");
    EXPECT_EQ(c->SepTD, "");
    EXPECT_EQ(c->TipoEnum, util::TextoSL);
    EXPECT_EQ(c->TipoAdo, ado::adEmpty);
    EXPECT_EQ(c->ID(), "");
    EXPECT_EQ(c->IndexCmp(), 0);
    EXPECT_TRUE(c->ValorActual().IsEmpty());
    EXPECT_TRUE(c->ValorAnterior.IsEmpty());
    EXPECT_TRUE(c->ValorRecordar.IsEmpty());
    EXPECT_FALSE(c->FueModificado);
}

// --- Write-once identities ----------------------------------------------------------------------

TEST(cCampoWriteOnce, IdKeepsItsFirstValueEvenWhenEmpty) {
    cCampo a;
    a.ID("F1-A");
    a.ID("F1-B");
    EXPECT_EQ(a.ID(), "F1-A");

    cCampo b;
    b.ID("");
    b.ID("F1-B");
    b.ID("F1-C");
    EXPECT_EQ(b.ID(), "");
}

TEST(cCampoWriteOnce, IndexCmpKeepsItsFirstValueEvenWhenZero) {
    cCampo a;
    a.IndexCmp(5);
    a.IndexCmp(7);
    EXPECT_EQ(a.IndexCmp(), 5);

    cCampo b;
    b.IndexCmp(0);
    b.IndexCmp(7);
    EXPECT_EQ(b.IndexCmp(), 0);
}

TEST(cCampoWriteOnce, EachIdentityHasItsOwnFlagAndEachObjectItsOwn) {
    cCampo a;
    a.ID("F1-A");
    a.IndexCmp(3);  // the identity's flag does not lock the order number
    EXPECT_EQ(a.IndexCmp(), 3);

    cCampo b;
    b.IndexCmp(4);
    b.ID("F1-B");  // nor the other way round
    EXPECT_EQ(b.ID(), "F1-B");

    cCampo c;  // a new object starts unassigned whatever the others hold
    c.ID("F1-C");
    c.IndexCmp(9);
    EXPECT_EQ(c.ID(), "F1-C");
    EXPECT_EQ(c.IndexCmp(), 9);
    EXPECT_EQ(a.ID(), "F1-A");
}

TEST(cCampoWriteOnce, LaterWritesRaiseNothing) {
    cCampo a;
    a.ID("X");
    a.IndexCmp(1);
    EXPECT_EQ(test::ErrorNumberOf([&] { a.ID("Y"); }), 0);
    EXPECT_EQ(test::ErrorNumberOf([&] { a.IndexCmp(2); }), 0);
}

// --- Position text ------------------------------------------------------------------------------

struct Layout {
    std::string PosCol;
    std::string Ajuste;
    int Fila;
    float PosX;
    float Ancho;
};

void ExpectLayout(const cCampo& c, const Layout& want, const std::string& what) {
    SCOPED_TRACE(what);
    EXPECT_EQ(c.Posicion(), want.PosCol);
    EXPECT_EQ(c.PosCol, want.PosCol);
    EXPECT_EQ(c.Ajuste, want.Ajuste);
    EXPECT_EQ(static_cast<int>(c.Fila), want.Fila);
    EXPECT_FLOAT_EQ(c.PorcentPosX, want.PosX);
    EXPECT_FLOAT_EQ(c.PorcentAncho, want.Ancho);
}

struct PositionCase {
    const char* before;  // written first ("" for a fresh field)
    const char* text;
    Layout want;
};

TEST(cCampoPosicion, ParsesTheTextForms) {
    const std::vector<PositionCase> cases = {
        // blanks only: nothing changes, the previous text is still read back
        {"N:4:10-20", "   ", {"N:4:10-20", "N", 4, 10, 20}},
        {"", "", {"", "", 0, -1, -1}},
        // one part: Ajuste only, Fila kept, both percentages back to -1
        {"N:4:10-20", "A", {"A", "A", 4, -1, -1}},
        // a lone colon: Ajuste defaults to N, Fila 0
        {"D:4:10-20", ":", {":", "N", 0, -1, -1}},
        // outer blanks removed from PosCol, inner blanks around each part and piece ignored
        {"", " D : 3 : 12.5 - 40 ", {"D : 3 : 12.5 - 40", "D", 3, 12.5f, 40}},
        // no width piece: PorcentAncho keeps its value
        {"N:1:10-20", "N:1:30", {"N:1:30", "N", 1, 30, 20}},
        {"N:1:10-20", "N::40", {"N::40", "N", 0, 40, 20}},
        // an empty third part is the value 0, the width is kept
        {"N:1:10-20", "N:2:", {"N:2:", "N", 2, 0, 20}},
        // an empty width piece is the value 0
        {"N:1:10-20", "N:2:5-", {"N:2:5-", "N", 2, 5, 0}},
        // pieces after the second and parts after the third are ignored
        {"", "N:2:10-20-30", {"N:2:10-20-30", "N", 2, 10, 20}},
        {"", "I:2:10-20:9:9", {"I:2:10-20:9:9", "I", 2, 10, 20}},
        // Ajuste is kept as written (no upper-casing, no check)
        {"", "der:1", {"der:1", "der", 1, -1, -1}},
    };
    for (const auto& k : cases) {
        cCampo c;
        if (*k.before) c.Posicion(k.before);
        c.Posicion(k.text);
        ExpectLayout(c, k.want, std::string("\"") + k.before + "\" then \"" + k.text + "\"");
    }
}

struct LenientCase {
    const char* text;
    int fila;
    float posX;
    float ancho;
};

TEST(cCampoPosicion, ReadsNumbersLenientlyAndRoundsTheRowHalfToEven) {
    const std::vector<LenientCase> cases = {
        {"N:2.5:0-0", 2, 0, 0},        // halves go to the even neighbour
        {"N:3.5:1-1", 4, 1, 1},
        {"N:0.5:1-1", 0, 1, 1},
        {"N:1.5:1-1", 2, 1, 1},
        {"N:255.4:1-1", 255, 1, 1},    // rounds down into range
        {"N:-0.5:1-1", 0, 1, 1},       // rounds to 0, not an overflow
        {"N:abc:1-1", 0, 1, 1},        // no number at all counts as 0
        {"N: 1 2 :1-1", 12, 1, 1},     // blanks inside a number are skipped
        {"N:3x:7x-1 2", 3, 7, 12},     // reading stops at the first character that cannot continue
        {"N:1,9:2,5-3,5", 1, 2, 3},    // "," is never a decimal point
        {"N:1:12.75-33.125", 1, 12.75f, 33.125f},  // percentages are not rounded
        {"N:1:x-y", 1, 0, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.text);
        cCampo c;
        c.Posicion(k.text);
        EXPECT_EQ(static_cast<int>(c.Fila), k.fila);
        EXPECT_FLOAT_EQ(c.PorcentPosX, k.posX);
        EXPECT_FLOAT_EQ(c.PorcentAncho, k.ancho);
    }
}

TEST(cCampoPosicion, RowOutOfRangeRaisesOverflowAfterReplacingOnlyTextAndAjuste) {
    for (const char* text : {"N:300", "X:256:1-1", "X:255.5:1-1", "X:-1:5-5", "X:-0.6", "X:1e3:1-2"}) {
        SCOPED_TRACE(text);
        cCampo c;
        c.Posicion("A:7:10-20");
        const runtime::Error e = test::ErrorOf([&] { c.Posicion(text); });
        EXPECT_EQ(e.Number(), 6);
        EXPECT_EQ(e.Description(), "Overflow");
        EXPECT_NE(e.Source().find("Posicion"), std::string::npos) << e.Source();
        EXPECT_EQ(c.Posicion(), text);
        EXPECT_EQ(c.Ajuste, std::string(1, text[0]));
        EXPECT_EQ(c.Fila, 7);
        EXPECT_FLOAT_EQ(c.PorcentPosX, 10);
        EXPECT_FLOAT_EQ(c.PorcentAncho, 20);
    }
}

TEST(cCampoPosicion, PercentageBeyondSingleRangeRaisesOverflowAndKeepsThePercentages) {
    cCampo c;
    c.Posicion("A:7:10-20");
    EXPECT_EQ(test::ErrorNumberOf([&] { c.Posicion("B:3:1e39-5"); }), 6);
    ExpectLayout(c, {"B:3:1e39-5", "B", 3, 10, 20}, "position beyond range");
    EXPECT_EQ(test::ErrorNumberOf([&] { c.Posicion("C:4:5-1e39"); }), 6);
    ExpectLayout(c, {"C:4:5-1e39", "C", 4, 5, 20}, "width beyond range");
}

TEST(cCampoPosicion, AfterAFailedWriteTheNextWriteWorks) {
    cCampo c;
    EXPECT_EQ(test::ErrorNumberOf([&] { c.Posicion("N:999:1-2"); }), 6);
    c.Posicion("D:9:3-4");
    ExpectLayout(c, {"D:9:3-4", "D", 9, 3, 4}, "after overflow");
}

// --- Type name ----------------------------------------------------------------------------------

TEST(cCampoTipo, UpperCasesTheNameAndDerivesTheDelimiter) {
    struct Case {
        const char* text;
        const char* tipo;
        const char* sep;
    };
    const std::vector<Case> cases = {
        {"TEXTO", "TEXTO", "'"},
        {"textosl", "TEXTOSL", "'"},
        {"TextoML", "TEXTOML", "'"},
        {"fecha", "FECHA", "'"},
        {"Numero", "NUMERO", ""},
        {"logico", "LOGICO", ""},
        {"0", "0", ""},
        {"1", "1", ""},
        {"2", "2", ""},
        {"3", "3", ""},
        {"4", "4", ""},
        {"MONEDA", "MONEDA", ""},
        {"", "", ""},
        {" TEXTO", " TEXTO", ""},   // blanks are not removed, so the name is not recognised
        {"FECHA ", "FECHA ", ""},
        {"fecha/hora", "FECHA/HORA", ""},
        {"número", "NÚMERO", ""},   // letter case works beyond ASCII
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.text);
        cCampo c;
        c.SepTD = "x";  // every write decides the delimiter anew
        c.Tipo(k.text);
        EXPECT_EQ(c.Tipo(), k.tipo);
        EXPECT_EQ(c.vTipo, k.tipo);
        EXPECT_EQ(c.SepTD, k.sep);
    }
}

TEST(cCampoTipo, LeavesTipoEnumAloneAndDirectVTipoLeavesSepTD) {
    cCampo c;
    c.TipoEnum = util::Logico;
    c.Tipo("FECHA");
    EXPECT_EQ(c.TipoEnum, util::Logico);
    c.Tipo("NUMERO");
    EXPECT_EQ(c.TipoEnum, util::Logico);
    EXPECT_EQ(c.SepTD, "");

    c.Tipo("TEXTO");
    c.vTipo = "NUMERO";
    EXPECT_EQ(c.Tipo(), "NUMERO");
    EXPECT_EQ(c.SepTD, "'");
}

// --- Change tracking ----------------------------------------------------------------------------

TEST(cCampoValorActual, EveryWriteMarksTheFieldEvenWithTheSameValue) {
    cCampo c;
    c.ValorActual(Variant(std::int32_t{5}));
    EXPECT_TRUE(c.FueModificado);
    EXPECT_EQ(c.ValorActual(), Variant(std::int32_t{5}));

    c.FueModificado = false;
    c.ValorActual(Variant(std::int32_t{5}));
    EXPECT_TRUE(c.FueModificado);

    c.FueModificado = false;
    c.ValorActual(Variant());  // Empty and Null are values too
    EXPECT_TRUE(c.FueModificado);
    EXPECT_TRUE(c.ValorActual().IsEmpty());
    c.FueModificado = false;
    c.ValorActual(Variant::Null());
    EXPECT_TRUE(c.FueModificado);
    EXPECT_TRUE(c.ValorActual().IsNull());
}

TEST(cCampoValorActual, ReadingAndTheOtherValuesDoNotMark) {
    cCampo c;
    c.ValorActual(Variant("abc"));
    c.FueModificado = false;

    (void)c.ValorActual();
    c.ValorAnterior = Variant("old");
    c.ValorRecordar = Variant("kept");
    c.ValorPred = "1";
    c.Tipo("NUMERO");
    c.Posicion("N:1:2-3");
    EXPECT_FALSE(c.FueModificado);
    EXPECT_EQ(c.ValorActual(), Variant("abc"));  // none of them touches the current value either
}

TEST(cCampoValorActual, FueModificadoIsWrittenDirectly) {
    cCampo c;
    c.FueModificado = true;
    EXPECT_TRUE(c.FueModificado);
    EXPECT_TRUE(c.ValorActual().IsEmpty());
}

TEST(cCampoValorActual, StoresACopyOfTheValue) {
    cCampo c;
    Variant v("uno");
    c.ValorActual(v);
    v = Variant("dos");
    EXPECT_EQ(c.ValorActual(), Variant("uno"));
}

TEST(cCampoValorRecordar, HoldsValuesAndObjectReferences) {
    cCampo c;
    c.ValorRecordar = Variant(12.5);
    EXPECT_EQ(c.ValorRecordar.Type(), VarType::Double);
    c.ValorRecordar = Variant::Null();
    EXPECT_TRUE(c.ValorRecordar.IsNull());

    auto other = std::make_shared<cCampo>();
    std::weak_ptr<cCampo> watch = other;
    c.ValorRecordar = other;
    other->Nombre = "Cliente";
    other.reset();
    // the reference keeps the object alive and is the same object, not a copy
    auto back = c.ValorRecordar.ObjectAs<cCampo>();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Nombre, "Cliente");
    EXPECT_EQ(back, watch.lock());

    back.reset();
    c.ValorRecordar = Variant::Nothing();
    EXPECT_TRUE(c.ValorRecordar.IsNothing());
    EXPECT_TRUE(watch.expired());
    EXPECT_FALSE(c.FueModificado);
}

TEST(cCampoInicializar, PutsTheDefaultTextIntoValorAnteriorAndClearsTheFlag) {
    cCampo c;
    c.ValorPred = "0";
    c.ValorAnterior = Variant(std::int32_t{9});
    c.ValorActual(Variant(std::int32_t{7}));
    ASSERT_TRUE(c.FueModificado);

    c.Inicializar();
    EXPECT_EQ(c.ValorAnterior.Type(), VarType::String);
    EXPECT_EQ(c.ValorAnterior, Variant("0"));
    EXPECT_FALSE(c.FueModificado);
    EXPECT_EQ(c.ValorActual(), Variant(std::int32_t{7}));  // the current value stays
}

TEST(cCampoInicializar, AnEmptyDefaultGivesEmptyTextNotEmptyVariant) {
    cCampo c;
    c.Inicializar();
    EXPECT_EQ(c.ValorAnterior.Type(), VarType::String);
    EXPECT_EQ(c.ValorAnterior, Variant(""));
    EXPECT_TRUE(c.ValorActual().IsEmpty());
}

} // namespace
} // namespace velmora::fields
