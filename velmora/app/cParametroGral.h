#pragma once
// cParametroGral is one program parameter: a named, typed value the host keeps for its program in
// the application object. The thread's collection mApp::ParametrosPrg owns the parameters, keyed by
// ID; cAplicacion::AddParametro creates them and cAplicacion::ParametroPrg reads and changes their
// value (checked against Tipo). Hosts may also create their own and add them to the collection.
// Apart from the write-once ID every member is plain storage: the object itself checks nothing.
#include <cstdint>
#include <string>

#include "velmora/ado/Enums.h"
#include "velmora/runtime/Object.h"
#include "velmora/runtime/Variant.h"
#include "velmora/util/QuilTipos.h"

namespace velmora::app {

class cParametroGral : public runtime::Object {
public:
    std::string TypeName() const override { return "cParametroGral"; }

    // Ordinal of the parameter, given by AddParametro when it creates it (the first gets 1).
    std::uint8_t Index = 0;
    // Host storage.
    std::string Nombre;
    // Host storage.
    std::string Titulo;
    // Display format given by the host.
    std::string Formato;
    // Current value (plain values and object references alike); Empty until one is accepted.
    runtime::Variant Valor;
    // Type name: "NUMERO", "FECHA", "LOGICO", "TEXTOSL", or any other text (then the value is not
    // checked). Compared exactly, letter case included.
    std::string Tipo;
    // Host storage.
    util::cTipoD TipoEnum = util::TextoSL;
    // Host storage.
    ado::DataTypeEnum TipoAdo = ado::adEmpty;
    // Host storage.
    std::string ValorPred;

    // The parameter's name and its key in ParametrosPrg ("" until assigned).
    const std::string& ID() const noexcept { return id_; }
    // The first assignment stores the value (even ""); every later one is ignored without error.
    void ID(const std::string& value);

private:
    std::string id_;
    bool idAssigned_ = false;
};

} // namespace velmora::app
