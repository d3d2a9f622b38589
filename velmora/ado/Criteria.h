#pragma once
// Criteria is a parsed search or filter expression of a record set (its Find and Filter): one or
// more comparisons of a column with a literal, joined by AND and OR (AND binds tighter), with
// parentheses. Text compares ignoring letter case. A Criteria is parsed once against the columns of
// a record set and then evaluated row by row; the record set that parsed it owns it, and copies
// share the parsed form. A parsed Criteria never changes, so one may be evaluated from several
// threads at once.
//
//   expression := term { OR term }        term := factor { AND factor }
//   factor     := "(" expression ")" | column operator value | column IS [NOT] NULL
//   column     := name | "[" any text but "]" "]"
//   operator   := = <> < > <= >= LIKE
//   value      := 'text' (a quote inside written '') | #text# | number | Null | True | False
//
// Keywords (AND, OR, LIKE, IS, NOT, NULL, TRUE, FALSE) ignore letter case. A bare name is made of
// letters (any non-ASCII character counts as one), digits and underscores; other names go in
// brackets. Names are looked up through the resolver. Numbers have an optional sign, an optional
// leading "$", "." as the decimal point and an optional exponent ("-1.5", "$12", "2.5E3").
//
// Where this reader is more lenient than the platform's cursor engine:
//   - Find and Filter share the whole grammar: Find also takes AND/OR, and parentheses nest freely
//     ("(A OR B) AND C" is accepted; the platform insists on an OR of AND-groups).
//   - "col IS NULL" and "col IS NOT NULL" are accepted as other spellings of "col = Null" and
//     "col <> Null".
//   - A LIKE pattern may have its wildcard at the start only ('*abc'), besides 'abc*' and '*abc*'.
//
// How a literal is read depends on the column's type, once, when the text is parsed:
//   - text columns (adChar, adVarChar, adWChar, adVarWChar, adLongVarChar, adLongVarWChar, adBSTR,
//     adGUID): 'text' and #text# are the text; a bare number or True/False is its text as written.
//     Comparisons ignore letter case, accented letters included ("josé" = 'JOSÉ'); < and > order
//     texts as runtime::CompareText does.
//   - numeric columns (adTinyInt to adUnsignedBigInt, adSmallInt, adInteger, adSingle, adDouble,
//     adCurrency, adDecimal, adNumeric, adVarNumeric): a number, or a quoted text that reads as one
//     (the same number form, blanks around it allowed); True is -1 and False 0. Letters raise 3001:
//     a record set cannot compare letters with a numeric column. For adSingle columns the literal is
//     rounded to single precision and for adCurrency columns to four decimals, so "Precio = 0.1"
//     matches a Single or Currency 0.1.
//   - date columns (adDate, adDBDate, adDBTime, adDBTimeStamp): #date# or 'date' in US month/day/year
//     order or ISO year-month-day, with an optional time, whatever the thread's Regional settings;
//     a bare number is a date serial. Dates compare as serials (time of day included).
//   - Boolean columns (adBoolean): True, False, a number (0 is False, any other True) or the same
//     in quotes. Booleans order as the runtime's numbers do: True (-1) < False (0).
//   - any other column type (adVariant, binary, ...): the literal decides: a quoted text compares
//     as text, a number numerically, a #literal# that reads as a US date as a date (else as text),
//     True/False as a Boolean.
//   Number and date literals never depend on the thread's Regional settings.
//
// Values in rows are expected in the column's storage kind (String, a number kind, Date, Boolean).
// A value of another kind is converted the way the column's literal was read (a numeric String in
// a numeric column counts as its number, a number in a text column as its CStr text, Empty as 0 or
// ""); a value that cannot be converted (an object, an error value, letters in a numeric column)
// satisfies no comparison except "<> Null".
//
// Null: "col = Null" is satisfied by Null values only, "col <> Null" by every other value; a Null
// value satisfies no other comparison (so "col <> 'x'" is not satisfied by Null). Null can only be
// used with = and <>.
//
// LIKE: the pattern is text; its wildcards are "*" and "%", allowed only at the start, at the end or
// both ('abc*', '*abc', '*abc*', '%ab%'; a run of them counts as one). A pattern that is only
// wildcards matches every non-Null value; one without wildcards is equality ignoring case; "?" and
// "_" are ordinary characters. A wildcard elsewhere ('a*c') raises 3001. On a column that is not a
// text column LIKE compares the value's CStr text (so dates use the thread's date form).
//
// Parsing raises runtime::Error 3001 (adErr::InvalidArgument), source "Criteria", with a
// description that names the problem, its 1-based character position and the criteria text:
// empty criteria, an unclosed quote, # or bracket, unbalanced parentheses, an unknown column, a
// missing operator or value, text left over after a complete expression, a LIKE pattern with a
// wildcard inside the text, a value the column's type cannot be compared with (letters against a
// numeric column, text that is not a date against a date column).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "velmora/ado/Enums.h"
#include "velmora/runtime/Variant.h"

namespace velmora::ado {

// What the parser needs to know of a column: its position in a row and its type.
struct CriteriaColumn {
    std::int32_t index = 0;
    DataTypeEnum type = adEmpty;
};

class Criteria {
public:
    // Looks a column up by name (ignoring letter case); nullopt when there is none.
    using Resolver = std::function<std::optional<CriteriaColumn>(std::string_view name)>;

    // A Criteria with no expression: every row satisfies it and Text() is "".
    Criteria() = default;

    // Parses `text` against the columns `columns` knows. Raises runtime::Error 3001 as described
    // above; the resolver is called only during this call and is not kept.
    static Criteria Parse(std::string_view text, const Resolver& columns);

    // True when the row (its values in column order) satisfies the expression. A Null value never
    // satisfies a comparison other than "= Null" / "<> Null"; a column index beyond the end of the
    // row counts as a Null value. Never raises; for String values in text columns and values of
    // the column's own kind it allocates no memory when the texts are ASCII.
    bool Matches(std::span<const runtime::Variant> row) const;

    // The criteria text as it was given to Parse.
    const std::string& Text() const noexcept;

    // The parsed form (defined where the parser lives).
    struct Node;

private:
    std::shared_ptr<const Node> root_;
    std::string text_;
};

} // namespace velmora::ado
