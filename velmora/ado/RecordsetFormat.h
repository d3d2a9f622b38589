#pragma once
// RecordsetFormat encodes a record set's field definitions and rows into the library's own binary
// persistence format and decodes them again. Recordset::Save and Recordset::Open(Stream) use it;
// nothing else should need to. The format is versioned: a reader refuses versions newer than its
// own with a clear error, and any later version must keep reading version 1.
//
// Layout, version 1 (all integers little-endian; floating-point values IEEE 754, little-endian):
//
//   offset  size  content
//   0       8     mark: 'V' 'L' 'M' 'R' 'S' 'E' 'T' 0x1A
//   8       4     u32 format version (1)
//   12      4     u32 field count F (1 to 65535)
//   then F field definitions, each:
//                 u32 name length in bytes, the name (UTF-8)
//                 i32 DataTypeEnum type, i32 DefinedSize, i32 attributes
//                 u8 precision, u8 numeric scale
//   then          u64 row count R
//   then R x F values, row by row, each a one-byte tag (the runtime::VarType code) and its payload:
//                 0 Empty, 1 Null        nothing
//                 11 Boolean             u8, 0 or 1
//                 17 Byte                u8
//                 2 Integer              i16
//                 3 Long                 i32
//                 4 Single               f32
//                 5 Double               f64
//                 6 Currency             i64, the amount times 10,000
//                 7 Date                 f64, the automation serial
//                 8 String               u32 length in bytes, the bytes (UTF-8 text, or binary data)
//                 10 Error               i32 SCODE
//   last    4     end mark: 'V' 'E' 'N' 'D'
//
// A value's tag must be Empty, Null or its field's storage kind (FieldSpec.h); objects cannot be
// saved. Field names may be empty or repeated (a query's columns can be). Bytes after the end mark
// are not part of the record set.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/ado/FieldSpec.h"

namespace velmora::ado {

class RowStore;

class RecordsetFormat {
public:
    static constexpr std::uint32_t Version = 1;

    // The encoding of `fields` and of the given rows of `store` (row numbers, in that order).
    // A value that cannot be saved (an object) raises adErr::InvalidArgument (3001) naming the row
    // and field.
    static std::string Write(std::span<const FieldSpec> fields, const RowStore& store,
                             std::span<const std::uint32_t> rows);

    struct Content {
        std::vector<FieldSpec> fields;
        std::shared_ptr<RowStore> rows;
        std::size_t size = 0; // bytes the record set took, end mark included
    };
    // Decodes a record set from the start of `bytes`. Bytes that do not start with the mark, a
    // version newer than Version, a damaged or truncated encoding raise adErr::InvalidArgument
    // (3001) with a description naming the problem (and the row and field where it was found).
    static Content Read(std::string_view bytes);
};

} // namespace velmora::ado
