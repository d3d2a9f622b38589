// cFormulario::CargarRes: the second database loader, by a form code given as argument. It shares
// the form-row properties, the field loop, the rights look-up and the subtotal steps with
// CargarConfBD (cFormularioCargarBD.cpp) and differs in what it looks up: no master rights, the
// master fields always (by the argument), no unique-key field, the detail rights from the detail
// form's own permission row, and the subtotals of the form's own fields numbered from 0.
#include <string>

#include "velmora/ado/Connection.h"
#include "velmora/ado/Enums.h"
#include "velmora/ado/Recordset.h"
#include "velmora/context/LiteralSQL.h"
#include "velmora/forms/cFormulario.h"
#include "velmora/runtime/Conversions.h"
#include "velmora/runtime/Variant.h"
#include "velmora/sections/cSeccion.h"

namespace velmora::forms {

bool cFormulario::CargarRes(const std::string& CodigoForm, const std::string& NameFile) {
    (void)NameFile;  // accepted for the callers' sake, not used
    runtime::Guard g = ErrorPolicy();
    // Held for the whole load, whatever happens to the property meanwhile.
    const std::shared_ptr<sections::cSeccion> masterPtr = SeccionM();
    auto& master = *masterPtr;

    // The form row: CodForm comes from it.
    std::shared_ptr<ado::Recordset> rs;
    const bool hallado = BuscarFilaForm(g, "CargarRes", "IdForm", CodigoForm, rs);
    if (hallado) {
        g([&] { CodForm = runtime::CStr(rs->Value("IdForm")); });
        LeerFilaForm(g, rs);
        g([&] { master.Cargar(rs); });
    }
    g([&] {
        if (rs) rs->Close();
    });
    if (g.aborted()) return false;

    // The master's fields, whether or not the form row exists.
    CargarCampos(g, master, CodigoForm, false);
    if (g.aborted()) return false;

    // The detail form, with the rights of its own permission row.
    if (master.TieneSub) {
        const std::shared_ptr<sections::cSeccion> detallePtr = SeccionD();
        auto& detalle = *detallePtr;
        std::shared_ptr<ado::Recordset> rd;
        const bool detalleHallado = BuscarFilaForm(g, "CargarRes", "ObjetoSQL", master.ObjetoSqlSub, rd);
        if (detalleHallado) {
            std::string codigoDetalle;
            g([&] { codigoDetalle = runtime::CStr(rd->Value("IdForm")); });
            LeerPermisos(g, codigoDetalle, detalle, "PermitirADD", "PermitirEDIT", "PermitirDELETE", &master);
            g([&] { detalle.Cargar(rd); });
        }
        g([&] {
            if (rd) rd->Close();
        });
        if (detalleHallado) CargarCampos(g, detalle, detalle.CodForm, false);
        if (g.aborted()) return false;
    }

    // The subtotals of the form's own fields (also for a master/detail form).
    return CargarSubTotales(g, "IdForm = " + context::LiteralSQL(CodForm, "'") +
                                   " AND IdxST IS NOT NULL AND IdxST >= 0 ORDER BY IdxST");
}

} // namespace velmora::forms
