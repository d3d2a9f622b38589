// The scripted renderings of the option message box and the SQL viewer: what they record and how
// they hand the scripted actions to the dialog models.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ErrorCapture.h"
#include "velmora/context/mApp.h"
#include "velmora/ui/scripted/ScriptedBackend.h"
#include "velmora/util/FrmMsgBox.h"
#include "velmora/util/OutSQL.h"

namespace velmora::ui::scripted {
namespace {

using test::ErrorOf;
using Lines = std::vector<std::string>;

// One ScriptedBackend is held both in `ui` and in the thread's context. Tests queue actions on
// `ui` and pass dialogs to it directly, while code that looks the backend up through mApp reaches
// the same queue and the same list of dialogs.
class ScriptedDialogsTest : public ::testing::Test {
protected:
    void SetUp() override { context::mApp::Current().Backend = ui; }
    void TearDown() override { context::mApp::Current().Backend.reset(); }
    // Three options make buttons 0 to 2, so an index of 3 or more names none of them. An empty
    // `sql` leaves the logo disabled, which the error cases count on.
    static util::FrmMsgBox MessageBox(std::uint8_t idxDefault, std::uint8_t idxCancel, std::string sql = "") {
        util::FrmMsgBox d;
        d.TituloDlg = "Formulario CLI";
        d.MensajeDlg = "El campo Nombre no existe\nReparar?";
        d.MsgBotones = "Reparar; Ignorar; Salir";
        d.AncBoton = 1500;
        d.IdxDefault = idxDefault;
        d.idxCancel = idxCancel;
        d.Sen_SQL = std::move(sql);
        return d;
    }
    std::shared_ptr<ScriptedBackend> ui = std::make_shared<ScriptedBackend>();
};

TEST_F(ScriptedDialogsTest, TheMessageBoxRecordsCaptionMessageButtonsLogoAndWidth) {
    auto d = MessageBox(0, 2, "DELETE FROM campos");
    ui->QueueClick(1);
    ui->ShowModal(d);
    ASSERT_EQ(ui->Dialogs().size(), 1u);
    const auto& shown = ui->Dialogs()[0];
    EXPECT_EQ(shown.kind, "FrmMsgBox");
    // The widths follow from the last button, which ends at 3720 + 1500 = 5220. The frame adds 200
    // (5420), the form 300 more (5720), and the message gets the frame less the logo's 1815, which
    // is 3605. Blanks after the semicolons stay in the captions.
    EXPECT_EQ(shown.lines, (Lines{
                               "caption \"Formulario CLI\"",
                               "message \"El campo Nombre no existe\\nReparar?\" width 3605",
                               "button 0 \"Reparar\" left 120 width 1500 default focus",
                               "button 1 \" Ignorar\" left 1920 width 1500",
                               "button 2 \" Salir\" left 3720 width 1500 cancel",
                               "logo enabled",
                               "form width 5720",
                           }));
    EXPECT_EQ(shown.actions, (Lines{"Click 1"}));
    // The display ended because the button hid the dialog; it is still loaded.
    EXPECT_EQ(d.IdxBoton, 1);
    EXPECT_FALSE(d.Showing());
    EXPECT_TRUE(d.Loaded());
    EXPECT_FALSE(d.Descargado);
}

TEST_F(ScriptedDialogsTest, EnterAndEscapeWithoutSuchButtonsWaitForTheNextAction) {
    // Neither 7 nor 9 names one of the three buttons. Enter and Escape are still taken from the
    // queue and recorded, but it is the Close after them that ends the display.
    auto d = MessageBox(7, 9);
    ui->QueueEnter();
    ui->QueueEscape();
    ui->QueueClose();
    ui->ShowModal(d);
    ASSERT_EQ(ui->Dialogs().size(), 1u);
    EXPECT_EQ(ui->Dialogs()[0].actions, (Lines{"Enter (no default button)", "Escape (no cancel button)", "Close"}));
    EXPECT_TRUE(d.Descargado);
    EXPECT_FALSE(d.Loaded());
    EXPECT_EQ(ui->PendingActions(), 0u);
}

TEST_F(ScriptedDialogsTest, ActionsTheMessageBoxCannotTakeAreClearErrors) {
    struct Case {
        ScriptedBackend::Action action;
        int number;
        std::string inSource;
    };
    using K = ScriptedBackend::Action::Kind;
    // 340 is the error for a button index that does not exist; 5 covers the disabled logo and the
    // keys the box does not handle.
    const Case cases[] = {
        {{K::Click, 3, 0}, 340, "buttons are 0 to 2"},
        {{K::Click, -1, 0}, 340, "buttons are 0 to 2"},
        {{K::Logo, 0, 0}, 5, "picture button is disabled"},
        {{K::KeyPress, 'a', 0}, 5, "KeyPress 97"},
        {{K::KeyDown, 13, 0}, 5, "KeyDown 13"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.inSource);
        ui->ClearActions();
        auto d = MessageBox(0, 2);
        ui->QueueAction(c.action);
        const auto e = ErrorOf([&] { ui->ShowModal(d); });
        EXPECT_EQ(e.Number(), c.number);
        EXPECT_NE(e.Source().find(c.inSource), std::string::npos) << e.Source();
        EXPECT_NE(e.Source().find("FrmMsgBox"), std::string::npos) << e.Source();
        EXPECT_EQ(ui->Dialogs().back().actions.size(), 1u);  // the action was recorded
    }
    // A script that runs out of actions names the dialog that waits.
    auto d = MessageBox(0, 2);
    // The last case used up its only action, so the queue is empty here.
    const auto e = ErrorOf([&] { ui->ShowModal(d); });
    EXPECT_EQ(e.Number(), ScriptedBackend::NoActionQueued);
    EXPECT_NE(e.Description().find("FrmMsgBox"), std::string::npos) << e.Description();
}

TEST_F(ScriptedDialogsTest, ADialogThatFailsToLoadShowsNothing) {
    auto d = MessageBox(0, 1);
    // The first piece is empty, so no button is made and loading fails before the backend records
    // a dialog or takes the queued click.
    d.MsgBotones = ";Ignorar";
    ui->QueueClick(0);
    EXPECT_EQ(ErrorOf([&] { ui->ShowModal(d); }).Number(), 340);
    EXPECT_TRUE(ui->Dialogs().empty());
    EXPECT_EQ(ui->PendingActions(), 1u);  // no action was taken
}

TEST_F(ScriptedDialogsTest, TheLogoOpensTheViewerOfTheBackendInUseWithTheNextActions) {
    auto d = MessageBox(0, 2, "SELECT *\nFROM campos");
    // One queue serves both dialogs. The logo opens the viewer inside the box's own display, so
    // the next two actions go to the viewer, and Enter reaches the box only after the viewer has
    // closed. Dialogs are listed in opening order, the box first.
    ui->QueueLogo();
    ui->QueueKeyDown(40);  // the viewer: caret movement only
    ui->QueueClick(0);     // the viewer's Aceptar
    ui->QueueEnter();      // the message box again
    ui->ShowModal(d);
    ASSERT_EQ(ui->Dialogs().size(), 2u);
    EXPECT_EQ(ui->Dialogs()[0].actions, (Lines{"Logo", "Enter -> Click 0"}));
    EXPECT_EQ(ui->Dialogs()[1].kind, "OutSQL");
    EXPECT_EQ(ui->Dialogs()[1].actions, (Lines{"KeyDown 40 shift 0", "Click 0"}));
    EXPECT_EQ(d.IdxBoton, 0);
    EXPECT_EQ(d.FocusButton(), std::nullopt);  // hidden now

    // The viewer goes through the thread's backend: without one there is nothing to show it on.
    context::mApp::Current().Backend.reset();
    auto orphan = MessageBox(0, 2, "SELECT 1");
    ui->QueueLogo();
    // The box itself can still be shown, since `ui` is called directly; 91 comes from the viewer,
    // which finds no backend in the context.
    EXPECT_EQ(ErrorOf([&] { ui->ShowModal(orphan); }).Number(), 91);
}

TEST_F(ScriptedDialogsTest, TheViewerRecordsItsTextAndTakesTypingWithoutReturningIt) {
    ui->MousePointer(vbHourglass);
    util::OutSQL v;
    v.Sentencia = "SELECT 1";
    // Typing becomes one KeyPress per character, not per UTF-8 byte: 32 for the blank and 241 for
    // ñ. Code 8 then removes the ñ and x is added, so the text box ends as "SELECT 1 x" while
    // Sentencia keeps what it was given.
    ui->QueueTyping(" ñ");
    ui->QueueKeyPress(8);
    ui->QueueKeyPress('x');
    ui->QueueEscape();
    ui->ShowModal(v);
    ASSERT_EQ(ui->Dialogs().size(), 1u);
    const auto& shown = ui->Dialogs()[0];
    EXPECT_EQ(shown.lines, (Lines{
                               "caption \"Cadena SQL\"",
                               "text \"SELECT 1\"",
                               "button 0 \"Aceptar\" left 4800 width 2175 default cancel",
                               "pointer 0",
                           }));
    // Escape presses button 0 because the viewer's one button is both default and cancel. Unlike a
    // button of the message box, it unloads its dialog, hence Descargado.
    EXPECT_EQ(shown.actions, (Lines{"KeyPress 32", "KeyPress 241", "KeyPress 8", "KeyPress 120", "Escape -> Click 0"}));
    EXPECT_EQ(v.TxtSQL.Text, "SELECT 1 x");
    EXPECT_EQ(v.Sentencia, "SELECT 1");
    EXPECT_TRUE(v.Descargado);
    EXPECT_EQ(ui->MousePointer(), vbHourglass);
}

TEST_F(ScriptedDialogsTest, ActionsTheViewerCannotTakeAreClearErrors) {
    using K = ScriptedBackend::Action::Kind;
    const std::pair<ScriptedBackend::Action, int> cases[] = {{{K::Click, 1, 0}, 340}, {{K::Logo, 0, 0}, 5}};
    for (const auto& [action, number] : cases) {
        ui->ClearActions();
        util::OutSQL v;
        ui->QueueAction(action);
        const auto e = ErrorOf([&] { ui->ShowModal(v); });
        EXPECT_EQ(e.Number(), number);
        EXPECT_NE(e.Source().find("OutSQL"), std::string::npos) << e.Source();
    }
}

} // namespace
} // namespace velmora::ui::scripted
