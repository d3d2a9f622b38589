#pragma once
// UtilRS gathers small record-set services the form code uses: an independent copy of a record set
// and a test for a column. It keeps no state; each holder owns its instance.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "velmora/runtime/Object.h"

namespace velmora::ado {
class Recordset;
}

namespace velmora::companion {

class UtilRS : public runtime::Object {
public:
    std::string TypeName() const override { return "UtilRS"; }

    // An independent copy of `rs`: a new, open record set with the same columns and the rows `rs`
    // shows (under a criteria filter, the rows it lets through; deleted rows are not copied), made
    // by saving `rs` into a Stream and opening the copy from it. The copy has rows of its own: its
    // filter, its position and its edits never reach `rs`, and those of `rs` never reach it. The
    // copy has no filter.
    //   - `rs` itself: a pending edit is stored first (as Save does). Afterwards `rs` is back where
    //     it was: on the same row (by bookmark) when it had a current row, at BOF or at EOF when it
    //     was there. A deleted current row cannot be returned to; `rs` is then on its first row.
    //   - MismaPosicion: True puts the copy on the row `rs` is on (the same position among the
    //     copied rows); False, or when `rs` has no current row, the copy starts on its first row.
    //   - LockType: the copy's lock, a LockTypeEnum value; adLockUnspecified (-1) gives the
    //     default (editable) and adLockReadOnly a read-only copy. Another value raises 3001.
    // Errors: `rs` null raises 91; a closed `rs` raises 3704; record-set errors reach the caller.
    std::shared_ptr<ado::Recordset> CopiarRS(const std::shared_ptr<ado::Recordset>& rs, bool MismaPosicion = false,
                                             std::int32_t LockType = -1) const;

    // True when `rs` has a column named `columnName`, ignoring letter case as field look-ups do
    // (the record set may be open or closed). A null `rs` has no columns: False. Never raises.
    bool ExisteCampo(const std::shared_ptr<ado::Recordset>& rs, std::string_view columnName) const;
};

} // namespace velmora::companion
