/*
 * Finds the top-level widget behind a host's owner object, giving null for anything that cannot
 * supply one.
 */
#include "velmora/ui/qt/QtOwnerWindow.h"

#include <memory>

namespace velmora::ui::qt {

QWidget* QtOwnerWindow::WindowOf(const runtime::ObjectPtr& owner) {
    const auto* wrapper = dynamic_cast<const QtOwnerWindow*>(owner.get());
    if (!wrapper || !wrapper->Window) return nullptr;
    return wrapper->Window->window();
}

} // namespace velmora::ui::qt
