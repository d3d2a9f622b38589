/*
 * Keeps a list of items in a vector of shared, constant entries and, beside it, a hash map from
 * case-folded key to a raw pointer at the same entry. The vector owns the entries and the map only
 * refers to them, so an entry must enter and leave both together. Indexes given by number, key or
 * Variant are turned into a 0-based slot by Slot and its helpers, which also raise the look-up
 * errors; Add and Remove change the containers only after that has succeeded.
 */
#include "velmora/runtime/Collection.h"

#include <cmath>

#include "velmora/runtime/Conversions.h"
#include "velmora/runtime/Error.h"
#include "velmora/runtime/Text.h"

namespace velmora::runtime {

namespace {

// Being noreturn, it lets functions such as Slot and SlotOfKey end in a Raise without returning a
// value.
[[noreturn]] void Raise(std::int32_t number, std::string source) {
    throw Error(number, Error::StandardDescription(number), std::move(source));
}

std::string Quoted(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    out += text;
    out += '"';
    return out;
}

// How an index or key argument is named in an error's source.
std::string Describe(const Variant& v) {
    // CStr is called only for kinds it can turn into text. Null and objects go to the default
    // branch, because CStr would raise its own error there and hide the one being described.
    if (v.IsMissing()) return "Missing";
    switch (v.Type()) {
    case VarType::String: return "key " + Quoted(v.AsString());
    case VarType::Byte:
    case VarType::Integer:
    case VarType::Long:
    case VarType::Single:
    case VarType::Double:
    case VarType::Currency:
    case VarType::Boolean:
    case VarType::Date: return v.TypeName() + " " + CStr(v);
    default: return v.TypeName();
    }
}

// With no items this gives "1..0", that is, no valid position; it can appear when before or after
// is given as a number on an empty collection.
std::string Range(std::size_t count) { return "1.." + std::to_string(count); }

} // namespace

void Collection::Add(Variant item, const Variant& key, const Variant& before, const Variant& after) {
    std::string folded;
    bool keyed = false;
    if (!key.IsMissing()) {
        if (!key.IsString()) Raise(err::TypeMismatch, "Collection.Add: a key must be a String, not " + Describe(key));
        folded = FoldCase(key.AsString());
        // Since duplicates are refused here, the emplace further down always inserts a new key.
        if (keys_.find(folded) != keys_.end())
            Raise(err::DuplicateKey, "Collection.Add: key " + Quoted(key.AsString()) + " is already in the collection");
        keyed = true;
    }
    const bool hasBefore = !before.IsMissing();
    const bool hasAfter = !after.IsMissing();
    if (hasBefore && hasAfter)
        Raise(err::InvalidProcedureCall, "Collection.Add: before and after given together (give one of them)");
    // The slot is where the new item will stand. With a, b, c in the list, before 2 gives slot 1
    // (a, X, b, c), after 2 gives 1 + 1 = 2 (a, b, X, c), and neither gives 3, the end.
    std::size_t slot = items_.size();
    if (hasBefore)
        slot = Slot(before, "Collection.Add (before)", false);
    else if (hasAfter)
        slot = Slot(after, "Collection.Add (after)", false) + 1;

    // Allocated before either container is touched, so a failure here changes nothing.
    auto entry = std::make_shared<Entry>(Entry{std::move(item), std::move(folded), keyed});
    const auto at = items_.begin() + static_cast<std::ptrdiff_t>(slot);
    if (!keyed) {
        items_.insert(at, std::move(entry));
        return;
    }
    // The map goes first and takes the raw pointer while entry still owns the object; the
    // insertion below moves entry away. The pointer stays good when the vector grows, because only
    // the shared pointers move, not the entries.
    auto [pos, inserted] = keys_.emplace(entry->key, entry.get());
    (void)inserted;
    try {
        items_.insert(at, std::move(entry));
    } catch (...) {
        // Takes the key out again when the list could not grow; otherwise the map would point at
        // an entry that no longer exists.
        keys_.erase(pos);
        throw;
    }
}

void Collection::Add(Variant item, std::string_view key) { Add(std::move(item), Variant(key)); }

const Variant& Collection::Item(const Variant& index) const {
    // A key is answered straight from the map; going through Slot would add the linear search of
    // SlotOfKey.
    if (index.IsString()) return KeyEntry(index.AsString(), "Collection.Item").item;
    return items_[Slot(index, "Collection.Item", true)]->item;
}

const Variant& Collection::Item(std::string_view key) const { return KeyEntry(key, "Collection.Item").item; }

void Collection::Remove(const Variant& index) { RemoveSlot(Slot(index, "Collection.Remove", true)); }

void Collection::Remove(std::string_view key) { RemoveSlot(SlotOfKey(key, "Collection.Remove")); }

void Collection::Clear() noexcept {
    // Both are emptied together, since the map's pointers are worthless once the entries are gone.
    items_.clear();
    keys_.clear();
}

bool Collection::Exists(std::string_view key) const { return Find(key) != nullptr; }

const Variant* Collection::Find(std::string_view key) const {
    if (keys_.empty()) return nullptr;
    auto it = keys_.find(FoldCase(key));
    return it == keys_.end() ? nullptr : &it->second->item;
}

Collection::const_iterator Collection::begin() const {
    // A default iterator has no snapshot and counts as being at the end, so looping over an empty
    // collection allocates nothing.
    if (items_.empty()) return const_iterator{};
    return const_iterator(std::make_shared<const Snapshot>(items_));
}

std::size_t Collection::Slot(const Variant& index, const char* where, bool emptyIsInvalidCall) const {
    // Must precede the look at the kind: on an empty collection even an Empty or Null index gives
    // 5, not 9 or 13.
    if (emptyIsInvalidCall && items_.empty()) RaiseEmpty(where, Describe(index));
    if (index.IsMissing()) Raise(err::InvalidProcedureCall, std::string(where) + ": no index given");
    switch (index.Type()) {
    case VarType::String: return SlotOfKey(index.AsString(), where);
    case VarType::Empty: Raise(err::SubscriptOutOfRange, std::string(where) + ": the index is Empty");
    // True becomes -1 and False 0, so a Boolean never reaches an item.
    case VarType::Boolean: return SlotOfPosition(index.AsBoolean() ? -1 : 0, where, emptyIsInvalidCall);
    case VarType::Byte: return SlotOfPosition(index.AsByte(), where, emptyIsInvalidCall);
    case VarType::Integer: return SlotOfPosition(index.AsInteger(), where, emptyIsInvalidCall);
    case VarType::Long: return SlotOfPosition(index.AsLong(), where, emptyIsInvalidCall);
    case VarType::Single: return SlotOfNumber(index.AsSingle(), where, emptyIsInvalidCall);
    case VarType::Double: return SlotOfNumber(index.AsDouble(), where, emptyIsInvalidCall);
    case VarType::Currency: return SlotOfNumber(index.AsCurrency().ToDouble(), where, emptyIsInvalidCall);
    case VarType::Date: return SlotOfNumber(index.AsDate().serial, where, emptyIsInvalidCall);
    default: break;
    }
    Raise(err::TypeMismatch,
          std::string(where) + ": an index must be a position or a String key, not " + Describe(index));
}

const Collection::Entry& Collection::KeyEntry(std::string_view key, const char* where) const {
    if (items_.empty())
        Raise(err::InvalidProcedureCall, std::string(where) + ": key " + Quoted(key) + " not found (the collection is empty)");
    auto it = keys_.find(FoldCase(key));
    if (it == keys_.end()) Raise(err::InvalidProcedureCall, std::string(where) + ": key " + Quoted(key) + " not found");
    return *it->second;
}

std::size_t Collection::SlotOfKey(std::string_view key, const char* where) const {
    const Entry* wanted = &KeyEntry(key, where);
    // The map holds no positions, which every insertion or removal in the middle would make stale,
    // so the entry is found by its address. Each entry stands in the list once.
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == wanted) return i;
    // The key map and the list always agree; reaching here would be a broken invariant.
    Raise(err::InvalidProcedureCall, std::string(where) + ": key " + Quoted(key) + " not found");
}

[[noreturn]] void Collection::RaiseEmpty(const char* where, const std::string& index) {
    Raise(err::InvalidProcedureCall, std::string(where) + ": the collection is empty (index " + index + ")");
}

std::size_t Collection::SlotOfNumber(double position, const char* where, bool emptyIsInvalidCall) const {
    if (emptyIsInvalidCall && items_.empty()) RaiseEmpty(where, CStr(Variant(position)));
    // NaN is turned into 0, which lies outside every range. The comparison is made on Doubles
    // before the cast, so 1e300 is refused rather than cast. With 3 items, 1.5 rounds to 2 and
    // gives slot 1, while 3.5 rounds to 4 and fails.
    const double rounded = std::isnan(position) ? 0.0 : RoundHalfEven(position);
    if (!(rounded >= 1.0 && rounded <= static_cast<double>(items_.size())))
        Raise(err::SubscriptOutOfRange, std::string(where) + ": position " + CStr(Variant(position)) +
                                            " is outside " + Range(items_.size()));
    return static_cast<std::size_t>(rounded) - 1;
}

std::size_t Collection::SlotOfPosition(long long position, const char* where, bool emptyIsInvalidCall) const {
    if (emptyIsInvalidCall && items_.empty()) RaiseEmpty(where, std::to_string(position));
    // The test for less than 1 comes first, so a negative position is not taken for a huge
    // unsigned one.
    if (position < 1 || static_cast<unsigned long long>(position) > items_.size())
        Raise(err::SubscriptOutOfRange,
              std::string(where) + ": position " + std::to_string(position) + " is outside " + Range(items_.size()));
    return static_cast<std::size_t>(position - 1);
}

void Collection::RemoveSlot(std::size_t slot) {
    const Entry& entry = *items_[slot];
    // The key must go before the list element: entry refers into that element, and erasing it may
    // destroy the entry. The slot must already be checked by the caller.
    if (entry.keyed) keys_.erase(entry.key);
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(slot));
}

} // namespace velmora::runtime
