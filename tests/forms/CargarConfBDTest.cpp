// CargarConfBD end to end on the sample database: each sample form with its sections, fields,
// rights, key tables, unique key and subtotals; the edge cases of the rights, the unique key and
// the subtotal rows; the subtotal repair on a campos table without ValorST; and the error policy
// (Abort / Retry / Ignore, debug mode) on injected failures.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ErrorCapture.h"
#include "forms/FormsFixture.h"
#include "velmora/ado/Connection.h"
#include "velmora/ado/Recordset.h"
#include "velmora/context/mApp.h"
#include "velmora/fields/cCampo.h"
#include "velmora/fields/cCampos.h"
#include "velmora/forms/cFormulario.h"
#include "velmora/runtime/Conversions.h"
#include "velmora/sections/cSeccion.h"
#include "velmora/ui/MsgBoxEnums.h"

namespace velmora::formstest {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

struct Rights {
    bool add, edit, del;
};
void ExpectRights(const sections::cSeccion& s, Rights r, const std::string& what) {
    EXPECT_EQ(s.PermitirADD, r.add) << what;
    EXPECT_EQ(s.PermitirEDIT, r.edit) << what;
    EXPECT_EQ(s.PermitirDELETE, r.del) << what;
}

// What loading one sample form must give.
struct SampleForm {
    std::string code;
    std::string titulo, formPrg, filtro;
    int modulo, idComplemento, contextoAyuda;
    bool conQueryST;
    std::vector<std::string> masterFields;
    std::string llaveUnica;
    int idxLlaveUnica;
    std::string sepLlave;
    std::string keyTable;
    Rights rights;
    std::vector<std::string> detailFields;  // empty: no detail
    std::vector<std::string> subtotals;     // SubtotalRows of ClnRsST
};

const std::vector<SampleForm>& SampleForms() {
    static const std::vector<SampleForm> forms = {
        {"CLIENTES", "Clientes", "frmClientes", "", 1, 255, 1010, false,
         {"IdCliente", "Nombre", "Nit", "Direccion", "Ciudad", "Telefono", "Email", "Sucursal", "CupoCredito",
          "FechaIngreso", "Activo", "PuestoRegistro", "MesRegistro", "Observaciones"},
         "IdCliente", 0, "'", "clientes", {true, true, true}, {}, {}},
        {"PRODUCTOS", "Productos", "frmProductos", "", 1, 255, 1020, false,
         {"IdProducto", "Descripcion", "Unidad", "Precio", "PorcentajeIva", "Existencia", "Activo"},
         "IdProducto", 0, "'", "productos", {true, true, true}, {}, {}},
        {"FACTURAS", "Facturas de venta", "frmFacturas", "", 2, 0, 2010, false,
         {"IdFactura", "TipoComprobante", "Numero", "Fecha", "IdCliente", "Sucursal", "Puesto", "FormaPago",
          "Subtotal", "Iva", "Total", "Anulada", "Observaciones"},
         "IdFactura", 0, "", "facturas", {true, true, true},
         {"IdLinea", "IdFactura", "IdProducto", "Cantidad", "PrecioUnitario", "PorcentajeIva", "Valor"},
         // The detail form's subtotals, IndexC the field positions.
         {"0|6|Total líneas|1400|1600|1|#,##0.00", "1|2|Líneas|900|700|2|0",
          "2|4|Precio promedio|1500|1500|3|#,##0.00"}},
        {"MOVCONTABLE", "Movimientos contables", "frmMovContable", "ESCOGERCOMPROBANTE", 3, 255, 3010, true,
         {"IdMovimiento", "TipoComprobante", "Numero", "Fecha", "Cuenta", "IdCliente", "Detalle", "Debito",
          "Credito"},
         "IdMovimiento", 0, "", "movimientos_contables", {true, true, true}, {},
         // A subtotal query: IndexC carries IdxST; a NULL operation is a sum.
         {"0|0|Débitos|1000|1500|1|#,##0.00", "1|1|Créditos|1000|1500|1|#,##0.00"}},
        {"CAJA", "Movimientos de caja", "frmCaja", "FECHA|SUCURSAL|PUESTO", 4, 255, 4010, false,
         {"IdMovimiento", "Fecha", "Sucursal", "Puesto", "Afectar", "Mes", "TipoMovimiento", "Concepto",
          "IdCliente", "Valor", "Anulado"},
         "IdMovimiento", 0, "", "movimientos_caja", {true, true, false}, {},
         {"0|9|Total caja|1200|1600|1|#,##0.00", "1|0|Movimientos|1200|700|2|0"}},
    };
    return forms;
}

class CargarConfBDTest : public FormsDbTest {
protected:
    std::shared_ptr<forms::cFormulario> Load(const std::string& code) {
        auto f = NewForm();
        f->CodForm = code;
        EXPECT_TRUE(f->CargarConfBD()) << code << "\n" << backend->TranscriptText();
        return f;
    }
};

TEST_F(CargarConfBDTest, EverySampleFormLoadsCompletely) {
    for (const SampleForm& e : SampleForms()) {
        SCOPED_TRACE(e.code);
        auto f = Load(e.code);
        EXPECT_EQ(f->Titulo, e.titulo);
        EXPECT_EQ(f->FormPrg, e.formPrg);
        EXPECT_EQ(f->FiltroForm, e.filtro);
        EXPECT_EQ(f->Modulo, e.modulo);
        EXPECT_EQ(f->IdComplemento, e.idComplemento);
        EXPECT_EQ(f->ContextoAyuda, e.contextoAyuda);
        EXPECT_EQ(!f->QueryST.empty(), e.conQueryST);
        EXPECT_EQ(f->Origen, util::CfgBD);  // CargarConfBD itself does not set it
        EXPECT_EQ(f->SqlDef, nullptr);

        const auto& m = *f->SeccionM();
        EXPECT_EQ(m.CodForm, e.code);
        EXPECT_THAT(FieldNames(f->Campos(1)), ElementsAreArray(e.masterFields));
        EXPECT_EQ(m.LlaveUnica, e.llaveUnica);
        EXPECT_EQ(m.IdxLlaveUnica, e.idxLlaveUnica);
        EXPECT_EQ(m.SepLlave, e.sepLlave);
        EXPECT_THAT(KeyTables(f->Campos(1)), ElementsAre(e.keyTable));
        ExpectRights(m, e.rights, "master");
        // Every field's identity is the form code, "-" and its name.
        for (const auto& c : *f->Campos(1)) EXPECT_EQ(c->ID(), e.code + "-" + c->Nombre);

        EXPECT_EQ(m.TieneSub, !e.detailFields.empty());
        EXPECT_THAT(FieldNames(f->Campos(2)), ElementsAreArray(e.detailFields));
        EXPECT_EQ(f->SeccionIT()->Campos()->Count(), 0);

        EXPECT_EQ(f->TieneST, !e.subtotals.empty());
        if (e.subtotals.empty()) {
            EXPECT_EQ(f->ClnRsST, nullptr);
        }
        EXPECT_THAT(SubtotalRows(f->ClnRsST), ElementsAreArray(e.subtotals));
    }
    EXPECT_THAT(Shown(), IsEmpty());
}

TEST_F(CargarConfBDTest, MasterDetailFormLoadsTheDetailFoundByObjetoSQL) {
    auto f = Load("FACTURAS");
    const auto& m = *f->SeccionM();
    const auto& d = *f->SeccionD();
    EXPECT_EQ(m.ObjetoSqlSub, "facturas_detalle");
    EXPECT_EQ(d.CodForm, "FACTURASDET");
    EXPECT_EQ(d.ObjetoSQL, "facturas_detalle");
    EXPECT_EQ(d.LlaveUnica, "IdLinea");
    EXPECT_EQ(d.IdxLlaveUnica, 0);
    EXPECT_EQ(d.SepLlave, "");
    EXPECT_THAT(KeyTables(f->Campos(2)), ElementsAre("facturas_detalle"));
    // The detail's fields are filed under the detail form's code.
    EXPECT_EQ(f->Campos(2)->Item(runtime::Variant("FACTURASDET-Valor"))->Formula, "{Cantidad}*{PrecioUnitario}");
    // The subtotal copy is disconnected and editable.
    ASSERT_NE(f->ClnRsST, nullptr);
    EXPECT_EQ(f->ClnRsST->LockType(), ado::adLockOptimistic);
    f->ClnRsST->SetValue("SumaST", runtime::Variant(12.5));
    f->ClnRsST->Update();
    EXPECT_DOUBLE_EQ(runtime::CDbl(f->ClnRsST->Value("SumaST")), 12.5);
}

TEST_F(CargarConfBDTest, DetailRightsComeFromTheMastersRowDetailColumns) {
    // The detail columns of FACTURAS's permission row differ from its master columns.
    auto& rs = context::mApp::Current().FormsRS;
    for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext()) {
        if (runtime::CStr(rs->Value("CodForm")) != "FACTURAS") continue;
        rs->SetValue("PermitirADD", runtime::Variant(0.0));
        rs->SetValue("PermitirADDS", runtime::Variant(-1.0));
        rs->SetValue("PermitirEDITS", runtime::Variant(0.0));
        rs->SetValue("PermitirDELETES", runtime::Variant(-1.0));
        rs->Update();
    }
    rs->MoveLast();
    auto f = Load("FACTURAS");
    ExpectRights(*f->SeccionM(), {false, true, true}, "master");
    ExpectRights(*f->SeccionD(), {true, false, true}, "detail");
    // The application's own cursor did not move.
    EXPECT_FALSE(rs->IsEOF());
    EXPECT_EQ(runtime::CStr(rs->Value("CodForm")), "PRODUCTOS");
}

class CargarConfBDCajeroTest : public CargarConfBDTest {
protected:
    const char* User() const override { return "cajero"; }
};

TEST_F(CargarConfBDCajeroTest, RightsFollowTheUsersPermissionRows) {
    ExpectRights(*Load("MOVCONTABLE")->SeccionM(), {true, false, false}, "MOVCONTABLE");
    ExpectRights(*Load("CAJA")->SeccionM(), {true, true, false}, "CAJA");
}

TEST_F(CargarConfBDCajeroTest, WithoutAPermissionRowMasterKeepsAndDetailTakesTheMasters) {
    // cajero has no row for FACTURAS.
    auto f = NewForm();
    f->CodForm = "FACTURAS";
    f->SeccionM()->PermitirADD = true;
    f->SeccionM()->PermitirDELETE = true;
    f->SeccionD()->PermitirEDIT = true;
    ASSERT_TRUE(f->CargarConfBD());
    ExpectRights(*f->SeccionM(), {true, false, true}, "master");
    ExpectRights(*f->SeccionD(), {true, false, true}, "detail");
    EXPECT_EQ(f->Campos(2)->Count(), 7);
}

TEST_F(CargarConfBDTest, FormWithoutRowLoadsNoFieldsButItsSubtotals) {
    // Field rows filed under a code that has no form row.
    cn->Execute("INSERT INTO campos (IdForm, LlaveComb, IndexC, NomCampo, Tipo, IdxST, EtiquetaST, OperacionST) "
                "VALUES ('HUERFANO', 'HUERFANO-Valor', 0, 'Valor', 'NUMERO', 4, 'Suma', 2)");
    auto f = NewForm();
    f->CodForm = "HUERFANO";
    EXPECT_TRUE(f->CargarConfBD());
    EXPECT_EQ(f->Campos(1)->Count(), 0);
    EXPECT_EQ(f->Campos(2)->Count(), 0);
    EXPECT_EQ(f->Titulo, "");
    EXPECT_EQ(f->IdComplemento, 0);  // not read: no row
    EXPECT_THAT(SubtotalRows(f->ClnRsST), ElementsAre("4|0|Suma|NULL|NULL|2|NULL"));
    EXPECT_TRUE(f->TieneST);
}

TEST_F(CargarConfBDTest, SubtotalRowsNeedALabelAndGetOperationOne) {
    cn->Execute("UPDATE campos SET IdxST = 5, EtiquetaST = '' WHERE LlaveComb = 'CLIENTES-Nombre'");
    cn->Execute("UPDATE campos SET IdxST = 6, EtiquetaST = NULL WHERE LlaveComb = 'CLIENTES-Nit'");
    cn->Execute("UPDATE campos SET IdxST = 2, EtiquetaST = 'Cupo', OperacionST = NULL WHERE LlaveComb = "
                "'CLIENTES-CupoCredito'");
    cn->Execute("UPDATE campos SET IdxST = 1, EtiquetaST = 'Clientes', OperacionST = 0 WHERE LlaveComb = "
                "'CLIENTES-IdCliente'");
    auto f = Load("CLIENTES");
    // Ordered by IdxST; IndexC the field position (no subtotal query); NULL and 0 read as 1.
    EXPECT_THAT(SubtotalRows(f->ClnRsST), ElementsAre("1|0|Clientes|NULL|NULL|1|NULL", "2|8|Cupo|NULL|NULL|1|NULL"));
    EXPECT_EQ(runtime::CDbl(f->ClnRsST->Value("SumaST")), 0.0);  // ValorST's default
}

TEST_F(CargarConfBDTest, UniqueKeyMatchesIgnoringCaseAndTheLastOneWins) {
    cn->Execute("UPDATE formularios SET Llave = 'NOMBRE' WHERE IdForm = 'CLIENTES'");
    // A second field of that name (another identity), numeric, read later.
    cn->Execute("INSERT INTO campos (IdForm, LlaveComb, IndexC, NomCampo, Tipo) "
                "VALUES ('CLIENTES', 'CLIENTES-nombre2', 20, 'nombre', 'NUMERO')");
    auto f = Load("CLIENTES");
    EXPECT_EQ(f->Campos(1)->Count(), 15);
    EXPECT_EQ(f->SeccionM()->IdxLlaveUnica, 20);
    EXPECT_EQ(f->SeccionM()->SepLlave, "");
}

TEST_F(CargarConfBDTest, CodesWithApostrophesReachTheServerAsValues) {
    const std::string code = "O'X\\' OR '1'='1";
    cn->ExecuteParams("INSERT INTO formularios (IdForm, ObjetoSQL, Tabla, Llave, Titulo) VALUES (?, 'clientes', "
                      "'clientes', 'IdCliente', 'Con comilla')",
                      {runtime::Variant(code)});
    cn->ExecuteParams("INSERT INTO campos (IdForm, LlaveComb, IndexC, NomCampo, Tipo, IdxST, EtiquetaST) "
                      "VALUES (?, CONCAT(?, '-IdCliente'), 0, 'IdCliente', 'TEXTO', 0, 'Cuenta')",
                      {runtime::Variant(code), runtime::Variant(code)});
    auto f = Load(code);
    EXPECT_EQ(f->Titulo, "Con comilla");
    EXPECT_THAT(FieldNames(f->Campos(1)), ElementsAre("IdCliente"));
    // Only the one subtotal of that code, not every labelled row of campos.
    EXPECT_THAT(SubtotalRows(f->ClnRsST), ElementsAre("0|0|Cuenta|NULL|NULL|1|NULL"));
}

TEST_F(CargarConfBDTest, NullColumnsOfTheFormRowGiveTheDefaults) {
    cn->Execute("UPDATE formularios SET FormPRG = NULL, Titulo = NULL, Modulo = NULL, Filtro = NULL, "
                "ContextoAyuda = NULL, IdComplemento = NULL WHERE IdForm = 'CAJA'");
    auto f = NewForm();
    f->CodForm = "CAJA";
    f->Titulo = "antes";
    f->ContextoAyuda = 7;
    ASSERT_TRUE(f->CargarConfBD());
    EXPECT_EQ(f->FormPrg, "");
    EXPECT_EQ(f->Titulo, "");
    EXPECT_EQ(f->Modulo, 0);
    EXPECT_EQ(f->FiltroForm, "");
    EXPECT_EQ(f->ContextoAyuda, 0);
    EXPECT_EQ(f->IdComplemento, 255);
}

// --- Error policy ------------------------------------------------------------------------------

TEST_F(CargarConfBDTest, IgnoreGoesOnWithTheNextStep) {
    // IdComplemento does not fit in a byte: error 6 in that step only.
    cn->Execute("UPDATE formularios SET IdComplemento = 300 WHERE IdForm = 'CLIENTES'");
    auto f = NewForm();
    f->CodForm = "CLIENTES";
    backend->QueueAnswer(ui::vbIgnore);
    EXPECT_TRUE(f->CargarConfBD());
    EXPECT_THAT(Shown(), ElementsAre("[Velmora] Ocurrio el Error 6: Overflow {Abort|Retry|Ignore} -> Ignore"));
    EXPECT_EQ(context::mApp::Current().OpcionError, ui::vbIgnore);
    EXPECT_EQ(f->IdComplemento, 0);
    EXPECT_EQ(f->ContextoAyuda, 1010);  // the step after it ran
    EXPECT_EQ(f->Campos(1)->Count(), 14);
    ExpectRights(*f->SeccionM(), {true, true, true}, "master");
}

TEST_F(CargarConfBDTest, AbortStopsAndKeepsWhatWasLoaded) {
    cn->Execute("UPDATE formularios SET IdComplemento = 300 WHERE IdForm = 'CLIENTES'");
    auto f = NewForm();
    f->CodForm = "CLIENTES";
    backend->QueueAnswer(ui::vbAbort);
    EXPECT_FALSE(f->CargarConfBD());
    EXPECT_EQ(context::mApp::Current().OpcionError, ui::vbAbort);
    // Read before the failing step: kept.
    EXPECT_EQ(f->FormPrg, "frmClientes");
    EXPECT_EQ(f->Titulo, "Clientes");
    // After it: never read.
    EXPECT_EQ(f->ContextoAyuda, 0);
    EXPECT_EQ(f->SeccionM()->CodForm, "");
    EXPECT_EQ(f->Campos(1)->Count(), 0);
    EXPECT_THAT(Shown(), ::testing::SizeIs(1));
}

TEST_F(CargarConfBDTest, RetryRunsTheFailingStepAgain) {
    // No connection: 91; the user mends it while the box is showing and answers Retry.
    auto f = std::make_shared<forms::cFormulario>();
    f->CodForm = "FACTURAS";
    backend->WhileShowing = [&](const auto&) { f->CN = cn; };
    backend->QueueAnswer(ui::vbRetry);
    EXPECT_TRUE(f->CargarConfBD());
    ASSERT_EQ(backend->Transcript().size(), 1u);
    EXPECT_EQ(backend->Transcript()[0].prompt, "Ocurrio el Error 91: Object variable or With block variable not set");
    EXPECT_EQ(f->Campos(1)->Count(), 13);
    EXPECT_EQ(f->Campos(2)->Count(), 7);
    EXPECT_TRUE(f->TieneST);
}

TEST_F(CargarConfBDTest, ConnectionClosedMidLoadAbortKeepsTheMasterFields) {
    // A campos row without a name: the field builder asks (its own prompt); while it shows, the
    // connection goes away. The next query of the loader (the detail form) fails: Abort.
    cn->Execute("ALTER TABLE campos MODIFY NomCampo VARCHAR(64) NULL");
    cn->Execute("UPDATE campos SET NomCampo = NULL WHERE LlaveComb = 'FACTURAS-Observaciones'");
    auto f = NewForm();
    f->CodForm = "FACTURAS";
    backend->WhileShowing = [&](const auto& request) {
        if (request.title == "Error inesperado") cn->Close();
    };
    backend->QueueAnswers({ui::vbIgnore, ui::vbAbort});
    EXPECT_FALSE(f->CargarConfBD());
    const auto shown = Shown();
    ASSERT_EQ(shown.size(), 2u) << backend->TranscriptText();
    EXPECT_EQ(shown[0], "[Error inesperado] Ocurrio el error 94: Invalid use of Null {Abort|Retry|Ignore} -> Ignore");
    EXPECT_EQ(backend->Transcript()[1].prompt.rfind("Ocurrio el Error 3704: ", 0), 0u) << shown[1];
    EXPECT_EQ(f->Campos(1)->Count(), 13);  // the nameless field was still built
    EXPECT_EQ(f->SeccionM()->ObjetoSqlSub, "facturas_detalle");
    EXPECT_EQ(f->Campos(2)->Count(), 0);
    EXPECT_EQ(f->SeccionD()->CodForm, "");
    // The subtotals were never asked for.
    ASSERT_NE(f->ClnRsST, nullptr);
    EXPECT_EQ(f->ClnRsST->RecordCount(), 0);
}

TEST_F(CargarConfBDTest, ConnectionClosedIgnoredThroughToTheSubtotalPrompt) {
    auto f = NewForm();
    f->CodForm = "FACTURAS";
    cn->Close();
    // The form query fails: Ignore (no row, so no fields, no detail); the subtotal query fails too
    // and is answered by the repair prompt: Ignorar (Escape).
    backend->QueueAnswer(ui::vbIgnore);
    backend->QueueEscape();
    EXPECT_TRUE(f->CargarConfBD());
    ASSERT_EQ(backend->Transcript().size(), 1u) << backend->TranscriptText();
    EXPECT_EQ(backend->Transcript()[0].prompt.rfind("Ocurrio el Error 3704: ", 0), 0u);
    ASSERT_EQ(backend->Dialogs().size(), 1u);
    EXPECT_EQ(f->Campos(1)->Count(), 0);
    EXPECT_FALSE(f->TieneST);
}

TEST_F(CargarConfBDTest, DebugModeLetsErrorsReachTheCaller) {
    context::mApp::Current().ModoDepuracion = true;
    cn->Execute("UPDATE formularios SET IdComplemento = 300 WHERE IdForm = 'CLIENTES'");
    auto f = NewForm();
    f->CodForm = "CLIENTES";
    EXPECT_EQ(test::ErrorNumberOf([&] { f->CargarConfBD(); }), 6);
    EXPECT_THAT(Shown(), IsEmpty());
    EXPECT_EQ(f->Titulo, "Clientes");

    auto g = std::make_shared<forms::cFormulario>();
    g->CodForm = "CLIENTES";
    EXPECT_EQ(test::ErrorNumberOf([&] { g->CargarConfBD(); }), 91);
}

TEST_F(CargarConfBDTest, WithoutDataEnvironmentTheSubtotalStepsAsk) {
    context::mApp::Current().EntornoDatos.reset();
    auto f = NewForm();
    f->CodForm = "CAJA";
    backend->QueueAnswers({ui::vbIgnore, ui::vbIgnore});
    EXPECT_TRUE(f->CargarConfBD());
    EXPECT_EQ(backend->Transcript().size(), 2u) << backend->TranscriptText();
    EXPECT_EQ(f->Campos(1)->Count(), 11);
    EXPECT_FALSE(f->TieneST);
}

// --- The subtotal repair on a campos table without ValorST --------------------------------------

class CargarConfBDSinValorSTTest : public CargarConfBDTest {
protected:
    const char* SchemaFile() const override { return "schema_sin_valorst.sql"; }
    bool TieneValorST() {
        return cn->Execute("SHOW COLUMNS FROM campos LIKE 'ValorST'")->RecordCount() == 1;
    }
    // The repair prompt as the message box dialog showed it.
    void ExpectRepairPrompt(std::size_t index) {
        ASSERT_GT(backend->Dialogs().size(), index);
        const auto& d = backend->Dialogs()[index];
        EXPECT_EQ(d.kind, "FrmMsgBox");
        std::string all;
        for (const auto& l : d.lines) all += l + "\n";
        EXPECT_NE(all.find("Error configurando SubTotales"), std::string::npos) << all;
        EXPECT_NE(all.find("Esto impedira calcular correctamente los SubTotales en el Formulario"), std::string::npos)
            << all;
        for (const char* b : {"Reparar", "Ignorar", "Salir"}) EXPECT_NE(all.find(b), std::string::npos) << all;
    }
};

TEST_F(CargarConfBDSinValorSTTest, RepararAddsTheColumnAndTheLoadGoesOn) {
    ASSERT_FALSE(TieneValorST());
    auto f = NewForm();
    f->CodForm = "FACTURAS";
    backend->QueueClick(0);
    EXPECT_TRUE(f->CargarConfBD());
    ExpectRepairPrompt(0);
    EXPECT_EQ(backend->Dialogs().size(), 1u);
    EXPECT_TRUE(TieneValorST());
    EXPECT_THAT(SubtotalRows(f->ClnRsST), ::testing::SizeIs(3));
    EXPECT_TRUE(f->TieneST);
    EXPECT_EQ(runtime::CDbl(f->ClnRsST->Value("CuentaST")), 0.0);
    // The column is the last one of campos, as in the current schema.
    auto cols = cn->Execute("SHOW COLUMNS FROM campos");
    cols->MoveLast();
    EXPECT_EQ(runtime::CStr(cols->Value("Field")), "ValorST");
}

TEST_F(CargarConfBDSinValorSTTest, RepararAsOftenAsTheQueryKeepsFailing) {
    // campos is a view here: the field rows read through it, but the repair (ALTER TABLE) fails, so
    // the query keeps failing and the prompt comes back after each Reparar.
    cn->Execute("RENAME TABLE campos TO campos_real");
    cn->Execute("CREATE VIEW campos AS SELECT * FROM campos_real");
    auto f = NewForm();
    f->CodForm = "CAJA";
    backend->QueueClick(0);
    backend->QueueClick(0);
    backend->QueueClick(1);
    EXPECT_TRUE(f->CargarConfBD());
    EXPECT_EQ(backend->Dialogs().size(), 3u);
    for (std::size_t i = 0; i < backend->Dialogs().size(); ++i) ExpectRepairPrompt(i);
    EXPECT_THAT(Shown(), IsEmpty());  // no error box: a failed repair is not a run-time error
    EXPECT_EQ(f->Campos(1)->Count(), 11);
    EXPECT_FALSE(f->TieneST);
    // Ignorar: the subtotal record set stays as it was (the new form's empty one).
    ASSERT_NE(f->ClnRsST, nullptr);
    EXPECT_EQ(f->ClnRsST->RecordCount(), 0);
}

TEST_F(CargarConfBDSinValorSTTest, SalirReturnsFalseIgnorarTrue) {
    struct Case {
        const char* name;
        std::function<void(HookedBackend&)> answer;
        bool result;
    };
    const std::vector<Case> cases = {
        {"Salir", [](HookedBackend& b) { b.QueueClick(2); }, false},
        {"Ignorar", [](HookedBackend& b) { b.QueueClick(1); }, true},
        {"Escape", [](HookedBackend& b) { b.QueueEscape(); }, true},
        {"Close", [](HookedBackend& b) { b.QueueClose(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        backend->Clear();
        auto f = NewForm();
        f->CodForm = "CAJA";
        c.answer(*backend);
        EXPECT_EQ(f->CargarConfBD(), c.result);
        ExpectRepairPrompt(0);
        EXPECT_EQ(backend->Dialogs().size(), 1u);
        EXPECT_EQ(f->Campos(1)->Count(), 11);  // everything before the subtotals loaded
        EXPECT_FALSE(f->TieneST);
        EXPECT_FALSE(TieneValorST());
    }
}

} // namespace
} // namespace velmora::formstest
