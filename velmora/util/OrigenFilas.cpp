/*
 * Lets the user pick one row of a record set shown in a grid by typing part of a value, and hands
 * back one column's text together with the whole row as text. Load binds and positions the record
 * set and AjustarOF sizes the grid and the form; after that, typed characters build up ParteIni,
 * which Criterion turns into a search on column ColBus. Enter and Escape set the result and hide
 * the dialog. Statements run inside guards that decide whether an error is skipped, told or put to
 * the user, and HayQueCerrar carries a failed loading over to Activate, which unloads the dialog.
 */
#include "velmora/util/OrigenFilas.h"

#include <array>
#include <limits>

#include "velmora/ado/Enums.h"
#include "velmora/ado/Field.h"
#include "velmora/ado/Fields.h"
#include "velmora/ado/Recordset.h"
#include "velmora/companion/DepuracionGral.h"
#include "velmora/context/mApp.h"
#include "velmora/runtime/Conversions.h"
#include "velmora/runtime/Error.h"
#include "velmora/runtime/Guard.h"
#include "velmora/runtime/Text.h"
#include "velmora/ui/Backend.h"
#include "velmora/util/DataGrid.h"

namespace velmora::util {

using runtime::Error;
using runtime::Guard;
using runtime::Variant;

namespace {

constexpr std::string_view NotFoundHead = "No se encontro: ";
constexpr std::string_view NotFoundTail = " << F4 = SIGUIENTE >>   << F5 = ANTERIOR >>";

// The search texts that search nothing: at loading ("" and up to four "*" or "%"), and while typing
// (up to five "*" or four "%"; the empty text is dealt with before).
bool RunOf(const std::string& text, char c, std::size_t most) {
    // An empty or mixed text is no run: "***" counts for '*' with a limit of 4, "**%" does not.
    return !text.empty() && text.size() <= most && text.find_first_not_of(c) == std::string::npos;
}
bool NoInitialSearch(const std::string& text) { return text.empty() || RunOf(text, '*', 4) || RunOf(text, '%', 4); }
bool NoTypedSearch(const std::string& text) { return RunOf(text, '*', 5) || RunOf(text, '%', 4); }

// A typed character's UTF-8 form; a code that is no character adds nothing.
std::string Utf8(std::int32_t cp) {
    // The lead byte holds the high bits and each following byte six more: 0xF3 gives C3 B3, and
    // 0x20AC gives E2 82 AC.
    std::string out;
    if (cp < 0 || cp > 0x10FFFF) return out;
    const auto u = static_cast<std::uint32_t>(cp);
    if (u < 0x80) {
        out += static_cast<char>(u);
    } else if (u < 0x800) {
        out += static_cast<char>(0xC0 | (u >> 6));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
        out += static_cast<char>(0xE0 | (u >> 12));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | ((u >> 18) & 0x07));
        out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    }
    return out;
}

std::string Number(const Error& e) { return std::to_string(e.Number()); }

bool Debugging() { return context::mApp::Current().DepuracionGral().EnDepuracion(); }

// AjustarOF, Activate, Unload, the grid's KeyPress and PicEstado's Resize: Abort / Retry / Ignore,
// the answer kept in OpcionError.
Guard PromptGuard() {
    if (Debugging()) return Guard::Off();
    return Guard::Prompting([](const Error& e) {
        auto& app = context::mApp::Current();
        const int answer = app.UI().MsgBox("Ocurrió el error No. " + Number(e) + ": " + e.Description(),
                                           ui::vbAbortRetryIgnore, "Error inesperado");
        // The answer is stored for the rest of the application and also returned, so that the
        // guard acts on the same choice.
        app.OpcionError = static_cast<std::uint8_t>(answer);
        return answer;
    });
}

// The form's and the grid's KeyDown: 6145 skipped, any other error told and the key's handling ended.
Guard KeyGuard() {
    if (Debugging()) return Guard::Off();
    return Guard::Prompting([](const Error& e) {
        // A key pressed while there is no current row is normal, for example on an empty record
        // set, so no message is shown for it.
        if (e.Number() == DataGrid::InvalidRowNumber) return Guard::Ignore;
        context::mApp::Current().UI().MsgBox("Ocurrio el error: " + Number(e) + ": " + e.Description(), ui::vbOKOnly);
        return Guard::Abort;
    });
}

// The grid's RowColChange: told, and the handling ended.
Guard RowColGuard() {
    if (Debugging()) return Guard::Off();
    return Guard::Prompting([](const Error& e) {
        context::mApp::Current().UI().MsgBox("Error inesperado " + Number(e) + ": " + e.Description(),
                                             ui::vbOKOnly | ui::vbExclamation, "RowColChange");
        return Guard::Abort;
    });
}

// Null is turned into empty text before CStr can see it.
std::string ValueText(const Variant& v) { return v.IsNull() ? std::string() : runtime::CStr(v); }

} // namespace

OrigenFilas::OrigenFilas() : grid_(std::make_shared<DataGrid>()) {
    grid_->Left = 0;
    grid_->Top = 0;
    grid_->Width = 6255;
    grid_->Height = 3615;
    Initialize();
}

OrigenFilas::~OrigenFilas() = default;

void OrigenFilas::Width(std::int32_t width) {
    width_ = width;
    // The status bar follows the form's width, and its label is resized by calling the Resize
    // handler directly.
    PicEstado.Width = width;
    PicEstado_Resize();
}

void OrigenFilas::Height(std::int32_t height) {
    height_ = height;
    // Keeps the status bar against the bottom edge, so its own height must be set before this
    // runs.
    PicEstado.Top = height - PicEstado.Height;
}

ado::Recordset& OrigenFilas::Rs() const {
    // The methods below reach the record set through here, so a missing one becomes an error their
    // guards can handle instead of a null dereference.
    if (!datOrigen) throw Error::Runtime(runtime::err::ObjectNotSet, "OrigenFilas: datOrigen is Nothing");
    return *datOrigen;
}

// --- Texts -----------------------------------------------------------------------------------------

const std::string& OrigenFilas::SearchColumnName() const { return Rs().Fields()->Item(std::int32_t{ColBus})->Name(); }

std::string OrigenFilas::SearchCaption() const {
    return "Buscando: << " + runtime::UCase(ParteIni) + " >> - Buscando por: " + SearchColumnName();
}

std::string OrigenFilas::NotFoundText() const {
    std::string text(NotFoundHead);
    text += runtime::UCase(ParteIni);
    text += '\r';
    text += NotFoundTail;
    return text;
}

std::string OrigenFilas::StatusValue() const {
    const ado::Recordset& rs = Rs();
    // Shows the second field when there is one, else the first; the index is 0-based.
    return ValueText(rs.Value(rs.Fields()->Count() > 1 ? 1 : 0));
}

std::string OrigenFilas::RecordText() const {
    const ado::Recordset& rs = Rs();
    std::string text;
    bool first = true;
    // Joins the current row as name=value pairs in field order, such as "Id=7|Nombre=Ana"; a Null
    // leaves nothing after its "=".
    for (const auto& field : *rs.Fields()) {
        if (!first) text += '|';
        first = false;
        text += field->Name();
        text += '=';
        text += ValueText(field->Value());
    }
    return text;
}

std::optional<std::string> OrigenFilas::Criterion() const {
    const auto& field = Rs().Fields()->Item(std::int32_t{ColBus});
    // With ParteIni "12" an integer column gives "Id = 12"; with "an" a text column gives "Nombre
    // LIKE '%an%'", a match anywhere in the value. Other types give no criterion, and the callers
    // then leave the record set where it is.
    switch (field->Type()) {
    case ado::adInteger: return field->Name() + " = " + ParteIni;
    case ado::adVarChar:
    case ado::adVarWChar: return field->Name() + " LIKE '%" + ParteIni + "%'";
    default: return std::nullopt;
    }
}

// --- Life of the dialog ------------------------------------------------------------------------------

void OrigenFilas::Initialize() { Cerrando = false; }

void OrigenFilas::Load() {
    // Set before the steps run, so that a loading that fails part-way can still be unloaded by
    // Activate.
    loaded_ = true;
    Guard g = Debugging() ? Guard::Off() : Guard::Skipping();
    // Each statement on its own: a failing one marks the dialog for closing and the next one runs.
    const auto step = [&](auto&& statement) {
        if (!g(statement)) HayQueCerrar = true;
    };

    step([&] { ColBus = 0; });
    step([&] {
        // ColDep counts from 1, unlike ColBus, so 0 stands for "not given" and becomes the first
        // column.
        if (ColDep == 0) ColDep = 1;
    });
    step([&] { DevolvioDato = false; });
    // Has to come before the binding: a failure there sets the mark again, and the test below
    // relies on it.
    step([&] { HayQueCerrar = false; });
    step([&] { Descargado = false; });
    step([&] {
        Rs();  // binding Nothing: error 91
        grid_->DataSource(datOrigen);
    });
    // Without a bound record set there is nothing to search or size; the dialog stays loaded until
    // Activate sees the mark.
    if (HayQueCerrar) return;

    step([&] { grid_->Refresh(); });
    bool rows = false;
    step([&] { rows = Rs().RecordCount() > 0; });
    if (rows) {
        step([&] { Rs().MoveLast(); });
        step([&] { Rs().MoveFirst(); });
    }

    // The initial search: the first row whose search column begins with (or equals) ParteIni.
    if (rows) {
        // Find starts at the current row, and with 0 rows skipped it tests that row too, so the
        // search has to begin on the first one.
        step([&] { Rs().MoveFirst(); });
        if (!NoInitialSearch(ParteIni)) {
            std::string criterion;
            step([&] {
                const auto& field = Rs().Fields()->Item(std::int32_t{ColBus});
                // Unlike Criterion, this matches the beginning of a text ("Nombre LIKE 'an%'") and
                // compares columns of every other type with "=".
                if (field->Type() == ado::adVarChar || field->Type() == ado::adVarWChar)
                    criterion = field->Name() + " LIKE '" + ParteIni + "%'";
                else
                    criterion = field->Name() + "=" + ParteIni;
            });
            step([&] { Rs().Find(criterion, 0, ado::adSearchForward); });
        }
    }
    bool atEnd = false;
    // A search without a match leaves the record set after its last row, and so does a record set
    // with no rows.
    step([&] { atEnd = Rs().IsEOF(); });
    if (atEnd) {
        // Puts the grid back on a row after a failed search. If the move itself fails,
        // HayQueCerrar is set and Activate closes the dialog.
        step([&] { Rs().MoveFirst(); });
        step([&] { LblEstado.Caption = NotFoundText(); });
    } else {
        step([&] { Caption = "Buscando: <<  " + runtime::UCase(ParteIni) + " >>- Buscando por: " + SearchColumnName(); });
    }
    step([&] { AjustarOF(); });
}

void OrigenFilas::Show() {
    if (!loaded_) Load();
    visible_ = true;
}

void OrigenFilas::Hide() { visible_ = false; }

void OrigenFilas::Activate() {
    Guard g = PromptGuard();
    g([&] {
        // Carries out the closing that Load, or a choice made with Enter, asked for.
        if (HayQueCerrar) Unload();
    });
}

void OrigenFilas::Unload() {
    if (!loaded_) return;
    Guard g = PromptGuard();
    g([&] { Descargado = true; });
    // Outside the guard, so the dialog counts as unloaded whatever the guarded step did; a second
    // call then returns at once.
    loaded_ = false;
    visible_ = false;
}

void OrigenFilas::PicEstado_Resize() {
    Guard g = PromptGuard();
    g([&] { LblEstado.Width = PicEstado.Width - 25; });
}

// --- Sizing ------------------------------------------------------------------------------------------

void OrigenFilas::AjustarOF() {
    Guard g = PromptGuard();

    std::int32_t rows = 0;
    g([&] { rows = Rs().RecordCount(); });
    g([&] {
        // More than 15 rows get the height of 16: 250 * 16 + 200 = 4200 twips, while 3 rows take
        // 950.
        if (rows > 15) rows = 16;
    });
    g([&] { grid_->Height = DataGrid::RowHeight * rows + DataGrid::HeaderHeight; });
    g([&] { Height(grid_->Height + PicEstado.Height + 500); });
    g([&] { grid_->Col(ColBus); });

    // The widths text: entries 0..10, digits and ";" only.
    std::array<std::int32_t, 11> widths{};
    // Returns a reference, so digits can be added to an entry in place, and raises an error for a
    // twelfth entry instead of writing past the array.
    const auto width = [&](std::int32_t i) -> std::int32_t& {
        if (i < 0 || i >= static_cast<std::int32_t>(widths.size()))
            throw Error::Runtime(runtime::err::SubscriptOutOfRange,
                                 "OrigenFilas.AjustarOF: entry " + std::to_string(i + 1) + " of the widths text \"" +
                                     AncColS + "\"; at most 11 entries are read");
        return widths[static_cast<std::size_t>(i)];
    };
    std::int32_t i = 0;
    std::int64_t total = 0;
    // Reads the text in one pass, i being the current entry. "900;2400;0;1200" sets widths 900 and
    // 2400, hides the third column, right-aligns the fourth at 1200, and gives total 4500 and
    // NumCol 4.
    for (const char ch : AncColS) {
        if (g.aborted()) return;
        if (ch >= '0' && ch <= '9') {
            g([&] {
                std::int32_t& w = width(i);
                const int digit = ch - '0';
                // Tested before multiplying, so the product cannot overflow: 214748364 still
                // accepts the digit 7 but not 8.
                if (w > (std::numeric_limits<std::int32_t>::max() - digit) / 10)
                    throw Error::Runtime(runtime::err::Overflow,
                                         "OrigenFilas.AjustarOF: a width of the widths text \"" + AncColS +
                                             "\" is too large");
                w = w * 10 + digit;
            });
        } else if (ch == ';') {
            // Added even when the grid has no such column, so surplus entries still widen the
            // form. The sum is 64-bit, which 11 entries cannot overflow.
            g([&] { total += width(i); });
            g([&] {
                if (i < grid_->ColumnCount()) {
                    DataGrid::Column& column = grid_->Columns(i);
                    if (width(i) > 0) {
                        column.Width = width(i);
                        // From the third column on, columns are right-aligned; the first two keep
                        // their alignment.
                        if (i > 1) column.Alignment = DataGrid::dbgRight;
                    } else {
                        column.Width = 0;
                        column.Visible = false;
                    }
                }
            });
            ++i;
        }
    }
    if (g.aborted()) return;

    // The last entry, after the last ";" (possibly empty): its width even when 0, left visible.
    g([&] {
        if (i < grid_->ColumnCount()) {
            DataGrid::Column& column = grid_->Columns(i);
            // An empty widths text ends up here with i = 0: the first column gets width 0, NumCol
            // becomes 1 and the form is 750 wide.
            column.Width = width(i);
            if (i > 1) column.Alignment = DataGrid::dbgRight;
        }
    });
    g([&] { total += width(i); });
    // The number of entries read, which Grid_KeyDown uses as the upper limit for ColBus.
    g([&] { NumCol = static_cast<std::uint8_t>(i + 1); });
    // Columns without an entry are hidden, up to index 10, the last one the widths text can
    // describe.
    for (std::int32_t k = i + 1; k <= 10; ++k) {
        g([&] {
            if (k < grid_->ColumnCount()) {
                DataGrid::Column& column = grid_->Columns(k);
                column.Width = 0;
                column.Visible = false;
            }
        });
    }
    for (std::int32_t k = 0; k < grid_->ColumnCount(); ++k) {
        g([&] {
            DataGrid::Column& column = grid_->Columns(k);
            // Looked up by the column's field name, not by k, so the type belongs to the data the
            // column shows. Integer columns keep their plain text.
            const auto type = Rs().Fields()->Item(column.DataField)->Type();
            if (type == ado::adDouble || type == ado::adDate) column.NumberFormat = "Standard";
        });
    }

    g([&] { Top = 2000; });
    g([&] {
        // Compared in 64 bits before the cast below narrows the value.
        if (total + 750 > std::numeric_limits<std::int32_t>::max())
            throw Error::Runtime(runtime::err::Overflow, "OrigenFilas.AjustarOF: the widths of \"" + AncColS +
                                                             "\" add up to more than a dialog can be wide");
        Width(static_cast<std::int32_t>(total + 750));
    });
    // Follows the form's new width, so it has to run after the step above.
    g([&] { grid_->Width = Width() - 100; });
}

// --- Keys --------------------------------------------------------------------------------------------

void OrigenFilas::Form_KeyDown(int KeyCode, int) {
    Guard g = KeyGuard();
    // Once a choice or a cancel has been made, further keys are ignored; Load does not reset this
    // flag.
    if (Cerrando) return;
    switch (KeyCode) {
    case DataGrid::vbKeyReturn: {
        // Choosing never stops half-way: every failing statement is skipped.
        Guard skip = Guard::Skipping();
        skip([&] { DevolvioDato = true; });
        // Text reads the current cell, so the grid is first moved to the result column: ColDep 2
        // selects grid column 1.
        skip([&] { grid_->Col(ColDep - 1); });
        skip([&] { ValorDev = grid_->Text(); });
        // Also makes Grid_RowColChange ignore the column move above, if it is raised from now on,
        // and lets the next Activate unload the dialog.
        skip([&] { HayQueCerrar = true; });
        if (Cerrando) return;
        skip([&] { RegOF = RecordText(); });
        Cerrando = true;
        Hide();
        return;
    }
    case DataGrid::vbKeyEscape:
        // The result is cleared before hiding, so the caller finds no value from an earlier
        // choice.
        DevolvioDato = false;
        ValorDev.clear();
        if (Cerrando) return;
        Cerrando = true;
        Hide();
        return;
    case DataGrid::vbKeyF4: StepToMatch(g, ado::adSearchForward); return;
    case DataGrid::vbKeyF5: StepToMatch(g, ado::adSearchBackward); return;
    case DataGrid::vbKeyF7: Narrow(g); return;
    default: return;
    }
}

void OrigenFilas::StepToMatch(Guard& g, int direction) {
    const bool forward = direction == ado::adSearchForward;
    // The two directions have different ideas of an empty search: forward also refuses "%" and
    // "%%", backward refuses a text of blanks.
    if (forward ? (ParteIni.empty() || ParteIni == "%" || ParteIni == "%%") : runtime::Trim(ParteIni).empty()) return;
    std::optional<std::string> criterion;
    if (!g([&] { criterion = Criterion(); }) || !criterion) return;
    // Remembers the row to return to, since a search without a match leaves the record set off its
    // rows.
    g([&] { MARCADOR = Rs().Bookmark(); });
    // Skips one row, otherwise the current match would be found again and the key would never
    // advance.
    g([&] { Rs().Find(*criterion, 1, forward ? ado::adSearchForward : ado::adSearchBackward); });
    if (g.aborted()) return;
    bool none = false;
    // A forward search that fails ends after the last row, a backward one before the first.
    g([&] { none = forward ? Rs().IsEOF() : (Rs().IsBOF() || Rs().IsEOF()); });
    if (none) {
        g([&] { Rs().Bookmark(MARCADOR); });
        g([&] { LblEstado.Caption = NotFoundText(); });
    } else {
        g([&] { Caption = SearchCaption(); });
        g([&] { LblEstado.Caption = StatusValue(); });
    }
}

void OrigenFilas::Narrow(Guard& g) {
    if (ParteIni.empty()) return;
    std::optional<std::string> criterion;
    if (!g([&] { criterion = Criterion(); }) || !criterion) return;
    g([&] {
        const Variant current = Rs().Filter();
        const std::string text = current.IsString() ? current.AsString() : runtime::CStr(current);
        // A record set with no filter may answer with a number such as 0, whose text is one
        // character long, so a text that short counts as no filter. A longer one is kept and
        // extended: "Id = 12 AND Nombre LIKE '%an%'".
        if (runtime::Len(text) <= 1)
            Rs().Filter(Variant(*criterion));
        else
            Rs().Filter(Variant(text + " AND " + *criterion));
    });
    g([&] {
        // The former current row may have been filtered out; with no rows left there is none to
        // move to.
        if (Rs().RecordCount() > 0) Rs().MoveFirst();
    });
    // The text is now part of the filter, so the next typed character starts a new search within
    // the narrowed rows.
    g([&] { ParteIni.clear(); });
}

void OrigenFilas::Grid_KeyDown(int KeyCode, int) {
    Guard g = KeyGuard();
    if (KeyCode == DataGrid::vbKeyLeft) g([&] {
            // ColBus stays within 0 and NumCol - 1; it is changed before the caption below is
            // made, so the caption names the new column.
            if (ColBus > 0) --ColBus;
        });
    if (KeyCode == DataGrid::vbKeyRight) g([&] {
            if (ColBus < NumCol - 1) ++ColBus;
        });
    switch (KeyCode) {
    case DataGrid::vbKeyTab:
    case DataGrid::vbKeyLeft:
    case DataGrid::vbKeyUp:
    case DataGrid::vbKeyRight:
    case DataGrid::vbKeyDown:
    case DataGrid::vbKeyDelete:
        // Moving to another cell ends the current search text, so the next character begins a
        // fresh one.
        g([&] { ParteIni.clear(); });
        g([&] { Caption = SearchCaption(); });
        break;
    default: break;
    }
}

void OrigenFilas::Grid_KeyPress(std::int32_t KeyAscii) {
    Guard g = PromptGuard();
    g([&] {
        if (KeyAscii == DataGrid::vbKeyBack) {
            // Backspace on an empty text does nothing; otherwise the shorter text is searched
            // again below.
            if (!ParteIni.empty()) ParteIni = runtime::Left(ParteIni, static_cast<std::int64_t>(runtime::Len(ParteIni)) - 1);
        } else {
            ParteIni += Utf8(KeyAscii);
        }
    });
    if (g.aborted()) return;

    // With nothing left to search for, the current row stays and the caption alone changes.
    if (ParteIni.empty()) {
        g([&] { Caption = SearchCaption(); });
    } else if (!NoTypedSearch(ParteIni)) {
        std::optional<std::string> criterion;
        const bool built = g([&] { criterion = Criterion(); });
        if (built && !criterion) return;  // a column type with no criterion: nothing further
        if (criterion) {
            g([&] {
                // After the last row there is no current row to bookmark, so the record set is
                // first brought back to one.
                if (Rs().IsEOF()) Rs().MoveFirst();
            });
            g([&] { MARCADOR = Rs().Bookmark(); });
            // Each typed character searches again from the top with the first row included, so the
            // result is the first match of the whole text and does not depend on where the last
            // search stopped.
            g([&] { Rs().MoveFirst(); });
            g([&] { Rs().Find(*criterion, 0, ado::adSearchForward); });
            bool none = false;
            g([&] { none = Rs().IsEOF(); });
            if (none) {
                // The grid returns to the row it was on, while ParteIni keeps the character that
                // found nothing.
                g([&] { Rs().Bookmark(MARCADOR); });
                g([&] { LblEstado.Caption = NotFoundText(); });
            } else {
                g([&] { Caption = SearchCaption(); });
                g([&] { LblEstado.Caption = StatusValue(); });
            }
        }
    }
    if (g.aborted()) return;
    grid_->SetFocus();
}

void OrigenFilas::Grid_RowColChange() {
    Guard g = RowColGuard();
    // While the dialog is closing, a column move made to fetch the result must not change the
    // search column or the texts.
    if (HayQueCerrar) return;
    bool off = false;
    g([&] { off = Rs().IsBOF() || Rs().IsEOF(); });
    if (g.aborted()) return;
    if (off) {
        g([&] { LblEstado.Caption = NotFoundText(); });
        return;
    }
    // The grid's column is the one that counts: it replaces whatever Grid_KeyDown worked out,
    // which may differ when hidden columns are stepped over.
    g([&] { ColBus = static_cast<std::int16_t>(grid_->Col()); });
    g([&] {
        const ado::Recordset& rs = Rs();
        // With a single field, or a Null in the second, the label keeps its former text.
        if (rs.Fields()->Count() > 1 && !rs.Value(1).IsNull()) LblEstado.Caption = runtime::CStr(rs.Value(1));
    });
    g([&] { Caption = SearchCaption(); });
}

} // namespace velmora::util
