#pragma once
// Test helpers that catch the runtime::Error a call raises.
#include <gtest/gtest.h>

#include "velmora/runtime/Error.h"

namespace velmora::test {

// The error `f` raises; a test failure (and an Error numbered 0) when it raises none.
template <class F>
runtime::Error ErrorOf(F&& f) {
    try {
        f();
    } catch (const runtime::Error& e) {
        return e;
    }
    ADD_FAILURE() << "no runtime::Error was raised";
    return runtime::Error(0, "none");
}

// The number of the error `f` raises, 0 when it raises none.
template <class F>
int ErrorNumberOf(F&& f) {
    try {
        f();
    } catch (const runtime::Error& e) {
        return e.Number();
    }
    return 0;
}

} // namespace velmora::test
