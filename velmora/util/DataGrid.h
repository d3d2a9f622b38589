#pragma once
// DataGrid is the model of a data grid bound to a record set, as the lookup chooser (OrigenFilas)
// shows its rows in grdOrigen: one column per field of the record set, each with a width, a
// visibility, an alignment and a number format; a current cell made of the record set's current
// row and the grid's current column; and the text each cell shows. It has no toolkit: a rendering
// reads its columns, rows and current cell, and passes it the keys the grid itself handles (the
// arrows and their kin move the current cell). The dialog that holds it creates it and owns it; the
// grid shares the record set with its holder and never writes to it (cells are not editable, rows
// are neither added nor deleted).
//
// The current row is the record set's: moving it in the grid moves the record set, and searches
// and filters on the record set move the grid. The grid raises no events itself: its holder learns
// that the grid's own cursor moved from KeyDown's or MoveTo's answer.
//
// How a cell shows its value (Text, CellText, RowTexts):
//   - Null and Empty show nothing ("").
//   - A column whose NumberFormat is "Standard": a number shows with two decimals, rounded half away
//     from zero, the thousands grouped, in the thread's Regional settings ("1,234.50" in the United
//     States form, "1.234,50" in the Spanish one; "-0.50"); a date shows as the short date of the
//     settings, without its time; other values as below.
//   - Otherwise a value shows as its runtime text (CStr): numbers in decimal with the settings'
//     decimal separator, dates in the general date form, Booleans as "True" / "False", text as it is.
//   Other NumberFormat texts are kept for the renderings but change nothing here.
//
// Errors: the grid's own numbers, with descriptions of ours, source "DataGrid.<member>":
//   InvalidRowNumber (6145) when a cell of the current row is asked for and the record set has no
//   current row (before its first or after its last row, or no rows at all); InvalidColumnIndex
//   (6148) for a column index the grid does not have. Errors of the record set (3704 for a closed
//   one) reach the caller as they are.
//
// Thread model: one thread per object, no locking.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "velmora/runtime/Object.h"
#include "velmora/runtime/Variant.h"

namespace velmora::ado {
class Recordset;
}

namespace velmora::util {

class DataGrid : public runtime::Object {
public:
    // The grid's error numbers.
    static constexpr std::int32_t InvalidRowNumber = 6145;
    static constexpr std::int32_t InvalidColumnIndex = 6148;

    // Column alignments (the grid's alignment constants).
    static constexpr std::int32_t dbgLeft = 0;
    static constexpr std::int32_t dbgRight = 1;
    static constexpr std::int32_t dbgCenter = 2;
    static constexpr std::int32_t dbgGeneral = 3;  // text to the left, numbers and dates to the right

    // Key codes the grid and its holders read (the platform's KeyCode values) and the Shift masks.
    static constexpr int vbKeyBack = 8;
    static constexpr int vbKeyTab = 9;
    static constexpr int vbKeyReturn = 13;
    static constexpr int vbKeyEscape = 27;
    static constexpr int vbKeyPageUp = 33;
    static constexpr int vbKeyPageDown = 34;
    static constexpr int vbKeyEnd = 35;
    static constexpr int vbKeyHome = 36;
    static constexpr int vbKeyLeft = 37;
    static constexpr int vbKeyUp = 38;
    static constexpr int vbKeyRight = 39;
    static constexpr int vbKeyDown = 40;
    static constexpr int vbKeyDelete = 46;
    static constexpr int vbKeyF3 = 114;
    static constexpr int vbKeyF4 = 115;
    static constexpr int vbKeyF5 = 116;
    static constexpr int vbKeyF7 = 118;
    static constexpr int vbShiftMask = 1;
    static constexpr int vbCtrlMask = 2;
    static constexpr int vbAltMask = 4;

    // Layout of the rows, in twips: each row is RowHeight high under a header (and borders) of
    // HeaderHeight.
    static constexpr std::int32_t RowHeight = 250;
    static constexpr std::int32_t HeaderHeight = 200;
    // The width a column gets when the grid makes it.
    static constexpr std::int32_t DefaultColumnWidth = 1500;

    // One column: what it shows and how.
    struct Column {
        std::string Caption;                       // the header: the field's name
        std::string DataField;                     // the field whose values it shows
        std::int32_t Width = DefaultColumnWidth;   // twips; 0 leaves a visible column no room
        bool Visible = true;                       // a hidden column is not shown nor stepped onto
        std::int32_t Alignment = dbgLeft;          // dbgLeft .. dbgGeneral
        std::string NumberFormat;                  // "" (the value's text) or "Standard"
    };

    // Position and size in twips, inside the holder.
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;

    std::string TypeName() const override { return "DataGrid"; }

    // --- Binding ---------------------------------------------------------------------------------

    // The bound record set (nullptr when none).
    const std::shared_ptr<ado::Recordset>& DataSource() const noexcept { return source_; }
    // Binds the grid to a record set, or unbinds it (nullptr): the columns are made anew from its
    // fields (Refresh) and the current column becomes 0. A closed record set raises 3704 and leaves
    // the grid as it was.
    void DataSource(std::shared_ptr<ado::Recordset> source);
    // Reads the record set again: when its fields are not the ones the columns show (names and
    // order), the columns are made anew, one per field in order, captioned and bound by the field's
    // name, DefaultColumnWidth wide, visible, left-aligned and with no number format; otherwise the
    // columns keep their settings. The current column stays when it still exists, else becomes 0.
    // Unbound, the grid has no columns. Errors of the record set reach the caller.
    void Refresh();

    // --- Columns -----------------------------------------------------------------------------

    std::int32_t ColumnCount() const noexcept { return static_cast<std::int32_t>(columns_.size()); }
    // The column at a 0-based index (InvalidColumnIndex when there is none). The reference stays
    // valid until the columns are made anew.
    Column& Columns(std::int32_t index);
    const Column& Columns(std::int32_t index) const;
    // The alignment a rendering applies: a column's own, with dbgGeneral resolved by its field's type
    // (numbers and dates to the right, everything else to the left).
    std::int32_t EffectiveAlignment(std::int32_t index) const;

    // --- The current cell --------------------------------------------------------------------

    // The current column, 0-based (0 when the grid has no columns).
    std::int32_t Col() const noexcept { return col_; }
    // Makes `index` the current column, hidden or not (InvalidColumnIndex when there is none).
    void Col(std::int32_t index);
    // The current row: its 1-based position among the record set's visible rows, 0 when the record
    // set has no current row or the grid is unbound.
    std::int32_t Row() const;
    // Number of rows the grid shows (the record set's visible rows; 0 unbound).
    std::int32_t RowCount() const;
    // Number of rows that fit in the grid's height (at least 1).
    std::int32_t VisibleRows() const noexcept;

    // The text of the current cell (InvalidRowNumber without a current row, InvalidColumnIndex
    // when the grid has no columns).
    std::string Text() const;
    // The text of column `index` in the current row (same errors).
    std::string CellText(std::int32_t index) const;
    // The text `value` shows in column `index` (see the header).
    std::string FormatValue(std::int32_t index, const runtime::Variant& value) const;
    // A number in the "Standard" format of the thread's Regional settings.
    static std::string FormatStandard(double value);

    // The texts of `count` visible rows from 1-based position `first` (fewer at the end), every
    // column of each, read without moving the record set. Unbound or out of range: none.
    std::vector<std::vector<std::string>> RowTexts(std::int32_t first, std::int32_t count) const;

    // --- The grid's own handling of the user's input ------------------------------------------

    // Whether the grid has the input focus.
    bool Focused() const noexcept { return focused_; }
    // Gives the grid the focus.
    void SetFocus() noexcept { focused_ = true; }

    // The grid handles a key as its own cursor keys do, after its holder saw it: Up / Down move the
    // record set one row (not beyond its first or last row; from before the first row Down goes to
    // the first, from after the last Up goes to the last), Page Up / Page Down by VisibleRows() rows
    // (clamped), Ctrl+Home / Ctrl+End to the first / last row; Left / Right make the previous /
    // next visible column current, Home / End the first / last visible column. Every other key does
    // nothing. True when the current row or column changed (the grid's RowColChange is due). Errors
    // of the record set reach the caller.
    bool KeyDown(int keyCode, int shift = 0);
    // Makes the cell at 1-based row position `row` and column `column` current, as a click on it
    // does (InvalidRowNumber for a row outside 1..RowCount(), InvalidColumnIndex for a column the
    // grid does not have). True when the current row or column changed.
    bool MoveTo(std::int32_t row, std::int32_t column);

private:
    const runtime::Variant& CurrentValue(std::int32_t index, const char* member) const;

    std::shared_ptr<ado::Recordset> source_;
    std::vector<Column> columns_;
    std::int32_t col_ = 0;
    bool focused_ = false;
};

} // namespace velmora::util
