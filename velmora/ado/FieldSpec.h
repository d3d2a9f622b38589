#pragma once
// FieldSpec is the definition of one column of a record set: its name, DataTypeEnum type, size,
// attributes, precision and scale. Fields.Append builds one; the database connection hands a list
// of them to Recordset::OpenRows; the persistence format stores them. The free functions beside it
// hold the rules every record set shares: which types a column may have, the kind of Variant each
// type is stored as, the defaults of an omitted size, and the conversion of an assigned value.
//
// Storage kind per type (the kind Field::Value reads back):
//   adBoolean                                              Boolean
//   adUnsignedTinyInt                                      Byte
//   adTinyInt, adSmallInt                                  Integer
//   adInteger, adUnsignedSmallInt, adError                 Long
//   adSingle                                               Single
//   adDouble, adUnsignedInt, adBigInt, adUnsignedBigInt,
//   adDecimal, adNumeric, adVarNumeric                     Double
//   adCurrency                                             Currency
//   adDate, adDBDate, adDBTime, adDBTimeStamp, adFileTime  Date
//   adBSTR, adChar, adWChar, adVarChar, adVarWChar,
//   adLongVarChar, adLongVarWChar, adGUID,
//   adBinary, adVarBinary, adLongVarBinary                 String (binary values: their bytes)
// There is no Decimal kind: the exact-numeric types and the 64-bit integers are Doubles, exact up to
// 15 significant digits (integers up to 2^53); wider values lose their last digits. adEmpty,
// adIDispatch, adIUnknown, adVariant, adChapter, adPropVariant, adUserDefined and codes not in
// DataTypeEnum cannot be a column's type.
//
// Defaults (NormalizeFieldSpec):
//   - DefinedSize: fixed-width types report their width in bytes whatever was asked (Boolean 2,
//     TinyInt 1, SmallInt 2, Integer 4, Single 4, Double 8, Currency 8, Date 8, BigInt 8, Decimal 16,
//     Numeric 19, DBDate 6, DBTime 6, DBTimeStamp 16, FileTime 8, GUID 16, Error 4). adChar, adWChar,
//     adVarChar, adVarWChar, adBinary, adVarBinary: 0 means 255. adBSTR and the adLongVar* types:
//     0 means 2147483647 (no limit).
//   - Attributes: adFldUnspecified derives adFldUpdatable | adFldIsNullable | adFldMayBeNull, plus
//     adFldFixed for fixed-width types and adChar/adWChar/adBinary, plus adFldLong for adBSTR, the
//     adLongVar* types and text or binary columns wider than 255. Attributes are reported, not
//     enforced: a column takes Null whatever its attributes say.
//   - Precision: the decimal digits of numeric types (TinyInt 3, SmallInt 5, Integer 10, BigInt 19,
//     UnsignedBigInt 20, Single 7, Double 15, Currency 19, Decimal/Numeric 18, ...); 255 ("does not
//     apply") for the other types. A precision given in the definition is kept.
//   - NumericScale: Currency 4; 255 for Single, Double and non-numeric types; as given otherwise.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "velmora/ado/Enums.h"
#include "velmora/runtime/Variant.h"

namespace velmora::ado {

struct FieldSpec {
    std::string name;
    DataTypeEnum type = adEmpty;
    std::int32_t definedSize = 0;
    std::int32_t attributes = adFldUnspecified;
    std::uint8_t precision = 0;   // 0: the type's default
    std::uint8_t numericScale = 0;

    friend bool operator==(const FieldSpec&, const FieldSpec&) = default;
};

// The Variant kind values of `type` are stored as; nullopt when a column cannot have that type.
std::optional<runtime::VarType> StorageKind(DataTypeEnum type) noexcept;

// The enumerator's name ("adVarChar"), or "type <code>" for a code DataTypeEnum does not name.
std::string DataTypeName(DataTypeEnum type);

// The name of a Variant kind ("Long", "String", ...), for error texts.
std::string KindName(runtime::VarType kind);

// The definition with its defaults filled in (see above). Raises adErr::InvalidArgument (3001), naming
// the column, for an unsupported type, a negative size or - when `requireName` - an empty name.
// `source` is the member reported in the error ("Fields.Append").
FieldSpec NormalizeFieldSpec(FieldSpec def, const std::string& source, bool requireName = true);

// `value` converted to the storage kind of the (normalized) column, as Field::Value assignment
// stores it:
//   - Null stays Null.
//   - Empty gives 0 of the kind for numbers, False for Boolean and "" for text; a date column raises
//     adErr::ErrorsOccurred, as Empty has no date meaning.
//   - Anything else converts with the runtime's conversions (runtime::ChangeType); their errors keep
//     their numbers (13 type mismatch, 6 overflow) with a description naming the column, the value
//     and `where`. Objects, Nothing and Error values raise 13.
//   - Integer types narrower or wider than their storage kind are range-checked against their own
//     range (adTinyInt -128..127, adUnsignedSmallInt 0..65535, adUnsignedInt 0..4294967295,
//     adBigInt and adUnsignedBigInt their 64-bit ranges) after rounding half to even: error 6.
//   - Text longer than DefinedSize characters for adChar, adWChar, adVarChar, adVarWChar (bytes for
//     adBinary, adVarBinary) raises adErr::ErrorsOccurred (-2147217887). Fixed-width text is not
//     padded.
// `where` describes the record in error texts ("row 3", "the new record").
runtime::Variant ConvertToField(const FieldSpec& field, const runtime::Variant& value, std::string_view where,
                                const std::string& source);

} // namespace velmora::ado
