#pragma once
// Error is the run-time error every library procedure raises (as a C++ exception): a number and a
// description, as the automation runtime reports them. The runtime's own numbers get their standard
// English descriptions; database errors carry the server's number and message.
#include <cstdint>
#include <stdexcept>
#include <string>

namespace velmora::runtime {

// Numbers of the runtime's own errors used across the library.
namespace err {
inline constexpr std::int32_t InvalidProcedureCall = 5;
inline constexpr std::int32_t Overflow = 6;
inline constexpr std::int32_t OutOfMemory = 7;
inline constexpr std::int32_t SubscriptOutOfRange = 9;
inline constexpr std::int32_t DivisionByZero = 11;
inline constexpr std::int32_t TypeMismatch = 13;
inline constexpr std::int32_t FileNotFound = 53;
inline constexpr std::int32_t PathFileAccess = 75;
inline constexpr std::int32_t ObjectNotSet = 91;
inline constexpr std::int32_t InvalidUseOfNull = 94;
inline constexpr std::int32_t ObjectRequired = 424;
inline constexpr std::int32_t NotSupported = 438;
inline constexpr std::int32_t ArgumentNotOptional = 449;
inline constexpr std::int32_t DuplicateKey = 457;
} // namespace err

class Error : public std::runtime_error {
public:
    // An error with the standard description of `number` (see StandardDescription).
    explicit Error(std::int32_t number);
    // An error with its own description; `source` says where it was raised and, for the runtime's
    // own numbers, what failed (may be empty). what() gives "description (source)".
    Error(std::int32_t number, std::string description, std::string source = {});

    // A runtime error: the standard description of `number`, and `detail` (what failed and where)
    // as its source.
    static Error Runtime(std::int32_t number, std::string detail) {
        return Error(number, StandardDescription(number), std::move(detail));
    }

    std::int32_t Number() const noexcept { return number_; }
    const std::string& Description() const noexcept { return description_; }
    const std::string& Source() const noexcept { return source_; }

    // The runtime's standard English text for its own error numbers; "Application-defined or
    // object-defined error" for any other number.
    static std::string StandardDescription(std::int32_t number);

private:
    std::int32_t number_;
    std::string description_;
    std::string source_;
};

} // namespace velmora::runtime
