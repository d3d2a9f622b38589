/*
 * Keeps the fields of a form section in a keyed list created on demand, and holds the steps by
 * which a filled field gets its default value, its row in the record set and its key table entry.
 * Those steps read what the field already holds: the type must be set before the default is
 * resolved, and the table, column and origin before registration. Lookups and single removals
 * absorb list errors, whereas adding passes them on, which is how a repeated field reaches the
 * error prompt.
 */
#include "velmora/fields/cCampos.h"

#include <string>

#include "velmora/ado/Enums.h"
#include "velmora/ado/Fields.h"
#include "velmora/ado/Recordset.h"
#include "velmora/context/mApp.h"
#include "velmora/runtime/Conversions.h"
#include "velmora/runtime/DateTime.h"
#include "velmora/runtime/Error.h"
#include "velmora/runtime/Text.h"
#include "velmora/ui/Backend.h"
#include "velmora/ui/MsgBoxEnums.h"
#include "velmora/util/QuilRutinas.h"

namespace velmora::fields {

cCampos::cCampos() : rsg_(std::make_shared<ado::Recordset>()), tbls_(std::make_shared<TablasPrmt>()) {
    // The columns are laid out before Open, which gets no query or connection; RegistrarRsg later
    // addresses them by these names.
    auto& columns = *rsg_->Fields();
    columns.Append("IndexC", ado::adInteger);
    columns.Append("Tabla", ado::adVarChar, 30);
    columns.Append("NomCampo", ado::adVarChar, 30);
    columns.Append("Campo", ado::adVarChar, 30);
    columns.Append("Tipo", ado::adVarChar, 30);
    columns.Append("Origen", ado::adVarChar, 20);
    columns.Append("Separador", ado::adVarChar, 1);
    rsg_->Open();
}

cCampos::~cCampos() = default;

runtime::Collection& cCampos::List() {
    if (!list_) list_ = std::make_shared<runtime::Collection>();
    return *list_;
}

util::QuilRutinas& cCampos::Util() {
    if (!util_) util_ = std::make_shared<util::QuilRutinas>();
    return *util_;
}

std::int32_t cCampos::Count() const noexcept {
    // The const readers test the pointer instead of calling List(), so reading never creates the
    // list.
    return list_ ? list_->Count() : 0;
}

cCampos::const_iterator cCampos::begin() const {
    if (!list_) return const_iterator();
    return const_iterator(list_->begin());
}

std::shared_ptr<cCampo> cCampos::Item(const runtime::Variant& vntIndexKey) const {
    if (!list_) return nullptr;
    try {
        return list_->Item(vntIndexKey).ObjectAs<cCampo>();
    } catch (const runtime::Error&) {
        return nullptr;
    }
}

const std::shared_ptr<runtime::Collection>& cCampos::Items() {
    // Creates the list first, so the result is not null. The reference is to the member itself and
    // therefore follows a later replacement by RenoveAll.
    List();
    return list_;
}

void cCampos::Renove(const runtime::Variant& ID) {
    // A missing key or unusable index is ignored, so removing the same key twice has no further
    // effect.
    try {
        List().Remove(ID);
    } catch (const runtime::Error&) {
    }
}

void cCampos::RenoveAll(const runtime::Variant& /*ID*/) {
    // The argument plays no part: the whole list is swapped for a new one. Holders of the old list
    // keep it with its fields, and the rows in rsg_ and the entries in tbls_ remain.
    list_ = std::make_shared<runtime::Collection>();
}

void cCampos::Add(const runtime::Variant& ID, const runtime::Variant& Key) {
    // The first argument is the item stored, not an identity; the second is the key it is filed
    // under.
    List().Add(ID, Key);
}

runtime::Variant cCampos::ValorItem(const std::string& Key, const runtime::Variant& ValorDef) const {
    if (parse_) {
        // Only a non-empty String counts as given. A missing key, an empty text or a value of
        // another type falls through to ValorDef, as does the absence of parse_.
        if (const runtime::Variant* stored = parse_->Find(Key); stored && stored->IsString() && !stored->AsString().empty())
            return *stored;
    }
    return ValorDef;
}

bool cCampos::ExisteCmp(const std::string& Nombre, std::shared_ptr<cCampo>& Cmp) const {
    // With idForm_ "F01", the name "Cliente" is looked up as "F01-Cliente", so a field filed under
    // another form's prefix is not found.
    auto found = Item(runtime::Variant(idForm_ + "-" + Nombre));
    if (!found) return false;
    Cmp = std::move(found);
    return true;
}

bool cCampos::ExisteCmp(const std::string& Nombre) const {
    std::shared_ptr<cCampo> ignored;
    return ExisteCmp(Nombre, ignored);
}

// --- What both builders share -------------------------------------------------------------------

runtime::Guard::Ask cCampos::Prompt(const std::shared_ptr<cCampo>& campo) {
    // `campo` is the builder's own variable: the message shows the identity it holds at the time.
    return [&campo](const runtime::Error& e) -> int {
        auto& app = context::mApp::Current();
        // A repeated key offers no choice: the user is told, the answer is Ignore, and OpcionError
        // keeps its earlier value.
        if (e.Number() == runtime::err::DuplicateKey) {
            app.UI().MsgBox("El Campo << " + (campo ? campo->ID() : std::string()) + " >> Esta repetido");
            return runtime::Guard::Ignore;
        }
        const int answer = app.UI().MsgBox("Ocurrio el error " + std::to_string(e.Number()) + ": " + e.Description(),
                                           ui::vbAbortRetryIgnore, "Error inesperado");
        // Stored for later readers as well as returned, since the guard receives only the return
        // value.
        app.OpcionError = static_cast<std::uint8_t>(answer);
        return answer;
    };
}

void cCampos::ResolverValorPred(cCampo& campo) {
    const auto& app = context::mApp::Current();
    // An empty default depends on the type: "NUMERO" gets "0" and "LOGICO" gets "False", while
    // types not listed stay empty.
    if (campo.ValorPred.empty()) {
        const std::string& tipo = campo.Tipo();
        if (tipo == "NUMERO") {
            campo.ValorPred = "0";
        } else if (tipo == "FECHA") {
            // An empty date default ends up exactly like "@FECHAPROG": the program date as text,
            // marked "@FECHASESION".
            campo.ValorPred = runtime::FormatGeneralDate(app.FechaProg);
            campo.VariableVP = "@FECHASESION";
        } else if (tipo == "LOGICO") {
            campo.ValorPred = "False";
        }
        return;
    }
    // front() needs a non-empty text, which the return above ensures. Ordinary text stays as it
    // is, and so does an "@" word not matched below.
    if (campo.ValorPred.front() != '@') return;
    const std::string especial = runtime::UCase(campo.ValorPred);
    if (especial == "@MES") {
        campo.ValorPred = app.MesAbierto;
        // The marker keeps the source of the default, which the resolved text no longer shows.
        campo.VariableVP = "@MES";
    } else if (especial == "@PUESTO") {
        campo.ValorPred = std::to_string(static_cast<unsigned>(app.PuestoActual));
        campo.VariableVP = "@PUESTO";
    } else if (especial == "@FECHAPROG") {
        campo.ValorPred = runtime::FormatGeneralDate(app.FechaProg);
        campo.VariableVP = "@FECHASESION";
    }
}

void cCampos::RegistrarRsg(const cCampo& campo) {
    // A field lacking either its table or its column is not stored, so it gets no row.
    if (campo.TablaAct.empty() || campo.CampoAct.empty()) return;
    if (!rsg_)
        throw runtime::Error::Runtime(runtime::err::ObjectNotSet, "cCampos: rsg is Nothing (field " + campo.ID() + ")");
    auto& rs = *rsg_;
    // Starts a pending row that counts only after Update; a failure in between cancels it and
    // passes the error on.
    rs.AddNew();
    try {
        rs.SetValue("IndexC", runtime::Variant(static_cast<std::int32_t>(campo.Index)));
        rs.SetValue("Tabla", runtime::Variant(campo.TablaAct));
        rs.SetValue("NomCampo", runtime::Variant(campo.Nombre));
        rs.SetValue("Campo", runtime::Variant(campo.CampoAct));
        rs.SetValue("Tipo", runtime::Variant(campo.Tipo()));
        rs.SetValue("Origen", runtime::Variant(campo.Origen));
        rs.Update();
    } catch (...) {
        // A retried or ignored step must not leave a half-filled new row to be stored later.
        rs.CancelUpdate();
        throw;
    }
}

void cCampos::RegistrarLlave(const cCampo& campo) {
    if (runtime::UCase(campo.Origen) != "LLAVE") return;
    if (!tbls_)
        throw runtime::Error::Runtime(runtime::err::ObjectNotSet, "cCampos: Tbls is Nothing (field " + campo.ID() + ")");
    // The delimiter comes from the type, so Tipo must be set earlier: "TEXTO" registers an
    // apostrophe, "NUMERO" an empty text. For a second key field of the same table, the first
    // registration stands.
    tbls_->Add(campo.TablaAct, campo.Nombre, campo.SepTD);
}

} // namespace velmora::fields
