/*
 * Keeps a cursor over the rows of a RowStore, which clones may share, and routes field access,
 * editing, filtering and navigation through it. The cursor's pos_ counts within the view: all rows
 * of the store without a filter, otherwise the ascending row numbers in view_. Deleted rows keep
 * their place in both and are passed over with LiveAt(). Assigned values wait in buffer_ until
 * CommitPending() stores them, which moves and Update trigger; CancelUpdate, Delete and Close drop
 * them. A null store_ means closed, so members that touch rows check it first.
 */
#include "velmora/ado/Recordset.h"

#include "velmora/ado/Connection.h"

#include <algorithm>
#include <cmath>

#include "velmora/ado/AdoError.h"
#include "velmora/ado/Criteria.h"
#include "velmora/ado/Field.h"
#include "velmora/ado/Fields.h"
#include "velmora/ado/RecordsetFormat.h"
#include "velmora/ado/RowStore.h"
#include "velmora/ado/Stream.h"
#include "velmora/runtime/Conversions.h"
#include "velmora/runtime/Text.h"

namespace velmora::ado {

using runtime::Variant;
using runtime::VarType;

namespace {

// Stands for "no such position"; as the largest std::size_t it cannot be an index into the view.
constexpr std::size_t npos = static_cast<std::size_t>(-1);

std::string Src(const char* member) { return std::string("Recordset.") + member; }

// The lambda keeps a reference to `fields`, so it may be used only while that collection lives.
// The callers here hand it straight to Criteria::Parse.
Criteria::Resolver ResolverFor(const Fields& fields) {
    return [&fields](std::string_view name) -> std::optional<CriteriaColumn> {
        auto index = fields.IndexOf(name);
        if (!index) return std::nullopt;
        return CriteriaColumn{*index, fields.Item(*index)->Type()};
    };
}

// The enumerators run without a gap from adOpenUnspecified (-1) to adOpenStatic (3), so one range
// test is enough.
void ValidateCursor(CursorTypeEnum type, const char* member) {
    if (type < adOpenUnspecified || type > adOpenStatic)
        throw AdoError(adErr::InvalidArgument, "Cursor type " + std::to_string(type) + " is not a CursorTypeEnum value.",
                       Src(member));
}

// adLockUnspecified (-1) needs a test of its own, because the 0 between it and adLockReadOnly (1)
// is not a lock type.
void ValidateLock(LockTypeEnum lock, const char* member) {
    if (lock != adLockUnspecified && (lock < adLockReadOnly || lock > adLockBatchOptimistic))
        throw AdoError(adErr::InvalidArgument, "Lock type " + std::to_string(lock) + " is not a LockTypeEnum value.",
                       Src(member));
}

// True for the kinds a number can be given in (Boolean excluded).
bool IsNumericKind(const Variant& v) noexcept { return v.IsNumber() && v.Type() != VarType::Boolean; }

} // namespace

// alive_ matters only for its lifetime: Fields and its Field objects hold weak references to it,
// which expire with this object. It must be declared before fields_, whose constructor receives it
// here.
Recordset::Recordset()
    : alive_(std::make_shared<char>(0)), fields_(std::shared_ptr<ado::Fields>(new ado::Fields(this, alive_))) {}

Recordset::~Recordset() = default;

// --- Checks --------------------------------------------------------------------------------------

void Recordset::CheckOpen(const char* member) const {
    if (!store_) throw AdoError(adErr::ObjectClosed, "The record set is closed.", Src(member));
}

void Recordset::CheckClosed(const char* member) const {
    if (store_) throw AdoError(adErr::ObjectOpen, "The record set is open; close it first.", Src(member));
}

// Guards AddNew, Update and Delete. AssignField makes the same test itself so that its error can
// name the field.
void Recordset::CheckUpdatable(const char* member) const {
    if (lockType_ == adLockReadOnly)
        throw AdoError(adErr::FeatureNotAvailable, "The record set is read-only (lock type adLockReadOnly).",
                       Src(member));
}

// --- Properties ----------------------------------------------------------------------------------

void Recordset::CursorType(CursorTypeEnum type) {
    CheckClosed("CursorType");
    ValidateCursor(type, "CursorType");
    cursorType_ = type;
}

void Recordset::LockType(LockTypeEnum lock) {
    CheckClosed("LockType");
    ValidateLock(lock, "LockType");
    lockType_ = lock;
}

void Recordset::CursorLocation(CursorLocationEnum location) {
    // The setting lasts only until the record set opens: OpenStore puts adUseClient here and
    // adOpenStatic in cursorType_, whatever was chosen.
    CheckClosed("CursorLocation");
    if (location < adUseNone || location > adUseClient)
        throw AdoError(adErr::InvalidArgument,
                       "Cursor location " + std::to_string(location) + " is not a CursorLocationEnum value.",
                       Src("CursorLocation"));
    cursorLocation_ = location;
}

EditModeEnum Recordset::EditMode() const {
    CheckOpen("EditMode");
    if (edit_ != adEditNone) return edit_;
    // Delete leaves the cursor on the row it removed, so adEditDelete is read from the row's mark
    // in the store. It also appears when a clone deleted the row.
    if (OnRow() && store_->IsDeleted(ViewRow(pos_))) return adEditDelete;
    return adEditNone;
}

// --- View and position ---------------------------------------------------------------------------

std::size_t Recordset::ViewSize() const noexcept { return filtered_ ? view_.size() : store_->RowCount(); }

// Needs an open store and a position inside the view; neither is checked here.
bool Recordset::LiveAt(std::size_t position) const noexcept { return !store_->IsDeleted(ViewRow(position)); }

// Returns the first live position from `from` onwards in the direction of `step`, which must be +1
// or -1. A start outside the view gives npos, which MoveLast relies on when it passes -1 for an
// empty view. With positions 0 to 4, of which 3 and 4 are deleted, ScanLive(4, -1) returns 2.
std::size_t Recordset::ScanLive(std::ptrdiff_t from, int step) const noexcept {
    const auto size = static_cast<std::ptrdiff_t>(ViewSize());
    for (std::ptrdiff_t i = from; i >= 0 && i < size; i += step)
        if (LiveAt(static_cast<std::size_t>(i))) return static_cast<std::size_t>(i);
    return npos;
}

std::size_t Recordset::PositionOfRow(std::size_t row) const noexcept {
    if (!filtered_) return row < store_->RowCount() ? row : npos;
    // The binary search needs view_ in ascending order. Filter fills it by scanning upwards and
    // CommitPending adds new rows at its end. With view_ {1, 4, 6}, row 4 gives position 1 and row
    // 5 gives npos.
    auto it = std::lower_bound(view_.begin(), view_.end(), row);
    if (it == view_.end() || *it != row) return npos;
    return static_cast<std::size_t>(it - view_.begin());
}

// A bookmark is the row's index in the store plus 1, so bookmark 3 names index 2 under any filter.
// Deleted rows keep their index, which leaves the other bookmarks valid, and clones of the same
// store can use the same numbers.
std::size_t Recordset::PositionOfBookmark(const Variant& bookmark, const char* member) const {
    if (!IsNumericKind(bookmark))
        throw AdoError(adErr::InvalidArgument,
                       "A bookmark is the number Bookmark returned, not a value of kind " + bookmark.TypeName() + ".",
                       Src(member));
    const double d = runtime::CDbl(bookmark);
    const std::string text = runtime::CStr(bookmark);
    // The negated form refuses NaN as well, and the floor test refuses fractions such as 2.5. The
    // cast to an unsigned index below depends on both.
    if (!(d >= 1 && d <= static_cast<double>(store_->RowCount()) && d == std::floor(d)))
        throw AdoError(adErr::InvalidArgument, "The bookmark " + text + " does not name a row of this record set.",
                       Src(member));
    const auto row = static_cast<std::size_t>(d) - 1;
    if (store_->IsDeleted(row))
        throw AdoError(adErr::InvalidArgument, "The bookmark " + text + " names a deleted row.", Src(member));
    const std::size_t position = PositionOfRow(row);
    if (position == npos)
        throw AdoError(adErr::InvalidArgument,
                       "The bookmark " + text + " names a row the filter '" + filterText_ + "' hides.", Src(member));
    return position;
}

// Puts the cursor on a row and clears both end flags. The caller must already know that the
// position lies in the view.
void Recordset::GoTo(std::size_t position) noexcept {
    pos_ = position;
    bof_ = eof_ = false;
}

// Both flags set together mean that the view has no live row. AbsolutePosition, MoveFirst and
// MoveLast test for that pair.
void Recordset::GoFirstOrEmpty() noexcept {
    const std::size_t p = ScanLive(0, +1);
    if (p == npos) {
        pos_ = 0;
        bof_ = eof_ = true;
    } else {
        GoTo(p);
    }
}

// Names the place for conversion errors in AssignField. The number equals the row's bookmark, so
// it can differ from AbsolutePosition under a filter or after deletions.
std::string Recordset::RowLabel() const {
    if (edit_ == adEditAdd) return "the new record";
    if (!OnRow()) return bof_ ? "at BOF" : "at EOF";
    return "row " + std::to_string(ViewRow(pos_) + 1);
}

std::int32_t Recordset::RecordCount() const {
    CheckOpen("RecordCount");
    if (!filtered_) return static_cast<std::int32_t>(store_->LiveCount());
    if (store_->DeletedCount() == 0) return static_cast<std::int32_t>(view_.size());
    // Counting a filtered view needs a scan, so the result is cached. Between two filters it can
    // change only through a deletion, here or in a clone, or through a row added to view_; the two
    // remembered numbers detect these.
    if (countedDeletions_ != store_->DeletedCount() || countedViewSize_ != view_.size()) {
        std::size_t live = 0;
        for (std::uint32_t row : view_) live += store_->IsDeleted(row) ? 0 : 1;
        countedLive_ = live;
        countedDeletions_ = store_->DeletedCount();
        countedViewSize_ = view_.size();
    }
    return static_cast<std::int32_t>(countedLive_);
}

std::int32_t Recordset::AbsolutePosition() const {
    CheckOpen("AbsolutePosition");
    // The new row is tested for first, because AddNew leaves pos_ on the old row and clears the
    // flags. The flags come before pos_, which keeps its old value at BOF and EOF.
    if (edit_ == adEditAdd || (bof_ && eof_)) return adPosUnknown;
    if (bof_) return adPosBOF;
    if (eof_) return adPosEOF;
    if (!LiveAt(pos_)) return adPosUnknown;
    if (store_->DeletedCount() == 0) return static_cast<std::int32_t>(pos_ + 1);
    // Counts the live rows before the cursor, so the cost grows with the position. With index 1
    // deleted and pos_ 3, n goes from 1 to 2, stays 2 at the deleted row, and ends at 3.
    std::int32_t n = 1;
    for (std::size_t i = 0; i < pos_; ++i) n += LiveAt(i) ? 1 : 0;
    return n;
}

void Recordset::AbsolutePosition(std::int32_t position) {
    CheckOpen("AbsolutePosition");
    // Stored first, so that a row being added is included in the count checked below.
    CommitPending();
    const std::int32_t count = RecordCount();
    if (position < 1 || position > count)
        throw AdoError(adErr::InvalidArgument,
                       "AbsolutePosition " + std::to_string(position) + " is outside 1 to " + std::to_string(count) +
                           " (the visible rows).",
                       Src("AbsolutePosition"));
    if (store_->DeletedCount() == 0) {
        GoTo(static_cast<std::size_t>(position - 1));
        return;
    }
    // The reverse of the getter: for position 3 with index 1 deleted, `seen` reaches 3 at index 3.
    // The check against RecordCount() ensures that such a row exists.
    std::int32_t seen = 0;
    for (std::size_t i = 0; i < ViewSize(); ++i) {
        if (LiveAt(i) && ++seen == position) {
            GoTo(i);
            return;
        }
    }
}

Variant Recordset::Bookmark() const {
    CheckOpen("Bookmark");
    if (!OnRow())
        throw AdoError(adErr::NoCurrentRecord,
                       edit_ == adEditAdd ? "The new record has no bookmark until Update stores it."
                                          : "There is no current row to take the bookmark of.",
                       Src("Bookmark"));
    // Returned as a Double, which Find depends on to tell a bookmark from the BookmarkEnum
    // constants.
    return Variant(static_cast<double>(ViewRow(pos_) + 1));
}

void Recordset::Bookmark(const Variant& bookmark) {
    CheckOpen("Bookmark");
    CommitPending();
    GoTo(PositionOfBookmark(bookmark, "Bookmark"));
}

bool Recordset::IsBOF() const {
    CheckOpen("BOF");
    return bof_;
}

bool Recordset::IsEOF() const {
    CheckOpen("EOF");
    return eof_;
}

// --- Filter --------------------------------------------------------------------------------------

Variant Recordset::Filter() const {
    if (filtered_) return Variant(filterText_);
    return Variant(std::int32_t{adFilterNone});
}

void Recordset::Filter(const Variant& filter) {
    CheckOpen("Filter");
    // Stays empty for Empty and for adFilterNone, which then remove the filter just as a text
    // without characters does. Null is refused like other kinds that are neither text nor number.
    std::string text;
    if (filter.IsString()) {
        text = filter.AsString();
    } else if (IsNumericKind(filter)) {
        const double group = runtime::CDbl(filter);
        if (group != 0.0)
            throw AdoError(adErr::InvalidArgument,
                           "Filter " + runtime::CStr(filter) +
                               ": only a criteria text or adFilterNone (0) can filter this record set.",
                           Src("Filter"));
    } else if (!filter.IsEmpty()) {
        throw AdoError(adErr::InvalidArgument,
                       "A filter is a criteria text or adFilterNone (0), not a value of kind " + filter.TypeName() + ".",
                       Src("Filter"));
    }

    if (text.empty()) {
        CommitPending();
        filtered_ = false;
        view_.clear();
        view_.shrink_to_fit();
        filterText_.clear();
        GoFirstOrEmpty();
        return;
    }

    // Parsed before anything changes, so an error raised here leaves the old filter, the cursor
    // and the pending edit as they were.
    const Criteria criteria = Criteria::Parse(text, ResolverFor(*fields_));
    CommitPending();
    // Scans the whole store instead of the old view, so a new filter replaces the last one and
    // does not narrow it. If indexes 1 and 3 of four rows match, the view is {1, 3} and position 1
    // means row 3. The view is a snapshot: a row edited later so that it no longer matches stays
    // visible until Filter is set again.
    std::vector<std::uint32_t> view;
    const RowStore& store = *store_;
    const std::size_t rows = store.RowCount();
    for (std::size_t r = 0; r < rows; ++r) {
        if (!store.IsDeleted(r) && criteria.Matches(store.Row(r))) view.push_back(static_cast<std::uint32_t>(r));
    }
    view_ = std::move(view);
    filtered_ = true;
    filterText_ = std::move(text);
    // RecordCount consults its cache only when the deletion count is above 0, so a remembered 0
    // cannot match and forces a new count.
    countedDeletions_ = 0;
    GoFirstOrEmpty();
}

// --- Opening and closing -------------------------------------------------------------------------

void Recordset::OpenStore(std::shared_ptr<RowStore> store, CursorTypeEnum, LockTypeEnum lockType) {
    // The last step of each way to open. fields_ must already describe the store's columns,
    // because values are found by index alone. The requested cursor type is ignored. The lock type
    // comes from the argument, then from the LockType property, and is otherwise adLockOptimistic.
    store_ = std::move(store);
    filtered_ = false;
    view_.clear();
    filterText_.clear();
    countedDeletions_ = 0;
    DropPending();
    cursorType_ = adOpenStatic;
    cursorLocation_ = adUseClient;
    if (lockType != adLockUnspecified) {
        lockType_ = lockType;
    } else if (lockType_ == adLockUnspecified) {
        lockType_ = adLockOptimistic;
    }
    GoFirstOrEmpty();
}

void Recordset::Open() {
    CheckClosed("Open");
    if (fields_->Count() == 0)
        throw AdoError(adErr::InvalidArgument,
                       "There is no source and no field: append fields with Fields.Append before opening an empty "
                       "record set.",
                       Src("Open"));
    // The row width is fixed here from the fields appended so far, which is why Fields::Append
    // refuses to add more while the record set is open.
    OpenStore(std::make_shared<RowStore>(static_cast<std::size_t>(fields_->Count())), adOpenUnspecified,
              adLockUnspecified);
}

void Recordset::Open(std::shared_ptr<Stream> source, CursorTypeEnum cursorType, LockTypeEnum lockType) {
    CheckClosed("Open");
    ValidateCursor(cursorType, "Open");
    ValidateLock(lockType, "Open");
    if (!source) throw AdoError(adErr::InvalidArgument, "The source stream is Nothing.", Src("Open"));
    if (source->State() != adStateOpen)
        throw AdoError(adErr::ObjectClosed, "The source stream is closed.", Src("Open"));
    const std::string& bytes = source->Bytes();
    const std::int64_t start = source->Position();
    // Reads from the stream's current position, not from its start, and then moves past the bytes
    // used, so that whatever follows can be read next. From position 100 with a content size of
    // 40, the stream is left at 140.
    RecordsetFormat::Content content = RecordsetFormat::Read(std::string_view(bytes).substr(static_cast<std::size_t>(start)));
    source->Position(start + static_cast<std::int64_t>(content.size));
    // The Field objects are replaced only when the definitions differ. Opening again with the same
    // columns keeps those a host already holds attached.
    if (fields_->Definitions() != content.fields) fields_->Reset(content.fields);
    OpenStore(std::move(content.rows), cursorType, lockType);
}

void Recordset::OpenRows(std::vector<FieldSpec> fields, std::vector<std::vector<Variant>> rows,
                         CursorTypeEnum cursorType, LockTypeEnum lockType) {
    CheckClosed("OpenRows");
    ValidateCursor(cursorType, "OpenRows");
    ValidateLock(lockType, "OpenRows");
    if (fields.empty()) throw AdoError(adErr::InvalidArgument, "No field was given.", Src("OpenRows"));
    std::vector<VarType> kinds;
    kinds.reserve(fields.size());
    for (FieldSpec& f : fields) {
        // Normalized before the comparison with Definitions() below, which would otherwise see
        // differences in the omitted defaults. Columns without a name are accepted here.
        f = NormalizeFieldSpec(std::move(f), Src("OpenRows"), false);
        kinds.push_back(*StorageKind(f.type));
    }
    const std::size_t width = fields.size();
    std::vector<Variant> values;
    values.reserve(rows.size() * width);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        std::vector<Variant>& row = rows[r];
        if (row.size() != width)
            throw AdoError(adErr::InvalidArgument,
                           "Row " + std::to_string(r + 1) + " has " + std::to_string(row.size()) + " values for " +
                               std::to_string(width) + " fields.",
                           Src("OpenRows"));
        for (std::size_t c = 0; c < width; ++c) {
            // Values are not converted, only checked: Null and Empty pass in each column, and
            // another kind must equal the storage kind exactly. An Integer in an adInteger column
            // raises, because that column stores Long.
            const VarType kind = row[c].Type();
            if (kind != kinds[c] && kind != VarType::Null && kind != VarType::Empty)
                throw AdoError(adErr::InvalidArgument,
                               "Row " + std::to_string(r + 1) + ", field '" + fields[c].name + "' (" +
                                   DataTypeName(fields[c].type) + ") holds a " + row[c].TypeName() +
                                   "; its values must be Null or of the field's storage kind (" + KindName(kinds[c]) +
                                   ").",
                               Src("OpenRows"));
            // Rows are laid end to end in one list: value c of row r lands at r * width + c. With
            // a width of 3, value 1 of row 2 is at 7.
            values.push_back(std::move(row[c]));
        }
    }
    // Reached only after all rows have passed, so an error above leaves the fields unchanged and
    // the record set closed.
    if (fields_->Definitions() != fields) fields_->Reset(fields);
    OpenStore(std::make_shared<RowStore>(width, std::move(values)), cursorType, lockType);
}

void Recordset::Open(const std::string& source, const std::shared_ptr<Connection>& connection,
                     CursorTypeEnum cursorType, LockTypeEnum lockType, std::int32_t) {
    CheckClosed("Open");
    ValidateCursor(cursorType, "Open");
    ValidateLock(lockType, "Open");
    if (!connection) throw AdoError(adErr::InvalidArgument, "No connection was given for the query.", Src("Open"));
    if (connection->State() != adStateOpen)
        throw AdoError(adErr::ObjectClosed, "The connection of the query is closed.", Src("Open"));
    // Settled before the query runs, because Execute receives it too. If neither the argument nor
    // the LockType property names a lock, a query opens read-only, unlike the other ways of
    // opening, which fall back to adLockOptimistic.
    const LockTypeEnum lock = lockType != adLockUnspecified ? lockType
                              : lockType_ != adLockUnspecified ? lockType_
                                                               : adLockReadOnly;
    const std::shared_ptr<Recordset> result = connection->Execute(source, lock);
    // In this case the record set stays closed and keeps its fields; no error is raised.
    if (!result || !result->store_) return;  // the statement returned no rows
    if (fields_->Definitions() != result->fields_->Definitions()) fields_->Reset(result->fields_->Definitions());
    // Shares the store of the temporary result, so the rows are not copied.
    OpenStore(result->store_, cursorType, lock);
}

void Recordset::Close() {
    CheckOpen("Close");
    // A pending edit or new row is lost, not stored. Resetting store_ gives up only this object's
    // share, so clones keep their rows. The fields stay, ready for another Open.
    DropPending();
    store_.reset();
    filtered_ = false;
    view_.clear();
    view_.shrink_to_fit();
    filterText_.clear();
    pos_ = 0;
    bof_ = eof_ = true;
}

// --- Editing -------------------------------------------------------------------------------------

void Recordset::DropPending() noexcept {
    edit_ = adEditNone;
    buffer_.clear();
    dirty_.clear();
}

// Stores whatever is pending and ends the edit; with nothing pending it does nothing. Navigation,
// Filter, Save and AddNew call it as well as Update, so leaving a row keeps its changes.
void Recordset::CommitPending() {
    if (edit_ == adEditAdd) {
        const std::size_t row = store_->Append(std::move(buffer_));
        DropPending();
        // The added row becomes the current one. Under a filter it joins the end of view_ without
        // being tested against the criteria; without a filter, position and row index are the same
        // number.
        if (filtered_) {
            view_.push_back(static_cast<std::uint32_t>(row));
            GoTo(view_.size() - 1);
        } else {
            GoTo(row);
        }
    } else if (edit_ == adEditInProgress) {
        const std::size_t row = ViewRow(pos_);
        // A clone may have deleted the row since the edit began, in which case the edit is
        // dropped. Only the assigned cells are written, so values that a clone stored in the
        // others meanwhile survive.
        if (!store_->IsDeleted(row)) {
            for (std::size_t f = 0; f < buffer_.size(); ++f)
                if (dirty_[f]) store_->At(row, f) = std::move(buffer_[f]);
        }
        DropPending();
    }
}

void Recordset::AddNew() {
    CheckOpen("AddNew");
    CheckUpdatable("AddNew");
    CommitPending();
    // Saved after CommitPending, which can move the cursor: when one AddNew follows another,
    // CancelUpdate returns to the row that the first one stored.
    savedPos_ = pos_;
    savedBof_ = bof_;
    savedEof_ = eof_;
    // Fields that are not assigned are stored as Null. dirty_ stays empty, because a new row is
    // taken whole from buffer_.
    buffer_.assign(store_->Width(), Variant::Null());
    dirty_.clear();
    edit_ = adEditAdd;
    bof_ = eof_ = false;
}

void Recordset::Update() {
    CheckOpen("Update");
    CheckUpdatable("Update");
    CommitPending();
}

void Recordset::CancelUpdate() {
    CheckOpen("CancelUpdate");
    // Only AddNew disturbs the position, so only then does it have to be restored. Cancelling an
    // edit of a stored row leaves the cursor on it.
    if (edit_ == adEditAdd) {
        pos_ = savedPos_;
        bof_ = savedBof_;
        eof_ = savedEof_;
    }
    DropPending();
}

void Recordset::Delete() {
    CheckOpen("Delete");
    CheckUpdatable("Delete");
    // A new row is not in the store yet, so deleting it means cancelling the addition. The cursor
    // returns to where it was before AddNew.
    if (edit_ == adEditAdd) {
        CancelUpdate();
        return;
    }
    if (!OnRow()) throw AdoError(adErr::NoCurrentRecord, "There is no current row to delete.", Src("Delete"));
    const std::size_t row = ViewRow(pos_);
    if (store_->IsDeleted(row))
        throw AdoError(adErr::NoCurrentRecord, "Row " + std::to_string(row + 1) + " is already deleted.", Src("Delete"));
    // Dropped so that the next move finds nothing to commit for this row. The cursor stays on the
    // deleted row: reading it raises NoCurrentRecord, and the next move counts from there to a
    // live row.
    DropPending();
    store_->Delete(row);
}

const Variant& Recordset::FieldValue(std::int32_t index, const char* member) const {
    // Both lambdas put off building the error texts, so a successful read does not pay for them.
    const auto field = [&] { return "field '" + fields_->Item(index)->Name() + "'"; };
    const auto source = [&] { return std::string("Field.") + member; };
    if (!store_) throw AdoError(adErr::ObjectClosed, "The record set is closed (reading " + field() + ").", source());
    const auto f = static_cast<std::size_t>(index);
    // Tested before the flags and pos_, because a new row has no place in the view and pos_ still
    // points at the old one.
    if (edit_ == adEditAdd) return buffer_[f];
    if (bof_ || eof_)
        throw AdoError(adErr::NoCurrentRecord, "Reading " + field() + (bof_ ? " at BOF." : " at EOF."), source());
    const std::size_t row = ViewRow(pos_);
    if (store_->IsDeleted(row))
        throw AdoError(adErr::NoCurrentRecord,
                       "Reading " + field() + " of row " + std::to_string(row + 1) + ", which has been deleted.",
                       source());
    // Pending values take precedence field by field: if only field 0 was assigned, it is read from
    // buffer_ while field 1 still comes from the store.
    if (edit_ == adEditInProgress && dirty_[f]) return buffer_[f];
    return store_->At(row, f);
}

void Recordset::AssignField(std::int32_t index, const Variant& value) {
    const FieldSpec& def = fields_->Item(index)->Definition();
    const std::string source = "Field.Value";
    if (!store_) throw AdoError(adErr::ObjectClosed, "The record set is closed (assigning field '" + def.name + "').", source);
    if (lockType_ == adLockReadOnly)
        throw AdoError(adErr::FeatureNotAvailable,
                       "The record set is read-only (lock type adLockReadOnly; assigning field '" + def.name + "').",
                       source);
    // A new row needs none of these checks, since it does not depend on the cursor's row.
    if (edit_ != adEditAdd) {
        if (!OnRow())
            throw AdoError(adErr::NoCurrentRecord,
                           "Assigning field '" + def.name + "' " + (bof_ ? "at BOF." : "at EOF."), source);
        if (store_->IsDeleted(ViewRow(pos_)))
            throw AdoError(adErr::NoCurrentRecord,
                           "Assigning field '" + def.name + "' of row " + std::to_string(ViewRow(pos_) + 1) +
                               ", which has been deleted.",
                           source);
    }
    // Converted before the edit begins, so a value that is refused leaves EditMode and the earlier
    // pending values unchanged.
    Variant converted = ConvertToField(def, value, RowLabel(), source);
    const auto f = static_cast<std::size_t>(index);
    // The first assignment to a stored row starts the edit. The Empty values put in here are
    // placeholders that are not read, because during an edit buffer_ is consulted only where
    // dirty_ is 1.
    if (edit_ == adEditNone) {
        buffer_.assign(store_->Width(), Variant());
        dirty_.assign(store_->Width(), 0);
        edit_ = adEditInProgress;
    }
    buffer_[f] = std::move(converted);
    if (edit_ == adEditInProgress) dirty_[f] = 1;
}

// --- Navigation ----------------------------------------------------------------------------------

void Recordset::MoveFirst() {
    CheckOpen("MoveFirst");
    CommitPending();
    const std::size_t p = ScanLive(0, +1);
    // If the last live row was deleted under the cursor, the first call sets both flags and
    // returns. A further call finds them set and raises.
    if (p == npos) {
        if (bof_ && eof_) throw AdoError(adErr::NoCurrentRecord, "The record set has no rows to move to.", Src("MoveFirst"));
        bof_ = eof_ = true;
        return;
    }
    GoTo(p);
}

void Recordset::MoveLast() {
    CheckOpen("MoveLast");
    CommitPending();
    const std::size_t p = ScanLive(static_cast<std::ptrdiff_t>(ViewSize()) - 1, -1);
    if (p == npos) {
        if (bof_ && eof_) throw AdoError(adErr::NoCurrentRecord, "The record set has no rows to move to.", Src("MoveLast"));
        bof_ = eof_ = true;
        return;
    }
    GoTo(p);
}

void Recordset::MoveNext() { Step(1, "MoveNext"); }

void Recordset::MovePrevious() { Step(-1, "MovePrevious"); }

void Recordset::Move(std::int32_t rows) { Step(rows, "Move"); }

// Moves by live rows; deleted ones are stepped over without being counted. In a view of 5 with
// position 2 deleted, moving 2 from position 1 passes 3 and lands on 4. Moving 3 runs on to index
// 5, ends the loop with `passed` at 2, and sets EOF.
void Recordset::Step(std::int32_t rows, const char* member) {
    CheckOpen(member);
    CommitPending();
    // By now the pending edit is stored, so a move by 0 commits without leaving the row.
    if (rows == 0) {
        if (bof_ || eof_)
            throw AdoError(adErr::NoCurrentRecord, std::string("Move 0 needs a current row; ") +
                                                       (bof_ ? "BOF" : "EOF") + " is True.",
                           Src(member));
        return;
    }
    if (rows > 0 && eof_) throw AdoError(adErr::NoCurrentRecord, "The record set is already at EOF.", Src(member));
    if (rows < 0 && bof_) throw AdoError(adErr::NoCurrentRecord, "The record set is already at BOF.", Src(member));

    const int step = rows > 0 ? 1 : -1;
    const auto size = static_cast<std::ptrdiff_t>(ViewSize());
    // BOF counts as the place before position 0 and EOF as the place after the last, so MoveNext
    // from BOF can reach the first row and MovePrevious from EOF the last.
    std::ptrdiff_t i = rows > 0 ? (bof_ ? -1 : static_cast<std::ptrdiff_t>(pos_))
                                : (eof_ ? size : static_cast<std::ptrdiff_t>(pos_));
    // Held in 64 bits because negating the smallest std::int32_t overflows 32.
    const std::int64_t wanted = rows > 0 ? std::int64_t{rows} : -std::int64_t{rows};
    std::int64_t passed = 0;
    while (passed < wanted) {
        i += step;
        if (i < 0 || i >= size) break;
        if (LiveAt(static_cast<std::size_t>(i))) ++passed;
    }
    if (passed == wanted) {
        GoTo(static_cast<std::size_t>(i));
    } else if (step > 0) {
        // The opposite flag is cleared only if a live row was passed. From BOF over rows that are
        // all deleted, `passed` is 0 and both flags end up set, the sign of an empty view.
        eof_ = true;
        if (passed > 0) bof_ = false;
    } else {
        bof_ = true;
        if (passed > 0) eof_ = false;
    }
}

void Recordset::Find(std::string_view criteria, std::int32_t skipRows, SearchDirectionEnum direction,
                     const Variant& start) {
    CheckOpen("Find");
    if (direction != adSearchForward && direction != adSearchBackward)
        throw AdoError(adErr::InvalidArgument,
                       "Search direction " + std::to_string(direction) +
                           " is neither adSearchForward (1) nor adSearchBackward (-1).",
                       Src("Find"));
    if (skipRows < 0)
        throw AdoError(adErr::InvalidArgument, "SkipRows " + std::to_string(skipRows) + " is negative.", Src("Find"));
    // Parsed before the commit, so an error in the criteria leaves a pending edit pending.
    const Criteria parsed = Criteria::Parse(criteria, ResolverFor(*fields_));
    CommitPending();

    const auto size = static_cast<std::ptrdiff_t>(ViewSize());
    const auto current = [&]() -> std::ptrdiff_t {
        if (!OnRow())
            throw AdoError(adErr::NoCurrentRecord,
                           std::string("Find needs a current row or a start bookmark; ") + (bof_ ? "BOF" : "EOF") +
                               " is True (criteria '" + std::string(criteria) + "').",
                           Src("Find"));
        return static_cast<std::ptrdiff_t>(pos_);
    };
    std::ptrdiff_t i;
    if (start.IsMissing() || start.IsEmpty()) {
        i = current();
    } else if (start.Type() == VarType::Long || start.Type() == VarType::Integer || start.Type() == VarType::Byte) {
        // The kind of the number decides its meaning: Long 1 is adBookmarkFirst, while the Double
        // 1 that Bookmark returns names the first row of the store. A whole number other than 0, 1
        // or 2 raises here.
        switch (runtime::CLng(start)) {
        case adBookmarkCurrent: i = current(); break;
        case adBookmarkFirst: i = 0; break;
        case adBookmarkLast: i = size - 1; break;
        default:
            throw AdoError(adErr::InvalidArgument,
                           "Start " + runtime::CStr(start) +
                               " is neither a bookmark nor adBookmarkCurrent (0), adBookmarkFirst (1) or "
                               "adBookmarkLast (2).",
                           Src("Find"));
        }
    } else {
        i = static_cast<std::ptrdiff_t>(PositionOfBookmark(start, "Find"));
    }

    const int step = direction == adSearchForward ? 1 : -1;
    // Counts live rows only. From position 2 with position 3 deleted, skipRows 1 starts the search
    // at 4; with 0 the starting row itself is tested, so finding the next match from a current
    // match needs 1.
    for (std::int32_t k = 0; k < skipRows && i >= 0 && i < size; ++k) {
        do {
            i += step;
        } while (i >= 0 && i < size && !LiveAt(static_cast<std::size_t>(i)));
    }
    const RowStore& store = *store_;
    for (; i >= 0 && i < size; i += step) {
        const std::size_t row = ViewRow(static_cast<std::size_t>(i));
        if (!store.IsDeleted(row) && parsed.Matches(store.Row(row))) {
            GoTo(static_cast<std::size_t>(i));
            return;
        }
    }
    // Without a match the cursor ends at EOF or BOF, depending on the direction. The other flag is
    // set only when the view has no live row at all.
    const bool anyRow = ScanLive(0, +1) != npos;
    if (step > 0) {
        eof_ = true;
        bof_ = !anyRow;
    } else {
        bof_ = true;
        eof_ = !anyRow;
    }
}

// --- Copies --------------------------------------------------------------------------------------

std::shared_ptr<Recordset> Recordset::Clone(LockTypeEnum lockType) const {
    CheckOpen("Clone");
    ValidateLock(lockType, "Clone");
    auto clone = std::make_shared<Recordset>();
    clone->cursorType_ = cursorType_;
    clone->cursorLocation_ = cursorLocation_;
    clone->lockType_ = lockType == adLockUnspecified ? lockType_ : lockType;
    // Gives the clone Field objects of its own, which read through the clone's cursor.
    clone->fields_->Reset(fields_->Definitions());
    // The rows are shared, not copied: values and deletions stored through one record set show in
    // the other. The filter and a pending edit are not carried over.
    clone->store_ = store_;
    clone->GoFirstOrEmpty();
    return clone;
}

void Recordset::Save(std::shared_ptr<Stream> destination, PersistFormatEnum format) {
    CheckOpen("Save");
    if (format != adPersistADTG)
        throw AdoError(adErr::InvalidArgument,
                       "Persist format " + std::to_string(format) +
                           " is not supported; record sets save only in the library's binary format (adPersistADTG).",
                       Src("Save"));
    if (!destination) throw AdoError(adErr::InvalidArgument, "The destination stream is Nothing.", Src("Save"));
    CommitPending();
    std::vector<std::uint32_t> rows;
    const std::size_t size = ViewSize();
    rows.reserve(size);
    // Only the live rows of the current view are saved, so a filter limits what is written.
    for (std::size_t p = 0; p < size; ++p)
        if (LiveAt(p)) rows.push_back(static_cast<std::uint32_t>(ViewRow(p)));
    const std::vector<FieldSpec> defs = fields_->Definitions();
    // The bytes are complete before the destination is opened or changed, so an error while
    // writing the format leaves it as it was.
    std::string bytes = RecordsetFormat::Write(defs, *store_, rows);
    if (destination->State() != adStateOpen) destination->Open();
    destination->Assign(std::move(bytes));
    // Saving does not keep the cursor's place: it ends on the first visible row.
    GoFirstOrEmpty();
}

// --- Convenience ---------------------------------------------------------------------------------

const Variant& Recordset::Value(std::string_view field) const {
    // Item() runs first, so an unknown field raises ItemNotFound even when the record set is
    // closed.
    return FieldValue(fields_->Item(field)->Index(), "Value");
}

const Variant& Recordset::Value(std::int32_t field) const { return FieldValue(fields_->Item(field)->Index(), "Value"); }

// Takes the same path as assigning Field::Value, so it converts the value and starts an edit in
// the same way, and its errors name Field.Value as their source.
void Recordset::SetValue(std::string_view field, const Variant& value) { AssignField(fields_->Item(field)->Index(), value); }

void Recordset::SetValue(std::int32_t field, const Variant& value) { AssignField(fields_->Item(field)->Index(), value); }

} // namespace velmora::ado
