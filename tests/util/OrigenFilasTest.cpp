// The lookup chooser's dialog (OrigenFilas) and its grid, shown through the scripted backend: the
// sizing of the dialog and its columns, the initial search, typing, F4 / F5 / F7, the arrows, Enter
// and Escape, and the error prompts.
#include "velmora/util/OrigenFilas.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ErrorCapture.h"

#include "velmora/ado/Field.h"
#include "velmora/ado/FieldSpec.h"
#include "velmora/ado/Fields.h"
#include "velmora/ado/Recordset.h"
#include "velmora/companion/DepuracionGral.h"
#include "velmora/context/mApp.h"
#include "velmora/runtime/Conversions.h"
#include "velmora/runtime/DateTime.h"
#include "velmora/runtime/Regional.h"
#include "velmora/ui/scripted/ScriptedBackend.h"
#include "velmora/util/DataGrid.h"
#include "velmora/util/QuilRutinas.h"

namespace {

using namespace velmora;
using context::mApp;
using runtime::Variant;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using ui::scripted::ScriptedBackend;
using util::DataGrid;
using util::OrigenFilas;

// The \r here is a real carriage return, for comparing with LblEstado.Caption. The backend's
// action texts print it as backslash and r, so tests that compare those spell the tail out with
// \\r instead of using this constant.
const std::string NotFoundTail = "\r << F4 = SIGUIENTE >>   << F5 = ANTERIOR >>";

// Each test builds a dialog, queues the user's actions and prompt answers on the scripted backend,
// and then shows the dialog modally. Queueing has to come first, because ShowModal plays the whole
// script before it returns. The checks afterwards read both the dialog's own state and what the
// backend recorded.
class OrigenFilasTest : public ::testing::Test {
protected:
    // The application object is shared by the whole process, so it is reset before the new backend
    // is installed. Debugging is switched off because with it on, errors reach the caller instead
    // of becoming the prompts most error tests expect.
    void SetUp() override {
        mApp::Current().Reset();
        ui = std::make_shared<ScriptedBackend>();
        mApp::Current().Backend = ui;
        mApp::Current().DepuracionGral().EnDepuracion(false);
    }
    // Takes the backend out of the shared application object, so that nothing run after this test
    // can reach it. The fixture's own pointer keeps it alive until the fixture is destroyed.
    void TearDown() override { mApp::Current().Backend.reset(); }

    // A dialog over an in-memory list, as Escoger sets one up.
    std::shared_ptr<OrigenFilas> Dialog(std::string definition, const std::string& data,
                                        const std::string& widths = "800; 4000", const std::string& search = "") {
        // Only the record set, the widths and the initial text are set. The dialog is not loaded
        // yet, so a test can still set fields such as ColDep or ParteIni before showing it.
        auto d = std::make_shared<OrigenFilas>();
        d->datOrigen = util::QuilRutinas().RsFree(definition, data);
        d->AncColS = widths;
        d->ParteIni = search;
        return d;
    }
    // A dialog over rows of the given fields (types the in-memory lists cannot declare).
    std::shared_ptr<OrigenFilas> DialogOf(std::vector<ado::FieldSpec> fields, std::vector<std::vector<Variant>> rows,
                                          const std::string& widths = "800; 4000") {
        auto d = std::make_shared<OrigenFilas>();
        d->datOrigen = std::make_shared<ado::Recordset>();
        // The rows must hold one value per field, in field order. This route exists for column
        // types such as adInteger, adDouble and adBigInt, which the search treats differently from
        // one another.
        d->datOrigen->OpenRows(std::move(fields), std::move(rows), ado::adOpenStatic, ado::adLockOptimistic);
        d->AncColS = widths;
        return d;
    }

    // Runs the queued script to its end. A dialog that does not close itself needs a closing
    // action in the queue, usually Escape or Enter.
    void Show(OrigenFilas& d) { ui->ShowModal(d); }
    // Valid only after a dialog has been shown: back() on an empty list is undefined. With several
    // dialogs in one test it gives the latest, so a check on an earlier one must come before the
    // next Show.
    const ScriptedBackend::DialogShown& Shown() const { return ui->Dialogs().back(); }
    // Reads the first field straight from the record set, not through the grid, so it tells where
    // the cursor stands without column formatting. The explicit 32-bit zero asks for the field by
    // position, where other checks pass a name.
    static std::string Current(const OrigenFilas& d) { return runtime::CStr(d.datOrigen->Value(std::int32_t{0})); }

    std::shared_ptr<ScriptedBackend> ui;
};

// Names with "ac" in rows 2, 3 and 5; row 4 has an "a" but no "ac".
const char* const Nombres = "PERU,Lima;CASA ACME,uno;BACO,dos;MALTA,tres;PLACA,cuatro;ZETA,cinco";
// The second column holds a different word in each row. The status line shows that word for the
// current row in these tests, so "uno" or "tres" in a recorded action identifies the row reached.
const char* const NombresDef = "Nombre TEXTO; Ciudad TEXTO";

// --- Sizing ------------------------------------------------------------------------------------------

std::string Rows(int n, int columns) {
    // Builds list text with commas between columns and semicolons between rows. Rows(2, 3) gives
    // "A1,B1,C1;A2,B2,C2". The letters run on from 'A', so the column count should stay within 26.
    std::string data;
    for (int r = 1; r <= n; ++r) {
        if (r > 1) data += ";";
        for (int c = 0; c < columns; ++c) data += (c ? "," : "") + std::string(1, static_cast<char>('A' + c)) + std::to_string(r);
    }
    return data;
}

// Shows one dialog per case and compares the model's sizes with the figures worked out in the
// table, then with the lines the backend recorded, so the two cannot drift apart unnoticed.
TEST_F(OrigenFilasTest, AjustarOFSizesTheDialogAndItsColumns) {
    // What one grid column should end up with. The settings list has one entry per column of the
    // record set, including columns for which the width text has no entry.
    struct ColumnSetting {
        std::int32_t width;
        bool visible;
        std::int32_t alignment;
    };
    // Grid height is 200 plus 250 per row, with rows counted up to 16: 3 rows give 950, while 16
    // and 20 both give 4200. Form height is the grid's plus 2075. Grid width is the sum of the
    // entries plus 650, and form width that sum plus 750, so 800 and 4000 give 5450 and 5550.
    // Entries beyond the last column still count: 800, 4000 and 1200 give 6650 on two columns.
    const struct {
        const char* widths;
        int columns;
        int rows;
        std::int32_t gridHeight, gridWidth, formHeight, formWidth;
        int numCol;
        // In these cases an explicit 0 between other entries hides its column, and so does having
        // no entry, while an empty last entry leaves its column visible at width 0. Only digits
        // are read from an entry, so "a1.5x" becomes 15 and "2 000" becomes 2000. A third column
        // with its own entry is aligned right.
        std::vector<ColumnSetting> settings;
    } cases[] = {
        {"800; 4000", 2, 3, 950, 5450, 3025, 5550, 2, {{800, true, DataGrid::dbgLeft}, {4000, true, DataGrid::dbgLeft}}},
        {"800; 4000", 4, 3, 950, 5450, 3025, 5550, 2,
         {{800, true, DataGrid::dbgLeft}, {4000, true, DataGrid::dbgLeft}, {0, false, DataGrid::dbgLeft},
          {0, false, DataGrid::dbgLeft}}},
        {"800;0;1200", 3, 3, 950, 2650, 3025, 2750, 3,
         {{800, true, DataGrid::dbgLeft}, {0, false, DataGrid::dbgLeft}, {1200, true, DataGrid::dbgRight}}},
        {"800;4000;1200", 3, 3, 950, 6650, 3025, 6750, 3,
         {{800, true, DataGrid::dbgLeft}, {4000, true, DataGrid::dbgLeft}, {1200, true, DataGrid::dbgRight}}},
        {"800;4000;1200", 2, 3, 950, 6650, 3025, 6750, 3, {{800, true, DataGrid::dbgLeft}, {4000, true, DataGrid::dbgLeft}}},
        {"", 2, 3, 950, 650, 3025, 750, 1, {{0, true, DataGrid::dbgLeft}, {0, false, DataGrid::dbgLeft}}},
        {"a1.5x; 2 000 ;", 3, 3, 950, 2665, 3025, 2765, 3,
         {{15, true, DataGrid::dbgLeft}, {2000, true, DataGrid::dbgLeft}, {0, true, DataGrid::dbgRight}}},
        {"800; 4000", 2, 1, 450, 5450, 2525, 5550, 2, {{800, true, DataGrid::dbgLeft}, {4000, true, DataGrid::dbgLeft}}},
        {"800; 4000", 2, 15, 3950, 5450, 6025, 5550, 2, {{800, true, DataGrid::dbgLeft}, {4000, true, DataGrid::dbgLeft}}},
        {"800; 4000", 2, 16, 4200, 5450, 6275, 5550, 2, {{800, true, DataGrid::dbgLeft}, {4000, true, DataGrid::dbgLeft}}},
        {"800; 4000", 2, 20, 4200, 5450, 6275, 5550, 2, {{800, true, DataGrid::dbgLeft}, {4000, true, DataGrid::dbgLeft}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.widths) + " on " + std::to_string(c.columns) + " columns, " + std::to_string(c.rows) +
                     " rows");
        std::string def;
        // Names the columns A, B, C and so on, all TEXTO, giving "A TEXTO; B TEXTO" for two.
        for (int i = 0; i < c.columns; ++i) def += (i ? "; " : "") + std::string(1, static_cast<char>('A' + i)) + " TEXTO";
        auto d = Dialog(def, Rows(c.rows, c.columns), c.widths);
        // The sizing is finished before the first action is played, so a lone Escape is enough to
        // get the dialog shown, recorded and closed.
        ui->QueueEscape();
        Show(*d);
        const DataGrid& grid = *d->grdOrigen();
        EXPECT_EQ(grid.Height, c.gridHeight);
        EXPECT_EQ(grid.Width, c.gridWidth);
        EXPECT_EQ(d->Height(), c.formHeight);
        EXPECT_EQ(d->Width(), c.formWidth);
        EXPECT_EQ(d->Top, 2000);
        // NumCol counts the entries of the width text, not the columns of the record set: two on a
        // four-column list, three on a two-column list, and one for an empty text.
        EXPECT_EQ(d->NumCol, c.numCol);
        // PicEstado follows the form (bottom-aligned) and the status line follows PicEstado.
        EXPECT_EQ(d->PicEstado.Width, c.formWidth);
        // The picture is 1575 high, so its top is the form's height less that: 3025 gives 1450.
        EXPECT_EQ(d->PicEstado.Top, c.formHeight - 1575);
        EXPECT_EQ(d->LblEstado.Width, c.formWidth - 25);
        // An assertion that stops the test, because the loop below indexes the columns and must
        // not go beyond those the grid has.
        ASSERT_EQ(grid.ColumnCount(), c.columns);
        for (std::size_t i = 0; i < c.settings.size(); ++i) {
            SCOPED_TRACE("column " + std::to_string(i));
            const auto& col = grid.Columns(static_cast<std::int32_t>(i));
            EXPECT_EQ(col.Width, c.settings[i].width);
            EXPECT_EQ(col.Visible, c.settings[i].visible);
            EXPECT_EQ(col.Alignment, c.settings[i].alignment);
        }
        // What the rendering recorded agrees with the model.
        const auto& lines = Shown().lines;
        EXPECT_THAT(lines, Contains("grid left 0 top 0 width " + std::to_string(c.gridWidth) + " height " +
                                    std::to_string(c.gridHeight)));
        EXPECT_THAT(lines, Contains("form left 0 top 2000 width " + std::to_string(c.formWidth) + " height " +
                                    std::to_string(c.formHeight)));
        // The sizing reports its errors through a prompt, so an empty transcript shows that no
        // case ran into one.
        EXPECT_EQ(ui->Transcript().size(), 0u) << ui->TranscriptText();
    }
}

// Pins the complete record of one dialog, line by line and in order, so a change in any text, size
// or format shows up here first.
TEST_F(OrigenFilasTest, TheRecordShowsVisibleColumnsRowsAndTheStatusLine) {
    // The third row has no Saldo, which must show as an empty cell, not as 0.00. The zero width
    // hides Nombre, so the record goes from column 0 to column 2 and each row lists two cells. The
    // half in -0.125 rounds away from zero, to -0.13.
    auto d = Dialog("Codigo NUMERO; Nombre TEXTO; Saldo NUMERO", "12,ACME,1234.5;7,BETA,-0.125;3,GAMA", "800;0;1200");
    ui->QueueEscape();
    Show(*d);
    const std::vector<std::string> expected = {
        "caption \"Buscando: <<   >>- Buscando por: Codigo\"",
        "status \"Buscando............\"",
        "form left 0 top 2000 width 2750 height 3025",
        "grid left 0 top 0 width 2650 height 950",
        "picture left 0 top 1450 width 2750 height 1575",
        "label left 0 top 0 width 2725 height 1485 font \"Times New Roman\" 20.25",
        "column 0 \"Codigo\" width 800 left format Standard",
        "column 2 \"Saldo\" width 1200 right format Standard",
        "rows 3",
        "row 1 \"12.00\" | \"1,234.50\"",
        "row 2 \"7.00\" | \"-0.13\"",
        "row 3 \"3.00\" | \"\"",
        "current row 1 column 0",
    };
    EXPECT_EQ(Shown().kind, "OrigenFilas");
    EXPECT_EQ(Shown().lines, expected);
    EXPECT_THAT(Shown().actions, ::testing::ElementsAre("Escape -> hidden"));
}

// The sizing sets columns 0 to 10 only. With two width entries, columns 2 to 10 are hidden for
// want of an entry, while 11 and 12 are never touched and stay visible at the grid's default
// width.
TEST_F(OrigenFilasTest, ColumnsFromTheTwelfthOnKeepWhatTheGridGaveThem) {
    std::string def;
    for (int i = 0; i < 13; ++i) def += (i ? "; " : "") + std::string("C") + std::to_string(i) + " TEXTO";
    auto d = Dialog(def, Rows(2, 13), "100;200");
    ui->QueueEscape();
    Show(*d);
    const DataGrid& grid = *d->grdOrigen();
    for (int i = 2; i <= 10; ++i) EXPECT_FALSE(grid.Columns(i).Visible) << i;
    for (int i = 11; i <= 12; ++i) {
        EXPECT_TRUE(grid.Columns(i).Visible) << i;
        EXPECT_EQ(grid.Columns(i).Width, DataGrid::DefaultColumnWidth) << i;
    }
}

TEST_F(OrigenFilasTest, ATwelfthWidthEntryIsReportedByTheSizingPrompt) {
    // Eleven entries of 1 and a trailing semicolon make twelve entries, the last one empty. The
    // twelfth has index 11, one beyond the last slot, hence the subscript error.
    auto d = Dialog("A TEXTO; B TEXTO", Rows(3, 2), "1;1;1;1;1;1;1;1;1;1;1;");
    ui->QueueAnswer(ui::vbIgnore);
    ui->QueueEscape();
    Show(*d);
    ASSERT_EQ(ui->Transcript().size(), 1u);
    const auto& prompt = ui->Transcript()[0];
    EXPECT_EQ(prompt.prompt, "Ocurrió el error No. 9: Subscript out of range");
    EXPECT_EQ(prompt.title, "Error inesperado");
    // Masked so that only the choice of buttons is compared, whatever other flags the prompt
    // carries.
    EXPECT_EQ(prompt.buttons & ui::vbButtonSetMask, ui::vbAbortRetryIgnore);
    EXPECT_EQ(mApp::Current().OpcionError, ui::vbIgnore);
    // Ignore went on with the sizing: 11 entries of 1 twip.
    EXPECT_EQ(d->NumCol, 12);
    EXPECT_EQ(d->Width(), 11 + 750);
    EXPECT_EQ(d->grdOrigen()->Width, 11 + 650);

    // Abort ends the sizing there: the widths are never added up.
    auto aborted = Dialog("A TEXTO; B TEXTO", Rows(3, 2), "1;1;1;1;1;1;1;1;1;1;1;");
    ui->QueueAnswer(ui::vbAbort);
    ui->QueueEscape();
    Show(*aborted);
    EXPECT_EQ(mApp::Current().OpcionError, ui::vbAbort);
    // The form still has its design width and a top of 0, not the 2000 a finished sizing gives it.
    EXPECT_EQ(aborted->Top, 0);
    EXPECT_EQ(aborted->Width(), OrigenFilas::DesignWidth);
}

// --- The grid's texts ------------------------------------------------------------------------------

TEST(DataGridText, StandardFormatRoundsToTwoDecimalsWithTheRegionalSeparators) {
    const struct {
        double value;
        const char* us;
        const char* es;
    } cases[] = {
        {0, "0.00", "0,00"},
        {12, "12.00", "12,00"},
        {1234.5, "1,234.50", "1.234,50"},
        {1234567.891, "1,234,567.89", "1.234.567,89"},
        {-0.5, "-0.50", "-0,50"},
        {0.125, "0.13", "0,13"},
        {-0.001, "0.00", "0,00"},
        {999.995, "1,000.00", "1.000,00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        runtime::Regional::SetCurrent(runtime::Regional::EnglishUS());
        EXPECT_EQ(DataGrid::FormatStandard(c.value), c.us);
        runtime::Regional::SetCurrent(runtime::Regional::Spanish());
        EXPECT_EQ(DataGrid::FormatStandard(c.value), c.es);
    }
    // The regional setting is shared by the process, so it goes back to English. Other tests
    // expect texts such as "1,234.50" and "3/5/2024".
    runtime::Regional::SetCurrent(runtime::Regional::EnglishUS());
}

// Works on a bare grid without a dialog, and checks cells first without a number format and then
// with "Standard".
TEST(DataGridText, CellsShowNumbersDatesAndNullsAsTheGridDoes) {
    auto rs = std::make_shared<ado::Recordset>();
    const runtime::Date date = runtime::DateSerial(2024, 3, 5);
    runtime::Date withTime = date;
    // Dates count in days, so half a day more is noon on the same date.
    withTime.serial += 0.5;
    rs->OpenRows({{"Fecha", ado::adDate}, {"Hora", ado::adDate}, {"Monto", ado::adDouble}, {"Nombre", ado::adVarChar, 20}},
                 {{Variant(date), Variant(withTime), Variant(2.5), Variant::Null()}}, ado::adOpenStatic,
                 ado::adLockOptimistic);
    DataGrid grid;
    grid.DataSource(rs);
    EXPECT_EQ(grid.CellText(0), "3/5/2024");
    EXPECT_EQ(grid.CellText(1), "3/5/2024 12:00:00 PM");
    EXPECT_EQ(grid.CellText(2), "2.5");
    EXPECT_EQ(grid.CellText(3), "");
    // On a date column "Standard" drops the time and leaves the date, where on a number it gives
    // two decimals.
    grid.Columns(1).NumberFormat = "Standard";
    grid.Columns(2).NumberFormat = "Standard";
    EXPECT_EQ(grid.CellText(1), "3/5/2024");
    EXPECT_EQ(grid.CellText(2), "2.50");

    // No current row, no such column: the grid's own errors.
    rs->MoveNext();
    EXPECT_EQ(velmora::test::ErrorNumberOf([&] { (void)grid.Text(); }), DataGrid::InvalidRowNumber);
    // The four columns are numbered from 0 to 3, so 4 is the first invalid index.
    EXPECT_EQ(velmora::test::ErrorNumberOf([&] { grid.Col(4); }), DataGrid::InvalidColumnIndex);
    EXPECT_EQ(grid.Row(), 0);
    // A closed record set cannot be bound.
    DataGrid other;
    // 3704 is the ADO error for an operation on a closed object. The failed binding leaves the
    // grid without columns.
    EXPECT_EQ(velmora::test::ErrorNumberOf([&] { other.DataSource(std::make_shared<ado::Recordset>()); }), 3704);
    EXPECT_EQ(other.ColumnCount(), 0);
}

// --- Initial search --------------------------------------------------------------------------------

TEST_F(OrigenFilasTest, TheInitialSearchFindsTheFirstRowBeginningWithTheText) {
    // The initial search matches the beginning of the name only: "AC" finds nothing although CASA
    // ACME contains it, and the cursor stays on the first row. In that case the caption also keeps
    // the dialog's own text. "ba" finds BACO, so case does not matter, and the caption shows the
    // text in capitals.
    const struct {
        const char* search;
        const char* row;
        const char* caption;
        std::string status;
    } cases[] = {
        {"CA", "CASA ACME", "Buscando: <<  CA >>- Buscando por: Nombre", "Buscando............"},
        {"ba", "BACO", "Buscando: <<  BA >>- Buscando por: Nombre", "Buscando............"},
        {"AC", "PERU", "Buscar código", "No se encontro: AC" + NotFoundTail},
        {"%", "PERU", "Buscando: <<  % >>- Buscando por: Nombre", "Buscando............"},
        {"***", "PERU", "Buscando: <<  *** >>- Buscando por: Nombre", "Buscando............"},
        {"", "PERU", "Buscando: <<   >>- Buscando por: Nombre", "Buscando............"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.search);
        auto d = Dialog(NombresDef, Nombres, "800; 4000", c.search);
        ui->QueueEscape();
        Show(*d);
        EXPECT_EQ(Current(*d), c.row);
        EXPECT_EQ(d->Caption, c.caption);
        EXPECT_EQ(d->LblEstado.Caption, c.status);
        EXPECT_FALSE(d->HayQueCerrar);
    }
}

// Letters cannot be compared with a numeric column. While loading, that error brings no prompt: it
// marks the dialog for closing, and the activation then unloads it.
TEST_F(OrigenFilasTest, AnInitialSearchTheRecordSetCannotCompareClosesTheDialogOnActivation) {
    auto d = Dialog("Codigo NUMERO; Nombre TEXTO", "10,ALFA;12,ACME", "800; 4000", "AC");
    Show(*d);  // no action queued: the dialog closes itself
    EXPECT_TRUE(d->HayQueCerrar);
    EXPECT_TRUE(d->Descargado);
    EXPECT_FALSE(d->Loaded());
    EXPECT_FALSE(d->Showing());
    EXPECT_THAT(Shown().lines, Contains("unloaded at activation"));
    EXPECT_TRUE(Shown().actions.empty());
    EXPECT_TRUE(ui->Transcript().empty());

    // A number searches the numeric column.
    auto n = Dialog("Codigo NUMERO; Nombre TEXTO", "10,ALFA;12,ACME", "800; 4000", "12");
    // The search succeeds this time and the dialog stays open, so it needs an Escape to end.
    ui->QueueEscape();
    Show(*n);
    EXPECT_EQ(runtime::CStr(n->datOrigen->Value("Nombre")), "ACME");
}

// --- Enter and Escape -------------------------------------------------------------------------------

TEST_F(OrigenFilasTest, EnterTakesTheReturnedColumnAsTheGridShowsItAndTheRecordText) {
    // Every case goes down twice from code 10, to the row 15, BACO. ColDep counts columns from 1,
    // so 2 returns the name; 0 gives the first column here, just as 1 does. With 5, one step to
    // the right changes the result from "15.00" to "BACO".
    const struct {
        std::uint8_t colDep;
        std::vector<int> keys;
        const char* valor;
    } cases[] = {
        {0, {DataGrid::vbKeyDown, DataGrid::vbKeyDown}, "15.00"},
        {1, {DataGrid::vbKeyDown, DataGrid::vbKeyDown}, "15.00"},
        {2, {DataGrid::vbKeyDown, DataGrid::vbKeyDown}, "BACO"},
        // Beyond the last column: the cell the user is on.
        {5, {DataGrid::vbKeyDown, DataGrid::vbKeyDown}, "15.00"},
        {5, {DataGrid::vbKeyDown, DataGrid::vbKeyDown, DataGrid::vbKeyRight}, "BACO"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int{c.colDep});
        auto d = Dialog("Codigo NUMERO; Nombre TEXTO", "10,ALFA;12,ACME;15,BACO;20,PLACA");
        d->ColDep = c.colDep;
        for (int k : c.keys) ui->QueueKeyDown(k);
        ui->QueueEnter();
        Show(*d);
        EXPECT_TRUE(d->DevolvioDato);
        EXPECT_TRUE(d->HayQueCerrar);
        EXPECT_EQ(d->ValorDev, c.valor);
        // The record text is built from the stored values, so the code is 15 here while ValorDev
        // has the grid's formatted "15.00".
        EXPECT_EQ(d->RegOF, "Codigo=15|Nombre=BACO");
        // Enter hides the dialog without unloading it, so the caller can still read the result
        // from it.
        EXPECT_TRUE(d->Loaded());
        EXPECT_FALSE(d->Showing());
        EXPECT_EQ(Shown().actions.back(), "Enter -> hidden");
        // Once closing, the form ignores keys: a later Escape changes nothing.
        d->Form_KeyDown(DataGrid::vbKeyEscape, 0);
        EXPECT_TRUE(d->DevolvioDato);
        EXPECT_EQ(d->ValorDev, c.valor);
    }
}

// Escape also only hides the dialog. Descargado turns true at the explicit Unload, which lets a
// caller tell a cancelled dialog from an unloaded one.
TEST_F(OrigenFilasTest, EscapeReturnsNothingAndUnloadingMarksTheDialog) {
    auto d = Dialog(NombresDef, Nombres);
    ui->QueueKeyDown(DataGrid::vbKeyDown);
    ui->QueueEscape();
    Show(*d);
    EXPECT_FALSE(d->DevolvioDato);
    EXPECT_EQ(d->ValorDev, "");
    EXPECT_EQ(d->RegOF, "");
    EXPECT_FALSE(d->Showing());
    EXPECT_TRUE(d->Loaded());
    EXPECT_FALSE(d->Descargado);
    d->Form_KeyDown(DataGrid::vbKeyReturn, 0);  // ignored once closing
    EXPECT_FALSE(d->DevolvioDato);
    d->Unload();
    EXPECT_TRUE(d->Descargado);
    EXPECT_FALSE(d->Loaded());
    // Confirms that the script was played to the end, with no key left waiting.
    EXPECT_EQ(ui->PendingActions(), 0u);
}

TEST_F(OrigenFilasTest, TheChooserRefusesClicksAndTheCloseBox) {
    auto d = Dialog(NombresDef, Nombres);
    // The backend rejects this action with an error of its own instead of ignoring it, so a script
    // that tries to close the chooser this way fails visibly.
    ui->QueueClose();
    const auto e = velmora::test::ErrorOf([&] { Show(*d); });
    EXPECT_EQ(e.Number(), runtime::err::InvalidProcedureCall);
    EXPECT_THAT(e.Source(), HasSubstr("no buttons and no close box"));
}

// --- Typing --------------------------------------------------------------------------------------------

TEST_F(OrigenFilasTest, TypingSearchesFromTheTopForRowsContainingTheText) {
    auto d = Dialog(NombresDef, Nombres);
    // Start on the last row: every search starts from the top all the same.
    for (int i = 0; i < 5; ++i) ui->QueueKeyDown(DataGrid::vbKeyDown);
    // From ZETA in row 6 the "a" goes back to CASA ACME in row 2. A search continuing from the
    // current row would not get there.
    ui->QueueTyping("a");
    ui->QueueTyping("c");
    ui->QueueKeyPress(DataGrid::vbKeyBack);
    // The text becomes "aq", which no name contains. The caption keeps the last text that was
    // found, A, while the status line names the failed AQ.
    ui->QueueTyping("q");
    ui->QueueEscape();
    Show(*d);
    const auto& actions = Shown().actions;
    // Five arrows, two letters, the Backspace, the "q" and the Escape make ten actions, one for
    // each key.
    ASSERT_EQ(actions.size(), 10u);
    EXPECT_EQ(actions[4], "KeyDown Down -> caption \"Buscando: <<  >> - Buscando por: Nombre\" status \"cinco\"");
    EXPECT_EQ(actions[5], "KeyPress 97 'a' -> caption \"Buscando: << A >> - Buscando por: Nombre\" status \"uno\"");
    EXPECT_EQ(actions[6], "KeyPress 99 'c' -> caption \"Buscando: << AC >> - Buscando por: Nombre\" status \"uno\"");
    EXPECT_EQ(actions[7], "Backspace -> caption \"Buscando: << A >> - Buscando por: Nombre\" status \"uno\"");
    // No row contains "aq": the row stays, the status line says so.
    EXPECT_EQ(actions[8], "KeyPress 113 'q' -> caption \"Buscando: << A >> - Buscando por: Nombre\" status \"No se "
                          "encontro: AQ\\r << F4 = SIGUIENTE >>   << F5 = ANTERIOR >>\"");
    EXPECT_EQ(Current(*d), "CASA ACME");
    // Handling a typed key ends by giving the grid the focus. The test for columns without a
    // criterion relies on the opposite.
    EXPECT_TRUE(d->grdOrigen()->Focused());
}

TEST_F(OrigenFilasTest, TypingFindsEachStepFromTheTop) {
    // "a" first appears in row 2 (CASA ACME) and "ac" too; "aco" only in row 3; "lt" in row 4.
    const struct {
        // Typed text may match anywhere in the name, in either case, unlike the initial search:
        // "aco" is found inside BACO. Texts made only of wildcards leave the first row current.
        const char* typed;
        const char* row;
    } cases[] = {{"a", "CASA ACME"}, {"aco", "BACO"}, {"lt", "MALTA"}, {"LAC", "PLACA"}, {"*", "PERU"}, {"%%%%", "PERU"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        auto d = Dialog(NombresDef, Nombres);
        ui->QueueTyping(c.typed);
        ui->QueueEscape();
        Show(*d);
        EXPECT_EQ(Current(*d), c.row);
        // ParteIni keeps the text as it was typed; only the caption and the status line show it in
        // capitals.
        EXPECT_EQ(d->ParteIni, c.typed);
    }
}

// For adDouble and adBigInt columns no search criterion is built, so the keys end early and
// without an error. Typing 12 would otherwise have moved to DOCE.
TEST_F(OrigenFilasTest, ASearchColumnWithoutACriterionMakesTypingAndTheFunctionKeysDoNothing) {
    const struct {
        const char* name;
        std::vector<ado::FieldSpec> fields;
        std::vector<std::vector<Variant>> rows;
    } cases[] = {
        {"adDouble", {{"Codigo", ado::adDouble}, {"Nombre", ado::adVarChar, 20}},
         {{Variant(1.0), Variant("UNO")}, {Variant(12.0), Variant("DOCE")}}},
        {"adBigInt", {{"Codigo", ado::adBigInt}, {"Nombre", ado::adVarChar, 20}},
         {{Variant(1.0), Variant("UNO")}, {Variant(12.0), Variant("DOCE")}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto d = DialogOf(c.fields, c.rows);
        ui->QueueTyping("12");
        ui->QueueKeyDown(DataGrid::vbKeyF4);
        ui->QueueKeyDown(DataGrid::vbKeyF5);
        ui->QueueKeyDown(DataGrid::vbKeyF7);
        ui->QueueEscape();
        Show(*d);
        EXPECT_EQ(runtime::CStr(d->datOrigen->Value("Nombre")), "UNO");
        EXPECT_EQ(d->ParteIni, "12");  // F7 did not run either: the text stays
        // A filter of 0 is adFilterNone, so F7 has not narrowed the list.
        EXPECT_EQ(d->datOrigen->Filter(), Variant(std::int32_t{0}));
        EXPECT_EQ(d->LblEstado.Caption, "Buscando............");
        EXPECT_EQ(d->Caption, "Buscando: <<   >>- Buscando por: Codigo");
        EXPECT_FALSE(d->grdOrigen()->Focused());  // typing stopped before giving the focus
        EXPECT_TRUE(ui->Transcript().empty());
    }
}

// Integer columns are compared for equality, not by the digits they contain. The row 112 comes
// first and contains both "1" and "12", yet "1" stops at UNO and "12" at DOCE.
TEST_F(OrigenFilasTest, AnIntegerSearchColumnMatchesTheWholeNumber) {
    auto d = DialogOf({{"Codigo", ado::adInteger}, {"Nombre", ado::adVarChar, 20}},
                      {{Variant(std::int32_t{112}), Variant("CIENTO DOCE")}, {Variant(std::int32_t{12}), Variant("DOCE")},
                       {Variant(std::int32_t{1}), Variant("UNO")}});
    ui->QueueTyping("1");
    ui->QueueTyping("2");
    ui->QueueEscape();
    Show(*d);
    EXPECT_THAT(Shown().actions[0], HasSubstr("status \"UNO\""));
    EXPECT_THAT(Shown().actions[1], HasSubstr("status \"DOCE\""));
    EXPECT_EQ(runtime::CStr(d->datOrigen->Value("Nombre")), "DOCE");
}

// --- F4, F5, F7 ------------------------------------------------------------------------------------------

TEST_F(OrigenFilasTest, F4AndF5StepThroughTheMatchesAndStopAtTheEnds) {
    auto d = Dialog(NombresDef, Nombres);
    ui->QueueKeyDown(DataGrid::vbKeyF4);  // no search text: nothing
    ui->QueueKeyDown(DataGrid::vbKeyF5);  // nothing either
    ui->QueueTyping("ac");                // row 2
    // The third F4 finds nothing after PLACA and leaves the cursor there, which is why the first
    // F5 arrives at BACO and not at PLACA again.
    for (int k : {DataGrid::vbKeyF4, DataGrid::vbKeyF4, DataGrid::vbKeyF4, DataGrid::vbKeyF5, DataGrid::vbKeyF5,
                  DataGrid::vbKeyF5})
        ui->QueueKeyDown(k);
    ui->QueueEscape();
    Show(*d);
    const std::string notFound = "No se encontro: AC\\r << F4 = SIGUIENTE >>   << F5 = ANTERIOR >>";
    const std::string caption = "caption \"Buscando: << AC >> - Buscando por: Nombre\"";
    const std::vector<std::string> expected = {
        "KeyDown F4 -> caption \"Buscando: <<   >>- Buscando por: Nombre\" status \"Buscando............\"",
        "KeyDown F5 -> caption \"Buscando: <<   >>- Buscando por: Nombre\" status \"Buscando............\"",
        "KeyPress 97 'a' -> caption \"Buscando: << A >> - Buscando por: Nombre\" status \"uno\"",
        "KeyPress 99 'c' -> " + caption + " status \"uno\"",
        "KeyDown F4 -> " + caption + " status \"dos\"",
        "KeyDown F4 -> " + caption + " status \"cuatro\"",
        "KeyDown F4 -> " + caption + " status \"" + notFound + "\"",
        "KeyDown F5 -> " + caption + " status \"dos\"",
        "KeyDown F5 -> " + caption + " status \"uno\"",
        "KeyDown F5 -> " + caption + " status \"" + notFound + "\"",
        "Escape -> hidden",
    };
    // Comparing the whole list also pins the first two keys, which without a search text leave the
    // initial caption and status unchanged.
    EXPECT_EQ(Shown().actions, expected);
    EXPECT_EQ(Current(*d), "CASA ACME");  // F5 at the first match left the row where it was
}

// "%" and "%%" are skipped by F4, but "%%%" is searched as a pattern that matches any name, so it
// moves to the next row, CASA ACME. Two blanks are searched by F4 and skipped by F5.
TEST_F(OrigenFilasTest, F4SkipsOnlyTheEmptyAndPercentTextsAndF5TheBlankOnes) {
    const struct {
        const char* text;
        int key;
        const char* row;  // where the key leaves the record set, from row 1
    } cases[] = {
        {"%", DataGrid::vbKeyF4, "PERU"},     {"%%", DataGrid::vbKeyF4, "PERU"},
        {"%%%", DataGrid::vbKeyF4, "CASA ACME"}, {"  ", DataGrid::vbKeyF5, "PERU"},
        {"  ", DataGrid::vbKeyF4, "PERU"},  // searched: no name holds two blanks
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " key " + std::to_string(c.key));
        auto d = Dialog(NombresDef, Nombres);
        d->ParteIni = c.text;
        // Loading runs the initial search with the same text, so the cursor is put back on the
        // first row before the key. The key goes straight to the form's handler, without a queue
        // or a modal loop.
        d->Load();
        d->Show();
        d->datOrigen->MoveFirst();
        d->Form_KeyDown(c.key, 0);
        // The row could not tell a skipped key from a search that found nothing, so this case
        // checks the status line, where the two blanks follow the usual "No se encontro: ".
        if (std::string(c.text) == "  " && c.key == DataGrid::vbKeyF4)
            EXPECT_EQ(d->LblEstado.Caption, "No se encontro:   " + NotFoundTail);  // searched, found nothing
        else
            EXPECT_EQ(Current(*d), c.row);
    }
}

TEST_F(OrigenFilasTest, F7NarrowsTheListAndTheFiltersAccumulate) {
    // "ac" leaves ACME X, PACO, XACA and BACO; adding "x" leaves ACME X and XACA. ZETA X and AXE
    // contain an x but were already out, so they would come back if the second filter replaced the
    // first.
    auto d = Dialog("Nombre TEXTO; Ciudad TEXTO", "ACME X,1;PACO,2;XACA,3;ZETA X,4;BACO,5;AXE,6");
    ui->QueueTyping("ac");
    ui->QueueKeyDown(DataGrid::vbKeyF7);
    ui->QueueTyping("x");
    ui->QueueKeyDown(DataGrid::vbKeyF7);
    // The F7 before it has cleared the search text, so this one must not add a condition that
    // matches everything.
    ui->QueueKeyDown(DataGrid::vbKeyF7);  // empty search text: nothing
    ui->QueueEscape();
    Show(*d);
    EXPECT_EQ(d->datOrigen->Filter(), Variant("Nombre LIKE '%ac%' AND Nombre LIKE '%x%'"));
    // The count follows the filter: two of the six rows. The grid's texts below must show the same
    // two.
    EXPECT_EQ(d->datOrigen->RecordCount(), 2);
    EXPECT_EQ(Current(*d), "ACME X");
    EXPECT_EQ(d->ParteIni, "");
    const auto rows = d->grdOrigen()->RowTexts(1, 10);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0], "ACME X");
    EXPECT_EQ(rows[1][0], "XACA");
    // F7 leaves the caption as the typing set it.
    EXPECT_EQ(d->Caption, "Buscando: << X >> - Buscando por: Nombre");
}

// --- Arrows and the current cell -------------------------------------------------------------------------------

TEST_F(OrigenFilasTest, ArrowsMoveTheCellTheSearchColumnAndTheStatusLine) {
    auto d = Dialog(NombresDef, Nombres);
    ui->QueueKeyDown(DataGrid::vbKeyUp);     // already on the first row: nothing moves
    ui->QueueKeyDown(DataGrid::vbKeyDown);   // row 2
    ui->QueueKeyDown(DataGrid::vbKeyLeft);   // already in column 0
    ui->QueueKeyDown(DataGrid::vbKeyRight);  // column 1
    ui->QueueKeyDown(DataGrid::vbKeyRight);  // NumCol 2: stays in column 1
    ui->QueueTyping("tr");                   // searches the second column
    ui->QueueEscape();
    Show(*d);
    const auto& a = Shown().actions;
    ASSERT_EQ(a.size(), 8u);
    // Nothing moves, yet the caption is rewritten in the form used after a key, with a blank
    // before the dash, while the status line keeps its initial text.
    EXPECT_EQ(a[0], "KeyDown Up -> caption \"Buscando: <<  >> - Buscando por: Nombre\" status \"Buscando............\"");
    EXPECT_EQ(a[1], "KeyDown Down -> caption \"Buscando: <<  >> - Buscando por: Nombre\" status \"uno\"");
    EXPECT_EQ(a[3], "KeyDown Right -> caption \"Buscando: <<  >> - Buscando por: Ciudad\" status \"uno\"");
    EXPECT_EQ(a[4], "KeyDown Right -> caption \"Buscando: <<  >> - Buscando por: Ciudad\" status \"uno\"");
    // "tr" occurs in no name but begins the city "tres", so reaching MALTA proves that the second
    // column was searched.
    EXPECT_EQ(a[6], "KeyPress 114 'r' -> caption \"Buscando: << TR >> - Buscando por: Ciudad\" status \"tres\"");
    EXPECT_EQ(d->ColBus, 1);
    EXPECT_EQ(d->grdOrigen()->Col(), 1);
    EXPECT_EQ(Current(*d), "MALTA");

    // Off the rows, the current cell change tells the not-found text; while closing it does nothing.
    d->datOrigen->MoveLast();
    d->datOrigen->MoveNext();
    // Called directly, because the cursor was moved on the record set and not with a key.
    d->Grid_RowColChange();
    EXPECT_EQ(d->LblEstado.Caption, "No se encontro: TR" + NotFoundTail);
    // The caption is set to a marker, so that any rewriting by the handler would show.
    d->HayQueCerrar = true;
    d->LblEstado.Caption = "x";
    d->Grid_RowColChange();
    EXPECT_EQ(d->LblEstado.Caption, "x");
}

// Drives the grid itself. In these checks KeyDown answers whether the cell moved, so it gives
// false at the last visible column and on the last row.
TEST_F(OrigenFilasTest, TheGridSkipsHiddenColumnsAndStaysOnItsRows) {
    auto d = Dialog("A TEXTO; B TEXTO; C TEXTO", "a1,b1,c1;a2,b2,c2", "800;0;900");
    d->Load();
    d->Show();
    DataGrid& grid = *d->grdOrigen();
    EXPECT_TRUE(grid.KeyDown(DataGrid::vbKeyRight));
    EXPECT_EQ(grid.Col(), 2);  // column 1 is hidden
    EXPECT_FALSE(grid.KeyDown(DataGrid::vbKeyRight));
    EXPECT_TRUE(grid.KeyDown(DataGrid::vbKeyLeft));
    EXPECT_EQ(grid.Col(), 0);
    EXPECT_TRUE(grid.KeyDown(DataGrid::vbKeyEnd, DataGrid::vbCtrlMask));
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_FALSE(grid.KeyDown(DataGrid::vbKeyDown));
    // Rows count from 1 and columns from 0, so this is the first row's third column, "c1". Row 3
    // is one beyond the two rows there are.
    EXPECT_TRUE(grid.MoveTo(1, 2));
    EXPECT_EQ(grid.Text(), "c1");
    EXPECT_EQ(velmora::test::ErrorNumberOf([&] { grid.MoveTo(3, 0); }), DataGrid::InvalidRowNumber);
}

// --- Error prompts -------------------------------------------------------------------------------------------

TEST_F(OrigenFilasTest, AnApostropheTypedBringsTheKeyPressPrompt) {
    auto d = Dialog(NombresDef, "O'HARA,uno;PERU,dos");
    ui->QueueTyping("o'");
    ui->QueueKeyPress('h');
    // Retry and Ignore both answer for the apostrophe, because the repeated search fails again.
    // Abort answers for the "h", whose text "o'h" still contains the apostrophe. That makes three
    // prompts for two failing keys.
    ui->QueueAnswers({ui::vbRetry, ui::vbIgnore, ui::vbAbort});
    ui->QueueEscape();
    Show(*d);
    ASSERT_EQ(ui->Transcript().size(), 3u) << ui->TranscriptText();
    for (const auto& shown : ui->Transcript()) {
        EXPECT_THAT(shown.prompt, StartsWith("Ocurrió el error No. 3001: "));
        EXPECT_EQ(shown.title, "Error inesperado");
        EXPECT_EQ(shown.buttons, ui::vbAbortRetryIgnore);
    }
    // Retry asked again for the same criterion; Ignore went on; the next key's Abort is the last answer.
    EXPECT_EQ(ui->Transcript()[2].answer, ui::vbAbort);
    EXPECT_EQ(mApp::Current().OpcionError, ui::vbAbort);
    // The characters stay in the search text even though their searches failed.
    EXPECT_EQ(d->ParteIni, "o'h");
    EXPECT_EQ(ui->PendingAnswers(), 0u);
    EXPECT_EQ(ui->PendingActions(), 0u);
}

TEST_F(OrigenFilasTest, ACriterionErrorOnAFunctionKeyShowsTheKeyDownMessage) {
    for (int key : {DataGrid::vbKeyF4, DataGrid::vbKeyF5, DataGrid::vbKeyF7}) {
        SCOPED_TRACE(key);
        // Empties the backend's record from the previous key, so the transcript below counts this
        // key's two prompts only.
        ui->Clear();
        auto d = Dialog(NombresDef, Nombres);
        ui->QueueKeyPress('\'');
        ui->QueueAnswer(ui::vbIgnore);  // the typing prompt
        ui->QueueKeyDown(key);
        ui->QueueAnswer(ui::vbOK);      // the key's message
        ui->QueueEscape();
        Show(*d);
        ASSERT_EQ(ui->Transcript().size(), 2u) << ui->TranscriptText();
        const auto& message = ui->Transcript()[1];
        // Function keys report the error with a plain OK message in different words and under the
        // application's title, so there is no retry. This keeps the two error paths apart.
        EXPECT_THAT(message.prompt, StartsWith("Ocurrio el error: 3001: "));
        EXPECT_EQ(message.buttons, ui::vbOKOnly);
        EXPECT_EQ(message.title, "Velmora");
        // For F7 this shows that the failing criterion never became the list's filter.
        EXPECT_EQ(d->datOrigen->Filter(), Variant(std::int32_t{0}));
        EXPECT_EQ(d->ParteIni, "'");  // the handling of the key ended at the error
    }
}

// An integer column does build a criterion, unlike adDouble, but a letter makes it invalid. The
// key therefore brings the same prompt as an apostrophe in a text column.
TEST_F(OrigenFilasTest, LettersTypedInAnIntegerColumnAreAnErrorOfTheKeyPress) {
    auto d = DialogOf({{"Codigo", ado::adInteger}, {"Nombre", ado::adVarChar, 20}},
                      {{Variant(std::int32_t{1}), Variant("UNO")}});
    ui->QueueTyping("x");
    ui->QueueAnswer(ui::vbIgnore);
    ui->QueueEscape();
    Show(*d);
    ASSERT_EQ(ui->Transcript().size(), 1u);
    EXPECT_THAT(ui->Transcript()[0].prompt, StartsWith("Ocurrió el error No. 3001: "));
    EXPECT_EQ(mApp::Current().OpcionError, ui::vbIgnore);
}

TEST_F(OrigenFilasTest, WhileDebuggingTheDialogsErrorsReachTheCaller) {
    // With debugging on, the dialog's handlers let their errors through. The prompts and the
    // silent closing checked in the tests above do not take place.
    mApp::Current().DepuracionGral().EnDepuracion(true);
    auto d = Dialog(NombresDef, Nombres);
    ui->QueueTyping("'");
    ui->QueueEscape();
    EXPECT_EQ(velmora::test::ErrorNumberOf([&] { Show(*d); }), 3001);
    EXPECT_TRUE(ui->Transcript().empty());

    // The loading too: the initial search error is not turned into a closing dialog.
    auto n = Dialog("Codigo NUMERO; Nombre TEXTO", "10,ALFA", "800", "AC");
    // Load is called directly, because the error is raised before there is anything to show. The
    // same search with debugging off marks the dialog for closing.
    EXPECT_EQ(velmora::test::ErrorNumberOf([&] { n->Load(); }), 3001);
    EXPECT_FALSE(n->HayQueCerrar);
}

// The missing record set is treated like any other loading error: the dialog closes by itself,
// with no action queued, and the caption keeps its own text because the loading never got to
// replace it.
TEST_F(OrigenFilasTest, WithoutARecordSetTheLoadingFailsAndTheDialogClosesItself) {
    auto d = std::make_shared<OrigenFilas>();
    Show(*d);
    EXPECT_TRUE(d->HayQueCerrar);
    EXPECT_TRUE(d->Descargado);
    EXPECT_EQ(d->Caption, "Buscar código");
}

} // namespace
