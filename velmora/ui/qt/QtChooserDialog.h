#pragma once
// QtChooserDialog is the Qt window of the lookup chooser (util::OrigenFilas): the grid grdOrigen as
// a QTableView over the record set (through a QtGridModel), and under it the picture box PicEstado
// with the status line LblEstado in the model's font, all placed from the model's geometry at 15
// twips per pixel; horizontally centred on the screen, its top where the model's Top puts it. It
// has a title bar without a close box (Enter and Escape are the ways out). The model is loaded
// before the window is built; the window is made for one modal display (QtBackend::ShowDialog).
//
// The keys are the model's (key preview): every key pressed goes to Form_KeyDown, then, while the
// dialog is showing, to Grid_KeyDown and to the grid's own cursor handling (DataGrid::KeyDown,
// followed by Grid_RowColChange when the current cell moved), then the character it types (and
// Backspace) to Grid_KeyPress; the view itself does nothing with keys. A click on a cell moves the
// grid there (DataGrid::MoveTo, then Grid_RowColChange). After every action the window shows the
// model again: caption, status line, the rows when a filter changed them, and the record set's
// current row with the grid's current column as the view's current index. Object names:
// "grdOrigen", "PicEstado", "LblEstado".
#include "velmora/ui/qt/QtModalDialog.h"

class QFrame;
class QKeyEvent;
class QLabel;
class QTableView;

namespace velmora::util {
class OrigenFilas;
}

namespace velmora::ui::qt {

class QtGridModel;

class QtChooserDialog : public QtModalDialog {
    Q_OBJECT

public:
    // A window for `model`, which must be loaded and must outlive the window.
    explicit QtChooserDialog(util::OrigenFilas& model);

    QTableView* Grid() const noexcept { return view_; }
    QLabel* Status() const noexcept { return status_; }

    // The platform's key code of a toolkit key (Qt::Key_Return -> 13, Qt::Key_F4 -> 115,
    // Qt::Key_A -> 65, Qt::Key_Left -> 37 ...); 0 for a key without one (punctuation, modifiers).
    static int KeyCodeOf(int qtKey) noexcept;
    // The Shift / Ctrl / Alt mask (1 / 2 / 4) of the toolkit's modifiers.
    static int ShiftMaskOf(Qt::KeyboardModifiers modifiers) noexcept;

protected:
    bool ModelShowing() const override;
    void SyncFromModel() override;
    void OnShown() override;
    void reject() override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Hands one key to the model as described above.
    void HandleKey(const QKeyEvent& event);
    // Column widths, visibility and header height from the grid.
    void ApplyColumns();

    util::OrigenFilas& model_;
    QtGridModel* rows_ = nullptr;
    QTableView* view_ = nullptr;
    QFrame* picture_ = nullptr;
    QLabel* status_ = nullptr;
    bool syncing_ = false;  // the window moves the view's current index: not a user's click
};

} // namespace velmora::ui::qt
