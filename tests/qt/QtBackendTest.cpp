// The Qt backend's standard messages (a QMessageBox with the buttons of the set) and its mouse
// pointer (the application's override cursor).
#include <QAbstractButton>
#include <QCursor>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTest>

#include <vector>

#include "QtTestSupport.h"
#include "velmora/runtime/Error.h"
#include "velmora/util/OutSQL.h"

namespace velmora::ui::qt::test {
namespace {

// The button of a message box with the caption of an answer.
QAbstractButton* ButtonOf(QMessageBox* box, int answer) {
    // The label of a button may carry an ampersand for its shortcut key, so it is dropped before
    // the captions are compared. The first test, with NoButton, passes over buttons that are not
    // standard ones.
    for (QAbstractButton* b : box->buttons())
        if (box->standardButton(b) != QMessageBox::NoButton && b->text().remove('&') == QString(Backend::CaptionOf(answer).data()))
            return b;
    // A caller records this as a missing button and clicks nothing, so the box then stays open
    // until the watchdog ends the process.
    return nullptr;
}

// An alias of the shared fixture that only gives these tests their own suite name.
class QtBackendTest : public QtTest {};

TEST_F(QtBackendTest, AMessageShowsTheButtonsOfTheSetAndAnswersTheOneClicked) {
    // A style is a button set combined by OR with an icon; a set without an icon must show NoIcon.
    const struct {
        int style;
        int click;
        std::vector<int> offered;
        QMessageBox::Icon icon;
    } cases[] = {
        {vbOKOnly, vbOK, {vbOK}, QMessageBox::NoIcon},
        {vbYesNoCancel | vbQuestion, vbNo, {vbYes, vbNo, vbCancel}, QMessageBox::Question},
        {vbAbortRetryIgnore | vbCritical, vbRetry, {vbAbort, vbRetry, vbIgnore}, QMessageBox::Critical},
        {vbRetryCancel | vbExclamation, vbCancel, {vbRetry, vbCancel}, QMessageBox::Warning},
        {vbOKCancel | vbInformation, vbOK, {vbOK, vbCancel}, QMessageBox::Information},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.style);
        QString title, text;
        // Starts at a count no box can have, so a run in which the timer action found no box fails
        // below.
        int buttons = -1;
        std::vector<bool> found;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        // Queued before the call because MsgBox blocks in its own event loop until it is answered.
        // The action copies what it sees into the locals, and the expectations read those copies
        // after the box has closed.
        Later([&] {
            auto* box = Modal<QMessageBox>();
            if (!box) return;
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            buttons = static_cast<int>(box->buttons().size());
            for (int a : tc.offered) found.push_back(ButtonOf(box, a) != nullptr);
            if (auto* b = ButtonOf(box, tc.click)) QTest::mouseClick(b, Qt::LeftButton);
        });
        EXPECT_EQ(ui->MsgBox("Ocurrio el Error 5: <i>x</i>", tc.style, ""), tc.click);
        EXPECT_EQ(title, "Velmora");
        EXPECT_EQ(text, "Ocurrio el Error 5: <i>x</i>");
        EXPECT_EQ(icon, tc.icon);
        // The count and the captions together pin the set down: for a Yes/No/Cancel style, three
        // captions found among exactly three buttons leave no room for an extra one.
        EXPECT_EQ(buttons, static_cast<int>(tc.offered.size()));
        EXPECT_EQ(found, std::vector<bool>(tc.offered.size(), true));
    }
}

TEST_F(QtBackendTest, EnterGivesTheDefaultButtonAndEscapeTheEscapeAnswer) {
    const struct {
        const char* name;
        int style;
        // The keys are sent in order to the same box. Where Escape must do nothing, the Return
        // after it is what answers, because the box is still open and would otherwise wait for the
        // watchdog.
        std::vector<Qt::Key> keys;
        int answer;
    } cases[] = {
        {"Enter, second default", vbYesNo | vbDefaultButton2, {Qt::Key_Return}, vbNo},
        {"Enter, first default", vbAbortRetryIgnore, {Qt::Key_Return}, vbAbort},
        {"Escape gives Cancel", vbYesNoCancel, {Qt::Key_Escape}, vbCancel},
        {"Escape on OK only gives OK", vbOKOnly, {Qt::Key_Escape}, vbOK},
        {"Escape on YesNo does nothing", vbYesNo | vbDefaultButton2, {Qt::Key_Escape, Qt::Key_Return}, vbNo},
        {"Escape on AbortRetryIgnore does nothing", vbAbortRetryIgnore | vbDefaultButton3,
         {Qt::Key_Escape, Qt::Key_Return}, vbIgnore},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        Later([&] {
            auto* box = Modal<QMessageBox>();
            if (!box) return;
            // The target is looked up again for each key, so a key always goes to the widget that
            // has the focus at that moment.
            for (Qt::Key k : tc.keys) QTest::keyClick(KeyTarget(box), k);
        });
        EXPECT_EQ(ui->MsgBox("Pregunta", tc.style, "T"), tc.answer);
    }
}

TEST_F(QtBackendTest, TheMousePointerIsTheOverrideCursor) {
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    ui->MousePointer(vbHourglass);
    // An ASSERT, since the next line dereferences the pointer.
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    ui->MousePointer(vbIbeam);  // changed, not stacked
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::IBeamCursor);
    // Qt keeps override cursors on a stack, and one restore takes off one entry. Had the I-beam
    // been pushed over the hourglass, this single call would bring the hourglass back instead of
    // leaving no override.
    ui->MousePointer(vbDefault);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    ui->MousePointer(vbArrowHourglass);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);
    // The backend takes its cursor away when it goes.
    context::mApp::Current().Backend.reset();
    // The context and the fixture each hold a share of the backend, so its destructor runs only
    // once both are released. The QApplication is still alive here, which lets the next line read
    // the cursor.
    ui.reset();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// Without a QApplication nothing can be shown: error 91 before anything happens.
TEST(QtBackendWithoutApplicationTest, RaisesObjectNotSet) {
    // This test uses no fixture, so nothing creates an application, and the fixture's TearDown
    // destroys the one of each test that ran before.
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    auto backend = std::make_shared<QtBackend>();
    try {
        backend->MsgBox("x", vbOKOnly);
        ADD_FAILURE() << "no error";
    } catch (const runtime::Error& e) {
        EXPECT_EQ(e.Number(), 91);
        EXPECT_NE(e.Source().find("QApplication"), std::string::npos);
    }
    backend->MousePointer(vbHourglass);  // stored, nothing to show it on
    EXPECT_EQ(backend->MousePointer(), vbHourglass);
    util::OutSQL viewer;
    // No SetUp installs the backend here, so the test does it by hand and must undo it at the end,
    // or later tests would find this backend in the shared context.
    context::mApp::Current().Backend = backend;
    try {
        backend->ShowModal(viewer);
        ADD_FAILURE() << "no error";
    } catch (const runtime::Error& e) {
        EXPECT_EQ(e.Number(), 91);
    }
    // The error must come before the form is loaded, so a failed ShowModal leaves no half-open
    // form.
    EXPECT_FALSE(viewer.Loaded());
    context::mApp::Current().Backend.reset();
}

} // namespace
} // namespace velmora::ui::qt::test
