#pragma once
// The automation runtime's value conversions, on Variant. Integer widths round halves to the even
// neighbour and then check their range; out of range raises error 6 (overflow), text that is not a
// number raises 13 (type mismatch), Null raises 94 (invalid use of Null). Text is read with the
// thread's Regional settings (decimal and thousands separators, date order). Empty converts to 0,
// "" or False. Booleans are -1 (True) and 0 as numbers, so CByte(True) overflows; a Date converts as
// its serial. Error values and objects raise 13 in every conversion.
//
// Numeric text, as the C* functions, CBool and IsNumeric read it: blanks around it; a sign and the
// settings' currency symbol before the digits (either order) or the symbol after them; digits, with
// the thousands separator allowed only between two digits of the whole part ("1,,0" and ",5" are not
// numbers); one decimal separator; an exponent "E" with optional sign and at least one digit. Only
// the settings' separators count, so in Spanish settings "1.5" reads as 15, as the runtime does.
// "&H" / "&O" text is an integer: up to &HFFFF it is read as a 16-bit signed value (&HFFFF is -1),
// up to &HFFFFFFFF as a 32-bit signed value; anything larger overflows (6). Parenthesised negatives
// and trailing signs are not read. Text whose value is beyond the Double range raises 6.
#include <cstdint>
#include <string>
#include <string_view>

#include "velmora/runtime/Variant.h"

namespace velmora::runtime {

std::uint8_t CByte(const Variant& v);
std::int16_t CInt(const Variant& v);
std::int32_t CLng(const Variant& v);
// CSng and CDbl keep fractions; a value beyond the Single (Double) range raises 6; a value too
// small for the kind becomes 0.
float CSng(const Variant& v);
double CDbl(const Variant& v);
// Rounds halves to even at the fourth decimal; text is read exactly (not through a Double), so
// "922337203685477.5807" is the largest Currency.
Currency CCur(const Variant& v);
// Numbers: 0 is False, anything else True. Text: "True" / "False" in any letter case (blanks around
// allowed), else numeric text read as above, else 13.
bool CBool(const Variant& v);
// Numbers are taken as serials and must lie in 1 January 100 .. 31 December 9999 23:59:59
// (-657434 <= serial < 2958466), else 6; text is read by ParseDate with the thread's settings and
// raises 13 when it is not a date or time (numeric text such as "36526" included).
Date CDate(const Variant& v);
// Numbers as decimal text (up to 15 significant digits for Double, 7 for Single), Booleans as
// "True"/"False", dates in the general date form of the thread's Regional settings (the short date,
// followed by the time only when there is one).
// Double and Single: the shortest of fixed or exponent form with that many significant digits and no
// trailing zeros, the exponent with at least two digits ("1E+15", "1E-05", "1.5E-07", "0.0001"),
// -0 as "0"; the decimal point is the settings' DecimalSeparator ("1,5" in Spanish settings), never
// a thousands separator. Currency: up to four decimals without trailing zeros. Empty gives "". An
// Error value gives "Error <n>": runtime error codes (0x800Axxxx) show their low word, the
// missing-argument marker shows as 448, any other code as its signed value. Null raises 94, an
// object (or Nothing) raises 13.
std::string CStr(const Variant& v);

// The value converted to the given kind with the matching C* function (so the errors are theirs).
// When `to` is Empty, Null or Object, v is returned unchanged; Error is not a conversion target and
// raises 13.
Variant ChangeType(const Variant& v, VarType to);

// Round half to even, as the integer conversions do.
double RoundHalfEven(double d) noexcept;

// The lenient reading of numbers: every blank (space, tab, line feed) is removed, then the leading
// number (sign, digits, at most one "." decimal point, an exponent with E or D, the &H and &O
// prefixes) is read; text that does not begin with a number gives 0. Never raises for text.
// The regional settings are ignored ("1,5" gives 1). Reading stops at the first character that does
// not continue the number, so a type suffix (% & ! # @) simply ends it: "50%" is 50 and, because Val
// never raises, "50.5%" is 50.5 rather than an error. An exponent letter without digits ends the
// number ("1.5e" is 1.5). &H / &O values wrap as integer literals do (&HFFFF is -1, &HFFFFFFFF is -1),
// a trailing "&" keeps four-digit values positive (&HFFFF& is 65535), and more than 32 bits gives
// 4294967296. Digits beyond the Double range give an infinity of their sign; below it, 0.
double Val(std::string_view text) noexcept;
// The same for C strings and std::string (so Val("12") does not have to choose between the text and
// the Variant overload).
double Val(const char* text) noexcept;
double Val(const std::string& text) noexcept;
// Val of a Variant: text as above, numbers (and Booleans) as themselves, Empty as 0; a date is read
// through its CStr text (so a date gives its first number, the month in US settings); Null raises 94.
double Val(const Variant& v);

// True when the whole value reads as a number (numbers, Booleans, Empty, numeric text); False for
// Null, dates and any other text. For text it is true exactly when CDbl of the text succeeds (so
// text beyond the Double range is not numeric).
bool IsNumeric(const Variant& v) noexcept;
// True when the value is a date or text that CDate reads as a date or time (ParseDate with the
// thread's settings). Numbers, even whole serials, are not dates.
bool IsDate(const Variant& v) noexcept;

} // namespace velmora::runtime
