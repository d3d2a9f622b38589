#pragma once
// TablaPrmt is one key table of a form section: a database table into which the section stores
// values and that has a key field. It names the table, its key column and the delimiter of the
// key's value, and carries the two flags with which the section tracks whether the table's current
// record is new or being edited. Entries are made only by TablasPrmt::Add (hosts cannot create
// them) and live as long as a collection or a holder keeps them; all properties are plain stored
// values without side effects.
#include <string>

#include "velmora/runtime/Object.h"
#include "velmora/runtime/Variant.h"

namespace velmora::fields {

class TablasPrmt;

class TablaPrmt : public runtime::Object {
    // Only TablasPrmt can name this, so only it can construct entries.
    struct Token {
        explicit Token() = default;
    };
    friend class TablasPrmt;

public:
    // Reserved to TablasPrmt::Add (the token cannot be made elsewhere).
    explicit TablaPrmt(Token) {}

    std::string TypeName() const override { return "TablaPrmt"; }

    // Name of the key table; also its key in the collection.
    std::string Key;
    // The section has started a new record for this table.
    bool EsNuevo = false;
    // The section is editing this table's record.
    bool Editado = false;
    // Name of the key column (the Nombre of the field that registered the table).
    std::string CampoLlave;
    // Delimiter of the key's value in SQL: "'" or "".
    std::string SepLlave;
    // Current key value, for the host (Null when registered); plain values and object references.
    runtime::Variant ValorLlave = runtime::Variant::Null();
};

} // namespace velmora::fields
