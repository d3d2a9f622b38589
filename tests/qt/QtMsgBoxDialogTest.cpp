// The Qt windows of the option message box and the SQL viewer, opened through MsgMio and VerSQL and
// answered with real key and mouse events on the offscreen platform.
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <string>
#include <vector>

#include "QtTestSupport.h"
#include "velmora/runtime/Error.h"
#include "velmora/runtime/Variant.h"
#include "velmora/ui/qt/QtMsgBoxDialog.h"
#include "velmora/ui/qt/QtOwnerWindow.h"
#include "velmora/ui/qt/QtSqlViewer.h"
#include "velmora/util/QuilRutinas.h"

namespace velmora::ui::qt::test {
namespace {

using runtime::Variant;

class QtMsgBoxDialogTest : public QtTest {
protected:
    // Lives as long as the fixture object, which is longer than the QApplication: SetUp creates
    // that later and TearDown destroys it earlier.
    util::QuilRutinas q;
};

TEST_F(QtMsgBoxDialogTest, TheWindowIsLaidOutFromTheModelAtFifteenTwipsPerPixel) {
    struct Seen {
        QString title, message;
        QSize size;
        std::vector<QRect> buttons;
        std::vector<QString> captions;
        // Starts as the opposite of what is expected, so the test cannot pass on a value that was
        // never read.
        bool logoEnabled = true;
        int defaultButton = -1;
        int focusButton = -1;
    } seen;
    Later([&] {
        auto* w = Modal<QtMsgBoxDialog>();
        if (!w) return;
        seen.title = w->windowTitle();
        seen.message = w->Message()->text();
        seen.size = w->size();
        seen.logoEnabled = w->Logo()->isEnabled();
        for (int i = 0; i < w->ButtonCount(); ++i) {
            seen.buttons.push_back(w->Button(i)->geometry());
            seen.captions.push_back(w->Button(i)->text());
            if (w->Button(i)->isDefault()) seen.defaultButton = i;
            // Asks the window which child holds its focus, which does not depend on the window
            // being the active one.
            if (w->focusWidget() == w->Button(i)) seen.focusButton = i;
        }
        // Button 1 is neither the default (2) nor the escape answer (0), so an answer of 1 can
        // only come from this click.
        QTest::mouseClick(w->Button(1), Qt::LeftButton);
    });
    // The two numbers after the options are the index Enter presses and the index Escape answers.
    // Indexes count from 0, and the result is the index of the button used.
    EXPECT_EQ(q.MsgMio("Formulario CLI", "El campo <b>Nombre</b> no existe", Variant("Reparar; Ignorar; Salir"), 2, 0),
              1);
    EXPECT_EQ(seen.title, "Formulario CLI");
    EXPECT_EQ(seen.message, "El campo <b>Nombre</b> no existe");  // plain text, not markup
    // Three buttons 1500 wide at 120, 1920 and 3720 twips, 615 high at 240 in the frame; the form
    // 5720 x 2925.
    EXPECT_EQ(seen.size, QSize(381, 195));
    // An ASSERT, because the next lines index the vector and would read past its end if a button
    // were missing.
    ASSERT_EQ(seen.buttons.size(), 3u);
    // In pixels, 120 twips give x 8, 240 give y 16, 1500 give the width 100 and 615 the height 41.
    // Each next button starts 1800 twips, or 120 pixels, further right.
    EXPECT_EQ(seen.buttons[0], QRect(8, 16, 100, 41));
    EXPECT_EQ(seen.buttons[1], QRect(128, 16, 100, 41));
    EXPECT_EQ(seen.buttons[2], QRect(248, 16, 100, 41));
    // Only the semicolon parts the options; the space after it stays in the caption.
    EXPECT_EQ(seen.captions, (std::vector<QString>{"Reparar", " Ignorar", " Salir"}));
    EXPECT_FALSE(seen.logoEnabled);  // no SQL text
    EXPECT_EQ(seen.defaultButton, 2);
    EXPECT_EQ(seen.focusButton, 2);
}

TEST_F(QtMsgBoxDialogTest, KeysAnswerThroughTheModel) {
    // The escape index 9 names none of the three buttons, so Escape leaves the box open and the
    // Return after it answers with the default, 0.
    const struct {
        const char* name;
        std::vector<Qt::Key> keys;
        std::uint8_t enter;
        std::uint8_t escape;
        std::uint8_t answer;
    } cases[] = {
        {"Enter presses the default button", {Qt::Key_Return}, 1, 0, 1},
        {"Escape presses the cancel button", {Qt::Key_Escape}, 0, 2, 2},
        {"Tab moves the focus, Space presses it", {Qt::Key_Tab, Qt::Key_Space}, 0, 2, 1},
        {"Escape without a cancel button does nothing", {Qt::Key_Escape, Qt::Key_Return}, 0, 9, 0},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        Later([&] {
            auto* w = Modal<QtMsgBoxDialog>();
            if (!w) return;
            // Tab moves the focus from button 0 to button 1, so the target has to be asked for
            // again before Space; a target taken once would send Space to button 0.
            for (Qt::Key key : tc.keys) QTest::keyClick(KeyTarget(w), key);
        });
        EXPECT_EQ(q.MsgMio("T", "M", Variant("A;B;C"), tc.enter, tc.escape), tc.answer);
    }
}

TEST_F(QtMsgBoxDialogTest, ClosingTheWindowAnswersTheEscapeIndex) {
    Later([&] {
        if (auto* w = Modal<QtMsgBoxDialog>()) w->close();
    });
    // The index 7 is beyond the three buttons and still comes back as given: closing the window
    // returns the number without matching it to a button.
    EXPECT_EQ(q.MsgMio("T", "M", Variant("A;B;C"), 0, 7), 7);
}

TEST_F(QtMsgBoxDialogTest, TheOwnerWindowIsTheParentAndAGoneOwnerIsNone) {
    // Declared before the owner and the box, so the parent outlives both.
    QWidget host;
    host.setWindowTitle("host");
    host.resize(800, 600);
    host.show();
    auto owner = std::make_shared<QtOwnerWindow>(&host);
    QWidget* parent = nullptr;
    Later([&] {
        auto* w = Modal<QtMsgBoxDialog>();
        if (!w) return;
        parent = w->parentWidget();
        QTest::mouseClick(w->Button(0), Qt::LeftButton);
    });
    EXPECT_EQ(q.MsgMio("T", "M", Variant("A;B"), 0, 1, 0, owner), 0);
    EXPECT_EQ(parent, &host);

    {
        // The widget dies at the end of this block while the owner still refers to it. WindowOf
        // must then give nullptr, so the owner has to notice the destruction; a raw pointer would
        // go on holding the old address.
        auto gone = std::make_shared<QWidget>();
        owner->Window = gone.get();
    }
    EXPECT_EQ(QtOwnerWindow::WindowOf(owner), nullptr);
    // An owner of some other class has no window to give and counts as none.
    EXPECT_EQ(QtOwnerWindow::WindowOf(std::make_shared<util::QuilRutinas>()), nullptr);
}

// The picture button opens the viewer over the box (a second modal window); closing it brings the
// box back, where a click answers.
TEST_F(QtMsgBoxDialogTest, TheLogoOpensTheSqlViewerOverTheBox) {
    QString viewerText;
    bool logoEnabled = false;
    bool boxStillShown = false;
    Later([&] {
        auto* box = Modal<QtMsgBoxDialog>();
        if (!box) return;
        logoEnabled = box->Logo()->isEnabled();
        // Queued before the click on the picture, because that click does not return until the
        // viewer is closed. The action then runs in the viewer's own event loop, with the box's
        // action waiting underneath.
        Later([&, box] {
            auto* viewer = Modal<QtSqlViewer>();
            if (!viewer) return;
            viewerText = viewer->Text()->toPlainText();
            boxStillShown = box->isVisible();
            QTest::mouseClick(viewer->Button(0), Qt::LeftButton);
        });
        QTest::mouseClick(box->Logo(), Qt::LeftButton);
        // Back in the box, which is the modal window again.
        if (QApplication::activeModalWidget() != box) ADD_FAILURE() << "the box is not the modal window again";
        QTest::mouseClick(box->Button(1), Qt::LeftButton);
    });
    // The last argument is the SQL text, and having one is what enables the picture button.
    EXPECT_EQ(q.MsgMio("T", "Falta el campo", Variant("Reparar;Salir"), 0, 1, 0, nullptr, 0,
                       "ALTER TABLE campos\r\nADD Orden INT"),
              1);
    EXPECT_TRUE(logoEnabled);
    EXPECT_TRUE(boxStillShown);
    // The carriage return and line feed pair becomes one line break, not two.
    EXPECT_EQ(viewerText, "ALTER TABLE campos\nADD Orden INT");
}

TEST_F(QtMsgBoxDialogTest, AnErrorOfAHandlerReachesTheCallerAndTheWindowCloses) {
    // An empty first option leaves no button: the loading's error 340 reaches MsgMio's caller and no
    // window stays.
    try {
        // No action is queued, since no window should appear; if one did, nobody would answer it
        // and the watchdog would end the run.
        q.MsgMio("T", "M", Variant(";B"), 0, 1);
        ADD_FAILURE() << "no error";
    } catch (const runtime::Error& e) {
        EXPECT_EQ(e.Number(), 340);
    }
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// --- The SQL viewer -------------------------------------------------------------------------------

class QtSqlViewerTest : public QtTest {
protected:
    util::QuilRutinas q;
};

TEST_F(QtSqlViewerTest, ShowsTheTextAndTheArrowPointerAndClosesFromEveryWayOut) {
    const struct {
        const char* name;
        // Each case receives the open viewer and closes it in its own way; all must leave the same
        // state behind.
        std::function<void(QtSqlViewer*)> close;
    } cases[] = {
        {"the Aceptar button", [](QtSqlViewer* v) { QTest::mouseClick(v->Button(0), Qt::LeftButton); }},
        {"Enter in the text box", [](QtSqlViewer* v) { QTest::keyClick(v->Text(), Qt::Key_Return); }},
        {"Escape", [](QtSqlViewer* v) { QTest::keyClick(v->Text(), Qt::Key_Escape); }},
        {"the close box", [](QtSqlViewer* v) { v->close(); }},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        // Gives the viewer a pointer to set aside, so the checks after the call can tell that it
        // was put back.
        ui->MousePointer(vbHourglass);
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        QString text, title;
        QSize size;
        bool overrideWhileOpen = true;
        Later([&] {
            auto* v = Modal<QtSqlViewer>();
            if (!v) return;
            text = v->Text()->toPlainText();
            title = v->windowTitle();
            size = v->size();
            overrideWhileOpen = QGuiApplication::overrideCursor() != nullptr;
            // The text was read before this, so the typing does not show in the comparison below.
            QTest::keyClicks(v->Text(), "typed");  // nothing typed is returned
            tc.close(v);
        });
        // A lone line feed and a lone carriage return both count as a line break.
        q.VerSQL("SELECT *\nFROM campos\rWHERE 1");
        EXPECT_EQ(text, "SELECT *\nFROM campos\nWHERE 1");
        EXPECT_EQ(title, "Cadena SQL");
        EXPECT_EQ(size, QSize(490, 272));
        EXPECT_FALSE(overrideWhileOpen);  // the arrow while the viewer is open
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);  // the hourglass again
        // Takes the override away, so each case starts without one.
        ui->MousePointer(vbDefault);
    }
}

TEST_F(QtSqlViewerTest, CtrlEnterStartsANewLineInTheTextBox) {
    QString text;
    Later([&] {
        auto* v = Modal<QtSqlViewer>();
        if (!v) return;
        // Text goes in where the cursor stands, so it is first moved behind the existing
        // statement.
        v->Text()->moveCursor(QTextCursor::End);
        QTest::keyClick(v->Text(), Qt::Key_Return, Qt::ControlModifier);
        QTest::keyClicks(v->Text(), "LIMIT 1");
        text = v->Text()->toPlainText();
        // Return without Control closes the viewer, so the text has to be read before this.
        QTest::keyClick(v->Text(), Qt::Key_Return);
    });
    q.VerSQL("SELECT 1");
    EXPECT_EQ(text, "SELECT 1\nLIMIT 1");
}

} // namespace
} // namespace velmora::ui::qt::test
