/*
 * Setting the ID once keeps a parameter matching its collection key.
 */
#include "velmora/app/cParametroGral.h"

namespace velmora::app {

void cParametroGral::ID(const std::string& value) {
    if (idAssigned_) return;
    id_ = value;
    idAssigned_ = true;
}

} // namespace velmora::app
