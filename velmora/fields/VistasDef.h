#pragma once
// VistasDef lists the view definitions (VistaDef) of a form in the order they were added. The form
// creates it on first use and hands it to the host, which fills and uses it; the library itself
// neither adds nor reads view definitions. An entry may have a collection key (ignoring letter
// case) or none (then it is reachable only by position and enumeration). Every failure of the keyed
// list reaches the caller.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <utility>

#include "velmora/fields/VistaDef.h"
#include "velmora/runtime/Collection.h"
#include "velmora/runtime/ObjectIterator.h"
#include "velmora/runtime/Object.h"
#include "velmora/runtime/Variant.h"

namespace velmora::fields {

class VistasDef : public runtime::Object {
public:
    // Enumeration of the entries in the order they were added (range-for). It walks the entries as
    // they were when begin() was called, whatever the loop body adds or removes.
    using const_iterator = runtime::ObjectIterator<VistaDef>;

    std::string TypeName() const override { return "VistasDef"; }

    // Appends a new VistaDef whose Key property is Key (the other properties at their defaults)
    // and returns it. With a non-empty sKey the entry is filed under the collection key sKey;
    // with an empty one it has no collection key. A collection key already present raises 457 and
    // adds nothing.
    std::shared_ptr<VistaDef> Add(const std::string& Key, const std::string& sKey = std::string());

    // The entry at a 1-based position (a number) or under a collection key (a String). A missing
    // entry raises the keyed list's error (5 for a missing key or an empty list, 9 for a position
    // out of range, 13 for an index that is neither).
    std::shared_ptr<VistaDef> Item(const runtime::Variant& vntIndexKey) const;
    std::shared_ptr<VistaDef> operator()(const runtime::Variant& vntIndexKey) const { return Item(vntIndexKey); }

    // Number of entries.
    std::int32_t Count() const noexcept { return items_.Count(); }

    // Removes the entry at that position or under that collection key; errors as Item.
    void Remove(const runtime::Variant& vntIndexKey);

    // The entries in the order they were added.
    const_iterator begin() const { return const_iterator(items_.begin()); }
    std::default_sentinel_t end() const noexcept { return {}; }
    // An enumerator over the entries (what begin() gives).
    const_iterator NewEnum() const { return begin(); }

private:
    runtime::Collection items_;
};

} // namespace velmora::fields
