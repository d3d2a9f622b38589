// cCampos::AddCampoRes: a field from a field line of configuration text and its definition line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "velmora/context/mApp.h"
#include "velmora/fields/cCampos.h"
#include "velmora/runtime/Collection.h"
#include "velmora/runtime/Conversions.h"
#include "velmora/runtime/Error.h"
#include "velmora/runtime/Guard.h"
#include "velmora/runtime/Text.h"
#include "velmora/util/QuilRutinas.h"

namespace velmora::fields {

namespace {

using runtime::Variant;

// The separator of the items of one configuration value (U+00AC, NOT SIGN).
constexpr const char* kSeparador = "\xC2\xAC";

// Alignment from the ALIN value (already read as a number) and the field's type.
void Alinear(cCampo& c, double v, util::cTipoD tipo) {
    // Sets both alignments in one call, so no branch can change the grid without the value.
    auto poner = [&c](std::int16_t grid, std::int16_t alin) {
        c.AlineacionGrid = grid;
        c.Alineacion = alin;
    };
    // Only 9 consults the type; with 4 the grid gets 4 and the value Cen whatever the type is.
    // Numbers outside 1 to 9, and fractions, fall through to left alignment.
    if (v == 9) {
        if (tipo == util::Numero)
            poner(util::flexAlignRightCenter, util::Der);
        else if (tipo == util::Fecha || tipo == util::Logico)
            poner(util::flexAlignCenterCenter, util::Cen);
        else
            poner(util::flexAlignLeftCenter, util::Izq);
    } else if (v == 1) {
        poner(util::flexAlignRightCenter, util::Der);
    } else if (v == 2) {
        poner(util::flexAlignCenterCenter, util::Cen);
    } else if (v == 3 || v == 4 || v == 5) {
        poner(static_cast<std::int16_t>(v), util::Cen);
    } else if (v == 6 || v == 7 || v == 8) {
        poner(static_cast<std::int16_t>(v), util::Der);
    } else {
        poner(util::flexAlignLeftCenter, util::Izq);
    }
}

} // namespace

// Works in two phases: the two lines are first paired into parse_, then each property is read from
// that table through ValorItem, so the order of the keys in the definition line does not matter.
// As in AddCampo, each property has its own guarded step and the result stays null until the list
// step is over.
std::shared_ptr<cCampo> cCampos::AddCampoRes(const std::string& StrCmp, const std::string& StrCfg) {
    std::shared_ptr<cCampo> campo;
    std::shared_ptr<cCampo> result;
    // The switch is read once per call, so changing ModoDepuracion during a build takes effect
    // with the next one.
    runtime::Guard g =
        context::mApp::Current().ModoDepuracion ? runtime::Guard::Off() : runtime::Guard::Prompting(Prompt(campo));

    // Leaves before parse_ is replaced, so a table kept from an abandoned build still answers
    // ValorItem afterwards.
    if (StrCmp.empty()) return result;

    // The parse table ValorItem answers from while the field is built.
    g([&] { parse_ = std::make_shared<runtime::Collection>(); });

    std::vector<std::string> valores;
    std::vector<std::string> claves;
    g([&] {
        valores = runtime::Split(StrCmp, kSeparador);
        claves = runtime::Split(StrCfg, kSeparador);
    });
    // The values drive the loop. With three values and two keys, the item at index 2 raises
    // SubscriptOutOfRange; with two values and three keys, the last key is never stored and its
    // property takes the default.
    for (std::size_t i = 0; i < valores.size(); ++i) {
        // One step per pair: a key named twice shows its message and pairing goes on.
        g([&] {
            if (!parse_)
                throw runtime::Error::Runtime(runtime::err::ObjectNotSet, "cCampos.AddCampoRes: no parse table");
            if (i >= claves.size())
                throw runtime::Error::Runtime(runtime::err::SubscriptOutOfRange,
                                              "cCampos.AddCampoRes: item " + std::to_string(i) +
                                                  " of the field line has no key in the definition line (" +
                                                  std::to_string(claves.size()) + " keys)");
            // Empty values are stored too; ValorItem later treats them as absent. When a key is
            // repeated, Add raises and the first value stays in the table.
            parse_->Add(Variant(runtime::Trim(valores[i])), runtime::Trim(claves[i]));
        });
        // Checked inside the loop so that an abort stops the pairing at once. campo does not exist
        // yet, so the result is nullptr.
        if (g.aborted()) return result;
    }

    g([&] { campo = std::make_shared<cCampo>(); });
    if (!campo) return result;
    cCampo& c = *campo;

    // Passes the default through ValorItem, so an absent key and an empty value give the same
    // text. With TITULO empty, the title becomes the name set one step earlier.
    auto texto = [this](const char* clave, const std::string& def) {
        return runtime::CStr(ValorItem(clave, Variant(def)));
    };

    // With IdForm "F1" and NOMCAMPO "Total" the identity is "F1-Total", the same form of key that
    // ExisteCmp looks up.
    g([&] { c.ID(idForm_ + "-" + texto("NOMCAMPO", "")); });
    // The counter is raised only near the end of the build, so here it still holds the number of
    // earlier fields: 0 for the first. INDEXC can override it for Index, but not for IndexCmp.
    g([&] { c.IndexCmp(static_cast<std::int16_t>(builtByText_)); });
    g([&] { c.Index = runtime::CInt(ValorItem("INDEXC", Variant(static_cast<std::int16_t>(builtByText_)))); });

    g([&] { c.Nombre = texto("NOMCAMPO", ""); });
    g([&] { c.Titulo = texto("TITULO", c.Nombre); });
    g([&] { c.MensajeBE = texto("MENSAJEBE", ""); });
    g([&] { c.Posicion(texto("POSICION", "")); });
    // The stored values are text, so CInt does the conversion here, and text it cannot convert
    // fails this step alone. The default is already a number.
    g([&] { c.AnchoTitulo = runtime::CInt(ValorItem("ANCHOTIT", Variant(std::int16_t{0}))); });
    g([&] { c.AnchoCampo = runtime::CInt(ValorItem("ANCHOCMP", Variant(std::int16_t{0}))); });
    g([&] { c.AnchoDesc = runtime::CInt(ValorItem("ANCHODES", Variant(std::int16_t{0}))); });
    g([&] { c.Alto = runtime::CLng(ValorItem("ALTO", Variant(std::int32_t{0}))); });

    g([&] { c.Estilo = texto("ESTILO", ""); });
    g([&] { c.Tipo(texto("TIPO", "TEXTO")); });
    g([&] { c.Formato = texto("FORMATO", ""); });

    // The type is worked out on the spot because TipoEnum is set only further down. A missing ALIN
    // counts as 0 and gives left alignment, whereas a Null Alineacion in AddCampo goes by type.
    g([&] { Alinear(c, runtime::Val(ValorItem("ALIN", Variant(std::int16_t{0}))), Util().MyTipo(c.Tipo())); });

    g([&] { c.ValorPred = texto("VALORPRED", ""); });
    g([&] { ResolverValorPred(c); });

    g([&] { c.LargoMin = runtime::CInt(ValorItem("LARGOMIN", Variant(std::int16_t{0}))); });
    g([&] { c.Formula = texto("FORMULA", ""); });
    g([&] { c.TablaAct = texto("TABLA", ""); });
    g([&] { c.CampoAct = texto("CAMPO", ""); });
    g([&] { c.Origen = texto("ORIGEN", ""); });
    g([&] { c.FormOrigen = texto("FORMORIGEN", ""); });
    g([&] { c.FormaGenerar = texto("FORMAGENERAR", ""); });
    g([&] { c.TipoOri = texto("B_TIPOORIGEN", ""); });
    g([&] { c.SqlEL = texto("B_SQL", ""); });
    g([&] { c.SqlColDep = runtime::CByte(ValorItem("B_IDCAMPODEP", Variant(std::uint8_t{0}))); });
    g([&] { c.SqlColRet = runtime::CByte(ValorItem("B_IDCAMPODEV", Variant(std::uint8_t{0}))); });
    g([&] { c.AnchoCols = texto("B_ANCHOCOLUMNAS", "0"); });
    // Val turns the text into a number first; CByte then only has to check that it fits 0 to 255.
    g([&] { c.CantCampos = runtime::CByte(runtime::Val(ValorItem("B_CANTCAMPOS", Variant(std::uint8_t{0})))); });
    g([&] { c.Forzarlista = runtime::CBool(ValorItem("B_FORZARLISTA", Variant(false))); });
    g([&] { c.AccionENTER = texto("ACCIONENTER", "TABSIG"); });

    // Must stay below the steps that use the counter as a zero-based position, or those would
    // shift by one. It runs before the list step, so a field with a repeated identity is counted
    // as well. At 255 it raises instead of wrapping to 0.
    g([&] {
        if (builtByText_ == 255)
            throw runtime::Error::Runtime(runtime::err::Overflow,
                                          "cCampos.AddCampoRes: more than 255 fields built from text");
        ++builtByText_;
    });
    g([&] { c.TipoEnum = Util().MyTipo(c.Tipo()); });

    // A repeated identity shows its message and the builder goes on: the field is returned and
    // registered below without being in the list.
    g([&] { List().Add(Variant(campo), Variant(c.ID())); });
    if (g.aborted()) return result;  // the parse table stays for ValorItem

    // Every value has been read by now, and the registrations below use only the field. From here
    // on ValorItem answers with its defaults.
    parse_.reset();
    // Set ahead of the registrations so that an abort in one of them still hands back the finished
    // field.
    result = campo;

    g([&] { RegistrarRsg(c); });
    g([&] { RegistrarLlave(c); });
    return result;
}

} // namespace velmora::fields
