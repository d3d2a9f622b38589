/*
 * Loads a section's settings from either of two sources and looks after its field collection,
 * identity and parameter list. Cargar reads a database row and CargarRes reads configuration
 * entries; both split the table text with PartirTabla, pass the form code to the field collection
 * through Campos(), and fall back on AnularSubFormulario when a piece of the sub-form link is
 * missing. Settings are stored one by one as they are read, so a conversion error part-way leaves
 * the section partly loaded.
 */
#include "velmora/sections/cSeccion.h"

#include <cstddef>
#include <string>
#include <vector>

#include "velmora/ado/Recordset.h"
#include "velmora/companion/cDefinicion.h"
#include "velmora/companion/cParametro.h"
#include "velmora/companion/cParametros.h"
#include "velmora/context/mApp.h"
#include "velmora/fields/cCampos.h"
#include "velmora/runtime/Conversions.h"
#include "velmora/runtime/Error.h"
#include "velmora/runtime/Text.h"
#include "velmora/ui/Backend.h"

namespace velmora::sections {

namespace {

using runtime::Variant;

constexpr const char* MsgSubFormulario = "Este Formulario tiene un error en la Configuración del SubFormulario";
constexpr const char* MsgClavePadre = "No ha definido una Clave Padre que permita Vincular el SubFormulario";
constexpr const char* MsgClaveHija = "No ha definido una Clave Hija que permita Vincular el SubFormulario";

// A column's text, "" for NULL.
std::string TextoONulo(const Variant& v) { return v.IsNull() ? std::string() : runtime::CStr(v); }

// TablaPri and TablaSec from a non-empty Tabla text: lower case, split at the first comma only.
void PartirTabla(const std::string& tabla, std::string& pri, std::string& sec) {
    const std::string lower = runtime::LCase(tabla);
    // With "Ventas,Detalle,Extra" the comma is found at 6, so pri becomes "ventas" and sec
    // "detalle,extra"; blanks next to the comma are kept.
    const std::size_t coma = lower.find(',');
    if (coma == std::string::npos) {
        pri = lower;
        sec.clear();
    } else {
        pri = lower.substr(0, coma);
        sec = lower.substr(coma + 1);
    }
}

} // namespace

cSeccion::cSeccion() : parametros_(std::make_shared<companion::cParametros>()) {}

cSeccion::~cSeccion() = default;

// The reference returned is to the member itself, so a later Campos(value) changes what it points
// to; copy the shared_ptr to hold on to one particular collection.
const std::shared_ptr<fields::cCampos>& cSeccion::Campos() {
    if (!campos_) campos_ = std::make_shared<fields::cCampos>();
    return campos_;
}

void cSeccion::Campos(std::shared_ptr<fields::cCampos> value) { campos_ = std::move(value); }

void cSeccion::ID(std::uint8_t value) {
    // A separate flag records the assignment, since 0 can be assigned too: after ID(0), a call
    // ID(3) changes nothing.
    if (idAssigned_) return;
    id_ = value;
    Nivel = value;
    idAssigned_ = true;
}

void cSeccion::AnularSubFormulario(const std::string& mensaje) {
    // The link is switched off before the message is shown, so it is already off if MsgBox raises
    // an error.
    TieneSub = false;
    ClavePadre.clear();
    ClaveHija.clear();
    context::mApp::Current().UI().MsgBox(mensaje);
}

// --- Cargar: a `formularios` row -----------------------------------------------------------------

void cSeccion::Cargar(const std::shared_ptr<ado::Recordset>& rs) {
    if (!rs) return;
    if (rs->RecordCount() <= 0) return;
    rs->MoveFirst();
    const ado::Recordset& row = *rs;

    // IdForm is tested before any setting is written, so a NULL here leaves the section's earlier
    // settings whole.
    const Variant& idForm = row.Value("IdForm");
    if (idForm.IsNull())
        throw runtime::Error::Runtime(runtime::err::InvalidUseOfNull,
                                      "cSeccion.Cargar: column IdForm of the formularios row is NULL");
    CodForm = runtime::CStr(idForm);
    Campos()->IdForm(CodForm);

    Titulo = TextoONulo(row.Value("Titulo"));
    ObjetoSQL = TextoONulo(row.Value("ObjetoSQL"));
    TipoSQL = TextoONulo(row.Value("Tipo_Obj_SQL"));

    const std::string tabla = TextoONulo(row.Value("Tabla"));
    if (runtime::Trim(tabla).empty()) {
        TablaPri.clear();
        TablaSec.clear();
    } else {
        PartirTabla(tabla, TablaPri, TablaSec);
    }

    LlaveUnica = TextoONulo(row.Value("Llave"));
    Llave1 = TextoONulo(row.Value("Llave1"));
    Llave2 = TextoONulo(row.Value("Llave2"));
    // Either key can stand in for the other: Llave empty with Llave1 "Codigo" makes both "Codigo",
    // and Llave "Id" with Llave1 empty makes both "Id". Two different names stay as they are.
    if (LlaveUnica.empty()) LlaveUnica = Llave1;
    if (Llave1.empty()) Llave1 = LlaveUnica;

    const Variant& primer = row.Value("PrimerEnfoque");
    PrimerEnfoque = primer.IsNull() ? 0 : runtime::CByte(primer);

    const Variant& detalles = row.Value("TieneDetalles");
    TieneSub = detalles.IsNull() ? false : runtime::CBool(detalles);

    if (TieneSub) {
        const Variant& nomDet = row.Value("NomDet");
        // Without a detail object the main object name is dropped too; a missing key further down
        // switches the link off but leaves ObjetoSQL alone.
        if (nomDet.IsNull()) {
            ObjetoSQL.clear();
            AnularSubFormulario(MsgSubFormulario);
        } else {
            ObjetoSqlSub = runtime::CStr(nomDet);
            const Variant& pri = row.Value("NomCampoPri");
            if (pri.IsNull()) {
                AnularSubFormulario(MsgClavePadre);
            } else {
                // Stored before the child key is known; if NomCampoSec turns out to be NULL,
                // AnularSubFormulario empties it again, so no half link remains.
                ClavePadre = runtime::CStr(pri);
                const Variant& sec = row.Value("NomCampoSec");
                if (sec.IsNull())
                    AnularSubFormulario(MsgClaveHija);
                else
                    ClaveHija = runtime::CStr(sec);
            }
        }
    } else {
        // Keys from an earlier load are emptied here. ObjetoSqlSub is not, so TieneSub tells
        // whether that name applies.
        ClavePadre.clear();
        ClaveHija.clear();
    }

    const Variant& hasta = row.Value("MostrarHasta");
    MostrarHasta = hasta.IsNull() ? 0 : runtime::CByte(hasta);

    const Variant& verForm = row.Value("VerFormPred");
    VistaPred = (verForm.IsNull() || runtime::CBool(verForm)) ? util::VistaForm : util::VistaHoja;

    const Variant& ayuda = row.Value("ContextoAyuda");
    ContextoAyuda = ayuda.IsNull() ? 0 : runtime::CLng(ayuda);
}

// --- CargarRes: configuration text ---------------------------------------------------------------

void cSeccion::CargarRes(const std::shared_ptr<companion::cDefinicion>& ccf) {
    if (!ccf) return;
    if (ccf->Cantidad() <= 0) return;
    const companion::cDefinicion& def = *ccf;
    const auto texto = [&def](const char* key, const char* defecto = "") {
        return runtime::CStr(def.ValorClave(key, Variant(defecto)));
    };
    const auto byte = [&def](const char* key) {
        return runtime::CByte(def.ValorClave(key, Variant(static_cast<std::int16_t>(0))));
    };
    const auto logico = [&def](const char* key) { return runtime::CBool(def.ValorClave(key, Variant(false))); };

    CodForm = texto("IdForm");
    Campos()->IdForm(CodForm);
    Titulo = texto("Titulo");
    ObjetoSQL = texto("ObjetoSQL");
    TipoSQL = texto("Tipo_Obj_SQL");
    ModoRefresh = texto("ModoRefresh", "Normal");
    SepPar = texto("SepPar");
    SQL = texto("SQL");

    const std::string tabla = texto("Tabla");
    if (tabla.empty()) {
        TablaPri.clear();
        TablaSec.clear();
    } else {
        PartirTabla(tabla, TablaPri, TablaSec);
    }

    LlaveUnica = texto("Llave");
    Llave1 = texto("Llave1");
    Llave2 = texto("Llave2");
    if (LlaveUnica.empty()) LlaveUnica = Llave1;
    if (Llave1.empty()) Llave1 = LlaveUnica;

    PrimerEnfoque = byte("PrimerEnfoque");
    TieneSub = logico("TieneDetalles");
    if (TieneSub) {
        ObjetoSqlSub = texto("NomDet");
        if (ObjetoSqlSub.empty()) {
            ObjetoSQL.clear();
            AnularSubFormulario(MsgSubFormulario);
        } else {
            // Both keys are read before either is judged, and the chained tests show at most one
            // message: with both empty, only the parent key is reported.
            ClavePadre = texto("NomCampoPri");
            ClaveHija = texto("NomCampoSec");
            if (ClavePadre.empty())
                AnularSubFormulario(MsgClavePadre);
            else if (ClaveHija.empty())
                AnularSubFormulario(MsgClaveHija);
        }
    } else {
        ClavePadre.clear();
        ClaveHija.clear();
    }

    MostrarHasta = byte("MostrarHasta");
    VistaPred = logico("VerFormPred") ? util::VistaForm : util::VistaHoja;
    VistaLst = texto("VistaLst");
    VistaVal = texto("VistaVal");
    VistaEst = texto("VistaEst");
    VistaAux = texto("VistaAux");
    ControlPV = logico("ControlPV");
    ControlCxC = logico("ControlCxC");
    ControlExis = logico("ControlExis");
    PermitirCN = logico("PermitirCN");
    // Called even when the key is absent: the empty text makes StrToParam install an empty list,
    // so parameters from an earlier load do not survive.
    StrToParam(texto("Parametros"));
    ContextoAyuda = runtime::CLng(def.ValorClave("ContextoAyuda", Variant(static_cast<std::int32_t>(0))));
}

// --- StrToParam: parameter text ------------------------------------------------------------------

void cSeccion::StrToParam(const std::string& DefPar) {
    // A new list is made and the old one is not cleared, so whoever copied the earlier pointer
    // keeps its entries.
    parametros_ = std::make_shared<companion::cParametros>();
    if (runtime::Len(DefPar) < 3) return;

    // Empty items count towards the limit as well, since they are skipped only later, in the loop.
    const std::vector<std::string> items = runtime::Split(DefPar, ",");
    // The items are counted in a byte.
    if (items.size() > 256)
        throw runtime::Error::Runtime(runtime::err::Overflow,
                                      "cSeccion.StrToParam: " + std::to_string(items.size()) +
                                          " parameters in the parameter text (at most 256)");

    for (const std::string& raw : items) {
        const std::string item = runtime::Trim(raw);
        if (item.empty()) continue;
        // "Desde = abc" gives the name "Desde" and the value "ABC" with the flag true; "Ver" gives
        // the value "" and the flag false; "A=b=c" keeps only "B", as later parts are not read.
        const std::vector<std::string> parts = runtime::Split(item, "=");
        const std::string nombre = runtime::Trim(parts[0]);
        const bool tieneValor = parts.size() >= 2;
        const std::string valor = tieneValor ? runtime::UCase(runtime::Trim(parts[1])) : std::string();
        auto parametro = parametros_->Agregar(nombre, "TEXTO", "", Variant(std::string()), "", Variant(valor),
                                              tieneValor, Variant(std::string()), "");
        if (parametro) parametro->FijarObjeto(nullptr);
    }
}

} // namespace velmora::sections
