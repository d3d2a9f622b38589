/*
 * Models a data-bound grid without drawing it: columns built from the fields of a record set, a
 * current cell, cell texts and keyboard movement. The current row is not stored here; it is the
 * position of the shared record set, so moving in the grid moves that record set and the reverse.
 * Only the current column belongs to the grid. Columns find their fields by name each time, and a
 * source must be bound before there are columns or rows to read. Values from the current row and
 * from the bulk reader pass through the same formatting, so both give the same text.
 */
#include "velmora/util/DataGrid.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "velmora/ado/Enums.h"
#include "velmora/ado/Field.h"
#include "velmora/ado/Fields.h"
#include "velmora/ado/Recordset.h"
#include "velmora/runtime/Conversions.h"
#include "velmora/runtime/DateTime.h"
#include "velmora/runtime/Error.h"
#include "velmora/runtime/Regional.h"
#include "velmora/runtime/Text.h"

namespace velmora::util {

using runtime::Error;
using runtime::Variant;

namespace {

[[noreturn]] void NoRow(const char* member) {
    throw Error(DataGrid::InvalidRowNumber, "Invalid row number",
                std::string("DataGrid.") + member + ": the record set has no current row");
}

[[noreturn]] void NoColumn(const char* member, std::int32_t index, std::int32_t count) {
    throw Error(DataGrid::InvalidColumnIndex, "Invalid column index",
                std::string("DataGrid.") + member + ": column " + std::to_string(index) + " of a grid with " +
                    std::to_string(count) + " columns");
}

// The null test comes first, so callers may pass an unbound source.
bool IsOpen(const std::shared_ptr<ado::Recordset>& rs) { return rs && rs->State() == ado::adStateOpen; }

// Decides which fields a column with general alignment shows on the right. Types not listed, such
// as text and Boolean, go to the left.
bool IsNumberOrDate(ado::DataTypeEnum type) {
    switch (type) {
    case ado::adSmallInt:
    case ado::adInteger:
    case ado::adSingle:
    case ado::adDouble:
    case ado::adCurrency:
    case ado::adDate:
    case ado::adDecimal:
    case ado::adTinyInt:
    case ado::adUnsignedTinyInt:
    case ado::adUnsignedSmallInt:
    case ado::adUnsignedInt:
    case ado::adBigInt:
    case ado::adUnsignedBigInt:
    case ado::adNumeric:
    case ado::adVarNumeric:
    case ado::adDBDate:
    case ado::adDBTime:
    case ado::adDBTimeStamp: return true;
    default: return false;
    }
}

// Looks at the type of the value, not of the field. A string holding digits is not a number here
// and keeps its own text.
bool IsPlainNumber(const Variant& v) {
    switch (v.Type()) {
    case runtime::VarType::Byte:
    case runtime::VarType::Integer:
    case runtime::VarType::Long:
    case runtime::VarType::Single:
    case runtime::VarType::Double:
    case runtime::VarType::Currency: return true;
    default: return false;
    }
}

// The digits of |value| rounded half away from zero to two decimals: the whole part and the two
// decimals.
std::pair<std::string, std::string> TwoDecimals(double magnitude) {
    // Works in whole hundredths: 1234.567 becomes 123457, which splits into "1234" and "57".
    const double scaled = std::round(magnitude * 100.0);
    // The limit lies just under 2 to the 53rd, about 9.007e15, so below it each whole number is
    // exact in a double and fits the integer type.
    if (scaled < 9.0e15) {
        const auto n = static_cast<std::uint64_t>(scaled);
        char cents[3];
        // Pads to two digits, so 5 hundredths give "05" and not "5". The array holds those two
        // digits and the terminator.
        std::snprintf(cents, sizeof cents, "%02u", static_cast<unsigned>(n % 100));
        return {std::to_string(n / 100), cents};
    }
    // Beyond the integers a double holds exactly the value has no fraction worth rounding.
    char buffer[400];
    // The largest double has 309 digits before the decimal point, so 400 characters are enough.
    std::snprintf(buffer, sizeof buffer, "%.2f", magnitude);
    std::string text(buffer);
    const auto dot = text.find('.');
    return {text.substr(0, dot), dot == std::string::npos ? "00" : text.substr(dot + 1, 2)};
}

} // namespace

// --- Binding ---------------------------------------------------------------------------------------

void DataGrid::DataSource(std::shared_ptr<ado::Recordset> source) {
    // Runs before any member changes, so after an error the grid still has its previous source,
    // columns and current column.
    if (source) (void)source->RecordCount();  // a closed record set cannot be bound (3704)
    source_ = std::move(source);
    // Emptied so that Refresh builds new columns. Otherwise a new source with the same field names
    // would inherit the captions, widths and formats set for the old one.
    columns_.clear();
    col_ = 0;
    Refresh();
}

// Brings the columns in line with the source. When the field names still match in number and
// order, the columns are left alone and keep their layout; any difference rebuilds all of them
// with default settings.
void DataGrid::Refresh() {
    if (!source_) {
        columns_.clear();
        col_ = 0;
        return;
    }
    (void)source_->RecordCount();  // the rows are read again; a closed record set raises 3704
    const auto& fields = *source_->Fields();
    // The counts are compared first, which keeps columns_[i] in range, and the loop stops at the
    // first name that differs.
    bool same = fields.Count() == ColumnCount();
    for (std::int32_t i = 0; same && i < fields.Count(); ++i) same = columns_[i].DataField == fields.Item(i)->Name();
    if (!same) {
        columns_.clear();
        for (const auto& field : fields) {
            Column c;
            c.Caption = field->Name();
            // Caption may be changed later for display, but DataField is the link by which the
            // other methods find the field.
            c.DataField = field->Name();
            columns_.push_back(std::move(c));
        }
    }
    // After a rebuild with fewer columns the old index could point past the end. With no columns
    // at all it stays 0, and reading the current cell then raises the column error.
    if (col_ >= ColumnCount()) col_ = 0;
}

// --- Columns -------------------------------------------------------------------------------------

DataGrid::Column& DataGrid::Columns(std::int32_t index) {
    if (index < 0 || index >= ColumnCount()) NoColumn("Columns", index, ColumnCount());
    return columns_[static_cast<std::size_t>(index)];
}

const DataGrid::Column& DataGrid::Columns(std::int32_t index) const {
    if (index < 0 || index >= ColumnCount()) NoColumn("Columns", index, ColumnCount());
    return columns_[static_cast<std::size_t>(index)];
}

// An explicit alignment wins. General alignment follows the type of the field, and falls back to
// left when there is no source or no field of that name.
std::int32_t DataGrid::EffectiveAlignment(std::int32_t index) const {
    const Column& c = Columns(index);
    if (c.Alignment != dbgGeneral) return c.Alignment;
    if (!source_) return dbgLeft;
    const auto ordinal = source_->Fields()->IndexOf(c.DataField);
    if (!ordinal) return dbgLeft;
    return IsNumberOrDate(source_->Fields()->Item(*ordinal)->Type()) ? dbgRight : dbgLeft;
}

// --- The current cell ----------------------------------------------------------------------------

void DataGrid::Col(std::int32_t index) {
    // Checks the range but not visibility, so code can make a hidden column current although the
    // arrow keys skip it.
    if (index < 0 || index >= ColumnCount()) NoColumn("Col", index, ColumnCount());
    col_ = index;
}

// Rows count from 1; 0 means there is no current row, because the source is unbound or closed or
// stands before the first or after the last row.
std::int32_t DataGrid::Row() const {
    if (!IsOpen(source_) || source_->IsBOF() || source_->IsEOF()) return 0;
    // ADO reports special positions as negative numbers, and these are turned into 0 as well.
    return std::max(0, source_->AbsolutePosition());
}

std::int32_t DataGrid::RowCount() const { return IsOpen(source_) ? source_->RecordCount() : 0; }

// A row that fits only in part is not counted. The minimum of 1 keeps PageUp and PageDown moving
// in a very low grid.
std::int32_t DataGrid::VisibleRows() const noexcept { return std::max(1, (Height - HeaderHeight) / RowHeight); }

// Checks the column before the row, so a bad index is reported even when there is no current row.
// The member argument only names the caller in the error text.
const Variant& DataGrid::CurrentValue(std::int32_t index, const char* member) const {
    static const Variant none;
    if (index < 0 || index >= ColumnCount()) NoColumn(member, index, ColumnCount());
    if (!IsOpen(source_) || source_->IsBOF() || source_->IsEOF()) NoRow(member);
    const auto ordinal = source_->Fields()->IndexOf(columns_[static_cast<std::size_t>(index)].DataField);
    // A column without a matching field gives an empty value, which is formatted as an empty
    // string. The value is static so that the returned reference stays valid.
    if (!ordinal) return none;
    return source_->Value(*ordinal);
}

std::string DataGrid::Text() const { return FormatValue(col_, CurrentValue(col_, "Text")); }

std::string DataGrid::CellText(std::int32_t index) const { return FormatValue(index, CurrentValue(index, "CellText")); }

// Null and empty values give an empty string whatever the format. "Standard" is the only format
// acted on, and only for dates and plain numbers; everything else takes the general conversion.
std::string DataGrid::FormatValue(std::int32_t index, const Variant& value) const {
    const Column& c = Columns(index);
    if (value.IsNull() || value.IsEmpty()) return "";
    if (runtime::EqualsText(c.NumberFormat, "Standard")) {
        if (value.IsDate()) return runtime::FormatShortDate(value.AsDate());
        if (IsPlainNumber(value)) return FormatStandard(runtime::CDbl(value));
    }
    return runtime::CStr(value);
}

std::string DataGrid::FormatStandard(double value) {
    // Infinities and NaN have no digits to group, so they take the general conversion.
    if (!std::isfinite(value)) return runtime::CStr(Variant(value));
    const runtime::Regional& r = runtime::Regional::Current();
    auto [whole, cents] = TwoDecimals(std::fabs(value));
    std::string grouped;
    grouped.reserve(whole.size() + whole.size() / 3);
    for (std::size_t i = 0; i < whole.size(); ++i) {
        // Adds a separator wherever a multiple of three digits remains: 1234567 gets one before
        // the 2 and one before the 5. The test on i keeps a number such as 123 from starting with
        // a separator.
        if (i > 0 && (whole.size() - i) % 3 == 0) grouped += r.ThousandsSeparator;
        grouped += whole[i];
    }
    // The sign is decided after rounding, so -0.004 shows as zero without a minus.
    const bool negative = value < 0 && (whole != "0" || cents != "00");
    return (negative ? "-" : "") + grouped + r.DecimalSeparator + cents;
}

// Reads up to count rows, starting from row first, counted from 1. An unusable source or a start
// outside the rows gives an empty list and no error, and fewer rows come back when the end is
// reached.
std::vector<std::vector<std::string>> DataGrid::RowTexts(std::int32_t first, std::int32_t count) const {
    std::vector<std::vector<std::string>> rows;
    if (!IsOpen(source_) || count <= 0 || first < 1 || first > source_->RecordCount()) return rows;
    // A second cursor with the same filter reads the rows while the record set stays where it is.
    const auto reader = source_->Clone();
    const Variant filter = source_->Filter();
    // The filter has to be set before the position, because positions count only the rows that
    // pass it and a fresh ADO clone starts unfiltered.
    if (filter.IsString() && !filter.AsString().empty()) reader->Filter(filter);
    reader->AbsolutePosition(first);
    std::vector<std::int32_t> ordinals;
    // Looks the names up once rather than for each row; -1 marks a column without a field, whose
    // cells stay empty.
    for (const Column& c : columns_) ordinals.push_back(reader->Fields()->IndexOf(c.DataField).value_or(-1));
    for (std::int32_t n = 0; n < count && !reader->IsEOF(); ++n, reader->MoveNext()) {
        std::vector<std::string> cells;
        cells.reserve(columns_.size());
        // Hidden columns get a cell too, so cell i of a row belongs to Columns(i).
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            const auto index = static_cast<std::int32_t>(i);
            cells.push_back(ordinals[i] < 0 ? std::string() : FormatValue(index, reader->Value(ordinals[i])));
        }
        rows.push_back(std::move(cells));
    }
    return rows;
}

// --- Input -----------------------------------------------------------------------------------------

bool DataGrid::KeyDown(int keyCode, int shift) {
    const auto moveRows = [this](std::int32_t rows) {
        const std::int32_t count = RowCount();
        // The count is also 0 for an unbound or closed source, so the uses of source_ below need
        // no test of their own.
        if (count == 0) return false;
        std::int32_t current = Row();
        std::int32_t target;
        if (current == 0) {
            // Off the rows: stepping back onto them from the side the record set is on.
            if (source_->IsBOF() && rows > 0) target = 1;
            else if (source_->IsEOF() && rows < 0) target = count;
            else return false;
        } else {
            // Stops at the first or last row: from row 95 of 100, a page of 10 down lands on 100.
            target = std::clamp(current + rows, 1, count);
        }
        if (target == current) return false;
        source_->AbsolutePosition(target);
        return true;
    };
    const auto moveColumn = [this](std::int32_t from, int step) {
        // Passes over hidden columns: with column 1 hidden, Right from 0 starts at 1 and lands on
        // 2. A start outside the columns, as with Left from column 0, skips the loop and nothing
        // moves.
        for (std::int32_t i = from; i >= 0 && i < ColumnCount(); i += step) {
            if (columns_[static_cast<std::size_t>(i)].Visible) {
                if (i == col_) return false;
                col_ = i;
                return true;
            }
        }
        return false;
    };
    const bool ctrl = (shift & vbCtrlMask) != 0;
    switch (keyCode) {
    case vbKeyUp: return moveRows(-1);
    case vbKeyDown: return moveRows(1);
    case vbKeyPageUp: return moveRows(-VisibleRows());
    case vbKeyPageDown: return moveRows(VisibleRows());
    // With Ctrl, moving by the whole row count always overshoots and is cut to the first row: from
    // 40 of 100 the target is -60, which becomes 1. Without Ctrl, the search runs from the left
    // edge to the first visible column.
    case vbKeyHome: return ctrl ? moveRows(-RowCount()) : moveColumn(0, 1);
    case vbKeyEnd: return ctrl ? moveRows(RowCount()) : moveColumn(ColumnCount() - 1, -1);
    case vbKeyLeft: return moveColumn(col_ - 1, -1);
    case vbKeyRight: return moveColumn(col_ + 1, 1);
    default: return false;
    }
}

// Checks both row and column before moving, so a bad argument leaves the current cell where it
// was.
bool DataGrid::MoveTo(std::int32_t row, std::int32_t column) {
    if (row < 1 || row > RowCount())
        throw Error(InvalidRowNumber, "Invalid row number",
                    "DataGrid.MoveTo: row " + std::to_string(row) + " of a grid with " + std::to_string(RowCount()) +
                        " rows");
    if (column < 0 || column >= ColumnCount()) NoColumn("MoveTo", column, ColumnCount());
    // Must be worked out before the move, since Row() and col_ give the new cell afterwards.
    const bool changed = row != Row() || column != col_;
    if (row != Row()) source_->AbsolutePosition(row);
    col_ = column;
    return changed;
}

} // namespace velmora::util
