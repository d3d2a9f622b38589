// SQL generation benchmark, a pair measured in the same run:
//   GenerarSQL_Velmora: cSeccion::GenerarSQL of the INSERT of a new 50-field record (25 text fields,
//     25 numeric ones; each value through NormalizarNumero or LiteralSQL).
//   GenerarSQL_Baseline: the same statement text built with a plain string loop over the same
//     column names and values (the values need no escaping, so the text is identical).
// Goal: GenerarSQL_Velmora within 2 times GenerarSQL_Baseline.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "velmora/context/mApp.h"
#include "velmora/fields/cCampo.h"
#include "velmora/fields/cCampos.h"
#include "velmora/runtime/Variant.h"
#include "velmora/sections/cSeccion.h"

namespace {

using velmora::runtime::Variant;
using velmora::sections::cSeccion;

constexpr int Campos = 50;

struct Valor {
    std::string columna;
    std::string texto;
    bool numero;
};

const std::vector<Valor>& Valores() {
    static const std::vector<Valor> valores = [] {
        std::vector<Valor> v;
        for (int i = 0; i < Campos; ++i) {
            const bool numero = i % 2 == 1;
            v.push_back({"columna_" + std::to_string(i),
                         numero ? std::to_string(1000 + i * 37) + "." + std::to_string(i % 10)
                                : "Texto del campo numero " + std::to_string(i),
                         numero});
        }
        return v;
    }();
    return valores;
}

// A section with one key table and the 50 fields, on a new record holding the values.
std::shared_ptr<cSeccion> Seccion() {
    auto s = std::make_shared<cSeccion>();
    s->CodForm = "BENCH";
    s->Campos()->IdForm("BENCH");
    const auto& valores = Valores();
    for (int i = 0; i < Campos; ++i) {
        const Valor& v = valores[i];
        const std::string linea = "C" + std::to_string(i) + "¬" + (v.numero ? "NUMERO" : "TEXTO") + "¬bench_tabla¬" +
                                  v.columna + "¬" + (i == 0 ? "LLAVE" : "");
        s->Campos()->AddCampoRes(linea, "NOMCAMPO¬TIPO¬TABLA¬CAMPO¬ORIGEN");
    }
    s->NuevoRegistro();
    for (int i = 0; i < Campos; ++i)
        s->Campos()->Item(Variant("BENCH-C" + std::to_string(i)))->ValorActual(Variant(valores[i].texto));
    return s;
}

std::string Baseline() {
    std::string columnas, lista;
    for (const Valor& v : Valores()) {
        if (!columnas.empty()) {
            columnas += ", ";
            lista += ", ";
        }
        columnas += v.columna;
        if (v.numero) {
            lista += v.texto;
        } else {
            lista += '\'';
            lista += v.texto;
            lista += '\'';
        }
    }
    return "INSERT INTO bench_tabla (" + columnas + ") VALUES (" + lista + ");";
}

void BM_GenerarSQL_Velmora(benchmark::State& state) {
    velmora::context::mApp::Current().ModoDepuracion = true;
    auto s = Seccion();
    if (s->GenerarSQL() != Baseline()) {
        state.SkipWithError("GenerarSQL and the baseline build different texts");
        return;
    }
    for (auto _ : state) {
        std::string sql = s->GenerarSQL();
        benchmark::DoNotOptimize(sql.data());
    }
}

void BM_GenerarSQL_Baseline(benchmark::State& state) {
    for (auto _ : state) {
        std::string sql = Baseline();
        benchmark::DoNotOptimize(sql.data());
    }
}

} // namespace

BENCHMARK(BM_GenerarSQL_Velmora)->Name("GenerarSQL_Velmora");
BENCHMARK(BM_GenerarSQL_Baseline)->Name("GenerarSQL_Baseline");
