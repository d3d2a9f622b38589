#pragma once
// LiteralSQL is the one rule by which the library writes a value into the SQL text it generates
// for MySQL and MariaDB (the INSERT and UPDATE statements of the sections, and any other statement
// the library has to build as text). Every value goes through it, so that a server reads back
// exactly the value given and nothing in a value can end the literal early or change what the
// statement does. It is a free function with no state of its own; it reads the thread's
// mApp::EscaparBarrasSQL.
//
// The rule, by the delimiter the caller passes (a field's SepTD, a section's SepLlave):
//   - Non-empty delimiter: the value as a quoted text literal. The literal is always written
//     between apostrophes ("'"), the only quote that is a text literal in every SQL mode (a
//     double quote is a name under ANSI_QUOTES, and any other character is no quote at all); the
//     fields' and key tables' delimiters are "'" anyway. Inside it every apostrophe is doubled.
//     With mApp::EscaparBarrasSQL on (the default, for sessions in the servers' default SQL mode)
//     every backslash is also written as \\ and every NUL character as \0, because there a
//     backslash escapes the character after it; with it off (sessions with NO_BACKSLASH_ESCAPES)
//     backslashes and NUL are written as they are. Every other byte - line breaks, ";", "--",
//     "/*", multi-byte UTF-8 - is written unchanged: inside the literal it is plain text.
//   - Empty delimiter: the value is written bare when it is a plain number - an optional sign,
//     digits with at most one "." (at least one digit), an optional exponent "E" with optional
//     sign and digits: 12, -3.5, .5, 1E5 - or one of the words TRUE, FALSE and NULL in any letter
//     case. Anything else, the empty value included, is written as a quoted text literal as
//     above ('' for the empty value). Other bare words are never written: a bare word would be a
//     column name or an expression to the server, and "5--" would start a comment.
// Never raises.
#include <string>
#include <string_view>

namespace velmora::context {

// The literal of `value` with `delimiter` ("'" or "", see above).
std::string LiteralSQL(std::string_view value, std::string_view delimiter);

// The same literal appended to `out` (for statements built piece by piece).
void AppendLiteralSQL(std::string& out, std::string_view value, std::string_view delimiter);

// The same, with the backslash rule given by the caller instead of read from
// mApp::EscaparBarrasSQL (for code that writes many literals of one statement and reads the switch
// once).
void AppendLiteralSQL(std::string& out, std::string_view value, std::string_view delimiter, bool escaparBarras);

} // namespace velmora::context
