// The lookup chooser's search as the user types, measured as a pair in the same run:
//   Search_Velmora: three characters typed into a loaded OrigenFilas over an in-memory record set of
//     100,000 rows; each keystroke goes through Grid_KeyPress, which builds the criterion
//     "Nombre LIKE '%<text>%'" and finds the first matching row from the top.
//   Search_Baseline: the same three searches as a plain loop over the same names: for each keystroke,
//     scan from the first name for the first that contains the text ignoring case.
// The names are built so that every keystroke scans almost the whole list: "z" first appears in row
// 99,000 and "zqx" only in row 99,990. Times are per iteration (three keystrokes); the counter
// "per_keystroke" gives the time of one.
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
#include "velmora/util/OrigenFilas.h"

namespace {

using velmora::runtime::Variant;
namespace ado = velmora::ado;

constexpr std::size_t RowCount = 100000;
const char* const Typed = "zqx";

const std::vector<std::string>& Names() {
    static const std::vector<std::string> names = [] {
        // Syllables without z, q or x.
        static const char* const syllables[] = {"ab", "Ca", "de", "Fo", "gu", "li", "Ma", "no", "pe", "Ro",
                                                "sa", "te", "vi", "yo", "AB", "hu", "ri", "el", "On", "ta"};
        std::mt19937 rng(7);
        std::uniform_int_distribution<int> pick(0, 19), len(3, 8);
        std::vector<std::string> v;
        v.reserve(RowCount);
        for (std::size_t i = 0; i < RowCount; ++i) {
            std::string s;
            for (int k = len(rng); k > 0; --k) s += syllables[pick(rng)];
            v.push_back(std::move(s));
        }
        v[99000] = "Lazquita";
        v[99990] = "Mezqxal";
        return v;
    }();
    return names;
}

void BM_Search_Velmora(benchmark::State& state) {
    const auto& names = Names();
    std::vector<std::vector<Variant>> rows;
    rows.reserve(names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
        rows.push_back({Variant(names[i]), Variant(static_cast<std::int32_t>(i))});
    auto dialog = std::make_shared<velmora::util::OrigenFilas>();
    dialog->datOrigen = std::make_shared<ado::Recordset>();
    dialog->datOrigen->OpenRows({{"Nombre", ado::adVarChar, 100}, {"Codigo", ado::adInteger}}, std::move(rows),
                                ado::adOpenStatic, ado::adLockOptimistic);
    dialog->AncColS = "3000; 800";
    dialog->Load();
    dialog->Show();
    dialog->Activate();
    for (auto _ : state) {
        dialog->ParteIni.clear();
        for (const char* c = Typed; *c; ++c) dialog->Grid_KeyPress(static_cast<unsigned char>(*c));
        benchmark::DoNotOptimize(dialog->LblEstado.Caption.data());
    }
    state.counters["found_row"] = dialog->datOrigen->AbsolutePosition();
    state.counters["per_keystroke"] = benchmark::Counter(static_cast<double>(state.iterations()) * 3,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Search_Baseline(benchmark::State& state) {
    const auto& names = Names();
    const std::string typed(Typed);
    std::size_t found = 0;
    for (auto _ : state) {
        for (std::size_t n = 1; n <= typed.size(); ++n) {
            const std::string text = typed.substr(0, n);
            found = names.size();
            for (std::size_t i = 0; i < names.size(); ++i) {
                if (velmora::runtime::ContainsText(names[i], text)) {
                    found = i;
                    break;
                }
            }
            benchmark::DoNotOptimize(found);
        }
    }
    state.counters["found_row"] = static_cast<double>(found + 1);
    state.counters["per_keystroke"] = benchmark::Counter(static_cast<double>(state.iterations()) * 3,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(BM_Search_Velmora)->Name("Search_Velmora")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Search_Baseline)->Name("Search_Baseline")->Unit(benchmark::kMillisecond);
