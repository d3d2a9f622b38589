// cFormulario::CargarConfRES: a form definition from a configuration file. The file is read by the
// thread's ArchivoConf (relative names against mApp::AppPath), cut into its sections by TextoConf and
// each section read through a cDefinicion: GENERAL (form keys), SECCION1 (master), SECCION2
// (detail), ITEMS (items section, only for a detail with an InterfaceItems), SUBTOTALES (rows of
// ClnRsST) and SQLDEF (kept as SqlDef). The sections read their own keys (cSeccion::CargarRes); the
// field lines Cmp0, Cmp1, ... become fields through cCampos::AddCampoRes.
//
// Every statement runs as one step of the loaders' error policy (ErrorPolicy): Abort returns False
// at once, Retry runs the step again, Ignore goes on with the next one. Nothing loaded before an
// Abort is undone, except a subtotal row that was being filled: it is dropped, the rows saved before
// it stay.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "velmora/ado/Enums.h"
#include "velmora/ado/Recordset.h"
#include "velmora/companion/ArchivoConf.h"
#include "velmora/companion/TextoConf.h"
#include "velmora/companion/cDefinicion.h"
#include "velmora/context/mApp.h"
#include "velmora/fields/cCampo.h"
#include "velmora/fields/cCampos.h"
#include "velmora/forms/cFormulario.h"
#include "velmora/runtime/Conversions.h"
#include "velmora/runtime/Error.h"
#include "velmora/runtime/Guard.h"
#include "velmora/runtime/Text.h"
#include "velmora/runtime/Variant.h"
#include "velmora/sections/cSeccion.h"
#include "velmora/ui/Backend.h"
#include "velmora/ui/MsgBoxEnums.h"

namespace velmora::forms {

namespace {

using runtime::Variant;

// The separator of the items of one configuration value (U+00AC, NOT SIGN).
constexpr const char* kSeparador = "\xC2\xAC";

// The longest label and format a subtotal row keeps (the width of its two text columns).
constexpr std::int64_t kLargoTextoST = 30;

// The value of `key` as text, "" when absent.
std::string Texto(const companion::cDefinicion& def, const std::string& key) {
    return runtime::CStr(def.ValorClave(key, Variant(std::string())));
}

// The field loop of one section: the lines Cmp<n> of `def`, starting at the number of fields the
// section holds, each built with AddCampoRes against `defCmp`, until the first absent or empty
// line. A line that yields no new field in the section (a repeated field, a line the builder gave
// up on) does not stop the list: the next number is asked for, never the same one again. The field
// named as the section's LlaveUnica (ignoring letter case; the last one wins) sets IdxLlaveUnica
// and SepLlave. False when the guard aborted.
bool CargarLineas(runtime::Guard& g, sections::cSeccion& seccion, const companion::cDefinicion& def,
                  const std::string& defCmp) {
    std::int32_t numero = seccion.Campos()->Count();
    for (;;) {
        std::string linea;
        // A read passed over (Ignore) leaves the line empty and ends the list.
        g([&] { linea = Texto(def, "Cmp" + std::to_string(numero)); });
        if (g.aborted()) return false;
        if (linea.empty()) return true;

        std::shared_ptr<fields::cCampo> campo;
        g([&] { campo = seccion.Campos()->AddCampoRes(linea, defCmp); });
        if (g.aborted()) return false;
        if (campo) {
            g([&] {
                if (runtime::EqualsText(campo->Nombre, seccion.LlaveUnica)) {
                    seccion.IdxLlaveUnica = runtime::CByte(Variant(campo->Index));
                    seccion.SepLlave = campo->SepTD;
                }
            });
            if (g.aborted()) return false;
        }
        numero = std::max(seccion.Campos()->Count(), numero + 1);
    }
}

// The parts of one subtotal line into the columns of the row being added to `rs` (IdxST, IndexC,
// EtiquetaST, AnchoTitST, AnchoST, OperacionST, FormatoST), one step each. Missing parts leave their
// columns Null. False when the guard aborted.
bool LlenarFilaST(runtime::Guard& g, ado::Recordset& rs, const std::vector<std::string>& partes) {
    const auto parte = [&partes](std::size_t i) { return runtime::Trim(partes[i]); };
    const auto numero = [&](std::size_t i, const char* columna) {
        g([&] { rs.SetValue(columna, Variant(runtime::Val(parte(i)))); });
    };
    const auto texto = [&](std::size_t i, const char* columna) {
        g([&] { rs.SetValue(columna, Variant(runtime::Left(parte(i), kLargoTextoST))); });
    };
    const std::size_t n = partes.size();
    if (n > 0) numero(0, "IdxST");
    if (n > 1 && !g.aborted()) numero(1, "IndexC");
    if (n > 2 && !g.aborted()) texto(2, "EtiquetaST");
    if (n > 3 && !g.aborted()) numero(3, "AnchoTitST");
    if (n > 4 && !g.aborted()) numero(4, "AnchoST");
    if (n > 5 && !g.aborted()) {
        // A whole number; empty means SUMA. Text that is not a number cannot be stored: the column
        // raises its conversion error.
        g([&] {
            const std::string op = parte(5);
            rs.SetValue("OperacionST", op.empty() ? Variant(std::int32_t{util::SUMA}) : Variant(op));
        });
    }
    if (n > 6 && !g.aborted()) texto(6, "FormatoST");
    return !g.aborted();
}

} // namespace

bool cFormulario::CargarConfRES(const std::string& StrFileName) {
    runtime::Guard g = ErrorPolicy();
    auto& app = context::mApp::Current();

    // The file.
    std::string texto;
    g([&] { app.ArchivoConf().FijarRuta(app.AppPath); });
    g([&] { texto = app.ArchivoConf().LeerArchivo(StrFileName); });
    if (g.aborted()) return false;

    bool vacio = false;
    g([&] {
        vacio = runtime::Trim(texto).empty();
        if (vacio) app.UI().MsgBox("El Archivo de configuracion esta vacio", ui::vbOKOnly);
    });
    if (g.aborted() || vacio) return false;

    // The six sections; a missing one reads as empty.
    std::string general, seccion1, seccion2, items, subtotales, sqldef;
    const auto extraer = [&](std::string& cuerpo, const char* nombre) {
        g([&] { cuerpo = app.TextoConf().ExtraerSeccion(texto, nombre, ""); });
    };
    extraer(general, "GENERAL");
    extraer(seccion1, "SECCION1");
    extraer(seccion2, "SECCION2");
    extraer(items, "ITEMS");
    extraer(subtotales, "SUBTOTALES");
    extraer(sqldef, "SQLDEF");
    if (g.aborted()) return false;

    // GENERAL: the form's own keys.
    auto def = std::make_shared<companion::cDefinicion>();
    g([&] { def->Definir(general); });
    g([&] { FormPrg = Texto(*def, "FormPrg"); });
    g([&] { QueryST = Texto(*def, "QueryST"); });
    g([&] { StrParametros = Texto(*def, "Parametros"); });
    g([&] { FiltroForm = Texto(*def, "Filtro"); });
    g([&] { IdComplemento = runtime::CByte(def->ValorClave("IdComplemento", Variant(std::uint8_t{255}))); });
    g([&] { ContextoAyuda = runtime::CLng(def->ValorClave("ContextoAyuda", Variant(std::int32_t{0}))); });
    if (g.aborted()) return false;

    // The master section: rights, settings, fields.
    auto& master = *SeccionM();
    LeerPermisos(g, CodForm, master, "PermitirADD", "PermitirEDIT", "PermitirDELETE", nullptr);
    if (g.aborted()) return false;

    def = std::make_shared<companion::cDefinicion>();
    std::string defCmp;
    g([&] { def->Definir(seccion1); });
    g([&] { master.CargarRes(def); });
    g([&] { defCmp = Texto(*def, "DefCmp"); });
    if (g.aborted()) return false;
    if (!defCmp.empty()) {
        g([&] { master.Campos()->IdForm(CodForm); });
        if (g.aborted() || !CargarLineas(g, master, *def, defCmp)) return false;
    }

    // The detail section, and the items section behind it.
    if (master.TieneSub) {
        auto& detalle = *SeccionD();
        def = std::make_shared<companion::cDefinicion>();
        bool conEntradas = false;
        g([&] { def->Definir(seccion2); });
        g([&] { detalle.CargarRes(def); });
        g([&] {
            if (detalle.ContextoAyuda == 0) detalle.ContextoAyuda = master.ContextoAyuda;
        });
        g([&] { conEntradas = def->Cantidad() > 0; });
        if (g.aborted()) return false;

        if (conEntradas) {
            // The detail's rights sit on the master form's permission row.
            LeerPermisos(g, CodForm, detalle, "PermitirADDS", "PermitirEDITS", "PermitirDELETES", &master);
            g([&] { detalle.Campos()->IdForm(CodForm); });
            defCmp.clear();
            g([&] { defCmp = Texto(*def, "DefCmp"); });
            if (g.aborted()) return false;

            if (!defCmp.empty()) {
                if (!CargarLineas(g, detalle, *def, defCmp)) return false;
                g([&] { InterfaceItems = Texto(*def, "InterfaceItems"); });
                if (g.aborted()) return false;

                if (!InterfaceItems.empty()) {
                    auto& it = *SeccionIT();
                    g([&] { it.Campos()->IdForm(CodForm); });
                    g([&] { it.LlaveUnica = detalle.LlaveUnica; });
                    g([&] { def->Definir(items); });
                    g([&] { it.VistaLst = Texto(*def, "VistaLst"); });
                    g([&] { it.VistaVal = Texto(*def, "VistaVal"); });
                    g([&] { it.VistaEst = Texto(*def, "VistaEst"); });
                    g([&] { it.VistaAux = Texto(*def, "VistaAux"); });
                    g([&] { it.ControlPV = runtime::CBool(def->ValorClave("ControlPV", Variant(false))); });
                    g([&] { it.ControlCxC = runtime::CBool(def->ValorClave("ControlCxC", Variant(false))); });
                    g([&] { it.ControlExis = runtime::CBool(def->ValorClave("ControlExis", Variant(false))); });
                    g([&] { it.PermitirCN = runtime::CBool(def->ValorClave("PermitirCN", Variant(false))); });
                    g([&] { it.StrToParam(Texto(*def, "Parametros")); });
                    g([&] { it.IndexST = runtime::CByte(def->ValorClave("IndexST", Variant(std::uint8_t{0}))); });
                    std::string defCmpIT;
                    g([&] { defCmpIT = Texto(*def, "DefCmp"); });
                    if (g.aborted() || !CargarLineas(g, it, *def, defCmpIT)) return false;
                }
            }
        }
    }

    // SQLDEF, kept for the host as it stands.
    g([&] {
        auto sql = std::make_shared<companion::cDefinicion>();
        sql->Definir(sqldef);
        SqlDef = std::move(sql);
    });
    if (g.aborted()) return false;

    // SUBTOTALES: the form's subtotal query and one row of ClnRsST per line ST0, ST1, ...
    def = std::make_shared<companion::cDefinicion>();
    g([&] { def->Definir(subtotales); });
    g([&] { QueryST = Texto(*def, "QueryST"); });
    if (g.aborted()) return false;
    for (std::int32_t n = 0;; ++n) {
        std::string linea;
        g([&] { linea = runtime::Trim(Texto(*def, "ST" + std::to_string(n))); });
        if (g.aborted()) return false;
        if (linea.empty()) break;

        // A form whose subtotal record set an earlier database load dropped gets a new one.
        g([&] {
            if (!ClnRsST) ClnRsST = std::make_shared<cFormulario>()->ClnRsST;
        });
        const bool nueva = g([&] { ClnRsST->AddNew(); });
        if (g.aborted()) return false;
        if (!nueva) continue;
        auto rs = ClnRsST;
        const std::vector<std::string> partes = runtime::Split(linea, kSeparador);
        const bool llena = LlenarFilaST(g, *rs, partes);
        const bool guardada = llena && g([&] { rs->Update(); });
        if (!guardada && rs->EditMode() == ado::adEditAdd) {
            // A row that could not be saved (or whose filling was abandoned) is dropped rather than
            // left pending; the rows saved before it stay.
            rs->CancelUpdate();
        }
        if (g.aborted()) return false;
    }

    g([&] { TieneST = ClnRsST && ClnRsST->RecordCount() > 0; });
    return !g.aborted();
}

} // namespace velmora::forms
