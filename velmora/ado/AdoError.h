#pragma once
// The errors the record-set objects (Field, Fields, Recordset, Stream) raise: a runtime::Error whose
// number is one of ado::adErr and whose description opens with the data-access platform's standard
// English text for that number, followed by a sentence on what went wrong and where (which field,
// which row, which criteria text or path). Source names the member that raised it. Used only by the
// ado/ sources.
#include <cstdint>
#include <string>
#include <string_view>

#include "velmora/runtime/Error.h"

namespace velmora::ado {

// The standard text of an ado::adErr number ("Operation is not allowed when the object is closed."
// for 3704, ...); the runtime's text for other numbers.
std::string AdoErrorText(std::int32_t number);

// An error numbered `number` with the standard text, then `detail` (when not empty), from `source`.
runtime::Error AdoError(std::int32_t number, std::string_view detail, std::string source);

} // namespace velmora::ado
