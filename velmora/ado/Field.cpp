/*
 * Reads and writes one column of the current row by passing the column's index to the owning
 * Recordset, which holds the values. Each access goes through Owner() first, so a detached or
 * orphaned Field raises instead of following a dangling pointer.
 */
#include "velmora/ado/Field.h"

#include "velmora/ado/AdoError.h"
#include "velmora/ado/Recordset.h"
#include "velmora/runtime/Text.h"

namespace velmora::ado {

// The type must have a storage kind, as NormalizeFieldSpec ensures, because the optional is
// dereferenced unchecked. kind_ reads def_, so def_ has to stay declared before it.
Field::Field(FieldSpec def, std::int32_t index, Recordset* owner, std::weak_ptr<const void> alive)
    : def_(std::move(def)), kind_(*ado::StorageKind(def_.type)), index_(index), owner_(owner),
      alive_(std::move(alive)) {}

Recordset& Field::Owner(const char* member) const {
    if (owner_ == nullptr || alive_.expired())
        throw AdoError(adErr::ObjectNotSet,
                       "Field '" + def_.name + "' no longer belongs to a record set (the record set was destroyed, "
                       "or opened again with other fields).",
                       std::string("Field.") + member);
    return *owner_;
}

const runtime::Variant& Field::Value() const { return Owner("Value").FieldValue(index_, "Value"); }

void Field::Value(const runtime::Variant& value) { Owner("Value").AssignField(index_, value); }

std::int32_t Field::ActualSize() const {
    const runtime::Variant& v = Owner("ActualSize").FieldValue(index_, "ActualSize");
    if (v.IsNull() || v.IsEmpty()) return 0;
    if (kind_ != runtime::VarType::String) return def_.definedSize;
    const std::string& s = v.AsString();
    // Binary values are held as strings too, so the type decides whether bytes or characters are
    // counted.
    switch (def_.type) {
    case adBinary:
    case adVarBinary:
    case adLongVarBinary: return static_cast<std::int32_t>(s.size());
    default: return static_cast<std::int32_t>(runtime::Len(s));
    }
}

} // namespace velmora::ado
