// The class registry and the factories, compiled into this program (the entry points are tested
// through the shared library in EntryPointsTest.cpp).
#include "velmora/com/ClassRegistry.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ErrorCapture.h"
#include "velmora/app/cAplicacion.h"
#include "velmora/com/ClassFactory.h"
#include "velmora/context/mApp.h"
#include "velmora/runtime/Error.h"
#include "velmora/runtime/Text.h"

namespace {

using velmora::com::ClassFactory;
using velmora::com::ClassRegistry;
using velmora::test::ErrorOf;

// One expected registry entry. The creatable flag decides whether the tests below demand an object
// or error 429.
struct Clase {
    const char* progId;
    const char* className;
    bool creatable;
};

// The order matters, because the listing test compares entry by entry. A class added to the
// registry needs a row at the same place here.
const Clase kClases[] = {
    {"Velmora.cAplicacion", "cAplicacion", true},   {"Velmora.cFormulario", "cFormulario", true},
    {"Velmora.cSeccion", "cSeccion", true},         {"Velmora.cCampos", "cCampos", true},
    {"Velmora.cCampo", "cCampo", true},             {"Velmora.TablasPrmt", "TablasPrmt", true},
    {"Velmora.VistasDef", "VistasDef", true},       {"Velmora.QuilRutinas", "QuilRutinas", true},
    {"Velmora.QuilTipos", "QuilTipos", true},       {"Velmora.cParametroGral", "cParametroGral", true},
    {"Velmora.TablaPrmt", "TablaPrmt", false},      {"Velmora.VistaDef", "VistaDef", false},
};

TEST(ClassRegistry, ListsEveryPublicClassInOrderWithItsCreatability) {
    const auto& classes = ClassRegistry::Classes();
    // This check is fatal because the loop uses one index for both lists and would read past the
    // end of kClases if the registry were longer.
    ASSERT_EQ(classes.size(), std::size(kClases));
    for (std::size_t i = 0; i < classes.size(); ++i) {
        SCOPED_TRACE(kClases[i].progId);
        EXPECT_EQ(classes[i].ProgId, kClases[i].progId);
        EXPECT_EQ(classes[i].ClassName, kClases[i].className);
        EXPECT_EQ(classes[i].Creatable, kClases[i].creatable);
        // A creator function must be present exactly where the entry is marked creatable, so the
        // flag and the function cannot drift apart.
        EXPECT_EQ(static_cast<bool>(classes[i].Create), kClases[i].creatable);
    }
}

TEST(ClassRegistry, CreatesEachCreatableClassByItsIdentifierInAnyLetterCase) {
    for (const auto& c : kClases) {
        if (!c.creatable) continue;
        const std::string spellings[] = {c.progId, velmora::runtime::LCase(c.progId),
                                         velmora::runtime::UCase(c.progId)};
        for (const auto& id : spellings) {
            SCOPED_TRACE(id);
            const auto* entry = ClassRegistry::Find(id);
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(entry->ProgId, c.progId);
            // Both ways to an object are tried for each spelling: directly by Create, and through
            // a factory that makes it on request.
            const auto object = ClassRegistry::Create(id);
            ASSERT_NE(object, nullptr);
            EXPECT_EQ(object->TypeName(), c.className);
            const auto factory = ClassRegistry::Factory(id);
            EXPECT_EQ(factory->ProgId(), c.progId);  // the registry's spelling, not the caller's
            EXPECT_EQ(factory->CreateInstance()->TypeName(), c.className);
        }
    }
}

TEST(ClassRegistry, EachCreationMakesANewObject) {
    const auto factory = ClassRegistry::Factory("Velmora.cCampo");
    // Both objects are kept alive while the addresses are compared; otherwise a new object could
    // reuse the memory of a released one and look the same.
    const auto a = factory->CreateInstance();
    const auto b = factory->CreateInstance();
    EXPECT_NE(a.get(), b.get());
    EXPECT_NE(ClassRegistry::Create("Velmora.cCampo").get(), a.get());
}

TEST(ClassRegistry, UnknownOrNonCreatableIdentifiersRaise429WithTheIdentifier) {
    // The list covers listed classes that are not creatable, in two letter cases, an unknown name,
    // an empty one, a missing or different prefix, a trailing space and a longer name. Letter case
    // is the only difference the search forgives.
    const std::string ids[] = {"Velmora.TablaPrmt", "velmora.vistadef", "Velmora.Nada", "", "cAplicacion",
                               "Velmora.cAplicacion ", "Velmora.cAplicacionX", "Quil.cAplicacion",
                               "Velmora.ClassFactory"};
    for (const auto& id : ids) {
        SCOPED_TRACE("[" + id + "]");
        // Create and Factory must fail in the same way, so a caller asking for a factory learns of
        // the problem at once and not at its first CreateInstance.
        for (int way = 0; way < 2; ++way) {
            const auto e = ErrorOf([&] {
                if (way == 0) ClassRegistry::Create(id);
                else ClassRegistry::Factory(id);
            });
            EXPECT_EQ(e.Number(), 429);
            EXPECT_EQ(e.Description(), "ActiveX component can't create object");
            // The source is the identifier as the caller wrote it, so velmora.vistadef stays in
            // lower case, unlike the registry's spelling given by a successful factory.
            EXPECT_EQ(e.Source(), id);
        }
    }
    // The non-creatable classes are known to the registry, only not creatable.
    ASSERT_NE(ClassRegistry::Find("Velmora.TablaPrmt"), nullptr);
    EXPECT_FALSE(ClassRegistry::Find("Velmora.TablaPrmt")->Creatable);
    EXPECT_EQ(ClassRegistry::Find("Velmora.Nada"), nullptr);
}

TEST(ClassRegistry, CreatingAnApplicationObjectResetsTheThreadState) {
    // The state is dirtied first, so the values read after the creation can only come from the
    // reset.
    auto& state = velmora::context::mApp::Current();
    state.VersionPrg = "9.9";
    state.NombreUsuario = "alguien";
    const auto object = ClassRegistry::Create("Velmora.cAplicacion");
    EXPECT_EQ(state.VersionPrg, "3.0");
    EXPECT_EQ(state.NombreUsuario, "");
    // The static cast makes no check at run time; it relies on the registry creating a cAplicacion
    // for this identifier.
    auto app = std::static_pointer_cast<velmora::app::cAplicacion>(object);
    EXPECT_EQ(app->VersionPrg(), "3.0");
}

TEST(ClassFactory, ServerLocksAreCountedForTheWholeLibrary) {
    // The counter belongs to the whole process and other tests may have left it above zero, so the
    // checks are relative to this value.
    const auto before = ClassFactory::LockCount();
    auto a = ClassRegistry::Factory("Velmora.cCampo");
    auto b = ClassRegistry::Factory("Velmora.QuilTipos");
    a->LockServer(true);
    a->LockServer(true);
    EXPECT_EQ(ClassFactory::LockCount(), before + 2);
    b->LockServer(false);  // given back through another factory
    EXPECT_EQ(ClassFactory::LockCount(), before + 1);
    a.reset();  // the lock outlives the factory that took it
    EXPECT_EQ(ClassFactory::LockCount(), before + 1);
    b->LockServer(false);
    EXPECT_EQ(ClassFactory::LockCount(), before);
}

TEST(ClassFactory, GivingBackALockWhenNoneIsHeldRaises5AndChangesNothing) {
    auto f = ClassRegistry::Factory("Velmora.cCampo");
    while (ClassFactory::LockCount() > 0) f->LockServer(false);
    const auto e = ErrorOf([&] { f->LockServer(false); });
    EXPECT_EQ(e.Number(), 5);
    // The refused call must not push the count below zero; the lock taken next then counts as 1.
    EXPECT_EQ(ClassFactory::LockCount(), 0);
    f->LockServer(true);
    EXPECT_EQ(ClassFactory::LockCount(), 1);
    f->LockServer(false);
    EXPECT_EQ(ClassFactory::LockCount(), 0);
}

TEST(ClassFactory, ServedCountFollowsFactoriesAndTheirObjects) {
    // The count follows living objects, not references. It rises by one for the factory and one
    // for the application object, falls by one when the factory goes, and reaches the start value
    // only when the second reference is dropped.
    const auto before = ClassFactory::ServedCount();
    auto factory = ClassRegistry::Factory("Velmora.cAplicacion");
    EXPECT_EQ(ClassFactory::ServedCount(), before + 1);
    auto app = factory->CreateInstance();
    auto copy = app;
    EXPECT_EQ(ClassFactory::ServedCount(), before + 2);
    factory.reset();
    EXPECT_EQ(ClassFactory::ServedCount(), before + 1);
    app.reset();  // a reference remains
    EXPECT_EQ(ClassFactory::ServedCount(), before + 1);
    copy.reset();
    EXPECT_EQ(ClassFactory::ServedCount(), before);
    // Objects made through Create count as well.
    auto direct = ClassRegistry::Create("Velmora.cFormulario");
    EXPECT_EQ(ClassFactory::ServedCount(), before + 1);
    direct.reset();
    EXPECT_EQ(ClassFactory::ServedCount(), before);
}

TEST(ClassFactory, TheThreadStateIsNotCountedAsServed) {
    // The thread state keeps library objects (its parameter lists) after the application object
    // is gone: the process-wide object count stays above zero while nothing served is alive.
    const auto before = ClassFactory::ServedCount();
    // The object is released at once, yet its creation has filled the thread's state with
    // parameter lists that stay alive.
    ClassRegistry::Create("Velmora.cAplicacion").reset();
    EXPECT_EQ(ClassFactory::ServedCount(), before);
    EXPECT_NE(velmora::context::mApp::Current().ParametrosAPP, nullptr);
    EXPECT_GT(velmora::runtime::Object::LiveCount(), 0);
}

TEST(ClassFactory, AFactoryNeedsACreatorAndRefusesToHandOutNothing) {
    // A missing creator is refused when the factory is built, with error 5. A creator that returns
    // null is noticed only when an object is asked for, and gives 429 with the factory's
    // identifier as the source.
    EXPECT_EQ(ErrorOf([] { ClassFactory("Velmora.X", {}); }).Number(), 5);
    ClassFactory nothing("Velmora.X", [] { return velmora::runtime::ObjectPtr(); });
    const auto e = ErrorOf([&] { nothing.CreateInstance(); });
    EXPECT_EQ(e.Number(), 429);
    EXPECT_EQ(e.Source(), "Velmora.X");
}

} // namespace
