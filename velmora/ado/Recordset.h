#pragma once
// Recordset is the in-memory record set of the library, the stand-in of the data-access platform's
// Recordset: a static, client-side cursor over rows held in memory. A host (or library code) creates
// it, defines its columns with Fields()->Append and opens it empty, or opens it from a Stream saved
// by Save, or - for the database connection - from rows already fetched (OpenRows). It owns its
// Fields; its rows live in a RowStore shared with its clones, so an edit made through one cursor is
// seen by all of them, while each keeps its own position, filter and pending edit.
//
// Conventions and choices:
//   - Errors: a closed record set raises adErr::ObjectClosed (3704) for every member except the
//     cursor-kind properties, State, Fields, Filter() and Open; opening an open one raises
//     adErr::ObjectOpen (3705). A missing current row raises adErr::NoCurrentRecord (3021).
//     Descriptions start with the platform's standard text and then say what went wrong.
//   - The macro EOF of <cstdio> rules out members named BOF/EOF: they are IsBOF() and IsEOF().
//   - Locking: every record set is editable unless its lock type is adLockReadOnly, given
//     explicitly (property, Open argument or Clone argument); then AddNew, Update, Delete and value
//     assignment raise adErr::FeatureNotAvailable (3251). A lock left unspecified reads back
//     adLockOptimistic once open. Edits are immediate: Update stores the row at once (no batch).
//   - Open reports CursorType adOpenStatic and CursorLocation adUseClient whatever was asked.
//   - RecordCount is always known (never -1): the rows visible under the filter, deleted ones not
//     counted.
//   - Bookmarks are Doubles holding a row number (1 for the first row ever added), stable across
//     filters, deletions and clones, meaningless in another record set that is not a clone.
//   - Views: without a filter the cursor sees every row of the store, including rows a clone added.
//     A filter fixes the rows it matched when it was set, plus rows this cursor adds afterwards;
//     rows changed later are not re-tested, and rows a clone adds appear when the filter is set
//     again. Deleted rows disappear from every view (the current row stays current, deleted, until
//     the cursor moves).
//   - A pending edit (a field assigned, or AddNew) is stored first - as Update would - by every
//     member that moves the cursor or reads the whole set: Move*, AddNew, Find, Filter, Bookmark and
//     AbsolutePosition assignment, Save. Delete drops a pending edit of the current row; Delete
//     during AddNew cancels the new record (as CancelUpdate would) and deletes nothing. Close drops
//     a pending edit. If a clone deleted the row being edited, its Update has nothing to store and
//     does nothing.
//   - A new record starts with every value Null. Until Update it has no bookmark (3021) and no
//     position (AbsolutePosition reads adPosUnknown), and RecordCount does not count it.
//   - MoveFirst / MoveLast raise 3021 only when BOF and EOF are both True and the view has no row;
//     rows that a clone added meanwhile are found.
//   - Find and Filter use one criteria language (Criteria.h); Find accepts AND / OR as well.
//   - Persistence: Save writes the library's own binary format (RecordsetFormat.h); adPersistXML
//     is not supported (3001).
//
// Thread model: one thread per object, no locking.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/ado/Enums.h"
#include "velmora/ado/FieldSpec.h"
#include "velmora/runtime/Object.h"
#include "velmora/runtime/Variant.h"

namespace velmora::ado {

class Connection;
class Field;
class Fields;
class RowStore;
class Stream;

class Recordset : public runtime::Object {
public:
    Recordset();
    ~Recordset() override;
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    std::string TypeName() const override { return "Recordset"; }

    // --- Properties --------------------------------------------------------------------------
    // Settable only while closed (else 3705); a value outside the enumeration raises 3001. The
    // defaults are adOpenForwardOnly, adLockUnspecified and adUseServer; an open record set reads
    // back adOpenStatic, adUseClient and the lock in force.
    CursorTypeEnum CursorType() const noexcept { return cursorType_; }
    void CursorType(CursorTypeEnum type);
    LockTypeEnum LockType() const noexcept { return lockType_; }
    void LockType(LockTypeEnum lock);
    CursorLocationEnum CursorLocation() const noexcept { return cursorLocation_; }
    void CursorLocation(CursorLocationEnum location);

    ObjectStateEnum State() const noexcept { return store_ ? adStateOpen : adStateClosed; }
    // adEditAdd during AddNew, adEditInProgress after a field of the current row was assigned,
    // adEditDelete while the current row is a deleted one, adEditNone otherwise.
    EditModeEnum EditMode() const;

    // The columns; never null. The definitions stay when the record set closes.
    const std::shared_ptr<velmora::ado::Fields>& Fields() const noexcept { return fields_; }

    // The rows visible under the filter, deleted rows not counted.
    std::int32_t RecordCount() const;
    // 1-based position of the current row among the visible rows; adPosBOF (-2) at BOF, adPosEOF
    // (-3) at EOF, adPosUnknown (-1) when both are True, on a deleted row and on a new record.
    // Assigning moves to that position; outside 1..RecordCount raises 3001.
    std::int32_t AbsolutePosition() const;
    void AbsolutePosition(std::int32_t position);
    // The current row's bookmark (a Double). Reading at BOF or EOF, or on a record not yet stored,
    // raises 3021. Assigning moves to the row; a value that names no visible row of this record set
    // or its clones raises 3001.
    runtime::Variant Bookmark() const;
    void Bookmark(const runtime::Variant& bookmark);

    bool IsBOF() const;
    bool IsEOF() const;

    // The filter: a criteria text (Criteria.h), or the Long 0 (adFilterNone) when there is none.
    runtime::Variant Filter() const;
    // A criteria text (parsed once; its errors, 3001, propagate and leave the filter as it was)
    // keeps the visible rows that match and moves to the first of them (none: BOF and EOF True).
    // "" , Empty and the number 0 (adFilterNone) remove the filter and move to the first row. Other
    // numbers (the FilterGroupEnum groups), Null and objects raise 3001.
    void Filter(const runtime::Variant& filter);

    // --- Opening and closing -----------------------------------------------------------------
    // Opens an empty record set with the appended fields (none: 3001).
    void Open();
    // Opens the record set saved in `source` (by Save), reading from the stream's Position and
    // leaving Position after it. The stream's fields replace any appended ones. A null or closed
    // stream, bytes that are not a saved record set, a truncated or damaged one, or one saved by a
    // newer format version raise 3001 with a description naming the problem. A closed stream
    // raises 3704. The lock is the argument when given, else the property.
    void Open(std::shared_ptr<Stream> source, CursorTypeEnum cursorType = adOpenUnspecified,
              LockTypeEnum lockType = adLockUnspecified);
    // Opens the record set over rows the caller already has (the database connection's results).
    // `fields` are normalized as Fields.Append does (same errors), except that names may be empty
    // or repeated, as a query's columns can be (a look-up by name finds the first); every row must
    // have one value per field, each Null, Empty or already of its field's storage
    // kind (FieldSpec.h) - values are not converted; a row of another width or a value of another
    // kind raises 3001 naming the row and field. The fields replace any appended ones.
    void OpenRows(std::vector<FieldSpec> fields, std::vector<std::vector<runtime::Variant>> rows,
                  CursorTypeEnum cursorType = adOpenUnspecified, LockTypeEnum lockType = adLockUnspecified);
    // Opens the record set on the rows of a query run on `connection` (Connection::Execute): a
    // static client cursor with the query's columns, types, sizes and Nulls; its errors (the
    // server's number and message) propagate and leave the record set closed. A statement that
    // returns no rows leaves it closed. A null or closed connection raises 3001 / 3704. `options`
    // (the platform's command options) is accepted and not used.
    void Open(const std::string& source, const std::shared_ptr<Connection>& connection,
              CursorTypeEnum cursorType = adOpenUnspecified, LockTypeEnum lockType = adLockUnspecified,
              std::int32_t options = -1);
    // Drops the rows (for this cursor; clones keep theirs), the filter and any pending edit; the
    // field definitions stay and the record set can be opened again.
    void Close();

    // --- Editing -----------------------------------------------------------------------------
    // Starts a new record, appended at the end when Update stores it; it is the current record and
    // stays current after Update. A pending edit is stored first.
    void AddNew();
    // Stores the pending edit or new record; without one it does nothing.
    void Update();
    // Drops the pending edit; cancelling AddNew returns to the row that was current before.
    void CancelUpdate();
    // Deletes the current row (3021 without one, or when it is already deleted); during AddNew it
    // cancels the new record instead.
    void Delete();

    // --- Navigation --------------------------------------------------------------------------
    // As the platform's table: MoveNext / Move(n > 0) raise 3021 at EOF, MovePrevious / Move(n < 0)
    // at BOF, Move(0) at either; running off an end sets EOF (forward) or BOF (backward). MoveFirst
    // and MoveLast on a view with no row set BOF and EOF (3021 when both already were).
    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrevious();
    void Move(std::int32_t rows);

    // Moves to the first visible row, from the start, that satisfies `criteria` (Criteria.h; parse
    // errors 3001 propagate). The start is the current row, or `start`: a bookmark, or the Long
    // adBookmarkFirst / adBookmarkLast / adBookmarkCurrent. The search begins `skipRows` rows from
    // the start in `direction` and includes that row. Not found: EOF (forward) or BOF (backward).
    // Without a current row and without `start` it raises 3021; a negative skipRows, another
    // direction or an unknown bookmark raise 3001.
    void Find(std::string_view criteria, std::int32_t skipRows = 0, SearchDirectionEnum direction = adSearchForward,
              const runtime::Variant& start = runtime::Variant::Missing());

    // --- Copies ------------------------------------------------------------------------------
    // A second cursor over the same rows: edits show in both, bookmarks are interchangeable, the
    // filter is not copied and the clone starts at its first row. adLockUnspecified keeps this
    // record set's lock; another lock applies to the clone only.
    std::shared_ptr<Recordset> Clone(LockTypeEnum lockType = adLockUnspecified) const;
    // Replaces the stream's bytes with this record set in the library's binary format (field
    // definitions and the rows visible under a criteria filter), leaving the stream at Position 0,
    // and moves this record set to its first row. A closed stream is opened first. adPersistXML
    // and other formats raise 3001, as does a null stream.
    void Save(std::shared_ptr<Stream> destination, PersistFormatEnum format = adPersistADTG);

    // --- Convenience for library code ---------------------------------------------------------
    // The current row's value of a field by name or 0-based ordinal (3265 when unknown), as
    // Field::Value.
    const runtime::Variant& Value(std::string_view field) const;
    const runtime::Variant& Value(std::int32_t field) const;
    // Assigns a field of the current row, as Field::Value(value).
    void SetValue(std::string_view field, const runtime::Variant& value);
    void SetValue(std::int32_t field, const runtime::Variant& value);

private:
    friend class Field;

    // Field access for Field objects.
    const runtime::Variant& FieldValue(std::int32_t index, const char* member) const;
    void AssignField(std::int32_t index, const runtime::Variant& value);

    void CheckOpen(const char* member) const;
    void CheckClosed(const char* member) const;
    void CheckUpdatable(const char* member) const;
    void OpenStore(std::shared_ptr<RowStore> store, CursorTypeEnum cursorType, LockTypeEnum lockType);
    void CommitPending();
    void DropPending() noexcept;
    void Step(std::int32_t rows, const char* member);

    // The visible view: positions 0..ViewSize()-1, each a row number of the store.
    std::size_t ViewSize() const noexcept;
    std::size_t ViewRow(std::size_t position) const noexcept { return filtered_ ? view_[position] : position; }
    bool LiveAt(std::size_t position) const noexcept;
    // The first live position from `from` stepping by `step` (+1 / -1), or npos.
    std::size_t ScanLive(std::ptrdiff_t from, int step) const noexcept;
    // The view position of a stored row, or npos when the row is not in the view.
    std::size_t PositionOfRow(std::size_t row) const noexcept;
    // The view position a bookmark Variant names (3001 otherwise).
    std::size_t PositionOfBookmark(const runtime::Variant& bookmark, const char* member) const;
    bool OnRow() const noexcept { return !bof_ && !eof_ && edit_ != adEditAdd; }
    void GoTo(std::size_t position) noexcept;
    void GoFirstOrEmpty() noexcept;
    std::string RowLabel() const;

    CursorTypeEnum cursorType_ = adOpenForwardOnly;
    LockTypeEnum lockType_ = adLockUnspecified;
    CursorLocationEnum cursorLocation_ = adUseServer;

    std::shared_ptr<const void> alive_; // Field objects watch it to know the record set is gone
    std::shared_ptr<velmora::ado::Fields> fields_;
    std::shared_ptr<RowStore> store_; // null while closed

    // View.
    bool filtered_ = false;
    std::vector<std::uint32_t> view_; // row numbers visible under the filter, ascending
    std::string filterText_;
    mutable std::size_t countedDeletions_ = 0;
    mutable std::size_t countedViewSize_ = 0;
    mutable std::size_t countedLive_ = 0;

    // Position: with neither flag set, pos_ is the current position in the view.
    std::size_t pos_ = 0;
    bool bof_ = true;
    bool eof_ = true;

    // Pending edit.
    EditModeEnum edit_ = adEditNone;
    std::vector<runtime::Variant> buffer_; // values of the row being edited or added
    std::vector<std::uint8_t> dirty_;      // while editing: which buffer_ values were assigned
    std::size_t savedPos_ = 0;             // the position to return to when AddNew is cancelled
    bool savedBof_ = true;
    bool savedEof_ = true;
};

} // namespace velmora::ado
