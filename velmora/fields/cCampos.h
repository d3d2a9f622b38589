#pragma once
// cCampos holds the field definitions (cCampo) of one form section, in the order they were added,
// each under its identity ID as key (compared without regard to letter case). Every section owns
// one; hosts may create their own. Besides the ordered, keyed list it carries what the two field
// builders fill while they add fields and the sections read when they store records: the record set
// of stored fields (rsg) and the key tables (Tbls). The builders are members of this class:
// AddCampo turns a row of the metadata table `campos` into a field, AddCampoRes a line of
// configuration text.
//
// The collection owns its list, its rsg and its Tbls (each in a std::shared_ptr, so a holder of one
// keeps it alive); the fields themselves are shared with whoever else holds them. One thread per
// object, no locking.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <utility>

#include "velmora/fields/TablasPrmt.h"
#include "velmora/fields/cCampo.h"
#include "velmora/runtime/Collection.h"
#include "velmora/runtime/ObjectIterator.h"
#include "velmora/runtime/Guard.h"
#include "velmora/runtime/Object.h"
#include "velmora/runtime/Variant.h"

namespace velmora::ado {
class Recordset;
}
namespace velmora::util {
class QuilRutinas;
}

namespace velmora::fields {

class cCampos : public runtime::Object {
public:
    // In-order enumeration of the fields (range-for). It walks the list as it was when begin() was
    // called, whatever the loop body adds or removes. An item that is not a cCampo (something a
    // host put in through Add or Items) shows as nullptr.
    using const_iterator = runtime::ObjectIterator<cCampo>;

    // A new collection: rsg open and empty with its seven columns, Tbls empty, no fields, both
    // building counters at 0, IdForm empty.
    cCampos();
    ~cCampos() override;
    cCampos(const cCampos&) = delete;
    cCampos& operator=(const cCampos&) = delete;

    std::string TypeName() const override { return "cCampos"; }

    // --- Record set of stored fields -----------------------------------------------------------
    // An open, disconnected, editable record set with the columns IndexC (adInteger), Tabla,
    // NomCampo, Campo, Tipo (adVarChar 30), Origen (adVarChar 20) and Separador (adVarChar 1): one
    // row per built field that names both a table and a column, in building order (Separador stays
    // Null). The sections read and filter it.
    const std::shared_ptr<ado::Recordset>& rsg() const noexcept { return rsg_; }
    // Replaces the record set; the builders add their rows to the new one. Nothing (nullptr) is
    // accepted: a builder that then needs it meets error 91 in that step.
    void rsg(std::shared_ptr<ado::Recordset> value) { rsg_ = std::move(value); }

    // --- Key tables ----------------------------------------------------------------------------
    // The key tables of the section, registered by the builders for fields whose Origen is "LLAVE".
    const std::shared_ptr<TablasPrmt>& Tbls() const noexcept { return tbls_; }
    // Replaces the key-table collection (nullptr accepted as for rsg).
    void Tbls(std::shared_ptr<TablasPrmt> value) { tbls_ = std::move(value); }

    // --- The field list ------------------------------------------------------------------------
    // Number of items in the list (0 for a fresh collection).
    std::int32_t Count() const noexcept;

    // The fields in list order.
    const_iterator begin() const;
    std::default_sentinel_t end() const noexcept { return {}; }
    // An enumerator over the fields in list order (what begin() gives).
    const_iterator NewEnum() const { return begin(); }

    // The field at a 1-based position (any number) or under a key (a String, ignoring letter
    // case). nullptr on any failure (no such key or position, an index of another kind, an item
    // that is not a cCampo); never raises and never shows anything.
    std::shared_ptr<cCampo> Item(const runtime::Variant& vntIndexKey) const;
    std::shared_ptr<cCampo> operator()(const runtime::Variant& vntIndexKey) const { return Item(vntIndexKey); }

    // The keyed list itself (created when it does not exist yet); changes made through it are
    // changes to the list.
    const std::shared_ptr<runtime::Collection>& Items();

    // Removes the item at that position or under that key; any failure is ignored. rsg and Tbls
    // are not touched.
    void Renove(const runtime::Variant& ID);
    // Replaces the list with a new empty one (a list handed out by Items before stays as it was).
    // The argument is ignored. rsg, Tbls and the building counters keep their contents.
    void RenoveAll(const runtime::Variant& ID = runtime::Variant::Missing());

    // Appends ID (a cCampo, or any value) to the list under Key. No handling of its own: a key
    // already present raises 457, a key that is not a String 13, both to the caller.
    void Add(const runtime::Variant& ID, const runtime::Variant& Key);

    // --- Builders --------------------------------------------------------------------------------
    // Builds a field from the current row of a `campos` record set (column names ignoring case),
    // appends it to the list under its ID, lists it in rsg when it names a table and a column, and
    // registers its table in Tbls when its Origen is "LLAVE". The cursor is not moved. Every failure
    // is handled inside, whatever the debug switch: a repeated ID shows "El Campo << ID >> Esta
    // repetido" and the field is still returned (without being in the list); any other error asks
    // Abort / Retry / Ignore under the title "Error inesperado" (the answer is kept in
    // mApp::OpcionError): Abort returns what was built so far (nullptr before the field joined the
    // list), Retry runs the failing step again, Ignore goes on, leaving that property at its
    // default. Returns the field, or nullptr. Without a UI backend a prompt raises 91 to the caller.
    std::shared_ptr<cCampo> AddCampo(const std::shared_ptr<ado::Recordset>& RsCmp);

    // Builds a field from a field line (StrCmp: the values) and the definition line (StrCfg: the
    // keys), both lists separated by "¬" and paired by position (items trimmed, keys ignoring case,
    // an empty value meaning absent, unknown keys ignored). The identity is IdForm & "-" & NOMCAMPO;
    // IndexCmp is the number of fields this collection built from text before. The field is added,
    // listed in rsg and registered in Tbls as AddCampo does. An empty StrCmp returns nullptr and
    // changes nothing. With mApp::ModoDepuracion off failures are handled as in AddCampo (a key
    // named twice shows the repeated-field message with an empty identity; an Abort before the field
    // joined the list returns nullptr and leaves the parse table for ValorItem); with it on they
    // reach the caller where they happen. Returns the field, or nullptr.
    std::shared_ptr<cCampo> AddCampoRes(const std::string& StrCmp, const std::string& StrCfg);

    // A value of the field line being parsed by AddCampoRes: the text stored under Key (ignoring
    // case) when it is not empty; otherwise - empty, absent, or no parse table (outside a build;
    // only a build abandoned through its prompt leaves its table behind) - ValorDef, which when
    // omitted is the missing-argument value. Never raises, never shows anything.
    runtime::Variant ValorItem(const std::string& Key,
                               const runtime::Variant& ValorDef = runtime::Variant::Missing()) const;

    // Looks up the field under the key IdForm & "-" & Nombre. Found: Cmp is set to it and the
    // result is True. Otherwise (or on any failure) False, and Cmp is left as it was.
    bool ExisteCmp(const std::string& Nombre, std::shared_ptr<cCampo>& Cmp) const;
    bool ExisteCmp(const std::string& Nombre) const;

    // The form code that forms the first half of the identities (write-only; "" until set).
    void IdForm(const std::string& value) { idForm_ = value; }

private:
    // The list, created on first use.
    runtime::Collection& List();
    // The utility object (MyTipo), created on first use.
    util::QuilRutinas& Util();

    // The error prompt both builders install. `campo` is the field being built (nullptr before it
    // exists); its ID fills the repeated-field message.
    static runtime::Guard::Ask Prompt(const std::shared_ptr<cCampo>& campo);
    // The default-value rules on a field whose Tipo and ValorPred are set.
    static void ResolverValorPred(cCampo& campo);
    // Appends the field's row to rsg when it names a table and a column (a failure leaves no
    // partial row behind).
    void RegistrarRsg(const cCampo& campo);
    // Registers the field's table in Tbls when its Origen is "LLAVE" (any letter case).
    void RegistrarLlave(const cCampo& campo);

    std::shared_ptr<ado::Recordset> rsg_;
    std::shared_ptr<TablasPrmt> tbls_;
    std::shared_ptr<runtime::Collection> list_;
    std::shared_ptr<util::QuilRutinas> util_;
    // The parse table of AddCampoRes (exists only while it runs, or after an abandoned build).
    std::shared_ptr<runtime::Collection> parse_;
    std::string idForm_;
    // Fields built so far by AddCampo and by AddCampoRes; never reset.
    std::uint8_t builtByRow_ = 0;
    std::uint8_t builtByText_ = 0;
};

} // namespace velmora::fields
