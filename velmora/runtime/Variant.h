#pragma once
// Variant is the automation value every property, argument and record-set field of the library
// carries: Empty, Null, Boolean, Byte, Integer (16-bit), Long (32-bit), Single, Double, Currency,
// Date, String (UTF-8), Object (a shared library object, or Nothing) and Error (the missing-argument
// value among them). A Variant holds exactly one value of one kind; the conversions that move a value
// from one kind to another are in Conversions.h.
#include <compare>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "velmora/runtime/Object.h"

namespace velmora::runtime {

// The kinds, numbered as the automation runtime's VarType reports them.
enum class VarType : std::int16_t {
    Empty = 0,
    Null = 1,
    Integer = 2,
    Long = 3,
    Single = 4,
    Double = 5,
    Currency = 6,
    Date = 7,
    String = 8,
    Object = 9,
    Error = 10,
    Boolean = 11,
    Byte = 17,
};

// Currency: a 64-bit integer holding the amount times 10,000 (four decimals, exact).
struct Currency {
    static constexpr std::int64_t Scale = 10000;
    std::int64_t scaled = 0;
    double ToDouble() const noexcept { return static_cast<double>(scaled) / Scale; }
    friend auto operator<=>(const Currency&, const Currency&) = default;
};

// Date: the automation serial, days since 30 December 1899; the fraction is the time of day.
struct Date {
    double serial = 0;
    friend auto operator<=>(const Date&, const Date&) = default;
};

// Error value (an SCODE), the kind of the missing-argument marker.
struct ErrorValue {
    std::int32_t scode = 0;
    friend auto operator<=>(const ErrorValue&, const ErrorValue&) = default;
};

// The SCODE of an optional argument that was not given.
inline constexpr std::int32_t DISP_E_PARAMNOTFOUND = static_cast<std::int32_t>(0x80020004u);

class Variant {
public:
    Variant() noexcept = default;  // Empty
    Variant(bool v) noexcept : v_(v) {}
    Variant(std::uint8_t v) noexcept : v_(v) {}
    Variant(std::int16_t v) noexcept : v_(v) {}
    Variant(std::int32_t v) noexcept : v_(v) {}
    Variant(float v) noexcept : v_(v) {}
    Variant(double v) noexcept : v_(v) {}
    Variant(Currency v) noexcept : v_(v) {}
    Variant(Date v) noexcept : v_(v) {}
    Variant(ErrorValue v) noexcept : v_(v) {}
    Variant(std::string v) noexcept : v_(std::move(v)) {}
    Variant(std::string_view v) : v_(std::string(v)) {}
    Variant(const char* v) : v_(std::string(v)) {}
    Variant(std::nullptr_t) noexcept : v_(ObjectPtr{}) {}  // Nothing
    template <class T, class = std::enable_if_t<std::is_base_of_v<Object, T>>>
    Variant(std::shared_ptr<T> v) noexcept : v_(ObjectPtr(std::move(v))) {}

    static Variant Null() noexcept { Variant r; r.v_ = NullTag{}; return r; }
    static Variant Missing() noexcept { return Variant(ErrorValue{DISP_E_PARAMNOTFOUND}); }
    static Variant Nothing() noexcept { return Variant(nullptr); }

    VarType Type() const noexcept;

    bool IsEmpty() const noexcept { return v_.index() == 0; }
    bool IsNull() const noexcept { return v_.index() == 1; }
    bool IsString() const noexcept { return std::holds_alternative<std::string>(v_); }
    bool IsObject() const noexcept { return std::holds_alternative<ObjectPtr>(v_); }
    bool IsNothing() const noexcept { return IsObject() && !std::get<ObjectPtr>(v_); }
    bool IsError() const noexcept { return std::holds_alternative<ErrorValue>(v_); }
    bool IsMissing() const noexcept { return IsError() && std::get<ErrorValue>(v_).scode == DISP_E_PARAMNOTFOUND; }
    // Byte, Integer, Long, Single, Double, Currency, Boolean (the kinds arithmetic accepts as numbers).
    bool IsNumber() const noexcept;
    bool IsDate() const noexcept { return std::holds_alternative<Date>(v_); }

    // Direct access to the stored value. The kind must match (checked by the caller, e.g. with
    // Type()); a wrong kind raises error 13.
    bool AsBoolean() const { return get<bool>(); }
    std::uint8_t AsByte() const { return get<std::uint8_t>(); }
    std::int16_t AsInteger() const { return get<std::int16_t>(); }
    std::int32_t AsLong() const { return get<std::int32_t>(); }
    float AsSingle() const { return get<float>(); }
    double AsDouble() const { return get<double>(); }
    Currency AsCurrency() const { return get<Currency>(); }
    Date AsDate() const { return get<Date>(); }
    ErrorValue AsError() const { return get<ErrorValue>(); }
    const std::string& AsString() const { return get<std::string>(); }
    const ObjectPtr& AsObject() const { return get<ObjectPtr>(); }

    // The object as a T, or nullptr when the Variant holds Nothing, another class or no object.
    template <class T>
    std::shared_ptr<T> ObjectAs() const {
        if (auto p = std::get_if<ObjectPtr>(&v_)) return std::dynamic_pointer_cast<T>(*p);
        return nullptr;
    }

    // The name VarType's kinds have in the runtime's TypeName ("Empty", "Long", "String", ...).
    std::string TypeName() const;

    // Same kind and same value (objects: the same object). This is identity of the stored value,
    // not the runtime's "=" comparison, which converts between kinds.
    friend bool operator==(const Variant& a, const Variant& b) noexcept { return a.v_ == b.v_; }

private:
    struct NullTag {
        friend bool operator==(NullTag, NullTag) noexcept { return true; }
    };
    template <class T>
    const T& get() const;

    std::variant<std::monostate, NullTag, bool, std::uint8_t, std::int16_t, std::int32_t, float, double,
                 Currency, Date, std::string, ObjectPtr, ErrorValue>
        v_;
};

} // namespace velmora::runtime
