// cFormulario::CargarConfRES: forms from configuration files - the sample files of examples/config
// (also checked against the same forms loaded from the sample database) and files the tests write:
// the six sections and their keys, the field loop, the items section, SQLDEF, the subtotal lines
// into ClnRsST, the empty-file message and the Abort / Retry / Ignore policy.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "FormsFixture.h"
#include "companion/CompanionTestSupport.h"
#include "velmora/ado/Enums.h"
#include "velmora/ado/Fields.h"
#include "velmora/ado/Recordset.h"
#include "velmora/companion/ArchivoConf.h"
#include "velmora/companion/cDefinicion.h"
#include "velmora/companion/cParametros.h"
#include "velmora/context/mApp.h"
#include "velmora/fields/TablaPrmt.h"
#include "velmora/fields/TablasPrmt.h"
#include "velmora/fields/cCampo.h"
#include "velmora/fields/cCampos.h"
#include "velmora/forms/cFormulario.h"
#include "velmora/runtime/Conversions.h"
#include "velmora/runtime/Variant.h"
#include "velmora/sections/cSeccion.h"
#include "velmora/ui/MsgBoxEnums.h"

namespace velmora::formstest {
namespace {

using forms::cFormulario;
using runtime::Variant;
using velmora::test::ErrorNumberOf;

// One row of an in-memory permission record set (rights as the menu query gives them: -1 or 0).
struct Permiso {
    // Matched against the code given to CargarConf, letter case included: a row for "F01" does not
    // serve "f01".
    std::string codForm;
    int add, edit, del;     // master
    int adds, edits, dels;  // detail
};

// Builds a disconnected record set with no SQL behind it. The column names have to be those the
// loader looks up, and the caller shares ownership through the pointer.
std::shared_ptr<ado::Recordset> Permisos(const std::vector<Permiso>& filas) {
    auto rs = std::make_shared<ado::Recordset>();
    // A reference to the set's own collection: the columns have to be appended there, not to a
    // copy.
    auto& f = *rs->Fields();
    f.Append("CodForm", ado::adVarChar, 20);
    for (const char* c : {"PermitirADD", "PermitirEDIT", "PermitirDELETE", "PermitirADDS", "PermitirEDITS",
                          "PermitirDELETES"})
        f.Append(c, ado::adInteger);
    // In ADO the columns of a set made by hand are appended while it is closed, so Open comes
    // after the Append calls and before the first AddNew.
    rs->Open();
    for (const auto& p : filas) {
        rs->AddNew();
        rs->SetValue("CodForm", Variant(p.codForm));
        // The braces fix the type as a 32-bit integer, so Variant gets the same numeric type that
        // the adInteger columns hold.
        rs->SetValue("PermitirADD", Variant(std::int32_t{p.add}));
        rs->SetValue("PermitirEDIT", Variant(std::int32_t{p.edit}));
        rs->SetValue("PermitirDELETE", Variant(std::int32_t{p.del}));
        rs->SetValue("PermitirADDS", Variant(std::int32_t{p.adds}));
        rs->SetValue("PermitirEDITS", Variant(std::int32_t{p.edits}));
        rs->SetValue("PermitirDELETES", Variant(std::int32_t{p.dels}));
        // Update commits the row begun by AddNew; the next AddNew then starts from a finished row.
        rs->Update();
    }
    return rs;
}

// The fields of a collection, in list order.
std::vector<std::shared_ptr<fields::cCampo>> Lista(fields::cCampos& c) {
    // Copies the shared pointers into a vector, because the comparisons walk two collections in
    // step by position, which a range loop over one cCampos does not offer.
    std::vector<std::shared_ptr<fields::cCampo>> out;
    for (auto campo : c) out.push_back(campo);
    return out;
}

// Names in list order, for comparing a whole collection with one EXPECT_EQ. An empty pointer turns
// into a text that matches no expected name, so the test fails with a readable list instead of
// dereferencing it.
std::vector<std::string> Nombres(fields::cCampos& c) {
    std::vector<std::string> out;
    for (auto campo : c) out.push_back(campo ? campo->Nombre : "<not a field>");
    return out;
}

// The rows of a subtotal record set, each as "IdxST|IndexC|EtiquetaST|AnchoTitST|AnchoST|
// OperacionST|FormatoST" (Null as "-", numbers through CDbl so Long and Double compare the same).
std::vector<std::string> FilasST(const std::shared_ptr<ado::Recordset>& rs) {
    std::vector<std::string> out;
    // A null set and a set without rows both give an empty list. Tests that care about the
    // difference check the pointer themselves; the comparison of database and file loads relies on
    // the two counting as equal.
    if (!rs || rs->RecordCount() == 0) return out;
    rs->MoveFirst();
    // The walk leaves the cursor past the last row, so a caller that reads a value afterwards has
    // to move to a row first.
    for (; !rs->IsEOF(); rs->MoveNext()) {
        std::string fila;
        for (const char* c : {"IdxST", "IndexC", "EtiquetaST", "AnchoTitST", "AnchoST", "OperacionST", "FormatoST"}) {
            const Variant& v = rs->Value(c);
            // The bar goes before a part only when text is already there. This works because the
            // first column, IdxST, yields at least one character: a number or "-".
            if (!fila.empty()) fila += '|';
            // Null is tested before the type so that a part absent from the file shows as "-" and
            // stays distinct from 0 and from empty text: the line "3¬5" reads back as
            // "3|5|-|-|-|-|-".
            if (v.IsNull())
                fila += '-';
            else if (v.Type() == runtime::VarType::String)
                fila += v.AsString();
            else
                fila += runtime::CStr(Variant(runtime::CDbl(v)));
        }
        out.push_back(fila);
    }
    return out;
}

// File tests: the library state of FormsTest, a permission record set in memory and a folder for
// the files a test writes.
class CargarConfRESTest : public FormsTest {
protected:
    void SetUp() override {
        // The base class prepares the library state first; the permission set below is put on top
        // of it and would be at risk of being replaced in the opposite order.
        FormsTest::SetUp();
        // The rights are mixed on purpose for checking: F01 gives the master add and delete but
        // not edit, and the detail edit only. A loader that swapped two columns, or master and
        // detail, would give a different pattern. FACTURAS has full master rights and the same
        // detail rights as F01.
        context::mApp::Current().FormsRS =
            Permisos({{"F01", -1, 0, -1, 0, -1, 0}, {"FACTURAS", -1, -1, -1, 0, -1, 0}});
    }

    // Writes `text` (bytes as they stand) to `name` in the folder and returns its full path.
    std::string Archivo(const std::string& name, const std::string& text) { return dir.Write(name, text).string(); }

    // A form loaded through CargarConf from a file written with `text`.
    std::shared_ptr<cFormulario> Cargar(const std::string& text, bool* result = nullptr, const std::string& cod = "F01") {
        // The form is returned even when the load fails, so a test can look at what was left in
        // it. The name form.cfg is reused, so a second call within a test replaces the text of the
        // first. Answers to expected prompts have to be queued before the call, since the load
        // runs to its end in here.
        auto f = std::make_shared<cFormulario>();
        const bool r = f->CargarConf(cod, Archivo("form.cfg", text));
        if (result) *result = r;
        return f;
    }

    // Belongs to the fixture object, which GoogleTest makes anew for each test, so files written
    // by one test are not found through this member in another.
    companion::test::TempDir dir;
};

// A master section of form F01 whose field lines pair NOMCAMPO, TIPO, TABLA, CAMPO, ORIGEN.
std::string Maestro(const std::string& lineas, const std::string& extra = "") {
    // The result ends inside SECCION1, so callers can add further sections behind it, and `lineas`
    // has to bring its own line ends. `extra` lands before DefCmp. A field line may hold fewer
    // values than the five names here, as "Cmp0=Codigo¬TEXTO" does; more values than names raise
    // error 9.
    return "[SECCION1]\nIdForm=F01\nTitulo=Uno\nTabla=T01\nLlave=Codigo\n" + extra +
           "DefCmp=NOMCAMPO¬TIPO¬TABLA¬CAMPO¬ORIGEN\n" + lineas;
}

// --- The sample files ----------------------------------------------------------------------------

struct Muestra {
    // Relative to the application path; the same entry also serves the database comparison, where
    // `codigo` alone selects the form.
    const char* archivo;
    const char* codigo;
    std::vector<std::string> campos;  // master field names in order
    int detalle;                      // number of detail fields
    // Rows expected in ClnRsST; above zero it also means that TieneST is set.
    int subtotales;
    const char* llave;         // the unique-key field
    std::uint8_t idxLlave;     // its Index
    const char* sepLlave;      // its delimiter
    const char* tablaLlave;    // the key table it registers
};

// Built once, on the first call, and shared by the file tests and the database comparison. The
// expected values mirror the sample files, so a change to a field list, key or subtotal there
// needs the same change here. FACTURAS is the one entry with detail fields.
const std::vector<Muestra>& Muestras() {
    static const std::vector<Muestra> m = {
        {"config/clientes.cfg", "CLIENTES",
         {"IdCliente", "Nombre", "Nit", "Direccion", "Ciudad", "Telefono", "Email", "Sucursal", "CupoCredito",
          "FechaIngreso", "Activo", "PuestoRegistro", "MesRegistro", "Observaciones"},
         0, 0, "IdCliente", 0, "'", "clientes"},
        {"config/productos.cfg", "PRODUCTOS",
         {"IdProducto", "Descripcion", "Unidad", "Precio", "PorcentajeIva", "Existencia", "Activo"}, 0, 0,
         "IdProducto", 0, "'", "productos"},
        {"config/facturas.cfg", "FACTURAS",
         {"IdFactura", "TipoComprobante", "Numero", "Fecha", "IdCliente", "Sucursal", "Puesto", "FormaPago",
          "Subtotal", "Iva", "Total", "Anulada", "Observaciones"},
         7, 3, "IdFactura", 0, "", "facturas"},
        {"config/movcontable.cfg", "MOVCONTABLE",
         {"IdMovimiento", "TipoComprobante", "Numero", "Fecha", "Cuenta", "IdCliente", "Detalle", "Debito",
          "Credito"},
         0, 2, "IdMovimiento", 0, "", "movimientos_contables"},
        {"config/caja.cfg", "CAJA",
         {"IdMovimiento", "Fecha", "Sucursal", "Puesto", "Afectar", "Mes", "TipoMovimiento", "Concepto",
          "IdCliente", "Valor", "Anulado"},
         0, 2, "IdMovimiento", 0, "", "movimientos_caja"},
    };
    return m;
}

// Runs without a database: the whole definition has to come from the file, and the final check on
// the transcript shows that none of the five loads put up a message.
TEST_F(CargarConfRESTest, EverySampleFileLoadsItsForm) {
    for (const auto& m : Muestras()) {
        // Names the sample in failure output, since the same expectations run for five files.
        SCOPED_TRACE(m.archivo);
        auto f = std::make_shared<cFormulario>();
        // A relative name is looked for in the application path (examples/).
        ASSERT_TRUE(f->CargarConf(m.codigo, m.archivo));
        EXPECT_EQ(f->Origen, util::CfgRES);
        auto& s = *f->SeccionM();
        EXPECT_EQ(s.CodForm, m.codigo);
        EXPECT_EQ(Nombres(*s.Campos()), m.campos);
        EXPECT_EQ(s.LlaveUnica, m.llave);
        EXPECT_EQ(s.IdxLlaveUnica, m.idxLlave);
        EXPECT_EQ(s.SepLlave, m.sepLlave);
        // A fatal check, because the next line takes the first table; the collection counts from
        // 1.
        ASSERT_EQ(s.Campos()->Tbls()->Count(), 1);
        EXPECT_EQ(s.Campos()->Tbls()->Item(Variant(std::int32_t{1}))->Key, m.tablaLlave);
        // Every sample field is stored in its table: one rsg row each.
        EXPECT_EQ(s.Campos()->rsg()->RecordCount(), static_cast<std::int32_t>(m.campos.size()));
        // Campos(2) is the detail's collection and Campos(1) the master's. Forms without a detail
        // still have the collection, with no fields in it.
        EXPECT_EQ(f->Campos(2)->Count(), m.detalle);
        EXPECT_EQ(f->SeccionIT()->Campos()->Count(), 0);
        // The pointer is used unchecked because a load from a file leaves a record set even when
        // the form has no subtotals, whereas a load from the database leaves a null pointer in
        // that case.
        EXPECT_EQ(f->ClnRsST->RecordCount(), m.subtotales);
        EXPECT_EQ(f->TieneST, m.subtotales > 0);
        ASSERT_NE(f->SqlDef, nullptr);
    }
    EXPECT_TRUE(backend->Transcript().empty()) << backend->TranscriptText();
}

// Takes the one sample that has a detail, subtotals and SQL definitions together and checks the
// values themselves, where the loop over the samples compares mostly counts and names.
TEST_F(CargarConfRESTest, FacturasHasItsDetailSubtotalsAndSqlDefinitions) {
    auto f = std::make_shared<cFormulario>();
    ASSERT_TRUE(f->CargarConf("FACTURAS", "config/facturas.cfg"));
    EXPECT_EQ(f->FormPrg, "frmFacturas");
    EXPECT_EQ(f->IdComplemento, 0);
    EXPECT_EQ(f->ContextoAyuda, 2010);
    EXPECT_EQ(f->QueryST, "");

    auto& m = *f->SeccionM();
    EXPECT_TRUE(m.TieneSub);
    EXPECT_EQ(m.ObjetoSqlSub, "facturas_detalle");
    EXPECT_EQ(m.ClavePadre, "IdFactura");
    EXPECT_EQ(m.ClaveHija, "IdFactura");

    auto& d = *f->SeccionD();
    // The detail has a code of its own, yet neither its field identities nor its rights use it, as
    // the checks further down show.
    EXPECT_EQ(d.CodForm, "FACTURASDET");
    EXPECT_EQ(d.Titulo, "Detalle de la factura");
    EXPECT_EQ(d.ContextoAyuda, 2011);
    EXPECT_EQ(d.VistaPred, util::VistaHoja);
    EXPECT_EQ(Nombres(*d.Campos()), (std::vector<std::string>{"IdLinea", "IdFactura", "IdProducto", "Cantidad",
                                                                "PrecioUnitario", "PorcentajeIva", "Valor"}));
    EXPECT_EQ(d.LlaveUnica, "IdLinea");
    EXPECT_EQ(d.SepLlave, "");
    // The detail's field identities are made with the form's own code.
    ASSERT_NE(d.Campos()->Item(Variant("FACTURAS-Valor")), nullptr);
    EXPECT_EQ(d.Campos()->Item(Variant("FACTURAS-Valor"))->Formula, "{Cantidad}*{PrecioUnitario}");
    // The detail's rights are the detail columns of the master form's permission row.
    EXPECT_TRUE(m.PermitirADD && m.PermitirEDIT && m.PermitirDELETE);
    // The FACTURAS row of SetUp holds 0, -1, 0 in its detail columns and -1 in its three master
    // columns, so a detail that had taken the master's rights would fail here.
    EXPECT_FALSE(d.PermitirADD);
    EXPECT_TRUE(d.PermitirEDIT);
    EXPECT_FALSE(d.PermitirDELETE);
    EXPECT_EQ(f->InterfaceItems, "");

    // IdxST follows the numbering of the ST lines from 0, and the rows come out in that order. The
    // labels with accents also show that the text was converted to UTF-8 on reading.
    EXPECT_EQ(FilasST(f->ClnRsST), (std::vector<std::string>{"0|6|Total líneas|1400|1600|1|#,##0.00",
                                                             "1|2|Líneas|900|700|2|0",
                                                             "2|4|Precio promedio|1500|1500|3|#,##0.00"}));
    // The running values are not in the file: Null.
    f->ClnRsST->MoveFirst();
    // FilasST has run the set to its end, so the MoveFirst above is needed for this read to have a
    // current row.
    EXPECT_TRUE(f->ClnRsST->Value("SumaST").IsNull());

    ASSERT_NE(f->SqlDef, nullptr);
    EXPECT_EQ(f->SqlDef->Cantidad(), 2);
    // The stored text contains "=" itself and comes back whole, so only the first "=" of the line
    // divides key from value.
    EXPECT_EQ(runtime::CStr(f->SqlDef->ValorClave("SiguienteNumero", Variant(""))),
              "SELECT IFNULL(MAX(Numero), 1000) + 1 AS Siguiente FROM facturas WHERE TipoComprobante = 'FV'");
}

TEST_F(CargarConfRESTest, WindowsFileLoadsLikeItsUtf8Copy) {
    // Reads the raw bytes, before any conversion, so that the two checks below are about the file
    // itself and not about the loader.
    const std::string bytes = ExampleFile("config/productos.cfg");
    // The sample really is a Windows-1252 file: the separator is the single byte 0xAC.
    ASSERT_NE(bytes.find("\xAC"), std::string::npos);
    // Needed beside the check above: in UTF-8 the separator is C2 AC, whose second byte would
    // satisfy a search for AC alone.
    ASSERT_EQ(bytes.find("\xC2\xAC"), std::string::npos);

    auto ansi = std::make_shared<cFormulario>();
    ASSERT_TRUE(ansi->CargarConf("PRODUCTOS", "config/productos.cfg"));
    auto utf8 = std::make_shared<cFormulario>();
    // The same text written out as UTF-8. The loader is given no hint about the encoding, so both
    // files passing means that it tells them apart by content.
    ASSERT_TRUE(utf8->CargarConf("PRODUCTOS", Archivo("productos-utf8.cfg", companion::ArchivoConf::ATextoUtf8(bytes))));

    const auto a = Lista(*ansi->Campos(1));
    const auto u = Lista(*utf8->Campos(1));
    ASSERT_EQ(a.size(), 7u);
    // Equal sizes are a fatal check because the loop indexes both lists with the same counter.
    ASSERT_EQ(a.size(), u.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i]->ID(), u[i]->ID());
        EXPECT_EQ(a[i]->Titulo, u[i]->Titulo);
        EXPECT_EQ(a[i]->SqlEL, u[i]->SqlEL);
    }
    // Guards against both loads being wrong in the same way: two equally garbled titles would pass
    // the loop above.
    EXPECT_EQ(a[0]->Titulo, "Código");
    EXPECT_EQ(a[1]->Titulo, "Descripción");
    // Llave is empty: the key is the one named in Llave1.
    EXPECT_EQ(ansi->SeccionM()->LlaveUnica, "IdProducto");
    EXPECT_EQ(ansi->SeccionM()->VistaPred, util::VistaHoja);
}

// --- GENERAL and the other keys --------------------------------------------------------------------

TEST_F(CargarConfRESTest, GeneralKeysAndTheirDefaults) {
    // Three loads: the GENERAL keys with values, QueryST given in two sections, and a file with
    // next to nothing in it.
    auto f = Cargar("[GENERAL]\nFormPrg=frmUno\nQueryST=SELECT 1\nParametros=Cliente=c01\nFiltro=FECHA|PUESTO\n"
                    "IdComplemento=7\nContextoAyuda=123456\n" +
                    Maestro(""));
    EXPECT_EQ(f->FormPrg, "frmUno");
    // The value holds a second "=" and is kept whole as "Cliente=c01".
    EXPECT_EQ(f->StrParametros, "Cliente=c01");
    EXPECT_EQ(f->FiltroForm, "FECHA|PUESTO");
    EXPECT_EQ(f->IdComplemento, 7);
    EXPECT_EQ(f->ContextoAyuda, 123456);
    // QueryST of GENERAL is replaced by that of SUBTOTALES, also when SUBTOTALES has none.
    EXPECT_EQ(f->QueryST, "");

    auto g = Cargar("[GENERAL]\nQueryST=SELECT 1\n[SUBTOTALES]\nQueryST=SELECT 2\n" + Maestro(""));
    EXPECT_EQ(g->QueryST, "SELECT 2");

    // Nothing at all: the defaults.
    auto h = Cargar("; only a comment before any section\n[SECCION1]\nIdForm=F01\n");
    EXPECT_EQ(h->FormPrg, "");
    // 255 is what the loader sets when the key is absent. A form whose GENERAL section was not
    // reached has 0 instead, which other tests use to tell the two states apart.
    EXPECT_EQ(h->IdComplemento, 255);
    EXPECT_EQ(h->ContextoAyuda, 0);
    EXPECT_EQ(h->SeccionM()->CodForm, "F01");
    EXPECT_EQ(h->Campos(1)->Count(), 0);
    EXPECT_FALSE(h->TieneST);
    // Without a SUBTOTALES section the record set still exists and is empty; the same holds for
    // SqlDef, so callers can use both after a successful file load.
    ASSERT_NE(h->ClnRsST, nullptr);
    EXPECT_EQ(h->ClnRsST->RecordCount(), 0);
    ASSERT_NE(h->SqlDef, nullptr);
    EXPECT_EQ(h->SqlDef->Cantidad(), 0);
    EXPECT_TRUE(backend->Transcript().empty()) << backend->TranscriptText();
}

TEST_F(CargarConfRESTest, MasterRightsComeFromThePermissionRow) {
    // The F01 row has -1, 0, -1 for add, edit and delete; -1 reads as True.
    auto f = Cargar(Maestro(""));
    EXPECT_TRUE(f->SeccionM()->PermitirADD);
    EXPECT_FALSE(f->SeccionM()->PermitirEDIT);
    EXPECT_TRUE(f->SeccionM()->PermitirDELETE);

    // No row for the code (codes compare exactly): the section keeps what it had.
    auto g = std::make_shared<cFormulario>();
    // Set before the load so that a kept value can be told from the False of a new section.
    g->SeccionM()->PermitirEDIT = true;
    // The file still says IdForm=F01, for which a row exists. That the rights are not applied
    // shows that the row is looked up by the code passed in, not by the one in the file.
    ASSERT_TRUE(g->CargarConf("f01", Archivo("g.cfg", Maestro(""))));
    EXPECT_FALSE(g->SeccionM()->PermitirADD);
    EXPECT_TRUE(g->SeccionM()->PermitirEDIT);
}

TEST_F(CargarConfRESTest, CalledDirectlyTheLoaderLeavesOrigenAlone) {
    auto f = std::make_shared<cFormulario>();
    // CargarConf receives the code as an argument; a direct call of the loader has no such
    // argument, so the code is set on the form first.
    f->CodForm = "F01";
    ASSERT_TRUE(f->CargarConfRES(Archivo("f.cfg", Maestro("Cmp0=Codigo¬TEXTO\n"))));
    // CfgBD is the value a new form starts with. Setting Origen is the work of CargarConf, so code
    // that calls the loader directly can't read the source from it.
    EXPECT_EQ(f->Origen, util::CfgBD);
    EXPECT_EQ(f->Campos(1)->Count(), 1);
}

// --- Field lines -----------------------------------------------------------------------------------

TEST_F(CargarConfRESTest, FieldLinesEndAtTheFirstMissingNumber) {
    // Cmp2 is absent, so reading stops there and Cmp3 is not reached, although it is well formed.
    // Renumber the lines after removing one, or the fields behind the gap are lost.
    auto f = Cargar(Maestro("Cmp0=Nombre¬TEXTO¬t01¬Nombre\n"
                            "Cmp1=CODIGO¬NUMERO¬t01¬Codigo¬LLAVE\n"
                            "Cmp3=Perdido¬TEXTO\n"));
    EXPECT_EQ(Nombres(*f->Campos(1)), (std::vector<std::string>{"Nombre", "CODIGO"}));
    auto& s = *f->SeccionM();
    // The key field is matched ignoring letter case.
    EXPECT_EQ(s.IdxLlaveUnica, 1);
    EXPECT_EQ(s.SepLlave, "");
    // Item takes the identity "form code-field name", here with the field name spelled as in
    // NOMCAMPO.
    ASSERT_NE(f->Campos(1)->Item(Variant("F01-CODIGO")), nullptr);
    EXPECT_EQ(f->Campos(1)->Item(Variant("F01-CODIGO"))->IndexCmp(), 1);
    ASSERT_NE(s.Campos()->Tbls()->Item(Variant("t01")), nullptr);
    // Both fields name t01, but the table is registered once, with the field whose ORIGEN is LLAVE
    // as its key.
    EXPECT_EQ(s.Campos()->Tbls()->Count(), 1);
    EXPECT_EQ(s.Campos()->Tbls()->Item(Variant("t01"))->CampoLlave, "CODIGO");

    // Without DefCmp no field line is read.
    auto g = Cargar("[SECCION1]\nIdForm=F01\nCmp0=Nombre¬TEXTO\n");
    EXPECT_EQ(g->Campos(1)->Count(), 0);
}

TEST_F(CargarConfRESTest, ARepeatedFieldIsSkippedAndTheRestLoads) {
    // Queued before the load because the message comes up in the middle of it.
    backend->QueueAnswer(ui::vbOK);
    bool ok = false;
    auto f = Cargar(Maestro("Cmp0=Codigo¬TEXTO\n"
                            "Cmp1=Codigo¬NUMERO\n"
                            "Cmp2=Nombre¬TEXTO\n"
                            "Cmp3=Saldo¬NUMERO\n"),
                    &ok);
    // The repeated name costs only its own line; the load goes on and still reports success.
    EXPECT_TRUE(ok);
    EXPECT_EQ(Nombres(*f->Campos(1)), (std::vector<std::string>{"Codigo", "Nombre", "Saldo"}));
    // The message shows once: the line is not asked for again.
    EXPECT_EQ(Shown(), (std::vector<std::string>{"[Velmora] El Campo << F01-Codigo >> Esta repetido {OK} -> OK"}));
    // The repeated line still counted as a built field.
    ASSERT_NE(f->Campos(1)->Item(Variant("F01-Saldo")), nullptr);
    EXPECT_EQ(f->Campos(1)->Item(Variant("F01-Saldo"))->IndexCmp(), 3);
}

TEST_F(CargarConfRESTest, ALineTheBuilderGivesUpOnIsSkipped) {
    // Three values against two keys: the builder's own prompt, answered Abort, gives no field.
    backend->QueueAnswer(ui::vbAbort);
    // Starts as false so that the true expected below has to come from the load.
    bool ok = false;
    auto f = Cargar("[SECCION1]\nIdForm=F01\nDefCmp=NOMCAMPO¬TIPO\n"
                    "Cmp0=Codigo¬TEXTO\nCmp1=Malo¬TEXTO¬sobra\nCmp2=Nombre¬TEXTO\n",
                    &ok);
    // Abort here ends only the building of this field. The same answer to a prompt of the loader
    // itself makes CargarConf return false.
    EXPECT_TRUE(ok);
    EXPECT_EQ(Nombres(*f->Campos(1)), (std::vector<std::string>{"Codigo", "Nombre"}));
    ASSERT_EQ(Shown().size(), 1u);
    // The title "[Error inesperado]" marks the builder's prompt; those of the loader carry
    // "[Velmora]".
    EXPECT_EQ(Shown()[0], "[Error inesperado] Ocurrio el error 9: Subscript out of range {Abort|Retry|Ignore} -> Abort");
}

TEST_F(CargarConfRESTest, WithDebugModeTheBadLineErrorReachesTheCaller) {
    // With this switch on, an error is raised to the caller where otherwise a prompt would ask
    // what to do.
    context::mApp::Current().ModoDepuracion = true;
    auto f = std::make_shared<cFormulario>();
    const std::string file =
        Archivo("f.cfg", "[SECCION1]\nIdForm=F01\nDefCmp=NOMCAMPO¬TIPO\nCmp0=Codigo¬TEXTO\nCmp1=Malo¬TEXTO¬sobra\n");
    EXPECT_EQ(ErrorNumberOf([&] { f->CargarConf("F01", file); }), 9);
    // The error does not undo earlier work: Codigo, read before the bad line, stays in the form.
    EXPECT_EQ(f->Campos(1)->Count(), 1);
    EXPECT_TRUE(backend->Transcript().empty());
}

// --- Detail and items ------------------------------------------------------------------------------

const char* kConDetalle =
    "[SECCION1]\nIdForm=FACTURAS\nLlave=Id\nTieneDetalles=True\nNomDet=lineas\nNomCampoPri=Id\nNomCampoSec=IdFac\n"
    "ContextoAyuda=77\nDefCmp=NOMCAMPO¬TIPO\nCmp0=Id¬NUMERO\n";

TEST_F(CargarConfRESTest, DetailWithItems) {
    // kConDetalle sets TieneDetalles, without which SECCION2 would not be read, and ends inside
    // SECCION1 so that the next section can follow directly. The code is FACTURAS because the
    // detail's identities are checked against it.
    auto f = Cargar(std::string(kConDetalle) +
                        "[SECCION2]\nIdForm=LINEAS\nLlave=Renglon\nDefCmp=NOMCAMPO¬TIPO\n"
                        "Cmp0=IdFac¬NUMERO\nCmp1=Renglon¬NUMERO\nInterfaceItems=IItemsFactura\n"
                        "[ITEMS]\nVistaLst=v_lst\nVistaVal=v_val\nVistaEst=v_est\nVistaAux=v_aux\nControlPV=True\n"
                        "ControlCxC=1\nControlExis=False\nPermitirCN=True\nParametros=Bodega=b1, Lote\nIndexST=4\n"
                        "DefCmp=NOMCAMPO¬TIPO\nCmp0=Articulo¬TEXTO\nCmp1=renglon¬NUMERO\n",
                    nullptr, "FACTURAS");
    auto& d = *f->SeccionD();
    EXPECT_EQ(d.CodForm, "LINEAS");
    // No help context of its own: the master's.
    EXPECT_EQ(d.ContextoAyuda, 77);
    EXPECT_EQ(Nombres(*d.Campos()), (std::vector<std::string>{"IdFac", "Renglon"}));
    EXPECT_NE(d.Campos()->Item(Variant("FACTURAS-Renglon")), nullptr);
    // Renglon is on line Cmp1, hence index 1 and not 0, which an index left at its start value
    // could also show.
    EXPECT_EQ(d.IdxLlaveUnica, 1);
    EXPECT_EQ(f->InterfaceItems, "IItemsFactura");

    auto& it = *f->SeccionIT();
    EXPECT_EQ(it.VistaLst, "v_lst");
    EXPECT_EQ(it.VistaVal, "v_val");
    EXPECT_EQ(it.VistaEst, "v_est");
    EXPECT_EQ(it.VistaAux, "v_aux");
    EXPECT_TRUE(it.ControlPV);
    // The file has "1" here and "True" for ControlPV; both spellings count as true.
    EXPECT_TRUE(it.ControlCxC);
    EXPECT_FALSE(it.ControlExis);
    EXPECT_TRUE(it.PermitirCN);
    // "Bodega=b1, Lote" is split at the comma, and a name without a value counts as a parameter
    // too.
    EXPECT_EQ(it.Parametros()->NumParametros(), 2);
    EXPECT_EQ(it.IndexST, 4);
    EXPECT_EQ(Nombres(*it.Campos()), (std::vector<std::string>{"Articulo", "renglon"}));
    EXPECT_NE(it.Campos()->Item(Variant("FACTURAS-Articulo")), nullptr);
    // The items section takes the detail's key, and finds its field ignoring letter case.
    EXPECT_EQ(it.LlaveUnica, "Renglon");
    EXPECT_EQ(it.IdxLlaveUnica, 1);
    EXPECT_TRUE(backend->Transcript().empty()) << backend->TranscriptText();
}

TEST_F(CargarConfRESTest, DetailWithoutFieldLayoutLoadsNoFieldsAndNoItems) {
    // SECCION2 has no DefCmp, and that ends the detail's reading early: InterfaceItems and the
    // whole ITEMS section are passed over, even though ITEMS has a DefCmp of its own.
    auto f = Cargar(std::string(kConDetalle) +
                        "[SECCION2]\nIdForm=LINEAS\nTitulo=Lineas\nInterfaceItems=IItems\nCmp0=IdFac¬NUMERO\n"
                        "[ITEMS]\nVistaLst=v_lst\nDefCmp=NOMCAMPO\nCmp0=Articulo\n",
                    nullptr, "FACTURAS");
    // Title and rights are handled before the field layout is looked at, so they are present
    // although no field is.
    EXPECT_EQ(f->SeccionD()->Titulo, "Lineas");
    EXPECT_TRUE(f->SeccionD()->PermitirEDIT);
    EXPECT_EQ(f->Campos(2)->Count(), 0);
    EXPECT_EQ(f->InterfaceItems, "");
    EXPECT_EQ(f->SeccionIT()->VistaLst, "");
    EXPECT_EQ(f->SeccionIT()->Campos()->Count(), 0);
}

TEST_F(CargarConfRESTest, DetailSectionIsReadOnlyForAMasterWithASubForm) {
    // Maestro writes no TieneDetalles, so the master has no sub form and the SECCION2 that follows
    // is ignored despite being complete.
    auto f = Cargar(Maestro("Cmp0=Codigo¬TEXTO\n") + "[SECCION2]\nIdForm=LINEAS\nDefCmp=NOMCAMPO\nCmp0=X\n");
    EXPECT_EQ(f->SeccionD()->CodForm, "");
    EXPECT_EQ(f->Campos(2)->Count(), 0);
}

TEST_F(CargarConfRESTest, DetailRightsFallBackToTheMastersWithoutAPermissionRow) {
    auto f = std::make_shared<cFormulario>();
    // No permission row for OTRO: the master keeps these, the detail takes them.
    f->SeccionM()->PermitirADD = true;
    f->SeccionM()->PermitirDELETE = true;
    ASSERT_TRUE(f->CargarConf(
        "OTRO", Archivo("d.cfg", std::string(kConDetalle) + "[SECCION2]\nIdForm=LINEAS\nDefCmp=NOMCAMPO\nCmp0=X\n")));
    auto& d = *f->SeccionD();
    EXPECT_TRUE(d.PermitirADD);
    EXPECT_FALSE(d.PermitirEDIT);
    EXPECT_TRUE(d.PermitirDELETE);
    // The identity begins with the code passed in, OTRO, and not with the IdForm=FACTURAS of the
    // file. A DefCmp with NOMCAMPO alone is enough for a field.
    EXPECT_NE(d.Campos()->Item(Variant("OTRO-X")), nullptr);
}

// --- Subtotals -------------------------------------------------------------------------------------

TEST_F(CargarConfRESTest, SubtotalLinesBecomeRowsOfClnRsST) {
    // `linea` is the text after "ST0=" and `fila` the row expected from FilasST.
    struct Caso {
        const char* linea;
        const char* fila;
    };
    // Parts left off the end stay Null, but parts present and empty get a value: 0 for the two
    // widths, 1 for the operation. Blanks around a part are dropped. The two indexes take leading
    // digits only, so "x" gives 0 and "7abc" gives 7. The label is cut to 30 characters, counted
    // as characters and not bytes, since "á" takes two bytes in UTF-8. An eighth part is ignored.
    const std::vector<Caso> casos = {
        {"3¬5", "3|5|-|-|-|-|-"},
        {" 1 ¬ 2 ¬ Total ¬ 1200.5 ¬ 800 ¬ 2 ¬ #,##0 ", "1|2|Total|1200.5|800|2|#,##0"},
        {"1¬2¬Sin operación¬0¬0¬¬0.00", "1|2|Sin operación|0|0|1|0.00"},
        {"x¬7abc¬E¬¬", "0|7|E|0|0|-|-"},
        {"1¬2¬Etiqueta de más de treinta caracteres¬1¬1¬3¬F¬parte octava", "1|2|Etiqueta de más de treinta car|1|1|3|F"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linea);
        // One line per load, so the form holds exactly the row of this case and rows of earlier
        // cases can't mix in.
        auto f = Cargar(Maestro("") + "[SUBTOTALES]\nST0=" + c.linea + "\n");
        EXPECT_EQ(FilasST(f->ClnRsST), std::vector<std::string>{c.fila});
        EXPECT_TRUE(f->TieneST);
    }
    EXPECT_TRUE(backend->Transcript().empty()) << backend->TranscriptText();
}

TEST_F(CargarConfRESTest, SubtotalLinesEndAtTheFirstMissingNumber) {
    // ST2 is absent, so ST3 is not read and two rows remain.
    auto f = Cargar(Maestro("") + "[SUBTOTALES]\nST0=0¬1¬A\nST1=1¬2¬B\nST3=3¬3¬D\n");
    EXPECT_EQ(FilasST(f->ClnRsST).size(), 2u);

    // Numbering has to start at 0: with ST1 alone the search for ST0 fails at once and no subtotal
    // is loaded.
    auto g = Cargar(Maestro("") + "[SUBTOTALES]\nST1=1¬2¬B\n");
    EXPECT_FALSE(g->TieneST);
    ASSERT_NE(g->ClnRsST, nullptr);
    EXPECT_EQ(g->ClnRsST->RecordCount(), 0);
}

// The middle line has "suma" where a number is stored, which raises error 13. The good lines
// around it show what happens before and after the failure. None of the three has a format part,
// so that column is Null.
const char* kOperacionMala = "[SUBTOTALES]\nST0=0¬1¬Uno¬1¬1¬1\nST1=1¬2¬Dos¬1¬1¬suma\nST2=2¬3¬Tres¬1¬1¬3\n";

TEST_F(CargarConfRESTest, AnUnstorableSubtotalPartAsksAndAbortKeepsTheRowsBefore) {
    backend->QueueAnswer(ui::vbAbort);
    // Starts as true so that the false expected below has to come from the load.
    bool ok = true;
    auto f = Cargar("[GENERAL]\nFormPrg=frmUno\n" + Maestro("Cmp0=Codigo¬TEXTO\n") + kOperacionMala, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"[Velmora] Ocurrio el Error 13: Type mismatch {Abort|Retry|Ignore} -> Abort"}));
    // The last answer is also kept in the application state, apart from the return value.
    EXPECT_EQ(context::mApp::Current().OpcionError, ui::vbAbort);
    // What was loaded before stays; the row being filled is dropped.
    EXPECT_EQ(f->FormPrg, "frmUno");
    EXPECT_EQ(f->Campos(1)->Count(), 1);
    EXPECT_EQ(FilasST(f->ClnRsST), std::vector<std::string>{"0|1|Uno|1|1|1|-"});
    // No row is left half added: the AddNew in progress was cancelled, so the set can be read or
    // extended without committing a partial row.
    EXPECT_EQ(f->ClnRsST->EditMode(), ado::adEditNone);
    // Origen says where the form was read from, not whether the load succeeded; test the return
    // value for that.
    EXPECT_EQ(f->Origen, util::CfgRES);
}

TEST_F(CargarConfRESTest, IgnoreLeavesThePartEmptyAndGoesOn) {
    backend->QueueAnswer(ui::vbIgnore);
    bool ok = false;
    auto f = Cargar(Maestro("") + kOperacionMala, &ok);
    EXPECT_TRUE(ok);
    // The ignored part is Null, unlike an empty part, which would become 1. The rest of the row is
    // kept and the lines after it are still read.
    EXPECT_EQ(FilasST(f->ClnRsST),
              (std::vector<std::string>{"0|1|Uno|1|1|1|-", "1|2|Dos|1|1|-|-", "2|3|Tres|1|1|3|-"}));
    EXPECT_TRUE(f->TieneST);
}

TEST_F(CargarConfRESTest, WithDebugModeTheSubtotalErrorReachesTheCaller) {
    context::mApp::Current().ModoDepuracion = true;
    auto f = std::make_shared<cFormulario>();
    const std::string file = Archivo("f.cfg", Maestro("") + kOperacionMala);
    // The number is the one the prompt would have shown.
    EXPECT_EQ(ErrorNumberOf([&] { f->CargarConf("F01", file); }), 13);
    EXPECT_TRUE(backend->Transcript().empty());
}

// --- Empty and unreadable files, the error policy --------------------------------------------------

TEST_F(CargarConfRESTest, AnEmptyFileShowsItsMessageAndLoadsNothing) {
    // No bytes, blanks only, and a UTF-8 byte order mark with nothing behind it: the three count
    // as empty, so the mark is removed and blanks are disregarded before the test.
    for (const std::string& texto : {std::string(), std::string("   "), std::string("\xEF\xBB\xBF")}) {
        SCOPED_TRACE("[" + texto + "]");
        // Without this the messages of the previous text would still be in the transcript and
        // Shown() would not hold just one.
        backend->Clear();
        backend->QueueAnswer(ui::vbOK);
        bool ok = true;
        auto f = Cargar(texto, &ok);
        EXPECT_FALSE(ok);
        EXPECT_EQ(Shown(), (std::vector<std::string>{"[Velmora] El Archivo de configuracion esta vacio {OK} -> OK"}));
        EXPECT_EQ(f->Origen, util::CfgRES);
        EXPECT_EQ(f->SqlDef, nullptr);
        // 0 and not the default 255, so the load ended before the GENERAL keys were applied. The
        // rights of the F01 row, which would allow add, were not applied either.
        EXPECT_EQ(f->IdComplemento, 0);
        EXPECT_FALSE(f->SeccionM()->PermitirADD);
    }
}

TEST_F(CargarConfRESTest, AMissingFileAsksAndEachAnswerDoesWhatItSays) {
    // Only the path is made here; the file is first written in the Retry block, so the order of
    // the three blocks matters.
    const std::string falta = (dir.Path() / "falta.cfg").string();
    {
        SCOPED_TRACE("Abort");
        backend->QueueAnswer(ui::vbAbort);
        auto f = std::make_shared<cFormulario>();
        EXPECT_FALSE(f->CargarConf("F01", falta));
        EXPECT_EQ(Shown(), (std::vector<std::string>{"[Velmora] Ocurrio el Error 53: File not found {Abort|Retry|Ignore} -> Abort"}));
        EXPECT_EQ(f->SqlDef, nullptr);
    }
    {
        SCOPED_TRACE("Ignore: the text stays empty");
        backend->Clear();
        // Two answers, because Ignore goes on with empty text and so runs into the empty-file
        // message as well.
        backend->QueueAnswers({ui::vbIgnore, ui::vbOK});
        auto f = std::make_shared<cFormulario>();
        EXPECT_FALSE(f->CargarConf("F01", falta));
        EXPECT_EQ(Shown(), (std::vector<std::string>{
                               "[Velmora] Ocurrio el Error 53: File not found {Abort|Retry|Ignore} -> Ignore",
                               "[Velmora] El Archivo de configuracion esta vacio {OK} -> OK"}));
    }
    {
        SCOPED_TRACE("Retry after the file appeared");
        backend->Clear();
        // Runs while the prompt is up, so the file comes into being between the failed read and
        // the Retry that repeats it.
        backend->WhileShowing = [&](const ui::Backend::MessageRequest&) {
            dir.Write("falta.cfg", Maestro("Cmp0=Codigo¬TEXTO\n"));
        };
        backend->QueueAnswer(ui::vbRetry);
        auto f = std::make_shared<cFormulario>();
        EXPECT_TRUE(f->CargarConf("F01", falta));
        // A single prompt: the second attempt found the file and the load went on from there.
        EXPECT_EQ(Shown().size(), 1u);
        EXPECT_EQ(f->Campos(1)->Count(), 1);
    }
}

TEST_F(CargarConfRESTest, WithDebugModeTheFileErrorReachesTheCaller) {
    context::mApp::Current().ModoDepuracion = true;
    auto f = std::make_shared<cFormulario>();
    // ErrorOf hands back the error itself, since the source text is checked as well as the number.
    const auto e = velmora::test::ErrorOf([&] { f->CargarConf("F01", (dir.Path() / "falta.cfg").string()); });
    EXPECT_EQ(e.Number(), 53);
    EXPECT_NE(e.Source().find("falta.cfg"), std::string::npos);
    EXPECT_EQ(f->Origen, util::CfgBD);  // CargarConf did not get as far as setting it
    EXPECT_TRUE(backend->Transcript().empty());
}

TEST_F(CargarConfRESTest, ABadGeneralValueAsksAndEachAnswerDoesWhatItSays) {
    // 300 is too large for IdComplemento and raises error 6. FormPrg stands before it and
    // ContextoAyuda, the field and the subtotal behind it, so their values show how far a load
    // went after each answer.
    const std::string texto = "[GENERAL]\nFormPrg=frmUno\nIdComplemento=300\nContextoAyuda=5\n" +
                              Maestro("Cmp0=Codigo¬TEXTO\n") + "[SUBTOTALES]\nST0=0¬0¬A\n";
    {
        SCOPED_TRACE("Abort");
        backend->QueueAnswer(ui::vbAbort);
        bool ok = true;
        auto f = Cargar(texto, &ok);
        EXPECT_FALSE(ok);
        ASSERT_EQ(Shown().size(), 1u);
        EXPECT_EQ(Shown()[0], "[Velmora] Ocurrio el Error 6: Overflow {Abort|Retry|Ignore} -> Abort");
        EXPECT_EQ(f->FormPrg, "frmUno");
        // Still 0 although the file says 5: Abort leaves the load at the failing key and keeps
        // only what was read earlier.
        EXPECT_EQ(f->ContextoAyuda, 0);
        EXPECT_EQ(f->Campos(1)->Count(), 0);
        EXPECT_EQ(f->ClnRsST->RecordCount(), 0);
    }
    {
        SCOPED_TRACE("Ignore");
        backend->Clear();
        backend->QueueAnswer(ui::vbIgnore);
        bool ok = false;
        auto f = Cargar(texto, &ok);
        EXPECT_TRUE(ok);
        // The ignored key stays at 0, as in a new form; the default of 255 is for a key that is
        // absent.
        EXPECT_EQ(f->IdComplemento, 0);
        EXPECT_EQ(f->ContextoAyuda, 5);
        EXPECT_EQ(f->Campos(1)->Count(), 1);
        EXPECT_TRUE(f->TieneST);
    }
    {
        SCOPED_TRACE("Retry runs the step again");
        backend->Clear();
        // The file is unchanged, so the repeated step fails again and asks a second time. An Abort
        // has to follow, or the retries would need further answers.
        backend->QueueAnswers({ui::vbRetry, ui::vbAbort});
        bool ok = true;
        auto f = Cargar(texto, &ok);
        EXPECT_FALSE(ok);
        EXPECT_EQ(Shown(), (std::vector<std::string>{
                               "[Velmora] Ocurrio el Error 6: Overflow {Abort|Retry|Ignore} -> Retry",
                               "[Velmora] Ocurrio el Error 6: Overflow {Abort|Retry|Ignore} -> Abort"}));
    }
}

// --- The same sample forms from the database and from their files ----------------------------------

class CargarConfRESDbTest : public FormsDbTest {};

// Compares two collections field by field, `bd` from the database and `res` from the file. It
// returns void because the ASSERT macros need that; a failed one leaves only this function, and
// the calling test goes on.
void MismosCampos(fields::cCampos& bd, fields::cCampos& res) {
    const auto a = Lista(bd);
    const auto b = Lista(res);
    // Comes first because the loop indexes both lists by the size of `a`.
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        const fields::cCampo& x = *a[i];
        const fields::cCampo& y = *b[i];
        SCOPED_TRACE(x.Nombre);
        EXPECT_EQ(x.Nombre, y.Nombre);
        EXPECT_EQ(x.Index, y.Index);
        // Order matters as well as content: the fields are paired by position, so the same fields
        // in another order fail from here on.
        EXPECT_EQ(x.TipoEnum, y.TipoEnum);
        EXPECT_EQ(x.SepTD, y.SepTD);
        EXPECT_EQ(x.Titulo, y.Titulo);
        EXPECT_EQ(x.AnchoCampo, y.AnchoCampo);
        EXPECT_EQ(x.AnchoTitulo, y.AnchoTitulo);
        EXPECT_EQ(x.AnchoDesc, y.AnchoDesc);
        EXPECT_EQ(x.Alto, y.Alto);
        EXPECT_EQ(x.Alineacion, y.Alineacion);
        EXPECT_EQ(x.AlineacionGrid, y.AlineacionGrid);
        EXPECT_EQ(x.Estilo, y.Estilo);
        EXPECT_EQ(x.ValorPred, y.ValorPred);
        EXPECT_EQ(x.VariableVP, y.VariableVP);
        EXPECT_EQ(x.Formato, y.Formato);
        EXPECT_EQ(x.Formula, y.Formula);
        EXPECT_EQ(x.FormaGenerar, y.FormaGenerar);
        EXPECT_EQ(x.FormOrigen, y.FormOrigen);
        EXPECT_EQ(x.LargoMin, y.LargoMin);
        EXPECT_EQ(x.TablaAct, y.TablaAct);
        EXPECT_EQ(x.CampoAct, y.CampoAct);
        EXPECT_EQ(x.Origen, y.Origen);
        EXPECT_EQ(x.AccionENTER, y.AccionENTER);
        EXPECT_EQ(x.SqlEL, y.SqlEL);
        EXPECT_EQ(x.SqlColDep, y.SqlColDep);
        EXPECT_EQ(x.SqlColRet, y.SqlColRet);
        EXPECT_EQ(x.CantCampos, y.CantCampos);
        EXPECT_EQ(x.Forzarlista, y.Forzarlista);
        // A field without a lookup list leaves these at the builders' different defaults.
        if (!x.SqlEL.empty()) {
            // Compared only for a field with SqlEL, where the two sources have to agree on how the
            // list is shown.
            EXPECT_EQ(x.TipoOri, y.TipoOri);
            EXPECT_EQ(x.AnchoCols, y.AnchoCols);
        }
    }
    // The key tables.
    ASSERT_EQ(bd.Tbls()->Count(), res.Tbls()->Count());
    // Item given a number counts from 1, hence the loop from 1 up to and including Count.
    for (std::int32_t k = 1; k <= bd.Tbls()->Count(); ++k) {
        const auto p = bd.Tbls()->Item(Variant(k));
        const auto q = res.Tbls()->Item(Variant(k));
        EXPECT_EQ(p->Key, q->Key);
        EXPECT_EQ(p->CampoLlave, q->CampoLlave);
        EXPECT_EQ(p->SepLlave, q->SepLlave);
    }
    // Only the number of rows is compared; the contents of rsg are not looked at here.
    EXPECT_EQ(bd.rsg()->RecordCount(), res.rsg()->RecordCount());
}

// `x` is the section loaded from the database and `y` the one from the file. A new section
// property that both sources can give needs a line here to be covered.
void MismaSeccion(sections::cSeccion& x, sections::cSeccion& y) {
    EXPECT_EQ(x.CodForm, y.CodForm);
    EXPECT_EQ(x.Titulo, y.Titulo);
    EXPECT_EQ(x.ObjetoSQL, y.ObjetoSQL);
    EXPECT_EQ(x.TipoSQL, y.TipoSQL);
    EXPECT_EQ(x.TablaPri, y.TablaPri);
    EXPECT_EQ(x.TablaSec, y.TablaSec);
    EXPECT_EQ(x.LlaveUnica, y.LlaveUnica);
    EXPECT_EQ(x.Llave1, y.Llave1);
    EXPECT_EQ(x.Llave2, y.Llave2);
    EXPECT_EQ(x.PrimerEnfoque, y.PrimerEnfoque);
    EXPECT_EQ(x.TieneSub, y.TieneSub);
    EXPECT_EQ(x.ObjetoSqlSub, y.ObjetoSqlSub);
    EXPECT_EQ(x.ClavePadre, y.ClavePadre);
    EXPECT_EQ(x.ClaveHija, y.ClaveHija);
    EXPECT_EQ(x.MostrarHasta, y.MostrarHasta);
    EXPECT_EQ(x.VistaPred, y.VistaPred);
    EXPECT_EQ(x.ContextoAyuda, y.ContextoAyuda);
    EXPECT_EQ(x.IdxLlaveUnica, y.IdxLlaveUnica);
    EXPECT_EQ(x.SepLlave, y.SepLlave);
    // The rights are in neither definition: both loads take them from the same FormsRS, which has
    // to stay unchanged between the two.
    EXPECT_EQ(x.PermitirADD, y.PermitirADD);
    EXPECT_EQ(x.PermitirEDIT, y.PermitirEDIT);
    EXPECT_EQ(x.PermitirDELETE, y.PermitirDELETE);
    MismosCampos(*x.Campos(), *y.Campos());
}

TEST_F(CargarConfRESDbTest, DatabaseAndFileGiveTheSameDefinition) {
    // The cashier's rights differ between forms and between add, edit and delete.
    context::mApp::Current().FormsRS = PermissionRows("cajero");
    // Loads each sample twice into separate forms, with the code alone for the database and with a
    // file name added for the file, and then compares them section by section.
    for (const auto& m : Muestras()) {
        SCOPED_TRACE(m.codigo);
        auto bd = NewForm();
        ASSERT_TRUE(bd->CargarConf(m.codigo));
        // Checked so that the comparison really is between two sources and not between two loads
        // of the same one.
        ASSERT_EQ(bd->Origen, util::CfgBD);
        auto res = NewForm();
        ASSERT_TRUE(res->CargarConf(m.codigo, m.archivo));
        ASSERT_EQ(res->Origen, util::CfgRES);

        // Both hold the whole form, so equal lists below are not two empty ones.
        ASSERT_EQ(Nombres(*res->Campos(1)), m.campos);
        ASSERT_EQ(res->Campos(2)->Count(), m.detalle);
        EXPECT_EQ(bd->FormPrg, res->FormPrg);
        EXPECT_EQ(bd->QueryST, res->QueryST);
        EXPECT_EQ(bd->FiltroForm, res->FiltroForm);
        EXPECT_EQ(bd->IdComplemento, res->IdComplemento);
        EXPECT_EQ(bd->ContextoAyuda, res->ContextoAyuda);
        {
            SCOPED_TRACE("master");
            // The braces limit the trace to one call, so a failure inside the helper is labelled
            // with the section it belongs to.
            MismaSeccion(*bd->SeccionM(), *res->SeccionM());
        }
        {
            SCOPED_TRACE("detail");
            // Run for forms without a detail too, where both sides have to show the same untouched
            // section.
            MismaSeccion(*bd->SeccionD(), *res->SeccionD());
        }
        EXPECT_EQ(bd->TieneST, res->TieneST);
        // For a form without subtotals the database leaves ClnRsST null and the file leaves it
        // empty. FilasST gives an empty list for both, so this comparison holds where comparing
        // the sets directly would not.
        EXPECT_EQ(FilasST(bd->ClnRsST), FilasST(res->ClnRsST));
        EXPECT_EQ(static_cast<int>(FilasST(res->ClnRsST).size()), m.subtotales);
    }
    // The cashier may add and edit cash movements but not delete them.
    auto caja = NewForm();
    ASSERT_TRUE(caja->CargarConf("CAJA", "config/caja.cfg"));
    EXPECT_TRUE(caja->SeccionM()->PermitirADD);
    EXPECT_TRUE(caja->SeccionM()->PermitirEDIT);
    EXPECT_FALSE(caja->SeccionM()->PermitirDELETE);
    EXPECT_TRUE(backend->Transcript().empty()) << backend->TranscriptText();
}

TEST_F(CargarConfRESDbTest, AFileLoadAfterADatabaseLoadWithoutSubtotalsStillKeepsItsRows) {
    // One form object is loaded twice here, since what the first load leaves behind is the point.
    auto f = NewForm();
    ASSERT_TRUE(f->CargarConf("CLIENTES"));
    ASSERT_EQ(f->ClnRsST, nullptr);  // the database found no subtotal
    // The code and the file need not belong together: caja.cfg is used because it has two
    // subtotals. The loader can't count on an existing record set and has to make a new one when
    // the pointer is null.
    ASSERT_TRUE(f->CargarConf("CLIENTES", "config/caja.cfg"));
    EXPECT_TRUE(f->TieneST);
    EXPECT_EQ(FilasST(f->ClnRsST).size(), 2u);
}

} // namespace
} // namespace velmora::formstest
