#pragma once
// QtBackend renders what the library shows with Qt 6 Widgets: standard messages as a QMessageBox
// with the buttons of the set, the three dialogs as real modal windows laid out from their models'
// geometry at 15 twips per pixel (QtMsgBoxDialog, QtSqlViewer, QtChooserDialog), and the screen's
// mouse pointer as the application's override cursor. A host that runs the library with windows
// creates its QApplication first (the backend never creates one), then creates this backend and
// installs it as the backend in use (context::mApp::Current().Backend); everything is shown on the
// thread of the QApplication, which is the thread of the library's state.
//
// Without a QApplication a message or dialog raises error 91 (object variable not set) before
// anything is shown. The owner window of the option message box (MsgMio's FormCall) is a
// QtOwnerWindow wrapping one of the host's widgets; any other object, or none, means no owner.
//
// Messages: the prompt (plain text, never markup) under the title, the icon of the style
// (critical, question, warning, information), the default button of the style, and Escape giving
// the set's Escape answer; for vbYesNo and vbAbortRetryIgnore, which have none, Escape does
// nothing and the window has no close box. The help button flag and the help file and context are
// not shown.
//
// Mouse pointer: vbDefault shows the widgets' own cursors (no override); every other code sets the
// override cursor (vbHourglass the wait cursor, vbArrowHourglass the busy arrow, vbIbeam the text
// cursor, ...). Destroying the backend takes away an override cursor it set.
#include <string>

#include "velmora/ui/Backend.h"

namespace velmora::ui::qt {

class QtBackend : public Backend {
public:
    QtBackend() = default;
    ~QtBackend() override;
    QtBackend(const QtBackend&) = delete;
    QtBackend& operator=(const QtBackend&) = delete;

    std::string TypeName() const override { return "QtBackend"; }

    // True when the process has a QApplication (the backend can show something).
    static bool HaveApplication() noexcept;

    // The Qt cursor shape (a Qt::CursorShape value) a mouse pointer code shows; -1 for vbDefault
    // (no override cursor).
    static int CursorShapeOf(int pointer) noexcept;

protected:
    int ShowMessage(const MessageRequest& request) override;
    void ShowMousePointer(int pointer) override;
    void ShowDialog(util::FrmMsgBox& dialog, const runtime::ObjectPtr& owner) override;
    void ShowDialog(util::OutSQL& dialog) override;
    void ShowDialog(util::OrigenFilas& dialog) override;

private:
    bool overriding_ = false;  // this backend has an override cursor set
};

} // namespace velmora::ui::qt
