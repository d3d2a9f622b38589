/*
 * Checks the option message box at two levels. The first tests drive the FrmMsgBox model by hand:
 * the fields are set, Load builds the buttons and sizes the form from them, Show and Activate
 * assign default, cancel and focus, and a button or the close box ends the display. The later ones
 * go through QuilRutinas::MsgMio, which finds its backend in the thread's context, has the dialog
 * shown there and turns the outcome into a button number. The debug switch, the backend and the
 * Err object are shared by the whole thread, so the fixtures put back what they change.
 */
#include "velmora/util/FrmMsgBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ErrorCapture.h"
#include "velmora/companion/DepuracionGral.h"
#include "velmora/context/mApp.h"
#include "velmora/runtime/Err.h"
#include "velmora/runtime/Variant.h"
#include "velmora/ui/scripted/ScriptedBackend.h"
#include "velmora/util/QuilRutinas.h"

namespace velmora::util {
namespace {

using test::ErrorNumberOf;
using test::ErrorOf;
using ui::scripted::ScriptedBackend;

// --- The model: loading and layout ---------------------------------------------------------

TEST(FrmMsgBoxLayoutTest, ButtonsFrameShapeMessageAndFormFitTheOptions) {
    struct Case {
        std::string options;
        std::int16_t width;
        std::vector<std::string> captions;
        std::vector<std::int32_t> lefts;
        std::int32_t frame, message, form;
    };
    // Every row follows one sum. Button i starts at 120 + i * (width + 300), the frame ends 200
    // after the last button, the form is 300 wider than the frame, and the message gets the frame
    // less the logo's 1815, but not below 0. For three buttons of 1500 the last starts at 3720, so
    // the frame is 5420, the message 3605 and the form 5720. One button of 1000 gives a frame of
    // 1320, less than the logo, so the message is 0.
    const Case cases[] = {
        // The documented example: three options at 1500.
        {"A;B;C", 1500, {"A", "B", "C"}, {120, 1920, 3720}, 5420, 3605, 5720},
        // Pieces are not trimmed.
        {"Reparar; Ignorar; Salir", 1500, {"Reparar", " Ignorar", " Salir"}, {120, 1920, 3720}, 5420, 3605, 5720},
        {"Cancelar; Ignorar", 1500, {"Cancelar", " Ignorar"}, {120, 1920}, 3620, 1805, 3920},
        // Eight options: seven buttons, the last keeps the rest of the text.
        {"A;B;C;D;E;F;G;H",
         1500,
         {"A", "B", "C", "D", "E", "F", "G;H"},
         {120, 1920, 3720, 5520, 7320, 9120, 10920},
         12620,
         10805,
         12920},
        // Wider buttons stay 300 apart.
        {"A;B;C", 3000, {"A", "B", "C"}, {120, 3420, 6720}, 9920, 8105, 10220},
        // The buttons end at the first empty piece (a final ";" adds none).
        {"A;;C", 1500, {"A"}, {120}, 1820, 5, 2120},
        {"Sí;No;", 1500, {"Sí", "No"}, {120, 1920}, 3620, 1805, 3920},
        // No option text: the component's title split at ",".
        {"", 1500, {"Velmora"}, {120}, 1820, 5, 2120},
        // One narrow button: the frame is narrower than the logo, the message gets no width.
        {"OK", 1000, {"OK"}, {120}, 1320, 0, 1620},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("\"" + c.options + "\" at " + std::to_string(c.width));
        FrmMsgBox d;
        d.MsgBotones = c.options;
        d.AncBoton = c.width;
        d.Load();
        // A fatal check, because the loop below indexes Boton by the expected captions and would
        // run past its end if fewer buttons had been made.
        ASSERT_EQ(d.Botones(), static_cast<int>(c.captions.size()));
        for (std::size_t i = 0; i < c.captions.size(); ++i) {
            const auto& b = d.Boton[i];
            EXPECT_EQ(b.Caption, c.captions[i]) << i;
            EXPECT_EQ(b.Left, c.lefts[i]) << i;
            EXPECT_EQ(b.Width, c.width) << i;
            EXPECT_EQ(b.Top, 240) << i;
            EXPECT_EQ(b.Height, 615) << i;
            EXPECT_TRUE(b.Visible) << i;
            EXPECT_TRUE(b.Enabled) << i;
        }
        EXPECT_EQ(d.FraBotones.Width, c.frame);
        EXPECT_EQ(d.ShapeBt.Width, c.frame);
        EXPECT_EQ(d.MsgDlg.Width, c.message);
        EXPECT_EQ(d.Width, c.form);
        // Heights and positions other than the buttons' left edges stay as designed.
        EXPECT_EQ(d.Height, 2925);
        EXPECT_EQ(d.FraBotones.Left, 120);
        EXPECT_EQ(d.FraBotones.Top, 1800);
        EXPECT_EQ(d.FraBotones.Height, 1005);
        EXPECT_EQ(d.ShapeBt.Height, 855);
        EXPECT_EQ(d.MsgDlg.Left, 1920);
        EXPECT_EQ(d.MsgDlg.Height, 1695);
        EXPECT_EQ(d.cmdLogo.Width, 1815);
    }
}

TEST(FrmMsgBoxLayoutTest, LoadingSetsCaptionsTheLogoAndDescargadoOnce) {
    FrmMsgBox d;
    // The first button exists by design, with its own caption and width; loading overwrites both.
    EXPECT_EQ(d.Boton.size(), 1u);  // as designed, before loading
    EXPECT_EQ(d.Boton[0].Caption, "Aceptar");
    EXPECT_EQ(d.Boton[0].Width, 2175);
    EXPECT_FALSE(d.cmdLogo.Enabled);

    d.TituloDlg = "Error inesperado";
    d.MensajeDlg = "Ocurrio el error 5:\nInvalid procedure call or argument";
    d.MsgBotones = "Cancelar; Ignorar";
    d.AncBoton = 1500;
    // Set beforehand so that the check after loading proves that Load clears it.
    d.Descargado = true;
    d.Load();
    EXPECT_TRUE(d.Loaded());
    EXPECT_FALSE(d.Showing());
    EXPECT_FALSE(d.Descargado);
    EXPECT_EQ(d.Caption, "Error inesperado");
    EXPECT_EQ(d.MsgDlg.Caption, "Ocurrio el error 5:\nInvalid procedure call or argument");
    EXPECT_FALSE(d.cmdLogo.Enabled);  // no SQL text

    // A second Load does not make the buttons again.
    d.MsgBotones = "X;Y;Z";
    d.Load();
    // Three options are set by now, but the two buttons of the first Load remain: a loaded dialog
    // ignores later changes to its options.
    EXPECT_EQ(d.Botones(), 2);

    FrmMsgBox withSql;
    withSql.MsgBotones = "Reparar; Ignorar; Salir";
    withSql.AncBoton = 1500;
    withSql.Sen_SQL = "UPDATE campos SET Orden = 1";
    withSql.Load();
    EXPECT_TRUE(withSql.cmdLogo.Enabled);
}

TEST(FrmMsgBoxLayoutTest, LoadingErrorsReachTheCallerAndLeaveTheDialogUnloaded) {
    struct Case {
        std::string options;
        std::int16_t width;
        int number;
    };
    // The number 0 means that no error is expected. A negative width is refused with 380, while 0
    // passes. The buttons end at the first empty piece, so an empty piece at the start leaves
    // none, whereas a single blank counts as a caption.
    const Case cases[] = {
        {";B", 1500, 340},  // first piece empty: no button to measure
        {";", 1500, 340},
        {" ;B", 1500, 0},   // a blank is a caption
        {"A;B", -1, 380},   // no width
        {"A;B", 0, 0},      // zero-wide buttons are allowed on the model
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("\"" + c.options + "\" at " + std::to_string(c.width));
        FrmMsgBox d;
        d.MsgBotones = c.options;
        d.AncBoton = c.width;
        EXPECT_EQ(ErrorNumberOf([&] { d.Load(); }), c.number);
        // The dialog counts as loaded only if the whole of Load went through.
        EXPECT_EQ(d.Loaded(), c.number == 0);
    }
    FrmMsgBox d;
    d.MsgBotones = ";Ignorar";
    d.AncBoton = 1500;
    const auto e = ErrorOf([&] { d.Load(); });
    // The layout measures the last button, whose index is the button count less one; with no
    // buttons that is -1, the index named in the message.
    EXPECT_EQ(e.Description(), "Control array element '-1' doesn't exist");
    EXPECT_NE(e.Source().find("FrmMsgBox.Load"), std::string::npos) << e.Source();
}

// --- The model: activation, buttons, unloading ---------------------------------------------

class FrmMsgBoxModelTest : public ::testing::Test {
protected:
    // Both the debug switch and the last error belong to the thread and not to the dialog. Left as
    // they are, they would change how the next test's Activate treats a failure, or make its check
    // for error 0 fail.
    void TearDown() override {
        context::mApp::Current().DepuracionGral().EnDepuracion(false);
        runtime::Err::Current().Clear();
    }
    // Show has to come before Activate, because the focus can only go to a button of a dialog that
    // is on screen. The three options give buttons 0 to 2.
    static std::unique_ptr<FrmMsgBox> Shown(std::uint8_t idxDefault, std::uint8_t idxCancel) {
        auto d = std::make_unique<FrmMsgBox>();
        d->MsgBotones = "Reparar; Ignorar; Salir";
        d->AncBoton = 1500;
        d->IdxDefault = idxDefault;
        d->idxCancel = idxCancel;
        d->Show();
        d->Activate();
        return d;
    }
};

TEST_F(FrmMsgBoxModelTest, ActivationGivesTheDefaultCancelAndFocusToExistingButtonsOnly) {
    struct Case {
        std::uint8_t idxDefault, idxCancel;
        std::optional<int> defaultButton, cancelButton;
    };
    const Case cases[] = {
        {0, 2, 0, 2},
        {1, 1, 1, 1},                        // one button may be both
        {3, 0, std::nullopt, 0},             // beyond the last button: no default, no focus
        {2, 200, 2, std::nullopt},
        {255, 255, std::nullopt, std::nullopt},
    };
    // The cases run with debugging off and on, since each mode would reveal a failure in its own
    // way: on, it would be thrown out of Activate; off, it would be skipped and leave its number
    // in Err, which is checked at the end. An index with no button, such as 3 or 200, must
    // therefore be passed over and not tried.
    for (bool debugging : {false, true}) {
        context::mApp::Current().DepuracionGral().EnDepuracion(debugging);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(c.idxDefault) + "/" + std::to_string(c.idxCancel) +
                         (debugging ? " debugging" : ""));
            auto d = Shown(c.idxDefault, c.idxCancel);
            EXPECT_EQ(d->DefaultButton(), c.defaultButton);
            EXPECT_EQ(d->CancelButton(), c.cancelButton);
            EXPECT_EQ(d->FocusButton(), c.defaultButton);
        }
    }
    EXPECT_EQ(runtime::Err::Current().Number, 0);  // nothing failed, nothing was skipped
}

TEST_F(FrmMsgBoxModelTest, ActivationSkipsAFailingStatementUnlessDebugging) {
    // The focus cannot go to a button of a dialog that is not on screen.
    FrmMsgBox d;
    d.MsgBotones = "Cancelar; Ignorar";
    d.AncBoton = 1500;
    d.IdxDefault = 0;
    d.idxCancel = 1;
    // Show is left out on purpose: Activate then fails with 5 when it sets the focus.
    d.Load();
    d.Activate();
    EXPECT_EQ(runtime::Err::Current().Number, 5);
    EXPECT_EQ(d.DefaultButton(), 0);  // the statements after the failing one still ran
    EXPECT_EQ(d.CancelButton(), 1);
    EXPECT_EQ(d.FocusButton(), std::nullopt);

    context::mApp::Current().DepuracionGral().EnDepuracion(true);
    FrmMsgBox debug;
    debug.MsgBotones = "Cancelar; Ignorar";
    debug.AncBoton = 1500;
    debug.idxCancel = 1;
    debug.Load();
    EXPECT_EQ(ErrorNumberOf([&] { debug.Activate(); }), 5);
    // The cancel button is assigned after the focus, so it is still missing when the error leaves
    // Activate.
    EXPECT_EQ(debug.CancelButton(), std::nullopt);  // stopped at the failing statement
}

TEST_F(FrmMsgBoxModelTest, AButtonHidesTheDialogTheCloseBoxUnloadsIt) {
    auto d = Shown(0, 2);
    d->Boton_Click(1);
    EXPECT_EQ(d->IdxBoton, 1);
    EXPECT_FALSE(d->Showing());
    EXPECT_TRUE(d->Loaded());
    EXPECT_FALSE(d->Descargado);
    EXPECT_EQ(d->FocusButton(), std::nullopt);

    auto closed = Shown(0, 2);
    closed->Unload(FrmMsgBox::vbFormControlMenu);
    EXPECT_TRUE(closed->Descargado);
    EXPECT_FALSE(closed->Loaded());
    EXPECT_FALSE(closed->Showing());
    // IdxBoton is 0 both here and after a click on the first button. Descargado is what tells a
    // closed dialog from an answered one.
    EXPECT_EQ(closed->IdxBoton, 0);

    // Unloading a dialog that never loaded is nothing.
    FrmMsgBox never;
    never.Unload();
    // Descargado records the unloading of a loaded dialog, so it stays false here.
    EXPECT_FALSE(never.Descargado);
}

// --- MsgMio through the scripted backend ----------------------------------------------------

class MsgMioTest : public ::testing::Test {
protected:
    void SetUp() override { context::mApp::Current().Backend = ui; }
    void TearDown() override { context::mApp::Current().Backend.reset(); }
    // The lines of the one message box shown.
    std::vector<std::string> LinesShown() const {
        EXPECT_EQ(ui->Dialogs().size(), 1u);
        return ui->Dialogs().empty() ? std::vector<std::string>{} : ui->Dialogs()[0].lines;
    }
    std::shared_ptr<ScriptedBackend> ui = std::make_shared<ScriptedBackend>();
    QuilRutinas q;
};

TEST_F(MsgMioTest, EnterEscapeButtonsAndTheCloseBoxAnswer) {
    struct Case {
        ScriptedBackend::Action action;
        std::uint8_t escape;
        std::uint8_t answer;
    };
    using K = ScriptedBackend::Action::Kind;
    // Enter answers with the default button 0 and Escape with button `escape`. Closing the box
    // returns `escape` itself, not a button that was pressed, so 9 comes back although only
    // buttons 0 and 1 exist.
    const Case cases[] = {
        {{K::Enter, 13, 0}, 1, 0},
        {{K::Escape, 27, 0}, 1, 1},
        {{K::Click, 1, 0}, 1, 1},
        {{K::Click, 0, 0}, 1, 0},
        {{K::Close, 0, 0}, 1, 1},  // closed without a button: IdxEscape
        {{K::Close, 0, 0}, 9, 9},  // ... even when IdxEscape names no button
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.action.kind));
        ui->QueueAction(c.action);
        EXPECT_EQ(q.MsgMio("Error inesperado", "Ocurrio el error 13: Type mismatch", "Cancelar; Ignorar", 0, c.escape),
                  c.answer);
        EXPECT_EQ(ui->PendingActions(), 0u);
    }
    // The backend is not cleared between cases, so it ends up with one dialog for each of them.
    EXPECT_EQ(ui->Dialogs().size(), std::size(cases));
}

TEST_F(MsgMioTest, AnIdxEnterBeyondTheLastButtonLeavesEnterWithoutEffect) {
    ui->QueueEnter();
    ui->QueueClick(2);
    // Three options end at button 2, so index 3 makes none the default. Enter is used up without
    // an answer and the click that follows gives 2.
    EXPECT_EQ(q.MsgMio("Formulario", "La tabla no existe", "Reparar; Ignorar; Salir", 3, 2), 2);
    ASSERT_EQ(ui->Dialogs().size(), 1u);
    EXPECT_EQ(ui->Dialogs()[0].actions, (std::vector<std::string>{"Enter (no default button)", "Click 2"}));
    for (const auto& line : ui->Dialogs()[0].lines) EXPECT_EQ(line.find("default"), std::string::npos) << line;
}

TEST_F(MsgMioTest, ButtonWidthDefaultsTo1500AndTakesTheCallersWidth) {
    ui->QueueClick(0);
    q.MsgMio("T", "M", "A;B", 0, 1);
    ui->QueueClick(0);
    q.MsgMio("T", "M", "A;B", 0, 1, 3000);
    ASSERT_EQ(ui->Dialogs().size(), 2u);
    EXPECT_EQ(ui->Dialogs()[0].lines[2], "button 0 \"A\" left 120 width 1500 default focus");
    EXPECT_EQ(ui->Dialogs()[0].lines[3], "button 1 \"B\" left 1920 width 1500 cancel");
    EXPECT_EQ(ui->Dialogs()[1].lines[3], "button 1 \"B\" left 3420 width 3000 cancel");
    EXPECT_EQ(ui->Dialogs()[1].lines[5], "form width 6920");
}

TEST_F(MsgMioTest, TheLogoOpensTheViewerOverTheMessageBoxAndReturnsToIt) {
    ui->MousePointer(ui::vbHourglass);
    ui->QueueLogo();
    // Escape and Close are taken by the viewers and end only them; neither answers the message
    // box, which keeps waiting until Click 2.
    ui->QueueEscape();   // the viewer
    ui->QueueLogo();
    ui->QueueClose();    // the viewer again
    ui->QueueClick(2);   // back in the message box
    const std::string sql = "UPDATE campos SET Orden = 3\r\nWHERE LlaveComb = 'CLI-Nombre'";
    EXPECT_EQ(q.MsgMio("Orden de campos", "Reparar el orden?", "Reparar; Ignorar; Salir", 0, 1, 0, nullptr, 0, sql), 2);

    const auto& dialogs = ui->Dialogs();
    ASSERT_EQ(dialogs.size(), 3u);
    EXPECT_EQ(dialogs[0].kind, "FrmMsgBox");
    EXPECT_EQ(dialogs[0].actions, (std::vector<std::string>{"Logo", "Logo", "Click 2"}));
    EXPECT_NE(std::find(dialogs[0].lines.begin(), dialogs[0].lines.end(), "logo enabled"), dialogs[0].lines.end());
    for (std::size_t i : {1u, 2u}) {
        EXPECT_EQ(dialogs[i].kind, "OutSQL");
        EXPECT_EQ(dialogs[i].lines[1],
                  "text \"UPDATE campos SET Orden = 3\\r\\nWHERE LlaveComb = 'CLI-Nombre'\"");
    }
    EXPECT_EQ(dialogs[1].actions, (std::vector<std::string>{"Escape -> Click 0"}));
    EXPECT_EQ(dialogs[2].actions, (std::vector<std::string>{"Close"}));
    // The caller's hourglass came back after each viewer.
    EXPECT_EQ(ui->PointerHistory(), (std::vector<int>{ui::vbHourglass, ui::vbDefault, ui::vbHourglass, ui::vbDefault,
                                                       ui::vbHourglass}));
    EXPECT_EQ(ui->MousePointer(), ui::vbHourglass);
}

TEST_F(MsgMioTest, WithoutSentenciaTheLogoStaysDisabled) {
    // The click on the disabled logo raises 5 out of MsgMio after the box was recorded, so its
    // lines can still be read.
    ui->QueueLogo();
    const auto e = ErrorOf([&] { q.MsgMio("T", "M", "Cancelar; Ignorar", 0, 1); });
    EXPECT_EQ(e.Number(), 5);
    EXPECT_NE(e.Source().find("disabled"), std::string::npos) << e.Source();
    const auto lines = LinesShown();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "logo disabled"), lines.end());
    EXPECT_TRUE(ui->PointerHistory().empty());  // no viewer was opened
}

TEST_F(MsgMioTest, OptionsOwnerAndHelpContextReachTheDialog) {
    auto owner = std::make_shared<QuilRutinas>();
    ui->QueueClick(0);
    // The number 42 becomes the text of a single option, so button 0 is default, cancel and focus
    // at once. A width of 0 means the usual 1500: the frame is 120 + 1500 + 200 = 1820, the
    // message 1820 - 1815 = 5 and the form 2120.
    EXPECT_EQ(q.MsgMio("", "", runtime::Variant(std::int32_t{42}), 0, 0, 0, owner, 1234), 0);
    EXPECT_EQ(LinesShown(), (std::vector<std::string>{
                                "caption \"\"",
                                "message \"\" width 5",
                                "button 0 \"42\" left 120 width 1500 default cancel focus",
                                "logo disabled",
                                "form width 2120",
                                "owner QuilRutinas",
                                "help context 1234",
                            }));
}

TEST_F(MsgMioTest, ErrorsReachTheCaller) {
    // An option text whose first piece is empty: nothing is shown.
    EXPECT_EQ(ErrorNumberOf([&] { q.MsgMio("T", "M", "; Ignorar", 0, 1); }), 340);
    // Null options cannot become a text.
    EXPECT_EQ(ErrorNumberOf([&] { q.MsgMio("T", "M", runtime::Variant::Null(), 0, 1); }), 94);
    // Both failures happen before the display, one while loading and one while turning the options
    // into text, so no dialog was recorded.
    EXPECT_TRUE(ui->Dialogs().empty());
    // A script without an answer.
    EXPECT_EQ(ErrorNumberOf([&] { q.MsgMio("T", "M", "Si;No", 0, 1); }), ScriptedBackend::NoActionQueued);
    // No backend to show it.
    context::mApp::Current().Backend.reset();
    EXPECT_EQ(ErrorNumberOf([&] { q.MsgMio("T", "M", "Si;No", 0, 1); }), 91);
}

} // namespace
} // namespace velmora::util
