#pragma once
// Err is the pending run-time error of the calling thread: the last error an error handler caught
// (a Guard records every error it catches here), which a host can read or clear.
#include <cstdint>
#include <string>

#include "velmora/runtime/Error.h"

namespace velmora::runtime {

class Err {
public:
    std::int32_t Number = 0;
    std::string Description;
    std::string Source;

    // The calling thread's record.
    static Err& Current() noexcept;

    void Set(const Error& e);
    void Clear() noexcept;
};

} // namespace velmora::runtime
