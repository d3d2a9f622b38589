// cCampos::AddCampo: a field from the current row of a `campos` record set.
#include <cstdint>
#include <string>
#include <string_view>

#include "velmora/ado/Recordset.h"
#include "velmora/fields/cCampos.h"
#include "velmora/runtime/Conversions.h"
#include "velmora/runtime/Error.h"
#include "velmora/runtime/Guard.h"
#include "velmora/runtime/Text.h"
#include "velmora/util/QuilRutinas.h"

namespace velmora::fields {

namespace {

using runtime::Variant;

// Reads the columns of the current row (names ignoring case). A column missing from the record
// set raises the record set's own error (3265); a Null column gives the default.
class FilaCampos {
public:
    // Keeps a reference to the caller's pointer, not a copy, so a reader must not outlive the
    // RsCmp argument it was built from.
    explicit FilaCampos(const std::shared_ptr<ado::Recordset>& rs) : rs_(rs) {}

    // A null record set is detected here, at each read, rather than at construction. Error 91 is
    // therefore raised inside the guarded step that wanted the column and goes through that step's
    // prompt.
    const Variant& Columna(std::string_view nombre) const {
        if (!rs_)
            throw runtime::Error::Runtime(runtime::err::ObjectNotSet, "cCampos.AddCampo: the record set is Nothing");
        return rs_->Value(nombre);
    }
    // Text; Null is an error (94) when there is no default.
    std::string Texto(std::string_view nombre) const { return runtime::CStr(Columna(nombre)); }
    // The substitute is used for Null only. An empty text in the column is kept as it is, so a
    // Titulo of "" does not turn into the field's name.
    std::string Texto(std::string_view nombre, const std::string& nulo) const {
        const Variant& v = Columna(nombre);
        return v.IsNull() ? nulo : runtime::CStr(v);
    }
    // The result must fit 16 bits: 32767 passes, 40000 makes CInt raise, and the step that asked
    // for the column fails. Alto is read through Largo instead and has the 32-bit range.
    std::int16_t Entero(std::string_view nombre, std::int16_t nulo = 0) const {
        const Variant& v = Columna(nombre);
        return v.IsNull() ? nulo : runtime::CInt(v);
    }
    std::int32_t Largo(std::string_view nombre) const {
        const Variant& v = Columna(nombre);
        return v.IsNull() ? 0 : runtime::CLng(v);
    }
    // A value outside 0 to 255 raises instead of wrapping, so 300 is not stored as 44.
    std::uint8_t Byte(std::string_view nombre) const {
        const Variant& v = Columna(nombre);
        return v.IsNull() ? std::uint8_t{0} : runtime::CByte(v);
    }
    bool Logico(std::string_view nombre) const {
        const Variant& v = Columna(nombre);
        return v.IsNull() ? false : runtime::CBool(v);
    }

private:
    const std::shared_ptr<ado::Recordset>& rs_;
};

// Alignment by type: the grid alignment and the value alignment of a field's type.
void AlinearPorTipo(cCampo& c) {
    // Reads TipoEnum, so it gives the right pair only after the field's type has been resolved.
    switch (c.TipoEnum) {
    case util::Numero:
        c.AlineacionGrid = util::flexAlignRightCenter;
        c.Alineacion = util::Der;
        break;
    case util::Fecha:
    case util::Logico:
        c.AlineacionGrid = util::flexAlignCenterCenter;
        c.Alineacion = util::Cen;
        break;
    default:
        c.AlineacionGrid = util::flexAlignLeftCenter;
        c.Alineacion = util::Izq;
        break;
    }
}

} // namespace

// Each property is set in a guarded step of its own, so a bad column costs one property and Retry
// repeats one assignment. Steps depend on earlier ones (Titulo on Nombre, alignment on TipoEnum,
// the list key on ID), so their order matters. The field reaches the result only after the list
// step; until then an abort yields nullptr.
std::shared_ptr<cCampo> cCampos::AddCampo(const std::shared_ptr<ado::Recordset>& RsCmp) {
    // Declared before the guard because Prompt takes a reference to it while it is still null and
    // needs the field's ID later.
    std::shared_ptr<cCampo> campo;
    std::shared_ptr<cCampo> result;
    // Installed whatever the debug switch says.
    runtime::Guard g = runtime::Guard::Prompting(Prompt(campo));
    const FilaCampos fila(RsCmp);

    // The later steps work through the reference c, which can be bound only once this step has
    // produced an object.
    g([&] { campo = std::make_shared<cCampo>(); });
    if (!campo) return result;  // abandoned before anything existed
    cCampo& c = *campo;

    g([&] { c.ID(fila.Texto("LlaveComb")); });
    // The limit is tested before the increment, so a Retry cannot count twice and the 8-bit
    // counter cannot wrap to 0. The 255th field takes it from 254 to 255; the next one raises
    // Overflow and leaves it at 255.
    g([&] {
        if (builtByRow_ == 255)
            throw runtime::Error::Runtime(runtime::err::Overflow,
                                          "cCampos.AddCampo: more than 255 fields built from rows");
        ++builtByRow_;
    });
    // The counter already includes this field, hence the minus one: with a Null IndexC the first
    // field gets 0 and the second 1.
    g([&] { c.Index = fila.Entero("IndexC", static_cast<std::int16_t>(builtByRow_ - 1)); });

    g([&] { c.Nombre = fila.Texto("NomCampo"); });
    g([&] { c.Titulo = fila.Texto("Titulo", c.Nombre); });
    g([&] { c.Formato = fila.Texto("Formato", ""); });
    g([&] { c.AnchoCampo = fila.Entero("Ancho"); });
    g([&] { c.AnchoTitulo = fila.Entero("AnchoTitulo"); });
    g([&] { c.AnchoDesc = fila.Entero("B_AnchoDescrip"); });
    g([&] { c.LargoMin = fila.Entero("LongitudMin"); });
    g([&] { c.Alto = fila.Largo("Alto"); });
    g([&] { c.AccionENTER = fila.Texto("AccionENTER", "TABSIG"); });
    g([&] { c.Estilo = fila.Texto("Estilo", "NORMAL"); });
    g([&] { c.FormaGenerar = fila.Texto("FormaGenerar", ""); });
    g([&] { c.Formula = fila.Texto("Formula", ""); });
    g([&] { c.FormOrigen = fila.Texto("FormOrigen", ""); });
    // RegistrarRsg adds a row only when both Tabla and Campo are filled, so a Null in either keeps
    // the field out of rsg.
    g([&] { c.TablaAct = fila.Texto("Tabla", ""); });
    g([&] { c.CampoAct = fila.Texto("Campo", ""); });
    // A Null Origen becomes "Index", which is not "LLAVE", so such a field registers no key table.
    g([&] { c.Origen = fila.Texto("Origen", "Index"); });

    // Type: upper case, "TEXTO" being the single-line text type.
    g([&] { c.Tipo(fila.Texto("Tipo", "TextoSL")); });
    // Must run before MyTipo, which has to see the final type name.
    g([&] {
        if (c.Tipo() == "TEXTO") c.Tipo("TEXTOSL");
    });
    g([&] { c.TipoEnum = Util().MyTipo(c.Tipo()); });

    g([&] { c.TipoOri = fila.Texto("B_TipoOrigen", "SQL"); });
    g([&] { c.SqlEL = fila.Texto("B_SQL", ""); });
    g([&] { c.SqlGL = fila.Texto("B_SQL", ""); });
    g([&] { c.SqlColDep = fila.Byte("B_IdCampoDep"); });
    g([&] { c.SqlColRet = fila.Byte("B_IdCampoDev"); });
    g([&] { c.AnchoCols = fila.Texto("B_AnchoColumnas", ""); });
    g([&] { c.CantCampos = fila.Byte("B_Cantcampos"); });
    g([&] { c.Forzarlista = fila.Logico("B_ForzarLista"); });

    // Null and 9 both mean alignment by type, which is why this step follows the one that sets
    // TipoEnum. Codes 3 to 8 go to the grid unchanged, and only the value alignment is derived: 4
    // gives grid 4 with Cen, 7 gives grid 7 with Der. Any other number, such as 0 or 2.5, ends up
    // left aligned.
    g([&] {
        const Variant& v = fila.Columna("Alineacion");
        if (v.IsNull()) {
            AlinearPorTipo(c);
            return;
        }
        const double a = runtime::CDbl(v);
        if (a == 9) {
            AlinearPorTipo(c);
        } else if (a == 1) {
            c.AlineacionGrid = util::flexAlignRightCenter;
            c.Alineacion = util::Der;
        } else if (a == 2) {
            c.AlineacionGrid = util::flexAlignCenterCenter;
            c.Alineacion = util::Cen;
        } else if (a == 3 || a == 4 || a == 5) {
            c.AlineacionGrid = static_cast<std::int16_t>(a);
            c.Alineacion = util::Cen;
        } else if (a == 6 || a == 7 || a == 8) {
            c.AlineacionGrid = static_cast<std::int16_t>(a);
            c.Alineacion = util::Der;
        } else {
            c.AlineacionGrid = util::flexAlignLeftCenter;
            c.Alineacion = util::Izq;
        }
    });

    g([&] { c.ValorPred = fila.Texto("ValorPredeterminado", ""); });
    // Needs both Tipo and ValorPred in place, so it cannot move above either.
    g([&] { ResolverValorPred(c); });

    // A repeated identity shows its message and the builder goes on: the field is returned and
    // registered below without being in the list.
    g([&] { List().Add(Variant(campo), Variant(c.ID())); });
    // An abort in any earlier step also ends here, with result still null, so the caller never
    // receives a half-built field.
    if (g.aborted()) return result;
    // Assigned before the two registrations, so an abort in either of them still returns the
    // field, which has passed the list step by then.
    result = campo;

    g([&] { RegistrarRsg(c); });
    g([&] { RegistrarLlave(c); });
    return result;
}

} // namespace velmora::fields
