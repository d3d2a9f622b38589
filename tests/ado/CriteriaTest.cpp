// Tests of the record-set criteria (Find / Filter expressions): what each operator matches on each
// column type, LIKE forms, Null, AND/OR precedence, the literal forms, the errors a malformed text
// raises, and that evaluation allocates no memory for ASCII text.
#include "velmora/ado/Criteria.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "velmora/runtime/Error.h"
#include "velmora/runtime/Regional.h"
#include "velmora/runtime/Text.h"

// Counts the allocations made on the calling thread while counting is switched on (used to check
// that evaluating a criteria allocates nothing per row). Every other allocation is passed straight
// to malloc.
namespace {
// Thread-local, so work that other threads do while a measurement runs neither gets counted nor
// races on the counter.
thread_local bool g_counting = false;
// Goes up only in Acquire, so it covers the plain new and new[] forms. The measuring test resets
// it to zero before each run.
thread_local long g_allocations = 0;

// Kept out of line so the compiler does not pair an inlined new-expression with free().
[[gnu::noinline]] void* Acquire(std::size_t size) {
    if (g_counting) ++g_allocations;
    // A request for 0 bytes is raised to 1 because malloc(0) may return null, which would look
    // like exhausted memory here, while operator new has to return a non-null pointer or throw.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Every delete form ends here. That works for all of them because malloc and aligned_alloc memory
// are both released with free, and free ignores null.
[[gnu::noinline]] void Release(void* p) noexcept { std::free(p); }
} // namespace

// Defined at global scope, these replace the allocation functions of the whole test program, not
// just of this test, so they must behave correctly while counting is off too.
void* operator new(std::size_t size) { return Acquire(size); }
void* operator new[](std::size_t size) { return Acquire(size); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
// The sized forms drop the size, since free does not need it. They must still exist so that a
// sized delete also ends in Release.
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
// The nothrow and aligned forms too, so that every allocation of the program (the database
// library's included) pairs with the matching release.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size ? size : 1); }
// A nothrow form reports failure by returning null, so it calls malloc directly instead of going
// through Acquire, which throws.
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size ? size : 1); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }
namespace {
void* AcquireAligned(std::size_t size, std::align_val_t alignment) {
    const auto a = static_cast<std::size_t>(alignment);
    // aligned_alloc may require the size to be a multiple of the alignment, so the size is rounded
    // up: 40 bytes at alignment 32 give (40 + 31) / 32 * 32 = 64.
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
} // namespace
// A size of 0 becomes 1 here, which AcquireAligned then rounds up to one full alignment unit, so
// even an empty request gets real memory.
void* operator new(std::size_t size, std::align_val_t a) { return AcquireAligned(size ? size : 1, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return AcquireAligned(size ? size : 1, a); }
void operator delete(void* p, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { Release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { Release(p); }

namespace velmora::ado {
namespace {

using runtime::Currency;
using runtime::Date;
using runtime::Variant;

// One column the resolver can find. Its position in the array is also the index of its value in a
// row, so reordering kColumns means reordering the values of every row.
struct NamedColumn {
    const char* name;
    DataTypeEnum type;
};

// The columns of the test rows, in row order.
const NamedColumn kColumns[] = {
    {"Codigo", adInteger},       // 0
    {"Nombre", adVarChar},       // 1
    {"Precio", adDouble},        // 2
    {"Fecha", adDate},           // 3
    {"Activo", adBoolean},       // 4
    {"Nota Interna", adVarWChar}, // 5
    {"Peso", adSingle},          // 6
    {"Saldo", adCurrency},       // 7
    {"Dato", adVariant},         // 8
};

// Builds the lookup that Parse uses to turn a column name into an index and a type. The closure
// holds a span, not a copy of the columns, so the array passed in must outlive the resolver.
Criteria::Resolver MakeResolver(std::span<const NamedColumn> columns) {
    return [columns](std::string_view name) -> std::optional<CriteriaColumn> {
        // The first column with an equal name wins. EqualsText makes the comparison, and the cases
        // with NOMBRE and [nota interna] rely on it ignoring letter case.
        for (std::size_t i = 0; i < columns.size(); ++i)
            if (runtime::EqualsText(columns[i].name, name))
                return CriteriaColumn{static_cast<std::int32_t>(i), columns[i].type};
        // No value means an unknown column. Parse turns that into an error which names the column
        // and its position.
        return std::nullopt;
    };
}

Criteria Parse(std::string_view text) { return Criteria::Parse(text, MakeResolver(kColumns)); }

// Date serials: 2000-01-01, 2024-01-01, 2024-01-15, 2024-02-01.
constexpr double k2000_01_01 = 36526;
constexpr double k2024_01_01 = 45292;
// Serials count days, so this is 45292 + 14. A fraction is the time of day: the O row adds 0.4375,
// and 0.4375 * 24 = 10.5 hours, that is 10:30 AM.
constexpr double k2024_01_15 = 45306;
constexpr double k2024_02_01 = 45323;

// A test row with the letter that stands for it in the expected results. The values follow the
// order of kColumns.
struct NamedRow {
    char id;
    std::vector<Variant> values;
};

// Five rows, known by one letter each: J(osé), O('Brien), A(bcdef), E(mpty text) and N(ull).
const std::vector<NamedRow>& Rows() {
    // Built once and shared by the tests. Currency holds ten-thousandths, so Currency{1000} is 0.1
    // and Currency{-50000} is -5. In the last column the E row holds Empty and the N row holds
    // Null, which keeps the two apart. New rows or changed values alter the expected letters in
    // many cases below.
    static const std::vector<NamedRow> rows = {
        {'J',
         {Variant(1), Variant("José Pérez"), Variant(10.5), Variant(Date{k2024_01_15}), Variant(true),
          Variant("Primera nota"), Variant(0.1f), Variant(Currency{1000}), Variant("abc")}},
        {'O',
         {Variant(2), Variant("O'Brien"), Variant(0.0), Variant(Date{k2024_01_15 + 0.4375}), Variant(false),
          Variant("ab?c_d"), Variant(2.5f), Variant(Currency{25000}), Variant(12)}},
        {'A',
         {Variant(30), Variant("Abcdef"), Variant(-2.5), Variant(Date{k2024_01_01}), Variant(true),
          Variant("100%"), Variant(0.0f), Variant(Currency{0}), Variant(Date{k2024_01_01})}},
        {'E',
         {Variant(0), Variant(""), Variant(1e6), Variant(Date{k2000_01_01}), Variant(false), Variant(""),
          Variant(7.0f), Variant(Currency{-50000}), Variant()}},
        {'N',
         {Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null(),
          Variant::Null(), Variant::Null(), Variant::Null()}},
    };
    return rows;
}

// The letters of the rows the criteria matches, in row order.
std::string MatchingRows(const Criteria& c) {
    // Stays empty when no row matches, which is why "" is the expected result of such cases. The
    // letters come out in the order J, O, A, E, N, so expected strings must be written in that
    // order.
    std::string ids;
    for (const NamedRow& r : Rows())
        if (c.Matches(r.values)) ids.push_back(r.id);
    return ids;
}

struct MatchCase {
    const char* criteria;
    const char* rows;  // letters of the rows expected to match
};

// Parses and evaluates each case on its own. The try block sits inside the loop, so a criteria
// that raises an error is reported as one failure and the remaining cases still run.
void ExpectMatches(std::span<const MatchCase> cases) {
    for (const MatchCase& c : cases) {
        // Adds the criteria text to each failure message in this iteration. Without it a failure
        // would show only the two letter strings.
        SCOPED_TRACE(c.criteria);
        try {
            EXPECT_EQ(MatchingRows(Parse(c.criteria)), c.rows);
        } catch (const runtime::Error& e) {
            ADD_FAILURE() << "raised " << e.Number() << ": " << e.Description();
        }
    }
}

// The N row appears in no result, because Null satisfies no comparison with a number, not even <>.
// A literal is not rounded to fit an integer column: 1.5 does not match the 2 of row O. True
// counts as -1 and False as 0, so only False finds a row. For Peso, 0.1 is narrowed to Single
// first; as a Double it would be slightly less than the stored 0.1f, and row J would fail = and
// pass >. For Saldo, 0.10004 becomes 1000 ten-thousandths.
TEST(CriteriaMatches, NumericColumns) {
    const MatchCase cases[] = {
        {"Codigo = 1", "J"},
        {"Codigo <> 1", "OAE"},
        {"Codigo < 2", "JE"},
        {"Codigo > 2", "A"},
        {"Codigo <= 2", "JOE"},
        {"Codigo >= 2", "OA"},
        {"Codigo=30", "A"},
        {"Codigo = '2'", "O"},
        {"Codigo = ' 30 '", "A"},
        {"Codigo = #30#", "A"},
        {"Codigo = +1", "J"},
        {"Codigo > -1", "JOAE"},
        {"Codigo = 1.0e0", "J"},
        {"Codigo < $3", "JOE"},
        {"Codigo = 1.5", ""},
        {"Codigo = True", ""},
        {"Codigo = False", "E"},
        {"Precio = 10.5", "J"},
        {"Precio = $10.50", "J"},
        {"Precio < 0", "A"},
        {"Precio >= 0", "JOE"},
        {"Precio <> 0", "JAE"},
        {"Precio = 1E6", "E"},
        {"Precio = 1e+6", "E"},
        {"Precio > -2.6", "JOAE"},
        {"Precio = '-2.5'", "A"},
        // Single and Currency columns compare with the literal as they would store it.
        {"Peso = 0.1", "J"},
        {"Peso > 0.1", "OE"},
        {"Saldo = 0.1", "J"},
        {"Saldo = 0.10004", "J"},
        {"Saldo = -5", "E"},
        {"Saldo >= 2.5", "O"},
    };
    ExpectMatches(cases);
}

// A doubled quote inside quotes stands for one quote. Order comparisons ignore case too, and a
// longer text sorts after its own prefix, so 'José Pérez' is >= 'JOSÉ'. On the variant column,
// Dato > 5 finds the number 12 and the date, whose serial is 45292, while the text "abc" matches
// no number and Empty does not exceed 5.
TEST(CriteriaMatches, TextColumnsIgnoreLetterCase) {
    const MatchCase cases[] = {
        {"Nombre = 'josé pérez'", "J"},
        {"Nombre = 'JOSÉ PÉREZ'", "J"},
        {"Nombre = #JOSÉ PÉREZ#", "J"},
        {"Nombre = 'José'", ""},
        {"Nombre = 'ABCDEF'", "A"},
        {"Nombre = 'abcde'", ""},
        {"Nombre <> 'abcdef'", "JOE"},
        {"Nombre < 'b'", "AE"},
        {"Nombre > 'N'", "O"},
        {"Nombre >= 'JOSÉ'", "JO"},
        {"Nombre <= 'abcdef'", "AE"},
        {"Nombre = ''", "E"},
        {"Nombre <> ''", "JOA"},
        {"Nombre = 'O''Brien'", "O"},
        {"Nombre = #o'brien#", "O"},
        {"Nombre='o''BRIEN'", "O"},
        {"[Nota Interna] = 'PRIMERA NOTA'", "J"},
        {"[nota interna] = 'primera nota'", "J"},
        {"NOMBRE = 'abcdef'", "A"},
        // A variant column compares as the literal says: text, number or date.
        {"Dato = 'ABC'", "J"},
        {"Dato = '12'", "O"},
        {"Dato = 12", "O"},
        {"Dato > 5", "OA"},
        {"Dato = #1/1/2024#", "A"},
    };
    ExpectMatches(cases);
}

// Both * and % stand for a run of characters, including an empty one, at the start or end of the
// pattern, and repeated ones act as one. A pattern without them must equal the whole text, so
// 'abc' does not match Abcdef. '%' matches the empty text of row E but not the Null of row N. For
// numbers the text is compared: 10.5 and -2.5 both end in .5.
TEST(CriteriaMatches, LikePatterns) {
    const MatchCase cases[] = {
        {"Nombre LIKE 'jos*'", "J"},
        {"Nombre LIKE 'JOS%'", "J"},
        {"Nombre like 'josé pérez%'", "J"},
        {"Nombre LIKE 'josé pérez x%'", ""},
        {"Nombre LIKE '*PÉREZ'", "J"},
        {"Nombre LIKE '%pérez'", "J"},
        {"Nombre LIKE '%def'", "A"},
        {"Nombre LIKE '%abcdefg'", ""},
        {"Nombre LIKE '*BRI*'", "O"},
        {"Nombre LIKE '%b%'", "OA"},
        {"Nombre LIKE '%É P%'", "J"},
        {"Nombre LIKE '%cde%'", "A"},
        {"Nombre LIKE '%bcdefg%'", ""},
        {"Nombre LIKE 'abcdef'", "A"},
        {"Nombre LIKE 'abc'", ""},
        {"Nombre LIKE 'o''b*'", "O"},
        {"Nombre LIKE '%'", "JOAE"},
        {"Nombre LIKE '*'", "JOAE"},
        {"Nombre LIKE '%%%'", "JOAE"},
        {"Nombre LIKE '**abc%%'", "A"},
        {"Nombre LIKE ''", "E"},
        // ? and _ are ordinary characters.
        {"[Nota Interna] LIKE 'ab?c*'", "O"},
        {"[Nota Interna] LIKE '%c_d'", "O"},
        {"[Nota Interna] LIKE 'a?%'", ""},
        {"[Nota Interna] LIKE '_b%'", ""},
        // On other columns LIKE compares the value's text.
        {"Codigo LIKE '3*'", "A"},
        {"Precio LIKE '%.5'", "JA"},
        {"Codigo LIKE 30", "A"},
    };
    ExpectMatches(cases);
}

// A literal without a time means midnight, so = #1/15/2024# finds row J but not row O, which lies
// at 10:30 the same day and therefore counts as later. Slashed dates are read month first. A plain
// number is taken as a serial: 45292 is the date of row A.
TEST(CriteriaMatches, DateColumns) {
    const MatchCase cases[] = {
        {"Fecha = #1/15/2024#", "J"},
        {"Fecha = #2024-01-15#", "J"},
        {"Fecha = '01/15/2024'", "J"},
        {"Fecha = #1/15/2024 10:30:00 AM#", "O"},
        {"Fecha > #1/15/2024#", "O"},
        {"Fecha >= #1/15/2024#", "JO"},
        {"Fecha < #1/15/2024#", "AE"},
        {"Fecha <= #1/1/2024#", "AE"},
        {"Fecha <> #1/1/2000#", "JOA"},
        {"Fecha = 45292", "A"},
        {"Fecha < 40000", "E"},
    };
    ExpectMatches(cases);
}

// A numeric literal is turned into a truth value before it is compared, so 1 and -1 both match the
// True rows even though True itself is stored as -1.
TEST(CriteriaMatches, BooleanColumns) {
    const MatchCase cases[] = {
        {"Activo = True", "JA"},
        {"Activo = false", "OE"},
        {"Activo <> TRUE", "OE"},
        {"Activo = 1", "JA"},
        {"Activo = -1", "JA"},
        {"Activo = 0", "OE"},
        {"Activo = 'True'", "JA"},
        {"Activo = '0'", "OE"},
        {"Activo < False", "JA"},  // True is -1, as in the runtime
    };
    ExpectMatches(cases);
}

// Only a test against Null itself can select the N row; every other operator leaves it out,
// including <> and LIKE '%'. The words = Null and IS NULL mean the same, as do <> Null and IS NOT
// NULL. In quotes, 'Null' is ordinary text.
TEST(CriteriaMatches, Null) {
    const MatchCase cases[] = {
        {"Codigo = Null", "N"},
        {"Codigo <> Null", "JOAE"},
        {"Nombre = NULL", "N"},
        {"Nombre <> null", "JOAE"},
        {"Nombre IS NULL", "N"},
        {"Nombre is not null", "JOAE"},
        {"Fecha Is Null", "N"},
        {"Nombre <> 'zzz'", "JOAE"},
        {"Nombre LIKE '%'", "JOAE"},
        {"Precio <> 5", "JOAE"},
        {"Activo <> True", "OE"},
        {"Nombre = 'Null'", ""},
        {"Nombre = 'abcdef' OR Nombre = Null", "AN"},
        // A variant column holding Empty is not Null.
        {"Dato = Null", "N"},
    };
    ExpectMatches(cases);
}

// In the first case no row has Codigo 2 together with Precio 10.5, so only the Activo rows J and A
// remain. Grouping the OR first would drop A, as the third case shows. In the case with three
// joined conditions, row O passes the first two and fails the date because of its 10:30 time.
TEST(CriteriaMatches, AndOrPrecedenceAndParentheses) {
    const MatchCase cases[] = {
        // AND binds tighter than OR: Activo OR (Codigo = 2 AND Precio = 10.5).
        {"Activo = True OR Codigo = 2 AND Precio = 10.5", "JA"},
        {"Codigo = 2 AND Precio = 10.5 OR Activo = True", "JA"},
        {"(Activo = True OR Codigo = 2) AND Precio = 10.5", "J"},
        {"Codigo = 30 AND (Nombre LIKE 'a%' OR Nombre LIKE 'j%')", "A"},
        {"(Codigo = 30 OR Codigo = 1) AND (Nombre LIKE 'a%' OR Nombre LIKE 'o%')", "A"},
        {"(Codigo = 1 OR Codigo = 2) AND (Activo = False OR Precio > 5) AND Fecha = #1/15/2024#", "J"},
        {"((Codigo = 1))", "J"},
        {"(((Codigo = 1) OR (Codigo = 2)))", "JO"},
        {"Codigo = 1 and Nombre = 'josé pérez' AND Activo = TRUE", "J"},
        {"Codigo = 1 And Nombre = 'x'", ""},
        {"Codigo = 1 or Codigo = 2 OR Codigo = 30", "JOA"},
    };
    ExpectMatches(cases);
}

// Rows whose values are not of the column's storage kind.
TEST(CriteriaMatches, RowValuesOfOtherKinds) {
    // One single-column row per case: the declared column type, the value actually stored, and
    // whether the criteria should match it.
    struct Case {
        DataTypeEnum type;
        Variant value;
        const char* criteria;
        bool expected;
    };
    // The value is converted to the column's type before comparing. One that cannot be converted
    // matches neither = nor <>, as "doce" shows, and raises no error. Empty counts as 0 in a
    // number column and as '' in a text column. A value built from nullptr is not Null, so <> Null
    // holds, yet it fails every comparison with a value.
    const Case cases[] = {
        {adInteger, Variant("12"), "X = 12", true},
        {adInteger, Variant(" 12 "), "X > 11", true},
        {adInteger, Variant("doce"), "X = 12", false},
        {adInteger, Variant("doce"), "X <> 12", false},
        {adInteger, Variant(12.0), "X = 12", true},
        {adInteger, Variant(std::uint8_t{12}), "X = 12", true},
        {adInteger, Variant(std::int16_t{12}), "X = 12", true},
        {adInteger, Variant(Currency{120000}), "X = 12", true},
        {adInteger, Variant(), "X = 0", true},
        {adInteger, Variant(nullptr), "X = 0", false},
        {adInteger, Variant(nullptr), "X <> Null", true},
        {adVarChar, Variant(12), "X = '12'", true},
        {adVarChar, Variant(2.5), "X LIKE '2.*'", true},
        {adVarChar, Variant(true), "X = 'TRUE'", true},
        {adVarChar, Variant(), "X = ''", true},
        {adVarChar, Variant(nullptr), "X = ''", false},
        {adVarChar, Variant(nullptr), "X LIKE '%'", false},
        {adVarChar, Variant::Missing(), "X LIKE '%'", false},
        {adDate, Variant("1/15/2024"), "X = #1/15/2024#", true},
        {adDate, Variant("not a date"), "X = #1/15/2024#", false},
        {adDate, Variant(k2024_01_15), "X = #1/15/2024#", true},
        {adBoolean, Variant(5), "X = True", true},
        {adBoolean, Variant(0.0), "X = False", true},
        {adBoolean, Variant("false"), "X = False", true},
        {adBoolean, Variant("quizá"), "X = False", false},
    };
    for (const Case& c : cases) {
        // Several cases share the same criteria text, so the trace also gives the kind of value
        // and the column type to tell them apart.
        SCOPED_TRACE(std::string(c.criteria) + " on a " + c.value.TypeName() + " value, column type " +
                     std::to_string(c.type));
        // A local array is enough here: the resolver only refers to it, and the array lives until
        // the end of the iteration.
        const NamedColumn column[] = {{"X", c.type}};
        const Criteria criteria = Criteria::Parse(c.criteria, MakeResolver(column));
        const std::vector<Variant> row = {c.value};
        EXPECT_EQ(criteria.Matches(row), c.expected);
    }
}

TEST(CriteriaMatches, ColumnBeyondTheRowCountsAsNull) {
    // Answers every name with index 5, while the row below has a single value, so the evaluation
    // has to check the row's length before reading.
    const auto resolver = [](std::string_view) { return std::optional<CriteriaColumn>(CriteriaColumn{5, adInteger}); };
    const std::vector<Variant> row = {Variant(1)};
    EXPECT_TRUE(Criteria::Parse("Lejos = Null", resolver).Matches(row));
    // Had the missing value been read as 0 or Empty, this would match, since 0 differs from 7. As
    // Null it does not.
    EXPECT_FALSE(Criteria::Parse("Lejos <> 7", resolver).Matches(row));
}

// Number and date literals are read the same way whatever the thread's Regional settings are.
TEST(CriteriaMatches, LiteralsIgnoreRegionalSettings) {
    // Puts the settings back in its destructor, so they are restored even if an exception leaves
    // the test early. Otherwise later tests on this thread would run with Spanish settings.
    struct RestoreRegional {
        // Must be captured before SetCurrent below, or the Spanish settings would be saved and
        // restored instead of the earlier ones.
        runtime::Regional saved = runtime::Regional::Current();
        ~RestoreRegional() { runtime::Regional::SetCurrent(saved); }
    } restore;
    runtime::Regional::SetCurrent(runtime::Regional::Spanish());

    // Holds 1 February, serial 45323. Read day first, #2/1/2024# would be 2 January, serial 45293,
    // and the first check would fail.
    const std::vector<Variant> row = {Variant(1), Variant("x"), Variant(10.5), Variant(Date{k2024_02_01}),
                                      Variant(true), Variant(""), Variant(0.0f), Variant(Currency{0}), Variant()};
    EXPECT_TRUE(Parse("Fecha = #2/1/2024#").Matches(row));  // 1 February, not 2 January
    EXPECT_TRUE(Parse("Fecha = '2024-02-01'").Matches(row));
    EXPECT_TRUE(Parse("Precio = 10.5").Matches(row));
    EXPECT_TRUE(Parse("Precio = '10.5'").Matches(row));
    EXPECT_FALSE(Parse("Precio = 105").Matches(row));
}

// The outer spaces and the mixed letter case must survive: Text returns the input itself, not a
// tidied form rebuilt from the parsed conditions.
TEST(Criteria, TextIsKeptAsGiven) {
    const std::string text = "  codigo = 1 and NOMBRE like 'x%' ";
    EXPECT_EQ(Parse(text).Text(), text);
}

// A criteria that was never parsed means no filter, so even the all-Null row passes. This differs
// from parsing an empty text, which raises an error.
TEST(Criteria, DefaultConstructedMatchesEveryRow) {
    const Criteria none;
    EXPECT_EQ(none.Text(), "");
    EXPECT_EQ(MatchingRows(none), "JOAEN");
}

TEST(Criteria, CopiesEvaluateTheSame) {
    Criteria copy;
    {
        // Destroyed at the end of this block, before the copy is used, so a copy that still
        // pointed into the original's text or conditions would be caught.
        const Criteria original = Parse("Nombre LIKE '%b%' AND Codigo > 1");
        copy = original;
    }
    // The pattern finds O'Brien and Abcdef, and their codes 2 and 30 are both above 1.
    EXPECT_EQ(MatchingRows(copy), "OA");
    EXPECT_EQ(copy.Text(), "Nombre LIKE '%b%' AND Codigo > 1");
}

// ---------------------------------------------------------------------------------------------
// Errors

struct ErrorCase {
    const char* criteria;
    const char* fragment;  // expected in the description
};

// Positions start at 1, and a missing item at the end is reported one past the last character:
// 'Nombre =' has 8, so position 9. In the case with '%o'b%' the quote at 16 closes the text and
// the one at 19 opens another that never ends. That unclosed quote is reported, not the stray b at
// 17. Fragments leave out the position where only the wording is checked.
TEST(CriteriaErrors, MalformedTextRaises3001NamingTheProblemAndPosition) {
    const ErrorCase cases[] = {
        {"", "empty criteria"},
        {"   ", "empty criteria"},
        {"Nombre LIKE '%o'b%'", "unclosed quote at position 19"},
        {"Nombre = 'abc", "unclosed quote at position 10"},
        {"Fecha = #1/1/2024", "unclosed '#' at position 9"},
        {"[Nota Interna = 'x'", "unclosed '[' at position 1"},
        {"[] = 1", "empty column name"},
        {"Codigo = 1 OR ]", "']' without a matching '[' at position 15"},
        {"(Codigo = 1", "'(' without a matching ')' at position 1"},
        {"((Codigo = 1) OR Codigo = 2", "'(' without a matching ')' at position 1"},
        {"Codigo = 1)", "')' without a matching '(' at position 11"},
        {"(Codigo = 1))", "')' without a matching '(' at position 13"},
        {"(Codigo = 1 Nombre = 'x')", "unexpected 'Nombre' at position 13"},
        {"()", "expected a column name, found ')' at position 2"},
        {"Foo = 1", "unknown column 'Foo' at position 1"},
        {"Codigo = 1 AND [No Existe] = 1", "unknown column 'No Existe' at position 16"},
        {"Co-digo = 1", "invalid column name 'Co-digo'"},
        {"Codigo", "missing operator after column 'Codigo', found the end of the criteria"},
        {"Codigo 1", "missing operator after column 'Codigo', found '1' at position 8"},
        {"Nombre != 'x'", "missing operator after column 'Nombre', found '!'"},
        {"Nombre =", "missing value after '=' at position 9"},
        {"Nombre LIKE", "missing value after 'LIKE'"},
        {"Nombre = AND Codigo = 1", "missing value after '=' at position 10"},
        {"Nombre = )", "missing value after '='"},
        {"Codigo = 1 AND", "missing comparison after 'AND'"},
        {"Codigo = 1 OR", "missing comparison after 'OR'"},
        {"AND Codigo = 1", "missing comparison before 'AND' at position 1"},
        {"Codigo = 1 Nombre = 'x'", "unexpected 'Nombre' at position 12"},
        {"Codigo = 1 2", "unexpected '2' at position 12"},
        {"Codigo = 1 'x'", "unexpected 'x' at position 12"},
        {"Nombre = abc", "the text value 'abc' is not in quotes"},
        {"Nombre IS 'x'", "expected NULL after IS, found 'x'"},
        {"Nombre IS NOT 5", "expected NULL after IS NOT"},
        {"Codigo < Null", "Null compared with '<'"},
        {"Nombre LIKE Null", "Null compared with 'LIKE'"},
        {"Nombre LIKE abc", "LIKE pattern 'abc' is not in quotes"},
        {"Nombre LIKE 'a*c'", "wildcard inside the LIKE pattern 'a*c' at position 13"},
        {"Nombre LIKE '%a%c%'", "wildcard inside the LIKE pattern"},
        {"Nombre LIKE 'a%c'", "wildcard inside the LIKE pattern"},
        {"Codigo = AC", "letters compared with the numeric column 'Codigo' at position 10"},
        {"Codigo=AC", "letters compared with the numeric column 'Codigo' at position 8"},
        {"Codigo = 'AC'", "letters compared with the numeric column 'Codigo'"},
        {"Precio > '12abc'", "letters compared with the numeric column 'Precio'"},
        {"Precio > 12abc", "letters compared with the numeric column 'Precio'"},
        {"Codigo = ''", "the value '' compared with the numeric column 'Codigo' is not a number"},
        {"Codigo = 1,5", "the value '1,5' compared with the numeric column 'Codigo' is not a number"},
        {"Precio = 1e999", "the number '1e999' is out of range"},
        {"Precio = '-1e999'", "the number '-1e999' is out of range"},
        {"Fecha = #32/45/2024#", "is not a date"},
        {"Fecha = 'mañana'", "is not a date"},
        {"Fecha = 1/15/2024", "is not in #...#"},
        {"Fecha = True", "a Boolean value compared with the date column 'Fecha'"},
        {"Activo = 'quizá'", "is not True, False or a number"},
        {"Activo = quizá", "is not True, False or a number"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.criteria);
        try {
            Parse(c.criteria);
            // Reached only if Parse accepted the malformed text. The failure is recorded without
            // leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << "no error raised";
        } catch (const runtime::Error& e) {
            EXPECT_EQ(e.Number(), adErr::InvalidArgument);
            EXPECT_NE(e.Description().find(c.fragment), std::string::npos) << e.Description();
            // The description must also contain the whole criteria in double quotes. For the empty
            // criteria this looks for two double quotes side by side.
            EXPECT_NE(e.Description().find("\"" + std::string(c.criteria) + "\""), std::string::npos)
                << "the description does not quote the criteria: " << e.Description();
            EXPECT_EQ(e.Source(), "Criteria");
        }
    }
}

// The letters ñ and ú take two bytes each in UTF-8. Foo is the 22nd character but starts at byte
// 24, so a byte count would give the wrong position.
TEST(CriteriaErrors, PositionsCountCharactersNotBytes) {
    try {
        Parse("Nombre = 'ñandú' AND Foo = 1");
        ADD_FAILURE() << "no error raised";
    } catch (const runtime::Error& e) {
        EXPECT_NE(e.Description().find("unknown column 'Foo' at position 22"), std::string::npos) << e.Description();
    }
}

TEST(CriteriaErrors, DeepNestingIsRefusedNotOverflowingTheStack) {
    // The parentheses are balanced and the comparison inside is valid, so depth is the only reason
    // to refuse this text. A parser that recursed once per parenthesis without a limit could
    // exhaust the stack.
    const std::string text = std::string(100000, '(') + "Codigo = 1" + std::string(100000, ')');
    try {
        Parse(text);
        ADD_FAILURE() << "no error raised";
    } catch (const runtime::Error& e) {
        EXPECT_EQ(e.Number(), adErr::InvalidArgument);
        // The description quotes the criteria, which is over 200000 characters here, so a failure
        // prints only its beginning.
        EXPECT_NE(e.Description().find("nested too deeply"), std::string::npos) << e.Description().substr(0, 200);
    }
    // Moderate nesting is fine.
    EXPECT_EQ(MatchingRows(Parse(std::string(50, '(') + "Codigo = 1" + std::string(50, ')'))), "J");
}

// With an empty resolver no column can be found, so the parser must raise its usual unknown column
// error instead of calling through the empty function.
TEST(CriteriaErrors, MissingResolverMeansUnknownColumn) {
    try {
        Criteria::Parse("Codigo = 1", Criteria::Resolver{});
        ADD_FAILURE() << "no error raised";
    } catch (const runtime::Error& e) {
        EXPECT_EQ(e.Number(), adErr::InvalidArgument);
        EXPECT_NE(e.Description().find("unknown column 'Codigo'"), std::string::npos) << e.Description();
    }
}

// ---------------------------------------------------------------------------------------------
// Evaluation cost

TEST(CriteriaEvaluation, AsciiTextAllocatesNothingPerRow) {
    // Covers each LIKE form, text equality and order, numbers, booleans, dates and the Null test.
    // All of them use only the first five columns, because the row below stops there; a later
    // column would count as Null and leave its comparison untested.
    const char* criteria[] = {
        "Nombre LIKE '%ab%'", "Nombre LIKE 'ab%'", "Nombre LIKE '%ef'", "Nombre LIKE 'abcdef'",
        "Nombre = 'ABCDEF'",  "Nombre < 'b'",      "Codigo = 30 AND Precio < 0 OR Activo = False",
        "Fecha >= #1/1/2024#", "Nombre <> Null",
    };
    // The text is too long for the buffer inside a std::string, so a temporary copy or a
    // lower-cased version of it would need heap memory and show up in the count.
    const std::vector<Variant> row = {Variant(30), Variant("xxAbcdef long enough to leave the small buffer"),
                                      Variant(-2.5), Variant(Date{k2024_01_01}), Variant(true)};
    for (const char* text : criteria) {
        SCOPED_TRACE(text);
        // Parsed before counting starts, since parsing may allocate. Only the evaluation of a row
        // has to be free of allocations.
        const Criteria c = Parse(text);
        g_allocations = 0;
        g_counting = true;
        bool any = false;
        // Uses |= and not a short-circuiting ||, so Matches runs all 100 times even after it has
        // returned true.
        for (int i = 0; i < 100; ++i) any |= c.Matches(row);
        // Switched off before the check below, because the test library may allocate on this
        // thread while it compares and reports.
        g_counting = false;
        EXPECT_EQ(g_allocations, 0);
        (void)any;
    }
}

} // namespace
} // namespace velmora::ado
