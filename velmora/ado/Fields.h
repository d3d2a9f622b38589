#pragma once
// Fields is the collection of a record set's columns (Field objects), in order. Its Recordset
// creates and owns it (Recordset::Fields() never returns Nothing); a host appends the columns of an
// in-memory record set here before opening it. Look-ups by name ignore letter case; ordinals are
// 0-based, as the data-access platform's are. Range-for gives the std::shared_ptr<Field> in order.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "velmora/ado/Enums.h"
#include "velmora/ado/Field.h"
#include "velmora/ado/FieldSpec.h"
#include "velmora/runtime/Object.h"
#include "velmora/runtime/Variant.h"

namespace velmora::ado {

class Recordset;

class Fields : public runtime::Object {
public:
    using const_iterator = std::vector<std::shared_ptr<Field>>::const_iterator;

    std::string TypeName() const override { return "Fields"; }

    // Appends a column (see FieldSpec.h for the defaults of definedSize 0 and of adFldUnspecified).
    // Allowed only while the record set is closed: otherwise adErr::ObjectOpen (3705). A name
    // already present (ignoring case) raises adErr::ObjectInCollection (3367); an empty name, a
    // negative size or a type a column cannot have (adEmpty, adIDispatch, adIUnknown, adVariant,
    // adChapter, adPropVariant, adUserDefined, unknown codes) raises adErr::InvalidArgument (3001).
    void Append(std::string name, DataTypeEnum type, std::int32_t definedSize = 0,
                std::int32_t attributes = adFldUnspecified);

    std::int32_t Count() const noexcept { return static_cast<std::int32_t>(items_.size()); }

    // The field at a 0-based ordinal, or named (ignoring case). A Variant index is a name when it
    // is text and an ordinal when it is a number (rounded as CLng does). An unknown name or ordinal,
    // or an index of another kind, raises adErr::ItemNotFound (3265) whose source shows the index
    // asked for (`Fields.Item("Nombre")`).
    const std::shared_ptr<Field>& Item(std::int32_t index) const;
    const std::shared_ptr<Field>& Item(std::string_view name) const;
    const std::shared_ptr<Field>& Item(const char* name) const { return Item(std::string_view(name)); }
    const std::shared_ptr<Field>& Item(const std::string& name) const { return Item(std::string_view(name)); }
    const std::shared_ptr<Field>& Item(const runtime::Variant& index) const;

    // The ordinal of the named field (ignoring case), nullopt when there is none.
    std::optional<std::int32_t> IndexOf(std::string_view name) const;

    const_iterator begin() const noexcept { return items_.begin(); }
    const_iterator end() const noexcept { return items_.end(); }

private:
    friend class Recordset;
    Fields(Recordset* owner, std::weak_ptr<const void> alive);

    // The definitions, in order.
    std::vector<FieldSpec> Definitions() const;
    // Replaces the columns with `defs` (already normalized); the Field objects of the previous
    // columns are detached.
    void Reset(const std::vector<FieldSpec>& defs);
    void Add(FieldSpec def);

    Recordset* owner_;
    std::weak_ptr<const void> alive_;
    std::vector<std::shared_ptr<Field>> items_;
    std::unordered_map<std::string, std::int32_t> byName_; // folded name -> ordinal
};

} // namespace velmora::ado
