/*
 * Appends view definitions to a keyed list and lets the list's errors pass from every operation.
 */
#include "velmora/fields/VistasDef.h"

namespace velmora::fields {

std::shared_ptr<VistaDef> VistasDef::Add(const std::string& Key, const std::string& sKey) {
    auto entry = std::make_shared<VistaDef>(VistaDef::Token{});
    entry->Key = Key;
    // Entries without sKey can be added repeatedly, and their Key properties may repeat, because
    // the list is never given them.
    if (sKey.empty())
        items_.Add(runtime::Variant(entry));
    else
        items_.Add(runtime::Variant(entry), sKey);
    return entry;
}

std::shared_ptr<VistaDef> VistasDef::Item(const runtime::Variant& vntIndexKey) const {
    return items_.Item(vntIndexKey).ObjectAs<VistaDef>();
}

void VistasDef::Remove(const runtime::Variant& vntIndexKey) {
    items_.Remove(vntIndexKey);
}

} // namespace velmora::fields
