/*
 * Keeps the entries in a keyed list where the first registration of a name wins. Lookups turn the
 * list's errors into nullptr or false, while adding and removing let them through.
 */
#include "velmora/fields/TablasPrmt.h"

#include "velmora/runtime/Error.h"

namespace velmora::fields {

std::shared_ptr<TablaPrmt> TablasPrmt::Add(const std::string& Key, const std::string& CmpLlave,
                                           const std::string& SEP) {
    // After Add("Ventas", "Id"), a call Add("VENTAS", "Cod") finds the first entry and returns it
    // with CampoLlave still "Id".
    if (const runtime::Variant* present = items_.Find(Key)) {
        if (auto existing = present->ObjectAs<TablaPrmt>()) return existing;
    }
    auto entry = std::make_shared<TablaPrmt>(TablaPrmt::Token{});
    entry->Key = Key;
    entry->CampoLlave = CmpLlave;
    entry->SepLlave = SEP;
    entry->ValorLlave = runtime::Variant::Null();
    entry->EsNuevo = false;
    entry->Editado = false;
    // The list and the caller share this one object, so later changes through either are seen by
    // both.
    items_.Add(runtime::Variant(entry), Key);
    return entry;
}

std::shared_ptr<TablaPrmt> TablasPrmt::Item(const runtime::Variant& IndexKey) const {
    try {
        return items_.Item(IndexKey).ObjectAs<TablaPrmt>();
    } catch (const runtime::Error&) {
        return nullptr;
    }
}

bool TablasPrmt::ExisteItem(const runtime::Variant& IndexKey, std::shared_ptr<TablaPrmt>& ITM) const {
    auto found = Item(IndexKey);
    if (!found) return false;
    // Written only after a successful lookup, so a caller may preload a fallback.
    ITM = std::move(found);
    return true;
}

bool TablasPrmt::ExisteItem(const runtime::Variant& IndexKey) const {
    return Item(IndexKey) != nullptr;
}

void TablasPrmt::Remove(const runtime::Variant& vntIndexKey) {
    items_.Remove(vntIndexKey);
}

} // namespace velmora::fields
