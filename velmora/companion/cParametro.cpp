/*
 * Builds a parameter entry from the nine values it is given.
 */
#include "velmora/companion/cParametro.h"

namespace velmora::companion {

// Arguments arrive by value and are moved into the members, so strings and variants handed over as
// temporaries are not copied again.
cParametro::cParametro(std::string Nombre, std::string Tipo, std::string Texto3, runtime::Variant Valor4,
                       std::string Tabla, runtime::Variant Valor, bool Marca7, runtime::Variant Etiqueta,
                       std::string Texto9)
    : nombre_(std::move(Nombre)), tipo_(std::move(Tipo)), texto3_(std::move(Texto3)), valor4_(std::move(Valor4)),
      tabla_(std::move(Tabla)), valor_(std::move(Valor)), marca7_(Marca7), etiqueta_(std::move(Etiqueta)),
      texto9_(std::move(Texto9)) {}

} // namespace velmora::companion
