// cCampos::AddCampoRes on field lines and definition lines of configuration text ("¬"-separated).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CamposFixture.h"
#include "ErrorCapture.h"
#include "velmora/ado/Recordset.h"
#include "velmora/companion/cDefinicion.h"
#include "velmora/context/mApp.h"
#include "velmora/fields/cCampos.h"
#include "velmora/runtime/Conversions.h"
#include "velmora/runtime/Error.h"
#include "velmora/ui/MsgBoxEnums.h"

namespace velmora::fields {
namespace {

using runtime::Variant;
using ui::vbAbort;
using ui::vbIgnore;
using ui::vbOK;
using ui::vbRetry;

// Every key the builder reads.
const std::vector<std::string> kClaves = {
    "NOMCAMPO",   "INDEXC",       "TITULO",       "MENSAJEBE",    "POSICION",        "ANCHOTIT",
    "ANCHOCMP",   "ANCHODES",     "ALTO",         "ESTILO",       "TIPO",            "FORMATO",
    "ALIN",       "VALORPRED",    "LARGOMIN",     "FORMULA",      "TABLA",           "CAMPO",
    "ORIGEN",     "FORMORIGEN",   "FORMAGENERAR", "B_TIPOORIGEN", "B_SQL",           "B_IDCAMPODEP",
    "B_IDCAMPODEV", "B_ANCHOCOLUMNAS", "B_CANTCAMPOS", "B_FORZARLISTA", "ACCIONENTER"};

// Gives each test a new collection whose form is F01. Tests queue the prompt answers on backend
// before a build, because the prompt appears while AddCampoRes is running, and afterwards compare
// Shown() or the transcript with the expected text.
class AddCampoResTest : public fieldstest::PromptTest {
protected:
    void SetUp() override {
        PromptTest::SetUp();
        campos = std::make_shared<cCampos>();
        // The form id has to be set before the first build, since it becomes the front half of the
        // identity: F01 and the name Total give F01-Total.
        campos->IdForm("F01");
    }
    // Expected form of one error prompt as Shown() reports it: title in brackets, message, the
    // three buttons in braces, then the answer that was queued. The answer must be spelled as the
    // button is, for example Ignore.
    static std::string Unexpected(const std::string& message, const char* answer) {
        return "[Error inesperado] " + message + " {Abort|Retry|Ignore} -> " + answer;
    }
    std::shared_ptr<cCampos> campos;
};

// Two keys are enough for a field. The rest of the test pins what the builder fills in for the
// keys that were not named.
TEST_F(AddCampoResTest, NameAndTypeGiveANumberFieldWithTheTextDefaults) {
    auto c = campos->AddCampoRes("Total¬numero", "NOMCAMPO¬TIPO");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->ID(), "F01-Total");
    EXPECT_EQ(c->Nombre, "Total");
    EXPECT_EQ(c->Titulo, "Total");
    // The type was written in lower case on the field line; the builder keeps it in upper case.
    EXPECT_EQ(c->Tipo(), "NUMERO");
    EXPECT_EQ(c->SepTD, "");
    EXPECT_EQ(c->TipoEnum, util::Numero);
    // A number without VALORPRED starts at "0", while a text field starts empty. VariableVP stays
    // empty because no session variable was involved.
    EXPECT_EQ(c->ValorPred, "0");
    EXPECT_EQ(c->VariableVP, "");
    // Estilo, Origen and TipoOri stay empty here, whereas AddCampo turns missing columns into
    // NORMAL, Index and SQL. The two builders do not share these defaults.
    EXPECT_EQ(c->Estilo, "");
    EXPECT_EQ(c->Origen, "");
    EXPECT_EQ(c->TipoOri, "");
    EXPECT_EQ(c->AccionENTER, "TABSIG");
    EXPECT_EQ(c->AnchoCols, "0");
    // Without ALIN the field is left-aligned even though it is a number. Alignment by type needs
    // an explicit 9, which would give 7 here.
    EXPECT_EQ(c->AlineacionGrid, 1);
    EXPECT_EQ(c->Alineacion, util::Izq);
    EXPECT_EQ(c->IndexCmp(), 0);
    EXPECT_EQ(c->Index, 0);
    // -1 means that no position was given. Zero cannot serve for that, because a text such as
    // N:0:0-20 places a field at 0.
    EXPECT_EQ(c->PorcentPosX, -1.0f);
    EXPECT_EQ(c->PorcentAncho, -1.0f);
    EXPECT_EQ(c->Posicion(), "");
    EXPECT_FALSE(c->Forzarlista);
    // The identity was built as F01-Total, so finding it by f01-total shows that the lookup
    // ignores case.
    EXPECT_EQ(campos->Item("f01-total"), c);
    // A row in rsg needs both TABLA and CAMPO, and neither was named.
    EXPECT_EQ(campos->rsg()->RecordCount(), 0);
    EXPECT_TRUE(backend->Transcript().empty()) << backend->TranscriptText();
}

// The type name and its enum differ here: the name stays TEXTO while TipoEnum is TextoSL. AddCampo
// rewrites the name as well.
TEST_F(AddCampoResTest, WithoutTypeTheFieldIsTextoWithItsDelimiter) {
    auto c = campos->AddCampoRes("Cliente", "NOMCAMPO");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Tipo(), "TEXTO");  // not TEXTOSL
    EXPECT_EQ(c->SepTD, "'");
    EXPECT_EQ(c->TipoEnum, util::TextoSL);
    EXPECT_EQ(c->ValorPred, "");
}

TEST_F(AddCampoResTest, KeysInLowerCaseAndBlanksAroundItemsMakeNoDifference) {
    auto a = campos->AddCampoRes("Total¬numero¬9", "NOMCAMPO¬TIPO¬ALIN");
    // The same keys as the line above, with blanks around the items and mixed case. The blanks
    // must be gone from the name too, or the identity would not be F01-Neto.
    auto b = campos->AddCampoRes("  Neto ¬ numero  ¬ 9 ", " nomcampo¬Tipo ¬ alin ");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->ID(), "F01-Neto");
    EXPECT_EQ(b->Nombre, "Neto");
    EXPECT_EQ(b->Titulo, "Neto");
    for (const auto& c : {a, b}) {
        SCOPED_TRACE(c->Nombre);
        EXPECT_EQ(c->Tipo(), "NUMERO");
        // ALIN 9 chooses by type: a number gets grid code 7, which maps to Der.
        EXPECT_EQ(c->AlineacionGrid, 7);
        EXPECT_EQ(c->Alineacion, util::Der);
    }
}

// The first value goes with the first key, the second with the second, so FECHA is the type
// although it stands where other tests put the name.
TEST_F(AddCampoResTest, KeysPairByPositionInAnyOrder) {
    auto c = campos->AddCampoRes("FECHA¬Alta", "TIPO¬NOMCAMPO");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Nombre, "Alta");
    EXPECT_EQ(c->ID(), "F01-Alta");
    EXPECT_EQ(c->Tipo(), "FECHA");
    EXPECT_EQ(c->TipoEnum, util::Fecha);
    // A date field without VALORPRED takes the program date, 5 March 2024 written month first, and
    // VariableVP records which variable supplied it.
    EXPECT_EQ(c->ValorPred, "3/5/2024");
    EXPECT_EQ(c->VariableVP, "@FECHASESION");
}

// Names each key the builder reads, plus one it does not know, and checks the property it ends up
// in and the conversion on the way.
TEST_F(AddCampoResTest, EveryKeyWithItsConversion) {
    std::string def, line;
    // Keys and values are kept as pairs so that the two lines built from them cannot drift apart.
    // DESCONOCIDA is there to show that an unknown key causes no prompt.
    const std::vector<std::pair<std::string, std::string>> pares = {
        {"NOMCAMPO", "Cliente"},     {"INDEXC", "7"},           {"TITULO", "Cliente del documento"},
        {"MENSAJEBE", "Digite el código"}, {"POSICION", "D:1:10-30"}, {"ANCHOTIT", "1500"},
        {"ANCHOCMP", "1000"},        {"ANCHODES", "3000"},      {"ALTO", "70000"},
        {"ESTILO", "NEGRITA"},       {"TIPO", "textoml"},       {"FORMATO", ">"},
        {"ALIN", "5"},               {"VALORPRED", "C0001"},    {"LARGOMIN", "4"},
        {"FORMULA", "{A}+{B}"},      {"TABLA", "facturas"},     {"CAMPO", "IdCliente"},
        {"ORIGEN", "Index"},         {"FORMORIGEN", "CLIENTES"}, {"FORMAGENERAR", "LISTA"},
        {"B_TIPOORIGEN", "SQL"},     {"B_SQL", "SELECT IdCliente, Nombre FROM clientes"},
        {"B_IDCAMPODEP", "1"},       {"B_IDCAMPODEV", "0"},     {"B_ANCHOCOLUMNAS", "1000;4000"},
        {"B_CANTCAMPOS", "2"},       {"B_FORZARLISTA", "True"}, {"ACCIONENTER", "GRABAR"},
        {"DESCONOCIDA", "ignorada"}};
    for (std::size_t i = 0; i < pares.size(); ++i) {
        // The separator goes before each item except the first. A leading or trailing one would
        // add an empty item and shift or lengthen the pairing.
        if (i) def += "¬", line += "¬";
        def += pares[i].first;
        line += pares[i].second;
    }
    auto c = campos->AddCampoRes(line, def);
    EXPECT_TRUE(backend->Transcript().empty()) << backend->TranscriptText();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->ID(), "F01-Cliente");
    EXPECT_EQ(c->Index, 7);
    // INDEXC 7 changes Index alone. IndexCmp is the building position, and this is the first
    // build, so it is 0.
    EXPECT_EQ(c->IndexCmp(), 0);
    EXPECT_EQ(c->Titulo, "Cliente del documento");
    EXPECT_EQ(c->MensajeBE, "Digite el código");
    EXPECT_EQ(c->Posicion(), "D:1:10-30");
    // D:1:10-30 splits at the colons and the dash: adjustment D, row 1, start at 10 percent, width
    // 30 percent.
    EXPECT_EQ(c->Ajuste, "D");
    EXPECT_EQ(c->Fila, 1);
    EXPECT_EQ(c->PorcentPosX, 10.0f);
    EXPECT_EQ(c->PorcentAncho, 30.0f);
    EXPECT_EQ(c->AnchoTitulo, 1500);
    EXPECT_EQ(c->AnchoCampo, 1000);
    EXPECT_EQ(c->AnchoDesc, 3000);
    // 70000 does not fit in 16 bits, so Alto has a wider range than the three Ancho properties.
    EXPECT_EQ(c->Alto, 70000);
    EXPECT_EQ(c->Estilo, "NEGRITA");
    EXPECT_EQ(c->Tipo(), "TEXTOML");
    EXPECT_EQ(c->TipoEnum, util::TextoML);
    EXPECT_EQ(c->Formato, ">");
    EXPECT_EQ(c->AlineacionGrid, 5);
    EXPECT_EQ(c->Alineacion, util::Cen);
    EXPECT_EQ(c->ValorPred, "C0001");
    EXPECT_EQ(c->LargoMin, 4);
    EXPECT_EQ(c->Formula, "{A}+{B}");
    EXPECT_EQ(c->TablaAct, "facturas");
    EXPECT_EQ(c->CampoAct, "IdCliente");
    EXPECT_EQ(c->Origen, "Index");
    EXPECT_EQ(c->FormOrigen, "CLIENTES");
    EXPECT_EQ(c->FormaGenerar, "LISTA");
    EXPECT_EQ(c->TipoOri, "SQL");
    EXPECT_EQ(c->SqlEL, "SELECT IdCliente, Nombre FROM clientes");
    EXPECT_EQ(c->SqlGL, "");  // not filled from text
    EXPECT_EQ(c->SqlColDep, 1);
    EXPECT_EQ(c->SqlColRet, 0);
    EXPECT_EQ(c->AnchoCols, "1000;4000");
    EXPECT_EQ(c->CantCampos, 2);
    EXPECT_TRUE(c->Forzarlista);
    EXPECT_EQ(c->AccionENTER, "GRABAR");

    // TABLA and CAMPO are both present, so the field was stored as one row. Its IndexC column
    // holds Index, 7, and not the building position.
    auto& rsg = *campos->rsg();
    ASSERT_EQ(rsg.RecordCount(), 1);
    rsg.MoveFirst();
    EXPECT_EQ(rsg.Value("IndexC"), Variant(std::int32_t{7}));
    EXPECT_EQ(rsg.Value("Tabla"), Variant("facturas"));
    EXPECT_EQ(rsg.Value("NomCampo"), Variant("Cliente"));
    EXPECT_EQ(rsg.Value("Campo"), Variant("IdCliente"));
    EXPECT_EQ(rsg.Value("Tipo"), Variant("TEXTOML"));
    EXPECT_EQ(rsg.Value("Origen"), Variant("Index"));
    // The builder leaves Separador Null; the delimiter is kept on the field object in SepTD.
    EXPECT_TRUE(rsg.Value("Separador").IsNull());
    // Tables are registered for fields whose Origen is LLAVE. This one says Index, so a row was
    // stored but no table.
    EXPECT_EQ(campos->Tbls()->Count(), 0);
}

TEST_F(AddCampoResTest, ASectionOfAConfigurationFileLoadsFieldByField) {
    // What the configuration loader does with one section: DefCmp, then Cmp0, Cmp1, ... until empty.
    companion::cDefinicion seccion;
    // The lines vary on purpose: Cmp1 ends one item short, Cmp4 has neither table nor column, Cmp5
    // is empty and Cmp6 follows the empty one.
    seccion.Definir(
        "[Maestro]\n"
        "Titulo=Clientes\n"
        "DefCmp=NomCampo¬Titulo¬Tipo¬Posicion¬Alin¬ValorPred¬Tabla¬Campo¬Origen\n"
        "Cmp0=IdCliente¬Código¬TEXTO¬N:0:0-20¬¬¬clientes¬IdCliente¬LLAVE\n"
        "Cmp1=Nombre¬Nombre o razón social¬¬N:0:20-60¬¬¬clientes¬Nombre\n"
        "Cmp2=Cupo¬Cupo de crédito¬NUMERO¬N:1:0-20¬1¬¬clientes¬CupoCredito\n"
        "Cmp3=Ingreso¬Fecha de ingreso¬FECHA¬N:1:20-20¬9¬@FECHAPROG¬clientes¬FechaIngreso\n"
        "Cmp4=Mes¬¬TEXTO¬¬¬@mes\n"
        "Cmp5=\n"
        "Cmp6=NoSeLee\n");
    const std::string def = runtime::CStr(seccion.ValorClave("DefCmp", Variant("")));
    // Count() doubles as the number of the next key: with no fields it reads Cmp0, after one field
    // Cmp1. This relies on each build adding one field to the list; a line that did not join it
    // would be read again.
    for (;;) {
        const std::string linea =
            runtime::CStr(seccion.ValorClave("Cmp" + std::to_string(campos->Count()), Variant("")));
        // Cmp5 is empty and ends the loop, so Cmp6 is not reached and five fields remain.
        if (linea.empty()) break;
        ASSERT_NE(campos->AddCampoRes(linea, def), nullptr) << linea;
    }
    EXPECT_TRUE(backend->Transcript().empty()) << backend->TranscriptText();
    ASSERT_EQ(campos->Count(), 5);

    std::vector<std::string> nombres;
    for (const auto& c : *campos) nombres.push_back(c->Nombre + "/" + std::to_string(c->IndexCmp()));
    EXPECT_EQ(nombres, (std::vector<std::string>{"IdCliente/0", "Nombre/1", "Cupo/2", "Ingreso/3", "Mes/4"}));

    auto id = campos->Item("F01-IdCliente");
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(id->Titulo, "Código");
    EXPECT_EQ(id->PorcentAncho, 20.0f);
    // Item takes a position counted from 1, so 2 is the field from Cmp1. Its type was empty on the
    // line and fell back to TEXTO.
    auto nombre = campos->Item(2);
    EXPECT_EQ(nombre->Tipo(), "TEXTO");
    // Cmp1 gives eight items for nine keys. A field line may be shorter than the definition line:
    // the missing ORIGEN takes its default. A longer one raises error 9.
    EXPECT_EQ(nombre->Origen, "");
    auto cupo = campos->Item("F01-Cupo");
    // ALIN 1 is not used as the grid code itself; it is translated to 7, right-aligned.
    EXPECT_EQ(cupo->AlineacionGrid, 7);
    EXPECT_EQ(cupo->Alineacion, util::Der);
    EXPECT_EQ(cupo->Fila, 1);
    auto ingreso = campos->Item("F01-Ingreso");
    // @FECHAPROG is replaced by the date it stands for, and the variable is recorded under the
    // name @FECHASESION.
    EXPECT_EQ(ingreso->ValorPred, "3/5/2024");
    EXPECT_EQ(ingreso->VariableVP, "@FECHASESION");
    EXPECT_EQ(ingreso->AlineacionGrid, 4);
    EXPECT_EQ(ingreso->Alineacion, util::Cen);
    auto mes = campos->Item("F01-Mes");
    EXPECT_EQ(mes->Titulo, "Mes");  // empty value: the default
    EXPECT_EQ(mes->ValorPred, "2024-03");
    EXPECT_EQ(mes->VariableVP, "@MES");

    // Four rows for five fields, because Mes names no table or column.
    EXPECT_EQ(campos->rsg()->RecordCount(), 4);
    auto t = campos->Tbls()->Item("clientes");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->CampoLlave, "IdCliente");
    // The table takes the delimiter of its key field: IdCliente is TEXTO, hence the quote.
    EXPECT_EQ(t->SepLlave, "'");
}

TEST_F(AddCampoResTest, AlignmentTable) {
    // In alineacion, 0 is Izq, 1 is Der and 2 is Cen; grid is the finer code kept in
    // AlineacionGrid.
    struct Case {
        const char* alin;
        const char* tipo;
        int grid;
        int alineacion;
    };
    // 1 and 2 are translated to 7 and 4, 3 to 8 stand for themselves, and 9 goes by type. Other
    // values, 4.5 included, give 1 and left. Just the leading number counts: "7 der" reads as 7,
    // "der" as 0, and "1,5" stops at the comma and reads as 1, which gives 7.
    const std::vector<Case> cases = {
        {"", "NUMERO", 1, 0},    {"0", "NUMERO", 1, 0},   {"1", "TEXTO", 7, 1},   {"2", "TEXTO", 4, 2},
        {"3", "TEXTO", 3, 2},    {"4", "NUMERO", 4, 2},   {"5", "TEXTO", 5, 2},   {"6", "TEXTO", 6, 1},
        {"7", "TEXTO", 7, 1},    {"8", "FECHA", 8, 1},    {"9", "NUMERO", 7, 1},  {"9", "FECHA", 4, 2},
        {"9", "logico", 4, 2},   {"9", "TEXTOML", 1, 0},  {"9", "MONEDA", 1, 0},  {"12", "NUMERO", 1, 0},
        {"-1", "TEXTO", 1, 0},   {"4.5", "TEXTO", 1, 0},  {"8.0", "TEXTO", 8, 1}, {"7 der", "TEXTO", 7, 1},
        {"der", "NUMERO", 1, 0}, {"1,5", "TEXTO", 7, 1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string("ALIN ") + k.alin + ", " + k.tipo);
        // Each case uses the name A, so a shared collection would report it as repeated from the
        // second case on.
        cCampos cc;
        auto c = cc.AddCampoRes(std::string("A¬") + k.tipo + "¬" + k.alin, "NOMCAMPO¬TIPO¬ALIN");
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->AlineacionGrid, k.grid);
        EXPECT_EQ(c->Alineacion, k.alineacion);
    }
    EXPECT_TRUE(backend->Transcript().empty()) << backend->TranscriptText();
}

// Both numbers start from the same counter, but INDEXC replaces Index alone. B takes 7 and still
// uses up position 1, so C gets 2 for both.
TEST_F(AddCampoResTest, BuildingPositionGivesIndexCmpAndTheDefaultIndex) {
    auto a = campos->AddCampoRes("A", "NOMCAMPO");
    auto b = campos->AddCampoRes("B¬7", "NOMCAMPO¬INDEXC");
    auto c = campos->AddCampoRes("C", "NOMCAMPO");
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->IndexCmp(), 0);
    EXPECT_EQ(a->Index, 0);
    EXPECT_EQ(b->IndexCmp(), 1);
    EXPECT_EQ(b->Index, 7);
    EXPECT_EQ(c->IndexCmp(), 2);
    EXPECT_EQ(c->Index, 2);
}

TEST_F(AddCampoResTest, PositionTextAndItsAbsence) {
    auto a = campos->AddCampoRes("A¬D:1:10-30", "NOMCAMPO¬POSICION");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Ajuste, "D");
    EXPECT_EQ(a->Fila, 1);
    EXPECT_EQ(a->PorcentPosX, 10.0f);
    EXPECT_EQ(a->PorcentAncho, 30.0f);
    // An empty POSICION behaves like a missing key: nothing is parsed and the -1 marks stay.
    auto b = campos->AddCampoRes("B¬", "NOMCAMPO¬POSICION");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Posicion(), "");
    EXPECT_EQ(b->Ajuste, "");
    EXPECT_EQ(b->PorcentPosX, -1.0f);
    EXPECT_EQ(b->PorcentAncho, -1.0f);
}

// An empty line is refused before anything is counted or shown, so the next field still gets
// position 0. A caller has to expect a null result here without a prompt.
TEST_F(AddCampoResTest, EmptyFieldLineReturnsNothingAndDoesNotCount) {
    EXPECT_EQ(campos->AddCampoRes("", "NOMCAMPO¬TIPO"), nullptr);
    EXPECT_EQ(campos->Count(), 0);
    auto c = campos->AddCampoRes("A", "NOMCAMPO");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->IndexCmp(), 0);
    EXPECT_TRUE(backend->Transcript().empty());
}

// ValorItem reads the table of key and value pairs that a build works from. Once a build has
// succeeded the table is discarded, so each lookup must fall through to the caller's default.
TEST_F(AddCampoResTest, AfterASuccessfulBuildValorItemAnswersItsDefaults) {
    std::string line, def;
    for (std::size_t i = 0; i < kClaves.size(); ++i) {
        if (i) line += "¬", def += "¬";
        def += kClaves[i];
        // The values only need to convert without error: "9" suits the numeric keys, while the
        // type and the yes/no key get a value of their own.
        line += kClaves[i] == "TIPO" ? "NUMERO" : kClaves[i] == "B_FORZARLISTA" ? "1" : "9";
    }
    ASSERT_NE(campos->AddCampoRes(line, def), nullptr);
    for (const auto& k : kClaves) {
        EXPECT_EQ(campos->ValorItem(k, Variant("def")), Variant("def")) << k;
        // Without a default the answer is the Missing variant, which a caller can tell apart from
        // an empty string.
        EXPECT_TRUE(campos->ValorItem(k).IsMissing()) << k;
    }
}

// --- Failure handling -----------------------------------------------------------------------------

TEST_F(AddCampoResTest, FieldLineLongerThanTheDefinitionLineIsSubscriptOutOfRange) {
    backend->QueueAnswer(vbIgnore);
    // Three values for two keys. The first two pairs are stored before the third value looks for a
    // key that does not exist.
    auto c = campos->AddCampoRes("Total¬NUMERO¬sobra", "NOMCAMPO¬TIPO");
    EXPECT_EQ(Shown(), (std::vector<std::string>{Unexpected("Ocurrio el error 9: Subscript out of range", "Ignore")}));
    // The answer to the last error prompt stays in OpcionError, where callers can read it after
    // the build.
    EXPECT_EQ(context::mApp::Current().OpcionError, vbIgnore);
    // Ignore skips the failing step and goes on, so the field is built from the pairs stored
    // before it.
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->ID(), "F01-Total");
    EXPECT_EQ(c->Tipo(), "NUMERO");
    EXPECT_EQ(campos->Count(), 1);
}

TEST_F(AddCampoResTest, AbortLeavesTheParseTableForValorItemUntilTheNextBuild) {
    backend->QueueAnswer(vbAbort);
    // The fourth value has no key. By then the three pairs are stored, and Abort leaves without
    // the step that discards them.
    EXPECT_EQ(campos->AddCampoRes("Total¬NUMERO¬¬sobra", "NOMCAMPO¬TIPO¬TITULO"), nullptr);
    EXPECT_EQ(context::mApp::Current().OpcionError, vbAbort);
    EXPECT_EQ(campos->Count(), 0);
    // The lookup ignores case: the key was stored from NOMCAMPO and is asked for in lower case.
    EXPECT_EQ(campos->ValorItem("nomcampo", Variant("x")), Variant("Total"));
    EXPECT_EQ(campos->ValorItem("TIPO"), Variant("NUMERO"));
    EXPECT_EQ(campos->ValorItem("TITULO", Variant("x")), Variant("x"));  // stored empty: the default
    EXPECT_EQ(campos->ValorItem("ALIN", Variant("x")), Variant("x"));

    // The counter did not move (the build was abandoned before step 14).
    auto c = campos->AddCampoRes("Neto", "NOMCAMPO");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->IndexCmp(), 0);
    // The table left by the abandoned build does not survive a good one: Total is gone, and so is
    // Neto.
    EXPECT_EQ(campos->ValorItem("NOMCAMPO", Variant("x")), Variant("x"));
}

TEST_F(AddCampoResTest, AbortAfterTheFieldJoinedTheListReturnsTheField) {
    // Without the table collection, registering the key table fails with error 91. That step comes
    // after the field has joined the list and its row is in rsg.
    campos->Tbls(nullptr);
    backend->QueueAnswer(vbAbort);
    auto c = campos->AddCampoRes("Codigo¬clientes¬Codigo¬LLAVE", "NOMCAMPO¬TABLA¬CAMPO¬ORIGEN");
    EXPECT_EQ(Shown(), (std::vector<std::string>{Unexpected(
                           "Ocurrio el error 91: Object variable or With block variable not set", "Abort")}));
    // Abort returns whatever was reached: the field, since it is already in the list. Null would
    // mean that nothing was added.
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(campos->Item("F01-Codigo"), c);
    EXPECT_EQ(campos->rsg()->RecordCount(), 1);
    EXPECT_EQ(campos->ValorItem("NOMCAMPO", Variant("x")), Variant("x"));  // discarded before
}

// A repeated key goes through the same message as a repeated field. The identity between the marks
// is empty because it has not been built yet when the keys are paired.
TEST_F(AddCampoResTest, KeyNamedTwiceShowsTheRepeatedMessageWithAnEmptyIdentityAndPairingGoesOn) {
    backend->QueueAnswer(vbOK);
    auto c = campos->AddCampoRes("Primero¬Segundo¬NUMERO", "NOMCAMPO¬nomcampo¬TIPO");
    EXPECT_EQ(Shown(), (std::vector<std::string>{"[Velmora] El Campo <<  >> Esta repetido {OK} -> OK"}));
    // The repeated message has just an OK button and is not the error prompt, so OpcionError is
    // not touched.
    EXPECT_EQ(context::mApp::Current().OpcionError, 0);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Nombre, "Primero");  // the first value stays in force
    EXPECT_EQ(c->Tipo(), "NUMERO");   // the pair after the repeated key was read
}

TEST_F(AddCampoResTest, RepeatedIdentityIsReturnedAndRegisteredButNotListed) {
    const std::string def = "NOMCAMPO¬TABLA¬CAMPO¬ORIGEN¬TITULO";
    auto first = campos->AddCampoRes("Codigo¬clientes¬Codigo¬LLAVE¬Uno", def);
    backend->QueueAnswer(vbOK);
    // codigo and Codigo differ in case alone, which makes F01-codigo a repeat of F01-Codigo. The
    // message shows the new spelling.
    auto second = campos->AddCampoRes("codigo¬clientes¬Codigo¬LLAVE¬Dos", def);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"[Velmora] El Campo << F01-codigo >> Esta repetido {OK} -> OK"}));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->Titulo, "Dos");
    // The counter moves before the field tries to join the list, so the rejected field has used up
    // a position.
    EXPECT_EQ(second->IndexCmp(), 1);
    EXPECT_EQ(campos->Count(), 1);
    EXPECT_EQ(campos->Item("F01-CODIGO"), first);
    // The steps after the list still ran for the second field: its row was added beside the first,
    // while the table was already registered and stayed single.
    EXPECT_EQ(campos->rsg()->RecordCount(), 2);
    EXPECT_EQ(campos->Tbls()->Count(), 1);
    EXPECT_EQ(campos->ValorItem("TITULO", Variant("x")), Variant("x"));  // the table was discarded
}

TEST_F(AddCampoResTest, NumberKeysConvertOrPrompt) {
    struct Case {
        const char* clave;
        const char* valor;
        int error;  // 0: no prompt
        std::function<bool(const cCampo&)> check;
    };
    // Error 13 is text that is no number, 6 a number outside the property's range. INDEXC stops at
    // 32767 and the B_ numbers at 255. Halves round to even: 2.5 gives 2, 3.5 gives 4. INDEXC
    // reads "1,234" as 1234. B_CANTCAMPOS takes the leading number, so "tres" is 0 without a
    // prompt. In N:300 the adjustment N is already set when the row overflows.
    const std::vector<Case> cases = {
        {"INDEXC", "abc", 13, [](const cCampo& c) { return c.Index == 0; }},
        {"INDEXC", "40000", 6, [](const cCampo& c) { return c.Index == 0; }},
        {"INDEXC", "2.5", 0, [](const cCampo& c) { return c.Index == 2; }},
        {"INDEXC", "1,234", 0, [](const cCampo& c) { return c.Index == 1234; }},
        {"ANCHOTIT", "-32769", 6, [](const cCampo& c) { return c.AnchoTitulo == 0; }},
        {"ANCHOCMP", "mil", 13, [](const cCampo& c) { return c.AnchoCampo == 0; }},
        {"ANCHODES", "3.5", 0, [](const cCampo& c) { return c.AnchoDesc == 4; }},
        {"ALTO", "3000000000", 6, [](const cCampo& c) { return c.Alto == 0; }},
        {"ALTO", "40000", 0, [](const cCampo& c) { return c.Alto == 40000; }},
        {"LARGOMIN", "12.5", 0, [](const cCampo& c) { return c.LargoMin == 12; }},
        {"B_IDCAMPODEP", "256", 6, [](const cCampo& c) { return c.SqlColDep == 0; }},
        {"B_IDCAMPODEV", "x", 13, [](const cCampo& c) { return c.SqlColRet == 0; }},
        {"B_IDCAMPODEV", "255", 0, [](const cCampo& c) { return c.SqlColRet == 255; }},
        {"B_CANTCAMPOS", "2.5", 0, [](const cCampo& c) { return c.CantCampos == 2; }},
        {"B_CANTCAMPOS", "3 columnas", 0, [](const cCampo& c) { return c.CantCampos == 3; }},
        {"B_CANTCAMPOS", "tres", 0, [](const cCampo& c) { return c.CantCampos == 0; }},
        {"B_CANTCAMPOS", "300", 6, [](const cCampo& c) { return c.CantCampos == 0; }},
        {"B_FORZARLISTA", "1", 0, [](const cCampo& c) { return c.Forzarlista; }},
        {"B_FORZARLISTA", "-1", 0, [](const cCampo& c) { return c.Forzarlista; }},
        {"B_FORZARLISTA", "0", 0, [](const cCampo& c) { return !c.Forzarlista; }},
        {"B_FORZARLISTA", "true", 0, [](const cCampo& c) { return c.Forzarlista; }},
        {"B_FORZARLISTA", "False", 0, [](const cCampo& c) { return !c.Forzarlista; }},
        {"B_FORZARLISTA", "si", 13, [](const cCampo& c) { return !c.Forzarlista; }},
        {"POSICION", "N:300", 6, [](const cCampo& c) { return c.Ajuste == "N" && c.Fila == 0; }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.clave) + "=" + k.valor);
        cCampos cc;
        cc.IdForm("F01");
        // The backend is shared by the cases, so the transcript is emptied for the size check
        // below.
        backend->Clear();
        if (k.error) backend->QueueAnswer(vbIgnore);
        auto c = cc.AddCampoRes(std::string("A¬") + k.valor + "¬Despues", std::string("NOMCAMPO¬") + k.clave + "¬TITULO");
        if (k.error) {
            const std::string number = std::to_string(k.error);
            ASSERT_EQ(backend->Transcript().size(), 1u);
            // rfind with start 0 succeeds only at the beginning, so this is a starts-with test. It
            // pins the error number and leaves the wording open.
            EXPECT_EQ(backend->Transcript()[0].prompt.rfind("Ocurrio el error " + number + ": ", 0), 0u)
                << backend->Transcript()[0].prompt;
            EXPECT_EQ(backend->Transcript()[0].title, "Error inesperado");
        } else {
            EXPECT_TRUE(backend->Transcript().empty()) << backend->TranscriptText();
        }
        ASSERT_NE(c, nullptr);
        EXPECT_TRUE(k.check(*c));
        EXPECT_EQ(c->Titulo, "Despues");  // the builder went on after the failing key
        EXPECT_EQ(cc.Count(), 1);
    }
}

TEST_F(AddCampoResTest, RetryAfterTheHostRestoresRsg) {
    auto original = campos->rsg();
    campos->rsg(nullptr);
    // The callback runs while the prompt is open and puts rsg back, so that Retry finds the cause
    // gone.
    backend->WhileShowing = [&](const ui::Backend::MessageRequest&) { campos->rsg(original); };
    backend->QueueAnswer(vbRetry);
    auto c = campos->AddCampoRes("Nombre¬clientes¬Nombre", "NOMCAMPO¬TABLA¬CAMPO");
    EXPECT_EQ(Shown(), (std::vector<std::string>{Unexpected(
                           "Ocurrio el error 91: Object variable or With block variable not set", "Retry")}));
    EXPECT_EQ(context::mApp::Current().OpcionError, vbRetry);
    ASSERT_NE(c, nullptr);
    // One row, not two: Retry repeats the step that failed and not the whole build.
    ASSERT_EQ(original->RecordCount(), 1);
    original->MoveFirst();
    EXPECT_EQ(original->Value("NomCampo"), Variant("Nombre"));
}

TEST_F(AddCampoResTest, RetryThatKeepsFailingPromptsAgain) {
    // One bad value uses up all three answers: each Retry converts "x" again and fails again,
    // until Ignore moves on.
    backend->QueueAnswers({vbRetry, vbRetry, vbIgnore});
    auto c = campos->AddCampoRes("A¬x¬Titulo", "NOMCAMPO¬ANCHOCMP¬TITULO");
    EXPECT_EQ(backend->Transcript().size(), 3u);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Titulo, "Titulo");
}

TEST_F(AddCampoResTest, InDebugModeFailuresReachTheCallerWhereTheyHappen) {
    // With this flag on, AddCampoRes shows no prompt and lets the error out to the caller.
    // AddCampo prompts in either mode.
    context::mApp::Current().ModoDepuracion = true;
    EXPECT_EQ(test::ErrorNumberOf([&] { campos->AddCampoRes("Total¬NUMERO¬sobra", "NOMCAMPO¬TIPO"); }), 9);
    EXPECT_EQ(campos->ValorItem("NOMCAMPO", Variant("x")), Variant("Total"));  // left behind
    // 457 is the error behind the repeated message: a key that is already in the collection.
    EXPECT_EQ(test::ErrorNumberOf([&] { campos->AddCampoRes("A¬B", "NOMCAMPO¬NomCampo"); }), 457);
    EXPECT_EQ(test::ErrorNumberOf([&] { campos->AddCampoRes("A¬x", "NOMCAMPO¬ANCHOCMP"); }), 13);
    EXPECT_TRUE(backend->Transcript().empty());
    EXPECT_EQ(campos->Count(), 0);

    ASSERT_NE(campos->AddCampoRes("A", "NOMCAMPO"), nullptr);
    EXPECT_EQ(campos->Item(1)->IndexCmp(), 0);  // none of the failed builds counted
    // Here the repeat is the identity, F01-a against F01-A, and it also comes out as 457.
    EXPECT_EQ(test::ErrorNumberOf([&] { campos->AddCampoRes("a", "NOMCAMPO"); }), 457);
}

// The counter holds 0 to 255. A field takes the present value and then the counter moves up, so
// 255 builds bring it from 0 to 255 and the next step up has no room.
TEST_F(AddCampoResTest, The256thBuildOverflowsTheCounter) {
    for (int i = 0; i < 255; ++i) {
        auto c = campos->AddCampoRes("C" + std::to_string(i) + "¬t¬c", "NOMCAMPO¬TABLA¬CAMPO");
        ASSERT_NE(c, nullptr);
        ASSERT_EQ(c->IndexCmp(), i);
        ASSERT_EQ(c->Index, i);
    }
    EXPECT_TRUE(backend->Transcript().empty()) << backend->TranscriptText();

    backend->QueueAnswer(vbIgnore);
    auto c256 = campos->AddCampoRes("C255¬t¬c", "NOMCAMPO¬TABLA¬CAMPO");
    EXPECT_EQ(Shown(), (std::vector<std::string>{Unexpected("Ocurrio el error 6: Overflow", "Ignore")}));
    ASSERT_NE(c256, nullptr);
    // The field had taken 255 before the increment failed. Ignore skips the increment, so the
    // counter is still 255 afterwards.
    EXPECT_EQ(c256->IndexCmp(), 255);
    EXPECT_EQ(c256->Index, 255);
    EXPECT_EQ(campos->Count(), 256);

    backend->QueueAnswer(vbAbort);
    // Same overflow, answered with Abort. Counting comes before joining the list, so nothing is
    // returned and neither the list nor rsg grows.
    EXPECT_EQ(campos->AddCampoRes("C256¬t¬c", "NOMCAMPO¬TABLA¬CAMPO"), nullptr);
    EXPECT_EQ(campos->Count(), 256);
    EXPECT_EQ(campos->rsg()->RecordCount(), 256);
    EXPECT_EQ(campos->ValorItem("NOMCAMPO", Variant("x")), Variant("C256"));  // abandoned at step 14
    EXPECT_EQ(backend->Transcript().size(), 2u);
}

TEST_F(AddCampoResTest, EmptyKeysInTheDefinitionLineAreStoredAndNeverRead) {
    // The empty key takes its place in the pairing, so x goes to it and NUMERO still reaches TIPO.
    auto c = campos->AddCampoRes("A¬x¬NUMERO", "NOMCAMPO¬¬TIPO");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Tipo(), "NUMERO");
    EXPECT_TRUE(backend->Transcript().empty());
    // Two empty keys are a key named twice.
    backend->QueueAnswer(vbOK);
    // The second empty key is refused as repeated, its value y is dropped, and the pairing carries
    // on to TIPO.
    auto d = campos->AddCampoRes("B¬x¬y¬NUMERO", "NOMCAMPO¬¬¬TIPO");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"[Velmora] El Campo <<  >> Esta repetido {OK} -> OK"}));
    EXPECT_EQ(d->Tipo(), "NUMERO");
}

} // namespace
} // namespace velmora::fields
