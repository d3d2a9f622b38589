#pragma once
// ClassRegistry is the table of the library's public classes as hosts know them: each under its
// programmatic identifier ("Velmora." followed by the class name), creatable or not, with what
// makes a new object of it. The entry points (EntryPoints.h) answer hosts from it: the factory of
// a class, the registration file's list of classes. It holds no state that changes; its members
// are static and it is never instantiated.
//
// Programmatic identifiers compare ignoring letter case, as the platform's class registry does:
// "velmora.caplicacion" names the same class as "Velmora.cAplicacion".
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/com/ClassFactory.h"
#include "velmora/runtime/Object.h"

namespace velmora::com {

class ClassRegistry {
public:
    // One public class of the library.
    struct Entry {
        std::string ProgId;     // "Velmora.cAplicacion"
        std::string ClassName;  // "cAplicacion", the TypeName of its objects
        bool Creatable = false; // False: public, but objects come only from the library itself
        ClassFactory::Creator Create; // empty when not creatable
    };

    ClassRegistry() = delete;

    // Every public class, creatable ones first, in a fixed order: cAplicacion, cFormulario,
    // cSeccion, cCampos, cCampo, TablasPrmt, VistasDef, QuilRutinas, QuilTipos, cParametroGral,
    // then TablaPrmt and VistaDef (not creatable).
    static const std::vector<Entry>& Classes();

    // The entry of `progId` (compared ignoring letter case), or nullptr when the library has no
    // public class of that name.
    static const Entry* Find(std::string_view progId);

    // A new object of the creatable class `progId`. An unknown or non-creatable identifier raises
    // error 429 "ActiveX component can't create object" with the identifier, as given, in the
    // source; errors of the class's constructor go to the caller unchanged.
    static runtime::ObjectPtr Create(std::string_view progId);

    // A new factory of the creatable class `progId` (its ProgId spelled as Classes lists it). An
    // unknown or non-creatable identifier raises error 429 as Create does.
    static std::shared_ptr<ClassFactory> Factory(std::string_view progId);
};

} // namespace velmora::com
