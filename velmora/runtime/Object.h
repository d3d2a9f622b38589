#pragma once
// Object is the base of every object the library hands to a host. Objects live in std::shared_ptr
// (the reference count); "Nothing" is nullptr. The class keeps a count of the objects alive in the
// process, which the class factory reports through DllCanUnloadNow.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace velmora::runtime {

class Object {
public:
    Object() noexcept { live_.fetch_add(1, std::memory_order_relaxed); }
    Object(const Object&) noexcept { live_.fetch_add(1, std::memory_order_relaxed); }
    Object& operator=(const Object&) noexcept { return *this; }
    virtual ~Object() { live_.fetch_sub(1, std::memory_order_relaxed); }

    // The class name a host knows the object by ("cCampo", "Recordset", ...).
    virtual std::string TypeName() const { return "Object"; }

    // Number of library objects currently alive in the process.
    static std::int64_t LiveCount() noexcept { return live_.load(std::memory_order_relaxed); }

private:
    static inline std::atomic<std::int64_t> live_{0};
};

using ObjectPtr = std::shared_ptr<Object>;

} // namespace velmora::runtime
