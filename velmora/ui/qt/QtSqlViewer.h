#pragma once
// QtSqlViewer is the Qt window of the SQL viewer (util::OutSQL): the editable multi-line text box
// TxtSQL with the statement, and the frame FraBotones with the rounded shape ShapeBt and the
// "Aceptar" button, placed from the model's geometry (15 twips per pixel), centred on the screen,
// with a close box and no minimise or maximise button. The model is loaded before the window is
// built (which shows the arrow pointer); the window is made for one modal display
// (QtBackend::ShowDialog):
//   - a click on the button, Enter or Escape is OKButton_Click (the model unloads itself); Enter in
//     the text box presses the default button as well, Ctrl+Enter starts a new line there;
//   - the close box is Unload with vbFormControlMenu;
//   - what is typed goes into the model's TxtSQL.Text and is returned to nobody.
// The text is shown as plain text with its line breaks (CR LF, CR or LF). Object names:
// "TxtSQL", "FraBotones", "ShapeBt", "OKButton0".
#include <vector>

#include "velmora/ui/qt/QtModalDialog.h"

class QFrame;
class QPlainTextEdit;
class QPushButton;

namespace velmora::util {
class OutSQL;
}

namespace velmora::ui::qt {

class QtSqlViewer : public QtModalDialog {
    Q_OBJECT

public:
    // A window for `model`, which must be loaded and must outlive the window.
    explicit QtSqlViewer(util::OutSQL& model);

    QPlainTextEdit* Text() const noexcept { return text_; }
    QPushButton* Button(int index) const;  // nullptr when there is no such button

protected:
    bool ModelShowing() const override;
    void SyncFromModel() override;
    void reject() override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Presses the model's default (Enter) or cancel (Escape) button, when it has one.
    void Press(bool enter);

    util::OutSQL& model_;
    QPlainTextEdit* text_ = nullptr;
    QFrame* frame_ = nullptr;
    QFrame* shape_ = nullptr;
    std::vector<QPushButton*> buttons_;
};

} // namespace velmora::ui::qt
