/*
 * Classifies, names and reads the value held in v_. Type turns the active alternative into a
 * VarType, and IsNumber and TypeName switch on that result, while the As accessors go through get,
 * which checks the alternative itself and never converts.
 */
#include "velmora/runtime/Variant.h"

#include "velmora/runtime/Error.h"

namespace velmora::runtime {

VarType Variant::Type() const noexcept {
    // Cases follow the order of alternatives in v_, not VarType's numbers: a bool has index 2 but
    // reports Boolean, 11. Reordering the alternatives means renumbering here.
    switch (v_.index()) {
    case 0: return VarType::Empty;
    case 1: return VarType::Null;
    case 2: return VarType::Boolean;
    case 3: return VarType::Byte;
    case 4: return VarType::Integer;
    case 5: return VarType::Long;
    case 6: return VarType::Single;
    case 7: return VarType::Double;
    case 8: return VarType::Currency;
    case 9: return VarType::Date;
    case 10: return VarType::String;
    case 11: return VarType::Object;
    default: return VarType::Error;
    }
}

bool Variant::IsNumber() const noexcept {
    switch (Type()) {
    case VarType::Boolean:
    case VarType::Byte:
    case VarType::Integer:
    case VarType::Long:
    case VarType::Single:
    case VarType::Double:
    case VarType::Currency: return true;
    default: return false;
    }
}

std::string Variant::TypeName() const {
    switch (Type()) {
    case VarType::Empty: return "Empty";
    case VarType::Null: return "Null";
    case VarType::Boolean: return "Boolean";
    case VarType::Byte: return "Byte";
    case VarType::Integer: return "Integer";
    case VarType::Long: return "Long";
    case VarType::Single: return "Single";
    case VarType::Double: return "Double";
    case VarType::Currency: return "Currency";
    case VarType::Date: return "Date";
    case VarType::String: return "String";
    case VarType::Object: {
        // Type has already established the alternative, so std::get cannot throw; an empty pointer
        // must be tested before the virtual call.
        const auto& o = std::get<ObjectPtr>(v_);
        return o ? o->TypeName() : "Nothing";
    }
    case VarType::Error: return "Error";
    }
    return "Unknown";
}

template <class T>
const T& Variant::get() const {
    // The match is exact: AsLong on an Integer holding 5 raises the mismatch rather than widening.
    if (auto p = std::get_if<T>(&v_)) return *p;
    throw Error(err::TypeMismatch);
}

// The body of get is visible only here, while the header's inline accessors call it from other
// translation units; an accessor for a new type needs its own instantiation to link.
template const bool& Variant::get<bool>() const;
template const std::uint8_t& Variant::get<std::uint8_t>() const;
template const std::int16_t& Variant::get<std::int16_t>() const;
template const std::int32_t& Variant::get<std::int32_t>() const;
template const float& Variant::get<float>() const;
template const double& Variant::get<double>() const;
template const Currency& Variant::get<Currency>() const;
template const Date& Variant::get<Date>() const;
template const ErrorValue& Variant::get<ErrorValue>() const;
template const std::string& Variant::get<std::string>() const;
template const ObjectPtr& Variant::get<ObjectPtr>() const;

} // namespace velmora::runtime
