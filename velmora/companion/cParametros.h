#pragma once
// cParametros is an ordered list of parameters (cParametro entries), filled by the code that
// prepares a query or a report and read back by the code that runs it. The object that creates it
// owns it; the entries are shared with whoever asks for them. Entries are kept in the order they
// were added, positions run from 1; names need not be distinct (the list looks nothing up by name).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "velmora/companion/cParametro.h"
#include "velmora/runtime/Object.h"
#include "velmora/runtime/Variant.h"

namespace velmora::companion {

class cParametros : public runtime::Object {
public:
    std::string TypeName() const override { return "cParametros"; }

    // Appends an entry made of the nine arguments (see cParametro for each member) and returns it;
    // it becomes position NumParametros(). Never raises.
    std::shared_ptr<cParametro> Agregar(std::string Nombre, std::string Tipo, std::string Texto3,
                                        runtime::Variant Valor4, std::string Tabla, runtime::Variant Valor,
                                        bool Marca7, runtime::Variant Etiqueta, std::string Texto9);

    // Number of entries.
    std::int32_t NumParametros() const noexcept { return static_cast<std::int32_t>(items_.size()); }

    // The entry at a 1-based position; a position outside 1..NumParametros() raises 9 (subscript out
    // of range) naming the position.
    const std::shared_ptr<cParametro>& Parametro(std::int32_t position) const;

private:
    std::vector<std::shared_ptr<cParametro>> items_;
};

} // namespace velmora::companion
