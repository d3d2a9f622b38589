/*
 * Checks the conversion functions against tables of inputs and expected outcomes. Most tests build
 * a list of cases whose conversions are wrapped in lambdas, and RunCases calls each one inside a
 * try block, so a returned value and a raised error are judged in the same place. The remaining
 * tests call functions directly where they need a plain double or bool, or the text of an error.
 * Number and date text depends on regional settings held per thread: tests that need other
 * settings install them through a scope object, and the rest rely on the defaults being back in
 * place.
 */
#include "ErrorCapture.h"
#include "velmora/runtime/Conversions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <thread>

#include "velmora/runtime/DateTime.h"
#include "velmora/runtime/Error.h"
#include "velmora/runtime/Regional.h"

using namespace velmora::runtime;

namespace {

// Installs regional settings on the calling thread for the life of the object, then puts the
// previous ones back.
class ScopedRegional {
public:
    // The initializer list copies the current settings before the body replaces them; the other
    // way round would save the new settings and restore nothing. SetCurrent acts on the calling
    // thread, so the object has to be destroyed on the thread that created it.
    explicit ScopedRegional(const Regional& r) : saved_(Regional::Current()) { Regional::SetCurrent(r); }
    ~ScopedRegional() { Regional::SetCurrent(saved_); }

private:
    // Held by value, so the old settings outlive the SetCurrent call that replaces them.
    Regional saved_;
};

// One conversion and what it must give: a value of the right kind, or the number of the error.
struct Case {
    const char* name;
    // Deferred so that the conversion runs inside the try block of RunCases. Calling it while the
    // table is being built would let the first expected error escape and end the test.
    std::function<Variant()> run;
    Variant expected;  // ignored when error != 0
    // 0 means that the case must return a value, so a raised error can never match it unless its
    // number is 0.
    int error = 0;
};

// The expected value converts implicitly to Variant, so its C++ type decides which kind the result
// must have: B(2) asks for a Byte, L(2) for a Long and 2.0 for a Double.
Case Ok(const char* name, std::function<Variant()> run, Variant expected) { return {name, std::move(run), std::move(expected), 0}; }
Case Fails(const char* name, std::function<Variant()> run, int error) { return {name, std::move(run), Variant(), error}; }

// A case fails in three ways: it returns when an error was expected, it returns the wrong kind or
// value, or it raises the wrong error number. Failures are non-fatal, so the rest of the table
// still runs. Only Error is caught here; another exception type leaves the function and ends the
// whole table.
void RunCases(const std::vector<Case>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            const Variant got = c.run();
            if (c.error != 0) {
                ADD_FAILURE() << "expected error " << c.error << ", got " << got.TypeName() << " value";
            } else {
                // The kind is compared apart from the value, so a Long 2 where a Byte 2 is
                // expected fails even if the two compare as equal.
                EXPECT_EQ(got.Type(), c.expected.Type()) << got.TypeName() << " vs " << c.expected.TypeName();
                // The message operands are evaluated only when the check fails. The one table that
                // expects Null as a result also relies on == being true between two Nulls.
                EXPECT_TRUE(got == c.expected) << "got " << (got.IsString() ? got.AsString() : CStr(got))
                                               << ", expected " << CStr(c.expected);
            }
        } catch (const Error& e) {
            // This also handles an unexpected error: for a case built with Ok, c.error is 0, the
            // numbers differ, and the description is printed.
            EXPECT_EQ(e.Number(), c.error) << e.Description();
            EXPECT_FALSE(e.Description().empty());
        }
    }
}

using velmora::test::ErrorNumberOf;

// Takes the scaled integer, which counts ten-thousandths: 25000 is 2.5 and 1 is 0.0001. Writing it
// this way keeps floating point out of the expected values.
Variant Cur(std::int64_t scaled) { return Variant(Currency{scaled}); }
// The serial counts days, with the time of day as the fraction: 37623 is January 2, 2003, and
// 37623.5 is noon on that day.
Variant Dt(double serial) { return Variant(Date{serial}); }
std::uint8_t B(int v) { return static_cast<std::uint8_t>(v); }
std::int16_t I(int v) { return static_cast<std::int16_t>(v); }
std::int32_t L(long long v) { return static_cast<std::int32_t>(v); }

// These are macros so that the argument is pasted into the lambda body with its own type and
// evaluated only when the case runs. The lambdas capture nothing, so x cannot name a local
// variable, and a comma outside parentheses would split the argument. Cases that need Cur, Dt,
// Null or Empty mostly write the lambda out.
#define CBYTE(x) [] { return Variant(CByte(Variant(x))); }
#define CINT(x) [] { return Variant(CInt(Variant(x))); }
#define CLNG(x) [] { return Variant(CLng(Variant(x))); }
#define CSNG(x) [] { return Variant(CSng(Variant(x))); }
#define CDBL(x) [] { return Variant(CDbl(Variant(x))); }
#define CCUR(x) [] { return Variant(CCur(Variant(x))); }
#define CBOOL(x) [] { return Variant(CBool(Variant(x))); }
#define CDATE(x) [] { return Variant(CDate(Variant(x))); }
#define CSTR(x) [] { return Variant(CStr(Variant(x))); }

} // namespace

// The order matters at the edges. 255.4 rounds to 255 and fits a Byte, while 255.5 is a tie that
// goes to the even 256 and overflows. Likewise -32768.5 rounds to -32768 and fits an Integer, but
// 32767.5 becomes 32768 and does not. Checking the range first would reject -32768.5 and -0.5,
// both of which must succeed.
TEST(Conversions, IntegerKindsRoundHalvesToEvenThenCheckTheRange) {
    // True counts as -1, which is why it fits an Integer but overflows a Byte. 0.49999999999999994
    // catches rounding done by adding 0.5 and taking the floor, since that sum becomes 1.0 in
    // double arithmetic. NaN is reported as Overflow, not as a type mismatch. The scaled Currency
    // 25001 is 2.5001, just past the tie, so it gives 3 where 25000 gives 2.
    RunCases({
        Ok("CByte(0.5)", CBYTE(0.5), B(0)),
        Ok("CByte(1.5)", CBYTE(1.5), B(2)),
        Ok("CByte(2.5)", CBYTE(2.5), B(2)),
        Ok("CByte(-0.5)", CBYTE(-0.5), B(0)),
        Fails("CByte(-0.6)", CBYTE(-0.6), err::Overflow),
        Ok("CByte(125.5678)", CBYTE(125.5678), B(126)),
        Ok("CByte(255.4)", CBYTE(255.4), B(255)),
        Fails("CByte(255.5)", CBYTE(255.5), err::Overflow),
        Fails("CByte(256)", CBYTE(256), err::Overflow),
        Fails("CByte(True)", CBYTE(true), err::Overflow),
        Ok("CByte(False)", CBYTE(false), B(0)),

        Ok("CInt(32766.5)", CINT(32766.5), I(32766)),
        Fails("CInt(32767.5)", CINT(32767.5), err::Overflow),
        Ok("CInt(-32768.5)", CINT(-32768.5), I(-32768)),
        Fails("CInt(-32769)", CINT(-32769), err::Overflow),
        Ok("CInt(-2.5)", CINT(-2.5), I(-2)),
        Ok("CInt(-3.5)", CINT(-3.5), I(-4)),
        Ok("CInt(0.49999999999999994)", CINT(0.49999999999999994), I(0)),
        Ok("CInt(True)", CINT(true), I(-1)),
        Fails("CInt(NaN)", CINT(std::numeric_limits<double>::quiet_NaN()), err::Overflow),

        Ok("CLng(8.5)", CLNG(8.5), L(8)),
        Ok("CLng(9.5)", CLNG(9.5), L(10)),
        Fails("CLng(2147483647.5)", CLNG(2147483647.5), err::Overflow),
        Ok("CLng(-2147483648.5)", CLNG(-2147483648.5), L(-2147483648LL)),
        Fails("CLng(2^31)", CLNG(2147483648.0), err::Overflow),
        Ok("CLng(Single 1.5)", CLNG(1.5f), L(2)),

        // Currency rounds exactly, without a trip through Double.
        Ok("CInt(Currency 2.5)", [] { return Variant(CInt(Cur(25000))); }, I(2)),
        Ok("CInt(Currency 3.5)", [] { return Variant(CInt(Cur(35000))); }, I(4)),
        Ok("CInt(Currency -2.5)", [] { return Variant(CInt(Cur(-25000))); }, I(-2)),
        Ok("CInt(Currency 2.5001)", [] { return Variant(CInt(Cur(25001))); }, I(3)),
        Fails("CLng(Currency 1e10)", [] { return Variant(CLng(Cur(100000000000000LL))); }, err::Overflow),

        Ok("CLng(Date 2)", [] { return Variant(CLng(Dt(2.0))); }, L(2)),
        Ok("CLng(Date 2.5)", [] { return Variant(CLng(Dt(2.5))); }, L(2)),
        Ok("CInt(Empty)", [] { return Variant(CInt(Variant())); }, I(0)),
        Fails("CInt(Null)", [] { return Variant(CInt(Variant::Null())); }, err::InvalidUseOfNull),
        Fails("CLng(Error value)", [] { return Variant(CLng(Variant::Missing())); }, err::TypeMismatch),
        Fails("CLng(object)", [] { return Variant(CLng(Variant(std::make_shared<Object>()))); }, err::TypeMismatch),
    });
}

// Text is parsed as a number and then rounded as above: "25E-1" is 2.5 and gives 2. Surrounding
// blanks, a sign, a currency symbol and grouping commas are accepted, but leftover characters, a
// leading comma or two commas in a row are a type mismatch. Blank text is a mismatch too, although
// an Empty Variant converts to 0.
TEST(Conversions, IntegerKindsReadText) {
    // Hex text takes the narrowest signed width that holds it: &HFFFF fits 16 bits and reads as
    // -1, &H10000 needs 32 bits and reads as 65536, and &HFFFFFFFF fills 32 bits and is -1 again.
    // &H100000000 needs a 33rd bit and overflows, whereas &H without digits is a type mismatch.
    RunCases({
        Ok("CInt(\"12.5\")", CINT("12.5"), I(12)),
        Ok("CInt(\"13.5\")", CINT("13.5"), I(14)),
        Ok("CInt(\" 12 \")", CINT(" 12 "), I(12)),
        Ok("CInt(\"-7\")", CINT("-7"), I(-7)),
        Ok("CInt(\"+7\")", CINT("+7"), I(7)),
        Ok("CInt(\"1,234\")", CINT("1,234"), I(1234)),
        Ok("CInt(\"1.5e1\")", CINT("1.5e1"), I(15)),
        Ok("CInt(\"25E-1\")", CINT("25E-1"), I(2)),
        Ok("CInt(\"$12\")", CINT("$12"), I(12)),
        Ok("CInt(\"-$12\")", CINT("-$12"), I(-12)),
        Ok("CInt(\"&HFFFF\")", CINT("&HFFFF"), I(-1)),
        Ok("CInt(\"&h1f\")", CINT("&h1f"), I(31)),
        Ok("CInt(\"&O17\")", CINT("&O17"), I(15)),
        Ok("CLng(\"&HFFFFFFFF\")", CLNG("&HFFFFFFFF"), L(-1)),
        Ok("CLng(\"&H10000\")", CLNG("&H10000"), L(65536)),
        Fails("CLng(\"&H100000000\")", CLNG("&H100000000"), err::Overflow),
        Ok("CByte(\"&HFF\")", CBYTE("&HFF"), B(255)),
        Ok("CLng(\"2147483647\")", CLNG("2147483647"), L(2147483647)),
        Fails("CLng(\"2147483648\")", CLNG("2147483648"), err::Overflow),
        Fails("CInt(\"\")", CINT(""), err::TypeMismatch),
        Fails("CInt(\"   \")", CINT("   "), err::TypeMismatch),
        Fails("CInt(\"abc\")", CINT("abc"), err::TypeMismatch),
        Fails("CInt(\"12abc\")", CINT("12abc"), err::TypeMismatch),
        Fails("CInt(\"1.2.3\")", CINT("1.2.3"), err::TypeMismatch),
        Fails("CInt(\"1e\")", CINT("1e"), err::TypeMismatch),
        Fails("CInt(\",5\")", CINT(",5"), err::TypeMismatch),
        Fails("CInt(\"1,,000\")", CINT("1,,000"), err::TypeMismatch),
        Fails("CInt(\"&H\")", CINT("&H"), err::TypeMismatch),
        Fails("CInt(\"&H1G\")", CINT("&H1G"), err::TypeMismatch),
        Fails("CInt(\"--1\")", CINT("--1"), err::TypeMismatch),
    });
}

// Too large and too small are treated differently: "1e400" overflows, while "1e-400" quietly
// becomes 0. For Single the limit is about 3.4028e38, so 3.4e38 passes and 3.5e38 fails. The
// results are compared exactly, which means CSng(0.1) must be the same value as the literal 0.1f.
TEST(Conversions, FloatingKindsKeepFractionsAndCheckTheirRange) {
    RunCases({
        Ok("CDbl(\"1.5\")", CDBL("1.5"), 1.5),
        Ok("CDbl(\" -1.5E-2 \")", CDBL(" -1.5E-2 "), -0.015),
        Ok("CDbl(\".5\")", CDBL(".5"), 0.5),
        Ok("CDbl(\"5.\")", CDBL("5."), 5.0),
        Ok("CDbl(\"1e-400\")", CDBL("1e-400"), 0.0),
        Fails("CDbl(\"1e400\")", CDBL("1e400"), err::Overflow),
        Fails("CDbl(\"\")", CDBL(""), err::TypeMismatch),
        Ok("CDbl(True)", CDBL(true), -1.0),
        Ok("CDbl(Date)", [] { return Variant(CDbl(Dt(36526.25))); }, 36526.25),
        Ok("CDbl(Currency)", [] { return Variant(CDbl(Cur(12345))); }, 1.2345),
        Fails("CDbl(Null)", [] { return Variant(CDbl(Variant::Null())); }, err::InvalidUseOfNull),
        Ok("CDbl(Empty)", [] { return Variant(CDbl(Variant())); }, 0.0),

        Ok("CSng(0.1)", CSNG(0.1), 0.1f),
        Ok("CSng(3.4e38)", CSNG(3.4e38), 3.4e38f),
        Fails("CSng(3.5e38)", CSNG(3.5e38), err::Overflow),
        Fails("CSng(-1e300)", CSNG(-1e300), err::Overflow),
        Fails("CSng(\"1e39\")", CSNG("1e39"), err::Overflow),
        Ok("CSng(\"2.5\")", CSNG("2.5"), 2.5f),
        Fails("CSng(\"x\")", CSNG("x"), err::TypeMismatch),
    });
}

TEST(Conversions, CurrencyRoundsHalvesToEvenAtTheFourthDecimal) {
    // The range is that of a 64-bit integer after scaling, so the negative end reaches one step
    // further than the positive end. Rounding comes first here as well: 922337203685477.58075 ends
    // in a tie between 5807 and 5808, goes to the even 5808 and overflows.
    RunCases({
        Ok("CCur(\"1.23455\")", CCUR("1.23455"), Cur(12346)),
        Ok("CCur(\"1.23445\")", CCUR("1.23445"), Cur(12344)),
        Ok("CCur(\"1.234451\")", CCUR("1.234451"), Cur(12345)),
        Ok("CCur(\"0.00005\")", CCUR("0.00005"), Cur(0)),
        Ok("CCur(\"0.00015\")", CCUR("0.00015"), Cur(2)),
        Ok("CCur(\"-0.00015\")", CCUR("-0.00015"), Cur(-2)),
        Ok("CCur(\"0.000001\")", CCUR("0.000001"), Cur(0)),
        Ok("CCur(\"1e-3\")", CCUR("1e-3"), Cur(10)),
        Ok("CCur(\"1,086.4292\")", CCUR("1,086.4292"), Cur(10864292)),
        Ok("CCur(\"922337203685477.5807\")", CCUR("922337203685477.5807"), Cur(std::numeric_limits<std::int64_t>::max())),
        Ok("CCur(\"-922337203685477.5808\")", CCUR("-922337203685477.5808"), Cur(std::numeric_limits<std::int64_t>::min())),
        Fails("CCur(\"922337203685477.5808\")", CCUR("922337203685477.5808"), err::Overflow),
        Fails("CCur(\"922337203685477.58075\")", CCUR("922337203685477.58075"), err::Overflow),
        Fails("CCur(\"1e20\")", CCUR("1e20"), err::Overflow),
        Ok("CCur(\"&HFFFF\")", CCUR("&HFFFF"), Cur(-10000)),
        Fails("CCur(\"abc\")", CCUR("abc"), err::TypeMismatch),
        Ok("CCur(0.5)", CCUR(0.5), Cur(5000)),
        Ok("CCur(2.5)", CCUR(2.5), Cur(25000)),
        Ok("CCur(True)", CCUR(true), Cur(-10000)),
        Fails("CCur(1e15)", CCUR(1e15), err::Overflow),
        Fails("CCur(Null)", [] { return Variant(CCur(Variant::Null())); }, err::InvalidUseOfNull),
    });
}

// Numbers are compared with zero without being rounded, so 0.1 and the smallest Currency step are
// both True even though CInt(0.1) would be 0. Text may be True or False in either case, with
// blanks around it, or else numeric text; other words and empty text are a type mismatch.
TEST(Conversions, CBoolReadsNumbersAndTheWords) {
    RunCases({
        Ok("CBool(0)", CBOOL(0), false),
        Ok("CBool(-0.0)", CBOOL(-0.0), false),
        Ok("CBool(0.1)", CBOOL(0.1), true),
        Ok("CBool(Currency 0.0001)", [] { return Variant(CBool(Cur(1))); }, true),
        Ok("CBool(\"True\")", CBOOL("True"), true),
        Ok("CBool(\"fAlSe\")", CBOOL("fAlSe"), false),
        Ok("CBool(\" TRUE \")", CBOOL(" TRUE "), true),
        Ok("CBool(\"0\")", CBOOL("0"), false),
        Ok("CBool(\" 0 \")", CBOOL(" 0 "), false),
        Ok("CBool(\"-1\")", CBOOL("-1"), true),
        Ok("CBool(\"2.5\")", CBOOL("2.5"), true),
        Fails("CBool(\"yes\")", CBOOL("yes"), err::TypeMismatch),
        Fails("CBool(\"ONE\")", CBOOL("ONE"), err::TypeMismatch),
        Fails("CBool(\"\")", CBOOL(""), err::TypeMismatch),
        Fails("CBool(Null)", [] { return Variant(CBool(Variant::Null())); }, err::InvalidUseOfNull),
        Ok("CBool(Empty)", [] { return Variant(CBool(Variant())); }, false),
        Ok("CBool(Date 0)", [] { return Variant(CBool(Dt(0))); }, false),
        Ok("CBool(Date 1)", [] { return Variant(CBool(Dt(1))); }, true),
    });
}

// Serials must be at least -657434 and below 2958466, so a fraction on the last day, as in
// 2958465.999, is still valid. Leaving that range is Overflow, while text that is no date is a
// type mismatch.
TEST(Conversions, CDateTakesSerialsAndDateText) {
    // Slashed dates are read month first, so "1/2/2003" is serial 37623, January 2. In "13/1/2003"
    // the 13 cannot be a month, so it is taken as the day and gives 37634, eleven days later.
    // "13/32/2014" has no valid reading in either order.
    RunCases({
        Ok("CDate(36526.5)", CDATE(36526.5), Dt(36526.5)),
        Ok("CDate(-657434)", CDATE(-657434.0), Dt(-657434.0)),
        Fails("CDate(-657435)", CDATE(-657435.0), err::Overflow),
        Ok("CDate(2958465.999)", CDATE(2958465.999), Dt(2958465.999)),
        Fails("CDate(2958466)", CDATE(2958466.0), err::Overflow),
        Ok("CDate(True)", CDATE(true), Dt(-1)),
        Ok("CDate(Empty)", [] { return Variant(CDate(Variant())); }, Dt(0)),
        Ok("CDate(\"1/2/2003\")", CDATE("1/2/2003"), Dt(37623)),
        Ok("CDate(\"13/1/2003\")", CDATE("13/1/2003"), Dt(37634)),
        Ok("CDate(\"12:00 PM\")", CDATE("12:00 PM"), Dt(0.5)),
        Fails("CDate(\"abc\")", CDATE("abc"), err::TypeMismatch),
        Fails("CDate(\"\")", CDATE(""), err::TypeMismatch),
        Fails("CDate(\"13/32/2014\")", CDATE("13/32/2014"), err::TypeMismatch),
        Fails("CDate(\"25:00\")", CDATE("25:00"), err::TypeMismatch),
        Fails("CDate(Null)", [] { return Variant(CDate(Variant::Null())); }, err::InvalidUseOfNull),
    });
}

TEST(Conversions, CStrFormatsEachKind) {
    // The smallest Currency has no positive counterpart in 64 bits, so formatting it cannot simply
    // negate the scaled value. A Currency of -5 scaled must keep its minus sign although its whole
    // part is 0. Dates omit a midnight time, and serial 0 prints only the time. For error values
    // the low 16 bits are printed: 0x07FA is 2042.
    RunCases({
        Ok("CStr(True)", CSTR(true), "True"),
        Ok("CStr(False)", CSTR(false), "False"),
        Ok("CStr(Empty)", [] { return Variant(CStr(Variant())); }, ""),
        Fails("CStr(Null)", [] { return Variant(CStr(Variant::Null())); }, err::InvalidUseOfNull),
        Ok("CStr(Byte 255)", CSTR(B(255)), "255"),
        Ok("CStr(Integer -32768)", CSTR(I(-32768)), "-32768"),
        Ok("CStr(Long -2147483648)", CSTR(L(-2147483648LL)), "-2147483648"),

        Ok("CStr(0.5)", CSTR(0.5), "0.5"),
        Ok("CStr(437.324)", CSTR(437.324), "437.324"),
        Ok("CStr(1/3)", CSTR(1.0 / 3.0), "0.333333333333333"),
        Ok("CStr(0.1+0.2)", CSTR(0.1 + 0.2), "0.3"),
        Ok("CStr(-2.5)", CSTR(-2.5), "-2.5"),
        Ok("CStr(0.0)", CSTR(0.0), "0"),
        Ok("CStr(-0.0)", CSTR(-0.0), "0"),
        Ok("CStr(100.0)", CSTR(100.0), "100"),
        Ok("CStr(1E+15)", CSTR(1e15), "1E+15"),
        Ok("CStr(123456789012345)", CSTR(123456789012345.0), "123456789012345"),
        Ok("CStr(0.0001)", CSTR(0.0001), "0.0001"),
        Ok("CStr(0.00001)", CSTR(0.00001), "1E-05"),
        Ok("CStr(1.5E-07)", CSTR(1.5e-7), "1.5E-07"),
        Ok("CStr(-1.5E+100)", CSTR(-1.5e100), "-1.5E+100"),

        Ok("CStr(Single 75.3421115)", CSTR(75.3421115f), "75.34211"),
        Ok("CStr(Single 0.1)", CSTR(0.1f), "0.1"),
        Ok("CStr(Single 16777216)", CSTR(16777216.0f), "1.677722E+07"),

        Ok("CStr(Currency 1086.4292)", [] { return Variant(CStr(Cur(10864292))); }, "1086.4292"),
        Ok("CStr(Currency 1234.5)", [] { return Variant(CStr(Cur(12345000))); }, "1234.5"),
        Ok("CStr(Currency 123)", [] { return Variant(CStr(Cur(1230000))); }, "123"),
        Ok("CStr(Currency -0.0005)", [] { return Variant(CStr(Cur(-5))); }, "-0.0005"),
        Ok("CStr(Currency min)", [] { return Variant(CStr(Cur(std::numeric_limits<std::int64_t>::min()))); },
           "-922337203685477.5808"),

        Ok("CStr(Date 1/2/2003)", [] { return Variant(CStr(Dt(37623))); }, "1/2/2003"),
        Ok("CStr(Date 1/2/2003 noon)", [] { return Variant(CStr(Dt(37623.5))); }, "1/2/2003 12:00:00 PM"),
        Ok("CStr(Date 0)", [] { return Variant(CStr(Dt(0))); }, "12:00:00 AM"),

        Ok("CStr(CVErr 2042)", CSTR(ErrorValue{static_cast<std::int32_t>(0x800A07FAu)}), "Error 2042"),
        Ok("CStr(missing argument)", [] { return Variant(CStr(Variant::Missing())); }, "Error 448"),
        Fails("CStr(object)", [] { return Variant(CStr(Variant(std::make_shared<Object>()))); }, err::TypeMismatch),
        Fails("CStr(Nothing)", [] { return Variant(CStr(Variant::Nothing())); }, err::TypeMismatch),
    });
}

TEST(Conversions, TextUsesTheThreadsRegionalSeparators) {
    // Has to be in place before RunCases, because the lambdas read the thread's settings when they
    // run. It stays active for the checks after the table too.
    ScopedRegional spanish(Regional::Spanish());
    // The comma is now the decimal separator and the point is dropped as grouping, wherever it
    // stands, so "1.5" becomes 15. "1,2,3" fails because a number can have only one decimal
    // separator. "2/1/2003" is read day first as January 2, serial 37623. 13/24 of a day has no
    // exact binary form, yet the text must come out as exactly 13:00:00.
    RunCases({
        Ok("CDbl(\"1,5\")", CDBL("1,5"), 1.5),
        Ok("CDbl(\"1.234,5\")", CDBL("1.234,5"), 1234.5),
        Ok("CDbl(\"1.5\") reads the point as grouping", CDBL("1.5"), 15.0),
        Fails("CDbl(\"1,2,3\")", CDBL("1,2,3"), err::TypeMismatch),
        Ok("CInt(\"2,5\")", CINT("2,5"), I(2)),
        Ok("CInt(\"3,5\")", CINT("3,5"), I(4)),
        Ok("CCur(\"1.086,4292\")", CCUR("1.086,4292"), Cur(10864292)),
        Ok("CBool(\"0,0\")", CBOOL("0,0"), false),
        Ok("CStr(1.5)", CSTR(1.5), "1,5"),
        Ok("CStr(1E-05)", CSTR(0.00001), "1E-05"),
        Ok("CStr(1.5E-07)", CSTR(1.5e-7), "1,5E-07"),
        Ok("CStr(Single 0.25)", CSTR(0.25f), "0,25"),
        Ok("CStr(Currency 1.25)", [] { return Variant(CStr(Cur(12500))); }, "1,25"),
        Ok("CStr(Date)", [] { return Variant(CStr(Dt(37623))); }, "02/01/2003"),
        Ok("CStr(Date and time)", [] { return Variant(CStr(Dt(37623 + 13.0 / 24))); }, "02/01/2003 13:00:00"),
        Ok("CDate(\"13/01/2003\")", CDATE("13/01/2003"), Dt(37634)),
        Ok("CDate(\"2/1/2003\")", CDATE("2/1/2003"), Dt(37623)),
    });
    // IsNumeric follows the same settings as CDbl: the text with a point for grouping passes, and
    // the one with two decimal commas does not.
    EXPECT_TRUE(IsNumeric(Variant("1.234,5")));
    EXPECT_FALSE(IsNumeric(Variant("1,2,3")));
    EXPECT_EQ(Val("1,5"), 1.0);  // Val reads only "." whatever the settings
    EXPECT_EQ(Val("1.5"), 1.5);
}

// Changes the settings on this thread, then formats the same value on a new one. The final check
// shows that this thread's settings are still in force after the other thread has run.
TEST(Conversions, RegionalSettingsBelongToTheThread) {
    ScopedRegional spanish(Regional::Spanish());
    // Stops the test if the settings did not take effect, since the later checks would then prove
    // nothing. The early return still runs the destructor that restores the old settings.
    ASSERT_EQ(Regional::Current().DecimalSeparator, ',');
    std::string seenByOtherThread;
    std::thread t([&] { seenByOtherThread = CStr(Variant(1.5)); });
    // The join must come before the string is read: the other thread writes it through a
    // reference, and nothing else orders the two accesses.
    t.join();
    EXPECT_EQ(seenByOtherThread, "1.5");  // a new thread starts with the default settings
    EXPECT_EQ(CStr(Variant(1.5)), "1,5");
}

// The target kind selects the conversion, so rounding and errors match the direct calls: 2.5 to
// Byte gives 2, and 70000 to Integer overflows. Targets without a conversion differ: Empty and
// Object hand these inputs back unchanged, while Error is a type mismatch. Null passes through to
// Null and Object but raises an error for String.
TEST(Conversions, ChangeTypeUsesTheMatchingConversion) {
    RunCases({
        Ok("\"12\" to Long", [] { return ChangeType(Variant("12"), VarType::Long); }, L(12)),
        Ok("\"12.5\" to Integer", [] { return ChangeType(Variant("12.5"), VarType::Integer); }, I(12)),
        Ok("2.5 to Byte", [] { return ChangeType(Variant(2.5), VarType::Byte); }, B(2)),
        Ok("1.5 to String", [] { return ChangeType(Variant(1.5), VarType::String); }, "1.5"),
        Ok("True to Double", [] { return ChangeType(Variant(true), VarType::Double); }, -1.0),
        Ok("\"1.25\" to Currency", [] { return ChangeType(Variant("1.25"), VarType::Currency); }, Cur(12500)),
        Ok("\"1/2/2003\" to Date", [] { return ChangeType(Variant("1/2/2003"), VarType::Date); }, Dt(37623)),
        Ok("Date to Double", [] { return ChangeType(Dt(37623.5), VarType::Double); }, 37623.5),
        Ok("\"0\" to Boolean", [] { return ChangeType(Variant("0"), VarType::Boolean); }, false),
        Ok("1.5 to Single", [] { return ChangeType(Variant(1.5), VarType::Single); }, 1.5f),
        Ok("5 to Empty is unchanged", [] { return ChangeType(Variant(L(5)), VarType::Empty); }, L(5)),
        Ok("Null to Null", [] { return ChangeType(Variant::Null(), VarType::Null); }, Variant::Null()),
        Ok("Null to Object is unchanged", [] { return ChangeType(Variant::Null(), VarType::Object); }, Variant::Null()),
        Fails("\"abc\" to Integer", [] { return ChangeType(Variant("abc"), VarType::Integer); }, err::TypeMismatch),
        Fails("70000 to Integer", [] { return ChangeType(Variant(L(70000)), VarType::Integer); }, err::Overflow),
        Fails("Null to String", [] { return ChangeType(Variant::Null(), VarType::String); }, err::InvalidUseOfNull),
        Fails("5 to Error", [] { return ChangeType(Variant(L(5)), VarType::Error); }, err::TypeMismatch),
    });
}

// Description is the fixed text for the error number and is compared in full. Source carries the
// details and is only searched for fragments, namely the offending input with the function name,
// or the value with the permitted range, so its other wording may change without breaking the
// test.
TEST(Conversions, ErrorsSayWhatFailedAndWhere) {
    try {
        CInt(Variant("12abc"));
        // Reached only if nothing was raised. FAIL returns from the test, so the second block is
        // then skipped.
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.Number(), err::TypeMismatch);
        EXPECT_EQ(e.Description(), "Type mismatch");
        EXPECT_NE(e.Source().find("12abc"), std::string::npos) << e.Source();
        EXPECT_NE(e.Source().find("CInt"), std::string::npos) << e.Source();
    }
    try {
        CByte(Variant(300.0));
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.Number(), err::Overflow);
        EXPECT_EQ(e.Description(), "Overflow");
        EXPECT_NE(e.Source().find("300"), std::string::npos) << e.Source();
        EXPECT_NE(e.Source().find("0 .. 255"), std::string::npos) << e.Source();
    }
}

// Exercises the rounding on bare doubles, away from range checks. The inputs next to 2.5 are its
// closest neighbours and must not be treated as ties. 4503599627370497 is 2^52 + 1, where doubles
// have no fraction left; adding 0.5 to it would land on the next even number. 1e300 rules out a
// detour through a 64-bit integer.
TEST(Conversions, RoundHalfEven) {
    // Hides the Case of the enclosing namespace within this test, as the local structs in the
    // later tests do.
    struct Case { double in, out; };
    const Case cases[] = {
        {0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2}, {2.4999999999999996, 2},
        {0.49999999999999994, 0}, {2.5000000000000004, 3}, {-7.6, -8}, {4503599627370497.0, 4503599627370497.0},
        {1e300, 1e300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        // -0.5 may give either zero, because negative and positive zero compare as equal.
        EXPECT_EQ(RoundHalfEven(c.in), c.out);
    }
}

// Val reads as far as the text makes sense and ignores the rest, where CDbl would reject it.
// Blanks, tabs and line breaks between digits are skipped, so " 3 0 8" is 308. A comma or currency
// symbol ends the number, giving 1 for "1,234" and 0 for "$5".
TEST(Conversions, ValReadsTheLeadingNumber) {
    struct Case { const char* in; double out; };
    // D works as an exponent letter like E, and an exponent without digits is dropped, so "1.5e+"
    // is 1.5. A trailing & widens a hex number: &HFFFF is -1 in 16 bits, but &HFFFF& is 65535.
    const Case cases[] = {
        {" 3 0 8", 308},
        {"  12 34 Main St", 1234},
        {"31 or 42", 31},
        {"\t1\n2", 12},
        {"1,234", 1},
        {"$5", 0},
        {"", 0},
        {"abc", 0},
        {"-", 0},
        {".", 0},
        {"-1.5", -1.5},
        {"+.5", 0.5},
        {"1.2.3", 1.2},
        {"1e3", 1000},
        {"1D3", 1000},
        {"2.5E-1x", 0.25},
        {"1.5e", 1.5},
        {"1.5e+", 1.5},
        {"&HFFFF", -1},
        {"&HFFFF&", 65535},
        {"&H7FFFFFFF", 2147483647},
        {"&HFFFFFFFF", -1},
        {"&h1F", 31},
        {"&O17", 15},
        {"&O", 0},
        {"&HZ", 0},
        {"50%", 50},
        {"50&", 50},
        {"12.5!", 12.5},
        {"7#", 7},
        {"9@", 9},
        {"50.5%", 50.5},  // the suffix ends the number; Val never raises for text
        {"1e-400", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(Val(c.in), c.out);
    }
    // Text beyond the range of a double yields infinity here, whereas CDbl raises Overflow for the
    // same text.
    EXPECT_TRUE(std::isinf(Val("1e400")));
    EXPECT_EQ(Val(Variant(2.5)), 2.5);
    // A Boolean is taken by its numeric value; read through its text "True" it would give 0.
    EXPECT_EQ(Val(Variant(true)), -1.0);
    EXPECT_EQ(Val(Variant()), 0.0);
    EXPECT_EQ(Val(Dt(37623)), 1.0);  // a date is read through its text, "1/2/2003"
    // Null is the one input in this test that raises an error.
    EXPECT_EQ(ErrorNumberOf([] { Val(Variant::Null()); }), err::InvalidUseOfNull);
}

// The equivalence is checked for text: each string goes through both functions, and "1e400" is not
// numeric because CDbl overflows on it. It does not extend to dates, which CDbl converts but
// IsNumeric rejects.
TEST(Conversions, IsNumericExactlyWhenCDblSucceeds) {
    struct Case { const char* in; bool numeric; };
    const Case cases[] = {
        {"53", true},      {"459.95", true},  {"45 Help", false}, {"", false},       {" 12 ", true},
        {"1,000", true},   {"$12", true},     {"12$", true},      {"1e5", true},     {"&H1F", true},
        {"-", false},      {".", false},      {"1.", true},       {".5", true},      {"1,,000", false},
        {"12-", false},    {"1e400", false},  {"True", false},    {"1/2/2003", false}, {"0x1F", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(IsNumeric(Variant(c.in)), c.numeric);
        // ErrorNumberOf is expected to give 0 when the callable raises nothing, so the comparison
        // turns success or failure of CDbl into a bool.
        EXPECT_EQ(ErrorNumberOf([&] { CDbl(Variant(c.in)); }) == 0, c.numeric);
    }
    // An Empty Variant counts as numeric although empty text does not, and the Boolean true counts
    // although the text "True" does not.
    EXPECT_TRUE(IsNumeric(Variant()));
    EXPECT_TRUE(IsNumeric(Variant(true)));
    EXPECT_TRUE(IsNumeric(Variant(B(1))));
    EXPECT_TRUE(IsNumeric(Cur(1)));
    EXPECT_FALSE(IsNumeric(Variant::Null()));
    EXPECT_FALSE(IsNumeric(Dt(1)));
    EXPECT_FALSE(IsNumeric(Variant::Missing()));
    EXPECT_FALSE(IsNumeric(Variant::Nothing()));
}

// A number is not a date even when CDate would accept it as a serial, so 37623.0 is rejected while
// the Date with that serial passes. Among text, a month name or a time alone is enough, but a
// leading weekday name, an impossible day and a bare "12" are refused.
TEST(Conversions, IsDateAcceptsDatesAndDateText) {
    struct Case { Variant in; bool date; };
    const Case cases[] = {
        {Dt(37623), true},
        {Variant("04/28/2014"), true},
        {Variant("April 28, 2014"), true},
        {Variant("4:35:47 PM"), true},
        {Variant("13/32/2014"), false},
        {Variant("Monday, April 28, 2014"), false},
        {Variant(""), false},
        {Variant("12"), false},
        {Variant(37623.0), false},
        {Variant::Null(), false},
        {Variant(), false},
    };
    for (const auto& c : cases) {
        // Values that are not text are labelled by kind, since CStr would raise an error for the
        // Null case.
        SCOPED_TRACE(c.in.IsString() ? c.in.AsString() : c.in.TypeName());
        EXPECT_EQ(IsDate(c.in), c.date);
    }
}
