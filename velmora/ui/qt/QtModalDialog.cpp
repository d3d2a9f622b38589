/*
 * Runs a model's modal display: the window is synced and shown, the event loop is entered only if
 * the model still wants it, and a handler's kept error is raised after hiding.
 */
#include "velmora/ui/qt/QtModalDialog.h"

#include <QGuiApplication>
#include <QScreen>

namespace velmora::ui::qt {

int QtModalDialog::Pixels(int twips) noexcept {
    if (twips <= 0) return 0;
    // Half a pixel is added before dividing: 22 twips give 29 / 15 = 1, 23 give 30 / 15 = 2.
    return (twips + TwipsPerPixel / 2) / TwipsPerPixel;
}

QtModalDialog::QtModalDialog(QWidget* owner, Qt::WindowFlags flags) : QDialog(owner, flags) {
    setWindowModality(Qt::ApplicationModal);
    setSizeGripEnabled(false);
}

void QtModalDialog::RunModal() {
    if (!ModelShowing()) return;
    SyncFromModel();
    show();
    OnShown();
    // OnShown may already have ended the display; with running_ still false Finish called no
    // done(), so exec() here would have nothing to end it.
    if (!finished_ && ModelShowing()) {
        running_ = true;
        exec();
        running_ = false;
    }
    hide();
    if (error_) {
        const auto error = error_;
        error_ = nullptr;
        std::rethrow_exception(error);
    }
}

void QtModalDialog::Finish() {
    finished_ = true;
    if (running_) done(QDialog::Accepted);
}

void QtModalDialog::Place(QWidget* owner, int top) {
    QRect area;
    if (owner) {
        area = owner->frameGeometry();
    } else {
        QScreen* screen = QGuiApplication::primaryScreen();
        if (!screen) return;
        area = screen->availableGeometry();
    }
    QPoint at = area.center() - QPoint(width() / 2, height() / 2);
    if (top >= 0 && !owner) at.setY(area.top() + top);
    move(at);
}

} // namespace velmora::ui::qt
