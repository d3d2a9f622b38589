/*
 * Turns the library's requests to show something into blocking Qt calls. A message becomes a
 * QMessageBox whose clicked button is mapped back to an answer code, and a dialog model gets a
 * window that lives on the stack for one modal run. Both paths throw before any widget is built
 * when there is no QApplication, while a pointer change is then quietly dropped. The one piece of
 * state kept between calls is overriding_, which ties this object to at most one entry on Qt's
 * stack of override cursors.
 */
#include "velmora/ui/qt/QtBackend.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

#include <utility>
#include <vector>

#include "velmora/runtime/Error.h"
#include "velmora/ui/qt/QtChooserDialog.h"
#include "velmora/ui/qt/QtMsgBoxDialog.h"
#include "velmora/ui/qt/QtOwnerWindow.h"
#include "velmora/ui/qt/QtSqlViewer.h"
#include "velmora/util/FrmMsgBox.h"
#include "velmora/util/OrigenFilas.h"
#include "velmora/util/OutSQL.h"

namespace velmora::ui::qt {

namespace {

// Must run before any widget is constructed: Qt aborts the process when a QWidget is made without
// a QApplication, whereas this error can be caught by the caller.
void RequireApplication(const char* what) {
    if (!QtBackend::HaveApplication())
        throw runtime::Error::Runtime(runtime::err::ObjectNotSet,
                                      std::string("QtBackend.") + what + ": the host has created no QApplication");
}

QMessageBox::StandardButton StandardButtonOf(int answer) {
    switch (answer) {
    case vbOK: return QMessageBox::Ok;
    case vbCancel: return QMessageBox::Cancel;
    case vbAbort: return QMessageBox::Abort;
    case vbRetry: return QMessageBox::Retry;
    case vbIgnore: return QMessageBox::Ignore;
    case vbYes: return QMessageBox::Yes;
    case vbNo: return QMessageBox::No;
    default: return QMessageBox::NoButton;
    }
}

// The style packs buttons, icon and flags into one integer, so the icon bits are masked out first:
// vbYesNo + vbQuestion leaves just vbQuestion. A style without icon bits shows no icon.
QMessageBox::Icon IconOf(int style) {
    switch (style & vbIconMask) {
    case vbCritical: return QMessageBox::Critical;
    case vbQuestion: return QMessageBox::Question;
    case vbExclamation: return QMessageBox::Warning;
    case vbInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

// A message with no Escape answer: Escape and the window system's close requests do nothing.
class NoEscape : public QObject {
public:
    using QObject::QObject;

protected:
    // Returning true ends the event here, before QMessageBox can react to it. The close event is
    // also marked ignored, because an accepted one would let the window go away without an answer.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) return true;
        if (event->type() == QEvent::Close) {
            event->ignore();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

// The application may be gone before the backend, so it is checked again here. Without overriding_
// the restore could pop a cursor that the host had pushed itself.
QtBackend::~QtBackend() {
    if (overriding_ && HaveApplication()) QGuiApplication::restoreOverrideCursor();
}

// The cast also yields null for a plain QCoreApplication or QGuiApplication, neither of which can
// carry widgets.
bool QtBackend::HaveApplication() noexcept { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

// -1 can serve as the "no override" mark because Qt's own shapes start at 0 (ArrowCursor).
int QtBackend::CursorShapeOf(int pointer) noexcept {
    switch (pointer) {
    case vbDefault: return -1;
    case vbArrow: return Qt::ArrowCursor;
    case vbCrosshair: return Qt::CrossCursor;
    case vbIbeam: return Qt::IBeamCursor;
    case vbIconPointer: return Qt::ArrowCursor;
    case vbSizePointer:
    case vbSizeAll: return Qt::SizeAllCursor;
    case vbSizeNESW: return Qt::SizeBDiagCursor;
    case vbSizeNS: return Qt::SizeVerCursor;
    case vbSizeNWSE: return Qt::SizeFDiagCursor;
    case vbSizeWE: return Qt::SizeHorCursor;
    case vbUpArrow: return Qt::UpArrowCursor;
    case vbHourglass: return Qt::WaitCursor;
    case vbNoDrop: return Qt::ForbiddenCursor;
    case vbArrowHourglass: return Qt::BusyCursor;
    case vbArrowQuestion: return Qt::WhatsThisCursor;
    default: return Qt::ArrowCursor;  // vbCustom: the library sets no picture of its own
    }
}

// setOverrideCursor pushes on a stack and changeOverrideCursor replaces the top, so a single
// restore is enough however many codes came before. Hourglass, then arrow, then default runs as
// set, change, restore.
void QtBackend::ShowMousePointer(int pointer) {
    if (!HaveApplication()) return;  // stored by Backend; nothing to show it on
    const int shape = CursorShapeOf(pointer);
    if (shape < 0) {
        if (overriding_) QGuiApplication::restoreOverrideCursor();
        overriding_ = false;
        return;
    }
    const QCursor cursor(static_cast<Qt::CursorShape>(shape));
    if (overriding_) {
        QGuiApplication::changeOverrideCursor(cursor);
    } else {
        QGuiApplication::setOverrideCursor(cursor);
        overriding_ = true;
    }
}

int QtBackend::ShowMessage(const MessageRequest& request) {
    RequireApplication("MsgBox");
    const std::vector<int> answers = AnswersOf(request.buttons);
    const auto escape = EscapeAnswerOf(request.buttons);
    const int defaultAnswer = DefaultAnswerOf(request.buttons);

    QMessageBox box(IconOf(request.buttons), QString::fromStdString(request.title),
                    QString::fromStdString(request.prompt), QMessageBox::NoButton, QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.setObjectName("MsgBox");
    // Remembers which answer code each button stands for, since the result is found by comparing
    // button pointers after the loop ends.
    std::vector<std::pair<QAbstractButton*, int>> buttons;
    for (int answer : answers) {
        QPushButton* button = box.addButton(StandardButtonOf(answer));
        buttons.emplace_back(button, answer);
        if (answer == defaultAnswer) box.setDefaultButton(button);
        if (escape && answer == *escape) box.setEscapeButton(button);
    }
    NoEscape noEscape;
    // Left alone, Qt chooses an Escape button by itself, for instance the only No button of a
    // Yes/No set. The filter stops that, and the custom window flags leave out the close button.
    if (!escape) {
        box.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        box.installEventFilter(&noEscape);
    }
    if (request.buttons & vbMsgBoxSetForeground) box.raise();
    box.exec();

    QAbstractButton* clicked = box.clickedButton();
    for (const auto& [button, answer] : buttons)
        if (button == clicked) return answer;
    // Closed without a button (only possible when the set has an Escape answer).
    return escape.value_or(defaultAnswer);
}

// Load comes first because the window is built from the loaded model. The window is destroyed on
// return, while the model stays with the caller, who can then read its result.
void QtBackend::ShowDialog(util::FrmMsgBox& dialog, const runtime::ObjectPtr& owner) {
    RequireApplication("ShowModal");
    dialog.Load();
    QtMsgBoxDialog window(dialog, QtOwnerWindow::WindowOf(owner));
    dialog.Show();
    window.RunModal();
}

void QtBackend::ShowDialog(util::OutSQL& dialog) {
    RequireApplication("ShowModal");
    dialog.Load();
    QtSqlViewer window(dialog);
    dialog.Show();
    window.RunModal();
}

// Show must precede RunModal: the chooser's key handling stops after its first step while the
// model is not showing, and its close event is refused only while it is.
void QtBackend::ShowDialog(util::OrigenFilas& dialog) {
    RequireApplication("ShowModal");
    dialog.Load();
    QtChooserDialog window(dialog);
    dialog.Show();
    window.RunModal();
}

} // namespace velmora::ui::qt
