// CargarRes, the loader by form code, on the sample database: what it shares with CargarConfBD and
// where it differs (the code from the argument and CodForm from the row, no master rights, master
// fields always, no unique-key field, the detail's rights from its own row, the subtotals of the
// form's own fields with IdxST at least 0), its repair prompt and its error policy.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ErrorCapture.h"
#include "forms/FormsFixture.h"
#include "velmora/ado/Connection.h"
#include "velmora/ado/Recordset.h"
#include "velmora/context/mApp.h"
#include "velmora/fields/cCampos.h"
#include "velmora/forms/cFormulario.h"
#include "velmora/runtime/Conversions.h"
#include "velmora/sections/cSeccion.h"
#include "velmora/ui/MsgBoxEnums.h"

namespace velmora::formstest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class CargarResTest : public FormsDbTest {
protected:
    void SetUp() override {
        FormsDbTest::SetUp();
        if (HasFatalFailure()) return;
        // A permission row of admin for the detail form itself, with rights of its own: add only.
        cn->Execute("INSERT INTO usuariosform (IdPermiso, CodUser, CodForm, VER, INSERTAR, EDITAR, ELIMINAR) "
                    "VALUES (8, 'admin', 'FACTURASDET', 1, 1, 0, 0)");
        auto rs = PermissionRows("admin");
        // Its detail columns say otherwise: CargarRes must not read them.
        for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext()) {
            if (runtime::CStr(rs->Value("CodForm")) != "FACTURASDET") continue;
            for (const char* c : {"PermitirADDS", "PermitirEDITS", "PermitirDELETES"})
                rs->SetValue(c, runtime::Variant(-1.0));
            rs->Update();
        }
        context::mApp::Current().FormsRS = rs;
    }
};

TEST_F(CargarResTest, LoadsByTheArgumentAndTakesCodFormFromTheRow) {
    auto f = NewForm();
    f->CodForm = "otro";
    EXPECT_TRUE(f->CargarRes("CLIENTES"));
    EXPECT_EQ(f->CodForm, "CLIENTES");
    EXPECT_EQ(f->Titulo, "Clientes");
    EXPECT_EQ(f->FormPrg, "frmClientes");
    EXPECT_EQ(f->Modulo, 1);
    EXPECT_EQ(f->IdComplemento, 255);
    EXPECT_EQ(f->ContextoAyuda, 1010);
    EXPECT_EQ(f->SeccionM()->CodForm, "CLIENTES");
    EXPECT_EQ(f->Campos(1)->Count(), 14);
    EXPECT_THAT(KeyTables(f->Campos(1)), ElementsAre("clientes"));
    EXPECT_THAT(Shown(), IsEmpty());
}

TEST_F(CargarResTest, MasterRightsAndTheUniqueKeyFieldAreNotSet) {
    // admin may do everything on CLIENTES, and the key field is the first one; neither is applied.
    auto f = NewForm();
    f->SeccionM()->PermitirEDIT = true;
    f->SeccionM()->IdxLlaveUnica = 9;
    f->SeccionM()->SepLlave = "x";
    cn->Execute("UPDATE formularios SET Llave = 'Nit' WHERE IdForm = 'CLIENTES'");
    ASSERT_TRUE(f->CargarRes("CLIENTES"));
    const auto& m = *f->SeccionM();
    EXPECT_FALSE(m.PermitirADD);
    EXPECT_TRUE(m.PermitirEDIT);
    EXPECT_FALSE(m.PermitirDELETE);
    EXPECT_EQ(m.LlaveUnica, "Nit");
    EXPECT_EQ(m.IdxLlaveUnica, 9);
    EXPECT_EQ(m.SepLlave, "x");
}

TEST_F(CargarResTest, DetailRightsComeFromTheDetailsOwnRow) {
    // CargarRes: FACTURASDET's own row (add only). CargarConfBD: the detail columns of FACTURAS's
    // row (all three).
    auto byCode = NewForm();
    ASSERT_TRUE(byCode->CargarRes("FACTURAS"));
    EXPECT_TRUE(byCode->SeccionD()->PermitirADD);
    EXPECT_FALSE(byCode->SeccionD()->PermitirEDIT);
    EXPECT_FALSE(byCode->SeccionD()->PermitirDELETE);
    EXPECT_EQ(byCode->SeccionD()->CodForm, "FACTURASDET");
    EXPECT_EQ(byCode->Campos(2)->Count(), 7);
    EXPECT_EQ(byCode->SeccionD()->IdxLlaveUnica, 0);
    EXPECT_EQ(byCode->SeccionD()->SepLlave, "");

    auto byConf = NewForm();
    byConf->CodForm = "FACTURAS";
    ASSERT_TRUE(byConf->CargarConfBD());
    EXPECT_TRUE(byConf->SeccionD()->PermitirADD);
    EXPECT_TRUE(byConf->SeccionD()->PermitirEDIT);
    EXPECT_TRUE(byConf->SeccionD()->PermitirDELETE);
}

TEST_F(CargarResTest, DetailWithoutItsOwnRowTakesTheMastersRights) {
    cn->Execute("DELETE FROM usuariosform WHERE CodForm = 'FACTURASDET'");
    context::mApp::Current().FormsRS = PermissionRows("admin");
    auto f = NewForm();
    f->SeccionM()->PermitirDELETE = true;
    ASSERT_TRUE(f->CargarRes("FACTURAS"));
    EXPECT_FALSE(f->SeccionD()->PermitirADD);
    EXPECT_FALSE(f->SeccionD()->PermitirEDIT);
    EXPECT_TRUE(f->SeccionD()->PermitirDELETE);
}

TEST_F(CargarResTest, SubtotalsAreTheFormsOwnFieldsNumberedFromZero) {
    // FACTURAS's own fields define none (its detail's do): no subtotals for CargarRes.
    auto master = NewForm();
    ASSERT_TRUE(master->CargarRes("FACTURAS"));
    EXPECT_FALSE(master->TieneST);
    EXPECT_EQ(master->ClnRsST, nullptr);

    // IdxST 0 with an empty label counts; IdxST NULL or negative does not, whatever the label.
    cn->Execute("UPDATE campos SET IdxST = 5, EtiquetaST = '' WHERE LlaveComb = 'FACTURASDET-Cantidad'");
    cn->Execute("UPDATE campos SET IdxST = NULL WHERE LlaveComb = 'FACTURASDET-PrecioUnitario'");
    cn->Execute("UPDATE campos SET IdxST = -1 WHERE LlaveComb = 'FACTURASDET-IdProducto'");
    auto detail = NewForm();
    ASSERT_TRUE(detail->CargarRes("FACTURASDET"));
    EXPECT_TRUE(detail->TieneST);
    EXPECT_THAT(SubtotalRows(detail->ClnRsST),
                ElementsAre("0|6|Total líneas|1400|1600|1|#,##0.00", "5|3||NULL|NULL|1|NULL"));
}

TEST_F(CargarResTest, SubtotalQueryNumbersByIdxSTWhenTheFormHasAQueryST) {
    auto f = NewForm();
    ASSERT_TRUE(f->CargarRes("MOVCONTABLE"));
    EXPECT_THAT(SubtotalRows(f->ClnRsST),
                ElementsAre("0|0|Débitos|1000|1500|1|#,##0.00", "1|1|Créditos|1000|1500|1|#,##0.00"));
}

TEST_F(CargarResTest, CodeWithoutFormRowLoadsItsFieldsAndKeepsCodForm) {
    cn->Execute("INSERT INTO campos (IdForm, LlaveComb, IndexC, NomCampo, Tipo) VALUES "
                "('HUERFANO', 'HUERFANO-B', 1, 'B', 'NUMERO'), ('HUERFANO', 'HUERFANO-A', 0, 'A', 'TEXTO')");
    auto f = NewForm();
    f->CodForm = "CAJA";
    EXPECT_TRUE(f->CargarRes("HUERFANO"));
    EXPECT_EQ(f->CodForm, "CAJA");
    EXPECT_EQ(f->Titulo, "");
    EXPECT_THAT(FieldNames(f->Campos(1)), ElementsAre("A", "B"));
    // The subtotal query ran with the earlier code.
    EXPECT_THAT(SubtotalRows(f->ClnRsST),
                ElementsAre("0|9|Total caja|1200|1600|1|#,##0.00", "1|0|Movimientos|1200|700|2|0"));
}

TEST_F(CargarResTest, OrigenIsUnchanged) {
    auto f = NewForm();
    ASSERT_TRUE(f->CargarRes("CAJA", "no-usado.conf"));
    EXPECT_EQ(f->Origen, util::CfgBD);
    auto g = NewForm();
    g->Origen = util::CfgRES;
    ASSERT_TRUE(g->CargarRes("CAJA"));
    EXPECT_EQ(g->Origen, util::CfgRES);
}

TEST_F(CargarResTest, ErrorPolicyAsksAndAbortStops) {
    cn->Execute("UPDATE formularios SET Modulo = 999 WHERE IdForm = 'CAJA'");
    auto f = NewForm();
    backend->QueueAnswer(ui::vbAbort);
    EXPECT_FALSE(f->CargarRes("CAJA"));
    EXPECT_THAT(Shown(), ElementsAre("[Velmora] Ocurrio el Error 6: Overflow {Abort|Retry|Ignore} -> Abort"));
    EXPECT_EQ(f->CodForm, "CAJA");
    EXPECT_EQ(f->FormPrg, "frmCaja");
    EXPECT_EQ(f->Titulo, "");
    EXPECT_EQ(f->Campos(1)->Count(), 0);

    // In debug mode the error reaches the caller, without a prompt.
    backend->Clear();
    context::mApp::Current().ModoDepuracion = true;
    auto g = NewForm();
    EXPECT_EQ(test::ErrorNumberOf([&] { g->CargarRes("CAJA"); }), 6);
    EXPECT_THAT(Shown(), IsEmpty());
}

class CargarResSinValorSTTest : public CargarResTest {
protected:
    const char* SchemaFile() const override { return "schema_sin_valorst.sql"; }
};

TEST_F(CargarResSinValorSTTest, RepairPromptAsForTheOtherLoader) {
    auto f = NewForm();
    backend->QueueClick(0);
    EXPECT_TRUE(f->CargarRes("CAJA"));
    ASSERT_EQ(backend->Dialogs().size(), 1u);
    EXPECT_EQ(cn->Execute("SHOW COLUMNS FROM campos LIKE 'ValorST'")->RecordCount(), 1);
    EXPECT_THAT(SubtotalRows(f->ClnRsST), ::testing::SizeIs(2));

    // Salir on a second load (the column exists now, so break the query another way).
    cn->Execute("ALTER TABLE campos DROP COLUMN ValorST");
    auto g = NewForm();
    backend->QueueClick(2);
    EXPECT_FALSE(g->CargarRes("CAJA"));
    EXPECT_EQ(g->Campos(1)->Count(), 11);
}

} // namespace
} // namespace velmora::formstest
