/*
 * Keeps a record set's columns in order and finds them by ordinal or name. Columns arrive through
 * Append(), which checks a host's definition, or through Reset(), by which the Recordset replaces
 * them all; both end in Add(), which keeps the list and the name index in step. The back pointer
 * to the record set is used only after alive_ shows that it still exists.
 */
#include "velmora/ado/Fields.h"

#include <cmath>

#include "velmora/ado/AdoError.h"
#include "velmora/ado/Recordset.h"
#include "velmora/runtime/Conversions.h"
#include "velmora/runtime/Error.h"
#include "velmora/runtime/Text.h"

namespace velmora::ado {

namespace {

[[noreturn]] void NotFound(const std::string& what, const std::string& asked) {
    throw AdoError(adErr::ItemNotFound, what, "Fields.Item(" + asked + ")");
}

} // namespace

Fields::Fields(Recordset* owner, std::weak_ptr<const void> alive) : owner_(owner), alive_(std::move(alive)) {}

void Fields::Append(std::string name, DataTypeEnum type, std::int32_t definedSize, std::int32_t attributes) {
    if (owner_ == nullptr || alive_.expired())
        throw AdoError(adErr::ObjectNotSet, "The record set of these fields was destroyed (appending '" + name + "').",
                       "Fields.Append");
    if (owner_->State() == adStateOpen)
        throw AdoError(adErr::ObjectOpen,
                       "Fields can be appended only while the record set is closed (appending '" + name + "').",
                       "Fields.Append");
    // Append has no parameters for precision and scale; they start at 0 and take the type's
    // defaults. The name has been moved into def, so the code below must read def.name.
    FieldSpec def = NormalizeFieldSpec(FieldSpec{std::move(name), type, definedSize, attributes}, "Fields.Append");
    // Only Append refuses duplicate names. Reset takes them as they come, so a query result may
    // hold two columns of one name.
    if (IndexOf(def.name))
        throw AdoError(adErr::ObjectInCollection, "A field named '" + def.name + "' is already defined.",
                       "Fields.Append");
    Add(std::move(def));
}

// An ordinal is the list's size before insertion, and it stays right because columns are only
// added at the end or all cleared. With duplicate names, emplace keeps the first ordinal.
void Fields::Add(FieldSpec def) {
    const auto index = static_cast<std::int32_t>(items_.size());
    // The folded name is taken before def is moved into the Field on the next line.
    byName_.emplace(runtime::FoldCase(def.name), index);
    // Uses new because std::make_shared cannot reach Field's private constructor.
    items_.push_back(std::shared_ptr<Field>(new Field(std::move(def), index, owner_, alive_)));
}

const std::shared_ptr<Field>& Fields::Item(std::int32_t index) const {
    if (index < 0 || index >= Count())
        NotFound("There is no field at ordinal " + std::to_string(index) + " (the record set has " +
                     std::to_string(Count()) + " fields, ordinals from 0).",
                 std::to_string(index));
    return items_[static_cast<std::size_t>(index)];
}

const std::shared_ptr<Field>& Fields::Item(std::string_view name) const {
    auto index = IndexOf(name);
    if (!index) NotFound("There is no field named '" + std::string(name) + "'.", "\"" + std::string(name) + "\"");
    return items_[static_cast<std::size_t>(*index)];
}

const std::shared_ptr<Field>& Fields::Item(const runtime::Variant& index) const {
    // Text is a name even if it looks like a number: "2" looks for a column called 2.
    if (index.IsString()) return Item(std::string_view(index.AsString()));
    switch (index.Type()) {
    case runtime::VarType::Byte:
    case runtime::VarType::Integer:
    case runtime::VarType::Long:
    case runtime::VarType::Single:
    case runtime::VarType::Double:
    case runtime::VarType::Currency: {
        double d = runtime::RoundHalfEven(runtime::CDbl(index));
        // Tested after rounding, so 1.5 and 2.5 both choose ordinal 2. The negated form also
        // refuses NaN, for which each comparison is false.
        if (!(d >= 0 && d < static_cast<double>(Count())))
            NotFound("There is no field at ordinal " + runtime::CStr(index) + " (the record set has " +
                         std::to_string(Count()) + " fields, ordinals from 0).",
                     runtime::CStr(index));
        return items_[static_cast<std::size_t>(d)];
    }
    default:
        NotFound("A field is chosen by its name or its ordinal, not by a value of kind " + index.TypeName() + ".",
                 index.TypeName());
    }
}

// An exact match wins over a folded one. With columns "ID" and "id", asking for "id" gives 1,
// while "Id" matches neither exactly and gives the first, 0.
std::optional<std::int32_t> Fields::IndexOf(std::string_view name) const {
    // Few fields and ASCII names are the rule: compare directly before folding.
    for (const auto& f : items_)
        if (f->Name() == name) return f->Index();
    auto it = byName_.find(runtime::FoldCase(name));
    if (it == byName_.end()) return std::nullopt;
    return it->second;
}

std::vector<FieldSpec> Fields::Definitions() const {
    std::vector<FieldSpec> defs;
    defs.reserve(items_.size());
    for (const auto& f : items_) defs.push_back(f->Definition());
    return defs;
}

void Fields::Reset(const std::vector<FieldSpec>& defs) {
    // A host may still hold these objects. Without detaching, they would go on reading the new
    // columns through their old index.
    for (auto& f : items_) f->Detach();
    items_.clear();
    byName_.clear();
    for (const FieldSpec& s : defs) Add(s);
}

} // namespace velmora::ado
