// cAplicacion::PrevForm: the filter prompts run before a form opens, on the sample database with
// the scripted backend driving the lookup chooser.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ErrorCapture.h"
#include "forms/FormsFixture.h"
#include "velmora/ado/Recordset.h"
#include "velmora/app/cAplicacion.h"
#include "velmora/companion/cParametro.h"
#include "velmora/companion/cParametros.h"
#include "velmora/context/mApp.h"
#include "velmora/forms/cFormulario.h"
#include "velmora/runtime/DateTime.h"
#include "velmora/runtime/Variant.h"
#include "velmora/util/DataGrid.h"

namespace velmora::app {
namespace {

using context::mApp;
using runtime::Variant;
using ::testing::HasSubstr;

// Gives each test a fresh application object, the sample connection and the scripted backend, plus
// fixed program values, so expected clauses can be written as plain text. Tests queue key presses
// on the backend, call PrevForm, then inspect the form's filter fields, its parameter list and the
// recorded dialogs.
class PrevFormTest : public formstest::FormsDbTest {
protected:
    void SetUp() override {
        // The base fixture must run first, because the backend and connection stored in the
        // application state below are its members.
        FormsDbTest::SetUp();
        aplicacion = std::make_shared<cAplicacion>();
        // Creating the application object resets the library-wide state: set it again.
        auto& app = mApp::Current();
        app.Backend = backend;
        app.CN = cn;
        // VersionPrg is not set in this method. Tests that leave it alone and use PUESTO expect
        // the Afectar column, so they depend on a starting value that sorts before "3.2".
        app.FormsRS = PermissionRows(User());
        app.FechaProg = runtime::DateSerial(2024, 3, 5);
        app.MesAbierto = "2024-03";
        // Workstation 1 and branch 2 differ on purpose to the checks: a clause that mixed up the
        // two values would not match the expected text.
        app.PuestoActual = 1;
        app.SucursalActual = 2;
    }

    // Moves the permission record set to the row of a form.
    void PermisoDe(const std::string& codForm) {
        auto& rs = mApp::Current().FormsRS;
        // Returning on a match leaves the cursor on that row, which is what PrevForm and FiltroUF
        // then read or write. FAIL ends only this helper, not the calling test.
        for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext())
            if (runtime::CStr(rs->Value("CodForm")) == codForm) return;
        FAIL() << "no permission row " << codForm;
    }
    // Replaces the user filter of the current permission row.
    void FiltroUF(const Variant& value) {
        auto& rs = mApp::Current().FormsRS;
        // Writes to whatever row the cursor is on, so call PermisoDe first.
        rs->SetValue("FiltroUF", value);
        rs->Update();
    }

    // The filter definition is a list of kinds separated by "|", handled from left to right.
    std::shared_ptr<forms::cFormulario> Form(const std::string& filtro) {
        auto f = NewForm();
        f->FiltroForm = filtro;
        return f;
    }

    // The chooser's displayed line that starts with `prefix` ("" when there is none).
    std::string Line(std::size_t dialog, const std::string& prefix) const {
        // A dialog that was never opened also gives "", so a missing chooser shows up as a failed
        // comparison instead of an out-of-range access.
        if (dialog >= backend->Dialogs().size()) return "";
        for (const auto& l : backend->Dialogs()[dialog].lines)
            if (l.rfind(prefix, 0) == 0) return l;
        return "";
    }

    std::int32_t Count(const std::string& sql) {
        auto rs = Query(sql);
        return rs->RecordCount();
    }

    std::shared_ptr<cAplicacion> aplicacion;
};

// --- Kinds that take a program value ----------------------------------------------------------

struct ValueCase {
    const char* filtro;
    // Assigned to VersionPrg before the call; it decides which column or table name the kind uses.
    const char* version;
    // The whole expected FiltroWhere, including the leading space that lets it be appended
    // directly to a SELECT.
    const char* clausula;
    int parametros;  // entries recorded (0: prmts dropped)
    const char* nombre;
    // Compared with its exact case: the workstation entry uses "TEXTO" while the month and branch
    // entries use "Texto".
    const char* tipo;
    Variant valor;
};

// Runs each kind that needs no dialog on its own form and checks both results of PrevForm: the SQL
// piece and the entry recorded in prmts.
TEST_F(PrevFormTest, ProgramValueKindsBuildTheirPieceAndParameter) {
    const runtime::Date fecha = runtime::DateSerial(2024, 3, 5);
    // The version test compares text, character by character. "3.10" sorts before "3.2" because
    // '1' is less than '2', so it still gives Afectar, as "3.1.9" does, while "4.0" gives Puesto.
    // CODMES switches from CodMes to Mes at the same point. Kinds are trimmed and matched in any
    // case, and an unknown one such as XYZ adds nothing.
    const ValueCase cases[] = {
        {"FECHA", "3.0", " WHERE Fecha = '2024/03/05'", 1, "Fecha", "Fecha", Variant(fecha)},
        {"FECHASESION", "3.0", " WHERE FechaSesion = '2024/03/05'", 1, "FechaSesion", "Fecha", Variant(fecha)},
        {"MESACT", "3.0", " WHERE Mes = '2024-03'", 1, "Mes", "Texto", Variant("2024-03")},
        {"MES", "3.2", " WHERE Mes = '2024-03'", 1, "Mes", "Texto", Variant("2024-03")},
        {"CODMES", "3.0", " WHERE CodMes = '2024-03'", 1, "CodMes", "Texto", Variant("2024-03")},
        {"CODMES", "3.2", " WHERE Mes = '2024-03'", 1, "Mes", "Texto", Variant("2024-03")},
        {"PUESTO", "3.0", " WHERE Afectar = '1'", 0, "", "", Variant()},
        {"AFECTAR", "3.1.9", " WHERE Afectar = '1'", 0, "", "", Variant()},
        {"PUESTO", "3.10", " WHERE Afectar = '1'", 0, "", "", Variant()},  // plain text order
        {"PUESTO", "3.2", " WHERE Puesto = '1'", 1, "Puesto", "TEXTO", Variant(std::uint8_t{1})},
        {"AFECTAR", "4.0", " WHERE Puesto = '1'", 1, "Puesto", "TEXTO", Variant(std::uint8_t{1})},
        {"SUCURSAL", "3.0", " WHERE Sucursal = 2", 1, "Sucursal", "Texto", Variant(std::int16_t{2})},
        {"  fecha  ", "3.0", " WHERE Fecha = '2024/03/05'", 1, "Fecha", "Fecha", Variant(fecha)},
        {"XYZ|FECHA", "3.0", " WHERE Fecha = '2024/03/05'", 1, "Fecha", "Fecha", Variant(fecha)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.filtro) + " " + c.version);
        mApp::Current().VersionPrg = c.version;
        // A new form for each row matters, since a parameter list left by an earlier row would
        // turn the call into a repeat pass.
        auto f = Form(c.filtro);
        bool cancelar = false;
        aplicacion->PrevForm(f, cancelar);
        EXPECT_FALSE(cancelar);
        EXPECT_EQ(f->FiltroWhere, c.clausula);
        // Only chooser kinds fill CampoWhere and ValorWhere, so program values must leave both
        // empty.
        EXPECT_EQ(f->CampoWhere, "");
        EXPECT_EQ(f->ValorWhere, "");
        if (c.parametros == 0) {
            // Before 3.2 the workstation adds a clause piece but no entry. The list ends up empty
            // beside a non-empty clause and is dropped, so there is nothing further to inspect for
            // this row.
            EXPECT_EQ(f->prmts, nullptr);
            continue;
        }
        ASSERT_NE(f->prmts, nullptr);
        ASSERT_EQ(f->prmts->NumParametros(), c.parametros);
        // Entries are numbered from 1.
        const auto& p = f->prmts->Parametro(1);
        EXPECT_EQ(p->Nombre(), c.nombre);
        EXPECT_EQ(p->Tipo(), c.tipo);
        EXPECT_EQ(p->Tabla(), "");
        EXPECT_EQ(p->Valor(), c.valor);
        EXPECT_EQ(p->Texto3(), "");
        EXPECT_TRUE(p->Valor4().IsEmpty());
        EXPECT_TRUE(p->Marca7());
        EXPECT_EQ(p->Texto9(), "");
        // The label keeps the kind as matched, not the column name: "  fecha  " and "XYZ|FECHA"
        // both give "FECHA". Taking the last segment works because the valid kind comes last in
        // every row here.
        EXPECT_EQ(p->Etiqueta(), Variant(runtime::UCase(runtime::Trim(runtime::Split(c.filtro, "|").back()))));
    }
    // No row of the table may have opened a chooser.
    EXPECT_TRUE(backend->Dialogs().empty());
}

// Empty segments and unknown kinds must leave no stray AND or WHERE. "FECHA||XYZ|SUCURSAL|" has
// five segments but yields two pieces and two entries, and "FECHA|PUESTO" yields two pieces but
// one entry.
TEST_F(PrevFormTest, PiecesJoinWithAndUnderOneWhere) {
    struct Case {
        const char* filtro;
        const char* clausula;
        int parametros;
    } cases[] = {
        {"FECHA|SUCURSAL", " WHERE Fecha = '2024/03/05' AND Sucursal = 2", 2},
        {"SUCURSAL|FECHA|MES", " WHERE Sucursal = 2 AND Fecha = '2024/03/05' AND Mes = '2024-03'", 3},
        {"FECHA||XYZ|SUCURSAL|", " WHERE Fecha = '2024/03/05' AND Sucursal = 2", 2},
        {"FECHA|PUESTO", " WHERE Fecha = '2024/03/05' AND Afectar = '1'", 1},
        {"XYZ", "", 0},
        {"|", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filtro);
        auto f = Form(c.filtro);
        // The old text shows that the clause is replaced and not extended, even when the result is
        // empty, as for "XYZ".
        f->FiltroWhere = "old";
        aplicacion->PrevForm(f);
        EXPECT_EQ(f->FiltroWhere, c.clausula);
        // A list left empty stays on the form only when the clause is empty.
        if (c.parametros == 0) {
            // Contrast with PUESTO alone, where the list is also empty but the clause is not, and
            // prmts becomes null.
            ASSERT_NE(f->prmts, nullptr);
            EXPECT_EQ(f->prmts->NumParametros(), 0);
        } else {
            ASSERT_NE(f->prmts, nullptr);
            EXPECT_EQ(f->prmts->NumParametros(), c.parametros);
        }
    }
}

TEST_F(PrevFormTest, TheClauseRunsOnTheDatabase) {
    // Overrides the fixture's branch 2. Of the three rows in the subquery, the date alone would
    // match two and the branch alone would match two; only the row meeting both conditions is
    // left, hence 1.
    mApp::Current().SucursalActual = 1;
    auto f = Form("FECHA|SUCURSAL");
    aplicacion->PrevForm(f);
    // Every row dated 2024/03/05 of branch 1, counted the same way with the generated clause.
    const std::int32_t n = Count("SELECT * FROM (SELECT '2024/03/05' AS Fecha, 1 AS Sucursal UNION ALL "
                                 "SELECT '2024/03/06', 1 UNION ALL SELECT '2024/03/05', 2) t" +
                                 f->FiltroWhere);
    EXPECT_EQ(n, 1);
}

TEST_F(PrevFormTest, AnEmptyFilterDefinitionClearsTheFilterAndKeepsTheParameters) {
    auto f = Form("");
    f->FiltroWhere = " WHERE x = 1";
    f->CampoWhere = "Cuenta";
    f->ValorWhere = "1105";
    auto lista = std::make_shared<companion::cParametros>();
    // The entry is labelled FECHA, so a repeat pass over the list would replace "v" with the
    // program date. Finding "v" afterwards shows that an empty definition returns without walking
    // the list.
    lista->Agregar("A", "TEXTO", "", Variant(), "", Variant("v"), true, Variant("FECHA"), "");
    f->prmts = lista;
    // Starting from true shows that this path leaves the flag as it was passed in.
    bool cancelar = true;
    aplicacion->PrevForm(f, cancelar);
    EXPECT_TRUE(cancelar);
    EXPECT_EQ(f->FiltroWhere, "");
    EXPECT_EQ(f->CampoWhere, "");
    EXPECT_EQ(f->ValorWhere, "");
    EXPECT_EQ(f->prmts, lista);
    EXPECT_EQ(lista->NumParametros(), 1);
    EXPECT_EQ(lista->Parametro(1)->Valor(), Variant("v"));

    // With no list beforehand, an empty definition does not create one either.
    auto nada = Form("");
    aplicacion->PrevForm(nada);
    EXPECT_EQ(nada->prmts, nullptr);
}

// --- Chooser kinds ----------------------------------------------------------------------------

struct ChooserCase {
    const char* kind;
    const char* version;
    const char* permiso;     // permission row whose FiltroUF is used
    // nullptr keeps the sample's value, whereas "" is written to the row; for ESCOGERCTACXP an
    // empty text must lead to the same opening-balance query as Null does for ESCOGERCTACXC.
    const char* filtroUF;    // replaces it when not nullptr
    // Compared character for character with UltimaConsulta, so even the trailing space after LIKE
    // '1%' counts. The test also runs it to learn which rows to expect.
    const char* consulta;
    const char* ancho0;
    const char* ancho1;
    // The name used in the clause and the entry. It need not be a column of the query: the voucher
    // queries filter on IdComprobante but record TipoComprobante or TipoDocumento.
    const char* columna;
    const char* tabla;
};

TEST_F(PrevFormTest, ChooserKindsOfferTheirQueryAndRecordTheFirstColumn) {
    // Accounts come from 04_cuentas before version 3.2 and from 06cuentas from then on. CXC keeps
    // codes starting with 1 and CXP those starting with 2, and a user filter narrows that further:
    // with '1105','130505','2205', CXC can offer only the first two.
    const ChooserCase cases[] = {
        {"ESCOGERCOMPROBANTE", "3.0", "MOVCONTABLE", nullptr,
         "SELECT * FROM comprobantes WHERE IdComprobante IN('CC','CE','NC','ND','RC')", "800", "4000",
         "TipoComprobante", "comprobantes"},
        {"ESCOGERTD", "3.0", "MOVCONTABLE", nullptr,
         "SELECT * FROM comprobantes WHERE IdComprobante IN('CC','CE','NC','ND','RC')", "800", "4000",
         "TipoDocumento", "comprobantes"},
        {"tipodocumento", "3.2", "MOVCONTABLE", nullptr,
         "SELECT * FROM comprobantes WHERE IdComprobante IN('CC','CE','NC','ND','RC')", "800", "4000",
         "TipoDocumento", "comprobantes"},
        {"ESCOGERCARTERA", "3.0", "CAJA", "'1105','1305','2205'",
         "SELECT Codigo as Cuenta, Descripcion FROM 04_cuentas WHERE Codigo IN('1105','1305','2205')", "1200",
         "4000", "Cuenta", ""},
        {"ESCOGERCARTERA", "3.2", "CAJA", "'1105','1305','2205'",
         "SELECT Codigo as Cuenta, Descripcion FROM 06cuentas WHERE Codigo IN('1105','1305','2205')", "1200",
         "4000", "Cuenta", ""},
        {"ESCOGERCTACXC", "3.0", "CAJA", nullptr,
         "SELECT Codigo as Cuenta, Descripcion FROM 04_cuentas WHERE ManejaSaldosIniciales AND Codigo LIKE '1%' ",
         "1200", "4000", "Cuenta", ""},
        {"ESCOGERCTACXC", "3.2", "CAJA", "'1105','130505','2205'",
         "SELECT Codigo as Cuenta, Descripcion FROM 06cuentas WHERE Codigo LIKE '1%' AND Codigo "
         "IN('1105','130505','2205')",
         "1200", "4000", "Cuenta", ""},
        {"ESCOGERCTACXP", "3.0", "CAJA", "",
         "SELECT Codigo as Cuenta, Descripcion FROM 04_cuentas WHERE ManejaSaldosIniciales AND Codigo LIKE '2%' ",
         "1200", "4000", "Cuenta", ""},
        {"ESCOGERCTACXP", "3.0", "CAJA", "'1105','220505','2205'",
         "SELECT Codigo as Cuenta, Descripcion FROM 04_cuentas WHERE Codigo LIKE '2%' AND Codigo "
         "IN('1105','220505','2205')",
         "1200", "4000", "Cuenta", ""},
        {"ESCOGERCUENTA", "3.0", "CAJA", nullptr, "SELECT Codigo as Cuenta, Descripcion FROM 04_cuentas", "1200",
         "4000", "Cuenta", ""},
        {"ESCOGERCUENTA", "3.2", "CAJA", nullptr, "SELECT Codigo as Cuenta, Descripcion FROM 06cuentas", "1200",
         "4000", "Cuenta", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.version);
        // Drops the dialogs of the previous row, so that index 0 and the size check below refer to
        // this row alone.
        backend->Clear();
        mApp::Current().VersionPrg = c.version;
        mApp::Current().FormsRS = PermissionRows(User());  // the sample's user filters again
        // Must follow the new record set and precede FiltroUF, which edits the current row.
        PermisoDe(c.permiso);
        if (c.filtroUF) FiltroUF(Variant(c.filtroUF));
        // The rows the chooser should offer, and its first one (the one Enter takes).
        auto esperadas = Query(c.consulta);
        // Enter needs a row to take, and the first value is read just below, so an empty result
        // stops the test here.
        ASSERT_GT(esperadas->RecordCount(), 0);
        esperadas->MoveFirst();
        const std::string primero = runtime::CStr(esperadas->Value(std::int32_t{0}));

        // The chooser runs inside PrevForm, so its key presses have to be queued before the call.
        backend->QueueEnter();
        auto f = Form(c.kind);
        bool cancelar = false;
        aplicacion->PrevForm(f, cancelar);
        EXPECT_FALSE(cancelar);
        EXPECT_EQ(mApp::Current().UltimaConsulta, c.consulta);
        ASSERT_EQ(backend->Dialogs().size(), 1u);
        EXPECT_EQ(backend->Dialogs()[0].kind, "OrigenFilas");
        EXPECT_EQ(Line(0, "rows "), "rows " + std::to_string(esperadas->RecordCount()));
        EXPECT_THAT(Line(0, "column 0 "), HasSubstr(std::string(" width ") + c.ancho0 + " "));
        EXPECT_THAT(Line(0, "column 1 "), HasSubstr(std::string(" width ") + c.ancho1 + " "));
        EXPECT_EQ(f->CampoWhere, c.columna);
        EXPECT_EQ(f->ValorWhere, primero);
        // The value is quoted even for account codes made of digits, for example Cuenta = '1105'.
        EXPECT_EQ(f->FiltroWhere, std::string(" WHERE ") + c.columna + " = '" + primero + "'");
        ASSERT_NE(f->prmts, nullptr);
        ASSERT_EQ(f->prmts->NumParametros(), 1);
        const auto& p = f->prmts->Parametro(1);
        EXPECT_EQ(p->Nombre(), c.columna);
        EXPECT_EQ(p->Tipo(), "TEXTO");
        EXPECT_EQ(p->Tabla(), c.tabla);
        EXPECT_EQ(p->Valor(), Variant(primero));
        // The label keeps the kind as given, in upper case: ESCOGERTD is not turned into
        // TIPODOCUMENTO although both record the same column.
        EXPECT_EQ(p->Etiqueta(), Variant(runtime::UCase(c.kind)));
        // Nothing left in the queue means the chooser really consumed the Enter.
        EXPECT_EQ(backend->PendingActions(), 0u);
    }
}

TEST_F(PrevFormTest, ReceivableAccountsWithoutUserFilterAreThoseWithOpeningBalances) {
    PermisoDe("CAJA");  // FiltroUF Null
    backend->QueueEnter();
    auto f = Form("ESCOGERCTACXC");
    aplicacion->PrevForm(f);
    ASSERT_EQ(backend->Dialogs().size(), 1u);
    // 04_cuentas: 130505, 130510 and 133005 begin with 1 and keep opening balances.
    EXPECT_EQ(Line(0, "rows "), "rows 3");
    // Enter takes the first of the three rows.
    EXPECT_EQ(f->ValorWhere, "130505");
}

TEST_F(PrevFormTest, ChoosingAnotherRowRecordsIt) {
    PermisoDe("MOVCONTABLE");
    // One step down moves from CC to CE. The chooser sits between two program values to check that
    // pieces and entries keep the order of the definition.
    backend->QueueKeyDown(util::DataGrid::vbKeyDown);
    backend->QueueEnter();
    auto f = Form("FECHA|ESCOGERCOMPROBANTE|SUCURSAL");
    aplicacion->PrevForm(f);
    EXPECT_EQ(f->CampoWhere, "TipoComprobante");
    EXPECT_EQ(f->ValorWhere, "CE");
    EXPECT_EQ(f->FiltroWhere, " WHERE Fecha = '2024/03/05' AND TipoComprobante = 'CE' AND Sucursal = 2");
    ASSERT_EQ(f->prmts->NumParametros(), 3);
    EXPECT_EQ(f->prmts->Parametro(1)->Nombre(), "Fecha");
    EXPECT_EQ(f->prmts->Parametro(2)->Nombre(), "TipoComprobante");
    EXPECT_EQ(f->prmts->Parametro(3)->Nombre(), "Sucursal");
}

TEST_F(PrevFormTest, TheLastChooserGivesCampoWhereAndValorWhere) {
    PermisoDe("MOVCONTABLE");
    // One Enter for each chooser, used in order. Cuenta overwrites TipoComprobante in CampoWhere,
    // and the MES that follows leaves it alone.
    backend->QueueEnter();
    backend->QueueEnter();
    auto f = Form("ESCOGERCOMPROBANTE|ESCOGERCUENTA|MES");
    aplicacion->PrevForm(f);
    EXPECT_EQ(f->CampoWhere, "Cuenta");
    EXPECT_EQ(f->ValorWhere, "1105");
    EXPECT_EQ(f->FiltroWhere, " WHERE TipoComprobante = 'CC' AND Cuenta = '1105' AND Mes = '2024-03'");
    EXPECT_EQ(backend->Dialogs().size(), 2u);
}

// --- Repeat pass ------------------------------------------------------------------------------

TEST_F(PrevFormTest, ASecondOpeningAsksAgainAndRefreshesTheValues) {
    PermisoDe("MOVCONTABLE");
    // From 3.2 on the workstation is recorded too, so five kinds give five entries.
    mApp::Current().VersionPrg = "3.2";
    auto f = Form("ESCOGERCOMPROBANTE|FECHA|PUESTO|SUCURSAL|MES");
    backend->QueueEnter();
    aplicacion->PrevForm(f);
    ASSERT_NE(f->prmts, nullptr);
    // Keeps the pointer to check later that the second pass updates this same list instead of
    // building a new one.
    const auto lista = f->prmts;
    ASSERT_EQ(lista->NumParametros(), 5);
    EXPECT_EQ(f->FiltroWhere,
              " WHERE TipoComprobante = 'CC' AND Fecha = '2024/03/05' AND Puesto = '1' AND Sucursal = 2 AND "
              "Mes = '2024-03'");

    auto& app = mApp::Current();
    // Every program value changes, so a stale one would show in either the clause or its entry.
    app.FechaProg = runtime::DateSerial(2024, 4, 1);
    app.PuestoActual = 7;
    app.SucursalActual = 3;
    app.MesAbierto = "2024-04";
    // Two steps down from CC, past CE, reach NC.
    backend->QueueKeyDown(util::DataGrid::vbKeyDown);
    backend->QueueKeyDown(util::DataGrid::vbKeyDown);
    backend->QueueEnter();
    aplicacion->PrevForm(f);
    // The count covers both calls: one chooser for each opening.
    EXPECT_EQ(backend->Dialogs().size(), 2u);
    EXPECT_EQ(f->prmts, lista);
    ASSERT_EQ(lista->NumParametros(), 5);
    EXPECT_EQ(f->FiltroWhere,
              " WHERE TipoComprobante = 'NC' AND Fecha = '2024/04/01' AND Puesto = '7' AND Sucursal = 3 AND "
              "Mes = '2024-04'");
    EXPECT_EQ(f->CampoWhere, "TipoComprobante");
    EXPECT_EQ(f->ValorWhere, "NC");
    EXPECT_EQ(lista->Parametro(1)->Valor(), Variant("NC"));
    EXPECT_EQ(lista->Parametro(2)->Valor(), Variant(runtime::DateSerial(2024, 4, 1)));
    EXPECT_EQ(lista->Parametro(3)->Valor(), Variant(std::uint8_t{7}));
    EXPECT_EQ(lista->Parametro(4)->Valor(), Variant(std::int16_t{3}));
    EXPECT_EQ(lista->Parametro(5)->Valor(), Variant("2024-04"));
}

TEST_F(PrevFormTest, TheRepeatPassFollowsTheRecordedKinds) {
    PermisoDe("MOVCONTABLE");
    auto f = Form("TIPODOCUMENTO");
    backend->QueueEnter();
    aplicacion->PrevForm(f);
    ASSERT_EQ(f->prmts->NumParametros(), 1);
    // The list, not the definition, drives the repeat pass.
    f->FiltroForm = "XYZ";
    backend->QueueKeyDown(util::DataGrid::vbKeyDown);
    backend->QueueEnter();
    aplicacion->PrevForm(f);
    EXPECT_EQ(f->FiltroWhere, " WHERE TipoDocumento = 'CE'");
    EXPECT_EQ(f->CampoWhere, "TipoDocumento");
    EXPECT_EQ(f->prmts->NumParametros(), 1);
    EXPECT_EQ(f->prmts->Parametro(1)->Valor(), Variant("CE"));
    EXPECT_EQ(backend->Dialogs().size(), 2u);
}

// The list holds only the Fecha entry, yet the second pass must still write the Afectar piece, and
// with the current workstation 4 instead of the earlier 1.
TEST_F(PrevFormTest, TheWorkstationBeforeVersion32IsKeptOnASecondOpening) {
    auto f = Form("FECHA|PUESTO");
    aplicacion->PrevForm(f);
    ASSERT_EQ(f->prmts->NumParametros(), 1);
    EXPECT_EQ(f->FiltroWhere, " WHERE Fecha = '2024/03/05' AND Afectar = '1'");
    mApp::Current().PuestoActual = 4;
    aplicacion->PrevForm(f);
    EXPECT_EQ(f->prmts->NumParametros(), 1);
    EXPECT_EQ(f->FiltroWhere, " WHERE Fecha = '2024/03/05' AND Afectar = '4'");
}

TEST_F(PrevFormTest, ARecordedWorkstationIsNotRefreshedBeforeVersion32) {
    mApp::Current().VersionPrg = "3.2";
    auto f = Form("PUESTO|FECHA");
    aplicacion->PrevForm(f);
    ASSERT_EQ(f->prmts->NumParametros(), 2);
    // Going back to 3.0 after recording under 3.2 leaves a workstation entry in the list. The
    // piece then uses Afectar and the current value 5, in the entry's position, while the entry
    // itself keeps 1. It must not appear a second time.
    mApp::Current().VersionPrg = "3.0";
    mApp::Current().PuestoActual = 5;
    aplicacion->PrevForm(f);
    // One workstation piece (on Afectar, from the entry), its recorded value kept.
    EXPECT_EQ(f->FiltroWhere, " WHERE Afectar = '5' AND Fecha = '2024/03/05'");
    ASSERT_EQ(f->prmts->NumParametros(), 2);
    EXPECT_EQ(f->prmts->Parametro(1)->Valor(), Variant(std::uint8_t{1}));
}

TEST_F(PrevFormTest, AnEmptyListAfterAWorkstationOnlyFilterIsDroppedAndRebuilt) {
    auto f = Form("PUESTO");
    aplicacion->PrevForm(f);
    // A null list makes the next call a first pass again, so the clause is rebuilt from the
    // definition with the new workstation 9.
    EXPECT_EQ(f->prmts, nullptr);
    mApp::Current().PuestoActual = 9;
    aplicacion->PrevForm(f);
    EXPECT_EQ(f->prmts, nullptr);
    EXPECT_EQ(f->FiltroWhere, " WHERE Afectar = '9'");
}

// --- Cancelling -------------------------------------------------------------------------------

TEST_F(PrevFormTest, EscapeInTheChooserCancelsAndLeavesTheFilterAlone) {
    struct Case {
        const char* filtro;
        // FECHA and MES are recorded before the chooser opens, which gives 2; SUCURSAL comes after
        // the cancelled chooser and is not reached.
        int parametros;  // added before the cancelled chooser
    } cases[] = {{"ESCOGERCOMPROBANTE", 0}, {"FECHA|MES|ESCOGERCUENTA|SUCURSAL", 2}};
    PermisoDe("MOVCONTABLE");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filtro);
        auto f = Form(c.filtro);
        // Marker texts that PrevForm would not produce, so any write to these fields before the
        // cancel is noticed.
        f->FiltroWhere = "antes";
        f->CampoWhere = "campo";
        f->ValorWhere = "valor";
        backend->QueueEscape();
        bool cancelar = false;
        aplicacion->PrevForm(f, cancelar);
        EXPECT_TRUE(cancelar);
        EXPECT_EQ(f->FiltroWhere, "antes");
        EXPECT_EQ(f->CampoWhere, "campo");
        EXPECT_EQ(f->ValorWhere, "valor");
        // Cancelling leaves the list on the form with the entries added so far, even when there
        // are none.
        ASSERT_NE(f->prmts, nullptr);
        EXPECT_EQ(f->prmts->NumParametros(), c.parametros);
        EXPECT_EQ(backend->PendingActions(), 0u);
    }
}

TEST_F(PrevFormTest, CancellingOnTheRepeatPassAndCancelarIsNeverReset) {
    PermisoDe("MOVCONTABLE");
    auto f = Form("ESCOGERCOMPROBANTE|ESCOGERCUENTA");
    backend->QueueEnter();
    backend->QueueEnter();
    bool cancelar = true;  // a True passed in stays True
    aplicacion->PrevForm(f, cancelar);
    EXPECT_TRUE(cancelar);
    EXPECT_EQ(f->FiltroWhere, " WHERE TipoComprobante = 'CC' AND Cuenta = '1105'");

    // PrevForm does not clear the flag, so a caller reusing the variable has to reset it.
    cancelar = false;
    // The first chooser is accepted and the second cancelled, so the clause from the earlier pass
    // must survive a partly completed repeat.
    backend->QueueEnter();
    backend->QueueEscape();
    aplicacion->PrevForm(f, cancelar);
    EXPECT_TRUE(cancelar);
    EXPECT_EQ(f->FiltroWhere, " WHERE TipoComprobante = 'CC' AND Cuenta = '1105'");
    EXPECT_EQ(f->prmts->NumParametros(), 2);
    EXPECT_EQ(backend->Dialogs().size(), 4u);
}

// --- Values reach the clause only as literals --------------------------------------------------

TEST_F(PrevFormTest, AChosenValueWithQuoteOrBackslashIsWrittenAsALiteral) {
    // An account code q'\z (and one made to end the literal early), offered through the user filter.
    cn->Execute("INSERT INTO `04_cuentas` (Codigo, Descripcion) VALUES ('q''\\\\z', 'Rara'), "
                "('x'' OR ''1''=''1', 'Mala')");
    struct Case {
        // SQL text placed inside IN(...), so it is already quoted and escaped as the server
        // expects.
        const char* filtroUF;
        bool barras;
        // After C++ unescaping, the first clause holds a doubled quote and a doubled backslash,
        // which the server reads back as q'\z. In the second, an undoubled quote would end the
        // literal after x and let '1'='1' match every account.
        const char* clausula;
        const char* valor;
    } cases[] = {
        {"'q''\\\\z'", true, " WHERE Cuenta = 'q''\\\\z'", "q'\\z"},
        {"'x'' OR ''1''=''1'", true, " WHERE Cuenta = 'x'' OR ''1''=''1'", "x' OR '1'='1"},
    };
    PermisoDe("CAJA");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.valor);
        mApp::Current().EscaparBarrasSQL = c.barras;
        FiltroUF(Variant(c.filtroUF));
        backend->QueueEnter();
        auto f = Form("ESCOGERCARTERA");
        aplicacion->PrevForm(f);
        EXPECT_EQ(f->ValorWhere, c.valor);
        EXPECT_EQ(f->FiltroWhere, c.clausula);
        EXPECT_EQ(f->prmts->Parametro(1)->Valor(), Variant(c.valor));
        // The clause selects exactly the chosen account, nothing else.
        auto rs = Query("SELECT * FROM (SELECT Codigo AS Cuenta FROM `04_cuentas`) t" + f->FiltroWhere);
        ASSERT_EQ(rs->RecordCount(), 1);
        rs->MoveFirst();
        EXPECT_EQ(runtime::CStr(rs->Value("Cuenta")), c.valor);
    }
}

TEST_F(PrevFormTest, WithoutBackslashEscapesOnlyTheQuoteIsDoubled) {
    cn->Execute("INSERT INTO `04_cuentas` (Codigo, Descripcion) VALUES ('q''\\\\z', 'Rara')");
    PermisoDe("CAJA");
    // The filter still doubles the backslash, since the server reads it as an escape when finding
    // the account; the flag below affects only how PrevForm writes the chosen value.
    FiltroUF(Variant("'q''\\\\z'"));
    mApp::Current().EscaparBarrasSQL = false;
    backend->QueueEnter();
    auto f = Form("ESCOGERCARTERA");
    aplicacion->PrevForm(f);
    EXPECT_EQ(f->ValorWhere, "q'\\z");
    // After C++ unescaping this is q''\z, with two quotes and a single backslash.
    EXPECT_EQ(f->FiltroWhere, " WHERE Cuenta = 'q''\\z'");
}

// --- Errors -----------------------------------------------------------------------------------

TEST_F(PrevFormTest, AMissingUserFilterColumnReachesTheCaller) {
    // The record set has a CodForm column but no FiltroUF, so reading the user filter raises an
    // error before a chooser can open.
    mApp::Current().FormsRS = Query("SELECT 'MOVCONTABLE' AS CodForm");
    auto f = Form("ESCOGERCOMPROBANTE");
    // Any non-zero number is accepted; what matters is that the error is not swallowed.
    EXPECT_NE(test::ErrorNumberOf([&] { aplicacion->PrevForm(f); }), 0);
    EXPECT_TRUE(backend->Dialogs().empty());
    // Kinds that need no user filter do not read it.
    auto g = Form("ESCOGERCUENTA|FECHA");
    backend->QueueEnter();
    aplicacion->PrevForm(g);
    EXPECT_EQ(g->FiltroWhere, " WHERE Cuenta = '1105' AND Fecha = '2024/03/05'");
}

TEST_F(PrevFormTest, AFormOfNothingRaises91) {
    std::shared_ptr<forms::cFormulario> nada;
    // 91 is the Visual Basic error for an object variable that is not set.
    EXPECT_EQ(test::ErrorNumberOf([&] { aplicacion->PrevForm(nada); }), 91);
}

} // namespace
} // namespace velmora::app
