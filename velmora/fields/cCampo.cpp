/*
 * Implements the setters of a field that do more than store. Identity and order number keep their
 * first value, the type decides the SQL delimiter, and the position text is parsed in stages, so
 * an error midway leaves the earlier parts changed. Writing the current value raises the change
 * flag and Inicializar lowers it, so a caller that does both must initialize last to get an
 * unmodified field.
 */
#include "velmora/fields/cCampo.h"

#include <cmath>
#include <vector>

#include "velmora/runtime/Conversions.h"
#include "velmora/runtime/Error.h"
#include "velmora/runtime/Text.h"

namespace velmora::fields {

namespace {

// The row number of a position part: its leniently read value rounded half to even, within 0..255.
std::uint8_t RowOf(const std::string& part, const std::string& position) {
    // Half to even: "2.5" gives row 2 and "3.5" gives row 4; "255.5" becomes 256 and is refused.
    const double rounded = runtime::RoundHalfEven(runtime::Val(part));
    // Negating the whole test also refuses NaN, for which both comparisons are false.
    if (!(rounded >= 0.0 && rounded <= 255.0))
        throw runtime::Error::Runtime(runtime::err::Overflow,
                                      "cCampo.Posicion: row \"" + part + "\" of \"" + position + "\"");
    return static_cast<std::uint8_t>(rounded);
}

// A percentage of a position part: its leniently read value as a 32-bit float.
float PercentOf(const std::string& piece, const std::string& position) {
    const double value = runtime::Val(piece);
    // Tested as a double first, because converting a value beyond the float range is undefined.
    if (std::isfinite(value) && std::fabs(value) <= 3.4028234663852886e38) return static_cast<float>(value);
    throw runtime::Error::Runtime(runtime::err::Overflow,
                                  "cCampo.Posicion: percentage \"" + piece + "\" of \"" + position + "\"");
}

} // namespace

void cCampo::ID(const std::string& value) {
    if (idAssigned_) return;
    id_ = value;
    idAssigned_ = true;
}

void cCampo::IndexCmp(std::int16_t value) {
    // A separate flag is needed because 0 is both the initial value and a number that may be
    // assigned.
    if (indexCmpAssigned_) return;
    indexCmp_ = value;
    indexCmpAssigned_ = true;
}

void cCampo::Posicion(const std::string& value) {
    std::string text = runtime::Trim(value);
    if (text.empty()) return;
    PosCol = text;

    std::vector<std::string> parts = runtime::Split(text, ":");
    for (auto& part : parts) part = runtime::Trim(part);

    Ajuste = parts[0].empty() ? std::string("N") : parts[0];

    // "D" leaves Fila at its earlier value, while "D:" sets it to 0.
    if (parts.size() >= 2) Fila = parts[1].empty() ? std::uint8_t{0} : RowOf(parts[1], text);

    if (parts.size() < 3) {
        PorcentPosX = -1.0f;
        PorcentAncho = -1.0f;
        return;
    }

    // An empty third part is one empty piece (the value 0), not a missing one.
    std::vector<std::string> pieces = runtime::Split(parts[2], "-");
    // The hyphen always separates: "-5-20" splits into "", "5" and "20", giving position 0 and
    // width 5.
    PorcentPosX = PercentOf(pieces.empty() ? std::string() : pieces[0], text);
    if (pieces.size() >= 2) PorcentAncho = PercentOf(pieces[1], text);
}

void cCampo::Tipo(const std::string& value) {
    vTipo = runtime::UCase(value);
    const bool delimited = vTipo == "TEXTO" || vTipo == "TEXTOSL" || vTipo == "TEXTOML" || vTipo == "FECHA";
    if (delimited)
        SepTD.assign(1, '\'');
    else
        SepTD.clear();
}

void cCampo::Inicializar() {
    ValorAnterior = runtime::Variant(ValorPred);
    FueModificado = false;
}

void cCampo::ValorActual(runtime::Variant value) {
    valorActual_ = std::move(value);
    FueModificado = true;
}

} // namespace velmora::fields
