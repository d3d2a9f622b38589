// The scripted rendering of the lookup chooser: loads and activates the dialog, records what a
// person would see (caption, status line, geometry, the visible columns and the first rows) as the
// lines of a DialogShown entry, then hands the queued keys to the dialog's handlers - the form first,
// then the grid, then the grid's own cursor - recording the caption and status line after each,
// until the dialog hides or unloads itself.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/runtime/Error.h"
#include "velmora/ui/scripted/ScriptedBackend.h"
#include "velmora/util/DataGrid.h"
#include "velmora/util/OrigenFilas.h"

namespace velmora::ui::scripted {

namespace {

using runtime::Error;
using util::DataGrid;

// The rows shown in the record of a dialog; the rest are counted.
constexpr std::int32_t RowsShown = 20;

// Text in double quotes on one line: line breaks and tabs become their escapes (the status line's
// carriage return shows as \r).
std::string Quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        default: out += c;
        }
    }
    out += '"';
    return out;
}

std::string Geometry(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) {
    return "left " + std::to_string(left) + " top " + std::to_string(top) + " width " + std::to_string(width) +
           " height " + std::to_string(height);
}

std::string_view AlignmentName(std::int32_t alignment) {
    switch (alignment) {
    case DataGrid::dbgLeft: return "left";
    case DataGrid::dbgRight: return "right";
    case DataGrid::dbgCenter: return "center";
    default: return "general";
    }
}

std::string KeyName(int code) {
    switch (code) {
    case DataGrid::vbKeyReturn: return "Enter";
    case DataGrid::vbKeyEscape: return "Escape";
    case DataGrid::vbKeyTab: return "Tab";
    case DataGrid::vbKeyLeft: return "Left";
    case DataGrid::vbKeyUp: return "Up";
    case DataGrid::vbKeyRight: return "Right";
    case DataGrid::vbKeyDown: return "Down";
    case DataGrid::vbKeyDelete: return "Delete";
    case DataGrid::vbKeyHome: return "Home";
    case DataGrid::vbKeyEnd: return "End";
    case DataGrid::vbKeyPageUp: return "PageUp";
    case DataGrid::vbKeyPageDown: return "PageDown";
    default:
        if (code >= 112 && code <= 127) return "F" + std::to_string(code - 111);
        return std::to_string(code);
    }
}

std::string FontSize(double size) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", size);
    return text;
}

// What the dialog shows now: the lines of its record.
std::vector<std::string> ChooserLines(const util::OrigenFilas& dialog) {
    const DataGrid& grid = *dialog.grdOrigen();
    std::vector<std::string> lines;
    lines.push_back("caption " + Quoted(dialog.Caption));
    lines.push_back("status " + Quoted(dialog.LblEstado.Caption));
    lines.push_back("form " + Geometry(dialog.Left, dialog.Top, dialog.Width(), dialog.Height()));
    lines.push_back("grid " + Geometry(grid.Left, grid.Top, grid.Width, grid.Height));
    lines.push_back("picture " + Geometry(dialog.PicEstado.Left, dialog.PicEstado.Top, dialog.PicEstado.Width,
                                          dialog.PicEstado.Height));
    lines.push_back("label " + Geometry(dialog.LblEstado.Left, dialog.LblEstado.Top, dialog.LblEstado.Width,
                                        dialog.LblEstado.Height) +
                    " font " + Quoted(dialog.LblEstado.FontName) + " " + FontSize(dialog.LblEstado.FontSize));
    for (std::int32_t i = 0; i < grid.ColumnCount(); ++i) {
        const DataGrid::Column& c = grid.Columns(i);
        if (!c.Visible) continue;
        std::string line = "column " + std::to_string(i) + " " + Quoted(c.Caption) + " width " +
                           std::to_string(c.Width) + " " + std::string(AlignmentName(c.Alignment));
        if (!c.NumberFormat.empty()) line += " format " + c.NumberFormat;
        lines.push_back(std::move(line));
    }
    const std::int32_t count = grid.RowCount();
    lines.push_back("rows " + std::to_string(count));
    const auto rows = grid.RowTexts(1, RowsShown);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        std::string line = "row " + std::to_string(r + 1);
        bool first = true;
        for (std::int32_t i = 0; i < grid.ColumnCount(); ++i) {
            if (!grid.Columns(i).Visible) continue;
            line += first ? " " : " | ";
            line += Quoted(rows[r][static_cast<std::size_t>(i)]);
            first = false;
        }
        lines.push_back(std::move(line));
    }
    if (count > RowsShown) lines.push_back("... " + std::to_string(count - RowsShown) + " more rows");
    lines.push_back("current row " + std::to_string(grid.Row()) + " column " + std::to_string(grid.Col()));
    return lines;
}

} // namespace

void ScriptedBackend::ShowDialog(util::OrigenFilas& dialog) {
    constexpr std::string_view kind = "OrigenFilas";
    dialog.Load();
    dialog.Show();
    dialog.Activate();

    DialogShown shown;
    shown.kind = std::string(kind);
    shown.lines = ChooserLines(dialog);
    if (!dialog.Showing()) shown.lines.push_back(dialog.Loaded() ? "hidden at activation" : "unloaded at activation");
    // Message boxes go to the transcript, not to this log; the entry is still reached by position.
    const std::size_t entry = DialogLog().size();
    DialogLog().push_back(std::move(shown));
    const auto record = [&](std::string text) {
        if (dialog.Showing())
            text += " -> caption " + Quoted(dialog.Caption) + " status " + Quoted(dialog.LblEstado.Caption);
        else
            text += dialog.Loaded() ? " -> hidden" : " -> unloaded";
        DialogLog()[entry].actions.push_back(std::move(text));
    };
    // A key as the dialog receives it: the form first (key preview), then the grid's KeyDown event,
    // then the grid's own cursor, whose moves raise RowColChange.
    const auto key = [&](int code, int shift) {
        dialog.Form_KeyDown(code, shift);
        if (!dialog.Showing()) return;
        dialog.Grid_KeyDown(code, shift);
        if (!dialog.Showing()) return;
        if (dialog.grdOrigen()->KeyDown(code, shift)) dialog.Grid_RowColChange();
    };

    using K = Action::Kind;
    while (dialog.Showing()) {
        const Action a = NextAction(kind);
        switch (a.kind) {
        case K::Enter:
            key(DataGrid::vbKeyReturn, 0);
            record("Enter");
            break;
        case K::Escape:
            key(DataGrid::vbKeyEscape, 0);
            record("Escape");
            break;
        case K::KeyDown:
            key(a.value, a.shift);
            record("KeyDown " + KeyName(a.value) + (a.shift ? " shift " + std::to_string(a.shift) : std::string()));
            break;
        case K::KeyPress: {
            dialog.Grid_KeyPress(a.value);
            std::string typed = a.value == DataGrid::vbKeyBack ? std::string("Backspace") : "KeyPress " + std::to_string(a.value);
            if (a.value >= 32 && a.value < 127) typed += " '" + std::string(1, static_cast<char>(a.value)) + "'";
            record(std::move(typed));
            break;
        }
        case K::Click:
        case K::Logo:
        case K::Close:
            DialogLog()[entry].actions.push_back("refused: the chooser has no buttons and no close box");
            throw Error::Runtime(runtime::err::InvalidProcedureCall,
                                 "ScriptedBackend.ShowModal: a click or the close box was scripted for the dialog " +
                                     std::string(kind) + ", which has no buttons and no close box (only Enter "
                                     "and Escape end it)");
        }
    }
}

} // namespace velmora::ui::scripted
