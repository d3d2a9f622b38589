/*
 * Converts Variants between kinds, following the automation runtime's rules for rounding, ranges
 * and error numbers. Text is read by ReadNumericText, which yields a Double and also the exact
 * decimal digits; NumberOf brings the other kinds to a Double, and ToInteger, CSng, CCur and CDate
 * then check the target range. Currency text bypasses the Double and is scaled from its digits by
 * DecimalToScaled. Separators and the currency symbol come from Regional::Current() at the time of
 * the call, so the same text can convert differently under other settings; Val has its own reader
 * that ignores them.
 */
#include "velmora/runtime/Conversions.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

#include "velmora/runtime/DateTime.h"
#include "velmora/runtime/Error.h"
#include "velmora/runtime/Regional.h"
#include "velmora/runtime/Text.h"

namespace velmora::runtime {
namespace {

constexpr double MinDateSerial = -657434.0;  // 1 January 100
constexpr double EndDateSerial = 2958466.0;  // just past 31 December 9999 23:59:59
// One more than the largest 64-bit integer. That integer has no exact Double but 2^63 has, so CCur
// can use it as an exclusive upper bound.
constexpr double TwoPow63 = 9223372036854775808.0;

// How a text was read as a number.
enum class ReadStatus { Ok, NotNumber, Overflow };

// A number read from text: the value, and the exact decimal form (digits x 10^exp10) so that
// Currency can be taken without going through a Double.
struct ReadNumber {
    // Starts as NotNumber so that ReadNumericText can give up at any point by simply returning
    // what it has.
    ReadStatus status = ReadStatus::NotNumber;
    double value = 0;
    bool negative = false;
    bool isInteger = false;  // &H / &O text: `integer` holds the value
    std::int64_t integer = 0;
    std::string digits;  // no leading zeros; empty for zero
    // With a point as decimal separator, "12.50" gives digits "1250" and exp10 -2; "12.50e3" gives
    // the same digits and exp10 3 - 2 = 1.
    std::int64_t exp10 = 0;
};

bool IsBlank(char c) noexcept { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsDigit(char c) noexcept { return c >= '0' && c <= '9'; }

std::string_view TrimBlanks(std::string_view s) noexcept {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// &H / &O values: four hex digits (up to &HFFFF) read as a signed 16-bit value, up to eight as a
// signed 32-bit value, as the runtime's integer literals do.
std::int64_t WrapRadixValue(std::uint64_t v) noexcept {
    // The width is chosen by the value, not by the number of digits written: &H8000 is -32768,
    // &H10000 is 65536 and &HFFFFFFFF is -1. Callers turn away anything above 32 bits beforehand.
    if (v <= 0xFFFF) return static_cast<std::int16_t>(static_cast<std::uint16_t>(v));
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
}

// Reads "&H..." / "&O..." at s[i]; returns false when the prefix is not there. `end` receives the
// index after the digits, `overflow` is set when the value does not fit 32 bits.
bool ReadRadix(std::string_view s, std::size_t i, std::size_t& end, std::uint64_t& value, bool& overflow) noexcept {
    // The output arguments are left untouched when the prefix is absent, so callers initialise
    // them.
    if (i + 1 >= s.size() || s[i] != '&') return false;
    const char p = s[i + 1];
    unsigned radix;
    if (p == 'H' || p == 'h') radix = 16;
    else if (p == 'O' || p == 'o') radix = 8;
    else return false;
    std::size_t j = i + 2;
    value = 0;
    overflow = false;
    const std::size_t first = j;
    for (; j < s.size(); ++j) {
        const char c = s[j];
        unsigned d;
        if (c >= '0' && c <= '9') d = static_cast<unsigned>(c - '0');
        else if (radix == 16 && c >= 'a' && c <= 'f') d = static_cast<unsigned>(c - 'a' + 10);
        else if (radix == 16 && c >= 'A' && c <= 'F') d = static_cast<unsigned>(c - 'A' + 10);
        else break;
        // An 8 or 9 ends an octal number: "&O18" reads as 1, with `end` at the 8.
        if (d >= radix) break;
        // The value is at most 2^32 when a digit arrives, so multiplying by 16 and adding 15
        // cannot overflow 64 bits.
        value = value * radix + d;
        if (value > 0xFFFFFFFFull) {
            overflow = true;
            value = 0xFFFFFFFFull + 1;  // keep it saturated while the digits are consumed
        }
    }
    // A prefix without digits, such as "&H", is not a number.
    if (j == first) return false;
    end = j;
    return true;
}

// The double of digits x 10^exp10 (digits without leading zeros).
ReadStatus DigitsToDouble(const std::string& digits, std::int64_t exp10, double& out) {
    if (digits.empty()) {
        out = 0;
        return ReadStatus::Ok;
    }
    const std::int64_t magnitude = static_cast<std::int64_t>(digits.size()) + exp10;  // digits before the point
    // A Double reaches from about 1e-324 to 1e308, so beyond 400 places either way the answer is
    // known without parsing. Digits "1234" with exp10 -2 have magnitude 2.
    if (magnitude > 400) return ReadStatus::Overflow;
    if (magnitude < -400) {
        out = 0;
        return ReadStatus::Ok;
    }
    std::string text = digits;
    text += 'e';
    text += std::to_string(exp10);
    double v = 0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars reports values that are too large and too small with the same code. The magnitude
    // tells them apart: too large is an overflow, too small becomes zero.
    if (res.ec == std::errc::result_out_of_range) {
        if (magnitude > 0) return ReadStatus::Overflow;
        v = 0;
    } else if (res.ec != std::errc{}) {
        return ReadStatus::NotNumber;
    }
    out = v;
    return ReadStatus::Ok;
}

// Reads numeric text as the conversions do: blanks around it, a sign and the currency symbol before
// (either order) or the symbol after, digits with the thousands separator between digits, the
// decimal separator, an exponent (E), or an &H / &O prefixed integer.
ReadNumber ReadNumericText(std::string_view text, const Regional& r) {
    ReadNumber n;
    std::string_view s = TrimBlanks(text);
    const std::string_view cur = r.CurrencySymbol;
    bool sawSign = false;
    bool sawCurrency = false;
    // Each turn takes one sign or one currency symbol and the blanks after it, each at most once,
    // so "-$5", "$-5" and "- $ 5" all read as -5 when the symbol is "$". A second sign stays in
    // the text and makes it fail later.
    while (!s.empty()) {
        if (!sawSign && (s.front() == '+' || s.front() == '-')) {
            n.negative = s.front() == '-';
            sawSign = true;
            s.remove_prefix(1);
        } else if (!sawCurrency && !cur.empty() && s.substr(0, cur.size()) == cur) {
            sawCurrency = true;
            s.remove_prefix(cur.size());
        } else {
            break;
        }
        s = TrimBlanks(s);
    }
    // A symbol behind the number counts only when none stood in front, so "$5$" is rejected.
    if (!sawCurrency && !cur.empty() && s.size() > cur.size() && s.substr(s.size() - cur.size()) == cur) {
        s.remove_suffix(cur.size());
        s = TrimBlanks(s);
    }
    if (s.empty()) return n;

    std::size_t end = 0;
    std::uint64_t radixValue = 0;
    bool radixOverflow = false;
    if (ReadRadix(s, 0, end, radixValue, radixOverflow)) {
        // Anything left after the digits makes the whole text invalid.
        if (end != s.size()) return n;
        if (radixOverflow) {
            n.status = ReadStatus::Overflow;
            return n;
        }
        n.isInteger = true;
        n.integer = WrapRadixValue(radixValue);
        // The sign applies after the wrap: "-&HFFFF" is -(-1) = 1. With 64 bits, negating the
        // lowest 32-bit value cannot overflow.
        if (n.negative) n.integer = -n.integer;
        n.value = static_cast<double>(n.integer);
        n.status = ReadStatus::Ok;
        return n;
    }

    const char dec = r.DecimalSeparator;
    const char thou = r.ThousandsSeparator;
    std::size_t i = 0;
    std::size_t mantissaDigits = 0;
    std::int64_t fractionDigits = 0;
    bool sawPoint = false;
    // With "," for thousands and "." for decimals, "1,234.50" collects digits "123450" and two
    // fraction digits. Group lengths are not checked, so "1,2,3" reads as 123, but a separator at
    // either end or after the decimal one stops the loop.
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (IsDigit(c)) {
            ++mantissaDigits;
            // Zeros before the first other digit are not stored, but they still count as mantissa
            // digits. That keeps "0" a valid number although its digits stay empty.
            if (!(n.digits.empty() && c == '0')) n.digits.push_back(c);
            if (sawPoint) ++fractionDigits;
        } else if (c == dec && !sawPoint) {
            sawPoint = true;
        } else if (c == thou && !sawPoint && i > 0 && IsDigit(s[i - 1]) && i + 1 < s.size() && IsDigit(s[i + 1])) {
            // grouping between digits of the whole part
        } else {
            break;
        }
    }
    if (mantissaDigits == 0) return n;
    // Leading zeros of the fraction were not stored as digits; the exponent accounts for them.
    std::int64_t exponent = 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t j = i + 1;
        bool negExp = false;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) negExp = s[j++] == '-';
        const std::size_t firstExpDigit = j;
        // The exponent stops growing once it reaches 100000, so a long run of digits cannot
        // overflow it; the remaining digits are still consumed.
        for (; j < s.size() && IsDigit(s[j]); ++j)
            if (exponent < 100000) exponent = exponent * 10 + (s[j] - '0');
        // Unlike Val, an "E" without digits after it invalidates the text.
        if (j == firstExpDigit) return n;
        if (negExp) exponent = -exponent;
        i = j;
    }
    // The whole text must have been used: "12abc" or "5-" is not a number.
    if (i != s.size()) return n;
    n.exp10 = exponent - fractionDigits;
    n.status = DigitsToDouble(n.digits, n.exp10, n.value);
    if (n.negative) n.value = -n.value;
    return n;
}

std::string Quoted(std::string_view s) {
    std::string q = "\"";
    q.append(s.size() > 60 ? s.substr(0, 60) : s);
    if (s.size() > 60) q += "...";
    q += '"';
    return q;
}

[[noreturn]] void ThrowNull(const char* fn) {
    throw Error(err::InvalidUseOfNull, Error::StandardDescription(err::InvalidUseOfNull),
                std::string(fn) + ": was given Null");
}

[[noreturn]] void ThrowMismatch(const char* fn, const Variant& v, const char* target) {
    std::string what;
    if (v.IsString()) what = "the text " + Quoted(v.AsString()) + " is not " + target;
    else what = "a value of kind " + v.TypeName() + " cannot be converted to " + target;
    throw Error(err::TypeMismatch, Error::StandardDescription(err::TypeMismatch), std::string(fn) + ": " + what);
}

[[noreturn]] void ThrowOverflow(const char* fn, const std::string& value, const char* range) {
    throw Error(err::Overflow, Error::StandardDescription(err::Overflow),
                std::string(fn) + ": " + value + " is outside " + range);
}

std::string DescribeNumber(double d) {
    char buf[64];
    // 17 significant digits are enough to tell any two Doubles apart, so a value just past a limit
    // is not shown as the limit itself. The separator is a point whatever the settings.
    const auto res = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::general, 17);
    return std::string(buf, res.ptr);
}

// The value of a non-text Variant as a Double, for the numeric conversions.
double NumberOf(const Variant& v, const char* fn, const char* target) {
    // True is -1, a Date is its serial and Empty is 0; Null raises its own error rather than a
    // mismatch. `fn` and `target` are used only in the error's source.
    switch (v.Type()) {
    case VarType::Empty: return 0;
    case VarType::Null: ThrowNull(fn);
    case VarType::Boolean: return v.AsBoolean() ? -1.0 : 0.0;
    case VarType::Byte: return v.AsByte();
    case VarType::Integer: return v.AsInteger();
    case VarType::Long: return v.AsLong();
    case VarType::Single: return v.AsSingle();
    case VarType::Double: return v.AsDouble();
    case VarType::Currency: return v.AsCurrency().ToDouble();
    case VarType::Date: return v.AsDate().serial;
    case VarType::String: {
        // Text that is no number raises a mismatch, text that is a number too large for a Double
        // an overflow.
        const ReadNumber n = ReadNumericText(v.AsString(), Regional::Current());
        if (n.status == ReadStatus::NotNumber) ThrowMismatch(fn, v, target);
        if (n.status == ReadStatus::Overflow) ThrowOverflow(fn, Quoted(v.AsString()), "the range of a Double");
        return n.value;
    }
    case VarType::Object:
    case VarType::Error: break;
    }
    ThrowMismatch(fn, v, target);
}

// Integer conversions: Currency exactly, everything else through a Double; halves go to the even
// neighbour, then the range is checked.
std::int64_t ToInteger(const Variant& v, const char* fn, std::int64_t lo, std::int64_t hi, const char* range) {
    if (v.Type() == VarType::Currency) {
        const std::int64_t s = v.AsCurrency().scaled;
        std::int64_t q = s / Currency::Scale;
        const std::int64_t rem = s % Currency::Scale;
        const std::int64_t half = Currency::Scale / 2;
        // Division truncates toward zero, so the remainder has the sign of the value and each sign
        // needs its own branch. 2.5 is 25000 scaled: q is 2, the remainder 5000 and q even, so it
        // stays 2; 3.5 goes to 4, and -3.5 to -4.
        if (rem > half || (rem == half && (q % 2) != 0)) ++q;
        else if (rem < -half || (rem == -half && (q % 2) != 0)) --q;
        if (q < lo || q > hi) ThrowOverflow(fn, CStr(v), range);
        return q;
    }
    const double d = NumberOf(v, fn, "a number");
    const double r = RoundHalfEven(d);
    // Written as a negated test so that NaN, which fails every comparison, is refused too. The
    // check follows the rounding: 255.5 becomes 256 and no longer fits a Byte, while 254.5 becomes
    // 254 and does.
    if (!(r >= static_cast<double>(lo) && r <= static_cast<double>(hi))) {
        ThrowOverflow(fn, v.IsString() ? Quoted(v.AsString()) : DescribeNumber(d), range);
    }
    return static_cast<std::int64_t>(r);
}

// Currency of digits x 10^exp10 (exact), rounding halves to even at the fourth decimal.
bool DecimalToScaled(const std::string& digits, std::int64_t exp10, bool negative, std::int64_t& out) {
    // Currency is stored in ten-thousandths, hence the 4. "12" has exp10 0 and shift 4, so four
    // zeros are appended and the result is 120000.
    const std::int64_t shift = exp10 + 4;
    std::uint64_t acc = 0;
    // The negative side reaches one further than the positive, so the magnitude is built unsigned
    // against the limit for its sign.
    const std::uint64_t limit = negative ? 9223372036854775808ull : 9223372036854775807ull;
    auto push = [&](unsigned d) {
        // Rearranged from acc * 10 + d > limit, so that the test itself cannot overflow.
        if (acc > (limit - d) / 10) return false;
        acc = acc * 10 + d;
        return true;
    };
    const auto count = static_cast<std::int64_t>(digits.size());
    // For 1.23456 the digits are "123456" and shift is -1, so whole is 5: 12345 is kept and the 6
    // dropped, which rounds up to 12346, or 1.2346.
    const std::int64_t whole = shift >= 0 ? count : count + shift;  // digits that stay left of the point
    if (digits.empty()) {
        out = 0;
        return true;
    }
    // The first digit is not zero, so the result would be at least 10^21, far over the limit. This
    // also bounds the loop that appends zeros.
    if (shift > 19 + 1) return false;
    for (std::int64_t k = 0; k < whole && k < count; ++k)
        if (!push(static_cast<unsigned>(digits[static_cast<std::size_t>(k)] - '0'))) return false;
    for (std::int64_t k = 0; shift > 0 && k < shift; ++k)
        if (!push(0)) return false;
    if (whole < count) {
        const std::size_t at = static_cast<std::size_t>(std::max<std::int64_t>(whole, 0));
        // Digits dropped: decide the rounding from the first dropped digit and the rest.
        const bool dropsLeadingZeros = whole < 0;
        // A negative `whole` means that at least one zero stands between the fourth decimal and
        // the first digit. 0.00006 has whole 0, drops a 6 and rounds up to 0.0001; 0.000006 has
        // whole -1, drops a 0 and becomes 0.
        const int firstDropped = dropsLeadingZeros ? 0 : digits[at] - '0';
        bool restNonZero = false;
        for (std::size_t k = dropsLeadingZeros ? at : at + 1; k < digits.size(); ++k)
            if (digits[k] != '0') restNonZero = true;
        // An exact half goes to the even neighbour: 1.00005 stays 1.0000, while 1.00015 becomes
        // 1.0002. Any nonzero digit after the 5 makes it more than half.
        const bool up = firstDropped > 5 || (firstDropped == 5 && (restNonZero || (acc % 2) == 1));
        if (up) {
            // Rounding up can itself pass the limit, so it is checked again here.
            if (acc == limit) return false;
            ++acc;
        }
    }
    // Negating in unsigned arithmetic also covers a magnitude of 2^63, which has no positive
    // signed form.
    out = negative ? static_cast<std::int64_t>(0 - acc) : static_cast<std::int64_t>(acc);
    return true;
}

// Text of a Double or Single with `precision` significant digits, the runtime's way: no trailing
// zeros, exponent form with a two-digit minimum exponent, the decimal separator of the settings.
template <class F>
std::string FormatFloat(F value, int precision) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "1.#INF" : "-1.#INF";
    // Also catches negative zero, which would otherwise print as "-0".
    if (value == 0) return "0";
    char buf[64];
    // The general format switches to exponent form once the exponent reaches the precision: at 15
    // digits, 1e14 prints in full and 1e15 as "1E+15".
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, precision);
    std::string s(buf, res.ptr);
    const char dec = Regional::Current().DecimalSeparator;
    for (char& c : s) {
        if (c == 'e') c = 'E';
        else if (c == '.') c = dec;
    }
    return s;
}

std::string FormatCurrency(Currency c) {
    const bool negative = c.scaled < 0;
    // Negated as unsigned, because the lowest Currency value has no positive counterpart in 64
    // signed bits.
    const std::uint64_t mag = negative ? 0 - static_cast<std::uint64_t>(c.scaled) : static_cast<std::uint64_t>(c.scaled);
    std::string s = negative ? "-" : "";
    s += std::to_string(mag / Currency::Scale);
    std::uint64_t frac = mag % Currency::Scale;
    if (frac != 0) {
        std::string f = std::to_string(frac);
        // Puts back the leading zeros that to_string loses. 12.05 leaves a fraction of 500, which
        // becomes "0500" and then, without the trailing zeros, "05".
        f.insert(0, 4 - f.size(), '0');
        while (!f.empty() && f.back() == '0') f.pop_back();
        s += Regional::Current().DecimalSeparator;
        s += f;
    }
    return s;
}

// The number an Error value shows as: runtime errors (facility 0x800A) by their low word, the
// missing-argument marker as 448, any other code as it is.
std::int64_t ErrorNumberOf(ErrorValue e) noexcept {
    const auto u = static_cast<std::uint32_t>(e.scode);
    // For instance, 0x800A000D shows as 13.
    if ((u & 0xFFFF0000u) == 0x800A0000u) return u & 0xFFFFu;
    if (e.scode == DISP_E_PARAMNOTFOUND) return 448;
    return e.scode;
}

// Val's reading of blank-free text.
double ValCompact(std::string_view s) noexcept {
    std::size_t i = 0;
    std::size_t end = 0;
    std::uint64_t radixValue = 0;
    bool overflow = false;
    // The prefix must be at the very start; with a sign before it, the loop below stops at the "&"
    // and the result is 0.
    if (ReadRadix(s, 0, end, radixValue, overflow)) {
        if (overflow) return 4294967296.0;  // saturated: beyond the 32-bit range
        // The Long suffix keeps four-digit values positive: "&HFFFF&" is 65535, "&HFFFF" is -1.
        if (end < s.size() && s[end] == '&') return static_cast<std::int32_t>(static_cast<std::uint32_t>(radixValue));
        return static_cast<double>(WrapRadixValue(radixValue));
    }
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    std::string digits;
    std::int64_t fractionDigits = 0;
    bool sawPoint = false;
    std::size_t mantissaDigits = 0;
    // Reading stops at the first character that does not fit, without an error: "12abc" is 12.
    // Only a point is a decimal separator here and grouping is unknown, so "1,234" is 1.
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (IsDigit(c)) {
            ++mantissaDigits;
            if (!(digits.empty() && c == '0')) digits.push_back(c);
            if (sawPoint) ++fractionDigits;
        } else if (c == '.' && !sawPoint) {
            sawPoint = true;
        } else {
            break;
        }
    }
    if (mantissaDigits == 0) return 0;
    std::int64_t exponent = 0;
    // "D" introduces an exponent as well as "E", which ReadNumericText does not accept.
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
        std::size_t j = i + 1;
        bool negExp = false;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) negExp = s[j++] == '-';
        const std::size_t first = j;
        for (; j < s.size() && IsDigit(s[j]); ++j)
            if (exponent < 100000) exponent = exponent * 10 + (s[j] - '0');
        if (j == first) exponent = 0;  // "1e" or "1e+": the letter ends the number
        else if (negExp) exponent = -exponent;
    }
    double v = 0;
    // Val has no overflow error; a number too large for a Double comes back as infinity.
    if (DigitsToDouble(digits, exponent - fractionDigits, v) == ReadStatus::Overflow)
        v = std::numeric_limits<double>::infinity();
    return negative ? -v : v;
}

} // namespace

double RoundHalfEven(double d) noexcept {
    // Infinities and NaN pass through unchanged, so callers must check the range afterwards.
    if (!std::isfinite(d)) return d;
    const double f = std::floor(d);
    // Comparing the distance from the floor avoids adding 0.5, which could itself round up for
    // values just below a half. 2.5 has floor 2, which is even, and stays there; -2.5 has floor
    // -3, which is odd, and goes up to -2.
    const double diff = d - f;
    if (diff > 0.5) return f + 1;
    if (diff < 0.5) return f;
    return std::fmod(f, 2.0) == 0 ? f : f + 1;
}

// ToInteger has already checked the range, so the narrowing cast here, as in CInt and CLng, loses
// nothing.
std::uint8_t CByte(const Variant& v) {
    return static_cast<std::uint8_t>(ToInteger(v, "CByte", 0, 255, "the Byte range 0 .. 255"));
}

std::int16_t CInt(const Variant& v) {
    return static_cast<std::int16_t>(ToInteger(v, "CInt", -32768, 32767, "the Integer range -32768 .. 32767"));
}

std::int32_t CLng(const Variant& v) {
    return static_cast<std::int32_t>(
        ToInteger(v, "CLng", -2147483648LL, 2147483647LL, "the Long range -2147483648 .. 2147483647"));
}

float CSng(const Variant& v) {
    // A Single is returned as it is, without the finiteness check below.
    if (v.Type() == VarType::Single) return v.AsSingle();
    const double d = NumberOf(v, "CSng", "a number");
    constexpr double fmax = std::numeric_limits<float>::max();
    // The first magnitude that rounds to infinity rather than to the largest Single.
    const double limit = std::ldexp(2.0 - std::ldexp(1.0, -24), 127);
    // The limit lies halfway between the largest Single and 2^128. From there on, rounding to the
    // nearest would leave the range.
    if (!std::isfinite(d) || std::fabs(d) >= limit)
        ThrowOverflow("CSng", v.IsString() ? Quoted(v.AsString()) : DescribeNumber(d), "the range of a Single");
    // Values between the largest Single and the limit are clamped explicitly, because C++ does not
    // define the cast of a Double beyond the target's range.
    if (std::fabs(d) > fmax) return d > 0 ? static_cast<float>(fmax) : -static_cast<float>(fmax);
    return static_cast<float>(d);
}

double CDbl(const Variant& v) {
    const double d = NumberOf(v, "CDbl", "a number");
    // An infinity or NaN held in a Double or Single is refused here, although NumberOf lets it
    // through.
    if (!std::isfinite(d)) ThrowOverflow("CDbl", DescribeNumber(d), "the range of a Double");
    return d;
}

Currency CCur(const Variant& v) {
    switch (v.Type()) {
    case VarType::Currency: return v.AsCurrency();
    case VarType::String: {
        const ReadNumber n = ReadNumericText(v.AsString(), Regional::Current());
        if (n.status == ReadStatus::NotNumber) ThrowMismatch("CCur", v, "a number");
        if (n.status == ReadStatus::Ok) {
            // Prefixed integers fit about 32 bits, so scaling them by 10000 stays well inside 64.
            if (n.isInteger) return Currency{n.integer * Currency::Scale};
            std::int64_t scaled = 0;
            // Works from the digits, so a long amount such as "922337203685477.5807" keeps its
            // last decimal, which a Double could not hold. When it fails, control falls to the
            // same overflow error as text beyond a Double.
            if (DecimalToScaled(n.digits, n.exp10, n.negative, scaled)) return Currency{scaled};
        }
        ThrowOverflow("CCur", Quoted(v.AsString()),
                      "the Currency range -922337203685477.5808 .. 922337203685477.5807");
    }
    default: break;
    }
    const double d = NumberOf(v, "CCur", "a number");
    const double r = RoundHalfEven(d * static_cast<double>(Currency::Scale));
    // The lower bound is inclusive because -2^63 can be stored, the upper one exclusive because
    // 2^63 cannot. NaN fails the test as well.
    if (!(r >= -TwoPow63 && r < TwoPow63))
        ThrowOverflow("CCur", DescribeNumber(d), "the Currency range -922337203685477.5808 .. 922337203685477.5807");
    return Currency{static_cast<std::int64_t>(r)};
}

bool CBool(const Variant& v) {
    switch (v.Type()) {
    case VarType::Boolean: return v.AsBoolean();
    case VarType::Currency: return v.AsCurrency().scaled != 0;
    case VarType::String: {
        const std::string_view t = TrimBlanks(v.AsString());
        // The words are tried before the number reader, which would reject them.
        if (EqualsText(t, "True")) return true;
        if (EqualsText(t, "False")) return false;
        const ReadNumber n = ReadNumericText(t, Regional::Current());
        if (n.status == ReadStatus::NotNumber) ThrowMismatch("CBool", v, "True, False or a number");
        if (n.status == ReadStatus::Overflow) ThrowOverflow("CBool", Quoted(v.AsString()), "the range of a Double");
        // Any number other than zero is True; a text so small that it reads as zero, such as
        // "1e-400", is False.
        return n.value != 0;
    }
    default: return NumberOf(v, "CBool", "a Boolean") != 0;
    }
}

Date CDate(const Variant& v) {
    switch (v.Type()) {
    case VarType::Date: return v.AsDate();
    case VarType::String: {
        // Text is left to ParseDate alone: when that fails, it is not tried again as a numeric
        // serial.
        if (auto d = ParseDate(v.AsString(), Regional::Current())) return *d;
        ThrowMismatch("CDate", v, "a date or time");
    }
    default: {
        const double d = NumberOf(v, "CDate", "a date");
        // The end is exclusive so that times during the last day, such as 2958465.75, are still
        // accepted.
        if (!(d >= MinDateSerial && d < EndDateSerial))
            ThrowOverflow("CDate", DescribeNumber(d), "the dates 1 January 100 .. 31 December 9999 (-657434 .. 2958465)");
        return Date{d};
    }
    }
}

std::string CStr(const Variant& v) {
    switch (v.Type()) {
    case VarType::Empty: return {};
    case VarType::Null: ThrowNull("CStr");
    case VarType::Boolean: return v.AsBoolean() ? "True" : "False";
    case VarType::Byte: return std::to_string(v.AsByte());
    case VarType::Integer: return std::to_string(v.AsInteger());
    case VarType::Long: return std::to_string(v.AsLong());
    // A Single is shown with 7 significant digits and a Double with 15, which hides binary
    // residue: 0.1 + 0.2 prints as 0.3. The text therefore need not convert back to exactly the
    // same value.
    case VarType::Single: return FormatFloat(v.AsSingle(), 7);
    case VarType::Double: return FormatFloat(v.AsDouble(), 15);
    case VarType::Currency: return FormatCurrency(v.AsCurrency());
    case VarType::Date: return FormatGeneralDate(v.AsDate(), Regional::Current());
    case VarType::String: return v.AsString();
    case VarType::Error: return "Error " + std::to_string(ErrorNumberOf(v.AsError()));
    case VarType::Object: break;
    }
    ThrowMismatch("CStr", v, "text");
}

Variant ChangeType(const Variant& v, VarType to) {
    switch (to) {
    // These targets involve no conversion: the value comes back unchanged and without an error, so
    // the result's kind need not be `to`.
    case VarType::Empty:
    case VarType::Null:
    case VarType::Object: return v;
    case VarType::Boolean: return Variant(CBool(v));
    case VarType::Byte: return Variant(CByte(v));
    case VarType::Integer: return Variant(CInt(v));
    case VarType::Long: return Variant(CLng(v));
    case VarType::Single: return Variant(CSng(v));
    case VarType::Double: return Variant(CDbl(v));
    case VarType::Currency: return Variant(CCur(v));
    case VarType::Date: return Variant(CDate(v));
    case VarType::String: return Variant(CStr(v));
    case VarType::Error: break;
    }
    throw Error(err::TypeMismatch, Error::StandardDescription(err::TypeMismatch),
                "ChangeType: a value of kind " + v.TypeName() + " cannot be converted to an Error value");
}

double Val(std::string_view text) noexcept {
    // Blanks anywhere are dropped first; a short text is compacted on the stack.
    char small[128];
    std::string big;
    char* out = small;
    // Compaction only shortens the text, so its own length is always enough room.
    if (text.size() > sizeof small) {
        try {
            big.resize(text.size());
        } catch (...) {
            return 0;
        }
        out = big.data();
    }
    std::size_t n = 0;
    // "1 2 3" therefore reads as 123. A carriage return is not dropped, so it ends the number.
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n') out[n++] = c;
    try {
        return ValCompact(std::string_view(out, n));
    } catch (...) {
        return 0;  // memory exhaustion while collecting the digits
    }
}

double Val(const char* text) noexcept { return text ? Val(std::string_view(text)) : 0.0; }

double Val(const std::string& text) noexcept { return Val(std::string_view(text)); }

double Val(const Variant& v) {
    switch (v.Type()) {
    case VarType::String: return Val(std::string_view(v.AsString()));
    case VarType::Null: ThrowNull("Val");
    case VarType::Empty: return 0;
    // These go through their text. An Error value gives "Error ..." and so 0, a date gives the
    // number its text begins with, and an object raises the mismatch from CStr.
    case VarType::Date:
    case VarType::Error:
    case VarType::Object: return Val(std::string_view(CStr(v)));
    // Numbers skip the text form on purpose: with a decimal comma, 1.5 would become "1,5" and Val
    // would read only the 1. A Boolean gives -1 or 0.
    default: return CDbl(v);
    }
}

bool IsNumeric(const Variant& v) noexcept {
    switch (v.Type()) {
    case VarType::Empty:
    case VarType::Boolean:
    case VarType::Byte:
    case VarType::Integer:
    case VarType::Long:
    case VarType::Single:
    case VarType::Double:
    case VarType::Currency: return true;
    case VarType::String:
        try {
            // A number too large for a Double counts as not numeric, just as CDbl would refuse it.
            // The catch keeps the noexcept promise.
            return ReadNumericText(v.AsString(), Regional::Current()).status == ReadStatus::Ok;
        } catch (...) {
            return false;
        }
    // A Date is not numeric here, although CDbl accepts it and returns its serial.
    default: return false;
    }
}

bool IsDate(const Variant& v) noexcept {
    if (v.IsDate()) return true;
    // Numbers are not dates here, although CDate converts those in range.
    if (!v.IsString()) return false;
    try {
        return ParseDate(v.AsString(), Regional::Current()).has_value();
    } catch (...) {
        return false;
    }
}

} // namespace velmora::runtime
