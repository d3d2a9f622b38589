// Record editing of a section: the key tables' EsNuevo / Editado flags and the fields' values while
// the host starts a new record, edits one or abandons the edits.
#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "velmora/ado/Recordset.h"
#include "velmora/companion/UtilRS.h"
#include "velmora/context/mApp.h"
#include "velmora/fields/TablaPrmt.h"
#include "velmora/fields/TablasPrmt.h"
#include "velmora/fields/cCampo.h"
#include "velmora/fields/cCampos.h"
#include "velmora/runtime/Text.h"
#include "velmora/sections/cSeccion.h"
#include "velmora/ui/Backend.h"

namespace velmora::sections {

namespace {

using runtime::Variant;

// Both constants have the same 16-bit type, so the conditional in NuevoRegistro keeps it and
// builds the Variant from a std::int16_t, not an int.
constexpr std::int16_t VerdaderoLogico = -1;
constexpr std::int16_t FalsoLogico = 0;

// The default texts (in upper case) that start a logical field as true.
constexpr std::array<std::string_view, 6> PalabrasVerdad = {"VERDADERO", "SI", "SÍ", "S", "YES", "Y"};

bool EsPalabraVerdad(const std::string& valorPred) {
    if (valorPred.empty()) return false;
    // Only letter case is evened out, not blanks: "si" counts as true and " si" does not.
    const std::string upper = runtime::UCase(valorPred);
    for (std::string_view palabra : PalabrasVerdad)
        if (upper == palabra) return true;
    return false;
}

bool PerteneceA(const fields::cCampo& campo, const std::string& tabla) {
    return runtime::EqualsText(campo.TablaAct, tabla);
}

} // namespace

std::shared_ptr<fields::TablaPrmt> cSeccion::ElegirTabla(std::string& StrTabla) {
    const auto& tbls = Campos()->Tbls();
    if (!tbls) return nullptr;
    if (!StrTabla.empty()) return tbls->Item(Variant(StrTabla));
    if (tbls->Count() < 1) return nullptr;
    auto primera = tbls->Item(Variant(static_cast<std::int32_t>(1)));
    // Writing the name back lets the callers match fields by StrTabla. After this it is still ""
    // only when the first table's own Key is "", which is the case their empty-name branches
    // handle.
    if (primera) StrTabla = primera->Key;
    return primera;
}

void cSeccion::CargarDeRegistro(fields::cCampo& campo, const std::shared_ptr<ado::Recordset>& r) {
    if (context::mApp::Current().UtilRS().ExisteCampo(r, campo.Nombre)) {
        campo.ValorActual(r->Value(campo.Nombre));
        // Read back from the field and not from r, so both members agree on what the field stored.
        campo.ValorRecordar = campo.ValorActual();
    } else {
        campo.ValorActual(Variant::Null());
        campo.ValorRecordar = Variant::Null();
    }
}

void cSeccion::NuevoRegistro() {
    std::string tabla;
    NuevoRegistro(tabla);
}

void cSeccion::NuevoRegistro(std::string& StrTabla) {
    const auto tabla = ElegirTabla(StrTabla);
    if (!tabla) return;
    // Tested after the table is chosen, so StrTabla already holds its name when the request is
    // refused. EsNuevo does not block: a second call sets the defaults again.
    if (tabla->Editado) {
        context::mApp::Current().UI().MsgBox("Debe cancelar o Guardar antes de Insertar un Nuevo Registro");
        return;
    }
    tabla->EsNuevo = true;

    for (const auto& campo : *Campos()) {
        if (!campo) continue;
        if (StrTabla.empty()) {
            campo->ValorActual(Variant(campo->ValorPred));
        } else if (PerteneceA(*campo, StrTabla)) {
            if (runtime::UCase(campo->Tipo()) == "LOGICO")
                campo->ValorActual(Variant(EsPalabraVerdad(campo->ValorPred) ? VerdaderoLogico : FalsoLogico));
            else
                campo->ValorActual(Variant(campo->ValorPred));
        } else {
            // Skips the unmarking below, so edits in other tables' fields stay marked;
            // EditarRegistro, by contrast, unmarks the whole section.
            continue;
        }
        campo->FueModificado = false;
    }
}

void cSeccion::EditarRegistro(const std::shared_ptr<ado::Recordset>& r) {
    std::string tabla;
    EditarRegistro(tabla, r);
}

void cSeccion::EditarRegistro(std::string& StrTabla, const std::shared_ptr<ado::Recordset>& r) {
    const auto tabla = ElegirTabla(StrTabla);
    if (!tabla) return;
    // Set before the values are loaded, so the table stays marked as edited if reading r raises an
    // error.
    tabla->Editado = true;

    const auto& campos = Campos();
    if (!r) {
        for (const auto& campo : *campos) {
            if (!campo) continue;
            campo->ValorRecordar = campo->ValorActual();
            campo->FueModificado = false;
        }
        return;
    }
    for (const auto& campo : *campos) {
        if (!campo) continue;
        if (StrTabla.empty())
            campo->ValorActual(Variant(campo->ValorPred));
        else if (PerteneceA(*campo, StrTabla))
            CargarDeRegistro(*campo, r);
        campo->FueModificado = false;
    }
}

void cSeccion::CancelarTodo(const std::shared_ptr<ado::Recordset>& r) {
    // Pointer copies keep the collection and its tables alive through the loops, even if the
    // section's collection is replaced meanwhile.
    const auto campos = Campos();
    const auto tbls = campos->Tbls();
    if (!tbls) return;
    for (const auto& tabla : *tbls) {
        if (!tabla) continue;
        if (!r) {
            for (const auto& campo : *campos) {
                // The table plays no part in this test. With two key tables the first pass
                // restores the modified fields of both and unmarks them; the second finds none and
                // only clears its own table's flags.
                if (!campo || !campo->FueModificado) continue;
                campo->ValorActual(campo->ValorAnterior);
                campo->ValorRecordar = campo->ValorActual();
                campo->FueModificado = false;
            }
        } else {
            for (const auto& campo : *campos) {
                if (!campo) continue;
                if (tabla->Key.empty()) {
                    if (campo->FueModificado) {
                        // EsNuevo has to be read before it is cleared after the loop, as it
                        // decides between the default and the earlier value.
                        if (tabla->EsNuevo)
                            campo->ValorActual(Variant(campo->ValorPred));
                        else
                            campo->ValorActual(campo->ValorAnterior);
                        campo->ValorRecordar = campo->ValorActual();
                    }
                } else if (PerteneceA(*campo, tabla->Key)) {
                    CargarDeRegistro(*campo, r);
                }
                campo->FueModificado = false;
            }
        }
        tabla->Editado = false;
        tabla->EsNuevo = false;
    }
}

} // namespace velmora::sections
