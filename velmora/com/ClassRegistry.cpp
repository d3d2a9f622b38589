/*
 * Maps programmatic identifiers to creators through one table built on first use. Create goes
 * through Factory, which resolves the identifier with CreatableEntry and Find, then wraps the
 * entry's creator in a new ClassFactory. Lookup failures therefore surface before a factory
 * exists, while constructor errors appear only when CreateInstance runs.
 */
#include "velmora/com/ClassRegistry.h"

#include "velmora/app/cAplicacion.h"
#include "velmora/app/cParametroGral.h"
#include "velmora/fields/TablasPrmt.h"
#include "velmora/fields/VistasDef.h"
#include "velmora/fields/cCampo.h"
#include "velmora/fields/cCampos.h"
#include "velmora/forms/cFormulario.h"
#include "velmora/runtime/Error.h"
#include "velmora/runtime/Text.h"
#include "velmora/sections/cSeccion.h"
#include "velmora/util/QuilRutinas.h"
#include "velmora/util/QuilTipos.h"

namespace velmora::com {

namespace {

constexpr std::int32_t CannotCreateObject = 429;

template <typename T>
ClassRegistry::Entry Creatable(std::string className) {
    // The creator default-constructs T, so a class listed as creatable needs a public default
    // constructor and runtime::Object as a base.
    return ClassRegistry::Entry{"Velmora." + className, className, true,
                                [] { return runtime::ObjectPtr(std::make_shared<T>()); }};
}

ClassRegistry::Entry NotCreatable(std::string className) {
    return ClassRegistry::Entry{"Velmora." + className, className, false, {}};
}

const ClassRegistry::Entry& CreatableEntry(std::string_view progId) {
    const ClassRegistry::Entry* entry = ClassRegistry::Find(progId);
    // Unknown and non-creatable names fail alike here; an empty creator passed on would instead
    // raise ClassFactory's invalid procedure call error.
    if (!entry || !entry->Creatable)
        throw runtime::Error::Runtime(CannotCreateObject, std::string(progId));
    return *entry;
}

} // namespace

const std::vector<ClassRegistry::Entry>& ClassRegistry::Classes() {
    // Initialised once, even under concurrent first calls, and const afterwards, so the entry
    // pointers Find returns stay valid until static destruction.
    static const std::vector<Entry> classes = {
        Creatable<app::cAplicacion>("cAplicacion"),
        Creatable<forms::cFormulario>("cFormulario"),
        Creatable<sections::cSeccion>("cSeccion"),
        Creatable<fields::cCampos>("cCampos"),
        Creatable<fields::cCampo>("cCampo"),
        Creatable<fields::TablasPrmt>("TablasPrmt"),
        Creatable<fields::VistasDef>("VistasDef"),
        Creatable<util::QuilRutinas>("QuilRutinas"),
        Creatable<util::QuilTipos>("QuilTipos"),
        Creatable<app::cParametroGral>("cParametroGral"),
        NotCreatable("TablaPrmt"),
        NotCreatable("VistaDef"),
    };
    return classes;
}

const ClassRegistry::Entry* ClassRegistry::Find(std::string_view progId) {
    for (const Entry& entry : Classes())
        if (runtime::EqualsText(entry.ProgId, progId)) return &entry;
    return nullptr;
}

runtime::ObjectPtr ClassRegistry::Create(std::string_view progId) {
    // Through a factory, so that the object counts among the served ones (ClassFactory::ServedCount).
    return Factory(progId)->CreateInstance();
}

std::shared_ptr<ClassFactory> ClassRegistry::Factory(std::string_view progId) {
    const Entry& entry = CreatableEntry(progId);
    // The factory gets its own copies of identifier and creator; asking for "velmora.ccampo"
    // yields one whose ProgId is "Velmora.cCampo".
    return std::make_shared<ClassFactory>(entry.ProgId, entry.Create);
}

} // namespace velmora::com
