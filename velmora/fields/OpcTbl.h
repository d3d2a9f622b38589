#pragma once
// OpcTbl is a plain record of the published interface describing a key table's state: its name and
// the two flags of the section's record. It is a value (copied, not shared) and no operation of the
// library uses it; hosts may.
#include <string>

namespace velmora::fields {

struct OpcTbl {
    std::string Nombre;
    bool EsNuevo = false;
    bool Editado = false;
};

} // namespace velmora::fields
