/*
 * Parses key/value text once into a vector of entries, kept in text order, and a hash index from
 * folded key to vector position. Single-key questions go through Buscar and the index, while
 * Claves and Cantidad read the vector. Until Definir is called both are empty, so every key counts
 * as absent.
 */
#include "velmora/companion/cDefinicion.h"

#include <limits>

#include "velmora/companion/LineasConf.h"
#include "velmora/runtime/Error.h"
#include "velmora/runtime/Text.h"

namespace velmora::companion {

void cDefinicion::Definir(std::string text) {
    std::vector<Entrada> entradas;
    std::unordered_map<std::string, std::size_t> indice;
    const std::vector<std::string_view> lines = detail::SplitLines(text);
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const std::string_view line = lines[n];
        if (detail::IsCommentLine(line)) continue;
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        const std::string_view key = detail::TrimBlanks(line.substr(0, eq));
        if (key.empty()) continue;
        // The index stores the position the entry is about to take, so this must run before the
        // push_back. For "A=1" then "a=2", the second emplace finds the folded key and entry 0
        // stays.
        auto [it, added] = indice.emplace(runtime::FoldCase(key), entradas.size());
        if (!added) continue;  // the first occurrence counts
        // n also counts skipped lines: an entry after one comment and one blank line gets linea 3.
        entradas.push_back(Entrada{std::string(key), std::string(detail::TrimBlanks(line.substr(eq + 1))),
                                   static_cast<std::int32_t>(n + 1)});
    }
    // Replaced together, because the index positions are valid only for this vector.
    entradas_ = std::move(entradas);
    indice_ = std::move(indice);
}

const cDefinicion::Entrada* cDefinicion::Buscar(std::string_view key) const {
    const auto it = indice_.find(runtime::FoldCase(key));
    // The pointer goes into entradas_ and holds only until the next Definir.
    return it == indice_.end() ? nullptr : &entradas_[it->second];
}

runtime::Variant cDefinicion::ValorClave(std::string_view key, const runtime::Variant& defaultValue) const {
    if (const Entrada* e = Buscar(key)) return runtime::Variant(e->valor);
    return defaultValue;
}

bool cDefinicion::Existe(std::string_view key) const { return Buscar(key) != nullptr; }

std::int16_t cDefinicion::Cantidad() const {
    // Checked before the narrowing cast, which would turn 32768 into a negative count.
    if (entradas_.size() > static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max()))
        throw runtime::Error::Runtime(runtime::err::Overflow,
                                      "cDefinicion.Cantidad: " + std::to_string(entradas_.size()) + " entries");
    return static_cast<std::int16_t>(entradas_.size());
}

std::vector<std::string> cDefinicion::Claves() const {
    std::vector<std::string> keys;
    keys.reserve(entradas_.size());
    for (const Entrada& e : entradas_) keys.push_back(e.clave);
    return keys;
}

std::int32_t cDefinicion::LineaClave(std::string_view key) const {
    const Entrada* e = Buscar(key);
    return e ? e->linea : 0;
}

} // namespace velmora::companion
