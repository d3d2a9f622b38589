#pragma once
// Shared set-up of the field-collection tests: a reset library state with the sample's program
// values and a scripted UI backend (which can also run a callback while a message is showing, to
// mend the cause of an error before the answer Retry), and the metadata table `campos` of the
// sample schema in the test database, optionally with the sample rows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ExampleFiles.h"
#include "HookedBackend.h"
#include "ado/TestDatabase.h"
#include "velmora/ado/Connection.h"
#include "velmora/ado/Recordset.h"
#include "velmora/context/mApp.h"
#include "velmora/runtime/DateTime.h"
#include "velmora/runtime/Text.h"
#include "velmora/ui/scripted/ScriptedBackend.h"

namespace velmora::fieldstest {

using velmora::test::HookedBackend;

// The program values of the tests: session date 5 March 2024, open month 2024-03, workstation 3.
class PromptTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& app = context::mApp::Current();
        app.Reset();
        backend = std::make_shared<HookedBackend>();
        app.Backend = backend;
        app.FechaProg = runtime::DateSerial(2024, 3, 5);
        app.MesAbierto = "2024-03";
        app.PuestoActual = 3;
    }
    void TearDown() override {
        auto& app = context::mApp::Current();
        app.Backend.reset();
        app.Reset();
    }

    // The messages shown, one line each ("[Title] prompt {Buttons} -> Answer").
    std::vector<std::string> Shown() const { return backend->Lines(); }

    std::shared_ptr<HookedBackend> backend;
};

using velmora::test::SampleScript;
using velmora::test::Statements;

// The test database with the table `campos` exactly as the sample schema defines it (on the
// engine the test database runs).
class CamposDbTest : public PromptTest {
protected:
    void SetUp() override {
        PromptTest::SetUp();
        cn = dbtest::TestDatabase::Instance().Connect();
        cn->Execute("DROP TABLE IF EXISTS campos");
        bool created = false;
        for (std::string s : Statements(SampleScript("schema.sql"))) {
            if (runtime::Trim(s).rfind("CREATE TABLE campos", 0) != 0) continue;
            s = runtime::Replace(s, "ENGINE=InnoDB", "ENGINE=Aria");
            cn->Execute(s);
            created = true;
        }
        ASSERT_TRUE(created) << "schema.sql has no CREATE TABLE campos";
    }

    // The sample rows of `campos` (every INSERT and UPDATE of data.sql on that table).
    void LoadSampleRows() {
        int n = 0;
        for (const std::string& s : Statements(SampleScript("data.sql"))) {
            const std::string t = runtime::Trim(s);
            if (t.rfind("INSERT INTO campos", 0) == 0 || t.rfind("UPDATE campos", 0) == 0) {
                cn->Execute(s);
                ++n;
            }
        }
        ASSERT_GT(n, 0) << "data.sql has no campos rows";
    }

    // The rows of a query, editable in memory (so a test can mend a value while a prompt shows).
    std::shared_ptr<ado::Recordset> Query(const std::string& sql) { return cn->Execute(sql, ado::adLockOptimistic); }

    std::shared_ptr<ado::Connection> cn;
};

} // namespace velmora::fieldstest
