#pragma once
// RowStore holds the rows of an open record set: every value of every row in one contiguous,
// row-major vector (row r, field f is value r * Width() + f), and a deleted mark per row. A
// Recordset and all its clones share one RowStore through a shared_ptr, so an edit through any of
// them is seen by all. A row's number (0-based, in the order rows were added) never changes:
// deleting a row only marks it, which is what makes bookmarks stable. Internal to the record sets;
// not an object a host holds.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "velmora/runtime/Variant.h"

namespace velmora::ado {

class RowStore {
public:
    // An empty store for rows of `width` values.
    explicit RowStore(std::size_t width) : width_(width) {}
    // A store owning `values`, whose size must be a multiple of width (row-major, none deleted).
    RowStore(std::size_t width, std::vector<runtime::Variant> values);

    std::size_t Width() const noexcept { return width_; }
    // Rows ever added, deleted ones included (a row number is below this).
    std::size_t RowCount() const noexcept { return deleted_.size(); }
    std::size_t DeletedCount() const noexcept { return deletedCount_; }
    std::size_t LiveCount() const noexcept { return RowCount() - deletedCount_; }
    bool IsDeleted(std::size_t row) const noexcept { return deleted_[row] != 0; }

    std::span<const runtime::Variant> Row(std::size_t row) const noexcept {
        return {values_.data() + row * width_, width_};
    }
    const runtime::Variant& At(std::size_t row, std::size_t field) const noexcept {
        return values_[row * width_ + field];
    }
    runtime::Variant& At(std::size_t row, std::size_t field) noexcept { return values_[row * width_ + field]; }

    // Appends a row (values.size() must be Width()) and returns its number.
    std::size_t Append(std::vector<runtime::Variant>&& values);
    // Marks a row deleted and releases its values; deleting a deleted row does nothing.
    void Delete(std::size_t row) noexcept;

private:
    std::size_t width_;
    std::size_t deletedCount_ = 0;
    std::vector<runtime::Variant> values_;
    std::vector<std::uint8_t> deleted_;
};

} // namespace velmora::ado
