/*
 * Gives the host property access to the thread's library-wide state: the getters and setters keep
 * no copy and work directly on mApp, and the constructor puts that state back to its initial
 * values. Setting the data environment also replaces the connection, so a host that wants a
 * different CN must assign it afterwards. The collection of opened forms belongs to the object
 * itself and is made on first request.
 */
#include "velmora/app/cAplicacion.h"

#include "velmora/ado/Connection.h"
#include "velmora/ado/Recordset.h"
#include "velmora/app/cAplicacionEvents.h"
#include "velmora/companion/cEntornoDatos.h"
#include "velmora/companion/cParametros.h"
#include "velmora/context/mApp.h"
#include "velmora/runtime/Collection.h"
#include "velmora/runtime/Error.h"

namespace velmora::app {

namespace {
// Looked up on each call and not kept, so a property follows the state of the thread that calls
// it.
context::mApp& State() { return context::mApp::Current(); }
} // namespace

cAplicacion::cAplicacion() { State().Reset(); }

cAplicacion::~cAplicacion() = default;

// The getters hand out references into the shared state, so a later setter call changes what a
// held reference shows; copy the value to keep it.
const std::string& cAplicacion::NombreUsuario() const { return State().NombreUsuario; }
void cAplicacion::NombreUsuario(const std::string& value) { State().NombreUsuario = value; }
const std::string& cAplicacion::ClaveUsuario() const { return State().ClaveUsuario; }
void cAplicacion::ClaveUsuario(const std::string& value) { State().ClaveUsuario = value; }
const std::string& cAplicacion::AppPath() const { return State().AppPath; }
void cAplicacion::AppPath(const std::string& value) { State().AppPath = value; }
const std::string& cAplicacion::VersionPrg() const { return State().VersionPrg; }
void cAplicacion::VersionPrg(const std::string& value) { State().VersionPrg = value; }
bool cAplicacion::ModoDepuracion() const { return State().ModoDepuracion; }
void cAplicacion::ModoDepuracion(bool value) { State().ModoDepuracion = value; }
const std::shared_ptr<ado::Connection>& cAplicacion::CN() const { return State().CN; }
void cAplicacion::CN(std::shared_ptr<ado::Connection> value) { State().CN = std::move(value); }
const std::shared_ptr<ado::Recordset>& cAplicacion::FormsRS() const { return State().FormsRS; }
void cAplicacion::FormsRS(std::shared_ptr<ado::Recordset> value) { State().FormsRS = std::move(value); }

const std::shared_ptr<companion::cEntornoDatos>& cAplicacion::EntornoDatos() const { return State().EntornoDatos; }

void cAplicacion::EntornoDatos(std::shared_ptr<companion::cEntornoDatos> value) {
    auto& state = State();
    state.EntornoDatos = std::move(value);
    // The empty pointer is already stored at this point, and CN still holds the previous
    // connection when the error leaves.
    if (!state.EntornoDatos)
        throw runtime::Error::Runtime(runtime::err::ObjectNotSet,
                                      "cAplicacion.EntornoDatos: the data environment is Nothing, so its connection "
                                      "cannot be asked for");
    state.CN = state.EntornoDatos->Conexion();
}

const std::shared_ptr<companion::cParametros>& cAplicacion::ParametrosAPP() const { return State().ParametrosAPP; }
void cAplicacion::ParametrosAPP(std::shared_ptr<companion::cParametros> value) {
    State().ParametrosAPP = std::move(value);
}

const std::shared_ptr<runtime::Collection>& cAplicacion::ParametrosPrg() const { return State().ParametrosPrg; }

const std::shared_ptr<runtime::Collection>& cAplicacion::FormsAbiertos() {
    if (!formsAbiertos_) formsAbiertos_ = std::make_shared<runtime::Collection>();
    return formsAbiertos_;
}

} // namespace velmora::app
