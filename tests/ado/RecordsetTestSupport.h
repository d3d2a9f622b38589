#pragma once
// Helpers shared by the record-set tests: checking a raised error and showing a Variant readably.
#include "ErrorCapture.h"
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "velmora/runtime/Conversions.h"
#include "velmora/runtime/Error.h"
#include "velmora/runtime/Variant.h"

namespace velmora::ado::rstest {

using velmora::test::ErrorOf;

// "Kind:text" ("Long:12", "String:abc", "Null"), for comparisons that print well.
inline std::string Show(const runtime::Variant& v) {
    if (v.IsNull() || v.IsEmpty()) return v.TypeName();
    if (v.IsObject() || v.IsError()) return v.TypeName();
    return v.TypeName() + ":" + runtime::CStr(v);
}

} // namespace velmora::ado::rstest

// Expects `stmt` to raise a runtime::Error numbered `number`.
#define EXPECT_ADO_ERROR(number, stmt)                                                                  \
    do {                                                                                                \
        const ::velmora::runtime::Error e_ = ::velmora::ado::rstest::ErrorOf([&] { stmt; });           \
        EXPECT_EQ(e_.Number(), (number)) << e_.Description();                                           \
    } while (0)
