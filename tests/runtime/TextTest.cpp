#include "ErrorCapture.h"
#include "velmora/runtime/Text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "velmora/runtime/Error.h"

using namespace velmora::runtime;

// Counts heap allocations made by the calling thread while a CountAllocations object is alive, so
// the ASCII fast paths can be shown to allocate nothing.
namespace {
thread_local bool g_counting = false;
thread_local long g_allocations = 0;

struct CountAllocations {
    CountAllocations() { g_allocations = 0; g_counting = true; }
    ~CountAllocations() { g_counting = false; }
    long count() const { return g_allocations; }
};

// Runs f and returns the number of the runtime::Error raised, 0 when none.
using velmora::test::ErrorNumberOf;
} // namespace

void* operator new(std::size_t size) {
    if (g_counting) ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

// ---- Letter case ----------------------------------------------------------------------------------

TEST(TextCase, UCaseAndLCaseWorkOnCodePoints) {
    struct Case { const char* in; const char* upper; const char* lower; };
    const Case cases[] = {
        {"sí", "SÍ", "sí"},
        {"ÑANDÚ", "ÑANDÚ", "ñandú"},
        {"Canción de Año 2024", "CANCIÓN DE AÑO 2024", "canción de año 2024"},
        {"abc-XYZ_123", "ABC-XYZ_123", "abc-xyz_123"},
        {"Ελλάδα", "ΕΛΛΆΔΑ", "ελλάδα"},
        {"straße", "STRAßE", "straße"},            // no one-character upper case for ß
        {"", "", ""},
        // Invalid bytes stay as they are; the letters around them still change.
        {"a\xFF" "b\xC3", "A\xFF" "B\xC3", "a\xFF" "b\xC3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(UCase(c.in), c.upper);
        EXPECT_EQ(LCase(c.in), c.lower);
    }
}

TEST(TextCase, FoldCaseMakesCaseVariantsAndNormalisationFormsEqual) {
    struct Case { const char* a; const char* b; bool equal; };
    const Case cases[] = {
        {"Nombre", "NOMBRE", true},
        {"Año", "AÑO", true},
        {"café", "CAFE\xCC\x81", true},           // precomposed é vs E + combining acute
        {"cafe\xCC\x81", "CAFÉ", true},
        {"Straße", "STRASSE", true},              // full case folding
        {"Ωmega", "ωMEGA", true},
        {"ano", "año", false},
        {"a\xFF", "A\xFF", true},                 // invalid byte kept, letter folded
        {"a\xFF", "a\xFE", false},
        {"", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(FoldCase(c.a) == FoldCase(c.b), c.equal);
        EXPECT_EQ(EqualsText(c.a, c.b), c.equal);
        EXPECT_EQ(CompareText(c.a, c.b) == 0, c.equal);
    }
    EXPECT_EQ(FoldCase("ABC xyz"), "abc xyz");
    EXPECT_EQ(FoldCase("A\xCC\x8A" "B"), "\xC3\xA5" "b");  // A + ring above composes to å

    // Long non-ASCII text (beyond any small working buffer) folds completely.
    std::string upper, lower;
    for (int i = 0; i < 1000; ++i) {
        upper += "ÉE\xCC\x81Ñ";
        lower += "ééñ";
    }
    EXPECT_EQ(FoldCase(upper), lower);
    EXPECT_TRUE(EqualsText(upper, lower));
    EXPECT_TRUE(ContainsText(upper + "FIN", "ÑééÑfin"));
}

TEST(TextCase, CompareTextOrdersIgnoringCase) {
    struct Case { const char* a; const char* b; int sign; };
    const Case cases[] = {
        {"abc", "ABD", -1}, {"B", "a", 1}, {"a", "AB", -1}, {"ab", "A", 1}, {"", "a", -1}, {"a", "", 1},
        {"Zeta", "zeta", 0},
        {"ÁRBOL", "árbol", 0},
        {"árbol", "ÁRBOLES", -1},
        {"xe\xCC\x81", "XÉ", 0},                  // decomposed after an ASCII prefix
        {"e\xCC\x81x", "ÉY", -1},                 // decomposed letter decides nothing; "x" < "y" does
        {"é", "f", 1},                           // code point order: U+00E9 > U+0066
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        const int r = CompareText(c.a, c.b);
        EXPECT_EQ((r > 0) - (r < 0), c.sign);
        const int back = CompareText(c.b, c.a);
        EXPECT_EQ((back > 0) - (back < 0), -c.sign);
    }
}

TEST(TextCase, ContainsTextIgnoresCase) {
    struct Case { const char* hay; const char* needle; bool found; };
    const Case cases[] = {
        {"Hello World", "WORLD", true},
        {"Hello World", "o w", true},
        {"aaab", "AAB", true},                    // a partial match must not skip the real one
        {"abc", "abcd", false},
        {"abc", "", true},
        {"", "", true},
        {"", "a", false},
        {"José Pérez", "PÉREZ", true},
        {"José Pe\xCC\x81rez", "pérez", true},
        {"José Perez", "PÉREZ", false},
        {"GROSSE Straße", "strasse", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.hay) + " / " + c.needle);
        EXPECT_EQ(ContainsText(c.hay, c.needle), c.found);
    }
}

TEST(TextCase, AsciiComparisonsDoNotAllocate) {
    // Long enough that any copy would leave the small-string buffer.
    const std::string a = "Customer name: Example Corporation Limited, account 000123";
    const std::string b = "CUSTOMER NAME: EXAMPLE CORPORATION LIMITED, ACCOUNT 000123";
    CountAllocations counter;
    bool ok = EqualsText(a, b);
    ok = ok && CompareText(a, b) == 0;
    ok = ok && CompareText(a, "customer") > 0;
    ok = ok && ContainsText(a, "corporation limited");
    ok = ok && !ContainsText(a, "corporation unlimited");
    EXPECT_EQ(counter.count(), 0);
    EXPECT_TRUE(ok);
}

// ---- Trim, Split, Join ----------------------------------------------------------------------------

TEST(TextTrim, RemovesOnlySpaces) {
    struct Case { const char* in; const char* trim; const char* ltrim; const char* rtrim; };
    const Case cases[] = {
        {"  a b  ", "a b", "a b  ", "  a b"},
        {"\ta\t ", "\ta\t", "\ta\t ", "\ta\t"},
        {"\xC2\xA0x\xC2\xA0", "\xC2\xA0x\xC2\xA0", "\xC2\xA0x\xC2\xA0", "\xC2\xA0x\xC2\xA0"},  // no-break space stays
        {"\r\n x \r\n", "\r\n x \r\n", "\r\n x \r\n", "\r\n x \r\n"},
        {"    ", "", "", ""},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(Trim(c.in), c.trim);
        EXPECT_EQ(LTrim(c.in), c.ltrim);
        EXPECT_EQ(RTrim(c.in), c.rtrim);
    }
}

TEST(TextSplit, PiecesFollowTheRuntime) {
    using V = std::vector<std::string>;
    struct Case { const char* in; const char* delim; int limit; V pieces; };
    const Case cases[] = {
        {"a,b,c", ",", -1, {"a", "b", "c"}},
        {"", ",", -1, {}},
        {"", "", -1, {}},
        {"abc", "", -1, {"abc"}},
        {"a,,b", ",", -1, {"a", "", "b"}},
        {",a,", ",", -1, {"", "a", ""}},
        {"a,b,c", ",", 2, {"a", "b,c"}},
        {"a,b,c", ",", 1, {"a,b,c"}},
        {"a,b,c", ",", 5, {"a", "b", "c"}},
        {"a,b", ",", 0, {}},
        {"uno dos  tres", " ", -1, {"uno", "dos", "", "tres"}},
        {"a--b--c", "--", -1, {"a", "b", "c"}},
        {"a-b", "--", -1, {"a-b"}},
        {"año|niño", "|", -1, {"año", "niño"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.in) + " by '" + c.delim + "' limit " + std::to_string(c.limit));
        EXPECT_EQ(Split(c.in, c.delim, c.limit), c.pieces);
    }
    EXPECT_EQ(Split("x y"), (V{"x", "y"}));
    EXPECT_EQ(ErrorNumberOf([] { Split("a,b", ",", -2); }), err::InvalidProcedureCall);
}

TEST(TextSplit, JoinUndoesSplit) {
    for (const char* text : {"a,b,c", ",,", "solo", "á,é,,í"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Join(Split(text, ","), ","), text);
    }
    EXPECT_EQ(Join({}, ","), "");
    EXPECT_EQ(Join({"a", "b"}), "a b");
}

// ---- Character positions --------------------------------------------------------------------------

TEST(TextLength, CountsCharactersNotBytes) {
    struct Case { const char* in; std::size_t len; };
    const Case cases[] = {
        {"", 0},
        {"abc", 3},
        {"ñandú", 5},
        {"\xF0\x9F\x98\x80!", 2},                 // a 4-byte character
        {"e\xCC\x81", 2},                         // base letter and combining mark are two code points
        {"a\xFF" "b", 3},                         // an invalid byte is one character
        {"\xE2\x82", 2},                          // a truncated sequence: each byte on its own
        {"\xC0\xAF", 2},                          // an overlong form is not a character
        {"\xED\xA0\x80", 3},                      // nor is an encoded surrogate
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(Len(c.in), c.len);
    }
}

TEST(TextSubstrings, LeftRightMidTakeCharacters) {
    EXPECT_EQ(Left("ñandú", 2), "ña");
    EXPECT_EQ(Left("ñandú", 0), "");
    EXPECT_EQ(Left("ñandú", 99), "ñandú");
    EXPECT_EQ(Right("ñandú", 2), "dú");
    EXPECT_EQ(Right("ñandú", 0), "");
    EXPECT_EQ(Right("ñandú", 99), "ñandú");
    EXPECT_EQ(Mid("ñandú", 2, 3), "and");
    EXPECT_EQ(Mid("ñandú", 4), "dú");
    EXPECT_EQ(Mid("ñandú", 5, 1), "ú");
    EXPECT_EQ(Mid("ñandú", 6), "");
    EXPECT_EQ(Mid("ñandú", 2, 0), "");
    EXPECT_EQ(Mid("a\xFF" "bc", 2, 2), "\xFF" "b");

    EXPECT_EQ(ErrorNumberOf([] { Left("abc", -1); }), err::InvalidProcedureCall);
    EXPECT_EQ(ErrorNumberOf([] { Right("abc", -1); }), err::InvalidProcedureCall);
    EXPECT_EQ(ErrorNumberOf([] { Mid("abc", 0); }), err::InvalidProcedureCall);
}

TEST(TextInStr, PositionsInCharacters) {
    struct Case { std::int64_t start; const char* s; const char* needle; bool ignoreCase; std::int64_t pos; };
    const Case cases[] = {
        {1, "abcabc", "c", false, 3},
        {4, "abcabc", "c", false, 6},
        {1, "abcabc", "C", false, 0},
        {1, "abcabc", "C", true, 3},
        {1, "ñandú", "d", false, 4},             // characters, not bytes (byte offset 5)
        {1, "año AÑO", "AÑO", false, 5},
        {1, "año AÑO", "AÑO", true, 1},
        {2, "año AÑO", "añO", true, 5},
        {1, "la straße", "SS", true, 8},          // ß folds to "ss" and is matched whole
        {1, "la traße", "S", true, 0},            // but never half of it
        {1, "cafe\xCC\x81", "É", true, 4},        // decomposed text matches the precomposed letter
        {1, "café", "E", true, 0},                // a base letter alone is not the accented one
        {1, "abc", "", false, 1},
        {3, "abc", "", false, 3},
        {4, "abc", "", false, 0},                 // start beyond the text
        {4, "abc", "c", false, 0},
        {1, "", "a", false, 0},
        {1, "", "", false, 0},
        {1, "ab", "abc", true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.s) + " / " + c.needle + " from " + std::to_string(c.start));
        EXPECT_EQ(InStr(c.start, c.s, c.needle, c.ignoreCase), c.pos);
    }
    EXPECT_EQ(ErrorNumberOf([] { InStr(0, "abc", "a"); }), err::InvalidProcedureCall);
}

TEST(TextReplace, ReplacesEveryOccurrenceLeftToRight) {
    struct Case { const char* s; const char* find; const char* with; const char* out; };
    const Case cases[] = {
        {"a.b.c", ".", "-", "a-b-c"},
        {"aaa", "aa", "b", "ba"},
        {"abc", "", "x", "abc"},
        {"abc", "d", "x", "abc"},
        {"x", "x", "xx", "xx"},
        {"ñandú ñu", "ñ", "Ñ", "Ñandú Ñu"},
        {"O'Brien", "'", "''", "O''Brien"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.s);
        EXPECT_EQ(Replace(c.s, c.find, c.with), c.out);
    }
}
