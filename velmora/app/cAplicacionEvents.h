#pragma once
// cAplicacionEvents is the interface through which a host takes part in opening a form: the
// application object raises its three events with every argument by reference, so a handler's
// changes take effect. The host implements the members it needs; the others do nothing.
#include <memory>
#include <string>

namespace velmora::forms {
class cFormulario;
}

namespace velmora::app {

class cAplicacionEvents {
public:
    virtual ~cAplicacionEvents() = default;

    // Before a form that is not open yet is loaded: the host may name a configuration file for it
    // (FileName), change its code, change the DistinguirTipoEmp flag, or cancel the opening.
    virtual void BuscarConf(std::string& CodForm, std::string& FileName, bool& DistinguirTipoEmp,
                            std::string& UsosTE, bool& Cancel) {
        (void)CodForm, (void)FileName, (void)DistinguirTipoEmp, (void)UsosTE, (void)Cancel;
    }

    // After the permission check and the search of the opened forms: the host may check its
    // connection and cancel.
    virtual void VerificarConexion(bool& Cancel) { (void)Cancel; }

    // Instead of the library's own filter prompts, for a form with a parameter text: the host
    // prompts for the form's parameters itself and may cancel.
    virtual void FormPrev(std::shared_ptr<forms::cFormulario>& oFrm, bool& Cancelar) { (void)oFrm, (void)Cancelar; }
};

} // namespace velmora::app
