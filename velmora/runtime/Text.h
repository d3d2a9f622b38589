#pragma once
// UTF-8 text helpers with the runtime's semantics. Letter case works on code points (utf8proc), so
// "sí" upper-cases to "SÍ"; lengths and positions count characters, not bytes. A character is one
// code point: a letter followed by a combining accent is two. Invalid UTF-8 bytes (including
// overlong forms, encoded surrogates and truncated sequences) are kept as they are and count as one
// character each. Comparisons that ignore case treat canonically equivalent texts as equal
// ("é" precomposed equals "e" + combining acute). Text in, text out: none of these take Null; the
// caller handles Null before calling.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::runtime {

// Each code point mapped to its single upper / lower case form; other characters, and letters
// without a one-character mapping (ß upper-cases to itself), are unchanged. No normalisation.
std::string UCase(std::string_view s);
std::string LCase(std::string_view s);

// A form of the text in which two texts are equal exactly when they are equal ignoring letter case
// (the key of keyed collections and of field-name look-ups). ASCII text takes a fast path (ASCII
// letters lowered). Other text gets full Unicode case folding and NFC composition ("Straße" and
// "STRASSE" fold alike); invalid bytes are kept as they are.
std::string FoldCase(std::string_view s);

// Comparison ignoring letter case: the folded texts (see FoldCase) compared by code point, so
// "é" (U+00E9) sorts after "f"; -1, 0 or 1. No locale collation. EqualsText is CompareText == 0.
// ASCII text is compared in place without allocating.
int CompareText(std::string_view a, std::string_view b);
bool EqualsText(std::string_view a, std::string_view b);
// True when `needle` occurs in `haystack` ignoring letter case ("" occurs everywhere), comparing the
// folded texts; an accented letter does not contain its base letter. ASCII text is searched in place
// without allocating.
bool ContainsText(std::string_view haystack, std::string_view needle);

// Trim removes leading and trailing spaces (U+0020 only; tabs and line breaks stay).
std::string Trim(std::string_view s);
std::string LTrim(std::string_view s);
std::string RTrim(std::string_view s);

// The runtime's Split: "" gives no pieces; an empty delimiter gives the whole text as one piece;
// adjacent delimiters give empty pieces; limit > 0 caps the number of pieces, the last holding the
// rest of the text (further delimiters included); limit -1 gives all pieces, limit 0 no pieces, and
// a limit below -1 raises 5. The delimiter is matched exactly (case-sensitive).
std::vector<std::string> Split(std::string_view s, std::string_view delimiter = " ", int limit = -1);
std::string Join(const std::vector<std::string>& pieces, std::string_view delimiter = " ");

// Length in characters.
std::size_t Len(std::string_view s);
// Character-based substrings: Left and Right take `n` characters; Mid starts at 1-based character
// `start` and takes `length` characters (all the rest when length < 0). Negative n or start < 1
// raise error 5.
std::string Left(std::string_view s, std::int64_t n);
std::string Right(std::string_view s, std::int64_t n);
std::string Mid(std::string_view s, std::int64_t start, std::int64_t length = -1);
// 1-based character position of `needle` in `s` from character `start`, 0 when absent. start < 1
// raises error 5; an empty `s` gives 0; a start beyond the last character gives 0; otherwise an
// empty needle gives `start`. ignoreCase folds each character on its own (full case folding,
// canonical decomposition) and accepts only matches that begin and end on whole characters of `s`:
// "SS" is found at "ß", "S" is not, and decomposed "e" + accent is found for "É". Without ignoreCase
// the bytes are compared exactly.
std::int64_t InStr(std::int64_t start, std::string_view s, std::string_view needle, bool ignoreCase = false);
// Every occurrence of `find`, left to right and not overlapping, replaced by `with` (exact match);
// an empty `find` leaves the text as it is.
std::string Replace(std::string_view s, std::string_view find, std::string_view with);

} // namespace velmora::runtime
