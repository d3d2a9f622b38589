// cFormulario: members, sections, the view collection, the identity, the subtotal record set of a
// new form, the CargarConf dispatch and the error policy the loaders share. The loaders themselves
// live in cFormularioCargarBD.cpp (CargarConfBD and the subtotal steps), cFormularioCargarRes.cpp
// (CargarRes), cFormularioCargarConfRES.cpp and cFormularioArreglarIndexC.cpp.
#include "velmora/forms/cFormulario.h"

#include <utility>

#include "velmora/ado/Enums.h"
#include "velmora/ado/Fields.h"
#include "velmora/ado/Recordset.h"
#include "velmora/companion/cDefinicion.h"
#include "velmora/companion/cParametros.h"
#include "velmora/fields/VistasDef.h"
#include "velmora/fields/cCampos.h"
#include "velmora/sections/cSeccion.h"
#include "velmora/util/QuilRutinas.h"

namespace velmora::forms {

namespace {

// The subtotal record set of a new form: open, empty, disconnected, optimistic locking.
std::shared_ptr<ado::Recordset> NuevoClnRsST() {
    auto rs = std::make_shared<ado::Recordset>();
    auto& f = *rs->Fields();
    f.Append("IdxST", ado::adInteger);
    f.Append("IndexC", ado::adInteger);
    f.Append("EtiquetaST", ado::adVarChar, 30);
    f.Append("AnchoTitST", ado::adDouble);
    f.Append("AnchoST", ado::adDouble);
    f.Append("OperacionST", ado::adInteger);
    f.Append("FormatoST", ado::adVarChar, 30);
    f.Append("SumaST", ado::adDouble);
    f.Append("CuentaST", ado::adDouble);
    f.Append("PromedioST", ado::adDouble);
    rs->CursorType(ado::adOpenStatic);
    rs->LockType(ado::adLockOptimistic);
    rs->Open();
    return rs;
}

// Reads a section slot, creating an empty section when there is none.
const std::shared_ptr<sections::cSeccion>& Seccion(std::shared_ptr<sections::cSeccion>& slot) {
    if (!slot) slot = std::make_shared<sections::cSeccion>();
    return slot;
}

} // namespace

cFormulario::cFormulario() : ClnRsST(NuevoClnRsST()) {}

cFormulario::~cFormulario() = default;

const std::shared_ptr<sections::cSeccion>& cFormulario::SeccionM() { return Seccion(seccionM_); }
void cFormulario::SeccionM(std::shared_ptr<sections::cSeccion> value) { seccionM_ = std::move(value); }
const std::shared_ptr<sections::cSeccion>& cFormulario::SeccionD() { return Seccion(seccionD_); }
void cFormulario::SeccionD(std::shared_ptr<sections::cSeccion> value) { seccionD_ = std::move(value); }
const std::shared_ptr<sections::cSeccion>& cFormulario::SeccionIT() { return Seccion(seccionIT_); }
void cFormulario::SeccionIT(std::shared_ptr<sections::cSeccion> value) { seccionIT_ = std::move(value); }

const std::shared_ptr<fields::cCampos>& cFormulario::Campos(std::uint8_t Seccion) {
    return Seccion == 2 ? SeccionD()->Campos() : SeccionM()->Campos();
}

const std::shared_ptr<fields::VistasDef>& cFormulario::VistasDef() {
    if (!vistasDef_) vistasDef_ = std::make_shared<fields::VistasDef>();
    return vistasDef_;
}

void cFormulario::VistasDef(std::shared_ptr<fields::VistasDef> value) { vistasDef_ = std::move(value); }

void cFormulario::ID(const std::string& value) {
    if (idAssigned_) return;
    id_ = value;
    idAssigned_ = true;
}

bool cFormulario::CargarConf(const std::string& CodigoForm, const std::string& StrFileName) {
    CodForm = CodigoForm;
    bool result = false;
    if (!StrFileName.empty()) {
        result = CargarConfRES(StrFileName);
        Origen = util::CfgRES;
    } else {
        result = CargarConfBD();
        Origen = util::CfgBD;
    }
    return result;
}

util::QuilRutinas& cFormulario::Util() {
    if (!util_) util_ = std::make_shared<util::QuilRutinas>();
    return *util_;
}

} // namespace velmora::forms
