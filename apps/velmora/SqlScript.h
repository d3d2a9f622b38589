#pragma once
// SqlScript cuts an SQL script into its statements: each ends at a ";" outside quoted texts
// ('...', "..."), quoted names (`...`) and comments (-- to the end of the line, # to the end of
// the line, /* ... */). Comments and blank text between statements are dropped.
#include <string>
#include <string_view>
#include <vector>

class SqlScript {
public:
    static std::vector<std::string> Statements(std::string_view script);
};
