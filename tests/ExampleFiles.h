#pragma once
// Test helpers that read the files of examples/ from the source tree and cut the sample SQL
// scripts into statements.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "velmora/runtime/Text.h"

namespace velmora::test {

// The folder examples/ of the source tree.
inline std::filesystem::path ExamplesDir() {
    return std::filesystem::path(__FILE__).parent_path().parent_path() / "examples";
}

// A file of examples/ (a path relative to it), read whole.
inline std::string ExampleFile(const std::string& relative) {
    const auto path = ExamplesDir() / relative;
    std::ifstream in(path, std::ios::binary);
    if (!in) ADD_FAILURE() << "cannot read " << path;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A script of examples/sample/.
inline std::string SampleScript(const std::string& name) { return ExampleFile("sample/" + name); }

// The statements of a script: comment lines dropped, statements ending in ";" at the end of a line.
inline std::vector<std::string> Statements(const std::string& script) {
    std::vector<std::string> statements;
    std::string current;
    std::istringstream lines(script);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string trimmed = runtime::Trim(line);
        if (trimmed.empty() || trimmed.rfind("--", 0) == 0) continue;
        current += line;
        current += '\n';
        if (trimmed.back() == ';') {
            current.erase(current.find_last_of(';'));
            statements.push_back(current);
            current.clear();
        }
    }
    return statements;
}

} // namespace velmora::test
