/*
 * Puts a lookup model's grid and status line into a fixed-size window and keeps the two in step.
 * Keys arrive through HandleKey and selection changes through the currentChanged handler; both
 * call the model inside Deliver and then, unless the dialog has finished, let SyncFromModel copy
 * the model's state back to the widgets. The flag syncing_ keeps that copying from being taken for
 * a user's click. The model alone decides when the display ends, so the toolkit's own ways of
 * closing are blocked.
 */
#include "velmora/ui/qt/QtChooserDialog.h"

#include <algorithm>

#include <QCloseEvent>
#include <QEvent>
#include <QFont>
#include <QFrame>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QTableView>

#include "velmora/util/DataGrid.h"
#include "velmora/util/OrigenFilas.h"
#include "velmora/ui/qt/QtGridModel.h"

namespace velmora::ui::qt {

namespace {

using util::DataGrid;

template <class Element>
QRect Geometry(const Element& e) {
    return QRect(QtModalDialog::Pixels(e.Left), QtModalDialog::Pixels(e.Top), QtModalDialog::Pixels(e.Width),
                 QtModalDialog::Pixels(e.Height));
}

// The status line may break its lines with CR alone (the not-found text does).
QString WithLineFeeds(const std::string& text) {
    QString s = QString::fromStdString(text);
    // Pairs go first so that each gives one break: "a\r\nb\rc" becomes "a\nb\nc". With the lone CR
    // replaced first, the pair would turn into two line feeds.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QChar('\r'), QChar('\n'));
    return s;
}

} // namespace

// A result of 0 makes HandleKey skip the key-down steps, but the text typed by the key is still
// delivered.
int QtChooserDialog::KeyCodeOf(int qtKey) noexcept {
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return qtKey;  // the same codes, 65 .. 90
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return qtKey;  // 48 .. 57
    // F1 gives 112 and F16 gives 112 + 15 = 127.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F16) return 112 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Backspace: return DataGrid::vbKeyBack;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as a key of its own; it shares the Tab code here, and HandleKey makes
    // sure the Shift bit is set.
    case Qt::Key_Backtab: return DataGrid::vbKeyTab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return DataGrid::vbKeyReturn;
    case Qt::Key_Escape: return DataGrid::vbKeyEscape;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return DataGrid::vbKeyPageUp;
    case Qt::Key_PageDown: return DataGrid::vbKeyPageDown;
    case Qt::Key_End: return DataGrid::vbKeyEnd;
    case Qt::Key_Home: return DataGrid::vbKeyHome;
    case Qt::Key_Left: return DataGrid::vbKeyLeft;
    case Qt::Key_Up: return DataGrid::vbKeyUp;
    case Qt::Key_Right: return DataGrid::vbKeyRight;
    case Qt::Key_Down: return DataGrid::vbKeyDown;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return DataGrid::vbKeyDelete;
    default: return 0;
    }
}

int QtChooserDialog::ShiftMaskOf(Qt::KeyboardModifiers modifiers) noexcept {
    int mask = 0;
    if (modifiers & Qt::ShiftModifier) mask |= DataGrid::vbShiftMask;
    if (modifiers & Qt::ControlModifier) mask |= DataGrid::vbCtrlMask;
    if (modifiers & Qt::AltModifier) mask |= DataGrid::vbAltMask;
    return mask;
}

// The grid is dereferenced at once, so the model must already be loaded. The widgets are children
// of the window, or of the picture frame, and are deleted with it.
QtChooserDialog::QtChooserDialog(util::OrigenFilas& model)
    : QtModalDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), model_(model) {
    setObjectName("OrigenFilas");
    DataGrid& grid = *model_.grdOrigen();
    setFixedSize(Pixels(model_.Width()), Pixels(model_.Height()));

    rows_ = new QtGridModel(grid, this);
    view_ = new QTableView(this);
    view_->setObjectName("grdOrigen");
    view_->setModel(rows_);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setSelectionBehavior(QAbstractItemView::SelectItems);
    view_->setTabKeyNavigation(false);
    view_->verticalHeader()->setVisible(false);
    view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    view_->horizontalHeader()->setHighlightSections(false);
    view_->setWordWrap(false);
    // The grid's small face (the classic 8-point dialog font is 11 pixels high at 96 dpi).
    QFont gridFont = view_->font();
    gridFont.setPixelSize(11);
    view_->setFont(gridFont);
    view_->horizontalHeader()->setFont(gridFont);
    // The focused view gets keys before the dialog does and would move its own cursor on arrows,
    // so they are caught ahead of it.
    view_->installEventFilter(this);
    // A click (or any move of the view's own) moves the grid, then the model hears of it.
    connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) {
                // Grid rows count from 1 and Qt's from 0, while columns count from 0 in both: a
                // click on the first row, third column calls MoveTo(1, 2).
                if (syncing_ || !current.isValid()) return;
                DataGrid& g = *model_.grdOrigen();
                Deliver([&] {
                    if (g.MoveTo(current.row() + 1, current.column())) model_.Grid_RowColChange();
                });
                // The call into the model may have ended the dialog, in which case there is
                // nothing left to show.
                if (!Finished()) SyncFromModel();
            });

    picture_ = new QFrame(this);
    picture_->setObjectName("PicEstado");
    picture_->setFrameShape(QFrame::StyledPanel);
    status_ = new QLabel(picture_);
    status_->setObjectName("LblEstado");
    status_->setTextFormat(Qt::PlainText);
    status_->setWordWrap(true);
    status_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont font(QString::fromStdString(model_.LblEstado.FontName));
    // Qt accepts only point sizes above zero, so otherwise the default size stays. The serif hint
    // guides the substitute when the named font is not installed.
    if (model_.LblEstado.FontSize > 0) font.setPointSizeF(model_.LblEstado.FontSize);
    font.setStyleHint(QFont::Serif);
    status_->setFont(font);

    // Needed here because SyncFromModel applies the columns only after a reload, and a freshly
    // built row model is not stale.
    ApplyColumns();
    SyncFromModel();
    view_->setFocus(Qt::OtherFocusReason);
    Place(nullptr, Pixels(model_.Top));
}

bool QtChooserDialog::ModelShowing() const { return model_.Showing(); }

void QtChooserDialog::ApplyColumns() {
    const DataGrid& grid = *model_.grdOrigen();
    // The grid's rows share its height under the header as the model measures them (VisibleRows rows
    // of 250 twips under 200 twips of header), as long as the text still fits in a row.
    const int header = std::max(Pixels(DataGrid::HeaderHeight), view_->horizontalHeader()->fontMetrics().height() + 2);
    const int room = Pixels(grid.Height) - 2 * view_->frameWidth() - header;
    // Take a grid 200 pixels high with a 1-pixel frame and a 20-pixel header: 178 remain, and 10
    // visible rows get 17 each. With 14 rows the share would be 12, so a 13-pixel font raises it
    // to 15 and fewer rows fit. The inner max avoids dividing by zero.
    const int rowHeight = std::max(room / std::max(1, grid.VisibleRows()), view_->fontMetrics().height() + 2);
    view_->verticalHeader()->setMinimumSectionSize(1);
    view_->verticalHeader()->setDefaultSectionSize(rowHeight);
    view_->horizontalHeader()->setMinimumSectionSize(0);
    view_->horizontalHeader()->setFixedHeight(header);
    for (int c = 0; c < grid.ColumnCount(); ++c) {
        const auto& column = grid.Columns(c);
        // Invisible columns are hidden rather than left out, so column numbers mean the same in
        // the grid, the row model and the view.
        view_->setColumnHidden(c, !column.Visible);
        if (column.Visible) view_->setColumnWidth(c, Pixels(column.Width));
    }
}

void QtChooserDialog::SyncFromModel() {
    const DataGrid& grid = *model_.grdOrigen();
    setWindowTitle(QString::fromStdString(model_.Caption));
    view_->setGeometry(QRect(Pixels(grid.Left), Pixels(grid.Top), Pixels(grid.Width), Pixels(grid.Height)));
    picture_->setGeometry(Geometry(model_.PicEstado));
    // The label is a child of the picture frame, so its Left and Top count from the frame's
    // corner, not the window's.
    status_->setGeometry(Geometry(model_.LblEstado));
    status_->setText(WithLineFeeds(model_.LblEstado.Caption));

    // setCurrentIndex below fires currentChanged; without this flag the handler would send the
    // move back to the model and start another sync.
    syncing_ = true;
    // The reload has to come before the row test, which compares the grid's row with the refreshed
    // count. Columns are applied again because their number may have changed too.
    if (rows_->Stale()) {
        rows_->Reload();
        ApplyColumns();
    }
    const int row = grid.Row();
    const int column = grid.Col();
    // Row 3 of the grid is index 2 of the view. A row of 0 or less, or one beyond the loaded rows,
    // means there is no current cell, and the view's selection is cleared.
    if (row > 0 && row <= rows_->rowCount() && column < rows_->columnCount()) {
        const QModelIndex current = rows_->index(row - 1, column);
        view_->selectionModel()->setCurrentIndex(current, QItemSelectionModel::ClearAndSelect);
        view_->scrollTo(current);
    } else {
        view_->selectionModel()->clearCurrentIndex();
        view_->clearSelection();
    }
    syncing_ = false;
}

void QtChooserDialog::OnShown() {
    // A failed loading unloads the dialog here.
    Deliver([this] { model_.Activate(); });
    if (!Finished()) SyncFromModel();
}

// Any of these model calls may end the display, so Showing is tested before the next step; a key
// that closes the chooser must not also move the grid or type into it.
void QtChooserDialog::HandleKey(const QKeyEvent& event) {
    int code = KeyCodeOf(event.key());
    int shift = ShiftMaskOf(event.modifiers());
    if (event.key() == Qt::Key_Backtab) shift |= DataGrid::vbShiftMask;
    DataGrid& grid = *model_.grdOrigen();
    Deliver([&] {
        if (code != 0) {
            model_.Form_KeyDown(code, shift);
            if (!model_.Showing()) return;
            model_.Grid_KeyDown(code, shift);
            if (!model_.Showing()) return;
            if (grid.KeyDown(code, shift)) model_.Grid_RowColChange();
            if (!model_.Showing()) return;
        }
        // The character the key types (Backspace among them); Ctrl and Alt combinations type none.
        if (event.key() == Qt::Key_Backspace) {
            model_.Grid_KeyPress(DataGrid::vbKeyBack);
            return;
        }
        if (shift & (DataGrid::vbCtrlMask | DataGrid::vbAltMask)) return;
        // Going through UCS-4 delivers a character outside the basic plane as one code instead of
        // two surrogate halves.
        for (const char32_t c : event.text().toUcs4()) {
            // Drops the control characters that keys such as Enter (13), Escape (27) and Delete
            // (127) carry as text; those keys have already been delivered by code.
            if (c < 32 || c == 127) continue;
            model_.Grid_KeyPress(static_cast<std::int32_t>(c));
            if (!model_.Showing()) return;
        }
    });
    if (!Finished()) SyncFromModel();
}

void QtChooserDialog::reject() {
    // Escape reaches the model as a key; the toolkit's own closing does nothing.
}

// Serves keys that reach the dialog itself. Those pressed in the view are consumed by eventFilter,
// so no key is handled twice.
void QtChooserDialog::keyPressEvent(QKeyEvent* event) { HandleKey(*event); }

void QtChooserDialog::closeEvent(QCloseEvent* event) {
    // No control box: the window closes only when the model ends the display.
    if (model_.Showing())
        event->ignore();
    else
        event->accept();
}

bool QtChooserDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_ && event->type() == QEvent::KeyPress) {
        HandleKey(*static_cast<QKeyEvent*>(event));
        // Consuming the event keeps the view from acting on the key and Qt from passing it up to
        // keyPressEvent.
        return true;
    }
    if (watched == view_ && event->type() == QEvent::ShortcutOverride) {
        event->accept();  // every key is the chooser's, none a shortcut's
        return true;
    }
    return QtModalDialog::eventFilter(watched, event);
}

} // namespace velmora::ui::qt
