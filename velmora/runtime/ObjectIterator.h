#pragma once
// ObjectIterator walks a Collection's items as objects of one class: each step yields the item as
// a std::shared_ptr<T>, or nullptr for an item that is not a T. The typed collections of the
// library (fields, key tables, views) hand it out for range-for; like the Collection's own
// iterator it walks the items as they were when the loop began.
#include <cstddef>
#include <iterator>
#include <memory>
#include <utility>

#include "velmora/runtime/Collection.h"

namespace velmora::runtime {

template <class T>
class ObjectIterator {
public:
    using iterator_concept = std::input_iterator_tag;
    using iterator_category = std::input_iterator_tag;
    using value_type = std::shared_ptr<T>;
    using difference_type = std::ptrdiff_t;
    using reference = std::shared_ptr<T>;
    using pointer = void;

    ObjectIterator() = default;
    explicit ObjectIterator(Collection::const_iterator it) : it_(std::move(it)) {}

    std::shared_ptr<T> operator*() const { return it_->template ObjectAs<T>(); }
    ObjectIterator& operator++() {
        ++it_;
        return *this;
    }
    ObjectIterator operator++(int) {
        auto before = *this;
        ++it_;
        return before;
    }
    friend bool operator==(const ObjectIterator& a, const ObjectIterator& b) { return a.it_ == b.it_; }
    friend bool operator==(const ObjectIterator& it, std::default_sentinel_t s) { return it.it_ == s; }

private:
    Collection::const_iterator it_;
};

} // namespace velmora::runtime
