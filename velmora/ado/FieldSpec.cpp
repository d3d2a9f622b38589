/*
 * Holds the rules for column types: which are allowed, how their values are stored, what an
 * incomplete definition is filled up with, and how a value is converted on assignment.
 * StorageKind() is the base of the rest: a definition passes NormalizeFieldSpec() first, which
 * refuses types without a storage kind, and after that ConvertToField() may rely on the kind and
 * the size. Conversion and range errors leave through Fail() with the runtime's number, while
 * values that break a column's own rules leave through FailSteps() as an AdoError. The functions
 * share no state.
 */
#include "velmora/ado/FieldSpec.h"

#include <cmath>
#include <limits>

#include "velmora/ado/AdoError.h"
#include "velmora/runtime/Conversions.h"
#include "velmora/runtime/Error.h"
#include "velmora/runtime/Text.h"

namespace velmora::ado {

using runtime::Variant;
using runtime::VarType;

// The nullopt result is what makes a type unusable for a column: NormalizeFieldSpec tests for it,
// while ConvertToField and the Field constructor dereference the result without a test. A type
// added here also needs its entries in FixedWidth and DefaultPrecision, or it is treated as
// variable-width and non-numeric.
std::optional<VarType> StorageKind(DataTypeEnum type) noexcept {
    switch (type) {
    case adBoolean: return VarType::Boolean;
    case adUnsignedTinyInt: return VarType::Byte;
    case adTinyInt:
    case adSmallInt: return VarType::Integer;
    case adInteger:
    case adUnsignedSmallInt:
    case adError: return VarType::Long;
    case adSingle: return VarType::Single;
    case adDouble:
    case adUnsignedInt:
    case adBigInt:
    case adUnsignedBigInt:
    case adDecimal:
    case adNumeric:
    case adVarNumeric: return VarType::Double;
    case adCurrency: return VarType::Currency;
    case adDate:
    case adDBDate:
    case adDBTime:
    case adDBTimeStamp:
    case adFileTime: return VarType::Date;
    case adBSTR:
    case adChar:
    case adWChar:
    case adVarChar:
    case adVarWChar:
    case adLongVarChar:
    case adLongVarWChar:
    case adGUID:
    case adBinary:
    case adVarBinary:
    case adLongVarBinary: return VarType::String;
    default: return std::nullopt;
    }
}

// An enum variable can hold a code that has no enumerator; such a code matches no case and reaches
// the last line, so 999 gives "type 999". NormalizeFieldSpec depends on this to name an
// unsupported type in its error.
std::string DataTypeName(DataTypeEnum type) {
    switch (type) {
    case adEmpty: return "adEmpty";
    case adSmallInt: return "adSmallInt";
    case adInteger: return "adInteger";
    case adSingle: return "adSingle";
    case adDouble: return "adDouble";
    case adCurrency: return "adCurrency";
    case adDate: return "adDate";
    case adBSTR: return "adBSTR";
    case adIDispatch: return "adIDispatch";
    case adError: return "adError";
    case adBoolean: return "adBoolean";
    case adVariant: return "adVariant";
    case adIUnknown: return "adIUnknown";
    case adDecimal: return "adDecimal";
    case adTinyInt: return "adTinyInt";
    case adUnsignedTinyInt: return "adUnsignedTinyInt";
    case adUnsignedSmallInt: return "adUnsignedSmallInt";
    case adUnsignedInt: return "adUnsignedInt";
    case adBigInt: return "adBigInt";
    case adUnsignedBigInt: return "adUnsignedBigInt";
    case adFileTime: return "adFileTime";
    case adGUID: return "adGUID";
    case adBinary: return "adBinary";
    case adChar: return "adChar";
    case adWChar: return "adWChar";
    case adNumeric: return "adNumeric";
    case adUserDefined: return "adUserDefined";
    case adDBDate: return "adDBDate";
    case adDBTime: return "adDBTime";
    case adDBTimeStamp: return "adDBTimeStamp";
    case adChapter: return "adChapter";
    case adPropVariant: return "adPropVariant";
    case adVarNumeric: return "adVarNumeric";
    case adVarChar: return "adVarChar";
    case adLongVarChar: return "adLongVarChar";
    case adVarWChar: return "adVarWChar";
    case adLongVarWChar: return "adLongVarWChar";
    case adVarBinary: return "adVarBinary";
    case adLongVarBinary: return "adLongVarBinary";
    }
    return "type " + std::to_string(static_cast<std::int32_t>(type));
}

// As in DataTypeName, a kind without a case falls through to its number.
std::string KindName(VarType kind) {
    switch (kind) {
    case VarType::Empty: return "Empty";
    case VarType::Null: return "Null";
    case VarType::Integer: return "Integer";
    case VarType::Long: return "Long";
    case VarType::Single: return "Single";
    case VarType::Double: return "Double";
    case VarType::Currency: return "Currency";
    case VarType::Date: return "Date";
    case VarType::String: return "String";
    case VarType::Object: return "Object";
    case VarType::Error: return "Error";
    case VarType::Boolean: return "Boolean";
    case VarType::Byte: return "Byte";
    }
    return "kind " + std::to_string(static_cast<int>(kind));
}

namespace {

// The reported size of long types that were given none. No length check reads it, since
// ConvertToField does not measure long types.
constexpr std::int32_t Unlimited = std::numeric_limits<std::int32_t>::max();

// Width in bytes of a fixed-width type; 0 for text and binary types.
std::int32_t FixedWidth(DataTypeEnum type) {
    // These are the widths reported to a host, not the space a stored value takes: adNumeric
    // reports 19 although it is kept as a Double. Because 0 means "not fixed", callers test for !=
    // 0.
    switch (type) {
    case adTinyInt:
    case adUnsignedTinyInt: return 1;
    case adBoolean:
    case adSmallInt:
    case adUnsignedSmallInt: return 2;
    case adInteger:
    case adUnsignedInt:
    case adSingle:
    case adError: return 4;
    case adDBDate:
    case adDBTime: return 6;
    case adBigInt:
    case adUnsignedBigInt:
    case adDouble:
    case adCurrency:
    case adDate:
    case adFileTime: return 8;
    case adDecimal:
    case adDBTimeStamp:
    case adGUID: return 16;
    case adNumeric:
    case adVarNumeric: return 19;
    default: return 0;
    }
}

// These types are absent from IsSizedText and IsSizedBinary, so a size given for one of them is
// kept and reported but does not limit its values.
bool IsLongType(DataTypeEnum type) {
    return type == adBSTR || type == adLongVarChar || type == adLongVarWChar || type == adLongVarBinary;
}

// Text and binary types whose DefinedSize limits the values (characters / bytes).
bool IsSizedText(DataTypeEnum type) {
    // adGUID is left out although it is stored as a String: its DefinedSize of 16 is a width in
    // bytes, and testing the text form against it would refuse values longer than 16 characters.
    return type == adChar || type == adWChar || type == adVarChar || type == adVarWChar;
}
bool IsSizedBinary(DataTypeEnum type) { return type == adBinary || type == adVarBinary; }

// The 255 of the default branch doubles as the mark of a non-numeric type, which IsNumericType
// tests. Giving a type a precision here therefore also makes NormalizeFieldSpec keep the scale it
// was given, unless the type is adCurrency, adSingle or adDouble.
std::uint8_t DefaultPrecision(DataTypeEnum type) {
    switch (type) {
    case adTinyInt:
    case adUnsignedTinyInt: return 3;
    case adSmallInt:
    case adUnsignedSmallInt: return 5;
    case adInteger:
    case adUnsignedInt:
    case adError: return 10;
    case adBigInt:
    case adCurrency: return 19;
    case adUnsignedBigInt: return 20;
    case adSingle: return 7;
    case adDouble: return 15;
    case adDecimal:
    case adNumeric:
    case adVarNumeric: return 18;
    default: return 255;
    }
}

bool IsNumericType(DataTypeEnum type) { return DefaultPrecision(type) != 255; }

std::string Quote(std::string_view name) { return "'" + std::string(name) + "'"; }

// A short description of a value for error texts: its kind and, for scalars, its text.
std::string Describe(const Variant& v) {
    // Long texts are cut so that an error text stays readable: one of 45 characters shows its
    // first 40 and an ellipsis, one of exactly 40 is shown whole.
    switch (v.Type()) {
    case VarType::Empty:
    case VarType::Null: return v.TypeName();
    case VarType::String: {
        const std::string& s = v.AsString();
        if (runtime::Len(s) > 40) return "the text \"" + runtime::Left(s, 40) + "...\"";
        return "the text \"" + s + "\"";
    }
    case VarType::Object:
    case VarType::Error: return "a value of kind " + v.TypeName();
    default: break;
    }
    // This runs while another error is being reported, so a runtime error from CStr must not
    // replace that one; the kind's name alone is used instead.
    try {
        return v.TypeName() + " " + runtime::CStr(v);
    } catch (const runtime::Error&) {
        return v.TypeName();
    }
}

// Raises the cause again with its number and description unchanged, so a host that tests for 13 or
// 6 still can. The details are joined into the source, for example: Field.Value: field 'Age'
// (adInteger) cannot take the text "abc" (row 3). A source already in the cause is added after a
// semicolon.
[[noreturn]] void Fail(const runtime::Error& cause, const FieldSpec& f, const Variant& v, std::string_view where,
                       const std::string& source) {
    // The runtime's numbers keep their standard description; what failed goes into the source.
    std::string detail = source + ": field " + Quote(f.name) + " (" + DataTypeName(f.type) + ") cannot take " +
                         Describe(v);
    if (!where.empty()) detail += " (" + std::string(where) + ")";
    if (!cause.Source().empty()) detail += "; " + cause.Source();
    throw runtime::Error(cause.Number(), cause.Description(), std::move(detail));
}

// Reports a value that the column's own rules refuse, with the details in the description instead
// of the source. A typical text is: Field 'Code' (adVarChar), row 3: a text of 7 characters is
// longer than the field's size of 5.
[[noreturn]] void FailSteps(const FieldSpec& f, std::string_view problem, std::string_view where,
                            const std::string& source) {
    std::string text = "Field " + Quote(f.name) + " (" + DataTypeName(f.type) + ")";
    if (!where.empty()) text += ", " + std::string(where);
    text += ": " + std::string(problem) + ".";
    throw AdoError(adErr::ErrorsOccurred, text, source);
}

// Rounds half to even and checks [lo, hi] (hi exclusive when hiOpen); error 6 otherwise.
double WholeInRange(double d, double lo, double hi, bool hiOpen) {
    // Rounding comes before the range test, so a fraction can push a value out of range: for
    // adUnsignedInt, 4294967295.5 rounds to the even 4294967296 and overflows, while 2.5 becomes
    // 2.
    double r = runtime::RoundHalfEven(d);
    bool ok = std::isfinite(r) && r >= lo && (hiOpen ? r < hi : r <= hi);
    if (!ok) throw runtime::Error(runtime::err::Overflow);
    return r;
}

} // namespace

// Takes the definition by value, fills it in and returns it; running it again on its own result
// changes nothing. Recordset compares whole definitions to decide whether its Field objects can
// stay, which works only when both sides have been through here. Example: an adVarChar with size 0
// and no attributes comes out with size 255, the three basic flags without adFldFixed or
// adFldLong, and 255 for precision and scale.
FieldSpec NormalizeFieldSpec(FieldSpec def, const std::string& source, bool requireName) {
    if (requireName && def.name.empty())
        throw AdoError(adErr::InvalidArgument, "A field needs a name (type " + DataTypeName(def.type) + ").", source);
    // Has to pass before the rest, because FixedWidth and DefaultPrecision answer for an
    // unsupported type too, with 0 and 255, and would not reveal it.
    if (!StorageKind(def.type))
        throw AdoError(adErr::InvalidArgument,
                       "Field " + Quote(def.name) + ": " + DataTypeName(def.type) +
                           " cannot be the type of a record-set field.",
                       source);
    if (def.definedSize < 0)
        throw AdoError(adErr::InvalidArgument,
                       "Field " + Quote(def.name) + ": the defined size " + std::to_string(def.definedSize) +
                           " is negative.",
                       source);
    const std::int32_t width = FixedWidth(def.type);
    if (width != 0) {
        def.definedSize = width;
    } else if (def.definedSize == 0) {
        def.definedSize = IsLongType(def.type) ? Unlimited : 255;
    }
    // Derived after the size is settled, because adFldLong depends on the final value: an
    // adVarChar of 255 does not get the flag, one of 256 does.
    if (def.attributes == adFldUnspecified) {
        std::int32_t a = adFldUpdatable | adFldIsNullable | adFldMayBeNull;
        if (width != 0 || def.type == adChar || def.type == adWChar || def.type == adBinary) a |= adFldFixed;
        if (IsLongType(def.type) || (width == 0 && def.definedSize > 255)) a |= adFldLong;
        def.attributes = a;
    }
    if (def.precision == 0) def.precision = DefaultPrecision(def.type);
    // The scale given by the caller is overwritten for these types. Integer types and the
    // exact-numeric types keep theirs.
    if (def.type == adCurrency) {
        def.numericScale = 4;
    } else if (def.type == adSingle || def.type == adDouble || !IsNumericType(def.type)) {
        def.numericScale = 255;
    }
    return def;
}

// Works in stages: Null passes untouched, objects and errors are refused, Empty gets the kind's
// zero value, and the rest is converted, range-checked and then measured. The column's type must
// be supported, since the optional is dereferenced at once. The result is a new value; neither the
// field nor the record set is changed here, so a raised error leaves both as they were.
Variant ConvertToField(const FieldSpec& f, const Variant& v, std::string_view where, const std::string& source) {
    const VarType kind = *StorageKind(f.type);
    if (v.IsNull()) return v;
    if (v.IsObject() || v.IsError()) Fail(runtime::Error(runtime::err::TypeMismatch), f, v, where, source);

    Variant r;
    if (v.IsEmpty()) {
        switch (kind) {
        // No break is needed, since FailSteps does not return.
        case VarType::Date: FailSteps(f, "Empty cannot be stored in a date field", where, source);
        case VarType::String: return Variant(std::string());
        case VarType::Boolean: return Variant(false);
        // Returns without the checks below, which zero would pass: it lies in the range of each
        // numeric type.
        default: r = runtime::ChangeType(Variant(std::int16_t{0}), kind); return r;
        }
    }
    // Covers the conversion and the range checks, so that Fail can add the column and the value to
    // either error. The length checks stand after it and keep their own wording.
    try {
        r = runtime::ChangeType(v, kind);
        switch (f.type) {
        // The storage kind is wider than the type: 200 converts to Integer without trouble but is
        // above 127, so it must be refused here.
        case adTinyInt: {
            std::int16_t i = r.AsInteger();
            if (i < -128 || i > 127) throw runtime::Error(runtime::err::Overflow);
            break;
        }
        // Here too the Long kind accepts more than the column may hold, such as 70000 or -1.
        case adUnsignedSmallInt: {
            std::int32_t i = r.AsLong();
            if (i < 0 || i > 65535) throw runtime::Error(runtime::err::Overflow);
            break;
        }
        case adUnsignedInt: r = Variant(WholeInRange(r.AsDouble(), 0.0, 4294967295.0, false)); break;
        // The upper bounds of the 64-bit types are exclusive because the true maximum, 2^63 - 1,
        // has no exact Double and would round up to 2^63. The 32-bit limit above is exact in a
        // Double, so it can be inclusive.
        case adBigInt: r = Variant(WholeInRange(r.AsDouble(), -9223372036854775808.0, 9223372036854775808.0, true)); break;
        case adUnsignedBigInt: r = Variant(WholeInRange(r.AsDouble(), 0.0, 18446744073709551616.0, true)); break;
        default: break;
        }
    } catch (const runtime::Error& e) {
        Fail(e, f, v, where, source);
    }
    // Text is measured in characters and binary data in bytes, after conversion: a number assigned
    // to an adVarChar column is measured by its text, so 12345 does not fit a size of 4. A value
    // of exactly the defined size is accepted.
    if (IsSizedText(f.type)) {
        std::size_t n = runtime::Len(r.AsString());
        if (n > static_cast<std::size_t>(f.definedSize))
            FailSteps(f,
                      "a text of " + std::to_string(n) + " characters is longer than the field's size of " +
                          std::to_string(f.definedSize),
                      where, source);
    } else if (IsSizedBinary(f.type)) {
        std::size_t n = r.AsString().size();
        if (n > static_cast<std::size_t>(f.definedSize))
            FailSteps(f,
                      "a value of " + std::to_string(n) + " bytes is longer than the field's size of " +
                          std::to_string(f.definedSize),
                      where, source);
    }
    return r;
}

} // namespace velmora::ado
