#pragma once
// QtOwnerWindow is how a host hands the library its own window as the owner of a modal dialog (the
// FormCall argument of QuilRutinas::MsgMio): an Object that wraps a QWidget. The Qt rendering
// (QtBackend) makes the dialog a child window of the owner's top-level window, modal over the
// application and centred on the owner. The wrapper does not own the widget: it follows it through
// a QPointer, so an owner destroyed in the meantime reads as no owner at all. The host creates it
// (std::make_shared) and passes it; it may keep it for later calls.
#include <string>

#include <QPointer>
#include <QWidget>

#include "velmora/runtime/Object.h"

namespace velmora::ui::qt {

class QtOwnerWindow : public runtime::Object {
public:
    // Wraps `window` (nullptr: no owner).
    explicit QtOwnerWindow(QWidget* window = nullptr) : Window(window) {}

    std::string TypeName() const override { return "QtOwnerWindow"; }

    // The owner window; null once the widget has been destroyed.
    QPointer<QWidget> Window;

    // The top-level window of the owner an object stands for: `owner` must be a QtOwnerWindow whose
    // widget still exists; anything else (nullptr, another kind of object) gives nullptr.
    static QWidget* WindowOf(const runtime::ObjectPtr& owner);
};

} // namespace velmora::ui::qt
