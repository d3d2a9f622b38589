#pragma once
// NormalizarNumero writes a number that a user typed with either decimal separator ("1.234,56",
// "1,5", "1.5") in the form the SQL generation needs: only the last separator is kept, as the
// decimal point ".". The sections write every numeric value through it (GenerarSQL,
// GenerarScript) and fill formulas with it (FormulaRemVal). A free function with no state.
#include <string>
#include <string_view>

namespace velmora::context {

// The text with leading and trailing spaces removed and every "," read as "."; when "." then
// occurs more than once, every one but the last is dropped and the last stays as the decimal
// point. Text that is empty or only spaces gives "0". Nothing else is checked: text that is not a
// number comes back with the same treatment ("abc" gives "abc"). Examples: "1.234,56" gives
// "1234.56", "1,5" gives "1.5", "1.234" gives "1.234", "42" gives "42", " " gives "0".
// At most 256 pieces between separators are handled (255 separators): more raise error 6
// (overflow).
std::string NormalizarNumero(std::string_view text);

// The same text without copying where it can: the result views `text` itself when only the
// spaces around it go (or nothing changes), a constant "0" for blank text, and otherwise `buffer`,
// which then holds the rewritten text. Same errors.
std::string_view NormalizarNumero(std::string_view text, std::string& buffer);

} // namespace velmora::context
