#pragma once
// DepuracionGral holds the debugging switch: whether the application runs in debugging mode. The
// host sets it; library code that behaves differently while debugging reads it. Whoever creates an
// instance owns it (the thread's global objects keep one); it has no other state.
#include <string>

#include "velmora/runtime/Object.h"

namespace velmora::companion {

class DepuracionGral : public runtime::Object {
public:
    std::string TypeName() const override { return "DepuracionGral"; }

    // True while debugging mode is on; False until the host turns it on.
    bool EnDepuracion() const noexcept { return enDepuracion_; }
    // Turns debugging mode on or off.
    void EnDepuracion(bool on) noexcept { enDepuracion_ = on; }

private:
    bool enDepuracion_ = false;
};

} // namespace velmora::companion
