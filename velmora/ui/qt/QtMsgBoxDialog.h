#pragma once
// QtMsgBoxDialog is the Qt window of the option message box (util::FrmMsgBox): the picture button
// cmdLogo with the logo, the message label MsgDlg, and the frame FraBotones holding the rounded
// shape ShapeBt and one push button per option, each where the model's geometry puts it (15 twips
// per pixel). It has a title bar without a close box, like the model's form; it is centred on its
// owner (or the screen). The model is loaded before the window is built; the window is made for
// one modal display (QtBackend::ShowDialog) and shows the model's state as it changes:
//   - a click on button i, or Enter / Space on the focused one, is Boton_Click(i); Escape presses
//     the model's cancel button (nothing without one); Enter with no focused or default button
//     does nothing;
//   - the picture button is cmdLogo_Click (the SQL viewer opens over the box); back from it the box
//     is activated again (Activate);
//   - a close request of the window system is Unload with vbFormControlMenu;
//   - the focus moving to a button (Tab, a click) moves the model's focus too.
// The help context (HelpContextID) is not shown: the window has no help of its own. Texts are shown
// as plain text, never as markup. Widgets carry the model's element names as their
// object names ("cmdLogo", "MsgDlg", "FraBotones", "ShapeBt", "Boton0", "Boton1", ...).
#include <vector>

#include "velmora/ui/qt/QtModalDialog.h"

class QLabel;
class QFrame;
class QPushButton;
class QToolButton;

namespace velmora::util {
class FrmMsgBox;
}

namespace velmora::ui::qt {

class QtMsgBoxDialog : public QtModalDialog {
    Q_OBJECT

public:
    // A window for `model`, which must be loaded and must outlive the window; `owner` is the owner's
    // top-level window (nullptr: none).
    QtMsgBoxDialog(util::FrmMsgBox& model, QWidget* owner);

    // The widgets, for a host's styling and for tests.
    QPushButton* Button(int index) const;  // nullptr when there is no such button
    int ButtonCount() const noexcept { return static_cast<int>(buttons_.size()); }
    QToolButton* Logo() const noexcept { return logo_; }
    QLabel* Message() const noexcept { return message_; }

protected:
    bool ModelShowing() const override;
    void SyncFromModel() override;
    void OnShown() override;
    void reject() override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    util::FrmMsgBox& model_;
    QToolButton* logo_ = nullptr;
    QLabel* message_ = nullptr;
    QFrame* frame_ = nullptr;
    QFrame* shape_ = nullptr;
    std::vector<QPushButton*> buttons_;
};

} // namespace velmora::ui::qt
