#pragma once
// Collection is the ordered, keyed list that every collection class of the library keeps its items
// in (the fields of a section, the key tables, the views, the opened forms, the program parameters),
// and the object those classes hand to a host when it asks for the list itself. It behaves as the
// automation runtime's Collection object:
//   - items are Variants (plain values or object references, Nothing included) kept in the order
//     they were added; positions run from 1 to Count, and removing an item renumbers the ones after
//     it;
//   - an item may have a key: a String compared without regard to letter case ("id" and "ID" are the
//     same key; "" is a valid key of its own); keys are never derived from the items and cannot be
//     read back;
//   - the kind of the index decides between key and position: a String is always a key (so "1" is
//     the key "1"), a number is a position (fractions round half to even first: 1.5 is 2, 2.5 is 2).
// The collection is owned by the object that holds it (usually in a std::shared_ptr); the items it
// holds are shared with whoever else holds them.
//
// Errors (runtime::Error; the description is the runtime's standard text, the source says which
// member, key or position failed):
//   Item / Remove:  empty collection, any index at all ........................ 5
//                   index not given (Missing) ................................. 5
//                   String key not present (including "") ..................... 5
//                   number that does not round to a position in 1..Count ...... 9
//                   Empty ..................................................... 9
//                   Null, Nothing, an object, an Error value .................. 13
//   Add:            key not a String (numbers, dates, Empty, Null, Nothing,
//                   objects, Error values) .................................... 13
//                   key already present (ignoring letter case) ................ 457
//                   both before and after given ............................... 5
//                   before/after: String key not present ...................... 5
//                   before/after: number outside 1..Count ..................... 9
//                   before/after: Empty ....................................... 9
//                   before/after: Null, Nothing, an object, an Error value .... 13
// Add checks in this order: key kind, duplicate key, before and after together, before/after
// itself; a failed Add leaves the collection unchanged. Dates and Booleans given as an index are
// read as numbers (True is -1, a date its serial), like any other numeric kind. A numeric key is
// always 13, also when its value equals an existing position. An index that overflows a Long
// (1e300, NaN) is simply a position outside 1..Count: 9.
//
// Cost: Item and Exists by key or by position take constant time (keys go through a hash of their
// case-folded form); Add at the end is amortised constant; Add with before/after and Remove move
// the items behind the place and take time proportional to Count.
#include <algorithm>
#include <climits>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "velmora/runtime/Object.h"
#include "velmora/runtime/Variant.h"

namespace velmora::runtime {

class Collection : public Object {
    struct Entry {
        Variant item;
        std::string key;  // folded form of the key; meaningful only when keyed
        bool keyed = false;
    };
    using EntryPtr = std::shared_ptr<const Entry>;
    using Snapshot = std::vector<EntryPtr>;

public:
    // In-order enumeration (range-for, std algorithms over input iterators). begin() takes a
    // snapshot of the collection: the loop walks the items as they were when it started, whatever
    // the loop body adds, removes or clears, and every item it yields stays valid until the iterator
    // moves past it (even if the collection itself is destroyed meanwhile). Taking the snapshot costs
    // one small allocation and no copy of the items' values.
    class const_iterator {
    public:
        using iterator_concept = std::input_iterator_tag;
        using iterator_category = std::input_iterator_tag;
        using value_type = Variant;
        using difference_type = std::ptrdiff_t;
        using reference = const Variant&;
        using pointer = const Variant*;

        const_iterator() = default;
        reference operator*() const { return (*items_)[pos_]->item; }
        pointer operator->() const { return &(*items_)[pos_]->item; }
        const_iterator& operator++() {
            ++pos_;
            return *this;
        }
        const_iterator operator++(int) {
            auto before = *this;
            ++pos_;
            return before;
        }
        // Iterators at the end compare equal whatever snapshot they walk.
        friend bool operator==(const const_iterator& a, const const_iterator& b) noexcept {
            if (a.AtEnd() || b.AtEnd()) return a.AtEnd() == b.AtEnd();
            return a.items_ == b.items_ && a.pos_ == b.pos_;
        }
        friend bool operator==(const const_iterator& it, std::default_sentinel_t) noexcept { return it.AtEnd(); }

    private:
        friend class Collection;
        explicit const_iterator(std::shared_ptr<const Snapshot> items) : items_(std::move(items)) {}
        bool AtEnd() const noexcept { return !items_ || pos_ >= items_->size(); }

        std::shared_ptr<const Snapshot> items_;
        std::size_t pos_ = 0;
    };

    Collection() = default;
    // A copy is an independent list holding the same items (object items are the same objects).
    Collection(const Collection&) = default;
    Collection& operator=(const Collection&) = default;
    Collection(Collection&&) noexcept = default;
    Collection& operator=(Collection&&) noexcept = default;
    ~Collection() override = default;

    std::string TypeName() const override { return "Collection"; }

    // Adds `item`, under `key` when one is given (a String; Missing means no key). With `before`
    // (a position or a key) the new item takes that item's place and the items from there on move
    // up one; with `after` it goes right behind that item; with neither it goes at the end. Errors:
    // see the table above; nothing changes when Add fails.
    void Add(Variant item, const Variant& key = Variant::Missing(), const Variant& before = Variant::Missing(),
             const Variant& after = Variant::Missing());
    // Adds `item` at the end under the text `key`.
    void Add(Variant item, std::string_view key);
    void Add(Variant item, const char* key) { Add(std::move(item), std::string_view(key)); }
    void Add(Variant item, const std::string& key) { Add(std::move(item), std::string_view(key)); }
    // A Nothing key: always error 13.
    void Add(Variant item, std::nullptr_t) { Add(std::move(item), Variant::Nothing()); }

    // The item at a position (numbers) or under a key (Strings). Errors: see the table above. The
    // reference stays valid until the item is removed or the collection is cleared or destroyed.
    const Variant& Item(const Variant& index) const;
    const Variant& Item(std::string_view key) const;
    const Variant& Item(const char* key) const { return Item(std::string_view(key)); }
    const Variant& Item(const std::string& key) const { return Item(std::string_view(key)); }
    const Variant& Item(std::nullptr_t) const { return Item(Variant::Nothing()); }
    // The item at a position given as any C++ number; floating values round half to even first.
    template <class N>
        requires std::is_arithmetic_v<N>
    const Variant& Item(N position) const {
        return items_[Slot(position, "Collection.Item")]->item;
    }

    // Removes the item at a position or under a key; the items after it move down one place.
    // Errors: as Item.
    void Remove(const Variant& index);
    void Remove(std::string_view key);
    void Remove(const char* key) { Remove(std::string_view(key)); }
    void Remove(const std::string& key) { Remove(std::string_view(key)); }
    void Remove(std::nullptr_t) { Remove(Variant::Nothing()); }
    template <class N>
        requires std::is_arithmetic_v<N>
    void Remove(N position) {
        RemoveSlot(Slot(position, "Collection.Remove"));
    }

    // Number of items.
    std::int32_t Count() const noexcept { return static_cast<std::int32_t>(items_.size()); }
    // Removes every item.
    void Clear() noexcept;
    // True when an item has this key (ignoring letter case). Never raises.
    bool Exists(std::string_view key) const;
    // The item under this key, or nullptr when no item has it. Never raises a look-up error; the
    // pointer stays valid as long as a reference from Item would.
    const Variant* Find(std::string_view key) const;

    // The item as an object of class T: nullptr when the item is not an object of T (a plain value,
    // Nothing, another class). Look-up errors are those of Item.
    template <class T, class I>
    std::shared_ptr<T> ItemAs(I&& index) const {
        return Item(std::forward<I>(index)).template ObjectAs<T>();
    }

    const_iterator begin() const;
    std::default_sentinel_t end() const noexcept { return {}; }

private:
    // 0-based slot of an index, checked as Item's table says. Add's before/after arguments pass
    // emptyIsInvalidCall = false: for them an empty collection has no special rule.
    template <class N>
    std::size_t Slot(N position, const char* where) const {
        if constexpr (std::is_same_v<N, bool>)
            return Slot(Variant(position), where, true);
        else if constexpr (std::is_floating_point_v<N>)
            return SlotOfNumber(static_cast<double>(position), where, true);
        else if constexpr (std::is_signed_v<N>)
            return SlotOfPosition(static_cast<long long>(position), where, true);
        else
            return SlotOfPosition(static_cast<long long>(std::min<unsigned long long>(position, LLONG_MAX)), where,
                                  true);
    }
    std::size_t Slot(const Variant& index, const char* where, bool emptyIsInvalidCall) const;
    std::size_t SlotOfNumber(double position, const char* where, bool emptyIsInvalidCall) const;
    std::size_t SlotOfPosition(long long position, const char* where, bool emptyIsInvalidCall) const;
    std::size_t SlotOfKey(std::string_view key, const char* where) const;
    const Entry& KeyEntry(std::string_view key, const char* where) const;
    [[noreturn]] static void RaiseEmpty(const char* where, const std::string& index);
    void RemoveSlot(std::size_t slot);

    std::vector<EntryPtr> items_;
    std::unordered_map<std::string, const Entry*> keys_;
};

} // namespace velmora::runtime
