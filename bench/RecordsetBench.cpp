// Record-set benchmarks, each a pair measured in the same run:
//   Filter_Velmora / Filter_Baseline: a LIKE '%ab%' filter over 100,000 rows of a text column, vs a
//     plain loop doing the same case-insensitive substring test over the same strings.
//   Clone_Velmora / Clone_Baseline: a copy of 10,000 rows x 10 fields through the persistence stream
//     (QuilRutinas::Clone), vs a deep copy of the same values.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "velmora/ado/FieldSpec.h"
#include "velmora/ado/Recordset.h"
#include "velmora/runtime/Text.h"
#include "velmora/runtime/Variant.h"
#include "velmora/util/QuilRutinas.h"

namespace {

using velmora::runtime::Variant;
namespace ado = velmora::ado;

// The generator is seeded with a constant, so with one standard library the same n gives the same
// names on each run, and a shorter list is the beginning of a longer one. A name joins 3 to 8
// syllables; "ab" and "AB" are both among them, which is why matching has to ignore case.
std::vector<std::string> MakeNames(std::size_t n) {
    static const char* const syllables[] = {"ab", "Ca", "de", "Fo", "gu", "li", "Ma", "no", "pe", "Ro",
                                            "sa", "te", "vi", "zo", "AB", "qu", "ri", "el", "On", "ta"};
    std::mt19937 rng(42);
    std::uniform_int_distribution<int> pick(0, 19), len(3, 8);
    std::vector<std::string> names;
    names.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        std::string s;
        for (int k = len(rng); k > 0; --k) s += syllables[pick(rng)];
        names.push_back(std::move(s));
    }
    return names;
}

// The names are built on the first call and then shared, so both filter benchmarks test identical
// strings.
const std::vector<std::string>& FilterNames() {
    static const std::vector<std::string> names = MakeNames(100000);
    return names;
}

void BM_Filter_Velmora(benchmark::State& state) {
    const auto& names = FilterNames();
    std::vector<std::vector<Variant>> rows;
    rows.reserve(names.size());
    // The cells follow the order of the field list given to OpenRows below: the integer first,
    // then the name.
    for (std::size_t i = 0; i < names.size(); ++i)
        rows.push_back({Variant(static_cast<std::int32_t>(i)), Variant(names[i])});
    ado::Recordset rs;
    rs.OpenRows({{"Codigo", ado::adInteger}, {"Nombre", ado::adVarChar, 100}}, std::move(rows), ado::adOpenStatic,
                ado::adLockOptimistic);
    const Variant criteria("Nombre LIKE '%ab%'");
    for (auto _ : state) {
        // Reading the record count after setting the filter gives each iteration a result that the
        // compiler must keep.
        rs.Filter(criteria);
        benchmark::DoNotOptimize(rs.RecordCount());
    }
    // Both filter benchmarks publish this counter; different values would mean that the two
    // timings cover different work.
    state.counters["matches"] = rs.RecordCount();
}

void BM_Filter_Baseline(benchmark::State& state) {
    const auto& names = FilterNames();
    std::vector<std::size_t> visible;
    for (auto _ : state) {
        // Clearing a vector keeps its capacity, so from the second pass on the loop no longer pays
        // for growing it.
        visible.clear();
        for (std::size_t i = 0; i < names.size(); ++i)
            if (velmora::runtime::ContainsText(names[i], "ab")) visible.push_back(i);
        benchmark::DoNotOptimize(visible.data());
    }
    state.counters["matches"] = static_cast<double>(visible.size());
}

std::vector<std::vector<Variant>> CloneRows() {
    // Twice as many names as rows: row i takes names[i] for the second cell and names[i + 10000]
    // for the third.
    const auto names = MakeNames(20000);
    std::vector<std::vector<Variant>> rows;
    rows.reserve(10000);
    for (std::size_t i = 0; i < 10000; ++i) {
        // The cells must stay in the order of CloneFields. Row 100, for example, holds 125.0,
        // -50.0 and 3.0 in its three numeric cells after the texts. The last cell is Null in rows
        // 0, 7, 14 and so on, and otherwise tells whether i is even, so the copy meets nulls too.
        rows.push_back({Variant(static_cast<std::int32_t>(i)), Variant(names[i]), Variant(names[i + 10000]),
                        Variant("Avenida " + names[i] + " " + std::to_string(i)), Variant("C" + std::to_string(i)),
                        Variant(i * 1.25), Variant(i * 0.5 - 100.0), Variant(static_cast<double>(i % 97)),
                        Variant(velmora::runtime::Date{45292.0 + static_cast<double>(i % 365)}),
                        i % 7 == 0 ? Variant::Null() : Variant(i % 2 == 0)});
    }
    return rows;
}

// These ten specifications describe the cells of CloneRows by position; a field added or moved
// here needs the same change there.
std::vector<ado::FieldSpec> CloneFields() {
    return {{"Id", ado::adInteger},           {"Nombre", ado::adVarChar, 100}, {"Apellido", ado::adVarChar, 100},
            {"Direccion", ado::adVarChar, 200}, {"Codigo", ado::adVarChar, 20}, {"Precio", ado::adDouble},
            {"Saldo", ado::adDouble},          {"Cantidad", ado::adDouble},     {"Alta", ado::adDate},
            {"Activo", ado::adBoolean}};
}

void BM_Clone_Velmora(benchmark::State& state) {
    auto rs = std::make_shared<ado::Recordset>();
    // The source is filled once, before the timed loop, so building the rows stays out of the
    // measurement.
    rs->OpenRows(CloneFields(), CloneRows(), ado::adOpenStatic, ado::adLockOptimistic);
    velmora::util::QuilRutinas q;
    for (auto _ : state) {
        auto copy = q.Clone(rs);
        benchmark::DoNotOptimize(copy.get());
    }
}

void BM_Clone_Baseline(benchmark::State& state) {
    const auto rows = CloneRows();
    for (auto _ : state) {
        // The copy is destroyed at the end of each pass, so its release is timed along with its
        // construction.
        std::vector<std::vector<Variant>> copy = rows;
        benchmark::DoNotOptimize(copy.data());
    }
}

} // namespace

BENCHMARK(BM_Filter_Velmora)->Name("Filter_Velmora")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Filter_Baseline)->Name("Filter_Baseline")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Clone_Velmora)->Name("Clone_Velmora")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Clone_Baseline)->Name("Clone_Baseline")->Unit(benchmark::kMillisecond);
