// cFormulario as an object: its defaults, the sections and views created on first read, the
// write-once identity, Campos(Seccion), the subtotal record set of a new form, and the CargarConf
// dispatch with Origen (on the sample database and a configuration file).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "ErrorCapture.h"
#include "forms/FormsFixture.h"
#include "velmora/ado/Field.h"
#include "velmora/ado/Fields.h"
#include "velmora/ado/Recordset.h"
#include "velmora/fields/VistasDef.h"
#include "velmora/fields/cCampos.h"
#include "velmora/forms/cFormulario.h"
#include "velmora/runtime/Variant.h"
#include "velmora/sections/cSeccion.h"
#include "velmora/ui/MsgBoxEnums.h"

namespace velmora::formstest {
namespace {

using forms::cFormulario;

TEST(cFormulario, NewFormHasItsDefaults) {
    cFormulario f;
    EXPECT_EQ(f.TypeName(), "cFormulario");
    // A new form already starts at CfgBD, so the CargarConf tests below first set Origen to CfgRES
    // to make the switch to CfgBD visible.
    EXPECT_EQ(f.Origen, util::CfgBD);
    EXPECT_FALSE(f.TieneST);
    EXPECT_FALSE(f.DistinguirTE);
    for (const std::string* s : {&f.CampoWhere, &f.ValorWhere, &f.FiltroWhere, &f.CodForm, &f.FormPrg, &f.Version,
                                 &f.Titulo, &f.NombreRpt, &f.QueryST, &f.FiltroForm, &f.StrParametros, &f.IdItem,
                                 &f.InterfaceItems, &f.CampoRet, &f.ValorRetornado, &f.ValorInicial, &f.TAG})
        EXPECT_EQ(*s, "");
    EXPECT_EQ(f.Modulo, 0);
    EXPECT_EQ(f.IdComplemento, 0);
    EXPECT_EQ(f.ContextoAyuda, 0);
    EXPECT_EQ(f.ModoApertura, util::AperturaNormal);
    // The connection is not picked up on construction; NewForm in the fixture assigns CN before
    // any load.
    EXPECT_EQ(f.CN, nullptr);
    EXPECT_EQ(f.SqlDef, nullptr);
    EXPECT_EQ(f.prmts, nullptr);
    EXPECT_EQ(f.ID(), "");
}

TEST(cFormulario, NewClnRsSTIsOpenEmptyWithTheTenColumns) {
    cFormulario f;
    ASSERT_NE(f.ClnRsST, nullptr);
    EXPECT_EQ(f.ClnRsST->State(), ado::adStateOpen);
    EXPECT_EQ(f.ClnRsST->RecordCount(), 0);
    EXPECT_EQ(f.ClnRsST->LockType(), ado::adLockOptimistic);
    // Compared by position, so column order counts as well as name and type. A size of -1 means
    // the size is not checked; only the two text columns have one, 30.
    const std::vector<std::tuple<std::string, ado::DataTypeEnum, int>> expected = {
        {"IdxST", ado::adInteger, -1},     {"IndexC", ado::adInteger, -1},  {"EtiquetaST", ado::adVarChar, 30},
        {"AnchoTitST", ado::adDouble, -1}, {"AnchoST", ado::adDouble, -1},  {"OperacionST", ado::adInteger, -1},
        {"FormatoST", ado::adVarChar, 30}, {"SumaST", ado::adDouble, -1},   {"CuentaST", ado::adDouble, -1},
        {"PromedioST", ado::adDouble, -1},
    };
    const auto& fields = *f.ClnRsST->Fields();
    // Must be an ASSERT: the loop runs to fields.Count() and indexes expected with the same i, so
    // an extra column would read past the end of the vector.
    ASSERT_EQ(fields.Count(), static_cast<int>(expected.size()));
    for (int i = 0; i < fields.Count(); ++i) {
        const auto& [name, type, size] = expected[static_cast<std::size_t>(i)];
        EXPECT_EQ(fields.Item(i)->Name(), name);
        EXPECT_EQ(fields.Item(i)->Type(), type) << name;
        if (size > 0) {
            EXPECT_EQ(fields.Item(i)->DefinedSize(), size) << name;
        }
    }
    // The configuration loader appends rows to it: it must take them.
    f.ClnRsST->AddNew();
    // Only two of the ten columns are given a value, so Update has to accept a row whose other
    // columns were never set.
    f.ClnRsST->SetValue("IdxST", runtime::Variant(std::int32_t{3}));
    f.ClnRsST->SetValue("EtiquetaST", runtime::Variant(std::string("Total")));
    f.ClnRsST->Update();
    EXPECT_EQ(f.ClnRsST->RecordCount(), 1);
    // Each form has its own record set.
    cFormulario g;
    // Read after f received its row, so a record set shared between forms would show 1 here
    // instead of 0.
    EXPECT_EQ(g.ClnRsST->RecordCount(), 0);
}

TEST(cFormulario, SectionsAreCreatedOnFirstReadAndKept) {
    cFormulario f;
    // The three local copies are shared pointers, so the later comparisons test identity, not
    // equal contents.
    const auto m = f.SeccionM();
    const auto d = f.SeccionD();
    const auto it = f.SeccionIT();
    ASSERT_NE(m, nullptr);
    ASSERT_NE(d, nullptr);
    ASSERT_NE(it, nullptr);
    EXPECT_NE(m, d);
    EXPECT_NE(d, it);
    EXPECT_EQ(f.SeccionM(), m);
    EXPECT_EQ(f.SeccionD(), d);
    EXPECT_EQ(f.SeccionIT(), it);
    // An empty detail section of a form without detail.
    EXPECT_EQ(d->Campos()->Count(), 0);
    EXPECT_FALSE(d->TieneSub);

    auto mine = std::make_shared<sections::cSeccion>();
    f.SeccionD(mine);
    EXPECT_EQ(f.SeccionD(), mine);
    // Assigning null clears the section and the next read builds another. The local m still holds
    // the old object, so its address cannot be reused and the inequality below is reliable.
    f.SeccionM(nullptr);
    const auto fresh = f.SeccionM();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, m);
}

TEST(cFormulario, CamposPicksTheDetailOnlyForTwo) {
    cFormulario f;
    const auto& master = f.SeccionM()->Campos();
    const auto& detail = f.SeccionD()->Campos();
    const auto& items = f.SeccionIT()->Campos();
    // Every value tried except 2 falls back to the master, even 0 and 255, the top of the uint8_t
    // range; the items section is not reachable this way. The loop variable is an int so that a
    // failure message prints a number, where a uint8_t would print as a character.
    for (int s : {0, 1, 3, 4, 255}) {
        EXPECT_EQ(f.Campos(static_cast<std::uint8_t>(s)), master) << "Seccion " << s;
        EXPECT_NE(f.Campos(static_cast<std::uint8_t>(s)), items) << "Seccion " << s;
    }
    EXPECT_EQ(f.Campos(2), detail);
}

TEST(cFormulario, CamposCreatesTheSectionWhenAbsent) {
    cFormulario f;
    // No section has been read yet, so this call must create the detail section and also store it
    // in the form; a temporary one would fail the comparison with SeccionD() below.
    const auto campos = f.Campos(2);
    ASSERT_NE(campos, nullptr);
    EXPECT_EQ(f.SeccionD()->Campos(), campos);
}

TEST(cFormulario, VistasDefIsCreatedOnFirstReadAndAssignable) {
    cFormulario f;
    const auto v = f.VistasDef();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->Count(), 0);
    // Added through the local pointer and counted through the form, which shows that both refer to
    // the same collection.
    v->Add("Hoja", "H");
    EXPECT_EQ(f.VistasDef()->Count(), 1);
    auto other = std::make_shared<fields::VistasDef>();
    f.VistasDef(other);
    EXPECT_EQ(f.VistasDef(), other);
    f.VistasDef(nullptr);
    ASSERT_NE(f.VistasDef(), nullptr);
    EXPECT_EQ(f.VistasDef()->Count(), 0);
}

TEST(cFormulario, IdIsWriteOnce) {
    cFormulario f;
    f.ID("CLIENTES");
    // A later assignment is ignored silently, without an error.
    f.ID("FACTURAS");
    EXPECT_EQ(f.ID(), "CLIENTES");
    // An empty first value is a first value too.
    cFormulario g;
    // Whether the ID was written is therefore tracked apart from its value: a mere test for an
    // empty string would let CAJA through.
    g.ID("");
    g.ID("CAJA");
    EXPECT_EQ(g.ID(), "");
}

// --- CargarConf on the sample database ------------------------------------------------------------

class CargarConfTest : public FormsDbTest {};

TEST_F(CargarConfTest, EmptyFileNameLoadsFromTheDatabase) {
    auto f = NewForm();
    // Set to the other value first, because a new form already has CfgBD and the check below would
    // otherwise prove nothing.
    f->Origen = util::CfgRES;
    EXPECT_TRUE(f->CargarConf("CLIENTES"));
    EXPECT_EQ(f->CodForm, "CLIENTES");
    EXPECT_EQ(f->Origen, util::CfgBD);
    EXPECT_EQ(f->Titulo, "Clientes");
    EXPECT_EQ(f->Campos(1)->Count(), 14);
    EXPECT_TRUE(backend->Transcript().empty()) << backend->TranscriptText();
}

TEST_F(CargarConfTest, OrigenIsSetAlsoWhenTheLoadFails) {
    // Salir at the subtotal repair makes the database loader return False.
    cn->Execute("ALTER TABLE campos DROP COLUMN ValorST");
    auto f = NewForm();
    f->Origen = util::CfgRES;
    // Queued before the load because the dialog is answered while CargarConf runs. Index 2 is the
    // Salir button; index 0 would carry out the repair and let the load go on.
    backend->QueueClick(2);
    EXPECT_FALSE(f->CargarConf("CLIENTES", ""));
    EXPECT_EQ(f->Origen, util::CfgBD);
}

// The process id in the name keeps test processes running side by side off each other's file. The
// file holds only blanks, which the loader treats as empty, and the unnamed stream closes at the
// end of its statement, so the text is on disk before the load.
TEST_F(CargarConfTest, FileNameLoadsFromTheFileAndSetsCfgRES) {
    // An empty configuration file: the file loader says so and returns False; Origen is CfgRES.
    const auto path = std::filesystem::temp_directory_path() / ("velmora-vacio-" + std::to_string(::getpid()) + ".conf");
    { std::ofstream(path) << "   "; }
    auto f = NewForm();
    backend->QueueAnswer(ui::vbOK);
    const bool loaded = f->CargarConf("CLIENTES", path.string());
    // Removed before the expectations, so a failed check does not leave the file behind.
    std::filesystem::remove(path);
    EXPECT_FALSE(loaded);
    EXPECT_EQ(f->CodForm, "CLIENTES");
    EXPECT_EQ(f->Origen, util::CfgRES);
    // An ASSERT because the next line reads entry 0.
    ASSERT_EQ(backend->Transcript().size(), 1u) << backend->TranscriptText();
    EXPECT_EQ(backend->Transcript()[0].prompt, "El Archivo de configuracion esta vacio");
    // Nothing came from the database.
    EXPECT_EQ(f->Titulo, "");
    EXPECT_EQ(f->Campos(1)->Count(), 0);
}

TEST_F(CargarConfTest, LoadingTwiceAddsToWhatTheFirstLoadLeft) {
    auto f = NewForm();
    ASSERT_TRUE(f->CargarConf("CLIENTES"));
    ASSERT_TRUE(f->CargarConf("PRODUCTOS"));
    // CLIENTES brings 14 fields and PRODUCTOS 7, giving 21: fields accumulate while CodForm is
    // replaced. Code that wants only the second form's fields must load into a new cFormulario.
    EXPECT_EQ(f->Campos(1)->Count(), 14 + 7);
    EXPECT_EQ(f->CodForm, "PRODUCTOS");
}

} // namespace
} // namespace velmora::formstest
