/*
 * Keeps shared parameter entries in a vector, appending at the end and translating 1-based
 * positions to vector indexes on reading.
 */
#include "velmora/companion/cParametros.h"

#include "velmora/runtime/Error.h"

namespace velmora::companion {

std::shared_ptr<cParametro> cParametros::Agregar(std::string Nombre, std::string Tipo, std::string Texto3,
                                                 runtime::Variant Valor4, std::string Tabla, runtime::Variant Valor,
                                                 bool Marca7, runtime::Variant Etiqueta, std::string Texto9) {
    items_.push_back(std::make_shared<cParametro>(std::move(Nombre), std::move(Tipo), std::move(Texto3),
                                                  std::move(Valor4), std::move(Tabla), std::move(Valor), Marca7,
                                                  std::move(Etiqueta), std::move(Texto9)));
    // The caller gets a second owner of the stored entry, so FijarValor on the result also changes
    // what the list returns.
    return items_.back();
}

const std::shared_ptr<cParametro>& cParametros::Parametro(std::int32_t position) const {
    // On an empty list the upper bound is 0, so every position raises.
    if (position < 1 || position > NumParametros())
        throw runtime::Error::Runtime(runtime::err::SubscriptOutOfRange,
                                      "cParametros.Parametro(" + std::to_string(position) + "): the list has " +
                                          std::to_string(items_.size()) + " parameters");
    // Position 1 is index 0. The reference is to the vector's own slot, which a later Agregar may
    // move; copy the pointer to keep it.
    return items_[static_cast<std::size_t>(position - 1)];
}

} // namespace velmora::companion
