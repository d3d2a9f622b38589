/*
 * Adds and deletes rows while keeping one deleted_ entry per width_ values, so row numbers stay
 * valid.
 */
#include "velmora/ado/RowStore.h"

#include <iterator>

namespace velmora::ado {

// deleted_ is sized from values_, which works because values_ is declared, and therefore
// initialized, before it.
RowStore::RowStore(std::size_t width, std::vector<runtime::Variant> values)
    : width_(width), values_(std::move(values)), deleted_(width == 0 ? 0 : values_.size() / width, 0) {}

std::size_t RowStore::Append(std::vector<runtime::Variant>&& values) {
    values_.insert(values_.end(), std::make_move_iterator(values.begin()), std::make_move_iterator(values.end()));
    deleted_.push_back(0);
    return deleted_.size() - 1;
}

void RowStore::Delete(std::size_t row) noexcept {
    if (deleted_[row]) return;
    deleted_[row] = 1;
    ++deletedCount_;
    // Empties the slots without erasing them, since erasing would shift later rows.
    for (std::size_t f = 0; f < width_; ++f) values_[row * width_ + f] = runtime::Variant();
}

} // namespace velmora::ado
