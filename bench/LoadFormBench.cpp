// Form loading benchmark, a pair measured in the same run on the same tables:
//   LoadForm_Velmora: cFormulario::CargarConf of a master/detail form with 100 fields (50 on the
//     master form, 50 on its detail, 5 subtotals on the detail's fields) from the metadata tables
//     of the sample schema: the form rows, the rights from a copy of the permission record set,
//     every field built by AddCampo (with its register row and key table), the subtotal query
//     through the data environment and its disconnected copy.
//   LoadForm_Baseline: the same six statements (form row, master fields, detail row, detail
//     fields, SET @StBD, subtotal query) through MariaDB's C API on a connection of the same
//     embedded server, every column of every row copied into a std::string.
// The tables live in an embedded database in a temporary directory, created once at start and
// removed at exit; when the process already runs the embedded server (another benchmark of this
// program started it), they go into a database of their own on that server. Goal:
// LoadForm_Velmora within 1.5 times LoadForm_Baseline.
#include <benchmark/benchmark.h>

#define EMBEDDED_LIBRARY 1
#include <server/mysql.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "BenchDirectory.h"
#include "velmora/ado/Connection.h"
#include "velmora/ado/EmbeddedServer.h"
#include "velmora/ado/Recordset.h"
#include "velmora/companion/cEntornoDatos.h"
#include "velmora/context/mApp.h"
#include "velmora/fields/cCampos.h"
#include "velmora/forms/cFormulario.h"
#include "velmora/sections/cSeccion.h"
#include "velmora/ui/scripted/ScriptedBackend.h"

namespace {

namespace ado = velmora::ado;

constexpr int CamposPorForm = 50;
constexpr int SubTotales = 5;
const char* const Database = "bench_loadform";

// The statements the loader runs, as the baseline sends them.
const std::vector<std::string>& Sentencias() {
    static const std::vector<std::string> s = {
        "SELECT * FROM formularios WHERE IdForm = 'BENCH'",
        "SELECT * FROM campos WHERE IdForm = 'BENCH' ORDER BY IndexC",
        "SELECT * FROM formularios WHERE ObjetoSQL = 'bench_det'",
        "SELECT * FROM campos WHERE IdForm = 'BENCHDET' ORDER BY IndexC",
        "SET @StBD = 0",
        "SELECT IdxST, EtiquetaST, AnchoST, IF(OperacionST IS NULL OR OperacionST = '', 1, OperacionST) AS "
        "OperacionST, AnchoTitST, FormatoST, IF(@StBD, IdxST, IndexC) AS IndexC, ValorST AS SumaST, ValorST AS "
        "CuentaST, ValorST AS PromedioST FROM campos WHERE IdForm = 'BENCHDET' AND EtiquetaST IS NOT NULL AND "
        "EtiquetaST <> '' ORDER BY IdxST",
    };
    return s;
}

// The CREATE TABLE statement of `table` in the sample schema of the source tree.
std::string CrearTabla(const std::string& table) {
    const auto path =
        std::filesystem::path(__FILE__).parent_path().parent_path() / "examples" / "sample" / "schema.sql";
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::ostringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    const auto start = s.find("CREATE TABLE " + table + " (");
    if (start == std::string::npos) throw std::runtime_error("schema.sql has no table " + table);
    const auto end = s.find(';', start);
    return s.substr(start, end - start);
}

std::string Campo(const std::string& form, int i, bool detalle) {
    const std::string n = std::to_string(i);
    const std::string nombre = (i == 0 ? std::string(detalle ? "IdLinea" : "Id") : "Campo" + n);
    const char* tipo = i % 5 == 0 ? "NUMERO" : (i % 5 == 1 ? "FECHA" : (i % 5 == 2 ? "LOGICO" : "TEXTO"));
    const bool st = detalle && i >= 1 && i <= SubTotales;
    return "('" + form + "', '" + form + "-" + nombre + "', " + n + ", '" + nombre + "', 'Titulo del campo " + n +
           "', '" + tipo + "', 1200, 1500, NULL, " + (i % 3 == 0 ? "NULL" : std::to_string(i % 10)) +
           ", 'NORMAL', " + (i % 4 == 0 ? "NULL" : "'" + n + "'") + ", '#,##0.00', 'DIGITAR', NULL, NULL, 0, NULL, " +
           "'TABSIG', '" + (detalle ? "bench_det" : "bench") + "', '" + nombre + "', '" + (i == 0 ? "LLAVE" : "Index") +
           "', " + (i % 7 == 0 ? "'SELECT Id, Nombre FROM lista ORDER BY Id', 1, 0, '800;3000', 2, 1, 3000"
                               : "NULL, NULL, NULL, NULL, NULL, NULL, NULL") +
           ", " + (st ? std::to_string(i - 1) + ", 'Subtotal " + n + "', 1000, 1500, " + std::to_string(1 + i % 3) +
                            ", '#,##0.00'"
                      : "NULL, NULL, NULL, NULL, NULL, NULL") +
           ")";
}

struct BenchDatabase {
    std::shared_ptr<ado::Connection> connection;
    std::shared_ptr<velmora::companion::cEntornoDatos> entorno;
    std::shared_ptr<ado::Recordset> formsRS;
    std::shared_ptr<velmora::ui::scripted::ScriptedBackend> backend;
    MYSQL* raw = nullptr;

    BenchDatabase() {
        connection = std::make_shared<ado::Connection>();
        connection->Open("embedded:" + velmora::bench::BenchDataDirectory() + ";Database=" + Database);
        connection->Execute("DROP TABLE IF EXISTS formularios");
        connection->Execute("DROP TABLE IF EXISTS campos");
        connection->Execute(CrearTabla("formularios"));
        connection->Execute(CrearTabla("campos"));
        connection->Execute(
            "INSERT INTO formularios (IdForm, ObjetoSQL, Modulo, Tipo_Obj_SQL, FormPRG, Titulo, Tabla, Llave, "
            "PrimerEnfoque, Llave1, Llave2, IdComplemento, SePuedeAgregar, SePuedeModificar, SePuedeEliminar, "
            "VerFormPred, TieneDetalles, NomDet, NomCampoPri, NomCampoSec, MostrarHasta, QueryST, Filtro, "
            "ContextoAyuda) VALUES "
            "('BENCH', 'bench', 1, 'TABLA', 'frmBench', 'Formulario de prueba', 'bench', 'Id', 1, 'Id', NULL, NULL, "
            "1, 1, 1, 1, 1, 'bench_det', 'Id', 'IdM', 0, NULL, 'FECHA', 100), "
            "('BENCHDET', 'bench_det', 1, 'TABLA', 'frmBench', 'Detalle de prueba', 'bench_det', 'IdLinea', 1, "
            "'IdLinea', NULL, 0, 1, 1, 1, 0, 0, NULL, NULL, NULL, 0, NULL, NULL, 101)");
        for (bool detalle : {false, true}) {
            std::string sql =
                "INSERT INTO campos (IdForm, LlaveComb, IndexC, NomCampo, Titulo, Tipo, Ancho, AnchoTitulo, Alto, "
                "Alineacion, Estilo, ValorPredeterminado, Formato, FormaGenerar, Formula, FormOrigen, LongitudMin, "
                "MensajeBE, AccionENTER, Tabla, Campo, Origen, B_SQL, B_IdCampoDep, B_IdCampoDev, B_AnchoColumnas, "
                "B_Cantcampos, B_ForzarLista, B_AnchoDescrip, IdxST, EtiquetaST, AnchoTitST, AnchoST, OperacionST, "
                "FormatoST) VALUES ";
            for (int i = 0; i < CamposPorForm; ++i) {
                if (i) sql += ", ";
                sql += Campo(detalle ? "BENCHDET" : "BENCH", i, detalle);
            }
            connection->Execute(sql);
        }
        // The permission record set a host would hand over: a few forms, the benchmark's last.
        formsRS = connection->Execute(
            "SELECT 'AAA' AS CodForm, -1 AS PermitirADD, -1 AS PermitirEDIT, 0 AS PermitirDELETE, -1 AS PermitirADDS, "
            "-1 AS PermitirEDITS, 0 AS PermitirDELETES UNION ALL SELECT 'BBB', 0, 0, 0, 0, 0, 0 UNION ALL "
            "SELECT 'BENCH', -1, -1, -1, -1, 0, 0");
        entorno = std::make_shared<velmora::companion::cEntornoDatos>(connection);
        backend = std::make_shared<velmora::ui::scripted::ScriptedBackend>();

        // The baseline's connection, on the same embedded server.
        raw = mysql_init(nullptr);
        mysql_options(raw, MYSQL_OPT_USE_EMBEDDED_CONNECTION, nullptr);
        mysql_options(raw, MYSQL_SET_CHARSET_NAME, "utf8mb4");
        if (!mysql_real_connect(raw, nullptr, nullptr, nullptr, Database, 0, nullptr, 0))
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

void BM_LoadForm_Velmora(benchmark::State& state) {
    auto& db = Db();
    auto& app = velmora::context::mApp::Current();
    app.Reset();
    app.CN = db.connection;
    app.EntornoDatos = db.entorno;
    app.FormsRS = db.formsRS;
    // Nothing is expected to be shown: the scripted backend refuses (and the check below fails).
    app.Backend = db.backend;
    for (auto _ : state) {
        auto f = std::make_shared<velmora::forms::cFormulario>();
        f->CN = db.connection;
        const bool ok = f->CargarConf("BENCH");
        if (!ok || f->Campos(1)->Count() != CamposPorForm || f->Campos(2)->Count() != CamposPorForm || !f->TieneST ||
            f->ClnRsST->RecordCount() != SubTotales || !f->SeccionD()->PermitirADD || f->SeccionD()->PermitirEDIT) {
            state.SkipWithError("the form did not load as expected");
            break;
        }
        benchmark::DoNotOptimize(f);
    }
    if (!db.backend->Transcript().empty()) state.SkipWithError(db.backend->TranscriptText().c_str());
    app.Backend.reset();
    app.Reset();
    state.SetItemsProcessed(state.iterations() * 2 * CamposPorForm);
}

void BM_LoadForm_Baseline(benchmark::State& state) {
    MYSQL* m = Db().raw;
    for (auto _ : state) {
        std::size_t filas = 0;
        for (const std::string& sql : Sentencias()) {
            if (mysql_real_query(m, sql.data(), sql.size()) != 0) {
                state.SkipWithError(mysql_error(m));
                break;
            }
            MYSQL_RES* res = mysql_store_result(m);
            if (!res) continue;  // SET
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
            filas += rows.size();
            benchmark::DoNotOptimize(rows);
        }
        if (filas != 2 + 2 * CamposPorForm + SubTotales) {
            state.SkipWithError("wrong row count");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * 2 * CamposPorForm);
}

} // namespace

BENCHMARK(BM_LoadForm_Velmora)->Name("LoadForm_Velmora")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadForm_Baseline)->Name("LoadForm_Baseline")->Unit(benchmark::kMicrosecond);
