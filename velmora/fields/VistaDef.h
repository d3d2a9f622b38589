#pragma once
// VistaDef is one view definition of a form, kept for the host: the library neither fills nor
// reads view definitions. Entries are made only by VistasDef::Add (hosts cannot create them) and
// live as long as a collection or a holder keeps them; all properties are plain stored values.
#include <memory>
#include <string>

#include "velmora/companion/cParametros.h"
#include "velmora/runtime/Object.h"

namespace velmora::fields {

class VistasDef;

class VistaDef : public runtime::Object {
    // Only VistasDef can name this, so only it can construct entries.
    struct Token {
        explicit Token() = default;
    };
    friend class VistasDef;

public:
    // Reserved to VistasDef::Add (the token cannot be made elsewhere).
    explicit VistaDef(Token) {}

    std::string TypeName() const override { return "VistaDef"; }

    // The view's name as given to Add (independent of its key in the collection).
    std::string Key;
    // Parameter text of the view.
    std::string StrParametros;
    // Parameter list of the view; Nothing until the host sets one.
    std::shared_ptr<companion::cParametros> Parametros;
    // Raw query text of the view.
    std::string SqlBrt;
    // Query text of the view.
    std::string SQL;
};

} // namespace velmora::fields
