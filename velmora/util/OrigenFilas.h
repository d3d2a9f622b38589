#pragma once
// OrigenFilas is the lookup chooser's dialog: the rows of a record set in a data grid (grdOrigen)
// over a status line (LblEstado inside the bottom-aligned picture box PicEstado), searched as the
// user types, stepped through with F4 / F5, narrowed with F7, chosen with Enter and left with
// Escape. It is a model without a toolkit: its members, the geometry of every element in twips (as
// designed, and as AjustarOF sizes it), the captions, and the event handlers; a UI backend renders
// it (ui::Backend::ShowModal) and delivers the user's keys to the handlers. QuilRutinas::Escoger
// creates one for each call, sets its dialog state, shows it, reads the choice and unloads it;
// nothing survives the call. Whoever creates it owns it (a std::shared_ptr); it shares datOrigen
// with its grid.
//
// A rendering shows the dialog in this order:
//     dialog.Load();      // binds and sizes the grid, runs the initial search
//     dialog.Show();      // the window is on screen
//     dialog.Activate();  // a failed loading unloads the dialog here
//     while (dialog.Showing()) { deliver the next user action }
// The form previews the keys (key preview on): a key goes to Form_KeyDown first and, while the
// dialog is still showing, to Grid_KeyDown; then the grid handles it itself
// (grdOrigen()->KeyDown), and when that moved the current cell the rendering calls
// Grid_RowColChange. A typed character goes to Grid_KeyPress. Only the grid's own cursor moves are
// followed by Grid_RowColChange; the dialog's searches and filters move the record set without it.
// The modal display ends when Enter or Escape hid the dialog, or when it was unloaded.
//
// Error handling of the events (every event but Initialize asks the companion
// DepuracionGral.EnDepuracion first; while it answers True, errors are not caught and reach the
// rendering's caller):
//   - Load: the failing statement is skipped and HayQueCerrar is set, so that Activate unloads the
//     dialog; a failed binding of the grid ends the loading there.
//   - Form_KeyDown, Grid_KeyDown: error 6145 is skipped (the next statement runs); any other shows
//     the message "Ocurrio el error: <number>: <description>" (OK, the default title) and ends the
//     handling of the key. Enter skips every error from its first statement on (debugging or not).
//   - Grid_RowColChange: the message "Error inesperado <number>: <description>" (OK, exclamation,
//     title "RowColChange") ends the handling.
//   - AjustarOF, Activate, Unload, Grid_KeyPress, PicEstado_Resize: the prompt
//     "Ocurrió el error No. <number>: <description>" with Abort, Retry and Ignore, title
//     "Error inesperado"; the answer is kept in mApp::OpcionError; Retry runs the failing statement
//     again, Ignore goes on with the next one, Abort ends the event.
// Messages go through the thread's UI backend (mApp::UI()); their own errors (no backend, 91; a
// scripted backend with no answer queued) reach the caller.
//
// Search criteria (typing, F4, F5, F7), on the search column ColBus: an adInteger column gives
// "<name> = <text>", an adVarChar / adVarWChar column "<name> LIKE '%<text>%'", any other type none
// (the key then does nothing further). The text goes in as typed: an apostrophe makes a criterion the
// record set cannot read (error 3001), reported by the event's error handling.
//
// Thread model: one thread per object, no locking.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "velmora/runtime/Object.h"
#include "velmora/runtime/Variant.h"

namespace velmora::ado {
class Recordset;
}
namespace velmora::runtime {
class Guard;
}

namespace velmora::util {

class DataGrid;

class OrigenFilas : public runtime::Object {
public:
    // A picture box or label of the form: position and size in twips (PicEstado inside the form,
    // LblEstado inside PicEstado), and for the label its caption and font.
    struct Element {
        std::int32_t Left = 0;
        std::int32_t Top = 0;
        std::int32_t Width = 0;
        std::int32_t Height = 0;
        std::string Caption;
        std::string FontName;
        double FontSize = 0;
    };

    // Design of the form: fixed single border, no control box, no minimise or maximise button, key
    // preview on, centred on the screen at first (AjustarOF then sets Top; a rendering centres the
    // dialog across the screen). The form's sizes are those of the area its elements lie in.
    static constexpr std::int32_t DesignWidth = 6300;
    static constexpr std::int32_t DesignHeight = 5505;
    static constexpr std::string_view DesignCaption = "Buscar código";
    static constexpr bool ControlBox = false;
    static constexpr bool MinButton = false;
    static constexpr bool MaxButton = false;
    static constexpr bool KeyPreview = true;
    static constexpr bool CenterScreen = true;
    // The status line's font and first caption.
    static constexpr std::string_view StatusFont = "Times New Roman";
    static constexpr double StatusFontSize = 20.25;
    static constexpr std::string_view DesignStatus = "Buscando............";

    // --- Dialog state (set by Escoger before the dialog is shown, read after) -----------------
    std::shared_ptr<ado::Recordset> datOrigen;  // the rows shown; the grid's data source
    std::string AncColS;                        // the column widths text ("800; 4000")
    std::string ParteIni;                       // the current search text
    std::int16_t ColBus = 0;                    // the search column, counted from 0
    std::uint8_t ColDep = 0;                    // the returned column, counted from 1
    std::uint8_t NumCol = 0;                    // entries of the widths text; bounds ColBus
    runtime::Variant MARCADOR;                  // bookmark of the row current before a search
    std::string ValorDev;                       // text of the returned column of the chosen row
    std::string RegOF;                          // the chosen row as "Col=value|Col=value"
    bool DevolvioDato = false;                  // True once Enter chose a row
    bool HayQueCerrar = false;                  // a failed loading (or a choice being taken)
    bool Descargado = false;                    // True once the dialog has been unloaded

    // --- The form and its elements (twips) ----------------------------------------------------
    std::string Caption{DesignCaption};   // the window's caption
    std::int32_t Left = 0;                // left edge on the screen (a rendering centres the dialog)
    std::int32_t Top = 0;                 // top edge on the screen; AjustarOF makes it 2000
    // PicEstado is aligned to the bottom of the form: it takes the form's width (then its Resize
    // event runs) and lies along the form's bottom edge. Designed at (0, 3930), 6300 x 1575.
    Element PicEstado{0, 3930, 6300, 1575, "", "", 0};
    // The status line, designed at (0, 0) in PicEstado, 6255 x 1485.
    Element LblEstado{0, 0, 6255, 1485, std::string(DesignStatus), std::string(StatusFont), StatusFontSize};

    // A new dialog, not loaded: the grid at (0, 0), 6255 x 3615, unbound; runs Initialize.
    OrigenFilas();
    ~OrigenFilas() override;

    std::string TypeName() const override { return "OrigenFilas"; }

    // The grid (never null): created with the dialog.
    const std::shared_ptr<DataGrid>& grdOrigen() const noexcept { return grid_; }

    // The form's width. Setting it gives PicEstado the same width and runs PicEstado_Resize.
    std::int32_t Width() const noexcept { return width_; }
    void Width(std::int32_t width);
    // The form's height. Setting it moves PicEstado to the bottom edge (its Top = height - its
    // height).
    std::int32_t Height() const noexcept { return height_; }
    void Height(std::int32_t height);

    // --- Event handlers and the acts that raise them ------------------------------------------

    // The Initialize event, run once at creation: Cerrando = False.
    void Initialize();

    // Loads the dialog (the Load event): ColBus = 0, ColDep 0 becomes 1; DevolvioDato, HayQueCerrar
    // and Descargado = False; datOrigen becomes the grid's data source (a failure ends the loading);
    // the grid reads the rows; with rows, the record set moves to its last and first row and the
    // initial search runs: unless ParteIni is "", "*" .. "****" or "%" .. "%%%%", the first row
    // matching "<column 0> LIKE '<ParteIni>%'" (text columns adVarChar / adVarWChar) or
    // "<column 0>=<ParteIni>" (any other type) becomes current. Then, with no match, the first row
    // is current and the status line shows NotFoundText(); otherwise the caption becomes
    // "Buscando: <<  " + ParteIni in upper case + " >>- Buscando por: " + the column's name. Last,
    // AjustarOF sizes the dialog. The dialog counts as loaded from the start of the call.
    void Load();
    // The window appears; Showing() becomes true. A dialog that is not loaded is loaded first.
    void Show();
    // The dialog is no longer shown, which ends the modal display; it stays loaded.
    void Hide();
    // The Activate event: when HayQueCerrar is set the dialog unloads itself at once.
    void Activate();
    // Unloads the dialog (nothing when it is not loaded): the Unload event sets Descargado = True;
    // then the dialog is hidden and no longer loaded. Its members stay readable.
    void Unload();

    // The form sees a key first (key preview). Ignored once Enter or Escape began closing the
    // dialog. Enter (13): errors skipped from here on; DevolvioDato = True; the grid's current column
    // becomes ColDep - 1 (a column the grid lacks leaves it); ValorDev = the grid's text of the
    // current cell; HayQueCerrar = True; RegOF = RecordText(); the dialog closes (hidden).
    // Escape (27): DevolvioDato = False, ValorDev = "", the dialog closes (hidden). F4 (115) / F5
    // (116): the next / previous row matching the criterion (F4 does nothing for the search texts
    // "", "%", "%%"; F5 for a text blank when trimmed); with no match the row stays and the status
    // line shows NotFoundText(), with one the caption becomes SearchCaption() and the status line
    // StatusValue(). F7 (118), for a non-empty search text: the record set's filter becomes the
    // criterion, or, when it has one, the filter + " AND " + the criterion; with rows left the first
    // is current; the search text becomes "". Other keys do nothing here.
    void Form_KeyDown(int KeyCode, int Shift);
    // Then the grid sees the key: Left (37) moves ColBus one to the left when it is above 0, Right
    // (39) one to the right when it is below NumCol - 1; Tab (9), Left, Up (38), Right, Down (40)
    // and Delete (46) empty the search text and set the caption to SearchCaption().
    void Grid_KeyDown(int KeyCode, int Shift);
    // A character typed in the grid (a code point; 8 is Backspace, which removes the search text's
    // last character, any other is appended). An empty search text sets SearchCaption(); the texts
    // "*" .. "*****" and "%" .. "%%%%" search nothing; otherwise, when the search column gives a
    // criterion, the first row from the top that matches becomes current (caption SearchCaption(),
    // status line StatusValue()) or, with none, the row stays and the status line shows
    // NotFoundText(). Then the grid gets the focus. The grid itself makes nothing of the character.
    void Grid_KeyPress(std::int32_t KeyAscii);
    // The grid's current cell changed (after the grid's own cursor moves). Nothing while
    // HayQueCerrar is set. Before the first or after the last row the status line shows
    // NotFoundText(); otherwise ColBus becomes the grid's current column, the status line shows the
    // row's second column when the list has more than one and it is not Null, and the caption
    // becomes SearchCaption().
    void Grid_RowColChange();
    // The Resize event of PicEstado: LblEstado's width = PicEstado's width - 25.
    void PicEstado_Resize();

    // Sizes the dialog and its columns (all in twips). Rows r = the record count, 16 when above 15;
    // grid height = 250 r + 200; form height = grid height + PicEstado's height + 500. The grid's
    // current column = ColBus. The widths text is read entry by entry (only digits and ";" count;
    // entries i = 0 .. 10): an entry ended by ";" gives column i its width, right-aligned when i > 1,
    // or, when 0, width 0 and hidden; the last entry (after the last ";", possibly empty) gives
    // column i its width even when 0, visible, right-aligned when i > 1. NumCol = entries. Columns
    // after the last entry up to column 10 get width 0 and are hidden; columns from 11 on keep what
    // the grid gave them. adDouble and adDate columns get the number format "Standard". Top = 2000;
    // form width = sum of the entries + 750; grid width = form width - 100. A twelfth entry (even an
    // empty one after a final ";") is not supported: error 9, through the event's prompt.
    void AjustarOF();

    // --- What a rendering (and the handlers) show ---------------------------------------------

    // True once the dialog is loaded (until it unloads).
    bool Loaded() const noexcept { return loaded_; }
    // True while the dialog is loaded and shown: the modal display goes on.
    bool Showing() const noexcept { return loaded_ && visible_; }
    // "Buscando: << " + ParteIni in upper case + " >> - Buscando por: " + the search column's name.
    std::string SearchCaption() const;
    // "No se encontro: " + ParteIni in upper case + a carriage return (character 13 alone) +
    // " << F4 = SIGUIENTE >>   << F5 = ANTERIOR >>".
    std::string NotFoundText() const;
    // The status line for a found row: the current row's second column (its first when the list
    // has one column) as text, "" when Null.
    std::string StatusValue() const;
    // The current row as a record text: every column's name, "=" and its value as text (nothing for
    // Null), joined by "|" ("Codigo=12|Nombre=ACME"). Errors of the record set reach the caller
    // (3021 without a current row).
    std::string RecordText() const;

private:
    // The search criterion of ColBus and ParteIni, or none for a column type that gives none.
    std::optional<std::string> Criterion() const;
    // The search column's name (3265 for a column the record set lacks).
    const std::string& SearchColumnName() const;
    // datOrigen, or error 91 when it is Nothing.
    ado::Recordset& Rs() const;
    // F4 / F5: the next match in `direction` (adSearchForward / adSearchBackward), run through the
    // key's guard.
    void StepToMatch(runtime::Guard& guard, int direction);
    // F7: narrows the record set's filter with the criterion.
    void Narrow(runtime::Guard& guard);

    bool Cerrando = false;  // set once Enter or Escape began closing the dialog
    std::shared_ptr<DataGrid> grid_;
    std::int32_t width_ = DesignWidth;
    std::int32_t height_ = DesignHeight;
    bool loaded_ = false;
    bool visible_ = false;
};

} // namespace velmora::util
