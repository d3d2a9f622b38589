#pragma once
// TestDatabase is where the database tests of a test process run, shared by every test of the
// process:
//   - by default an embedded database in a fresh temporary data directory of this process
//     (/tmp/velmora-test-XXXXXX, removed when the process exits), database "velmora_test", engine
//     Aria (an empty directory starts in well under a second);
//   - when the environment variable VELMORA_TEST_SERVER holds a server connection string
//     ("Server=127.0.0.1;Port=3306;User=root;Password=..." without Database), the tests run on
//     that server in a database of their own, "velmora_test_<pid>", created on first use and
//     dropped when the process exits.
// Tests call Connect() for an open connection on it; each call opens a new session.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "velmora/ado/Connection.h"
#include "velmora/ado/Recordset.h"

namespace velmora::dbtest {

class TestDatabase {
public:
    static TestDatabase& Instance() {
        static TestDatabase db;
        return db;
    }

    // True when the tests run on a server (VELMORA_TEST_SERVER), false for the embedded database.
    bool IsServer() const { return !server_.empty(); }
    // The temporary data directory of the embedded database ("" on a server).
    const std::string& Directory() const { return directory_; }
    // The database the tests use.
    const std::string& Database() const { return database_; }
    // The connection string of the tests' database (which exists once this returns).
    const std::string& ConnectionString() {
        EnsureCreated();
        return connection_;
    }

    // A new open connection on the tests' database.
    std::shared_ptr<ado::Connection> Connect() {
        EnsureCreated();
        auto c = std::make_shared<ado::Connection>();
        c->Open(connection_);
        return c;
    }

    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

private:
    // On a server, creates the tests' database on first use (dropped when the process exits).
    void EnsureCreated() {
        if (IsServer() && !created_) {
            ado::Connection admin;
            admin.Open(server_);
            admin.Execute("CREATE DATABASE IF NOT EXISTS `" + database_ + "` CHARACTER SET utf8mb4");
            created_ = true;
            // Registered after the library's own exit handler, so it runs before the library stops.
            std::atexit([] { Instance().Drop(); });
        }
    }

    TestDatabase() {
        if (const char* s = std::getenv("VELMORA_TEST_SERVER"); s && *s) {
            server_ = s;
            database_ = "velmora_test_" + std::to_string(::getpid());
            connection_ = server_ + ";Database=" + database_;
        } else {
            std::string pattern = "/tmp/velmora-test-XXXXXX";
            if (::mkdtemp(pattern.data()) == nullptr) std::abort();
            directory_ = pattern;
            database_ = "velmora_test";
            connection_ = "embedded:" + directory_ + ";Database=" + database_ + ";Engine=Aria";
        }
    }
    // Constructed before the library starts, so destroyed after it stopped: the directory is free.
    ~TestDatabase() {
        if (!directory_.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(directory_, ec);
        }
    }

    void Drop() noexcept {
        try {
            ado::Connection admin;
            admin.Open(server_);
            admin.Execute("DROP DATABASE IF EXISTS `" + database_ + "`");
        } catch (...) {
        }
    }

    std::string server_;
    std::string directory_;
    std::string database_;
    std::string connection_;
    bool created_ = false;
};

} // namespace velmora::dbtest
