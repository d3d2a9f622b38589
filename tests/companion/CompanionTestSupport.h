#pragma once
// Helpers shared by the companion tests: a fresh temporary folder per test, writing files byte for
// byte, and catching a raised runtime::Error.
#include "ErrorCapture.h"
#include <gtest/gtest.h>

#include <stdlib.h>  // mkdtemp

#include <stdexcept>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include "velmora/runtime/Error.h"

namespace velmora::companion::test {

// A new empty folder under the system's temporary folder, removed with everything in it at the end.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "velmora-companion-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const noexcept { return path_; }

    // Writes `bytes` exactly (binary) to `relative` inside the folder, creating folders on the way;
    // returns the file's full path.
    std::filesystem::path Write(const std::filesystem::path& relative, std::string_view bytes) const {
        const std::filesystem::path full = path_ / relative;
        std::filesystem::create_directories(full.parent_path());
        std::ofstream out(full, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) throw std::runtime_error("cannot write " + full.string());
        return full;
    }

private:
    std::filesystem::path path_;
};

using velmora::test::ErrorOf;

} // namespace velmora::companion::test
