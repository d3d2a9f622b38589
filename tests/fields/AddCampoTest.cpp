// cCampos::AddCampo on rows read from the table `campos` of the test database.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CamposFixture.h"
#include "ErrorCapture.h"
#include "velmora/ado/Recordset.h"
#include "velmora/context/mApp.h"
#include "velmora/fields/cCampos.h"
#include "velmora/runtime/DateTime.h"
#include "velmora/runtime/Error.h"
#include "velmora/runtime/Regional.h"
#include "velmora/ui/MsgBoxEnums.h"

namespace velmora::fields {
namespace {

using runtime::Variant;
using ui::vbAbort;
using ui::vbIgnore;
using ui::vbOK;
using ui::vbRetry;

// Fields are built here from database rows: a test inserts rows through cn, reads them back with
// Query and hands the record set to AddCampo, which works on the current row. The helpers cover
// the two usual cases, a whole query and a single row.
class AddCampoTest : public fieldstest::CamposDbTest {
protected:
    // Builds a field from every row of the query, in order.
    std::vector<std::shared_ptr<cCampo>> BuildAll(cCampos& campos, const std::string& sql) {
        // A null result is kept in the vector, so built[i] belongs to row i even when a build was
        // abandoned.
        std::vector<std::shared_ptr<cCampo>> built;
        auto rs = Query(sql);
        // AddCampo does not move the cursor, so the loop has to step to the next row itself.
        for (; !rs->IsEOF(); rs->MoveNext()) built.push_back(campos.AddCampo(rs));
        return built;
    }
    // Builds from the one row that matches. The row count is checked with EXPECT because ASSERT
    // returns without a value and so cannot be used in a function that returns one.
    std::shared_ptr<cCampo> BuildOne(cCampos& campos, const std::string& where) {
        auto rs = Query("SELECT * FROM campos WHERE " + where);
        EXPECT_EQ(rs->RecordCount(), 1) << where;
        return campos.AddCampo(rs);
    }
    // Expected form of one error prompt in Shown(): title, message, buttons, and the answer that
    // was queued for it.
    static std::string Unexpected(const std::string& message, const char* answer) {
        return "[Error inesperado] " + message + " {Abort|Retry|Ignore} -> " + answer;
    }
};

// --- The sample form ----------------------------------------------------------------------------

TEST_F(AddCampoTest, SampleFormClientesBecomesItsFourteenFields) {
    LoadSampleRows();
    cCampos campos;
    campos.IdForm("CLIENTES");
    auto rs = Query("SELECT * FROM campos WHERE IdForm = 'CLIENTES' ORDER BY IndexC");
    ASSERT_EQ(rs->RecordCount(), 14);
    for (; !rs->IsEOF(); rs->MoveNext()) {
        // The bookmark is taken before the build and compared after it, since callers such as
        // BuildAll move the cursor themselves.
        const Variant bookmark = rs->Bookmark();
        ASSERT_NE(campos.AddCampo(rs), nullptr);
        EXPECT_EQ(rs->Bookmark(), bookmark);  // the cursor stays on the row
    }
    EXPECT_TRUE(backend->Transcript().empty()) << backend->TranscriptText();
    ASSERT_EQ(campos.Count(), 14);

    int i = 0;
    // The query is sorted by IndexC, so walking the collection must give 0, 1, 2 and so on up to
    // 13 without gaps.
    for (const auto& c : campos) EXPECT_EQ(c->Index, i++) << c->ID();

    std::shared_ptr<cCampo> c;
    // ExisteCmp searches by field name without the form prefix and hands the field back through
    // its second argument. The variable c is reused for each field below.
    ASSERT_TRUE(campos.ExisteCmp("IdCliente", c));
    EXPECT_EQ(c->Titulo, "Código");
    EXPECT_EQ(c->Tipo(), "TEXTOSL");
    EXPECT_EQ(c->SepTD, "'");
    EXPECT_EQ(c->TipoEnum, util::TextoSL);
    EXPECT_EQ(c->AnchoCampo, 1000);
    EXPECT_EQ(c->AnchoTitulo, 1600);
    EXPECT_EQ(c->LargoMin, 5);
    EXPECT_EQ(c->FormaGenerar, "DIGITAR");
    EXPECT_EQ(c->Origen, "LLAVE");
    EXPECT_EQ(c->AlineacionGrid, 1);
    EXPECT_EQ(c->Alineacion, util::Izq);
    EXPECT_EQ(c->MensajeBE, "");  // the column exists but this builder does not read it
    EXPECT_EQ(c->TipoOri, "SQL");

    ASSERT_TRUE(campos.ExisteCmp("Sucursal", c));
    EXPECT_EQ(c->Tipo(), "NUMERO");
    EXPECT_EQ(c->SepTD, "");
    // The values of this row come from its own columns; the number default "0" would apply if the
    // column were empty.
    EXPECT_EQ(c->ValorPred, "1");
    EXPECT_EQ(c->Formato, "0");
    EXPECT_EQ(c->AlineacionGrid, 4);
    EXPECT_EQ(c->Alineacion, util::Cen);
    EXPECT_EQ(c->SqlEL, "SELECT IdSucursal, Nombre FROM sucursales ORDER BY IdSucursal");
    // This builder puts the same query in both properties. AddCampoRes fills SqlEL and leaves
    // SqlGL empty.
    EXPECT_EQ(c->SqlGL, c->SqlEL);
    EXPECT_EQ(c->SqlColDep, 1);
    EXPECT_EQ(c->SqlColRet, 0);
    EXPECT_EQ(c->AnchoCols, "800;3000");
    EXPECT_EQ(c->CantCampos, 2);
    EXPECT_TRUE(c->Forzarlista);
    EXPECT_EQ(c->AnchoDesc, 3000);

    ASSERT_TRUE(campos.ExisteCmp("FechaIngreso", c));
    // The default is the program date, and VariableVP keeps the variable's name beside the value
    // it gave.
    EXPECT_EQ(c->ValorPred, "3/5/2024");
    EXPECT_EQ(c->VariableVP, "@FECHASESION");
    EXPECT_EQ(c->TipoEnum, util::Fecha);
    EXPECT_EQ(c->SepTD, "'");

    ASSERT_TRUE(campos.ExisteCmp("Activo", c));
    EXPECT_EQ(c->TipoEnum, util::Logico);
    EXPECT_EQ(c->AlineacionGrid, 4);  // alignment 9: by type
    EXPECT_EQ(c->Alineacion, util::Cen);
    EXPECT_EQ(c->ValorPred, "True");
    EXPECT_EQ(c->VariableVP, "");

    ASSERT_TRUE(campos.ExisteCmp("PuestoRegistro", c));
    // The variable was replaced by the number in force when the field was built; its name stays
    // available in VariableVP.
    EXPECT_EQ(c->ValorPred, "3");
    EXPECT_EQ(c->VariableVP, "@PUESTO");
    EXPECT_EQ(c->AlineacionGrid, 7);  // NULL alignment, number

    ASSERT_TRUE(campos.ExisteCmp("MesRegistro", c));
    EXPECT_EQ(c->ValorPred, "2024-03");
    EXPECT_EQ(c->VariableVP, "@MES");

    ASSERT_TRUE(campos.ExisteCmp("Observaciones", c));
    EXPECT_EQ(c->Tipo(), "TEXTOML");
    EXPECT_EQ(c->TipoEnum, util::TextoML);
    EXPECT_EQ(c->Alto, 1200);

    // Every field is stored: one rsg row each, in building order.
    auto& rsg = *campos.rsg();
    ASSERT_EQ(rsg.RecordCount(), 14);
    rsg.MoveFirst();
    EXPECT_EQ(rsg.Value("IndexC"), Variant(std::int32_t{0}));
    EXPECT_EQ(rsg.Value("Tabla"), Variant("clientes"));
    EXPECT_EQ(rsg.Value("NomCampo"), Variant("IdCliente"));
    EXPECT_EQ(rsg.Value("Campo"), Variant("IdCliente"));
    // The row receives the type after its rewriting, TEXTOSL, so it agrees with Tipo() on the
    // field.
    EXPECT_EQ(rsg.Value("Tipo"), Variant("TEXTOSL"));
    EXPECT_EQ(rsg.Value("Origen"), Variant("LLAVE"));
    EXPECT_TRUE(rsg.Value("Separador").IsNull());
    rsg.MoveLast();
    EXPECT_EQ(rsg.Value("NomCampo"), Variant("Observaciones"));
    EXPECT_EQ(rsg.Value("Origen"), Variant("Index"));

    // The key field registered its table.
    ASSERT_EQ(campos.Tbls()->Count(), 1);
    // Looked up in upper case on purpose: the table was registered as clientes, and Key keeps that
    // spelling.
    auto t = campos.Tbls()->Item("CLIENTES");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Key, "clientes");
    EXPECT_EQ(t->CampoLlave, "IdCliente");
    EXPECT_EQ(t->SepLlave, "'");
}

// The counterpart of the key in CLIENTES: a numeric key field has no delimiter, so the table it
// registers has none either.
TEST_F(AddCampoTest, NumericKeyOfTheSampleRegistersWithoutDelimiter) {
    LoadSampleRows();
    cCampos campos;
    BuildAll(campos, "SELECT * FROM campos WHERE IdForm = 'FACTURAS' ORDER BY IndexC");
    ASSERT_EQ(campos.Count(), 13);
    auto t = campos.Tbls()->Item("facturas");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->CampoLlave, "IdFactura");
    EXPECT_EQ(t->SepLlave, "");
    EXPECT_TRUE(backend->Transcript().empty()) << backend->TranscriptText();
}

// --- NULL columns ---------------------------------------------------------------------------------

TEST_F(AddCampoTest, EveryOptionalColumnNullGivesTheDefaults) {
    // Just the three identifying columns are given; the others are Null and must each fall back to
    // a default without a prompt.
    cn->Execute("INSERT INTO campos (IdForm, LlaveComb, NomCampo) VALUES ('F01', 'F01-Cliente', 'Cliente'), "
                "('F01', 'F01-Total', 'Total')");
    cCampos campos;
    auto built = BuildAll(campos, "SELECT * FROM campos ORDER BY NomCampo");
    ASSERT_EQ(built.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        const auto& c = built[i];
        ASSERT_NE(c, nullptr);
        SCOPED_TRACE(c->ID());
        EXPECT_EQ(c->Index, i);  // the building position
        EXPECT_EQ(c->Titulo, c->Nombre);
        // These defaults belong to this builder. From text, a missing ESTILO or ORIGEN leaves the
        // property empty and a missing type gives TEXTO.
        EXPECT_EQ(c->Estilo, "NORMAL");
        EXPECT_EQ(c->Origen, "Index");
        EXPECT_EQ(c->Tipo(), "TEXTOSL");
        EXPECT_EQ(c->SepTD, "'");
        EXPECT_EQ(c->TipoEnum, util::TextoSL);
        EXPECT_EQ(c->TipoOri, "SQL");
        EXPECT_EQ(c->AccionENTER, "TABSIG");
        EXPECT_EQ(c->AlineacionGrid, 1);
        EXPECT_EQ(c->Alineacion, util::Izq);
        EXPECT_EQ(c->ValorPred, "");
        EXPECT_EQ(c->VariableVP, "");
        EXPECT_EQ(c->Formato, "");
        EXPECT_EQ(c->FormaGenerar, "");
        EXPECT_EQ(c->Formula, "");
        EXPECT_EQ(c->FormOrigen, "");
        EXPECT_EQ(c->TablaAct, "");
        EXPECT_EQ(c->CampoAct, "");
        EXPECT_EQ(c->SqlEL, "");
        EXPECT_EQ(c->SqlGL, "");
        // Empty here, while a field built from text without B_ANCHOCOLUMNAS gets "0".
        EXPECT_EQ(c->AnchoCols, "");
        EXPECT_EQ(c->AnchoCampo, 0);
        EXPECT_EQ(c->AnchoTitulo, 0);
        EXPECT_EQ(c->AnchoDesc, 0);
        EXPECT_EQ(c->LargoMin, 0);
        EXPECT_EQ(c->Alto, 0);
        EXPECT_EQ(c->SqlColDep, 0);
        EXPECT_EQ(c->SqlColRet, 0);
        EXPECT_EQ(c->CantCampos, 0);
        EXPECT_FALSE(c->Forzarlista);
        // Both fields show 0: this builder puts the building position in Index and does not number
        // IndexCmp.
        EXPECT_EQ(c->IndexCmp(), 0);
    }
    EXPECT_EQ(built[0]->ID(), "F01-Cliente");
    EXPECT_EQ(built[1]->Nombre, "Total");
    EXPECT_EQ(campos.rsg()->RecordCount(), 0);  // not stored anywhere
    EXPECT_EQ(campos.Tbls()->Count(), 0);
    EXPECT_TRUE(backend->Transcript().empty()) << backend->TranscriptText();
}

// The counter moves for each build, also when the row brings its own IndexC. B uses 40 but still
// takes the second place, so C gets 2 and not 1 or 41.
TEST_F(AddCampoTest, NullIndexCountsEveryBuildOfTheCollectionAndGivenIndexWins) {
    cn->Execute("INSERT INTO campos (IdForm, LlaveComb, NomCampo, IndexC) VALUES ('F01', 'F01-A', 'A', NULL), "
                "('F01', 'F01-B', 'B', 40), ('F01', 'F01-C', 'C', NULL)");
    cCampos campos;
    auto built = BuildAll(campos, "SELECT * FROM campos ORDER BY NomCampo");
    ASSERT_EQ(built.size(), 3u);
    EXPECT_EQ(built[0]->Index, 0);
    EXPECT_EQ(built[1]->Index, 40);
    EXPECT_EQ(built[2]->Index, 2);  // the third build, whatever the second one had
}

// --- Type, alignment, default value ---------------------------------------------------------------

TEST_F(AddCampoTest, TypeIsUpperCasedAndTextoBecomesTextoSL) {
    struct Case {
        const char* tipo;
        const char* expected;
        const char* sep;
        util::cTipoD tipoEnum;
    };
    // The type name is stored in upper case and TEXTO is the one that is rewritten. An unknown
    // name such as MONEDA is kept, gets no delimiter and falls back to TextoSL. The text "2" also
    // stays as it is, but resolves to Numero.
    const std::vector<Case> cases = {
        {"texto", "TEXTOSL", "'", util::TextoSL},   {"TextoSL", "TEXTOSL", "'", util::TextoSL},
        {"textoml", "TEXTOML", "'", util::TextoML}, {"Numero", "NUMERO", "", util::Numero},
        {"fecha", "FECHA", "'", util::Fecha},       {"LOGICO", "LOGICO", "", util::Logico},
        {"moneda", "MONEDA", "", util::TextoSL},    {"2", "2", "", util::Numero},
    };
    // Each row gets its own name and identity, and IndexC carries the case number, so that the
    // sorted query returns the rows in the order of the table.
    for (std::size_t i = 0; i < cases.size(); ++i)
        cn->ExecuteParams("INSERT INTO campos (IdForm, LlaveComb, NomCampo, Tipo, IndexC) VALUES ('F', ?, ?, ?, ?)",
                          {Variant("F-C" + std::to_string(i)), Variant("C" + std::to_string(i)),
                           Variant(cases[i].tipo), Variant(static_cast<std::int32_t>(i))});
    cCampos campos;
    auto built = BuildAll(campos, "SELECT * FROM campos ORDER BY IndexC");
    ASSERT_EQ(built.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].tipo);
        EXPECT_EQ(built[i]->Tipo(), cases[i].expected);
        EXPECT_EQ(built[i]->SepTD, cases[i].sep);
        EXPECT_EQ(built[i]->TipoEnum, cases[i].tipoEnum);
    }
}

TEST_F(AddCampoTest, AlignmentTableAndAlignmentByType) {
    // In alin, 0 is Izq, 1 is Der and 2 is Cen.
    struct Case {
        const char* alineacion;  // SQL literal
        const char* tipo;
        int grid;
        int alin;
    };
    // Null and 9 both go by type: numbers 7, dates and yes/no fields 4, texts 1. In a field built
    // from text, a missing alignment gives 1 whatever the type. 1 and 2 are translated to 7 and 4,
    // 3 to 8 stand for themselves, and 0 and numbers out of range such as 12 or -1 give 1.
    const std::vector<Case> cases = {
        {"NULL", "NUMERO", 7, 1}, {"NULL", "FECHA", 4, 2}, {"NULL", "LOGICO", 4, 2}, {"NULL", "TEXTO", 1, 0},
        {"NULL", "TEXTOML", 1, 0}, {"9", "NUMERO", 7, 1},  {"9", "LOGICO", 4, 2},    {"9", "TEXTO", 1, 0},
        {"0", "NUMERO", 1, 0},    {"1", "TEXTO", 7, 1},    {"2", "NUMERO", 4, 2},    {"3", "TEXTO", 3, 2},
        {"4", "TEXTO", 4, 2},     {"5", "NUMERO", 5, 2},   {"6", "TEXTO", 6, 1},     {"7", "TEXTO", 7, 1},
        {"8", "FECHA", 8, 1},     {"12", "NUMERO", 1, 0},  {"10", "FECHA", 1, 0},    {"-1", "NUMERO", 1, 0},
    };
    for (std::size_t i = 0; i < cases.size(); ++i)
        cn->Execute("INSERT INTO campos (IdForm, LlaveComb, NomCampo, IndexC, Tipo, Alineacion) VALUES ('F', 'F-C" +
                    std::to_string(i) + "', 'C" + std::to_string(i) + "', " + std::to_string(i) + ", '" +
                    cases[i].tipo + "', " + cases[i].alineacion + ")");
    cCampos campos;
    // Sorted by IndexC and not by name: as text, C10 would come before C2 and the results would no
    // longer match the cases.
    auto built = BuildAll(campos, "SELECT * FROM campos ORDER BY IndexC");
    ASSERT_EQ(built.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(std::string("Alineacion ") + cases[i].alineacion + ", " + cases[i].tipo);
        EXPECT_EQ(built[i]->AlineacionGrid, cases[i].grid);
        EXPECT_EQ(built[i]->Alineacion, cases[i].alin);
    }
}

TEST_F(AddCampoTest, DefaultValueRules) {
    struct Case {
        const char* tipo;
        const char* valor;  // SQL literal
        const char* valorPred;
        const char* variableVP;
    };
    // An empty string counts as no value, so a number gets "0" either way. A variable is
    // recognised in upper or lower case, but the whole value must be its name: '@MES ' with a
    // blank and 'x@MES' are kept as plain text, and so is the unknown @OTRO. @FECHAPROG is
    // recorded as @FECHASESION.
    const std::vector<Case> cases = {
        {"NUMERO", "NULL", "0", ""},
        {"NUMERO", "''", "0", ""},
        {"FECHA", "NULL", "3/5/2024", "@FECHASESION"},
        {"LOGICO", "NULL", "False", ""},
        {"TEXTO", "NULL", "", ""},
        {"TEXTOML", "NULL", "", ""},
        {"TEXTO", "'@fechaprog'", "3/5/2024", "@FECHASESION"},
        {"FECHA", "'@FECHAPROG'", "3/5/2024", "@FECHASESION"},
        {"NUMERO", "'@Puesto'", "3", "@PUESTO"},
        {"TEXTO", "'@mes'", "2024-03", "@MES"},
        {"TEXTO", "'@OTRO'", "@OTRO", ""},
        {"TEXTO", "'@MES '", "@MES ", ""},
        {"TEXTO", "'x@MES'", "x@MES", ""},
        {"NUMERO", "'15'", "15", ""},
        {"LOGICO", "'True'", "True", ""},
    };
    for (std::size_t i = 0; i < cases.size(); ++i)
        cn->Execute("INSERT INTO campos (IdForm, LlaveComb, NomCampo, IndexC, Tipo, ValorPredeterminado) VALUES "
                    "('F', 'F-C" + std::to_string(i) + "', 'C" + std::to_string(i) + "', " + std::to_string(i) +
                    ", '" + cases[i].tipo + "', " + cases[i].valor + ")");
    cCampos campos;
    auto built = BuildAll(campos, "SELECT * FROM campos ORDER BY IndexC");
    ASSERT_EQ(built.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(std::string(cases[i].tipo) + " " + cases[i].valor);
        EXPECT_EQ(built[i]->ValorPred, cases[i].valorPred);
        EXPECT_EQ(built[i]->VariableVP, cases[i].variableVP);
    }
}

TEST_F(AddCampoTest, ProgramDateIsWrittenInTheGeneralDateForm) {
    cn->Execute("INSERT INTO campos (IdForm, LlaveComb, NomCampo, IndexC, Tipo) VALUES ('F', 'F-A', 'A', 0, 'FECHA')");
    auto& app = context::mApp::Current();
    // A date is a count of days with the time as a fraction, so adding 14:30, about 0.604 of a
    // day, to the date gives both in one value.
    app.FechaProg = runtime::Date{runtime::DateSerial(2024, 3, 5).serial + runtime::TimeSerial(14, 30, 0)};
    cCampos campos;
    auto c = BuildOne(campos, "NomCampo = 'A'");
    ASSERT_NE(c, nullptr);
    // The time is written because the value has one. At midnight the text is the date alone, as in
    // the other tests.
    EXPECT_EQ(c->ValorPred, "3/5/2024 2:30:00 PM");

    // In day-first settings the same date reads day first.
    runtime::Regional::SetCurrent(runtime::Regional::Spanish());
    app.FechaProg = runtime::DateSerial(2024, 3, 5);
    // A second collection, because the row has the same identity and would be reported as repeated
    // in the first one.
    cCampos otra;
    auto d = BuildOne(otra, "NomCampo = 'A'");
    // The regional settings are put back before the first ASSERT. ASSERT leaves the test at once
    // on failure, and the Spanish format would then stay in force for the code that runs
    // afterwards.
    runtime::Regional::SetCurrent(runtime::Regional::EnglishUS());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->ValorPred, "05/03/2024");
}

// --- Stored fields and key tables -----------------------------------------------------------------

TEST_F(AddCampoTest, OnlyFieldsWithTableAndColumnGetAnRsgRow) {
    // Row A lacks the column, B the table, and D has an empty table name, which counts as missing.
    // C is the one with both.
    cn->Execute("INSERT INTO campos (IdForm, LlaveComb, NomCampo, IndexC, Tabla, Campo, Tipo, Origen) VALUES "
                "('F', 'F-A', 'A', 0, 'clientes', NULL, 'NUMERO', NULL), "
                "('F', 'F-B', 'B', 1, NULL, 'Nombre', 'TEXTO', NULL), "
                "('F', 'F-C', 'C', 2, 'clientes', 'Nombre', 'texto', 'Calculado'), "
                "('F', 'F-D', 'D', 3, '', 'x', 'TEXTO', NULL)");
    cCampos campos;
    BuildAll(campos, "SELECT * FROM campos ORDER BY IndexC");
    auto& rsg = *campos.rsg();
    ASSERT_EQ(rsg.RecordCount(), 1);
    rsg.MoveFirst();
    // The row keeps the field's own index, 2, although it is the first row in rsg.
    EXPECT_EQ(rsg.Value("IndexC"), Variant(std::int32_t{2}));
    EXPECT_EQ(rsg.Value("Tabla"), Variant("clientes"));
    EXPECT_EQ(rsg.Value("NomCampo"), Variant("C"));
    EXPECT_EQ(rsg.Value("Campo"), Variant("Nombre"));
    EXPECT_EQ(rsg.Value("Tipo"), Variant("TEXTOSL"));
    EXPECT_EQ(rsg.Value("Origen"), Variant("Calculado"));
    EXPECT_TRUE(rsg.Value("Separador").IsNull());
    // C has a table and a column but its Origen is Calculado, so it is stored without registering
    // a key table.
    EXPECT_EQ(campos.Tbls()->Count(), 0);
}

TEST_F(AddCampoTest, KeyFieldRegistersItsTableOnceWithTheFirstKeyColumn) {
    // Four ways of writing the origin. llave in lower case counts; LLAVE2 and the one with a
    // leading blank do not, as the text is compared whole and is not trimmed. Nit is a second key
    // for the same table in another case and changes nothing.
    cn->Execute("INSERT INTO campos (IdForm, LlaveComb, NomCampo, IndexC, Tabla, Campo, Tipo, Origen) VALUES "
                "('F', 'F-Codigo', 'Codigo', 0, 'clientes', 'Codigo', 'NUMERO', 'llave'), "
                "('F', 'F-Nit', 'Nit', 1, 'CLIENTES', 'Nit', 'TEXTO', 'LLAVE'), "
                "('F', 'F-Sucursal', 'Sucursal', 2, 'sucursales', 'Id', 'TEXTO', 'LLAVE2'), "
                "('F', 'F-Ciudad', 'Ciudad', 3, 'ciudades', 'Id', 'TEXTO', ' LLAVE')");
    cCampos campos;
    BuildAll(campos, "SELECT * FROM campos ORDER BY IndexC");
    ASSERT_EQ(campos.Tbls()->Count(), 1);  // only Origen exactly LLAVE (any case) registers
    auto t = campos.Tbls()->Item(1);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Key, "clientes");
    EXPECT_EQ(t->CampoLlave, "Codigo");
    EXPECT_EQ(t->SepLlave, "");  // the numeric key field's delimiter
    // Registration records which column is the key and how to delimit it; no key value is attached
    // at this point.
    EXPECT_TRUE(t->ValorLlave.IsNull());
    // Rows in rsg do not depend on the origin: the four fields have a table and a column, so each
    // has its row.
    EXPECT_EQ(campos.rsg()->RecordCount(), 4);
}

// --- Failure handling -----------------------------------------------------------------------------

TEST_F(AddCampoTest, RepeatedIdentityShowsTheMessageAndTheFieldIsStillReturnedAndRegistered) {
    cn->Execute("INSERT INTO campos (IdForm, LlaveComb, NomCampo, IndexC, Tabla, Campo, Origen, Titulo) VALUES "
                "('F01', 'F01-Cliente', 'Cliente', 0, 'clientes', 'Codigo', 'LLAVE', 'Primero')");
    cCampos campos;
    backend->QueueAnswer(vbOK);
    // UNION ALL keeps duplicates, so the single stored row comes back twice with one identity. A
    // plain UNION would merge them and the test would see one build.
    auto built = BuildAll(campos, "SELECT * FROM campos UNION ALL SELECT * FROM campos");
    ASSERT_EQ(built.size(), 2u);
    ASSERT_NE(built[0], nullptr);
    ASSERT_NE(built[1], nullptr);
    EXPECT_NE(built[0], built[1]);
    EXPECT_EQ(built[1]->ID(), "F01-Cliente");
    // Index comes from the column, which is 0 in both copies, and not from the building position.
    EXPECT_EQ(built[1]->Index, 0);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"[Velmora] El Campo << F01-Cliente >> Esta repetido {OK} -> OK"}));
    EXPECT_EQ(campos.Count(), 1);
    EXPECT_EQ(campos.Item("F01-Cliente"), built[0]);
    // Being refused by the list does not end the build: the second field still got its row, and
    // its table was found already registered.
    EXPECT_EQ(campos.rsg()->RecordCount(), 2);
    EXPECT_EQ(campos.Tbls()->Count(), 1);
}

TEST_F(AddCampoTest, OverflowPromptIgnoreLeavesThePropertyAtItsDefault) {
    // Ancho ends in a 16-bit property with a maximum of 32767, so 40000 cannot be stored.
    // AnchoTitulo and the table are valid and show whether the build goes on.
    cn->Execute("INSERT INTO campos (IdForm, LlaveComb, NomCampo, IndexC, Ancho, AnchoTitulo, Tabla, Campo) VALUES "
                "('F', 'F-A', 'A', 0, 40000, 1500, 't', 'a')");
    cCampos campos;
    backend->QueueAnswer(vbIgnore);
    auto c = BuildOne(campos, "NomCampo = 'A'");
    EXPECT_EQ(Shown(), (std::vector<std::string>{Unexpected("Ocurrio el error 6: Overflow", "Ignore")}));
    // The exact button value is compared, so an icon added to the prompt would fail here.
    EXPECT_EQ(backend->Transcript()[0].buttons, ui::vbAbortRetryIgnore);  // no icon
    EXPECT_EQ(context::mApp::Current().OpcionError, vbIgnore);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->AnchoCampo, 0);
    EXPECT_EQ(c->AnchoTitulo, 1500);  // the next step ran
    EXPECT_EQ(c->Estilo, "NORMAL");
    EXPECT_EQ(campos.Count(), 1);
    EXPECT_EQ(campos.rsg()->RecordCount(), 1);
}

TEST_F(AddCampoTest, RangeErrorsOfEveryIntegerWidth) {
    struct Case {
        const char* column;
        const char* value;
    };
    // The values lie just outside or beyond the limits. The first five columns go to signed 16-bit
    // properties, -32768 to 32767; the last three hold 0 to 255, which is why -1 overflows there.
    const std::vector<Case> cases = {{"IndexC", "32768"},      {"Ancho", "-32769"},     {"AnchoTitulo", "99999"},
                                     {"B_AnchoDescrip", "40000"}, {"LongitudMin", "32768"}, {"B_IdCampoDep", "256"},
                                     {"B_IdCampoDev", "-1"},    {"B_Cantcampos", "300"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.column);
        // The cases share one identity and BuildOne expects a single matching row, so the table is
        // emptied first.
        cn->Execute("DELETE FROM campos");
        cn->Execute(std::string("INSERT INTO campos (IdForm, LlaveComb, NomCampo, ") + k.column +
                    ") VALUES ('F', 'F-A', 'A', " + k.value + ")");
        cCampos campos;
        backend->Clear();
        backend->QueueAnswer(vbIgnore);
        auto c = BuildOne(campos, "NomCampo = 'A'");
        EXPECT_EQ(Shown(), (std::vector<std::string>{Unexpected("Ocurrio el error 6: Overflow", "Ignore")}));
        ASSERT_NE(c, nullptr);
        // The overflowing property must be left at 0, and the others were Null in the row, so both
        // sums are 0.
        EXPECT_EQ(c->AnchoCampo + c->AnchoTitulo + c->AnchoDesc + c->LargoMin, 0);
        EXPECT_EQ(c->SqlColDep + c->SqlColRet + c->CantCampos, 0);
    }
}

TEST_F(AddCampoTest, HalvesRoundToEvenOnTheWayToIntegers) {
    // The columns are made decimal so that a half reaches the builder; an integer column would
    // have rounded it in the database.
    cn->Execute("ALTER TABLE campos MODIFY Ancho DECIMAL(10,2) NULL, MODIFY B_Cantcampos DECIMAL(10,2) NULL");
    cn->Execute("INSERT INTO campos (IdForm, LlaveComb, NomCampo, Ancho, B_Cantcampos) VALUES ('F', 'F-A', 'A', 2.5, 3.5)");
    cCampos campos;
    auto c = BuildOne(campos, "NomCampo = 'A'");
    ASSERT_NE(c, nullptr);
    // 2.5 goes down to 2 and 3.5 goes up to 4, each to the even neighbour. Rounding halves up
    // would give 3 for the first.
    EXPECT_EQ(c->AnchoCampo, 2);
    EXPECT_EQ(c->CantCampos, 4);
}

TEST_F(AddCampoTest, TextInANumberColumnIsATypeMismatch) {
    // The columns are turned into text so that a word can reach the numeric conversions.
    cn->Execute("ALTER TABLE campos MODIFY Ancho VARCHAR(10) NULL, MODIFY Alineacion VARCHAR(10) NULL");
    cn->Execute("INSERT INTO campos (IdForm, LlaveComb, NomCampo, Tipo, Ancho, Alineacion) VALUES "
                "('F', 'F-A', 'A', 'NUMERO', 'ancho', 'der')");
    cCampos campos;
    // Two answers, because two steps fail: Ancho and then Alineacion. In the text builder the word
    // der as alignment reads as 0 and causes no prompt.
    backend->QueueAnswers({vbIgnore, vbIgnore});
    auto c = BuildOne(campos, "NomCampo = 'A'");
    EXPECT_EQ(Shown(), (std::vector<std::string>{Unexpected("Ocurrio el error 13: Type mismatch", "Ignore"),
                                                 Unexpected("Ocurrio el error 13: Type mismatch", "Ignore")}));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->AnchoCampo, 0);
    EXPECT_EQ(c->AlineacionGrid, 0);  // the alignment step was skipped: both stay at the field's defaults
    EXPECT_EQ(c->Alineacion, 0);
}

TEST_F(AddCampoTest, NullIdentityOrNameIsInvalidUseOfNull) {
    // The test works on a temporary copy and relaxes the two columns there, so that they can hold
    // Null while campos keeps its definition.
    cn->Execute("CREATE TEMPORARY TABLE campos_sin AS SELECT * FROM campos");
    cn->Execute("ALTER TABLE campos_sin MODIFY LlaveComb VARCHAR(90) NULL, MODIFY NomCampo VARCHAR(64) NULL");
    cn->Execute("INSERT INTO campos_sin (IdForm, LlaveComb, NomCampo, Titulo) VALUES ('F', NULL, NULL, 'Sin nombre')");
    cCampos campos;
    // Identity and name are read in separate steps, so each Null raises its own prompt and needs
    // its own answer.
    backend->QueueAnswers({vbIgnore, vbIgnore});
    auto rs = Query("SELECT * FROM campos_sin");
    auto c = campos.AddCampo(rs);
    EXPECT_EQ(Shown(), (std::vector<std::string>{Unexpected("Ocurrio el error 94: Invalid use of Null", "Ignore"),
                                                 Unexpected("Ocurrio el error 94: Invalid use of Null", "Ignore")}));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->ID(), "");
    EXPECT_EQ(c->Nombre, "");
    // The title is present in the row, so it does not fall back to the name, which is empty here.
    EXPECT_EQ(c->Titulo, "Sin nombre");
    ASSERT_NE(campos.Item(""), nullptr);  // in the list under the empty identity
}

TEST_F(AddCampoTest, MissingColumnPromptsWithTheRecordSetsError) {
    cn->Execute("CREATE TEMPORARY TABLE campos_viejo AS SELECT * FROM campos");
    // Dropping the column from the copy simulates a table with an older layout. Asking the record
    // set for it raises 3265, the ADO error for an item that is not in the collection.
    cn->Execute("ALTER TABLE campos_viejo DROP COLUMN Formato");
    cn->Execute("INSERT INTO campos_viejo (IdForm, LlaveComb, NomCampo, Tipo) VALUES ('F', 'F-A', 'A', 'NUMERO')");
    cCampos campos;
    backend->QueueAnswer(vbIgnore);
    auto rs = Query("SELECT * FROM campos_viejo");
    auto c = campos.AddCampo(rs);
    ASSERT_EQ(backend->Transcript().size(), 1u);
    // A starts-with check: the number is fixed, the wording of the record set's message is left
    // open.
    EXPECT_EQ(backend->Transcript()[0].prompt.rfind("Ocurrio el error 3265: ", 0), 0u)
        << backend->Transcript()[0].prompt;
    EXPECT_EQ(backend->Transcript()[0].title, "Error inesperado");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Formato, "");
    // The default value is worked out in a step of its own, so it is set although the format could
    // not be read.
    EXPECT_EQ(c->ValorPred, "0");
}

TEST_F(AddCampoTest, AbortBeforeTheFieldJoinedTheListReturnsNothingAndKeepsTheCount) {
    cn->Execute("INSERT INTO campos (IdForm, LlaveComb, NomCampo, Ancho, Tabla, Campo) VALUES "
                "('F', 'F-A', 'A', 40000, 't', 'a'), ('F', 'F-B', 'B', 10, 't', 'b')");
    cCampos campos;
    backend->QueueAnswer(vbAbort);
    auto built = BuildAll(campos, "SELECT * FROM campos ORDER BY NomCampo");
    ASSERT_EQ(built.size(), 2u);
    // The overflow comes before the field joins the list, so Abort has nothing to return. The
    // caller gets null and can go on with the next row.
    EXPECT_EQ(built[0], nullptr);
    EXPECT_EQ(Shown(), (std::vector<std::string>{Unexpected("Ocurrio el error 6: Overflow", "Abort")}));
    EXPECT_EQ(context::mApp::Current().OpcionError, vbAbort);
    EXPECT_EQ(campos.Count(), 1);
    EXPECT_EQ(campos.rsg()->RecordCount(), 1);
    ASSERT_NE(built[1], nullptr);
    // Here counting comes before the columns are read, so the abandoned row took position 0.
    // AddCampoRes counts near the end, and an early Abort there leaves its counter alone.
    EXPECT_EQ(built[1]->Index, 1);  // the abandoned build still counted
}

TEST_F(AddCampoTest, AbortAfterTheFieldJoinedTheListReturnsTheField) {
    // A table name longer than rsg's column: storing the row fails after the field joined the list.
    cn->Execute("INSERT INTO campos (IdForm, LlaveComb, NomCampo, Tabla, Campo, Origen) VALUES "
                "('F', 'F-A', 'A', 'una_tabla_de_nombre_muy_largo_para_rsg', 'a', 'LLAVE')");
    cCampos campos;
    backend->QueueAnswer(vbAbort);
    auto c = BuildOne(campos, "NomCampo = 'A'");
    ASSERT_EQ(backend->Transcript().size(), 1u);
    EXPECT_EQ(backend->Transcript()[0].title, "Error inesperado");
    ASSERT_NE(c, nullptr);
    // The build was abandoned while storing the row, but the field was already in the list, so the
    // returned pointer and the listed one are the same.
    EXPECT_EQ(campos.Item("F-A"), c);
    EXPECT_EQ(campos.rsg()->RecordCount(), 0);  // no half-stored row
    EXPECT_EQ(campos.Tbls()->Count(), 0);       // abandoned before the key table
}

TEST_F(AddCampoTest, IgnoredRsgFailureLeavesNoPartialRowForTheNextField) {
    cn->Execute("INSERT INTO campos (IdForm, LlaveComb, NomCampo, IndexC, Tabla, Campo, Origen) VALUES "
                "('F', 'F-A', 'A', 0, 'una_tabla_de_nombre_muy_largo_para_rsg', 'a', 'LLAVE'), "
                "('F', 'F-B', 'B', 1, 'corta', 'b', NULL)");
    cCampos campos;
    // One answer is enough: just the first row's table name is too long for rsg.
    backend->QueueAnswer(vbIgnore);
    auto built = BuildAll(campos, "SELECT * FROM campos ORDER BY IndexC");
    ASSERT_EQ(backend->Transcript().size(), 1u);
    EXPECT_EQ(campos.Count(), 2);
    auto& rsg = *campos.rsg();
    // If the failed row had stayed open or half filled, it would show up here as a second row or
    // as values mixed into B's.
    ASSERT_EQ(rsg.RecordCount(), 1);
    rsg.MoveFirst();
    EXPECT_EQ(rsg.Value("NomCampo"), Variant("B"));
    EXPECT_EQ(rsg.Value("Tabla"), Variant("corta"));
    // The key-table step after the ignored one ran.
    EXPECT_NE(campos.Tbls()->Item("una_tabla_de_nombre_muy_largo_para_rsg"), nullptr);
}

TEST_F(AddCampoTest, RetryRepeatsTheStepUntilTheCauseIsMended) {
    cn->Execute("INSERT INTO campos (IdForm, LlaveComb, NomCampo, Ancho, AnchoTitulo) VALUES "
                "('F', 'F-A', 'A', 40000, 700)");
    cCampos campos;
    auto rs = Query("SELECT * FROM campos");
    // Counts the prompts, so that the callback can tell the first from the second.
    int shown = 0;
    backend->WhileShowing = [&](const ui::Backend::MessageRequest&) {
        // The first prompt is answered Retry unchanged; while the second shows the value is mended.
        if (++shown == 2) {
            // The value is changed in the record set itself. That is enough because the repeated
            // step reads the column again instead of reusing the value that failed.
            rs->SetValue("Ancho", Variant(std::int32_t{1200}));
            rs->Update();
        }
    };
    // Two failures need two answers: the first Retry meets 40000 again, the second finds 1200.
    backend->QueueAnswers({vbRetry, vbRetry});
    auto c = campos.AddCampo(rs);
    EXPECT_EQ(Shown(), (std::vector<std::string>{Unexpected("Ocurrio el error 6: Overflow", "Retry"),
                                                 Unexpected("Ocurrio el error 6: Overflow", "Retry")}));
    EXPECT_EQ(context::mApp::Current().OpcionError, vbRetry);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->AnchoCampo, 1200);
    EXPECT_EQ(c->AnchoTitulo, 700);
    // Repeating the step did not add the field twice; the build simply continued to AnchoTitulo
    // and the list.
    EXPECT_EQ(campos.Count(), 1);
}

TEST_F(AddCampoTest, RetryAfterTheHostRestoresRsg) {
    cn->Execute("INSERT INTO campos (IdForm, LlaveComb, NomCampo, Tabla, Campo) VALUES ('F', 'F-A', 'A', 't', 'a')");
    cCampos campos;
    // Kept so that the callback can give the same record set back; the collection holds no other
    // reference to it after the next line.
    auto original = campos.rsg();
    campos.rsg(nullptr);
    backend->WhileShowing = [&](const ui::Backend::MessageRequest&) { campos.rsg(original); };
    backend->QueueAnswer(vbRetry);
    auto c = BuildOne(campos, "NomCampo = 'A'");
    EXPECT_EQ(Shown(), (std::vector<std::string>{Unexpected(
                           "Ocurrio el error 91: Object variable or With block variable not set", "Retry")}));
    ASSERT_NE(c, nullptr);
    // Just the storing step was repeated, so the restored record set has one row.
    EXPECT_EQ(original->RecordCount(), 1);
}

TEST_F(AddCampoTest, PromptIsInstalledAlsoInDebugMode) {
    cn->Execute("INSERT INTO campos (IdForm, LlaveComb, NomCampo, Ancho) VALUES ('F', 'F-A', 'A', 40000)");
    // AddCampoRes lets errors through in this mode. This builder ignores the flag and prompts, so
    // a caller must not count on an exception from it while debugging.
    context::mApp::Current().ModoDepuracion = true;
    cCampos campos;
    backend->QueueAnswer(vbIgnore);
    std::shared_ptr<cCampo> c;
    EXPECT_NO_THROW(c = BuildOne(campos, "NomCampo = 'A'"));
    EXPECT_EQ(backend->Transcript().size(), 1u);
    EXPECT_NE(c, nullptr);
}

TEST_F(AddCampoTest, WithoutABackendThePromptCannotShowAndRaises91) {
    cn->Execute("INSERT INTO campos (IdForm, LlaveComb, NomCampo, Ancho) VALUES ('F', 'F-A', 'A', 40000)");
    // With no backend there is nothing to show the prompt. The attempt itself raises 91, and that
    // error reaches the caller in place of the original overflow.
    context::mApp::Current().Backend.reset();
    cCampos campos;
    auto rs = Query("SELECT * FROM campos");
    EXPECT_EQ(test::ErrorNumberOf([&] { campos.AddCampo(rs); }), 91);
}

// The counter holds up to 255 and moves at the start of a build; a row without IndexC takes the
// new value minus one. After 255 builds it is full, so a further build starts with an overflow.
TEST_F(AddCampoTest, TheCounterCannotPass255) {
    std::string values;
    for (int i = 0; i < 257; ++i) {
        if (i) values += ", ";
        // Adding 1000 keeps the numbers at four digits, so sorting by name as text gives the same
        // order as counting.
        values += "('F', 'F-C" + std::to_string(1000 + i) + "', 'C" + std::to_string(1000 + i) + "')";
    }
    cn->Execute("INSERT INTO campos (IdForm, LlaveComb, NomCampo) VALUES " + values);
    cCampos campos;
    auto rs = Query("SELECT * FROM campos ORDER BY NomCampo");
    ASSERT_EQ(rs->RecordCount(), 257);
    // The cursor moves together with i, so after the loop it stands on the 256th row, which the
    // next build uses.
    for (int i = 0; i < 255; ++i, rs->MoveNext()) {
        auto c = campos.AddCampo(rs);
        ASSERT_NE(c, nullptr);
        ASSERT_EQ(c->Index, i);
    }
    EXPECT_TRUE(backend->Transcript().empty()) << backend->TranscriptText();

    // The 256th: the counter overflows; Ignore builds the field anyway.
    backend->QueueAnswer(vbIgnore);
    // Ignore skips the increment. The counter keeps its 255, so the field gets 255 minus 1, the
    // same index as the field before it.
    auto c256 = campos.AddCampo(rs);
    EXPECT_EQ(Shown(), (std::vector<std::string>{Unexpected("Ocurrio el error 6: Overflow", "Ignore")}));
    ASSERT_NE(c256, nullptr);
    EXPECT_EQ(c256->Index, 254);  // the counter stayed at 255
    EXPECT_EQ(campos.Count(), 256);

    // The 257th, abandoned at once.
    rs->MoveNext();
    backend->QueueAnswer(vbAbort);
    // The count is the first step, so Abort leaves before anything is read and the list stays at
    // 256.
    EXPECT_EQ(campos.AddCampo(rs), nullptr);
    EXPECT_EQ(campos.Count(), 256);
    EXPECT_EQ(backend->Transcript().size(), 2u);

    // RenoveAll does not reset it.
    campos.RenoveAll();
    backend->QueueAnswer(vbAbort);
    // The list is empty now, yet the same row overflows again. Starting the count afresh takes a
    // new collection.
    EXPECT_EQ(campos.AddCampo(rs), nullptr);
    EXPECT_EQ(backend->Transcript().size(), 3u);
}

} // namespace
} // namespace velmora::fields
