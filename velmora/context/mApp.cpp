/*
 * Hands out one state object per thread by reference, so every caller on that thread shares it
 * without locking. The constructor runs the same reset that can be called later, so a new state
 * and a reset one agree in the items the reset covers. The companion objects lie outside it and
 * are built one by one, by the first call of their accessor.
 */
#include "velmora/context/mApp.h"

#include "velmora/ado/Connection.h"
#include "velmora/ado/Recordset.h"
#include "velmora/companion/ArchivoConf.h"
#include "velmora/companion/DepuracionGral.h"
#include "velmora/companion/TextoConf.h"
#include "velmora/companion/UtilRS.h"
#include "velmora/companion/cEntornoDatos.h"
#include "velmora/companion/cParametros.h"
#include "velmora/runtime/Collection.h"
#include "velmora/runtime/Error.h"
#include "velmora/ui/Backend.h"

namespace velmora::context {

mApp& mApp::Current() {
    // Destroyed when its thread ends, so a reference to it must not be kept beyond that.
    thread_local mApp state;
    return state;
}

mApp::mApp() { Reset(); }

mApp::~mApp() = default;

void mApp::Reset() {
    NombreUsuario.clear();
    ClaveUsuario.clear();
    EntornoDatos.reset();
    CN.reset();
    FormsRS.reset();
    ModoDepuracion = false;
    VersionPrg = "3.0";
    AppPath.clear();
    // Replaced, not emptied: a holder of the earlier pointers keeps the old contents.
    ParametrosPrg = std::make_shared<runtime::Collection>();
    ParametrosAPP = std::make_shared<companion::cParametros>();
    MesAbierto.clear();
    PuestoActual = 0;
    NomPuesto.clear();
    FechaProg = runtime::Date{};
    SucursalActual = 0;
    OpcionError = 0;
    UltimaConsulta.clear();
    EscaparBarrasSQL = true;
}

ui::Backend& mApp::UI() const {
    if (!Backend)
        throw runtime::Error::Runtime(runtime::err::ObjectNotSet,
                                      "mApp.UI: no user-interface backend is set; the host installs one "
                                      "(scripted, console or Qt) before anything is shown");
    return *Backend;
}

companion::ArchivoConf& mApp::ArchivoConf() {
    // Nothing replaces the object once made, so the returned reference survives a Reset.
    if (!archivoConf_) archivoConf_ = std::make_shared<companion::ArchivoConf>();
    return *archivoConf_;
}

companion::TextoConf& mApp::TextoConf() {
    if (!textoConf_) textoConf_ = std::make_shared<companion::TextoConf>();
    return *textoConf_;
}

companion::DepuracionGral& mApp::DepuracionGral() {
    if (!depuracionGral_) depuracionGral_ = std::make_shared<companion::DepuracionGral>();
    return *depuracionGral_;
}

companion::UtilRS& mApp::UtilRS() {
    if (!utilRS_) utilRS_ = std::make_shared<companion::UtilRS>();
    return *utilRS_;
}

} // namespace velmora::context
