// The menu query text of the application object and the two fixed metadata query texts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "forms/FormsFixture.h"
#include "velmora/ado/Connection.h"
#include "velmora/ado/Field.h"
#include "velmora/ado/Fields.h"
#include "velmora/ado/Recordset.h"
#include "velmora/app/cAplicacion.h"
#include "velmora/context/mApp.h"
#include "velmora/runtime/Conversions.h"
#include "velmora/runtime/Variant.h"

namespace {

using namespace velmora;

// Each test gets a newly created application object and the fixture's sample database. The text
// tests compare StrMenuBD character by character with Expected, and the run tests send the same
// text to the server through cn.
class StrMenuBDTest : public formstest::FormsDbTest {
protected:
    // The base SetUp comes first because it supplies the backend. The backend is written into the
    // thread's state only after the application object exists, since creating that object resets
    // the state.
    void SetUp() override {
        FormsDbTest::SetUp();
        app = std::make_shared<app::cAplicacion>();  // resets the state; the query needs only the user
        context::mApp::Current().Backend = backend;
    }

    // The expected text for a user literal as the server must read it.
    static std::string Expected(const std::string& literal) {
        // The literal must arrive already quoted and escaped, because it is pasted in unchanged.
        // The VER condition stands inside an SQL comment, so it is part of the text but filters
        // nothing. The comparison is exact, so a changed space or a missing final semicolon in the
        // product's query fails the tests.
        return std::string("SELECT z.* FROM (") + formstest::MenuQuery() + ") z WHERE z.CodUser = " + literal +
               " /* AND (z.VER = 1 OR z.VER = -1) */ ORDER BY z.CodForm, z.IdPermiso;";
    }

    // "codform|coduser|idpermiso" of each row the query returns, in order.
    std::vector<std::string> Rows(const std::string& sql) {
        // The rows stay in the order the server sent them, so comparing the vectors also checks
        // the ORDER BY. A query without rows gives an empty vector.
        std::vector<std::string> rows;
        auto rs = cn->Execute(sql);
        for (; !rs->IsEOF(); rs->MoveNext())
            rows.push_back(runtime::CStr(rs->Value("codform")) + "|" + runtime::CStr(rs->Value("coduser")) + "|" +
                           runtime::CStr(rs->Value("idpermiso")));
        return rows;
    }

    std::shared_ptr<app::cAplicacion> app;
};

struct TextCase {
    const char* user;
    const char* literal;
};

TEST_F(StrMenuBDTest, TextTable) {
    const std::vector<TextCase> cases = {
        {"admin", "'admin'"},
        {"Admin", "'Admin'"},  // the user name keeps its letter case
        {"", "''"},
        {"o'r\\x", "'o''r\\\\x'"},
        {"x' OR '1'='1", "'x'' OR ''1''=''1'"},
        {"a*/ --", "'a*/ --'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user);
        app->NombreUsuario(c.user);
        EXPECT_EQ(app->StrMenuBD(), Expected(c.literal));
    }
}

TEST_F(StrMenuBDTest, TextWithoutBackslashEscapes) {
    // This is set after SetUp, which resets the state, and before the text is built. The quote is
    // still doubled, but the backslash now stays single: o'r\x gives 'o''r\x'.
    context::mApp::Current().EscaparBarrasSQL = false;
    app->NombreUsuario("o'r\\x");
    EXPECT_EQ(app->StrMenuBD(), Expected("'o''r\\x'"));
}

struct RunCase {
    const char* user;
    std::vector<std::string> rows;
};

TEST_F(StrMenuBDTest, RunsOnTheSampleDatabaseAndReturnsTheUsersFormsOnly) {
    // The names are bound as parameters, so they are stored without passing through the literal
    // rules under test. Rows 20 and 21 belong to o'r\x, 22 to o'r and 23 to o'rx. If the server
    // dropped the backslash while reading the literal, FACTURAS|o'rx|23 would come back instead of
    // rows 20 and 21.
    const std::string raro = "o'r\\x";
    // Grants of the unusual user, of a user whose name is its prefix, and of one matching an
    // unescaped reading of the backslash.
    cn->ExecuteParams("INSERT INTO usuariosform (IdPermiso, CodUser, CodForm, VER, INSERTAR, EDITAR, ELIMINAR) "
                      "VALUES (20, ?, 'PRODUCTOS', 0, 1, 1, 1), (21, ?, 'CLIENTES', 1, 0, 0, 0), "
                      "(22, ?, 'CAJA', 1, 1, 1, 1), (23, ?, 'FACTURAS', 1, 1, 1, 1)",
                      {runtime::Variant(raro), runtime::Variant(raro), runtime::Variant("o'r"),
                       runtime::Variant("o'rx")});
    // The rows are expected by form code and not by permission number, so CLIENTES with 21
    // precedes PRODUCTOS with 20. A user without grants gets no rows and no error.
    const std::vector<RunCase> cases = {
        {"admin",
         {"CAJA|admin|1", "CLIENTES|admin|2", "FACTURAS|admin|3", "MOVCONTABLE|admin|4", "PRODUCTOS|admin|5"}},
        {"cajero", {"CAJA|cajero|6", "MOVCONTABLE|cajero|7"}},
        // VER 0 does not restrict.
        {"o'r\\x", {"CLIENTES|o'r\\x|21", "PRODUCTOS|o'r\\x|20"}},
        {"o'r", {"CAJA|o'r|22"}},
        {"nadie", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user);
        app->NombreUsuario(c.user);
        EXPECT_EQ(Rows(app->StrMenuBD()), c.rows);
    }
}

TEST_F(StrMenuBDTest, ColumnsComeBackInLowerCaseWithTheComputedRights) {
    app->NombreUsuario("cajero");
    auto rs = cn->Execute(app->StrMenuBD());
    ASSERT_FALSE(rs->IsEOF());
    std::vector<std::string> names;
    // Names are collected by position, so the comparison fixes the order of the columns as well as
    // their lower case.
    for (std::int32_t i = 0; i < rs->Fields()->Count(); ++i) names.push_back(rs->Fields()->Item(i)->Name());
    const std::vector<std::string> expected = {
        "codform",        "nombremodulo", "titulo",       "filtrof",     "filtrouf",    "ver",
        "insertar",       "editar",       "eliminar",     "sepuedeagregar", "sepuedemodificar", "sepuedeeliminar",
        "objetosql",      "tipo_obj_sql", "coduser",      "modulo",      "formprg",     "idpermiso",
        "contextoayuda",  "permitiradd",  "permitiredit", "permitirdelete"};
    EXPECT_EQ(names, expected);
    // CAJA for cajero: insert and edit granted and allowed, delete granted to nobody.
    EXPECT_EQ(runtime::CStr(rs->Value("codform")), "CAJA");
    // A granted right arrives as -1, the number for True in Visual Basic, and a refused one as 0.
    // A check against 1 would fail here.
    EXPECT_EQ(runtime::CLng(rs->Value("permitiradd")), -1);
    EXPECT_EQ(runtime::CLng(rs->Value("permitiredit")), -1);
    EXPECT_EQ(runtime::CLng(rs->Value("permitirdelete")), 0);
    rs->MoveNext();
    ASSERT_FALSE(rs->IsEOF());
    // The second row differs from the first in the edit right, which shows that the rights are
    // computed for each form and not once for the user.
    EXPECT_EQ(runtime::CStr(rs->Value("codform")), "MOVCONTABLE");
    EXPECT_EQ(runtime::CLng(rs->Value("permitiradd")), -1);
    EXPECT_EQ(runtime::CLng(rs->Value("permitiredit")), 0);
    EXPECT_EQ(runtime::CLng(rs->Value("permitirdelete")), 0);
}

// The two texts are fixed, so no database is needed. Their odd spacing counts too: two spaces
// before IdComplemento, one before some commas and one at the end.
TEST(cAplicacionSql, SqlFormsAndSqlCamposExactly) {
    app::cAplicacion a;
    const runtime::Variant forms = a.SqlForms();
    ASSERT_TRUE(forms.IsString());
    EXPECT_EQ(forms.AsString(),
              "SELECT IdForm, ObjetoSQL, Modulo, Tipo_Obj_SQL, FormPRG, Titulo, Tabla, Llave, PrimerEnfoque, Llave1, "
              "Llave2,  IdComplemento, SePuedeAgregar, SePuedeModificar, SePuedeEliminar, VerFormPred, "
              "TieneDetalles, NomDet, NomCampoPri , NomCampoSec, QueryST, Filtro, ContextoAyuda FROM formularios "
              "WHERE IdForm <> '12_01' AND IdForm <> '12_99' ");
    const runtime::Variant campos = a.SqlCampos();
    ASSERT_TRUE(campos.IsString());
    EXPECT_EQ(campos.AsString(),
              "SELECT IndexC, NomCampo, Titulo, Ancho, AnchoTitulo, Alto, Alineacion, Estilo, ValorPredeterminado, "
              "Formato, FormaGenerar, Formula, FormOrigen, LongitudMin, MensajeBE, Tabla, Campo, Tipo, Origen, "
              "B_TipoOrigen, B_SQL, B_IdCampoDep, B_IdCampoDev, B_AnchoColumnas, B_Cantcampos, B_ForzarLista, "
              "B_AnchoDescrip, IdForm, LlaveComb, IdxST , EtiquetaST, AnchoTitST, AnchoST, OperacionST, FormatoST "
              "FROM campos Order By IndexC ");
}

TEST_F(StrMenuBDTest, SqlFormsAndSqlCamposRunOnTheSampleSchema) {
    // The exact comparison above cannot tell whether the text is valid SQL. Running it shows that
    // the tables and columns it names exist in the sample schema.
    auto forms = cn->Execute(runtime::CStr(app->SqlForms()));
    EXPECT_GT(forms->RecordCount(), 0);
    auto campos = cn->Execute(runtime::CStr(app->SqlCampos()));
    EXPECT_GT(campos->RecordCount(), 0);
}

} // namespace
