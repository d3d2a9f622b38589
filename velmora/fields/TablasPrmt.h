#pragma once
// TablasPrmt lists the key tables of a form section (TablaPrmt entries, each under its table name,
// compared without regard to letter case), in the order they were registered. Every field
// collection owns one as its Tbls; the field builders register a table when they meet a key field,
// and the sections move the entries' EsNuevo / Editado flags while a record is edited. Hosts may
// create their own. The entries are shared with whoever holds them.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <utility>

#include "velmora/fields/TablaPrmt.h"
#include "velmora/runtime/Collection.h"
#include "velmora/runtime/ObjectIterator.h"
#include "velmora/runtime/Object.h"
#include "velmora/runtime/Variant.h"

namespace velmora::fields {

class TablasPrmt : public runtime::Object {
public:
    // Enumeration of the entries in registration order (range-for). It walks the entries as they
    // were when begin() was called, whatever the loop body adds or removes.
    using const_iterator = runtime::ObjectIterator<TablaPrmt>;

    std::string TypeName() const override { return "TablasPrmt"; }

    // Registers a key table. When an entry under Key exists already (ignoring letter case) that
    // entry is returned unchanged: CampoLlave, SepLlave and the flags keep their values. Otherwise
    // a new entry (Key, CampoLlave = CmpLlave, SepLlave = SEP, ValorLlave Null, both flags False)
    // is appended under Key and returned. Failures of the keyed list reach the caller.
    std::shared_ptr<TablaPrmt> Add(const std::string& Key, const std::string& CmpLlave, const std::string& SEP = "'");

    // The entry at a 1-based position (a number) or under a key (a String); nullptr when there is
    // none or the index is not usable. Never raises.
    std::shared_ptr<TablaPrmt> Item(const runtime::Variant& IndexKey) const;
    std::shared_ptr<TablaPrmt> operator()(const runtime::Variant& IndexKey) const { return Item(IndexKey); }

    // True, with ITM set to the entry, when an entry exists at that position or under that key;
    // otherwise False and ITM is left as it was. Never raises.
    bool ExisteItem(const runtime::Variant& IndexKey, std::shared_ptr<TablaPrmt>& ITM) const;
    bool ExisteItem(const runtime::Variant& IndexKey) const;

    // Number of entries.
    std::int32_t Count() const noexcept { return items_.Count(); }

    // Removes the entry at that position or under that key. A missing entry raises the keyed
    // list's error (5 for a missing key or an empty list, 9 for a position out of range, 13 for an
    // index that is neither).
    void Remove(const runtime::Variant& vntIndexKey);

    // The entries in registration order.
    const_iterator begin() const { return const_iterator(items_.begin()); }
    std::default_sentinel_t end() const noexcept { return {}; }
    // An enumerator over the entries in registration order (what begin() gives).
    const_iterator NewEnum() const { return begin(); }

private:
    runtime::Collection items_;
};

} // namespace velmora::fields
