#pragma once
// Field is one column of a record set as a host sees it: its definition (name, type, size,
// attributes) and the value it has in the record set's current row. Its Recordset creates it (in
// its Fields collection) and owns it; the Field refers back to its record set without owning it, so
// a host may keep a Field after the Recordset is gone: every value access then raises
// adErr::ObjectNotSet (3420), as it does for a Field whose record set has since been opened with
// other field definitions. The definition members keep answering.
//
// The kind of Variant a value is stored as depends on Type (see FieldSpec.h for the table, the
// default sizes and attributes, and the conversion rules of an assignment).
#include <cstdint>
#include <memory>
#include <string>

#include "velmora/ado/Enums.h"
#include "velmora/ado/FieldSpec.h"
#include "velmora/runtime/Object.h"
#include "velmora/runtime/Variant.h"

namespace velmora::ado {

class Recordset;
class Fields;

class Field : public runtime::Object {
public:
    std::string TypeName() const override { return "Field"; }

    const std::string& Name() const noexcept { return def_.name; }
    DataTypeEnum Type() const noexcept { return def_.type; }
    // Characters for text types, bytes for binary types, the width for fixed-width types.
    std::int32_t DefinedSize() const noexcept { return def_.definedSize; }
    // FieldAttributeEnum flags.
    std::int32_t Attributes() const noexcept { return def_.attributes; }
    std::uint8_t Precision() const noexcept { return def_.precision; }
    std::uint8_t NumericScale() const noexcept { return def_.numericScale; }
    // The whole definition.
    const FieldSpec& Definition() const noexcept { return def_; }
    // The Variant kind the values are stored as.
    runtime::VarType StorageKind() const noexcept { return kind_; }
    // 0-based position in the Fields collection.
    std::int32_t Index() const noexcept { return index_; }

    // Size of the current value: characters for text, bytes for binary types, DefinedSize for
    // fixed-width types, 0 for Null. Errors as Value.
    std::int32_t ActualSize() const;

    // The value in the current row (the pending value while the row is being edited or added).
    // Raises adErr::ObjectClosed (3704) when the record set is closed, adErr::NoCurrentRecord (3021)
    // at BOF or EOF or on a deleted row, adErr::ObjectNotSet (3420) when the record set is gone. The
    // reference stays valid until the record set moves, changes the row or closes.
    const runtime::Variant& Value() const;
    // Assigns the value to the current row, converted to the storage kind (FieldSpec.h,
    // ConvertToField: conversion errors keep their numbers, too-long text raises
    // adErr::ErrorsOccurred). On a row that is not being added this starts an edit (EditMode
    // adEditInProgress) that Update stores and CancelUpdate drops. Raises adErr::FeatureNotAvailable
    // (3251) on a read-only record set, and the errors of Value() for a missing row or record set.
    void Value(const runtime::Variant& value);

private:
    friend class Fields;
    friend class Recordset;
    Field(FieldSpec def, std::int32_t index, Recordset* owner, std::weak_ptr<const void> alive);

    Recordset& Owner(const char* member) const;
    void Detach() noexcept { owner_ = nullptr; }

    FieldSpec def_;
    runtime::VarType kind_;
    std::int32_t index_;
    Recordset* owner_;                // valid while alive_ has not expired
    std::weak_ptr<const void> alive_; // expires when the owning Recordset is destroyed
};

} // namespace velmora::ado
