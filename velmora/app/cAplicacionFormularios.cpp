// Form opening and removal, the menu query and the two fixed metadata query texts of cAplicacion.
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "velmora/ado/Recordset.h"
#include "velmora/app/cAplicacion.h"
#include "velmora/app/cAplicacionEvents.h"
#include "velmora/context/LiteralSQL.h"
#include "velmora/context/mApp.h"
#include "velmora/forms/cFormulario.h"
#include "velmora/runtime/Collection.h"
#include "velmora/runtime/Conversions.h"
#include "velmora/runtime/Error.h"
#include "velmora/runtime/Guard.h"
#include "velmora/runtime/Text.h"
#include "velmora/runtime/Variant.h"
#include "velmora/sections/cSeccion.h"
#include "velmora/ui/Backend.h"
#include "velmora/ui/MsgBoxEnums.h"
#include "velmora/util/QuilRutinas.h"

namespace velmora::app {

namespace {

using forms::cFormulario;
using runtime::Variant;

// The permission record set, or error 91 when the host gave none.
ado::Recordset& Permisos() {
    // Read again on each call, so a record set the host replaces during an event is the one the
    // later steps use.
    const auto& rs = context::mApp::Current().FormsRS;
    if (!rs)
        throw runtime::Error::Runtime(runtime::err::ObjectNotSet,
                                      "cAplicacion.AddForm: FormsRS is Nothing (no permission record set)");
    return *rs;
}

// Moves forward from the current row to the first row whose `column` (read as text, Null never
// matching) equals `value` exactly. True when found (the record set stays on it); false at EOF.
bool BuscarAdelante(ado::Recordset& rs, const char* column, const std::string& value) {
    // The search starts at the current row, so a caller that wants the whole set must call
    // MoveFirst before it. Values are compared as text: a numeric 7 matches "7" but not "07".
    while (!rs.IsEOF()) {
        const Variant& v = rs.Value(column);
        if (!v.IsNull() && runtime::CStr(v) == value) return true;
        rs.MoveNext();
    }
    return false;
}

// The IdItem of the current permission row as text, "-1" for Null.
std::string IdItemDeFila(ado::Recordset& rs) {
    // A Null row comes out as "-1", yet looking for "-1" does not find that row, because
    // BuscarAdelante passes over Nulls.
    const Variant& v = rs.Value("IdItem");
    return v.IsNull() ? std::string("-1") : runtime::CStr(v);
}

// The error prompt of form opening: the option message box, its answer kept in OpcionError;
// "Cancelar" (0) abandons the procedure, anything else goes on with the next step.
runtime::Guard PoliticaErrores() {
    // AddForm asks for the policy once, at its start, so switching ModoDepuracion during an event
    // affects the next opening and not the current one.
    if (context::mApp::Current().ModoDepuracion) return runtime::Guard::Off();
    return runtime::Guard::Prompting([](const runtime::Error& e) {
        auto util = std::make_shared<util::QuilRutinas>();
        // The answer is the button's place in the list counted from 0: Cancelar gives 0 and
        // aborts, Ignorar gives 1 and lets the next step run.
        const std::uint8_t opcion =
            util->MsgMio("Error inesperado", "Ocurrio el error " + std::to_string(e.Number()) + ": " + e.Description(),
                         Variant(std::string("Cancelar; Ignorar")), 0, 1, 3000, nullptr, 0, "");
        context::mApp::Current().OpcionError = opcion;
        return opcion == 0 ? runtime::Guard::Abort : runtime::Guard::Ignore;
    });
}

void Mensaje(const char* texto) { context::mApp::Current().UI().MsgBox(texto, ui::vbOKOnly); }

} // namespace

std::shared_ptr<forms::cFormulario> cAplicacion::AddForm(std::string& IdItem, std::string& FormPrg) {
    std::string codigo;
    return AddForm(IdItem, FormPrg, codigo);
}

std::shared_ptr<forms::cFormulario> cAplicacion::AddForm(std::string& IdItem) {
    std::string formPrg;
    std::string codigo;
    return AddForm(IdItem, formPrg, codigo);
}

std::shared_ptr<forms::cFormulario> cAplicacion::AddForm() {
    // "-1" is not empty, so this overload does search the permission rows, and finds one only
    // where IdItem itself reads "-1".
    std::string idItem = "-1";
    std::string formPrg;
    std::string codigo;
    return AddForm(idItem, formPrg, codigo);
}

std::shared_ptr<forms::cFormulario> cAplicacion::AddForm(std::string& IdItem, std::string& FormPrg,
                                                         std::string& CodigoForm) {
    bool Cancelar = false;
    bool abierto = false;
    std::shared_ptr<cFormulario> oFrm;
    runtime::Guard g = PoliticaErrores();
    // Step 3 sets FormLoad as soon as it finds an open form; leaving through here clears it again,
    // so FormLoad never names a form that this call failed to open.
    const auto nada = [this]() -> std::shared_ptr<cFormulario> {
        FormLoad = nullptr;
        return nullptr;
    };

    // The pre-open step: the library's filter prompts, or the host's for a form with parameters.
    const auto preApertura = [&] {
        // The whole prompt sequence is one guarded step: ignoring an error inside PrevForm gives
        // up the rest of its prompts. A form with a parameter text and no event handler gets no
        // prompt at all. The handler receives oFrm by reference and may replace or empty it, which
        // is why the callers test oFrm afterwards.
        g([&] {
            if (!oFrm) return;
            if (runtime::Trim(oFrm->StrParametros).empty()) {
                PrevForm(oFrm, Cancelar);
            } else if (events_) {
                events_->FormPrev(oFrm, Cancelar);
            }
        });
    };

    // 2. Permission check.
    const std::optional<std::int32_t> filas = g([] { return Permisos().RecordCount(); });
    if (g.aborted()) return nada();
    if (filas && *filas <= 0) {
        g([] { Mensaje("Usted no tiene ningun permiso asignado en el Sistema"); });
        if (g.aborted()) return nada();
        Cancelar = true;
    } else if (filas) {
        // The previous opening left the record set on the row it found, and BuscarAdelante only
        // moves forward; without this, earlier rows would be missed.
        g([] { Permisos().MoveFirst(); });
        if (g.aborted()) return nada();
        // A given code wins over IdItem, which is then overwritten from the row: code "12_03" with
        // IdItem "5" ends with IdItem "-1" if the row's IdItem is Null.
        if (!CodigoForm.empty()) {
            const std::optional<bool> hallado = g([&] { return BuscarAdelante(Permisos(), "CodForm", CodigoForm); });
            if (g.aborted()) return nada();
            if (hallado && !*hallado) {
                g([] { Mensaje("No tiene permisos para usar este Formulario"); });
                return nada();
            }
            g([&] { IdItem = IdItemDeFila(Permisos()); });
        } else {
            // Starting from false sends an empty IdItem straight to the message without a search.
            std::optional<bool> hallado = false;
            if (!IdItem.empty()) hallado = g([&] { return BuscarAdelante(Permisos(), "IdItem", IdItem); });
            if (g.aborted()) return nada();
            if (hallado && !*hallado) {
                g([] { Mensaje("Hay un error en la Asignacion de sus permisos"); });
                if (g.aborted()) return nada();
                Cancelar = true;
            } else if (hallado) {
                g([&] { CodigoForm = runtime::CStr(Permisos().Value("CodForm")); });
            }
        }
    }
    if (g.aborted()) return nada();

    // 3. The opened forms.
    g([&] {
        // The code must be settled before this walk, since a call by menu item only learns it from
        // the permission row.
        for (const Variant& item : *FormsAbiertos()) {
            auto f = item.ObjectAs<cFormulario>();
            if (f && f->ID() == CodigoForm) {
                oFrm = f;
                abierto = true;
                FormLoad = f;
                break;
            }
        }
    });
    if (g.aborted()) return nada();

    // 4. The host's connection check.
    bool cancel = false;
    if (events_) g([&] { events_->VerificarConexion(cancel); });
    if (g.aborted() || cancel) return nada();

    // 5. A form already open.
    if (abierto) {
        g([&] {
            // A reused form skips BuscarConf and CargarConf, so it keeps the configuration of its
            // first opening. The detail section is touched only when the master has a sub-form.
            oFrm->SeccionM()->SqlForm.clear();
            if (oFrm->SeccionM()->TieneSub) oFrm->SeccionD()->SqlForm.clear();
        });
        if (g.aborted()) return nada();
        preApertura();
        if (g.aborted() || Cancelar || !oFrm) return nada();
        if (FormPrg.empty()) FormPrg = oFrm->FormPrg;
        FormLoad = oFrm;
        return oFrm;
    }

    // 6. A new form.
    if (CodigoForm.empty()) return nullptr;
    oFrm = std::make_shared<cFormulario>();
    g([&] {
        oFrm->CN = context::mApp::Current().CN;
        oFrm->ID(CodigoForm);
    });
    // Each column is read in a guarded step of its own, so ignoring an error such as CStr on a
    // Null loses that one value and keeps the rest. For the two reads below the fallbacks are
    // false and an empty text.
    g([&] { oFrm->NombreRpt = runtime::CStr(Permisos().Value("NombreRpt")); });
    if (g.aborted()) return nada();

    bool distinguir = false;
    std::string usos;
    g([&] { distinguir = runtime::CBool(Permisos().Value("DistinguirTE")); });
    g([&] { usos = runtime::CStr(Permisos().Value("Usos")); });
    if (g.aborted()) return nada();

    cancel = false;
    // The form's ID was assigned before this event, so a code changed by the handler goes to
    // CargarConf and back to the caller without passing through that assignment. ArchivoConfig is
    // a member, so a name set for one form is offered again for the next.
    if (events_) g([&] { events_->BuscarConf(CodigoForm, ArchivoConfig, distinguir, usos, cancel); });
    if (g.aborted() || cancel) return nada();

    const std::optional<bool> cargado = g([&] { return oFrm->CargarConf(CodigoForm, ArchivoConfig); });
    // Only an explicit false stops here; an empty result comes from an error the user chose to
    // ignore, and the opening goes on.
    if (g.aborted() || (cargado && !*cargado)) return nada();

    // Assigned after the load, so the title of the permission row and the flag as the handler left
    // it are the values that remain.
    g([&] { oFrm->Titulo = runtime::CStr(Permisos().Value("Titulo")); });
    oFrm->DistinguirTE = distinguir;
    // The form joins before its prompts run, so after a cancelled prompt the next request for the
    // same ID takes the reuse path and does not load it again.
    g([&] { FormsAbiertos()->Add(Variant(oFrm), oFrm->ID()); });
    if (g.aborted()) return nada();

    if (!Cancelar) preApertura();
    if (g.aborted() || Cancelar || !oFrm) return nada();

    FormLoad = oFrm;
    // Relies on FormsRS still being on the row found in step 2; a handler that moves it changes
    // the IdItem stored here.
    g([&] { oFrm->IdItem = IdItemDeFila(Permisos()); });
    if (g.aborted()) return nada();
    if (FormPrg.empty()) FormPrg = oFrm->FormPrg;
    return oFrm;
}

void cAplicacion::RemoveForm(const std::string& CodigoForm) {
    const auto& abiertos = FormsAbiertos();
    std::int32_t posicion = 0;
    for (const Variant& item : *abiertos) {
        // Counted before the type test, so the position stays that of the collection, whose first
        // item is 1, even when an entry is not a form.
        ++posicion;
        auto f = item.ObjectAs<cFormulario>();
        if (f && runtime::EqualsText(f->CodForm, CodigoForm)) {
            // The matching entry itself, by position: its key (the form's ID) need not be the code.
            abiertos->Remove(Variant(posicion));
            // Leaving at once keeps the loop from advancing over a collection that has just
            // changed.
            return;
        }
    }
}

std::string cAplicacion::StrMenuBD() const {
    try {
        // Only this inner text is put in lower case; the user name is appended later and keeps its
        // case, so Ana is compared as 'Ana'. The Permitir columns give -1 when both the user's
        // right and the form's own switch are nonzero, and 0 otherwise. The outer ORDER BY decides
        // the final order.
        const std::string interna = runtime::LCase(
            "SELECT uf.CodForm, mp.NombreModulo, f.Titulo, f.Filtro AS FiltroF, uf.Filtro AS FiltroUF, uf.VER, "
            "uf.INSERTAR, uf.EDITAR, uf.ELIMINAR, f.SePuedeAgregar, f.SePuedeModificar, f.SePuedeEliminar, "
            "f.ObjetoSQL, f.Tipo_Obj_SQL, uf.CodUser, f.Modulo, f.FormPRG, uf.IdPermiso, ContextoAyuda, "
            "IF(uf.INSERTAR AND f.SePuedeAgregar, -1, 0) AS PermitirADD, "
            "IF(uf.EDITAR AND f.SePuedeModificar, -1, 0) AS PermitirEDIT, "
            "IF(uf.ELIMINAR AND f.SePuedeEliminar, -1, 0) AS PermitirDELETE "
            "FROM formularios f INNER JOIN usuariosform uf ON f.IdForm = uf.CodForm "
            "INNER JOIN modulosprog mp ON mp.IdMod = f.Modulo ORDER BY CodForm");
        std::string sql = "SELECT z.* FROM (" + interna + ") z WHERE z.CodUser = ";
        context::AppendLiteralSQL(sql, context::mApp::Current().NombreUsuario, "'");
        sql += " /* AND (z.VER = 1 OR z.VER = -1) */ ORDER BY z.CodForm, z.IdPermiso;";
        return sql;
    } catch (const runtime::Error&) {
        return std::string();
    } catch (const std::exception&) {
        return std::string();
    }
}

runtime::Variant cAplicacion::SqlForms() const {
    // The text already has a WHERE and ends in a blank, so a host can narrow it by appending a
    // condition that starts with AND.
    return Variant(std::string(
        "SELECT IdForm, ObjetoSQL, Modulo, Tipo_Obj_SQL, FormPRG, Titulo, Tabla, Llave, PrimerEnfoque, Llave1, "
        "Llave2,  IdComplemento, SePuedeAgregar, SePuedeModificar, SePuedeEliminar, VerFormPred, TieneDetalles, "
        "NomDet, NomCampoPri , NomCampoSec, QueryST, Filtro, ContextoAyuda FROM formularios WHERE IdForm <> "
        "'12_01' AND IdForm <> '12_99' "));
}

runtime::Variant cAplicacion::SqlCampos() const {
    // This one ends in its ORDER BY, so a filter cannot simply be appended; IdForm is among the
    // columns for telling the forms' fields apart.
    return Variant(std::string(
        "SELECT IndexC, NomCampo, Titulo, Ancho, AnchoTitulo, Alto, Alineacion, Estilo, ValorPredeterminado, "
        "Formato, FormaGenerar, Formula, FormOrigen, LongitudMin, MensajeBE, Tabla, Campo, Tipo, Origen, "
        "B_TipoOrigen, B_SQL, B_IdCampoDep, B_IdCampoDev, B_AnchoColumnas, B_Cantcampos, B_ForzarLista, "
        "B_AnchoDescrip, IdForm, LlaveComb, IdxST , EtiquetaST, AnchoTitST, AnchoST, OperacionST, FormatoST "
        "FROM campos Order By IndexC "));
}

} // namespace velmora::app
