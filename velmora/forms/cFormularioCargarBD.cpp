// cFormulario::CargarConfBD: a form definition from the metadata database (tables `formularios`
// and `campos`, the rights from a copy of the permission record set, the subtotal definitions
// through the data environment). The pieces CargarRes shares with it live here too: the error
// policy's prompt, the form-row properties, the field loop, the rights look-up and the subtotal
// steps with their repair prompt.
//
// Form codes and object names reach the server as bound parameters (Connection::ExecuteParams) or,
// in the subtotal query that travels as text through the data environment, as quoted literals.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "velmora/ado/Connection.h"
#include "velmora/ado/Enums.h"
#include "velmora/ado/Recordset.h"
#include "velmora/companion/UtilRS.h"
#include "velmora/companion/cEntornoDatos.h"
#include "velmora/context/LiteralSQL.h"
#include "velmora/context/mApp.h"
#include "velmora/fields/cCampo.h"
#include "velmora/fields/cCampos.h"
#include "velmora/forms/cFormulario.h"
#include "velmora/runtime/Conversions.h"
#include "velmora/runtime/Error.h"
#include "velmora/runtime/Text.h"
#include "velmora/runtime/Variant.h"
#include "velmora/sections/cSeccion.h"
#include "velmora/ui/Backend.h"
#include "velmora/ui/MsgBoxEnums.h"
#include "velmora/util/QuilRutinas.h"

namespace velmora::forms {

namespace {

using runtime::Variant;

// The output columns of the subtotal query, in their order.
constexpr const char* kColumnasST =
    "SELECT IdxST, EtiquetaST, AnchoST, IF(OperacionST IS NULL OR OperacionST = '', 1, OperacionST) AS OperacionST, "
    "AnchoTitST, FormatoST, IF(@StBD, IdxST, IndexC) AS IndexC, ValorST AS SumaST, ValorST AS CuentaST, "
    "ValorST AS PromedioST FROM campos WHERE ";

constexpr const char* kRepararST = "ALTER TABLE campos ADD COLUMN ValorST decimal(19,4) default '0.0000';";

// The data environment, or 91.
companion::cEntornoDatos& Entorno() {
    auto& ed = context::mApp::Current().EntornoDatos;
    if (!ed)
        throw runtime::Error::Runtime(runtime::err::ObjectNotSet,
                                      "cFormulario: the application has no data environment (EntornoDatos)");
    return *ed;
}

// True when `rs` exists and is positioned on a row (raises what the record set raises).
bool EnFila(const std::shared_ptr<ado::Recordset>& rs) { return rs && !rs->IsEOF() && !rs->IsBOF(); }

} // namespace

const std::shared_ptr<ado::Connection>& cFormulario::Conexion(const char* quien) const {
    if (!CN)
        throw runtime::Error::Runtime(runtime::err::ObjectNotSet,
                                      std::string("cFormulario.") + quien + ": the form has no connection (CN)");
    return CN;
}

void cFormulario::LeerFilaForm(runtime::Guard& g, const std::shared_ptr<ado::Recordset>& rs) {
    auto texto = [&](const char* columna) {
        const Variant& v = rs->Value(columna);
        return v.IsNull() ? std::string() : runtime::CStr(v);
    };
    g([&] { FormPrg = texto("FormPrg"); });
    g([&] {
        const Variant& v = rs->Value("Modulo");
        Modulo = v.IsNull() ? std::uint8_t{0} : runtime::CByte(v);
    });
    g([&] { Titulo = texto("Titulo"); });
    g([&] { QueryST = texto("QueryST"); });
    g([&] { FiltroForm = texto("Filtro"); });
    g([&] {
        const Variant& v = rs->Value("IdComplemento");
        IdComplemento = v.IsNull() ? std::uint8_t{255} : runtime::CByte(v);
    });
    g([&] {
        const Variant& v = rs->Value("ContextoAyuda");
        ContextoAyuda = v.IsNull() ? 0 : runtime::CLng(v);
    });
}

void cFormulario::CargarCampos(runtime::Guard& g, sections::cSeccion& seccion, const std::string& codigo,
                               bool llaveUnica) {
    std::shared_ptr<ado::Recordset> rs;
    g([&] {
        rs = Conexion("CargarCampos")
                 ->ExecuteParams("SELECT * FROM campos WHERE IdForm = ? ORDER BY IndexC", {Variant(codigo)},
                                 ado::adLockReadOnly);
    });
    if (!rs) return;
    for (;;) {
        // A row, or the end (also when the test itself fails and is passed over).
        const std::optional<bool> fila = g([&] { return EnFila(rs); });
        if (!fila.value_or(false)) break;
        g([&] {
            auto campo = seccion.Campos()->AddCampo(rs);
            if (llaveUnica && campo && runtime::EqualsText(campo->Nombre, seccion.LlaveUnica)) {
                seccion.IdxLlaveUnica = runtime::CByte(Variant(campo->Index));
                seccion.SepLlave = campo->SepTD;
            }
        });
        // Without a move the loop would read the same row again: a failing move ends it.
        if (!g([&] { rs->MoveNext(); })) break;
    }
    g([&] { rs->Close(); });
}

void cFormulario::LeerPermisos(runtime::Guard& g, const std::string& codigo, sections::cSeccion& destino,
                               const char* add, const char* edit, const char* del,
                               const sections::cSeccion* siNoHay) {
    auto& app = context::mApp::Current();
    std::shared_ptr<ado::Recordset> copia;
    bool hallado = false;
    g([&] { copia = app.UtilRS().CopiarRS(app.FormsRS); });
    g([&] {
        if (!copia)
            throw runtime::Error::Runtime(runtime::err::ObjectNotSet, "cFormulario: no copy of FormsRS");
        if (copia->RecordCount() == 0) return;
        copia->MoveFirst();
        while (!copia->IsEOF()) {
            const Variant& v = copia->Value("CodForm");
            if (!v.IsNull() && runtime::CStr(v) == codigo) {
                hallado = true;
                return;
            }
            copia->MoveNext();
        }
    });
    if (hallado) {
        g([&] { destino.PermitirADD = runtime::CBool(copia->Value(add)); });
        g([&] { destino.PermitirEDIT = runtime::CBool(copia->Value(edit)); });
        g([&] { destino.PermitirDELETE = runtime::CBool(copia->Value(del)); });
    } else if (siNoHay) {
        g([&] {
            destino.PermitirADD = siNoHay->PermitirADD;
            destino.PermitirEDIT = siNoHay->PermitirEDIT;
            destino.PermitirDELETE = siNoHay->PermitirDELETE;
        });
    }
    g([&] {
        if (copia) copia->Close();
    });
}

runtime::Guard cFormulario::ErrorPolicy() {
    auto& app = context::mApp::Current();
    if (app.ModoDepuracion) return runtime::Guard::Off();
    return runtime::Guard::Prompting([](const runtime::Error& e) {
        auto& state = context::mApp::Current();
        const int answer = state.UI().MsgBox(
            "Ocurrio el Error " + std::to_string(e.Number()) + ": " + e.Description(), ui::vbAbortRetryIgnore);
        state.OpcionError = static_cast<std::uint8_t>(answer);
        return answer;
    });
}

bool cFormulario::CargarSubTotales(runtime::Guard& g, const std::string& where) {
    // The numbering switch lives in the session: it runs on the data environment's connection, the
    // one the query runs on.
    g([&] { Entorno().Ejecutar(QueryST.empty() ? "SET @StBD = 0" : "SET @StBD = -1", 0, std::string()); });
    const std::string consulta = std::string(kColumnasST) + where;

    // A step passed over (Ignore) leaves the subtotals as they were, as the answer Ignorar does.
    for (;;) {
        if (g.aborted()) return false;
        std::shared_ptr<ado::Recordset> rs;
        bool fallo = false;
        const bool abierta = g([&] {
            auto& ed = Entorno();
            try {
                rs = ed.AbrirConsulta(consulta, 1, 3, false, true);
            } catch (const runtime::Error&) {
                // A failed query is answered by the repair prompt, not by the error policy.
                fallo = true;
                rs.reset();
            }
        });
        if (!abierta) return !g.aborted();
        if (!fallo) {
            g([&] {
                if (rs && rs->RecordCount() > 0) {
                    ClnRsST = Util().Clone(rs, ado::adLockOptimistic);
                    TieneST = true;
                } else {
                    ClnRsST = nullptr;
                    TieneST = false;
                }
            });
            g([&] {
                if (rs) rs->Close();
            });
            return !g.aborted();
        }
        const std::optional<std::uint8_t> respuesta = g([&] {
            return Util().MsgMio("Error configurando SubTotales",
                                 "Esto impedira calcular correctamente los SubTotales en el Formulario",
                                 Variant(std::string("Reparar; Ignorar; Salir")), 0, 1, 0, nullptr, 0, "");
        });
        if (!respuesta) return !g.aborted();
        if (*respuesta == 0) {
            g([&] { Entorno().Ejecutar(kRepararST, 0, std::string()); });
            continue;
        }
        return *respuesta == 1;
    }
}

bool cFormulario::BuscarFilaForm(runtime::Guard& g, const char* who, const char* columna, const std::string& valor,
                                 std::shared_ptr<ado::Recordset>& rs) {
    bool hallado = false;
    g([&] {
        rs = Conexion(who)->ExecuteParams(std::string("SELECT * FROM formularios WHERE ") + columna + " = ?",
                                          {Variant(valor)}, ado::adLockPessimistic);
    });
    g([&] {
        if (rs && rs->RecordCount() > 0) {
            rs->MoveFirst();
            hallado = true;
        }
    });
    return hallado;
}

bool cFormulario::CargarConfBD() {
    runtime::Guard g = ErrorPolicy();
    // Held for the whole load, whatever happens to the property meanwhile.
    const std::shared_ptr<sections::cSeccion> masterPtr = SeccionM();
    auto& master = *masterPtr;

    // The form row.
    std::shared_ptr<ado::Recordset> rs;
    const bool hallado = BuscarFilaForm(g, "CargarConfBD", "IdForm", CodForm, rs);
    if (hallado) {
        LeerFilaForm(g, rs);
        LeerPermisos(g, CodForm, master, "PermitirADD", "PermitirEDIT", "PermitirDELETE", nullptr);
        g([&] { master.Cargar(rs); });
    }
    g([&] {
        if (rs) rs->Close();
    });
    if (g.aborted()) return false;

    // The master's fields.
    if (hallado) CargarCampos(g, master, CodForm, true);
    if (g.aborted()) return false;

    // The detail form.
    if (master.TieneSub) {
        const std::shared_ptr<sections::cSeccion> detallePtr = SeccionD();
        auto& detalle = *detallePtr;
        std::shared_ptr<ado::Recordset> rd;
        const bool detalleHallado = BuscarFilaForm(g, "CargarConfBD", "ObjetoSQL", master.ObjetoSqlSub, rd);
        if (detalleHallado) {
            // The detail's rights sit on the master form's permission row.
            LeerPermisos(g, CodForm, detalle, "PermitirADDS", "PermitirEDITS", "PermitirDELETES", &master);
            g([&] { detalle.Cargar(rd); });
        }
        g([&] {
            if (rd) rd->Close();
        });
        if (detalleHallado) CargarCampos(g, detalle, detalle.CodForm, true);
        if (g.aborted()) return false;
    }

    // The subtotals: those of the detail form's fields for a master/detail form.
    const std::string codigoST = master.TieneSub ? SeccionD()->CodForm : CodForm;
    return CargarSubTotales(g, "IdForm = " + context::LiteralSQL(codigoST, "'") +
                                   " AND EtiquetaST IS NOT NULL AND EtiquetaST <> '' ORDER BY IdxST");
}

} // namespace velmora::forms
