/*
 * Splits a script in one pass over its characters, building the current statement until a
 * semicolon or the end. Comments and quoted texts are consumed whole, so a semicolon inside them
 * never reaches the test that ends a statement.
 */
#include "SqlScript.h"

namespace {

bool Blank(std::string_view s) {
    for (char c : s)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return false;
    return true;
}

} // namespace

std::vector<std::string> SqlScript::Statements(std::string_view script) {
    std::vector<std::string> out;
    std::string current;
    const std::size_t n = script.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char c = script[i];
        if ((c == '-' && i + 1 < n && script[i + 1] == '-') || c == '#') {
            while (i < n && script[i] != '\n') ++i;
            // The skip stops on the line break and the loop then steps over it, so it is added
            // back to keep the neighbouring words apart.
            current += '\n';
            continue;
        }
        if (c == '/' && i + 1 < n && script[i + 1] == '*') {
            i += 2;
            while (i + 1 < n && !(script[i] == '*' && script[i + 1] == '/')) ++i;
            ++i;
            current += ' ';
            continue;
        }
        if (c == '\'' || c == '"' || c == '`') {
            current += c;
            for (++i; i < n; ++i) {
                current += script[i];
                // A backslash takes the next character with it, so \' does not close the text;
                // inside backticks it is an ordinary character.
                if (script[i] == '\\' && c != '`' && i + 1 < n) {
                    current += script[++i];
                } else if (script[i] == c) {
                    if (i + 1 < n && script[i + 1] == c) current += script[++i];  // doubled quote
                    else break;
                }
            }
            continue;
        }
        if (c == ';') {
            if (!Blank(current)) out.push_back(current);
            current.clear();
            continue;
        }
        current += c;
    }
    // The last statement may lack its semicolon.
    if (!Blank(current)) out.push_back(current);
    for (auto& s : out) {
        const auto first = s.find_first_not_of(" \t\r\n");
        const auto last = s.find_last_not_of(" \t\r\n");
        s = s.substr(first, last - first + 1);
    }
    return out;
}
