#pragma once
// The data directory of the benchmarks' embedded database. A process serves one directory, so
// every benchmark uses the one already running, or starts it on a temporary directory that is
// removed after the database library has stopped (the directory object is created before the
// library starts, so it is destroyed after the library's exit handler ran).
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

#include "velmora/ado/EmbeddedServer.h"

namespace velmora::bench {

inline std::string BenchDataDirectory() {
    struct TempDir {
        std::string path;
        TempDir() {
            std::string pattern = "/tmp/velmora-bench-XXXXXX";
            if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
            path = pattern;
        }
        ~TempDir() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    };
    const std::string running = ado::EmbeddedServer::DataDirectory();
    if (!running.empty()) return running;
    static TempDir temp;
    return temp.path;
}

} // namespace velmora::bench
