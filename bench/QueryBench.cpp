// Query benchmark, a pair measured in the same run on the same table:
//   Query_Velmora: Connection::Execute of a 10,000-row, 8-column SELECT (INT, VARCHAR, DECIMAL,
//     DATE, DOUBLE, SMALLINT, VARCHAR, DATETIME) into a Recordset: values converted to their
//     storage kinds, fields described, rows held by the record set.
//   Query_Baseline: the same statement through MariaDB's C API on a connection of the same
//     embedded server, every value copied into a std::string (vector<vector<string>>).
// The table lives in an embedded database in a temporary directory, created once at start and
// removed at exit. Goal: Query_Velmora within 1.5 times Query_Baseline.
#include <benchmark/benchmark.h>

#define EMBEDDED_LIBRARY 1
#include <server/mysql.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "BenchDirectory.h"
#include "velmora/ado/Connection.h"
#include "velmora/ado/Recordset.h"

namespace {

namespace ado = velmora::ado;

constexpr int Rows = 10000;
const char* const Query = "SELECT id, name, amount, created, ratio, qty, note, stamp FROM bench_rows ORDER BY id";

struct BenchDatabase {
    std::shared_ptr<ado::Connection> connection;
    MYSQL* raw = nullptr;

    BenchDatabase() {
        connection = std::make_shared<ado::Connection>();
        connection->Open("embedded:" + velmora::bench::BenchDataDirectory() + ";Database=bench");
        connection->Execute("CREATE TABLE IF NOT EXISTS bench_rows (id INT PRIMARY KEY, name VARCHAR(40), "
                            "amount DECIMAL(12,2), created DATE, ratio DOUBLE, qty SMALLINT, note VARCHAR(100), "
                            "stamp DATETIME)");
        connection->Execute("DELETE FROM bench_rows");
        for (int start = 0; start < Rows; start += 1000) {
            std::string sql = "INSERT INTO bench_rows VALUES ";
            for (int i = start; i < start + 1000; ++i) {
                const std::string n = std::to_string(i);
                if (i != start) sql += ',';
                sql += "(" + n + ", 'Cliente número " + n + "', " + std::to_string(i * 37 % 100000) + "." +
                       std::to_string(10 + i % 90) + ", DATE '2020-01-01' + INTERVAL " + std::to_string(i % 1500) +
                       " DAY, " + std::to_string(i) + " / 7.0e0, " + std::to_string(i % 30000) + ", " +
                       (i % 10 == 0 ? std::string("NULL") : "'nota de la fila " + n + " con algo de texto'") +
                       ", TIMESTAMP '2021-06-01 08:00:00' + INTERVAL " + n + " MINUTE)";
            }
            connection->Execute(sql);
        }
        // The baseline's connection, on the embedded server Connection started.
        raw = mysql_init(nullptr);
        mysql_options(raw, MYSQL_OPT_USE_EMBEDDED_CONNECTION, nullptr);
        mysql_options(raw, MYSQL_SET_CHARSET_NAME, "utf8mb4");
        if (!mysql_real_connect(raw, nullptr, nullptr, nullptr, "bench", 0, nullptr, 0))
            throw std::runtime_error(mysql_error(raw));
    }
    ~BenchDatabase() {
        if (raw) mysql_close(raw);
    }
};

BenchDatabase& Db() {
    static BenchDatabase db;
    return db;
}

void BM_Query_Velmora(benchmark::State& state) {
    auto& c = *Db().connection;
    for (auto _ : state) {
        auto rs = c.Execute(Query);
        if (rs->RecordCount() != Rows) state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(rs);
    }
    state.SetItemsProcessed(state.iterations() * Rows);
}

void BM_Query_Baseline(benchmark::State& state) {
    MYSQL* m = Db().raw;
    for (auto _ : state) {
        if (mysql_query(m, Query) != 0) {
            state.SkipWithError(mysql_error(m));
            break;
        }
        MYSQL_RES* res = mysql_store_result(m);
        const unsigned nf = mysql_num_fields(res);
        std::vector<std::vector<std::string>> rows;
        rows.reserve(mysql_num_rows(res));
        while (MYSQL_ROW row = mysql_fetch_row(res)) {
            const unsigned long* len = mysql_fetch_lengths(res);
            auto& r = rows.emplace_back();
            r.reserve(nf);
            for (unsigned i = 0; i < nf; ++i) r.emplace_back(row[i] ? row[i] : "", row[i] ? len[i] : 0);
        }
        mysql_free_result(res);
        if (rows.size() != Rows) state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(rows);
    }
    state.SetItemsProcessed(state.iterations() * Rows);
}

} // namespace

BENCHMARK(BM_Query_Velmora)->Name("Query_Velmora")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Query_Baseline)->Name("Query_Baseline")->Unit(benchmark::kMillisecond);
