#pragma once
// cDefinicion is a definition read from key/value text: the body of one section of a configuration
// file ("Titulo=Facturas", "Cmp0=Numero¬NUMERO¬10", ...). The form loaders create one per section
// they read, give it the section's text with Definir and ask it for values with ValorClave; a host
// may do the same. Whoever creates it owns it (a std::shared_ptr like every library object); it
// keeps the entries it parsed, not the text.
//
// How the text is read:
//   - A line ends at LF, CRLF or a lone CR.
//   - Blank lines, and comment lines (first character after leading blanks is ";" or "#"), are
//     ignored.
//   - An entry line is "Key=Value": the key is everything before the FIRST "=", the value
//     everything after it, both with surrounding blanks (spaces and tabs) removed. The value may
//     itself contain "=" and "¬" (the list separator inside values); it is never split.
//   - A line without "=" (a section header line among them) is ignored, and so is a line whose key
//     is empty ("=x").
//   - Keys compare ignoring letter case ("titulo" finds "Titulo").
//   - A key written more than once: the FIRST occurrence counts and the later ones are ignored (the
//     same rule as for a section written twice in a file).
// Values are kept as text; the caller converts them (a number, a Boolean) with the runtime's
// conversions.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "velmora/runtime/Object.h"
#include "velmora/runtime/Variant.h"

namespace velmora::companion {

class cDefinicion : public runtime::Object {
public:
    std::string TypeName() const override { return "cDefinicion"; }

    // Makes the object answer for `text` (read as described above). A second call replaces every
    // entry of the first. Never raises.
    void Definir(std::string text);

    // The value of `key` (ignoring letter case) as a String Variant, "" for a key written with an
    // empty value; `defaultValue` unchanged (any kind: text, a number, a Boolean, Empty) when the
    // key is absent.
    runtime::Variant ValorClave(std::string_view key, const runtime::Variant& defaultValue) const;

    // True when the key (ignoring letter case) has an entry.
    bool Existe(std::string_view key) const;

    // Number of entries (distinct keys). Raises 6 (overflow) when there are more than 32767.
    std::int16_t Cantidad() const;

    // The keys, in the order they first appear in the text, as written there.
    std::vector<std::string> Claves() const;

    // The 1-based line of the defined text the key's entry is on (the line that counts, see the
    // duplicate rule), 0 when the key is absent. Added to the line of the section header
    // (TextoConf::LineaSeccion) it gives the line of the entry in the file.
    std::int32_t LineaClave(std::string_view key) const;

private:
    struct Entrada {
        std::string clave;
        std::string valor;
        std::int32_t linea = 0;
    };
    const Entrada* Buscar(std::string_view key) const;

    std::vector<Entrada> entradas_;
    std::unordered_map<std::string, std::size_t> indice_;  // folded key -> position in entradas_
};

} // namespace velmora::companion
