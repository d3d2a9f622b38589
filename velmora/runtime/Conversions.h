#pragma once
// The automation runtime's value conversions, on Variant. Integer widths round halves to the even
// neighbour and then check their range; out of range raises error 6 (overflow), text that is not a
// number raises 13 (type mismatch), Null raises 94 (invalid use of Null). Text is read with the
// thread's Regional settings (decimal and thousands separators, date order). Empty converts to 0,
// "" or False.
#include <cstdint>
#include <string>
#include <string_view>

#include "velmora/runtime/Variant.h"

namespace velmora::runtime {

std::uint8_t CByte(const Variant& v);
std::int16_t CInt(const Variant& v);
std::int32_t CLng(const Variant& v);
float CSng(const Variant& v);
double CDbl(const Variant& v);
Currency CCur(const Variant& v);
bool CBool(const Variant& v);
Date CDate(const Variant& v);
// Numbers as decimal text (up to 15 significant digits for Double, 7 for Single), Booleans as
// "True"/"False", dates in the general date form of the thread's Regional settings (the short date,
// followed by the time only when there is one).
std::string CStr(const Variant& v);

// The value converted to the given kind (Empty, Null and Object kinds are returned unchanged when
// asked for; Error kind is not a conversion target and raises 13).
Variant ChangeType(const Variant& v, VarType to);

// Round half to even, as the integer conversions do.
double RoundHalfEven(double d) noexcept;

// The lenient reading of numbers: every blank (space, tab, line feed) is removed, then the leading
// number (sign, digits, at most one "." decimal point, an exponent with E or D, the &H and &O
// prefixes) is read; text that does not begin with a number gives 0. Never raises for text.
double Val(std::string_view text) noexcept;
// Val of a Variant: text as above, numbers as themselves; Null raises 94.
double Val(const Variant& v);

// True when the whole value reads as a number (numbers, Booleans, Empty, numeric text); False for
// Null, dates and any other text.
bool IsNumeric(const Variant& v) noexcept;
// True when the value is a date or text that CDate reads as a date or time.
bool IsDate(const Variant& v) noexcept;

} // namespace velmora::runtime
