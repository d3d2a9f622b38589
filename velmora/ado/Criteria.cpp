/*
 * Turns a filter text such as `Qty > 5 AND Name LIKE 'ab%'` into a tree of comparisons and tests
 * rows of Variant values against it. Criteria::Parse runs a Parser, which first splits the whole
 * text into tokens and then builds the tree by recursive descent, looking up column names through
 * the caller's Resolver and converting literals to the form the column's type asks for.
 * Criteria::Matches walks the finished tree for one row, bringing the row value into the domain
 * stored in the comparison. Literal and row value must be prepared the same way (case folding,
 * dates read as month/day/year, True as -1), so a change to one side needs the matching change on
 * the other. Errors in the text are raised while parsing; a row value that cannot be converted
 * just makes its comparison false.
 */
#include "velmora/ado/Criteria.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "velmora/runtime/Conversions.h"
#include "velmora/runtime/DateTime.h"
#include "velmora/runtime/Error.h"
#include "velmora/runtime/Regional.h"
#include "velmora/runtime/Text.h"

namespace velmora::ado {

// The parsed expression: an AND or OR of child nodes, or one comparison. The tree is built once by
// the parser and only read afterwards.
struct Criteria::Node {
    // Compare is a leaf and uses only `compare`; And and Or use only `children`. The parser makes
    // a group only after seeing a joining keyword, so a group has at least two children.
    enum class Kind : std::uint8_t { And, Or, Compare };

    // What a comparison does with the row value.
    enum class Op : std::uint8_t { Eq, Ne, Lt, Gt, Le, Ge, Like, IsNull, NotNull };
    // How the row value and the literal are compared (chosen when parsing).
    enum class Domain : std::uint8_t { Text, Number, Date, Boolean };
    // The shape of a LIKE pattern once its wildcards are taken off.
    enum class LikeForm : std::uint8_t { All, Exact, Prefix, Suffix, Contains };

    // Which fields count depends on `op`: IsNull and NotNull need only `column`, Like reads `like`
    // and the folded text, and the other operators read `folded` in the Text domain or `number` in
    // the remaining ones.
    struct Comparison {
        std::int32_t column = 0;
        Op op = Op::Eq;
        Domain domain = Domain::Text;
        LikeForm like = LikeForm::Exact;
        bool foldedAscii = true;  // `folded` holds only ASCII bytes
        double number = 0;        // the literal of the Number, Date and Boolean domains
        std::string folded;       // the case-folded literal text (Text domain, LIKE needle)
    };

    Kind kind = Kind::Compare;
    std::vector<Node> children;  // And, Or
    Comparison compare;          // Compare
};

namespace {

using Node = Criteria::Node;
using Op = Node::Op;
using Domain = Node::Domain;
using LikeForm = Node::LikeForm;
using Comparison = Node::Comparison;
using runtime::Variant;
using runtime::VarType;

// Bounds the recursion of Expression and Factor, and with it the depth of the tree that Evaluate
// descends. Depth starts at 0, so 200 nested parentheses are accepted and the 201st is refused.
constexpr int MaxNesting = 200;

// ---------------------------------------------------------------------------------------------
// Text helpers

inline char AsciiLower(char c) noexcept { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// Tests eight bytes per step, then the remaining ones singly. The mask picks the top bit of each
// byte, which is set in every byte of a non-ASCII UTF-8 character.
bool IsAscii(std::string_view s) noexcept {
    const char* p = s.data();
    std::size_t n = s.size();
    while (n >= 8) {
        std::uint64_t w;
        // memcpy reads the eight bytes without requiring the text to be aligned for a 64-bit load.
        std::memcpy(&w, p, 8);
        if (w & 0x8080808080808080ull) return false;
        p += 8;
        n -= 8;
    }
    for (; n > 0; --n, ++p)
        if (static_cast<unsigned char>(*p) >= 0x80) return false;
    return true;
}

// `v` (ASCII) and `f` (already lower case) are equal ignoring ASCII letter case.
inline bool AsciiEqualsFolded(const char* v, const char* f, std::size_t n) noexcept {
    for (std::size_t i = 0; i < n; ++i)
        if (AsciiLower(v[i]) != f[i]) return false;
    return true;
}

// The comparisons of a row text with a case-folded literal. ASCII row texts are folded on the fly;
// other texts are folded with runtime::FoldCase (which composes accents) and compared whole.
bool FoldedEquals(std::string_view v, const Comparison& c) {
    // Folding ASCII keeps the length, so differing sizes settle the matter at once. An ASCII row
    // text cannot equal a literal whose folded form has non-ASCII bytes, hence the test of
    // foldedAscii first. This path allocates nothing, unlike FoldCase below.
    if (IsAscii(v)) return c.foldedAscii && v.size() == c.folded.size() && AsciiEqualsFolded(v.data(), c.folded.data(), v.size());
    return runtime::FoldCase(v) == c.folded;
}

bool FoldedStartsWith(std::string_view v, const Comparison& c) {
    if (IsAscii(v)) return c.foldedAscii && v.size() >= c.folded.size() && AsciiEqualsFolded(v.data(), c.folded.data(), c.folded.size());
    return runtime::FoldCase(v).starts_with(c.folded);
}

// The size test has to come before the pointer arithmetic: with a literal longer than the row
// text, `v.size() - n` would wrap around.
bool FoldedEndsWith(std::string_view v, const Comparison& c) {
    if (IsAscii(v)) {
        const std::size_t n = c.folded.size();
        return c.foldedAscii && v.size() >= n && AsciiEqualsFolded(v.data() + (v.size() - n), c.folded.data(), n);
    }
    return runtime::FoldCase(v).ends_with(c.folded);
}

// Needs a non-empty folded literal, because it reads f[0] and computes f.size() - 1. ParseLike
// ensures there is text between the wildcards by giving a pattern made only of wildcards the form
// All.
bool FoldedContains(std::string_view v, const Comparison& c) {
    const std::string& f = c.folded;
    if (IsAscii(v)) {
        if (!c.foldedAscii || f.size() > v.size()) return false;
        const char first = f[0];
        // The last start at which the literal still fits: a 10-byte text and a 3-byte literal give
        // 7. The size test above keeps the subtraction from wrapping.
        const std::size_t last = v.size() - f.size();
        if (first >= 'a' && first <= 'z') {
            // For a letter, setting the 0x20 bit folds exactly its upper-case form onto it, so the
            // scan for candidates needs no branch per byte.
            for (std::size_t i = 0; i <= last; ++i) {
                if ((v[i] | 0x20) != first) continue;
                if (AsciiEqualsFolded(v.data() + i + 1, f.data() + 1, f.size() - 1)) return true;
            }
            return false;
        }
        // A first character that is not a letter cannot use the bit trick: '[' with 0x20 set
        // becomes '{', so a literal starting with '{' would wrongly accept '['. AsciiLower changes
        // letters only.
        for (std::size_t i = 0; i <= last; ++i) {
            if (AsciiLower(v[i]) != first) continue;
            if (AsciiEqualsFolded(v.data() + i + 1, f.data() + 1, f.size() - 1)) return true;
        }
        return false;
    }
    return runtime::FoldCase(v).find(f) != std::string::npos;
}

// Only `s` is folded; `lowerWord` must already be lower case or upper-case letters in it never
// match.
bool EqualsAsciiWord(std::string_view s, std::string_view lowerWord) noexcept {
    if (s.size() != lowerWord.size()) return false;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (AsciiLower(s[i]) != lowerWord[i]) return false;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Numbers and dates, independent of the thread's Regional settings

enum class NumberText { Number, NotNumber, OutOfRange };

// Reads the whole of `s` as a number: optional sign, optional "$", digits with an optional "."
// decimal point, optional exponent. With `blanks`, spaces and tabs around it are allowed.
NumberText ScanNumber(std::string_view s, double& out, bool blanks) noexcept {
    if (blanks) {
        while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
        while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    }
    // takeDigits stops while at least 8 bytes are still free, which leaves room for the decimal
    // point, the 'e' and the exponent's sign that are stored without a check of their own.
    char buf[400];  // a literal with more digits than fit here is refused as out of range
    std::size_t n = 0;
    std::size_t i = 0;
    bool sign = false;
    // Accepts one sign in all, before or after the "$": "-$5" and "$-5" both give -5, while in
    // "-$-5" the second sign is left in place and the text ends up as NotNumber.
    auto takeSign = [&] {
        if (!sign && i < s.size() && (s[i] == '+' || s[i] == '-')) {
            // A plus sign is skipped rather than copied, because std::from_chars does not accept a
            // leading '+'.
            if (s[i] == '-') buf[n++] = '-';
            sign = true;
            ++i;
        }
    };
    takeSign();
    if (i < s.size() && s[i] == '$') {
        ++i;
        takeSign();
    }
    // Counts the digits before and after the point together, so "5." and ".5" are numbers and "."
    // is not.
    std::size_t digits = 0;
    auto takeDigits = [&] {
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            if (n + 8 >= sizeof buf) return false;
            buf[n++] = s[i++];
            ++digits;
        }
        return true;
    };
    if (!takeDigits()) return NumberText::OutOfRange;
    if (i < s.size() && s[i] == '.') {
        buf[n++] = s[i++];
        if (!takeDigits()) return NumberText::OutOfRange;
    }
    if (digits == 0) return NumberText::NotNumber;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        buf[n++] = 'e';
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) buf[n++] = s[i++];
        // Counted afresh so that the exponent needs digits of its own: "1e" and "1e+" are
        // NotNumber.
        digits = 0;
        if (!takeDigits()) return NumberText::OutOfRange;
        if (digits == 0) return NumberText::NotNumber;
    }
    // Anything left over disqualifies the whole text: "12abc" is not read as 12.
    if (i != s.size()) return NumberText::NotNumber;
    double d = 0;
    const auto r = std::from_chars(buf, buf + n, d);
    // The text has the shape of a number by now, so a failure here concerns its size; 1e999, for
    // example, comes out as OutOfRange. `out` is written only on success.
    if (r.ec != std::errc() || r.ptr != buf + n || !std::isfinite(d)) return NumberText::OutOfRange;
    out = d;
    return NumberText::Number;
}

// Folds both kinds of failure into false. ParseLiteral calls ScanNumber again when the error text
// has to tell a number out of range from something that is no number.
bool ReadNumber(std::string_view s, double& out, bool blanks) noexcept {
    return ScanNumber(s, out, blanks) == NumberText::Number;
}

// Shared by the literals in the criteria and the String values in rows, so the same date text
// means the same day on both sides whatever the thread's settings are.
const runtime::Regional& UsDates() {
    static const runtime::Regional us{};  // month/day/year, the default settings
    return us;
}

// ---------------------------------------------------------------------------------------------
// Row values seen in a comparison's domain (false: the value cannot take part)

bool ValueNumber(const Variant& v, double& out) noexcept {
    // True counts as -1, Empty as 0 and a date as its serial. A String takes part only if all of
    // it, apart from surrounding blanks, is a number. A false return makes the whole comparison
    // false, even for <>.
    switch (v.Type()) {
    case VarType::Byte: out = v.AsByte(); return true;
    case VarType::Integer: out = v.AsInteger(); return true;
    case VarType::Long: out = v.AsLong(); return true;
    case VarType::Single: out = v.AsSingle(); return true;
    case VarType::Double: out = v.AsDouble(); return true;
    case VarType::Currency: out = v.AsCurrency().ToDouble(); return true;
    case VarType::Boolean: out = v.AsBoolean() ? -1 : 0; return true;
    case VarType::Date: out = v.AsDate().serial; return true;
    case VarType::Empty: out = 0; return true;
    case VarType::String: return ReadNumber(v.AsString(), out, true);
    default: return false;
    }
}

// A value that is not a String goes through ValueNumber, so a plain number in the row is compared
// as a date serial.
bool ValueDate(const Variant& v, double& out) noexcept {
    if (!v.IsString()) return ValueNumber(v, out);
    // The function is noexcept, so an exception escaping from ParseDate would end the program; it
    // is turned into "cannot take part" instead.
    try {
        const auto d = runtime::ParseDate(v.AsString(), UsDates());
        if (!d) return false;
        out = d->serial;
        return true;
    } catch (...) {
        return false;
    }
}

// Reduces the value to -1 or 0, the same two numbers ParseLiteral stores: the words true and false
// in any letter case, otherwise a number, where any non-zero value counts as True. A String such
// as "yes" is neither and cannot take part.
bool ValueBoolean(const Variant& v, double& out) noexcept {
    if (v.IsString()) {
        const std::string& s = v.AsString();
        if (EqualsAsciiWord(s, "true")) { out = -1; return true; }
        if (EqualsAsciiWord(s, "false")) { out = 0; return true; }
    }
    double d = 0;
    if (!ValueNumber(v, d)) return false;
    out = d != 0 ? -1 : 0;
    return true;
}

// The text of a value that is not a String (CStr); false for objects and error values.
bool ValueText(const Variant& v, std::string& out) noexcept {
    switch (v.Type()) {
    case VarType::Object:
    case VarType::Error:
    case VarType::Null: return false;
    case VarType::Empty: out.clear(); return true;
    default:
        // A conversion that throws only excludes this value from the comparison; letting it out
        // would break the noexcept promise.
        try {
            out = runtime::CStr(v);
            return true;
        } catch (...) {
            return false;
        }
    }
}

// Compares two numbers, or the result of CompareText with 0. Like, IsNull and NotNull are decided
// by the callers and yield false here.
template <class T>
bool Ordered(Op op, const T& a, const T& b) noexcept {
    switch (op) {
    case Op::Eq: return a == b;
    case Op::Ne: return !(a == b);
    case Op::Lt: return a < b;
    case Op::Gt: return a > b;
    case Op::Le: return a <= b;
    case Op::Ge: return a >= b;
    default: return false;
    }
}

// Equality goes through FoldedEquals, which can work without allocating for ASCII text; only the
// ordering operators need CompareText.
bool TextMatches(const Comparison& c, std::string_view v) {
    if (c.op == Op::Like) {
        switch (c.like) {
        case LikeForm::All: return true;
        case LikeForm::Exact: return FoldedEquals(v, c);
        case LikeForm::Prefix: return FoldedStartsWith(v, c);
        case LikeForm::Suffix: return FoldedEndsWith(v, c);
        case LikeForm::Contains: return FoldedContains(v, c);
        }
        return false;
    }
    if (c.op == Op::Eq) return FoldedEquals(v, c);
    if (c.op == Op::Ne) return !FoldedEquals(v, c);
    // The sign of the result carries the order: for `<`, a negative result means the row text
    // sorts before the literal, and comparing it with 0 gives true.
    return Ordered(c.op, runtime::CompareText(v, c.folded), 0);
}

bool Test(const Comparison& c, std::span<const Variant> row) {
    // The detour through uint32 makes a negative column huge, -1 becoming 4294967295, so the
    // single bounds test below covers both ends. A column outside the row is then treated as Null.
    const auto index = static_cast<std::size_t>(static_cast<std::uint32_t>(c.column));
    const Variant* v = index < row.size() ? &row[index] : nullptr;
    const bool isNull = v == nullptr || v->IsNull();
    if (c.op == Op::IsNull) return isNull;
    // Null fails every operator except IS NULL. So `Qty <> 5` does not match a row whose Qty is
    // Null, and a filter wanting such rows must add `OR Qty IS NULL`.
    if (isNull) return false;
    if (c.op == Op::NotNull) return true;

    // Values that are not Strings are compared by their CStr text here, which lets LIKE work on a
    // number column too.
    if (c.op == Op::Like || c.domain == Domain::Text) {
        if (v->IsString()) return TextMatches(c, v->AsString());
        std::string text;
        if (!ValueText(*v, text)) return false;
        return TextMatches(c, text);
    }
    double d = 0;
    switch (c.domain) {
    case Domain::Number:
        if (!ValueNumber(*v, d)) return false;
        break;
    case Domain::Date:
        if (!ValueDate(*v, d)) return false;
        break;
    case Domain::Boolean:
        if (!ValueBoolean(*v, d)) return false;
        break;
    case Domain::Text: return false;
    }
    // Both sides are doubles by now, in the same domain: numbers, date serials, or -1 and 0. In
    // the Boolean domain True therefore sorts before False.
    return Ordered(c.op, d, c.number);
}

// Children are tested from left to right, and the first one that settles the result ends the walk.
// The recursion is as deep as the tree, which the parser limits through MaxNesting.
bool Evaluate(const Node& n, std::span<const Variant> row) {
    switch (n.kind) {
    case Node::Kind::Compare: return Test(n.compare, row);
    case Node::Kind::And:
        for (const Node& child : n.children)
            if (!Evaluate(child, row)) return false;
        return true;
    case Node::Kind::Or:
        for (const Node& child : n.children)
            if (Evaluate(child, row)) return true;
        return false;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Column types

enum class ColumnClass { Text, Number, Date, Boolean, Other };

// Decides how ParseLiteral reads a literal. Types not listed become Other, where the way the
// literal is written picks the domain instead of the column.
ColumnClass Classify(DataTypeEnum t) noexcept {
    switch (t) {
    case adChar:
    case adVarChar:
    case adWChar:
    case adVarWChar:
    case adLongVarChar:
    case adLongVarWChar:
    case adBSTR:
    case adGUID: return ColumnClass::Text;
    case adTinyInt:
    case adUnsignedTinyInt:
    case adUnsignedSmallInt:
    case adUnsignedInt:
    case adBigInt:
    case adUnsignedBigInt:
    case adSmallInt:
    case adInteger:
    case adSingle:
    case adDouble:
    case adCurrency:
    case adDecimal:
    case adNumeric:
    case adVarNumeric: return ColumnClass::Number;
    case adDate:
    case adDBDate:
    case adDBTime:
    case adDBTimeStamp: return ColumnClass::Date;
    case adBoolean: return ColumnClass::Boolean;
    default: return ColumnClass::Other;
    }
}

// Words for error messages. Other gives an empty string, and ParseLiteral then says just "column"
// without a type in front.
const char* ClassName(ColumnClass k) noexcept {
    switch (k) {
    case ColumnClass::Text: return "text";
    case ColumnClass::Number: return "numeric";
    case ColumnClass::Date: return "date";
    case ColumnClass::Boolean: return "Boolean";
    case ColumnClass::Other: return "";
    }
    return "";
}

// ---------------------------------------------------------------------------------------------
// Lexer

enum class Tok : std::uint8_t { End, LParen, RParen, Op, Quoted, Hash, Bracket, Word };

// A Word may be a bare name, a keyword, a number, or True or False; the lexer does not tell them
// apart, and the parser decides by where the word stands.
struct Token {
    Tok kind = Tok::End;
    Op op = Op::Eq;
    std::size_t pos = 0;  // byte offset in the criteria text
    std::size_t len = 0;  // bytes of the criteria text the token spans
    std::string text;     // the name, the word, or the literal's text (quotes undone)
};

inline bool IsBlank(char c) noexcept { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// Signs, '.' and '$' do not end a word, so -1.5e+3 and $5 each arrive as one token. The characters
// listed here must also have a case in Lex; see the default branch there.
inline bool EndsWord(char c) noexcept {
    return IsBlank(c) || c == '(' || c == ')' || c == '\'' || c == '#' || c == '=' || c == '<' || c == '>' ||
           c == '[' || c == ']';
}

// Bytes from 0x80 up are accepted, so accented and other non-ASCII UTF-8 names need no brackets.
inline bool IsNameChar(char c) noexcept {
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Only selects between two error texts for numeric columns: 'abc' is reported as letters, while
// '1,5' is reported as not being a number.
bool HasLetters(std::string_view s) noexcept {
    for (char c : s) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
    }
    return false;
}

const char* OpText(Op op) noexcept {
    switch (op) {
    case Op::Eq: return "=";
    case Op::Ne: return "<>";
    case Op::Lt: return "<";
    case Op::Gt: return ">";
    case Op::Le: return "<=";
    case Op::Ge: return ">=";
    case Op::Like: return "LIKE";
    case Op::IsNull: return "IS NULL";
    case Op::NotNull: return "IS NOT NULL";
    }
    return "";
}

// Lex fills the token list completely before the recursive descent starts, and nothing is added
// afterwards. The descent relies on this, as it holds references into the list across further
// calls of Take.
class Parser {
public:
    Parser(std::string_view text, const Criteria::Resolver& columns) : src_(text), columns_(columns) {}

    Node Run() {
        Lex();
        // Lex adds an End token in any case, so a single token means the text was empty or held
        // only blanks.
        if (tokens_.size() == 1) Fail("empty criteria text \"" + std::string(src_) + "\"");
        Node root = Expression(0);
        // Expression stops at the first token it cannot use. Unless that is End, the text goes on
        // after a complete comparison, as in "a = 1)" or "a = 1 b = 2".
        const Token& t = Peek();
        if (t.kind == Tok::RParen) FailAt(t.pos, "')' without a matching '('");
        if (t.kind != Tok::End)
            FailAt(t.pos, "unexpected " + Show(t), "a complete comparison must be followed by AND, OR or the end");
        return root;
    }

private:
    [[noreturn]] void Fail(std::string description) const {
        throw runtime::Error(adErr::InvalidArgument, std::move(description), "Criteria");
    }

    // "<problem> at position N of the criteria "<text>"[: <hint>]"; N counts characters from 1.
    [[noreturn]] void FailAt(std::size_t byte, const std::string& problem, const std::string& hint = {}) const {
        // Counts UTF-8 characters by skipping continuation bytes, those of the form 10xxxxxx. In
        // "é = 1" the '=' is at byte offset 3, yet it is reported as position 3 because é takes
        // two bytes.
        std::size_t position = 1;
        for (std::size_t i = 0; i < byte && i < src_.size(); ++i)
            if ((static_cast<unsigned char>(src_[i]) & 0xC0) != 0x80) ++position;
        std::string d = problem + " at position " + std::to_string(position) + " of the criteria \"" + std::string(src_) + "\"";
        if (!hint.empty()) d += ": " + hint;
        Fail(std::move(d));
    }

    std::string Show(const Token& t) const {
        if (t.kind == Tok::End) return "the end of the criteria";
        // Cut from the criteria text rather than taken from `text`, so the message shows the
        // quotes, brackets and letter case as they were typed.
        const std::string written(src_.substr(t.pos, t.len));
        // Quoted texts, #values# and [names] show as written; other tokens get quotes around them.
        if (t.kind == Tok::Quoted || t.kind == Tok::Hash || t.kind == Tok::Bracket) return written;
        return "'" + written + "'";
    }

    void Push(Tok kind, std::size_t pos, std::size_t len, std::string text = {}, Op op = Op::Eq) {
        Token t;
        t.kind = kind;
        t.op = op;
        t.pos = pos;
        t.len = len;
        t.text = std::move(text);
        tokens_.push_back(std::move(t));
    }

    void Lex() {
        const std::size_t n = src_.size();
        std::size_t i = 0;
        while (i < n) {
            const char c = src_[i];
            if (IsBlank(c)) { ++i; continue; }
            const std::size_t start = i;
            switch (c) {
            case '(': Push(Tok::LParen, i, 1); ++i; continue;
            case ')': Push(Tok::RParen, i, 1); ++i; continue;
            case '=': Push(Tok::Op, i, 1, {}, Op::Eq); ++i; continue;
            case '<':
                // The two-character operators are tried first; otherwise "<=" would be read as '<'
                // followed by a separate '='.
                if (i + 1 < n && src_[i + 1] == '>') { Push(Tok::Op, i, 2, {}, Op::Ne); i += 2; }
                else if (i + 1 < n && src_[i + 1] == '=') { Push(Tok::Op, i, 2, {}, Op::Le); i += 2; }
                else { Push(Tok::Op, i, 1, {}, Op::Lt); ++i; }
                continue;
            case '>':
                if (i + 1 < n && src_[i + 1] == '=') { Push(Tok::Op, i, 2, {}, Op::Ge); i += 2; }
                else { Push(Tok::Op, i, 1, {}, Op::Gt); ++i; }
                continue;
            case '\'': {
                std::string text;
                ++i;
                for (;;) {
                    if (i >= n)
                        FailAt(start, "unclosed quote", "a text value ends with a quote, and a quote inside it is written ''");
                    if (src_[i] == '\'') {
                        // A doubled quote stands for one quote inside the text: 'it''s' gives
                        // it's. A single quote ends the value.
                        if (i + 1 < n && src_[i + 1] == '\'') { text.push_back('\''); i += 2; continue; }
                        ++i;
                        break;
                    }
                    text.push_back(src_[i++]);
                }
                Push(Tok::Quoted, start, i - start, std::move(text));
                continue;
            }
            case '#': {
                // There is no way to write a '#' inside such a value; the next one closes it.
                const auto close = src_.find('#', i + 1);
                if (close == std::string_view::npos) FailAt(start, "unclosed '#'", "a #value# ends with another #");
                Push(Tok::Hash, start, close + 1 - start, std::string(src_.substr(i + 1, close - i - 1)));
                i = close + 1;
                continue;
            }
            case '[': {
                const auto close = src_.find(']', i + 1);
                if (close == std::string_view::npos) FailAt(start, "unclosed '['", "a column name in brackets ends with ]");
                if (close == i + 1) FailAt(start, "empty column name '[]'");
                Push(Tok::Bracket, start, close + 1 - start, std::string(src_.substr(i + 1, close - i - 1)));
                i = close + 1;
                continue;
            }
            case ']': FailAt(i, "']' without a matching '['");
            // Every character for which EndsWord is true is handled above, so the loop below takes
            // at least one byte. A character added to EndsWord without a case here would produce
            // empty words without end.
            default: break;
            }
            while (i < n && !EndsWord(src_[i])) ++i;
            Push(Tok::Word, start, i - start, std::string(src_.substr(start, i - start)));
        }
        // The closing token lets Peek work without a bounds test, and its position makes errors at
        // the end point just past the last character.
        Push(Tok::End, n, 0);
    }

    const Token& Peek() const { return tokens_[next_]; }
    // Never steps past End, so taking again at the end returns End once more instead of running
    // off the list.
    const Token& Take() {
        const Token& t = tokens_[next_];
        if (t.kind != Tok::End) ++next_;
        return t;
    }

    // Brackets keep a name from being taken for a keyword: [and] is a Bracket token, not a Word.
    bool PeekKeyword(std::string_view lower) const {
        const Token& t = Peek();
        return t.kind == Tok::Word && EqualsAsciiWord(t.text, lower);
    }

    // A child of the group's own kind gives up its children instead of being nested: `a = 1 OR (b
    // = 2 OR c = 3)` becomes one Or with three children. The result and the order of tests stay
    // the same, and the tree stays flatter.
    static void Append(Node& group, Node child) {
        if (child.kind == group.kind) {
            for (Node& c : child.children) group.children.push_back(std::move(c));
        } else {
            group.children.push_back(std::move(child));
        }
    }

    // A chain of `item`s joined by `keyword`: the item alone, or a group of kind `kind`.
    template <class Item>
    Node Chain(Node::Kind kind, std::string_view keyword, Item item) {
        Node first = item();
        // Without a joining keyword the item is returned as it is, so a lone comparison is not
        // wrapped in a group.
        if (!PeekKeyword(keyword)) return first;
        Node group;
        group.kind = kind;
        Append(group, std::move(first));
        while (PeekKeyword(keyword)) {
            Take();
            Append(group, item());
        }
        return group;
    }

    // OR is the outer chain, so AND binds tighter: `a = 1 OR b = 2 AND c = 3` becomes Or(a, And(b,
    // c)). `depth` grows only with parentheses, not with the length of a chain.
    Node Expression(int depth) {
        return Chain(Node::Kind::Or, "or", [&] { return Chain(Node::Kind::And, "and", [&] { return Factor(depth); }); });
    }

    Node Factor(int depth) {
        const Token& t = Peek();
        if (t.kind == Tok::LParen) {
            const std::size_t open = t.pos;
            if (depth >= MaxNesting) FailAt(open, "parentheses nested too deeply");
            Take();
            Node inner = Expression(depth + 1);
            const Token& close = Peek();
            if (close.kind != Tok::RParen) {
                // Reported at the opening parenthesis, since that is the one lacking its partner;
                // the end of the text would say nothing about which one it is.
                if (close.kind == Tok::End) FailAt(open, "'(' without a matching ')'");
                FailAt(close.pos, "unexpected " + Show(close), "expected AND, OR or ')'");
            }
            Take();
            return inner;
        }
        Node leaf;
        leaf.kind = Node::Kind::Compare;
        leaf.compare = ParseComparison();
        return leaf;
    }

    // column operator value
    Comparison ParseComparison() {
        const Token& nameTok = Take();
        std::string name;
        if (nameTok.kind == Tok::Bracket) {
            name = nameTok.text;
        } else if (nameTok.kind == Tok::Word) {
            // Only AND and OR are refused as bare names, because there they mean that a comparison
            // was left out, as in "a = 1 AND OR b = 2". A column really called that can be written
            // as [and].
            if (EqualsAsciiWord(nameTok.text, "and") || EqualsAsciiWord(nameTok.text, "or"))
                FailAt(nameTok.pos, "missing comparison before " + Show(nameTok));
            for (char ch : nameTok.text)
                if (!IsNameChar(ch))
                    FailAt(nameTok.pos, "invalid column name " + Show(nameTok),
                           "a name with characters other than letters, digits and _ goes in [brackets]");
            name = nameTok.text;
        } else if (nameTok.kind == Tok::End) {
            // Take does not advance on End, so next_ still points at it and the token before is at
            // next_ - 1. A Word there is the AND or OR that lacks its right side; after '(' the
            // shorter message is used.
            const bool afterJoin = next_ > 0 && tokens_[next_ - 1].kind == Tok::Word;
            FailAt(nameTok.pos, afterJoin ? "missing comparison after " + Show(tokens_[next_ - 1]) : "missing comparison");
        } else {
            FailAt(nameTok.pos, "expected a column name, found " + Show(nameTok));
        }

        // Names are resolved once, here; the comparison keeps just the index, so Matches does no
        // lookups by name. With an empty Resolver every name is unknown.
        std::optional<CriteriaColumn> column;
        if (columns_) column = columns_(name);
        if (!column) FailAt(nameTok.pos, "unknown column '" + name + "'");
        Comparison c;
        c.column = column->index;

        // Operator.
        const Token& opTok = Take();
        if (opTok.kind == Tok::Op) {
            c.op = opTok.op;
        } else if (opTok.kind == Tok::Word && EqualsAsciiWord(opTok.text, "like")) {
            c.op = Op::Like;
        } else if (opTok.kind == Tok::Word && EqualsAsciiWord(opTok.text, "is")) {
            bool negated = false;
            if (PeekKeyword("not")) {
                Take();
                negated = true;
            }
            const Token& nullTok = Take();
            if (!(nullTok.kind == Tok::Word && EqualsAsciiWord(nullTok.text, "null")))
                FailAt(nullTok.pos, "expected NULL after " + std::string(negated ? "IS NOT" : "IS") + ", found " + Show(nullTok));
            c.op = negated ? Op::NotNull : Op::IsNull;
            // Returns before a value is read, since IS [NOT] NULL has no literal.
            return c;
        } else {
            FailAt(opTok.pos, "missing operator after column '" + name + "', found " + Show(opTok),
                   "expected =, <>, <, >, <=, >=, LIKE or IS");
        }
        const std::size_t opPos = opTok.pos;

        // Value.
        const Token& v = Take();
        // A name in brackets is not accepted as a value, so two columns cannot be compared with
        // each other.
        if (v.kind != Tok::Quoted && v.kind != Tok::Hash && v.kind != Tok::Word)
            FailAt(v.pos, "missing value after '" + std::string(OpText(c.op)) + "'",
                   "found " + Show(v));
        if (v.kind == Tok::Word && (EqualsAsciiWord(v.text, "and") || EqualsAsciiWord(v.text, "or")))
            FailAt(v.pos, "missing value after '" + std::string(OpText(c.op)) + "'", "found " + Show(v));

        // Only the bare word counts; the quoted 'null' is ordinary text.
        const bool isNull = v.kind == Tok::Word && EqualsAsciiWord(v.text, "null");
        if (isNull) {
            // `= Null` and `<> Null` are turned into the two Null tests. Left as ordinary
            // comparisons they could never match a Null row, because Test rejects Null before
            // comparing.
            if (c.op == Op::Eq) c.op = Op::IsNull;
            else if (c.op == Op::Ne) c.op = Op::NotNull;
            else FailAt(opPos, "Null compared with '" + std::string(OpText(c.op)) + "'", "Null can only be used with = and <>");
            return c;
        }
        if (c.op == Op::Like) {
            ParseLike(c, v);
            return c;
        }
        ParseLiteral(c, column->type, name, v);
        return c;
    }

    void SetText(Comparison& c, std::string_view text) {
        c.domain = Domain::Text;
        c.folded = runtime::FoldCase(text);
        // Taken from the folded text, not the text as written, because the folded bytes are what
        // the Folded… functions compare.
        c.foldedAscii = IsAscii(c.folded);
    }

    void ParseLike(Comparison& c, const Token& v) {
        // A bare number is accepted without quotes, so `LIKE 12` works as an exact match with
        // "12". Other bare words, such as abc*, must be quoted.
        const bool numberWord = v.kind == Tok::Word && [&] { double d; return ReadNumber(v.text, d, false); }();
        if (v.kind == Tok::Word && !numberWord)
            FailAt(v.pos, "LIKE pattern " + Show(v) + " is not in quotes", "write the pattern as 'text', e.g. 'abc%'");
        std::string_view p = v.text;
        auto wild = [](char ch) { return ch == '*' || ch == '%'; };
        bool lead = false;
        bool trail = false;
        // Whole runs of wildcards are removed: '**ab%' leaves ab with both flags set. For '%'
        // alone the first loop takes everything, so only `lead` is set.
        while (!p.empty() && wild(p.front())) { p.remove_prefix(1); lead = true; }
        while (!p.empty() && wild(p.back())) { p.remove_suffix(1); trail = true; }
        for (char ch : p)
            if (wild(ch))
                FailAt(v.pos, "wildcard inside the LIKE pattern " + Show(v),
                       "* and % are allowed only at the start and at the end of the pattern");
        SetText(c, p);
        // Must come first, as '%' would otherwise count as Suffix with an empty text. An empty
        // pattern without wildcards is not All but Exact, and matches only empty texts.
        if (p.empty() && (lead || trail)) c.like = LikeForm::All;
        else if (lead && trail) c.like = LikeForm::Contains;
        else if (lead) c.like = LikeForm::Suffix;
        else if (trail) c.like = LikeForm::Prefix;
        else c.like = LikeForm::Exact;
    }

    // The literal of an ordinary comparison, read as the column's type asks.
    void ParseLiteral(Comparison& c, DataTypeEnum type, const std::string& name, const Token& v) {
        const ColumnClass cls = Classify(type);
        const bool quoted = v.kind == Tok::Quoted || v.kind == Tok::Hash;
        const bool isTrue = v.kind == Tok::Word && EqualsAsciiWord(v.text, "true");
        const bool isFalse = v.kind == Tok::Word && EqualsAsciiWord(v.text, "false");
        double number = 0;
        // Also stores the value in `number`, which the cases below use directly for a literal
        // written without quotes.
        const bool isNumber = v.kind == Tok::Word && ReadNumber(v.text, number, false);
        const std::string column =
            (cls == ColumnClass::Other ? std::string() : std::string(ClassName(cls)) + " ") + "column '" + name + "'";

        // Every path through this block raises an error. After it, a literal without quotes is
        // known to be True, False or a number, and the cases below count on that.
        if (v.kind == Tok::Word && !isTrue && !isFalse && !isNumber) {
            if (ScanNumber(v.text, number, false) == NumberText::OutOfRange)
                FailAt(v.pos, "the number " + Show(v) + " is out of range");
            if (cls == ColumnClass::Boolean)
                FailAt(v.pos, "the value " + Show(v) + " compared with the " + column + " is not True, False or a number");
            if (cls == ColumnClass::Number && HasLetters(v.text))
                FailAt(v.pos, "letters compared with the " + column,
                       "the value " + Show(v) + " is not a number, and a record set cannot compare letters with a numeric column");
            if (cls == ColumnClass::Number)
                FailAt(v.pos, "the value " + Show(v) + " compared with the " + column + " is not a number");
            if (cls == ColumnClass::Date)
                FailAt(v.pos, "the value " + Show(v) + " compared with the " + column + " is not in #...#",
                       "write dates as #month/day/year# or #year-month-day#");
            FailAt(v.pos, "the text value " + Show(v) + " is not in quotes", "write text values as 'text'");
        }

        switch (cls) {
        case ColumnClass::Text:
            // A number without quotes keeps its spelling: `Code = 007` compares with the text
            // "007", not "7".
            SetText(c, quoted ? std::string_view(v.text) : isTrue ? "True" : isFalse ? "False" : std::string_view(v.text));
            return;
        case ColumnClass::Number: {
            c.domain = Domain::Number;
            if (isTrue) number = -1;
            else if (isFalse) number = 0;
            else if (quoted && !ReadNumber(v.text, number, true)) {
                if (ScanNumber(v.text, number, true) == NumberText::OutOfRange)
                    FailAt(v.pos, "the number " + Show(v) + " is out of range");
                if (HasLetters(v.text))
                    FailAt(v.pos, "letters compared with the " + column,
                           "the value " + Show(v) + " is not a number, and a record set cannot compare letters with a numeric column");
                FailAt(v.pos, "the value " + Show(v) + " compared with the " + column + " is not a number");
            }
            c.number = RoundForColumn(number, type);
            return;
        }
        case ColumnClass::Date:
            c.domain = Domain::Date;
            if (isTrue || isFalse) FailAt(v.pos, "a Boolean value compared with the " + column);
            // Without quotes the literal is a number at this point and serves as the date serial
            // itself. Quoted or between #, it is parsed, so #1/2/2024# is January 2.
            if (quoted) {
                std::optional<runtime::Date> d;
                try {
                    d = runtime::ParseDate(v.text, UsDates());
                } catch (const runtime::Error&) {
                    d.reset();
                }
                if (!d)
                    FailAt(v.pos, "the value " + Show(v) + " compared with the " + column + " is not a date",
                           "dates are read as month/day/year or year-month-day, with an optional time");
                number = d->serial;
            }
            c.number = number;
            return;
        case ColumnClass::Boolean:
            c.domain = Domain::Boolean;
            if (isTrue) number = -1;
            else if (isFalse) number = 0;
            else if (quoted) {
                if (EqualsAsciiWord(v.text, "true")) number = -1;
                else if (EqualsAsciiWord(v.text, "false")) number = 0;
                else if (!ReadNumber(v.text, number, true))
                    FailAt(v.pos, "the value " + Show(v) + " compared with the " + column + " is not True, False or a number");
            }
            // Reduced to -1 or 0 as in ValueBoolean; a literal 5 stored unchanged would never
            // equal a True row.
            c.number = number != 0 ? -1 : 0;
            return;
        // With no usable column type, the literal chooses: True and False compare as Boolean, a
        // bare number as a number, a readable #date# as a date, and the rest as text, including a
        // #value# that is no date.
        case ColumnClass::Other:
            if (isTrue || isFalse) {
                c.domain = Domain::Boolean;
                c.number = isTrue ? -1 : 0;
            } else if (isNumber) {
                c.domain = Domain::Number;
                c.number = number;
            } else if (v.kind == Tok::Hash) {
                std::optional<runtime::Date> d;
                try {
                    d = runtime::ParseDate(v.text, UsDates());
                } catch (const runtime::Error&) {
                    d.reset();
                }
                if (d) {
                    c.domain = Domain::Date;
                    c.number = d->serial;
                } else {
                    SetText(c, v.text);
                }
            } else {
                SetText(c, v.text);
            }
            return;
        }
    }

    // A numeric literal as a column of the type holds it: Single columns keep single precision and
    // Currency columns four decimals (rounded half to even), so equal values compare equal.
    static double RoundForColumn(double x, DataTypeEnum type) noexcept {
        // A Single holding 0.1 widens to about 0.1000000015, which differs from the double 0.1;
        // narrowing the literal first makes the two equal. The range test comes before the cast
        // because converting a double beyond float's range is undefined.
        if (type == adSingle && std::fabs(x) <= std::numeric_limits<float>::max())
            return static_cast<double>(static_cast<float>(x));
        // With four decimals, 0.03125 scales to 312.5, rounds to the even 312 and becomes 0.0312.
        // Larger magnitudes are passed on unrounded.
        if (type == adCurrency && std::fabs(x) < 9.0e14)
            return std::nearbyint(x * runtime::Currency::Scale) / runtime::Currency::Scale;
        return x;
    }

    // A view of the caller's text, and below it a reference to the caller's Resolver: both must
    // outlive the Parser, which holds in Parse, where it is a temporary used within one
    // expression.
    std::string_view src_;
    const Criteria::Resolver& columns_;
    std::vector<Token> tokens_;
    std::size_t next_ = 0;
};

} // namespace

// Keeps its own copy of the text, and needs the Resolver only during this call. If parsing raises
// an error, no Criteria is returned. The tree is const once built, so testing rows does not change
// it.
Criteria Criteria::Parse(std::string_view text, const Resolver& columns) {
    Criteria c;
    c.text_ = std::string(text);
    c.root_ = std::make_shared<const Node>(Parser(text, columns).Run());
    return c;
}

bool Criteria::Matches(std::span<const runtime::Variant> row) const {
    // A Criteria that was never parsed accepts every row. An empty text given to Parse is
    // different: it raises an error.
    if (!root_) return true;
    return Evaluate(*root_, row);
}

const std::string& Criteria::Text() const noexcept { return text_; }

} // namespace velmora::ado
