// The section definition: defaults, the write-once identity, the field collection created on
// first use, loading from a `formularios` row (Cargar) and from configuration text (CargarRes),
// and the parameter text (StrToParam).
#include "velmora/sections/cSeccion.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "ErrorCapture.h"
#include "SeccionTestSupport.h"
#include "velmora/companion/cDefinicion.h"
#include "velmora/companion/cParametro.h"
#include "velmora/companion/cParametros.h"
#include "velmora/fields/cCampos.h"

namespace velmora::sections {
namespace {

using runtime::Variant;
using test::FilaFormularios;
using test::SeccionTest;

// The widths hosts rely on.
static_assert(std::is_same_v<decltype(cSeccion::Nivel), std::uint8_t>);
// These checks run at compile time, so a changed member type stops the build before a test can
// run.
static_assert(std::is_same_v<decltype(cSeccion::AltoSeccion1), float>);
static_assert(std::is_same_v<decltype(cSeccion::IdxLlaveUnica), std::uint8_t>);
static_assert(std::is_same_v<decltype(cSeccion::ContextoAyuda), std::int32_t>);
static_assert(std::is_same_v<decltype(cSeccion::VistaPred), util::cVista>);
// declval supplies a cSeccion reference without building an object. With no argument the call
// picks the reading overload of ID, and only that overload's return type is checked.
static_assert(std::is_same_v<decltype(std::declval<cSeccion&>().ID()), std::uint8_t>);

// The tests compare these three texts in full with the prompt that was recorded, so the accented
// letters must be encoded here exactly as in the code that shows the message.
const char* const MsgSub = "Este Formulario tiene un error en la Configuración del SubFormulario";
const char* const MsgPadre = "No ha definido una Clave Padre que permita Vincular el SubFormulario";
const char* const MsgHija = "No ha definido una Clave Hija que permita Vincular el SubFormulario";

// Turns `key=value` lines into the object CargarRes reads. Each call builds a new definition, so
// the cases of a table cannot influence one another.
std::shared_ptr<companion::cDefinicion> Definicion(const std::string& texto) {
    auto d = std::make_shared<companion::cDefinicion>();
    d->Definir(texto);
    return d;
}

// These are the values before any load, and two of them differ from what CargarRes gives for an
// absent key: ModoRefresh is "" here but "Normal" there, and VistaPred is VistaForm here but
// VistaHoja there. The parameter list exists from the start, so callers can read its count without
// a null check.
TEST(cSeccionDefaults, NewSectionStartsEmptyWithFormViewAndNoRights) {
    cSeccion s;
    EXPECT_EQ(s.TypeName(), "cSeccion");
    EXPECT_EQ(s.Nivel, 0);
    EXPECT_EQ(s.ID(), 0);
    EXPECT_EQ(s.SqlForm, "");
    EXPECT_EQ(s.ModoRefresh, "");
    EXPECT_EQ(s.VistaPred, util::VistaForm);
    EXPECT_FALSE(s.TieneSub);
    EXPECT_FALSE(s.PermitirADD);
    EXPECT_FALSE(s.PermitirEDIT);
    EXPECT_FALSE(s.PermitirDELETE);
    EXPECT_FALSE(s.ControlPV || s.ControlCxC || s.ControlExis || s.PermitirCN);
    EXPECT_TRUE(s.ValorLlaveUnica.IsEmpty());
    EXPECT_TRUE(s.ValorRelacion.IsEmpty());
    ASSERT_NE(s.Parametros(), nullptr);
    EXPECT_EQ(s.Parametros()->NumParametros(), 0);
}

// ID(2) replaces the earlier Nivel of 7 with 2, and ID(3) is ignored. The later ID(4) is ignored
// as a whole: it leaves the identity at 2 and must not pull Nivel back from 9.
TEST(cSeccionIdentity, FirstIdWinsAndAlsoSetsNivel) {
    cSeccion s;
    s.Nivel = 7;
    s.ID(2);
    s.ID(3);
    EXPECT_EQ(s.ID(), 2);
    EXPECT_EQ(s.Nivel, 2);
    // Nivel stays writable on its own afterwards.
    s.Nivel = 9;
    s.ID(4);
    EXPECT_EQ(s.ID(), 2);
    EXPECT_EQ(s.Nivel, 9);
}

// ID() returns 0 both before any assignment and after ID(0), so the value alone cannot tell
// whether the identity is taken. The assignment has to be remembered separately, or ID(5) would be
// accepted here.
TEST(cSeccionIdentity, ZeroCountsAsAssigned) {
    cSeccion s;
    s.ID(0);
    s.ID(5);
    EXPECT_EQ(s.ID(), 0);
    EXPECT_EQ(s.Nivel, 0);
}

// Setting a null collection does not leave the section without one: the next read builds a new,
// empty collection. Code that reads Campos() therefore gets a usable object even after a reset.
TEST(cSeccionCampos, CreatedOnFirstUseReplaceableAndRecreatedAfterNothing) {
    cSeccion s;
    auto first = s.Campos();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(s.Campos(), first);  // the same collection every time
    auto mine = std::make_shared<fields::cCampos>();
    s.Campos(mine);
    EXPECT_EQ(s.Campos(), mine);
    s.Campos(nullptr);
    ASSERT_NE(s.Campos(), nullptr);
    // The local pointer still owns the replaced collection, so its address cannot be reused and a
    // different pointer proves a different object.
    EXPECT_NE(s.Campos(), mine);
    EXPECT_EQ(s.Campos()->Count(), 0);
}

// --- Cargar --------------------------------------------------------------------------------------

TEST_F(SeccionTest, CargarRowWithOnlyIdFormGivesEveryDefault) {
    cSeccion s;
    // Non-default values go in first, so the checks after the load can tell a member that was left
    // alone from one that was reset. CargarRes behaves differently and resets ControlPV and the
    // parameters.
    s.SQL = "SELECT 1";
    s.ModoRefresh = "Manual";
    s.VistaLst = "v";
    s.ControlPV = true;
    s.StrToParam("A=1");
    // Holding the list lets the later comparison prove that it is the same object, not a rebuilt
    // list with equal contents.
    auto params = s.Parametros();
    s.Cargar(FilaFormularios({{"IdForm", Variant("F01")}}));

    EXPECT_EQ(s.CodForm, "F01");
    EXPECT_EQ(s.Titulo, "");
    EXPECT_EQ(s.ObjetoSQL, "");
    EXPECT_EQ(s.TipoSQL, "");
    EXPECT_EQ(s.TablaPri, "");
    EXPECT_EQ(s.TablaSec, "");
    EXPECT_EQ(s.LlaveUnica, "");
    EXPECT_EQ(s.Llave1, "");
    EXPECT_EQ(s.Llave2, "");
    EXPECT_EQ(s.PrimerEnfoque, 0);
    EXPECT_FALSE(s.TieneSub);
    EXPECT_EQ(s.MostrarHasta, 0);
    EXPECT_EQ(s.VistaPred, util::VistaForm);  // NULL VerFormPred
    EXPECT_EQ(s.ContextoAyuda, 0);
    // Untouched by a database row.
    EXPECT_EQ(s.SQL, "SELECT 1");
    EXPECT_EQ(s.ModoRefresh, "Manual");
    EXPECT_EQ(s.VistaLst, "v");
    EXPECT_TRUE(s.ControlPV);
    EXPECT_EQ(s.Parametros(), params);
    EXPECT_TRUE(ui->Transcript().empty());
    // The form code became the first half of field identities.
    EXPECT_TRUE(s.Campos()->AddCampoRes("Cliente", "NOMCAMPO"));
    EXPECT_TRUE(s.Campos()->ExisteCmp("Cliente"));
    // The key joins the form code, a hyphen and the field name, "F01" and "Cliente" giving
    // "F01-Cliente". The lookup can succeed only if the loaded code reached the field collection.
    EXPECT_NE(s.Campos()->Item(Variant("F01-Cliente")), nullptr);
}

// Covers the columns outside the sub-form link, which has its own test because its columns depend
// on one another.
TEST_F(SeccionTest, CargarReadsEveryColumn) {
    cSeccion s;
    s.Cargar(FilaFormularios({{"IdForm", Variant("FACT")},
                              {"Titulo", Variant("Facturas")},
                              {"ObjetoSQL", Variant("facturas")},
                              {"Tipo_Obj_SQL", Variant("TABLA")},
                              {"Tabla", Variant("Facturas")},
                              {"Llave", Variant("IdFactura")},
                              {"Llave1", Variant("Numero")},
                              {"Llave2", Variant("Fecha")},
                              {"PrimerEnfoque", Variant(std::int32_t{3})},
                              {"MostrarHasta", Variant(std::int32_t{255})},
                              {"VerFormPred", Variant(false)},
                              {"ContextoAyuda", Variant(std::int32_t{2010})}}));
    EXPECT_EQ(s.CodForm, "FACT");
    EXPECT_EQ(s.Titulo, "Facturas");
    EXPECT_EQ(s.ObjetoSQL, "facturas");
    EXPECT_EQ(s.TipoSQL, "TABLA");
    // Only the table name is folded to lower case, "Facturas" becoming "facturas"; the title and
    // the key names keep the case of the row.
    EXPECT_EQ(s.TablaPri, "facturas");
    EXPECT_EQ(s.TablaSec, "");
    EXPECT_EQ(s.LlaveUnica, "IdFactura");
    EXPECT_EQ(s.Llave1, "Numero");
    EXPECT_EQ(s.Llave2, "Fecha");
    EXPECT_EQ(s.PrimerEnfoque, 3);
    EXPECT_EQ(s.MostrarHasta, 255);
    // False selects the sheet view, while a NULL in the same column selects the form view, so NULL
    // must not be read as False here.
    EXPECT_EQ(s.VistaPred, util::VistaHoja);
    EXPECT_EQ(s.ContextoAyuda, 2010);
}

// The text is cut at the first comma only: "Ventas,Detalle,Extra" gives "ventas" and
// "detalle,extra", and a blank after the comma stays in the second part. Lower-casing also has to
// handle letters outside ASCII. Of the two keys, a missing one takes the value of the other, and
// when both are given each keeps its own.
TEST_F(SeccionTest, CargarTableSplitAndKeyFallbacks) {
    struct Caso {
        std::map<std::string, Variant> fila;
        std::string pri, sec, unica, llave1;
    };
    const std::vector<Caso> casos = {
        {{{"Tabla", Variant("Ventas,Detalle,Extra")}}, "ventas", "detalle,extra", "", ""},
        {{{"Tabla", Variant("Ventas, Detalle")}}, "ventas", " detalle", "", ""},
        {{{"Tabla", Variant("   ")}}, "", "", "", ""},  // blanks only: as NULL
        {{{"Tabla", Variant("ÁREAS")}}, "áreas", "", "", ""},
        {{{"Llave1", Variant("Codigo")}}, "", "", "Codigo", "Codigo"},
        {{{"Llave", Variant("Id")}}, "", "", "Id", "Id"},
        {{{"Llave", Variant("Id")}, {"Llave1", Variant("Num")}}, "", "", "Id", "Num"},
    };
    for (const auto& c : casos) {
        // The case is const, so the row is built from a copy. IdForm has to be added because a
        // NULL there raises an error before the table is read.
        auto valores = c.fila;
        valores["IdForm"] = Variant("F");
        cSeccion s;
        // With an old value in place, the cases that expect "" prove that TablaSec is overwritten
        // even when the row names no second table.
        s.TablaSec = "old";
        s.Cargar(FilaFormularios(valores));
        SCOPED_TRACE(c.pri + "|" + c.sec + "|" + c.unica);
        EXPECT_EQ(s.TablaPri, c.pri);
        EXPECT_EQ(s.TablaSec, c.sec);
        EXPECT_EQ(s.LlaveUnica, c.unica);
        EXPECT_EQ(s.Llave1, c.llave1);
    }
}

// The link needs NomDet, NomCampoPri and NomCampoSec, tested in that order, and the first one
// missing gives the only message. A partial link is not kept: with NomCampoSec missing,
// NomCampoPri was "Id", yet both keys end empty and TieneSub stays false. Only a missing NomDet
// also empties ObjetoSQL.
TEST_F(SeccionTest, CargarSubFormLinkAndItsThreeMessages) {
    struct Caso {
        std::map<std::string, Variant> fila;
        const char* mensaje;  // nullptr: the link is complete
        bool tieneSub;
        std::string objetoSql, objetoSqlSub, padre, hija;
    };
    const Variant si(true);
    const std::vector<Caso> casos = {
        {{{"TieneDetalles", si}, {"NomDet", Variant("det")}, {"NomCampoPri", Variant("Id")},
          {"NomCampoSec", Variant("IdPadre")}},
         nullptr, true, "obj", "det", "Id", "IdPadre"},
        {{{"TieneDetalles", si}, {"NomCampoPri", Variant("Id")}, {"NomCampoSec", Variant("IdPadre")}},
         MsgSub, false, "", "previo", "", ""},
        {{{"TieneDetalles", si}, {"NomDet", Variant("det")}, {"NomCampoSec", Variant("IdPadre")}},
         MsgPadre, false, "obj", "det", "", ""},
        {{{"TieneDetalles", si}, {"NomDet", Variant("det")}, {"NomCampoPri", Variant("Id")}},
         MsgHija, false, "obj", "det", "", ""},
        // No detail (False or NULL): both keys emptied, NomDet not read.
        {{{"TieneDetalles", Variant(false)}, {"NomDet", Variant("det")}}, nullptr, false, "obj", "previo", "", ""},
        {{{"NomDet", Variant("det")}}, nullptr, false, "obj", "previo", "", ""},
    };
    for (const auto& c : casos) {
        // The fixture's ui serves all the cases, so the transcript is emptied first; otherwise the
        // expected size of 1 would also count messages from earlier cases.
        ui->Clear();
        if (c.mensaje) ui->QueueAnswer(ui::vbOK);
        auto valores = c.fila;
        valores["IdForm"] = Variant("F");
        valores["ObjetoSQL"] = Variant("obj");
        cSeccion s;
        // The old values show which members are written. "previo" survives where no detail name is
        // stored, whereas "p" and "h" are replaced in every case, by the new keys or by empty
        // text.
        s.ObjetoSqlSub = "previo";
        s.ClavePadre = "p";
        s.ClaveHija = "h";
        s.Cargar(FilaFormularios(valores));
        SCOPED_TRACE(c.mensaje ? c.mensaje : "no message");
        EXPECT_EQ(s.TieneSub, c.tieneSub);
        EXPECT_EQ(s.ObjetoSQL, c.objetoSql);
        EXPECT_EQ(s.ObjetoSqlSub, c.objetoSqlSub);
        EXPECT_EQ(s.ClavePadre, c.padre);
        EXPECT_EQ(s.ClaveHija, c.hija);
        if (c.mensaje) {
            ASSERT_EQ(ui->Transcript().size(), 1u);
            EXPECT_EQ(ui->Transcript()[0].prompt, c.mensaje);
            // The box has just the OK button, so the user is informed but has no choice that could
            // change how the load continues.
            EXPECT_EQ(ui->Transcript()[0].buttons, ui::vbOKOnly);
            EXPECT_EQ(ui->Transcript()[0].title, "Velmora");
        } else {
            EXPECT_TRUE(ui->Transcript().empty());
        }
        // Loading went on after the message.
        EXPECT_EQ(s.VistaPred, util::VistaForm);
    }
}

// A null record set and one without rows are both accepted quietly: no error is raised and the
// members keep their earlier values.
TEST_F(SeccionTest, CargarWithNothingOrNoRowsChangesNothing) {
    cSeccion s;
    s.Titulo = "keep";
    s.Cargar(nullptr);
    // An open record set with no rows is made by deleting the only row. The row held a different
    // title, so a read of stale data would show up as "nuevo".
    auto vacio = FilaFormularios({{"IdForm", Variant("X")}, {"Titulo", Variant("nuevo")}});
    vacio->MoveFirst();
    vacio->Delete();
    ASSERT_EQ(vacio->RecordCount(), 0);
    s.Cargar(vacio);
    EXPECT_EQ(s.Titulo, "keep");
    EXPECT_EQ(s.CodForm, "");
}

// In ADO the row just added stays current after Update, so the cursor stands on SEGUNDO when
// Cargar receives the set. Without the move to the start the wrong row would be loaded, and the
// caller's cursor is left on row 1 afterwards.
TEST_F(SeccionTest, CargarMovesToTheFirstRow) {
    auto rs = FilaFormularios({{"IdForm", Variant("PRIMERO")}});
    rs->AddNew();
    rs->SetValue("IdForm", Variant("SEGUNDO"));
    rs->Update();
    cSeccion s;
    s.Cargar(rs);
    EXPECT_EQ(s.CodForm, "PRIMERO");
    EXPECT_EQ(rs->AbsolutePosition(), 1);
}

// Loading assigns member by member and does not roll back. A caller that catches the error holds a
// section filled up to the column that failed.
TEST_F(SeccionTest, CargarErrorsReachTheCallerAndKeepWhatWasRead) {
    {
        cSeccion s;
        // IdForm is absent from the row values and therefore NULL. Unlike the other columns it has
        // no default, so the load fails with error 94, invalid use of Null.
        EXPECT_EQ(velmora::test::ErrorNumberOf([&] { s.Cargar(FilaFormularios({{"Titulo", Variant("t")}})); }), 94);
    }
    {
        cSeccion s;
        const int n = velmora::test::ErrorNumberOf([&] {
            s.Cargar(FilaFormularios({{"IdForm", Variant("F")}, {"Titulo", Variant("T")},
                                      {"PrimerEnfoque", Variant(std::int32_t{256})}}));
        });
        // Error 6 is overflow: 256 is one more than the largest value a byte can hold.
        EXPECT_EQ(n, 6);
        EXPECT_EQ(s.Titulo, "T");  // read before the failing one
        EXPECT_FALSE(s.TieneSub);
    }
    {
        // A record set without a column the row needs.
        auto rs = std::make_shared<ado::Recordset>();
        // The set has IdForm and nothing else, so the first column read after it cannot be found.
        // CodForm is already assigned by then, as the last check shows.
        rs->Fields()->Append("IdForm", ado::adVarChar, 20);
        rs->Open();
        rs->AddNew();
        rs->SetValue("IdForm", Variant("F"));
        rs->Update();
        cSeccion s;
        EXPECT_EQ(velmora::test::ErrorNumberOf([&] { s.Cargar(rs); }), ado::adErr::ItemNotFound);
        EXPECT_EQ(s.CodForm, "F");
    }
}

// --- CargarRes -----------------------------------------------------------------------------------

TEST_F(SeccionTest, CargarResReadsEveryKey) {
    cSeccion s;
    // All values arrive as text. The four control flags show the accepted spellings of true: "1",
    // "True", "-1" and "true". The Parametros line contains a second equals sign, so the
    // definition must split a line at its first one. The help context of 70000 needs more than 16
    // bits.
    s.CargarRes(Definicion("IdForm=FACT\nTitulo=Facturas\nObjetoSQL=facturas\nTipo_Obj_SQL=VISTA\n"
                           "ModoRefresh=Manual\nSepPar=|\nSQL=SELECT * FROM facturas\nTabla=Facturas,Lineas\n"
                           "Llave=Id\nLlave1=Numero\nLlave2=Fecha\nPrimerEnfoque=2\nMostrarHasta=9\n"
                           "VerFormPred=True\nVistaLst=vl\nVistaVal=vv\nVistaEst=ve\nVistaAux=va\nControlPV=1\n"
                           "ControlCxC=True\nControlExis=-1\nPermitirCN=true\nParametros=Cliente = c01, Activos\n"
                           "ContextoAyuda=70000\n"));
    EXPECT_EQ(s.CodForm, "FACT");
    EXPECT_EQ(s.Titulo, "Facturas");
    EXPECT_EQ(s.ObjetoSQL, "facturas");
    EXPECT_EQ(s.TipoSQL, "VISTA");
    EXPECT_EQ(s.ModoRefresh, "Manual");
    EXPECT_EQ(s.SepPar, "|");
    EXPECT_EQ(s.SQL, "SELECT * FROM facturas");
    EXPECT_EQ(s.TablaPri, "facturas");
    EXPECT_EQ(s.TablaSec, "lineas");
    EXPECT_EQ(s.LlaveUnica, "Id");
    EXPECT_EQ(s.Llave1, "Numero");
    EXPECT_EQ(s.Llave2, "Fecha");
    EXPECT_EQ(s.PrimerEnfoque, 2);
    EXPECT_EQ(s.MostrarHasta, 9);
    EXPECT_EQ(s.VistaPred, util::VistaForm);
    EXPECT_EQ(s.VistaLst, "vl");
    EXPECT_EQ(s.VistaVal, "vv");
    EXPECT_EQ(s.VistaEst, "ve");
    EXPECT_EQ(s.VistaAux, "va");
    EXPECT_TRUE(s.ControlPV);
    EXPECT_TRUE(s.ControlCxC);
    EXPECT_TRUE(s.ControlExis);
    EXPECT_TRUE(s.PermitirCN);
    EXPECT_EQ(s.ContextoAyuda, 70000);
    ASSERT_EQ(s.Parametros()->NumParametros(), 2);
    // Parameters are numbered from 1, so this is the item before the comma. Its value "c01" is
    // stored in upper case, while the name keeps its case.
    EXPECT_EQ(s.Parametros()->Parametro(1)->Nombre(), "Cliente");
    EXPECT_EQ(s.Parametros()->Parametro(1)->Valor(), Variant("C01"));
    EXPECT_TRUE(s.Campos()->AddCampoRes("Cliente", "NOMCAMPO"));
    EXPECT_TRUE(s.Campos()->ExisteCmp("Cliente"));
}

// An absent key resets its member, so configuration text describes the whole section and not a
// change to it. Loading over a used section turns ControlPV off and drops the two parameters set
// here.
TEST_F(SeccionTest, CargarResAbsentKeysGiveTheirDefaults) {
    cSeccion s;
    s.ControlPV = true;
    s.StrToParam("A=1, B");
    s.CargarRes(Definicion("Titulo=Solo"));
    EXPECT_EQ(s.Titulo, "Solo");
    EXPECT_EQ(s.CodForm, "");
    EXPECT_EQ(s.ModoRefresh, "Normal");
    EXPECT_EQ(s.VistaPred, util::VistaHoja);  // absent VerFormPred is False
    EXPECT_FALSE(s.ControlPV);
    EXPECT_EQ(s.Parametros()->NumParametros(), 0);  // rebuilt from ""
    EXPECT_EQ(s.PrimerEnfoque, 0);
    EXPECT_EQ(s.ContextoAyuda, 0);
}

// The comma and key rules match those of Cargar, but the values come as text, so an empty `Tabla=`
// takes the place of NULL.
TEST_F(SeccionTest, CargarResTableRuleAndKeyFallback) {
    struct Caso {
        std::string texto, pri, sec, unica, llave1;
    };
    const std::vector<Caso> casos = {
        {"Tabla=", "", "", "", ""},
        {"Tabla=Ventas,Detalle,Extra", "ventas", "detalle,extra", "", ""},
        {"Tabla=Ventas, Detalle", "ventas", " detalle", "", ""},
        {"Llave1=Codigo", "", "", "Codigo", "Codigo"},
        {"Llave=Id", "", "", "Id", "Id"},
    };
    for (const auto& c : casos) {
        cSeccion s;
        // The two key cases have no Tabla line at all and still expect "", so the old name must be
        // cleared when the key is absent.
        s.TablaPri = "old";
        s.CargarRes(Definicion(c.texto));
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(s.TablaPri, c.pri);
        EXPECT_EQ(s.TablaSec, c.sec);
        EXPECT_EQ(s.LlaveUnica, c.unica);
        EXPECT_EQ(s.Llave1, c.llave1);
    }
}

// The order of the checks is that of Cargar, with one difference: if NomDet is missing or empty,
// ObjetoSqlSub becomes "" here, where a row leaves "previo" in place. With TieneDetalles=False the
// detail name is ignored and "previo" remains.
TEST_F(SeccionTest, CargarResSubFormLinkMessages) {
    struct Caso {
        std::string texto;
        const char* mensaje;
        bool tieneSub;
        std::string objetoSql, objetoSqlSub, padre, hija;
    };
    const std::vector<Caso> casos = {
        {"TieneDetalles=True\nNomDet=det\nNomCampoPri=Id\nNomCampoSec=IdP", nullptr, true, "obj", "det", "Id", "IdP"},
        {"TieneDetalles=True", MsgSub, false, "", "", "", ""},
        {"TieneDetalles=True\nNomDet=", MsgSub, false, "", "", "", ""},
        {"TieneDetalles=True\nNomDet=det\nNomCampoSec=IdP", MsgPadre, false, "obj", "det", "", ""},
        {"TieneDetalles=True\nNomDet=det\nNomCampoPri=Id", MsgHija, false, "obj", "det", "", ""},
        {"TieneDetalles=False\nNomDet=det\nNomCampoPri=Id\nNomCampoSec=IdP", nullptr, false, "obj", "previo", "", ""},
    };
    for (const auto& c : casos) {
        ui->Clear();
        if (c.mensaje) ui->QueueAnswer(ui::vbOK);
        cSeccion s;
        s.ObjetoSqlSub = "previo";
        s.ClavePadre = "p";
        s.ClaveHija = "h";
        // The case text stands between two other keys. ObjetoSQL shows whether the failed link
        // emptied it, and VistaLst is there to show that the remaining keys are still read.
        s.CargarRes(Definicion("ObjetoSQL=obj\n" + c.texto + "\nVistaLst=after"));
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(s.TieneSub, c.tieneSub);
        EXPECT_EQ(s.ObjetoSQL, c.objetoSql);
        EXPECT_EQ(s.ObjetoSqlSub, c.objetoSqlSub);
        EXPECT_EQ(s.ClavePadre, c.padre);
        EXPECT_EQ(s.ClaveHija, c.hija);
        EXPECT_EQ(s.VistaLst, "after");  // loading went on
        if (c.mensaje) {
            ASSERT_EQ(ui->Transcript().size(), 1u);
            EXPECT_EQ(ui->Transcript()[0].prompt, c.mensaje);
            EXPECT_EQ(ui->Transcript()[0].buttons, ui::vbOKOnly);
        } else {
            EXPECT_TRUE(ui->Transcript().empty());
        }
    }
}

// A definition made of comments and blank lines counts as having no entries. ModoRefresh staying
// "" instead of "Normal" shows that not even the defaults for absent keys are applied.
TEST_F(SeccionTest, CargarResWithNothingOrNoEntriesChangesNothing) {
    cSeccion s;
    s.Titulo = "keep";
    s.CargarRes(nullptr);
    s.CargarRes(Definicion("; only a comment\n\n"));
    EXPECT_EQ(s.Titulo, "keep");
    EXPECT_EQ(s.ModoRefresh, "");
}

// Error 13 is a type mismatch and error 6 an overflow. "abc" is no number, whereas 256 and -1 are
// numbers outside the range, as is 3000000000, which exceeds the 32-bit limit of 2147483647. An
// empty `ControlPV=` fails with 13, although leaving the key out gives False.
TEST_F(SeccionTest, CargarResConversionErrors) {
    struct Caso {
        std::string texto;
        int numero;
    };
    const std::vector<Caso> casos = {
        {"PrimerEnfoque=abc", 13}, {"PrimerEnfoque=256", 6}, {"MostrarHasta=-1", 6},
        {"TieneDetalles=quizas", 13}, {"ContextoAyuda=3000000000", 6}, {"ControlPV=", 13},
    };
    for (const auto& c : casos) {
        cSeccion s;
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(velmora::test::ErrorNumberOf([&] { s.CargarRes(Definicion("Titulo=T\n" + c.texto)); }), c.numero);
        // The title was assigned before the bad value was reached, so a failed load from text
        // leaves a partly filled section too.
        EXPECT_EQ(s.Titulo, "T");
    }
}

// --- StrToParam ----------------------------------------------------------------------------------

TEST(cSeccionStrToParam, ItemsNamesValuesAndFlags) {
    // The flag records whether the item had an equals sign, because the value cannot tell: "Zona="
    // and "Activos" both end with an empty value, but only the first was given one.
    struct Esperado {
        std::string nombre;
        std::string valor;
        bool tieneValor;
    };
    struct Caso {
        std::string texto;
        std::vector<Esperado> params;
    };
    // Items are cut at commas, trimmed, and blank ones skipped. "A=x=y" gives A with the value X,
    // so text after a second equals sign is dropped. In "=v" the name is empty and the parameter
    // is still added. Values are put in upper case, including accented letters.
    const std::vector<Caso> casos = {
        {"Cliente = c01, Activos", {{"Cliente", "C01", true}, {"Activos", "", false}}},
        {"A=x=y", {{"A", "X", true}}},
        {"ab", {}},                         // fewer than 3 characters
        {" , ,  ,", {}},                    // commas and blanks only
        {"Zona=, Fecha=  sí ", {{"Zona", "", true}, {"Fecha", "SÍ", true}}},
        {"=v,,Nom", {{"", "V", true}, {"Nom", "", false}}},
    };
    for (const auto& c : casos) {
        cSeccion s;
        s.StrToParam(c.texto);
        SCOPED_TRACE(c.texto);
        const auto& lista = *s.Parametros();
        // A wrong count ends the test here, because the loop would otherwise ask for parameters
        // that do not exist.
        ASSERT_EQ(lista.NumParametros(), static_cast<std::int32_t>(c.params.size()));
        for (std::size_t i = 0; i < c.params.size(); ++i) {
            const auto& p = *lista.Parametro(static_cast<std::int32_t>(i + 1));
            EXPECT_EQ(p.Nombre(), c.params[i].nombre);
            EXPECT_EQ(p.Tipo(), "TEXTO");
            EXPECT_EQ(p.Valor(), Variant(c.params[i].valor));
            EXPECT_EQ(p.Marca7(), c.params[i].tieneValor);
            EXPECT_EQ(p.Etiqueta(), Variant(std::string()));
            EXPECT_EQ(p.Valor4(), Variant(std::string()));
            EXPECT_EQ(p.Tabla(), "");
            EXPECT_EQ(p.Objeto(), nullptr);
        }
    }
}

// Each call builds a new list instead of clearing the present one, so code that kept the earlier
// pointer still sees A and B. The reverse also holds: a kept pointer does not see later changes of
// text.
TEST(cSeccionStrToParam, ReplacesTheList) {
    cSeccion s;
    s.StrToParam("A=1,B=2");
    auto antes = s.Parametros();
    s.StrToParam("C=3");
    EXPECT_NE(s.Parametros(), antes);
    EXPECT_EQ(antes->NumParametros(), 2);  // the old list is left as it was
    ASSERT_EQ(s.Parametros()->NumParametros(), 1);
    EXPECT_EQ(s.Parametros()->Parametro(1)->Nombre(), "C");
}

TEST(cSeccionStrToParam, At256ItemsFineAt257Overflow) {
    std::string texto;
    // Builds "P0,P1,...,P255": 256 items with 255 commas, since the first gets none in front. One
    // more comma then adds an empty 257th item.
    for (int i = 0; i < 256; ++i) texto += (i ? "," : "") + std::string("P") + std::to_string(i);
    cSeccion s;
    s.StrToParam(texto);
    EXPECT_EQ(s.Parametros()->NumParametros(), 256);

    // 257 items, even empty ones, overflow before anything is added.
    const auto e = velmora::test::ErrorOf([&] { s.StrToParam(texto + ","); });
    EXPECT_EQ(e.Number(), 6);
    EXPECT_EQ(e.Description(), "Overflow");
    // The earlier 256 parameters are gone as well: the list has already been replaced by an empty
    // one when the overflow is raised, so a caller cannot go on with the old parameters.
    EXPECT_EQ(s.Parametros()->NumParametros(), 0);
}

} // namespace
} // namespace velmora::sections
