/*
 * Exercises the SQL text viewer in two ways: directly through Load, Show, OKButton_Click and
 * Unload, and through QuilRutinas::VerSQL, which shows it as a dialog. A scripted backend takes
 * the place of the screen. A test queues the user's action first, then reads back the dialogs,
 * their lines and the pointer history that the backend recorded. The rule checked in most of the
 * cases is that the pointer found on loading is put back on leaving, even when the display fails.
 */
#include "velmora/util/OutSQL.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ErrorCapture.h"
#include "velmora/context/mApp.h"
#include "velmora/ui/scripted/ScriptedBackend.h"
#include "velmora/util/QuilRutinas.h"

namespace velmora::util {
namespace {

using test::ErrorNumberOf;
using ui::scripted::ScriptedBackend;

class OutSQLTest : public ::testing::Test {
protected:
    // The viewer finds its screen through mApp::Current(), so the backend is set before a test
    // body runs and taken away afterwards, or it would remain for later tests.
    void SetUp() override { context::mApp::Current().Backend = ui; }
    void TearDown() override { context::mApp::Current().Backend.reset(); }
    std::shared_ptr<ScriptedBackend> ui = std::make_shared<ScriptedBackend>();
    QuilRutinas q;
};

TEST_F(OutSQLTest, LoadingShowsTheArrowAndTheTextUnloadingRestoresThePointer) {
    ui->MousePointer(ui::vbHourglass);
    OutSQL v;
    EXPECT_EQ(v.Caption, "Cadena SQL");
    EXPECT_EQ(v.Width, 7350);
    EXPECT_EQ(v.Height, 4080);
    v.Sentencia = "SELECT 1";
    // Set beforehand so that the check after Load proves that Load itself resets the flag.
    v.Descargado = true;
    v.Load();
    EXPECT_EQ(v.PunteroMouse, ui::vbHourglass);
    EXPECT_EQ(ui->MousePointer(), ui::vbDefault);
    EXPECT_FALSE(v.Descargado);
    EXPECT_EQ(v.TxtSQL.Text, "SELECT 1");
    v.Load();  // loaded already: the remembered pointer stays the hourglass
    EXPECT_EQ(v.PunteroMouse, ui::vbHourglass);

    v.Show();
    v.TxtSQL.Text += " FROM dual";  // edited by the user
    v.OKButton_Click(0);
    EXPECT_TRUE(v.Descargado);
    EXPECT_FALSE(v.Loaded());
    EXPECT_FALSE(v.Showing());
    EXPECT_EQ(ui->MousePointer(), ui::vbHourglass);
    EXPECT_EQ(v.Sentencia, "SELECT 1");  // nothing typed comes back
    // The test's hourglass, the arrow of the first Load and the hourglass put back by the click:
    // the second Load adds no entry.
    EXPECT_EQ(ui->PointerHistory(), (std::vector<int>{ui::vbHourglass, ui::vbDefault, ui::vbHourglass}));

    v.Unload();  // not loaded any more: the pointer is not touched again
    EXPECT_EQ(ui->PointerHistory().size(), 3u);
}

TEST_F(OutSQLTest, EveryWayOutOfTheViewerBringsTheHourglassBack) {
    using K = ScriptedBackend::Action::Kind;
    const ScriptedBackend::Action ways[] = {{K::Click, 0, 0}, {K::Enter, 13, 0}, {K::Escape, 27, 0}, {K::Close, 0, 0}};
    for (const auto& way : ways) {
        SCOPED_TRACE(static_cast<int>(way.kind));
        // Without this the records of the previous pass would remain and the count of one dialog
        // would fail from the second pass on.
        ui->Clear();
        ui->MousePointer(ui::vbHourglass);
        // The action must be queued before VerSQL, which fails with NoActionQueued when it finds
        // nothing to wait for.
        ui->QueueAction(way);
        q.VerSQL("SELECT Codigo FROM formularios");
        ASSERT_EQ(ui->Dialogs().size(), 1u);
        const auto& lines = ui->Dialogs()[0].lines;
        // While the viewer was open the screen showed the arrow.
        EXPECT_NE(std::find(lines.begin(), lines.end(), "pointer 0"), lines.end());
        EXPECT_EQ(ui->MousePointer(), ui::vbHourglass);
        EXPECT_EQ(ui->PointerHistory(), (std::vector<int>{ui::vbHourglass, ui::vbDefault, ui::vbHourglass}));
        // Nothing left in the queue shows that the viewer consumed the action.
        EXPECT_EQ(ui->PendingActions(), 0u);
    }
}

TEST_F(OutSQLTest, TheTextIsShownAsItIs) {
    struct Case {
        std::string text;
        std::string line;
    };
    const Case cases[] = {
        {"", "text \"\""},
        {"SELECT a,\r\n       b\r\nFROM t\nWHERE x = 'y'", "text \"SELECT a,\\r\\n       b\\r\\nFROM t\\nWHERE x = 'y'\""},
        {"  leading and trailing  ", "text \"  leading and trailing  \""},
    };
    for (const auto& c : cases) {
        ui->Clear();
        ui->QueueEnter();
        q.VerSQL(c.text);
        // A fatal check, because the next line indexes the first dialog.
        ASSERT_EQ(ui->Dialogs().size(), 1u);
        EXPECT_EQ(ui->Dialogs()[0].lines[1], c.line);
    }
}

TEST_F(OutSQLTest, AnErrorDuringTheDisplayReachesTheCallerWithThePointerRestored) {
    ui->MousePointer(ui::vbHourglass);
    // The script gives no action: the viewer cannot wait.
    EXPECT_EQ(ErrorNumberOf([&] { q.VerSQL("SELECT 1"); }), ScriptedBackend::NoActionQueued);
    EXPECT_EQ(ui->MousePointer(), ui::vbHourglass);

    context::mApp::Current().Backend.reset();
    EXPECT_EQ(ErrorNumberOf([&] { q.VerSQL("SELECT 1"); }), 91);
    OutSQL v;
    EXPECT_EQ(ErrorNumberOf([&] { v.Load(); }), 91);
    EXPECT_FALSE(v.Loaded());
}

} // namespace
} // namespace velmora::util
