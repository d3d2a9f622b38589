#pragma once
// The library's published enumerations, with the values hosts and stored metadata use, and the
// memberless class QuilTipos that carries them to hosts (it has no state and no operations).
#include <cstdint>
#include <string>

#include "velmora/runtime/Object.h"

namespace velmora::util {

// Where a form definition was loaded from.
enum OrigenCfg : std::int32_t { CfgRES = 0, CfgBD = 1 };

// Alignment of a field's value on the host's screen.
enum AlinType : std::int32_t { Izq = 0, Der = 1, Cen = 2 };

// The library's type vocabulary for fields and parameters.
enum cTipoD : std::int32_t { TextoSL = 0, TextoML = 1, Numero = 2, Fecha = 3, Logico = 4 };

// Operation of a subtotal.
enum OperacionST : std::int32_t { SUMA = 1, Cuenta = 2, PROMEDIO = 3 };

// Alignment of a value in a grid cell.
enum cAlineacion : std::int32_t {
    flexAlignLeftTop = 0,
    flexAlignLeftCenter = 1,
    flexAlignLeftBottom = 2,
    flexAlignCenterTop = 3,
    flexAlignCenterCenter = 4,
    flexAlignCenterBottom = 5,
    flexAlignRightTop = 6,
    flexAlignRightCenter = 7,
    flexAlignRightBottom = 8,
    flexAlignGeneral = 9,
};

// How a form shows its records: one record at a time, or as a sheet.
enum cVista : std::int32_t { VistaForm = 0, VistaHoja = 1 };

// How the host's screen opens a form.
enum ModOpen : std::int32_t {
    AperturaNormal = 0,
    AperturaADD = 1,
    AperturaEditar = 2,
    AperturaBuscar = 3,
    AperturaMoveFist = 4,
    AperturaMoveLast = 5,
};

class QuilTipos : public runtime::Object {
public:
    std::string TypeName() const override { return "QuilTipos"; }
};

} // namespace velmora::util
