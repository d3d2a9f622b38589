// The field-order repair against data sets opened on the sample database: the stored `campos` rows
// and the section's fields in memory afterwards, the prompts with every answer, and statements the
// database rejects.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ErrorCapture.h"
#include "FormsFixture.h"
#include "velmora/ado/Field.h"
#include "velmora/ado/Fields.h"
#include "velmora/ado/Recordset.h"
#include "velmora/companion/cEntornoDatos.h"
#include "velmora/context/mApp.h"
#include "velmora/fields/cCampo.h"
#include "velmora/fields/cCampos.h"
#include "velmora/forms/cFormulario.h"
#include "velmora/runtime/Collection.h"
#include "velmora/runtime/Conversions.h"
#include "velmora/runtime/Error.h"
#include "velmora/runtime/Variant.h"
#include "velmora/sections/cSeccion.h"
#include "velmora/ui/MsgBoxEnums.h"
#include "velmora/ui/scripted/ScriptedBackend.h"

namespace velmora::formstest {
namespace {

using test::ErrorNumberOf;
using test::ErrorOf;
using ui::scripted::ScriptedBackend;
using Action = ScriptedBackend::Action;

// The tests show the repair working in two passes. The first takes the section's fields in
// collection order, looks for a column of the same name and writes the column's position to the
// stored row and to Index; a field without a column leads to a prompt. The second takes the
// columns that no field answers to and creates a row and a field for each. The helpers load a
// section, then give plain-text pictures of the rows and of the fields in memory, so one
// comparison covers a whole form.
class ArreglarIndexCTest : public FormsDbTest {
protected:
    // Fills a section as the database loader does: its `formularios` row through cSeccion::Cargar,
    // then its `campos` rows through cCampos::AddCampo in IndexC order.
    void CargarSeccion(sections::cSeccion& seccion, const std::string& codigo) {
        // The ASSERT macros need a function returning void, so the loading helpers return nothing
        // and fill the section passed in.
        auto fila = cn->ExecuteParams("SELECT * FROM formularios WHERE IdForm = ?", {runtime::Variant(codigo)});
        ASSERT_FALSE(fila->IsEOF()) << codigo;
        seccion.Cargar(fila);
        CargarCampos(seccion, codigo);
    }
    void CargarCampos(sections::cSeccion& seccion, const std::string& codigo) {
        // The order matters: fields enter the collection in this sequence, and the expected lists
        // in memory as well as the order of the prompts follow from it.
        auto filas =
            cn->ExecuteParams("SELECT * FROM campos WHERE IdForm = ? ORDER BY IndexC", {runtime::Variant(codigo)});
        for (; !filas->IsEOF(); filas->MoveNext()) ASSERT_NE(seccion.Campos()->AddCampo(filas), nullptr);
    }

    // A form whose master section holds the stored form `codigo`.
    std::shared_ptr<forms::cFormulario> Maestro(const std::string& codigo) {
        auto f = NewForm();
        CargarSeccion(*f->SeccionM(), codigo);
        return f;
    }

    // The stored rows of a form: LlaveComb -> "NomCampo@IndexC".
    std::map<std::string, std::string> Filas(const std::string& codigo) {
        // Keyed by LlaveComb, so the order in which the database returns rows plays no part in a
        // comparison. The key is also what stays the same when a field is renamed.
        std::map<std::string, std::string> filas;
        auto rs = cn->ExecuteParams("SELECT LlaveComb, NomCampo, IndexC FROM campos WHERE IdForm = ?",
                                    {runtime::Variant(codigo)});
        for (; !rs->IsEOF(); rs->MoveNext())
            filas[runtime::CStr(rs->Value("LlaveComb"))] =
                runtime::CStr(rs->Value("NomCampo")) + "@" + runtime::CStr(rs->Value("IndexC"));
        return filas;
    }

    // The fields of a collection in order: "ID:Nombre@Index".
    static std::vector<std::string> EnMemoria(const fields::cCampos& campos) {
        // A list and not a map, because the collection's order is part of what is checked. ID and
        // Nombre are shown apart since a rename changes just the name: "CLIENTES-Nit:NumeroNit@2".
        std::vector<std::string> lista;
        for (const auto& c : campos) lista.push_back(c->ID() + ":" + c->Nombre + "@" + std::to_string(c->Index));
        return lista;
    }

    // The button lines of the n-th dialog shown.
    std::vector<std::string> Botones(std::size_t n) const {
        std::vector<std::string> lineas;
        // rfind with start 0 can match only at the beginning, so this is a test for the prefix
        // "button ".
        for (const auto& l : backend->Dialogs().at(n).lines)
            if (l.rfind("button ", 0) == 0) lineas.push_back(l);
        return lineas;
    }

    // Adds every stored IndexC of a form 50, so a rewritten position shows.
    void DesplazarIndexC(const std::string& codigo) {
        cn->ExecuteParams("UPDATE campos SET IndexC = IndexC + 50 WHERE IdForm = ?", {runtime::Variant(codigo)});
    }

    // A test form PRUEBA (table prueba) with the given fields (name and IndexC), loaded into a new
    // form's master section.
    std::shared_ptr<forms::cFormulario> Prueba(const std::vector<std::pair<std::string, int>>& campos,
                                               const std::string& id = "") {
        // Clears the rows of an earlier call, so one test can build the form several times.
        cn->Execute("DELETE FROM campos WHERE IdForm = 'PRUEBA'");
        for (const auto& [nombre, indice] : campos)
            cn->ExecuteParams("INSERT INTO campos (IdForm, LlaveComb, IndexC, NomCampo) VALUES ('PRUEBA', ?, ?, ?)",
                              {runtime::Variant(id.empty() ? "PRUEBA-" + nombre : id), runtime::Variant(indice),
                               runtime::Variant(nombre)});
        auto f = NewForm();
        // No `formularios` row is read for this form, so the code and table that new rows are
        // given must be set by hand.
        f->SeccionM()->CodForm = "PRUEBA";
        f->SeccionM()->TablaPri = "prueba";
        f->SeccionM()->Campos()->IdForm("PRUEBA");
        CargarCampos(*f->SeccionM(), "PRUEBA");
        return f;
    }
};

TEST_F(ArreglarIndexCTest, ASectionOtherThanOneOrTwoIsRefusedWithItsMessage) {
    // The values just outside the valid range, 0 and 3, and the largest one the parameter's type
    // can hold.
    for (std::uint8_t seccion : {std::uint8_t{0}, std::uint8_t{3}, std::uint8_t{255}}) {
        SCOPED_TRACE(static_cast<int>(seccion));
        backend->Clear();
        auto f = Maestro("CLIENTES");
        DesplazarIndexC("CLIENTES");
        const auto antes = Filas("CLIENTES");
        backend->QueueAnswer(ui::vbOK);
        // The data set lacks the stored field names, so a repair that went ahead would open
        // prompts and change rows. Unchanged rows and no dialogs therefore show that the section
        // number is checked first.
        EXPECT_FALSE(f->ArreglarIndexC(Query("SELECT Nombre AS Otro FROM clientes"), seccion));
        EXPECT_EQ(Shown(), std::vector<std::string>{
                               "[Velmora] No se ha especificado un Numero de Seccion correcto {OK} -> OK"});
        EXPECT_TRUE(backend->Dialogs().empty());
        EXPECT_EQ(Filas("CLIENTES"), antes);
        EXPECT_EQ(f->SeccionM()->Campos()->Count(), 14);
        // The rounds share one database, so the shift is undone; otherwise the next round would
        // load its fields at 50 and up.
        cn->Execute("UPDATE campos SET IndexC = IndexC - 50 WHERE IdForm = 'CLIENTES'");
    }
}

TEST_F(ArreglarIndexCTest, AFormFromAConfigurationFileIsLeftAlone) {
    auto f = Maestro("CLIENTES");
    f->Origen = util::CfgRES;
    DesplazarIndexC("CLIENTES");
    const auto antes = Filas("CLIENTES");
    const auto memoria = EnMemoria(*f->Campos(1));
    // This data set would give plenty to do, with reordered columns, missing fields and the new
    // column Nueva. That makes the unchanged rows, the unchanged memory and the silence
    // meaningful. The call also relies on the section argument being optional.
    EXPECT_FALSE(f->ArreglarIndexC(Query("SELECT Nombre, IdCliente, 1 AS Nueva FROM clientes")));
    EXPECT_TRUE(backend->Transcript().empty());
    EXPECT_TRUE(backend->Dialogs().empty());
    EXPECT_EQ(Filas("CLIENTES"), antes);
    EXPECT_EQ(EnMemoria(*f->Campos(1)), memoria);
}

TEST_F(ArreglarIndexCTest, AMatchingDataSetRewritesEveryPositionAndAddsNothing) {
    auto f = Maestro("PRODUCTOS");
    DesplazarIndexC("PRODUCTOS");  // stored positions all wrong; memory still 0..6
    // The columns come in the reverse of the loaded order, so most fields have to move. Precio is
    // the telling one: it is at 3 in memory and in the data set, but stored as 53. It must still
    // be written, so comparing with memory alone is not enough to skip a statement.
    auto rs = Query("SELECT Activo, Existencia, PorcentajeIva, Precio, Unidad, Descripcion, IdProducto FROM productos");
    EXPECT_TRUE(f->ArreglarIndexC(rs));
    EXPECT_TRUE(backend->Dialogs().empty());
    EXPECT_TRUE(backend->Transcript().empty());
    const std::map<std::string, std::string> esperadas = {
        {"PRODUCTOS-Activo", "Activo@0"},       {"PRODUCTOS-Existencia", "Existencia@1"},
        {"PRODUCTOS-PorcentajeIva", "PorcentajeIva@2"}, {"PRODUCTOS-Precio", "Precio@3"},
        {"PRODUCTOS-Unidad", "Unidad@4"},       {"PRODUCTOS-Descripcion", "Descripcion@5"},
        {"PRODUCTOS-IdProducto", "IdProducto@6"},
    };
    EXPECT_EQ(Filas("PRODUCTOS"), esperadas);
    // Only the numbers change. The fields keep their places in the collection, so its order no
    // longer follows Index after a repair.
    EXPECT_EQ(EnMemoria(*f->Campos(1)), (std::vector<std::string>{
                                            "PRODUCTOS-IdProducto:IdProducto@6",
                                            "PRODUCTOS-Descripcion:Descripcion@5",
                                            "PRODUCTOS-Unidad:Unidad@4",
                                            "PRODUCTOS-Precio:Precio@3",
                                            "PRODUCTOS-PorcentajeIva:PorcentajeIva@2",
                                            "PRODUCTOS-Existencia:Existencia@1",
                                            "PRODUCTOS-Activo:Activo@0",
                                        }));
}

// The customers' data set with its columns reordered (Nombre first), renamed (Nit as NumeroNit,
// Direccion in lower case), cut short (no PuestoRegistro, MesRegistro, Observaciones) and extended
// (Saldo, UltimaCompra).
TEST_F(ArreglarIndexCTest, ARealDataSetReorderedRenamedAndExtended) {
    auto f = Maestro("CLIENTES");
    DesplazarIndexC("CLIENTES");
    // Columns count from 0: Nombre 0, IdCliente 1, NumeroNit 2 and so on to Saldo 11 and
    // UltimaCompra 12. A missing field is offered the column at its own position, so Nit (2) gets
    // NumeroNit, PuestoRegistro (11) gets Saldo and MesRegistro (12) gets UltimaCompra.
    // Observaciones (13) lies past the last column and has nothing to be renamed to.
    auto rs = Query(
        "SELECT Nombre, IdCliente, Nit AS NumeroNit, Direccion AS direccion, Ciudad, Telefono, Email, Sucursal, "
        "CupoCredito, FechaIngreso, Activo, CupoCredito * 2 AS Saldo, FechaIngreso AS UltimaCompra FROM clientes");
    ASSERT_EQ(rs->Fields()->Count(), 13);
    // Answers are taken in the order they are queued, so this sequence must follow the order of
    // the missing fields. MesRegistro needs two, because Escape leaves its dialog open.
    backend->QueueClick(0);   // Nit (position 2): Cambiar por << NumeroNit >>
    backend->QueueEnter();    // PuestoRegistro (11): Enter is Eliminarlo
    backend->QueueEscape();   // MesRegistro (12): Escape does nothing here...
    backend->QueueClose();    // ...closing leaves it
    backend->QueueEnter();    // Observaciones (13, beyond the data set): Enter is Cancelar

    EXPECT_TRUE(f->ArreglarIndexC(rs));
    // No answer left over means that each prompt took exactly the ones meant for it.
    EXPECT_EQ(backend->PendingActions(), 0u);
    EXPECT_TRUE(backend->Transcript().empty());

    // The four prompts, in field order.
    ASSERT_EQ(backend->Dialogs().size(), 4u);
    const char* mensajes[] = {"Nit", "PuestoRegistro", "MesRegistro", "Observaciones"};
    for (std::size_t n = 0; n < 4; ++n) {
        SCOPED_TRACE(n);
        const auto& d = backend->Dialogs()[n];
        EXPECT_EQ(d.kind, "FrmMsgBox");
        EXPECT_EQ(d.lines.at(0), "caption \"Campo no encontrado\"");
        EXPECT_EQ(d.lines.at(1).rfind(std::string("message \"El campo << ") + mensajes[n] +
                                          " >> No existe en el DataSet. ¿Que desea hacer?\"",
                                      0),
                  0u)
            << d.lines.at(1);
        EXPECT_NE(std::find(d.lines.begin(), d.lines.end(), "logo disabled"), d.lines.end());
    }
    // Buttons are 2000 wide and start 2300 apart: 120, 2420, 4720. With three options Enter means
    // Eliminarlo and there is no cancel button, which is why Escape has no effect here.
    EXPECT_EQ(Botones(0), (std::vector<std::string>{
                              "button 0 \"Cambiar por << NumeroNit >>\" left 120 width 2000",
                              "button 1 \" Eliminarlo\" left 2420 width 2000 default focus",
                              "button 2 \" Cancelar\" left 4720 width 2000",
                          }));
    EXPECT_EQ(Botones(1).at(0), "button 0 \"Cambiar por << Saldo >>\" left 120 width 2000");
    EXPECT_EQ(Botones(2).at(0), "button 0 \"Cambiar por << UltimaCompra >>\" left 120 width 2000");
    // Without a column to offer, the rename button drops out and the others move up, so Eliminarlo
    // is button 0 here but button 1 in the longer form. Cancelar is both default and cancel
    // button, so Enter and Escape both choose it.
    EXPECT_EQ(Botones(3), (std::vector<std::string>{
                              "button 0 \"Eliminarlo\" left 120 width 2000",
                              "button 1 \" Cancelar\" left 2420 width 2000 default cancel focus",
                          }));
    EXPECT_EQ(backend->Dialogs()[1].actions, std::vector<std::string>{"Enter -> Click 1"});
    EXPECT_EQ(backend->Dialogs()[2].actions, (std::vector<std::string>{"Escape (no cancel button)", "Close"}));
    EXPECT_EQ(backend->Dialogs()[3].actions, std::vector<std::string>{"Enter -> Click 1"});

    // Stored: found fields at their columns' positions; Nit renamed with its IndexC, LlaveComb
    // kept; PuestoRegistro deleted; the two left alone untouched; two new rows.
    const std::map<std::string, std::string> esperadas = {
        {"CLIENTES-Nombre", "Nombre@0"},
        {"CLIENTES-IdCliente", "IdCliente@1"},
        {"CLIENTES-Nit", "NumeroNit@52"},
        {"CLIENTES-Direccion", "Direccion@3"},
        {"CLIENTES-Ciudad", "Ciudad@4"},
        {"CLIENTES-Telefono", "Telefono@5"},
        {"CLIENTES-Email", "Email@6"},
        {"CLIENTES-Sucursal", "Sucursal@7"},
        {"CLIENTES-CupoCredito", "CupoCredito@8"},
        {"CLIENTES-FechaIngreso", "FechaIngreso@9"},
        {"CLIENTES-Activo", "Activo@10"},
        {"CLIENTES-MesRegistro", "MesRegistro@62"},
        {"CLIENTES-Observaciones", "Observaciones@63"},
        {"CLIENTES-Saldo", "Saldo@11"},
        {"CLIENTES-UltimaCompra", "UltimaCompra@12"},
    };
    // The 50 added beforehand tells touched positions from untouched ones. Nit was renamed but
    // still reads 52 (2 + 50), and MesRegistro and Observaciones keep 62 and 63, while the matched
    // fields carry plain column numbers.
    EXPECT_EQ(Filas("CLIENTES"), esperadas);

    // Every column of a new row.
    auto nueva = [&](const std::string& llave) {
        // Joins the columns with "|" in the order of the SELECT, so changing that list means
        // changing the two expected texts as well.
        auto r = cn->ExecuteParams(
            "SELECT IndexC, NomCampo, Ancho, B_AnchoDescrip, AnchoTitulo, Titulo, Alineacion, Estilo, FormaGenerar, "
            "Tabla, Campo, Tipo, Origen, IdForm, LlaveComb FROM campos WHERE LlaveComb = ?",
            {runtime::Variant(llave)});
        std::string texto;
        for (std::int32_t i = 0; i < r->Fields()->Count(); ++i) texto += (i ? "|" : "") + runtime::CStr(r->Value(i));
        return texto;
    };
    // Reading the text: position 11 and name Saldo come first, followed by fixed starting values.
    // The table is the section's own, and Campo repeats the column name even though Saldo is
    // computed. Tipo follows the column's data: Numero here, Fecha for UltimaCompra.
    EXPECT_EQ(nueva("CLIENTES-Saldo"),
              "11|Saldo|0|2000|1800|Saldo|0|NORMAL|DIGITAR|clientes|Saldo|Numero|Index|CLIENTES|CLIENTES-Saldo");
    EXPECT_EQ(nueva("CLIENTES-UltimaCompra"), "12|UltimaCompra|0|2000|1800|UltimaCompra|0|NORMAL|DIGITAR|clientes|"
                                              "UltimaCompra|Fecha|Index|CLIENTES|CLIENTES-UltimaCompra");

    // In memory: the same changes, the new fields at the end.
    auto& campos = *f->Campos(1);
    // PuestoRegistro is gone. MesRegistro was left alone at 12, the number that the new
    // UltimaCompra also gets, so Index can repeat within a collection after a cancelled prompt.
    EXPECT_EQ(EnMemoria(campos), (std::vector<std::string>{
                                     "CLIENTES-IdCliente:IdCliente@1",
                                     "CLIENTES-Nombre:Nombre@0",
                                     "CLIENTES-Nit:NumeroNit@2",
                                     "CLIENTES-Direccion:Direccion@3",
                                     "CLIENTES-Ciudad:Ciudad@4",
                                     "CLIENTES-Telefono:Telefono@5",
                                     "CLIENTES-Email:Email@6",
                                     "CLIENTES-Sucursal:Sucursal@7",
                                     "CLIENTES-CupoCredito:CupoCredito@8",
                                     "CLIENTES-FechaIngreso:FechaIngreso@9",
                                     "CLIENTES-Activo:Activo@10",
                                     "CLIENTES-MesRegistro:MesRegistro@12",
                                     "CLIENTES-Observaciones:Observaciones@13",
                                     "CLIENTES-Saldo:Saldo@11",
                                     "CLIENTES-UltimaCompra:UltimaCompra@12",
                                 }));
    // New fields are filed under form code, dash and name like the loaded ones, and the key is
    // found in any letter case.
    auto saldo = campos.Item(runtime::Variant("clientes-saldo"));
    ASSERT_NE(saldo, nullptr);
    EXPECT_EQ(saldo->Titulo, "Saldo");
    EXPECT_EQ(saldo->AnchoCampo, 0);
    EXPECT_EQ(saldo->AnchoTitulo, 0);  // stored 1800, 0 in memory
    EXPECT_EQ(saldo->AnchoDesc, 0);    // stored 2000
    EXPECT_EQ(saldo->FormaGenerar, "DIGITAR");
    EXPECT_EQ(saldo->Tipo(), "");  // defaults of a new field, not the stored type
    EXPECT_EQ(saldo->Estilo, "");
    // The renamed field keeps what the builder gave it besides its name.
    auto nit = campos.Item(runtime::Variant("CLIENTES-Nit"));
    ASSERT_NE(nit, nullptr);
    EXPECT_EQ(nit->Titulo, "NIT / Cédula");
    EXPECT_EQ(nit->CampoAct, "Nit");
}

TEST_F(ArreglarIndexCTest, EveryAnswerOfBothPrompts) {
    // What the single field "Viejo" ends up as: renamed, deleted or left.
    enum Resultado { Renombrado, Eliminado, Dejado };
    struct Caso {
        const char* nombre;
        int indice;  // 0: inside the one-column data set (three options); 5: beyond it (two)
        std::vector<Action> acciones;
        Resultado resultado;
    };
    // For a click the number after the kind is the button, counted from 0 in the order shown.
    const Action click0{Action::Kind::Click, 0, 0}, click1{Action::Kind::Click, 1, 0},
        click2{Action::Kind::Click, 2, 0}, enter{Action::Kind::Enter, 13, 0}, escape{Action::Kind::Escape, 27, 0},
        close{Action::Kind::Close, 0, 0};
    // The same button number means different things in the two prompts: click 0 renames in the
    // three-option one and deletes in the two-option one. Enter differs too, deleting in the first
    // and cancelling in the second. Escape needs a following close with three options, as it does
    // not end that dialog.
    const Caso casos[] = {
        {"three: Cambiar", 0, {click0}, Renombrado},
        {"three: Eliminarlo", 0, {click1}, Eliminado},
        {"three: Enter", 0, {enter}, Eliminado},
        {"three: Cancelar", 0, {click2}, Dejado},
        {"three: Escape, then closed", 0, {escape, close}, Dejado},
        {"three: closed", 0, {close}, Dejado},
        {"two: Eliminarlo", 5, {click0}, Eliminado},
        {"two: Cancelar", 5, {click1}, Dejado},
        {"two: Enter", 5, {enter}, Dejado},
        {"two: Escape", 5, {escape}, Dejado},
        {"two: closed", 5, {close}, Dejado},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        backend->Clear();
        // The rows are rebuilt for each case, since the case before may have renamed or deleted
        // the field.
        auto f = Prueba({{"Viejo", c.indice}});
        for (const auto& a : c.acciones) backend->QueueAction(a);
        EXPECT_TRUE(f->ArreglarIndexC(Query("SELECT 1 AS Nuevo")));
        EXPECT_EQ(backend->PendingActions(), 0u);
        ASSERT_EQ(backend->Dialogs().size(), 1u);
        EXPECT_EQ(Botones(0).size(), c.indice == 0 ? 3u : 2u);
        const std::string i = std::to_string(c.indice);
        // A renamed field now answers to the column Nuevo, so no second row is made. After a
        // deletion or a cancel nothing answers to it, so PRUEBA-Nuevo is added at 0, next to the
        // old field if that was kept. With index 0 and a cancel, both fields end up at position 0.
        switch (c.resultado) {
        case Renombrado:
            EXPECT_EQ(Filas("PRUEBA"), (std::map<std::string, std::string>{{"PRUEBA-Viejo", "Nuevo@" + i}}));
            EXPECT_EQ(EnMemoria(*f->Campos(1)), std::vector<std::string>{"PRUEBA-Viejo:Nuevo@" + i});
            break;
        case Eliminado:
            EXPECT_EQ(Filas("PRUEBA"), (std::map<std::string, std::string>{{"PRUEBA-Nuevo", "Nuevo@0"}}));
            EXPECT_EQ(EnMemoria(*f->Campos(1)), std::vector<std::string>{"PRUEBA-Nuevo:Nuevo@0"});
            break;
        case Dejado:
            EXPECT_EQ(Filas("PRUEBA"), (std::map<std::string, std::string>{{"PRUEBA-Viejo", "Viejo@" + i},
                                                                            {"PRUEBA-Nuevo", "Nuevo@0"}}));
            EXPECT_EQ(EnMemoria(*f->Campos(1)),
                      (std::vector<std::string>{"PRUEBA-Viejo:Viejo@" + i, "PRUEBA-Nuevo:Nuevo@0"}));
            break;
        }
    }
}

TEST_F(ArreglarIndexCTest, RejectedStatementsLeaveTheFieldsInMemoryAsTheyWere) {
    // The repair must change memory only after the database has accepted the matching statement.
    // The triggers refuse some statements and let others through, so both outcomes occur in one
    // run.
    auto f = Maestro("CLIENTES");
    // The database refuses: any change to the row of Nombre, every rename, every delete and every
    // new row.
    cn->Execute(
        "CREATE TRIGGER campos_sin_cambios BEFORE UPDATE ON campos FOR EACH ROW "
        "IF OLD.LlaveComb = 'CLIENTES-Nombre' OR NEW.NomCampo <> OLD.NomCampo THEN "
        "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'cambio rechazado'; END IF");
    cn->Execute("CREATE TRIGGER campos_sin_borrar BEFORE DELETE ON campos FOR EACH ROW "
                "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'borrado rechazado'");
    cn->Execute("CREATE TRIGGER campos_sin_nuevos BEFORE INSERT ON campos FOR EACH ROW "
                "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'fila rechazada'");
    const auto antes = EnMemoria(*f->Campos(1));
    // Compared with the loaded order, just IdCliente (0 to 1) and Nombre (1 to 0) trade places;
    // the fields from Direccion on already sit at their columns. Nit is missing by name, and Saldo
    // has no field yet.
    auto rs = Query("SELECT Nombre, IdCliente, Nit AS NumeroNit, Direccion, Ciudad, Telefono, Email, Sucursal, "
                    "CupoCredito, FechaIngreso, Activo, PuestoRegistro, MesRegistro, Observaciones, "
                    "0 AS Saldo FROM clientes");
    backend->QueueClick(0);  // Nit: Cambiar por << NumeroNit >> (rejected)

    // Refused statements do not make the call fail: it returns true, and the refusal can be read
    // from the data environment's last error number.
    EXPECT_TRUE(f->ArreglarIndexC(rs));
    EXPECT_EQ(backend->Dialogs().size(), 1u);
    EXPECT_NE(context::mApp::Current().EntornoDatos->UltimoErrorNumero(), 0);

    // Everything else stays as loaded: Nombre could not move to 0, Nit could not be renamed, and
    // Saldo was not added to the collection because its row was refused. IdCliente and Nombre
    // therefore both stand at 1.
    auto esperado = antes;
    esperado[0] = "CLIENTES-IdCliente:IdCliente@1";  // the one accepted change
    EXPECT_EQ(EnMemoria(*f->Campos(1)), esperado);
    const auto filas = Filas("CLIENTES");
    EXPECT_EQ(filas.at("CLIENTES-Nombre"), "Nombre@1");
    EXPECT_EQ(filas.at("CLIENTES-IdCliente"), "IdCliente@1");
    EXPECT_EQ(filas.at("CLIENTES-Nit"), "Nit@2");
    // The 14 loaded rows, so no row for Saldo came in.
    EXPECT_EQ(filas.size(), 14u);

    // A rejected delete keeps the field in the collection.
    cn->Execute("DROP TRIGGER campos_sin_cambios");
    backend->Clear();
    // Nit is asked about again because the refused rename left its old name. Button 1 is
    // Eliminarlo, as position 2 lies within the data set and the prompt has three options.
    backend->QueueClick(1);  // Nit: Eliminarlo (rejected)
    EXPECT_TRUE(f->ArreglarIndexC(rs));
    EXPECT_EQ(EnMemoria(*f->Campos(1)).size(), 14u);
    EXPECT_NE(f->Campos(1)->Item(runtime::Variant("CLIENTES-Nit")), nullptr);
    EXPECT_EQ(Filas("CLIENTES").count("CLIENTES-Nit"), 1u);
    EXPECT_EQ(f->Campos(1)->Item(runtime::Variant("CLIENTES-Nombre"))->Index, 0);  // accepted now
}

TEST_F(ArreglarIndexCTest, TheDetailSectionIsRepairedWithItsOwnCodeAndTable) {
    auto f = NewForm();
    CargarSeccion(*f->SeccionM(), "FACTURAS");
    CargarSeccion(*f->SeccionD(), "FACTURASDET");
    // Pictures of the master section before the repair, to show that working on section 2 leaves
    // its rows and its fields alone.
    const auto maestro = Filas("FACTURAS");
    const auto camposMaestro = EnMemoria(*f->Campos(1));
    auto rs = Query("SELECT IdLinea, IdFactura, IdProducto, Cantidad, PrecioUnitario, PorcentajeIva, Valor, "
                    "Valor * PorcentajeIva / 100 AS IvaLinea FROM facturas_detalle");

    EXPECT_TRUE(f->ArreglarIndexC(rs, 2));
    // Master fields are not in this data set, yet nothing asks about them.
    EXPECT_TRUE(backend->Dialogs().empty());
    EXPECT_EQ(Filas("FACTURAS"), maestro);
    EXPECT_EQ(EnMemoria(*f->Campos(1)), camposMaestro);
    // IvaLinea is the eighth column, hence position 7, and its key starts with the detail form's
    // code and not with FACTURAS.
    EXPECT_EQ(Filas("FACTURASDET").at("FACTURASDET-IvaLinea"), "IvaLinea@7");
    auto r = cn->Execute("SELECT IdForm, Tabla, Campo, Tipo FROM campos WHERE LlaveComb = 'FACTURASDET-IvaLinea'");
    EXPECT_EQ(runtime::CStr(r->Value("IdForm")), "FACTURASDET");
    EXPECT_EQ(runtime::CStr(r->Value("Tabla")), "facturas_detalle");
    EXPECT_EQ(runtime::CStr(r->Value("Tipo")), "Numero");
    EXPECT_EQ(EnMemoria(*f->Campos(2)).back(), "FACTURASDET-IvaLinea:IvaLinea@7");
    // The seven loaded detail fields and the new one.
    EXPECT_EQ(f->Campos(2)->Count(), 8);
}

TEST_F(ArreglarIndexCTest, NamesMatchIgnoringCaseInBothPasses) {
    auto f = Prueba({{"Codigo", 0}});
    // The field matches "CODIGO"; "nuevo" gets a field, which then matches "NUEVO" after it.
    EXPECT_TRUE(f->ArreglarIndexC(Query("SELECT 1 AS nuevo, 2 AS CODIGO, 3 AS NUEVO")));
    EXPECT_TRUE(backend->Dialogs().empty());
    EXPECT_EQ(Filas("PRUEBA"),
              (std::map<std::string, std::string>{{"PRUEBA-Codigo", "Codigo@1"}, {"PRUEBA-nuevo", "nuevo@0"}}));
    EXPECT_EQ(EnMemoria(*f->Campos(1)), (std::vector<std::string>{"PRUEBA-Codigo:Codigo@1", "PRUEBA-nuevo:nuevo@0"}));
}

TEST_F(ArreglarIndexCTest, NamesWithQuotesAndBackslashesAreStoredAsTheyAre) {
    // Holds single quotes, a semicolon, a comment sign and a closing backslash before a quote.
    // Pasted into a statement unescaped, any of the quotes would end the literal early.
    const std::string raro = "Nota'); DELETE FROM campos; -- \\'";
    const std::string otro = "O'Brien";
    auto f = Prueba({{otro, 4}});  // a field whose name needs quoting in every statement
    auto rs = Query("SELECT 1 AS `" + otro + "`, 2 AS `" + raro + "`");
    // Makes sure the name came through the query unchanged; otherwise the comparisons below would
    // be testing a different text.
    ASSERT_EQ(rs->Fields()->Item(1)->Name(), raro);
    EXPECT_TRUE(f->ArreglarIndexC(rs));
    // The quoted field moves from 4 to 0, which covers updating, and the second name is inserted
    // as a new row, which covers adding.
    EXPECT_EQ(Filas("PRUEBA"), (std::map<std::string, std::string>{{"PRUEBA-" + otro, otro + "@0"},
                                                                    {"PRUEBA-" + raro, raro + "@1"}}));
    EXPECT_EQ(Filas("CLIENTES").size(), 14u);  // nothing else was touched
    EXPECT_EQ(EnMemoria(*f->Campos(1)),
              (std::vector<std::string>{"PRUEBA-" + otro + ":" + otro + "@0", "PRUEBA-" + raro + ":" + raro + "@1"}));

    // Renaming and deleting go through the same literals.
    f = Prueba({{"X", 0}, {"Y", 9}});
    // Two clicks on button 0 with different meanings: X at 0 has a column and gets the rename
    // button first, while Y at 9 is beyond the one column and gets Eliminarlo first. X then
    // answers to that column, so no new row follows.
    backend->QueueClick(0);  // X: Cambiar por << raro >>
    backend->QueueClick(0);  // Y: Eliminarlo
    EXPECT_TRUE(f->ArreglarIndexC(Query("SELECT 1 AS `" + raro + "`")));
    EXPECT_EQ(Filas("PRUEBA"), (std::map<std::string, std::string>{{"PRUEBA-X", raro + "@0"}}));
}

TEST_F(ArreglarIndexCTest, AColumnWhoseIdentityARenamedFieldHoldsStopsBeforeOverwritingItsRow) {
    // A field renamed by an earlier repair: identity PRUEBA-Viejo, name Nuevo.
    auto f = Prueba({{"Nuevo", 0}}, "PRUEBA-Viejo");
    cn->Execute("UPDATE campos SET Titulo = 'Título guardado' WHERE LlaveComb = 'PRUEBA-Viejo'");
    // The data set brings the old name back.
    const auto e = ErrorOf([&] { f->ArreglarIndexC(Query("SELECT 1 AS Nuevo, 2 AS Viejo")); });
    EXPECT_EQ(e.Number(), runtime::err::DuplicateKey);
    // The saved title is the witness: had the new field's row been written before the key clash
    // was noticed, name and title would no longer be the ones stored here.
    auto r = cn->Execute("SELECT NomCampo, Titulo FROM campos WHERE LlaveComb = 'PRUEBA-Viejo'");
    EXPECT_EQ(runtime::CStr(r->Value("NomCampo")), "Nuevo");
    EXPECT_EQ(runtime::CStr(r->Value("Titulo")), "Título guardado");
    EXPECT_EQ(EnMemoria(*f->Campos(1)), std::vector<std::string>{"PRUEBA-Viejo:Nuevo@0"});
}

TEST_F(ArreglarIndexCTest, AnErrorReachesTheCallerKeepingTheChangesMadeSoFar) {
    auto f = Maestro("CLIENTES");
    DesplazarIndexC("CLIENTES");
    // Nit is missing and no answer is queued: the prompt fails.
    auto rs = Query("SELECT Nombre, IdCliente, Direccion, 1 AS Nueva FROM clientes");
    EXPECT_EQ(ErrorNumberOf([&] { f->ArreglarIndexC(rs); }), ScriptedBackend::NoActionQueued);
    const auto filas = Filas("CLIENTES");
    EXPECT_EQ(filas.at("CLIENTES-IdCliente"), "IdCliente@1");
    EXPECT_EQ(filas.at("CLIENTES-Nombre"), "Nombre@0");
    EXPECT_EQ(filas.at("CLIENTES-Direccion"), "Direccion@53");  // after Nit: not reached
    // New columns are handled after the fields, so the error came before Nueva had its turn.
    EXPECT_EQ(filas.count("CLIENTES-Nueva"), 0u);
    EXPECT_EQ(f->Campos(1)->Item(runtime::Variant("CLIENTES-Nombre"))->Index, 0);

    // Without a data environment the first statement cannot be run.
    context::mApp::Current().EntornoDatos.reset();
    EXPECT_EQ(ErrorNumberOf([&] { f->ArreglarIndexC(rs); }), runtime::err::ObjectNotSet);
    // Without a data set.
    EXPECT_EQ(ErrorNumberOf([&] { f->ArreglarIndexC(nullptr); }), runtime::err::ObjectNotSet);
}

} // namespace
} // namespace velmora::formstest
