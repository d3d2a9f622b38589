#pragma once
// What the tests of the Qt dialogs share: a QApplication for each test (on the offscreen platform
// that CTest sets), the Qt backend installed as the backend in use, a bounded watchdog so that a
// dialog the test failed to answer ends the test instead of hanging it, and the helpers that act on
// the modal window showing (from a timer, inside the dialog's own event loop).
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

#include "velmora/context/mApp.h"
#include "velmora/ui/qt/QtBackend.h"

namespace velmora::ui::qt::test {

class QtTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QApplication>(argc, argv);
        ui = std::make_shared<QtBackend>();
        context::mApp::Current().Backend = ui;
        // No test keeps a dialog open this long: a dialog left waiting ends the process, failing.
        watchdog = std::make_unique<QTimer>();
        watchdog->setSingleShot(true);
        QObject::connect(watchdog.get(), &QTimer::timeout, [] {
            std::fprintf(stderr, "a modal dialog was left waiting for 20 s: the test failed to answer it\n");
            std::_Exit(3);
        });
        watchdog->start(20000);
    }
    void TearDown() override {
        watchdog.reset();
        context::mApp::Current().Backend.reset();
        ui.reset();
        app.reset();
    }

    // Runs `action` once the event loop of the next modal display runs (the dialog is on screen).
    static void Later(std::function<void()> action) { QTimer::singleShot(0, qApp, std::move(action)); }

    // The modal window on screen, as a T; a test failure and nullptr when there is none.
    template <class T>
    static T* Modal() {
        auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!w) ADD_FAILURE() << "no modal window of the expected kind is showing";
        return w;
    }

    // The widget a key goes to: the window's focus widget, or the window itself.
    static QWidget* KeyTarget(QWidget* window) { return window->focusWidget() ? window->focusWidget() : window; }

    std::unique_ptr<QApplication> app;
    std::shared_ptr<QtBackend> ui;
    std::unique_ptr<QTimer> watchdog;

private:
    static inline int argc = 1;
    static inline char arg0[] = "velmora_tests_qt";
    static inline char* argv[] = {arg0, nullptr};
};

} // namespace velmora::ui::qt::test
