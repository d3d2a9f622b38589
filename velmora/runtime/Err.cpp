/*
 * Keeps one error record per thread, created on first use, which Set overwrites whole and Clear
 * returns to its initial empty state.
 */
#include "velmora/runtime/Err.h"

namespace velmora::runtime {

Err& Err::Current() noexcept {
    thread_local Err err;
    return err;
}

void Err::Set(const Error& e) {
    Number = e.Number();
    Description = e.Description();
    Source = e.Source();
}

void Err::Clear() noexcept {
    Number = 0;
    Description.clear();
    Source.clear();
}

} // namespace velmora::runtime
