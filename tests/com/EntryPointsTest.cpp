// The entry points of the shared library, loaded with dlopen as a host loads it. The objects come
// from the shared library's own copy of the code: the test talks to them through the C functions
// and through virtual members only (see velmora/com/EntryPoints.h).
#include "velmora/com/EntryPoints.h"

#include <dlfcn.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "velmora/com/ClassFactory.h"
#include "velmora/context/mApp.h"
#include "velmora/runtime/Object.h"

namespace {

namespace com = velmora::com;
namespace fs = std::filesystem;
using velmora::runtime::ObjectPtr;

// Gives each test a freshly opened library, its functions bound to typed pointers, and a folder of
// its own. Every handle a test receives must be given back through `release` before the body ends,
// since TearDown closes the library that holds the objects' code.
class EntryPoints : public testing::Test {
protected:
    void SetUp() override {
        // RTLD_NOW resolves the library's undefined functions at once, so an unresolved one fails
        // here and not in the middle of a test. RTLD_LOCAL keeps its symbols from satisfying
        // references in libraries loaded later.
        library_ = dlopen(VELMORA_COM_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        // A fatal failure here leaves SetUp early and skips the test body, but TearDown still
        // runs, with `library_` null and `dir_` empty.
        ASSERT_NE(library_, nullptr) << dlerror();
        // A failed lookup returns from Bind only, so the other names are still tried and reported.
        // The fatal failure it recorded then keeps the test body from calling a null pointer.
        Bind(getClassObject, "DllGetClassObject");
        Bind(canUnloadNow, "DllCanUnloadNow");
        Bind(registerServer, "DllRegisterServer");
        Bind(unregisterServer, "DllUnregisterServer");
        Bind(createObject, "VelmoraCreateObject");
        Bind(createInstance, "VelmoraCreateInstance");
        Bind(lockServer, "VelmoraLockServer");
        Bind(release, "VelmoraRelease");
        Bind(getText, "VelmoraGetText");
        Bind(setText, "VelmoraSetText");
        // The process id and the test name keep tests that run in parallel from sharing or
        // removing each other's folder.
        dir_ = fs::temp_directory_path() /
               ("velmora-com-" + std::to_string(getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // With an error code, remove_all reports a failure there and does not throw, so the
        // library is still closed afterwards.
        std::error_code ignored;
        if (!dir_.empty()) fs::remove_all(dir_, ignored);
        if (library_) dlclose(library_);
    }

    // Returns void because the ASSERT macros need it. POSIX lets the object pointer from dlsym be
    // converted to a function pointer, and F is deduced from the member that is passed in.
    template <typename F>
    void Bind(F& function, const char* name) {
        function = reinterpret_cast<F>(dlsym(library_, name));
        ASSERT_NE(function, nullptr) << name << ": " << dlerror();
    }

    // The text property `name` of a handle, read through the C interface.
    std::string Text(void* handle, const char* name) {
        // The reported length leaves out the closing NUL, so "3.0" gives 3 and the string is built
        // from pointer and length. The check is an EXPECT because this function returns a value.
        std::uint32_t length = 0;
        char buffer[256];
        EXPECT_EQ(getText(handle, name, buffer, sizeof buffer, &length), com::S_OK) << name;
        return std::string(buffer, length);
    }

    // A handle is the address of an ObjectPtr. The result refers to that pointer and takes no
    // reference of its own, so it is valid only until the handle is released; copying it adds a
    // reference.
    static const ObjectPtr& Held(void* handle) { return *static_cast<ObjectPtr*>(handle); }

    void* library_ = nullptr;
    fs::path dir_;
    com::DllGetClassObjectFn getClassObject = nullptr;
    com::DllCanUnloadNowFn canUnloadNow = nullptr;
    com::DllRegisterServerFn registerServer = nullptr;
    com::DllUnregisterServerFn unregisterServer = nullptr;
    com::VelmoraCreateObjectFn createObject = nullptr;
    com::VelmoraCreateInstanceFn createInstance = nullptr;
    com::VelmoraLockServerFn lockServer = nullptr;
    com::VelmoraReleaseFn release = nullptr;
    com::VelmoraGetTextFn getText = nullptr;
    com::VelmoraSetTextFn setText = nullptr;
};

// A value no entry point hands out, to see that a failing call clears the out parameter.
void* const kStale = reinterpret_cast<void*>(0x1);

// Follows the two-step route: a class identifier gives a factory, and the factory gives the
// objects. The three handles are independent and each is released once.
TEST_F(EntryPoints, AnApplicationObjectComesFromTheFactoryAndBehaves) {
    void* factory = kStale;
    ASSERT_EQ(getClassObject("Velmora.cAplicacion", &factory), com::S_OK);
    ASSERT_NE(factory, nullptr);
    ASSERT_NE(factory, kStale);
    EXPECT_EQ(Held(factory)->TypeName(), "ClassFactory");

    void* app = nullptr;
    ASSERT_EQ(createInstance(factory, &app), com::S_OK);
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(Held(app)->TypeName(), "cAplicacion");
    EXPECT_EQ(Text(app, "TypeName"), "cAplicacion");
    EXPECT_EQ(Text(app, "VersionPrg"), "3.0");
    EXPECT_EQ(Text(app, "NombreUsuario"), "");

    ASSERT_EQ(setText(app, "VersionPrg", "4.2"), com::S_OK);
    // In UTF-8 this name is six bytes for five letters. Text() cuts the buffer at the reported
    // length, so a length counted in letters would lose the final "a".
    ASSERT_EQ(setText(app, "NombreUsuario", "María"), com::S_OK);
    ASSERT_EQ(setText(app, "AppPath", "/opt/app"), com::S_OK);
    EXPECT_EQ(Text(app, "VersionPrg"), "4.2");
    EXPECT_EQ(Text(app, "NombreUsuario"), "María");
    EXPECT_EQ(Text(app, "AppPath"), "/opt/app");

    // A second application object resets the (library's) thread state.
    void* second = nullptr;
    ASSERT_EQ(createInstance(factory, &second), com::S_OK);
    // The first object is read again here, not the new one. Its texts are back at their defaults
    // because both objects show the same thread state, so creating an application object discards
    // what was set through an earlier one.
    EXPECT_EQ(Text(app, "VersionPrg"), "3.0");
    EXPECT_EQ(Text(app, "NombreUsuario"), "");

    release(second);
    release(app);
    release(factory);
}

// The test program and the library each have their own mApp state and object counter. The test
// marks the host's state, changes the library's, and checks that neither reaches the other.
TEST_F(EntryPoints, TheLibraryKeepsItsOwnCopyOfTheStateAndTheObjectCount) {
    auto& hostState = velmora::context::mApp::Current();
    hostState.VersionPrg = "host";
    const auto hostLive = velmora::runtime::Object::LiveCount();

    void* app = nullptr;
    ASSERT_EQ(createObject("Velmora.cAplicacion", &app), com::S_OK);
    ASSERT_EQ(setText(app, "VersionPrg", "lib"), com::S_OK);
    EXPECT_EQ(hostState.VersionPrg, "host");
    EXPECT_EQ(Text(app, "VersionPrg"), "lib");
    // This has to run while `app` is still alive: the object is counted in the library, so the
    // host's counter must not have moved.
    EXPECT_EQ(velmora::runtime::Object::LiveCount(), hostLive);
    release(app);
}

TEST_F(EntryPoints, TheFactoryVirtualMembersRunTheLibrarysCode) {
    void* factory = nullptr;
    ASSERT_EQ(getClassObject("velmora.CSECCION", &factory), com::S_OK);
    // The cast relies on the handle coming from getClassObject. Calls through `f` go by the
    // object's virtual table, which is how they reach the library's code without a C function.
    auto* f = static_cast<com::ClassFactory*>(Held(factory).get());
    // The identifier was asked for as "velmora.CSECCION", yet the factory reports the registered
    // spelling, not the caller's.
    EXPECT_EQ(f->ProgId(), "Velmora.cSeccion");
    // This is a plain ObjectPtr and not a handle, so it is given up with reset() and must not be
    // passed to `release`.
    ObjectPtr section = f->CreateInstance();
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->TypeName(), "cSeccion");
    release(factory);
    EXPECT_EQ(canUnloadNow(), com::S_FALSE);  // the section still lives
    section.reset();
    EXPECT_EQ(canUnloadNow(), com::S_OK);
}

TEST_F(EntryPoints, EveryCreatableClassComesByItsIdentifierInAnyLetterCase) {
    // The keys vary in letter case while the values hold the exact type name, so
    // "VELMORA.CSECCION" must still produce an object that calls itself "cSeccion".
    const std::map<std::string, std::string> classes = {
        {"Velmora.cAplicacion", "cAplicacion"}, {"Velmora.cFormulario", "cFormulario"},
        {"VELMORA.CSECCION", "cSeccion"},        {"velmora.ccampos", "cCampos"},
        {"Velmora.cCampo", "cCampo"},            {"Velmora.tablasprmt", "TablasPrmt"},
        {"Velmora.VistasDef", "VistasDef"},      {"Velmora.QuilRutinas", "QuilRutinas"},
        {"Velmora.QuilTipos", "QuilTipos"},      {"Velmora.cParametroGral", "cParametroGral"},
    };
    for (const auto& [id, name] : classes) {
        SCOPED_TRACE(id);
        void* object = kStale;
        ASSERT_EQ(createObject(id.c_str(), &object), com::S_OK);
        EXPECT_EQ(Held(object)->TypeName(), name);
        release(object);

        // The same identifier is tried again through a factory, because createObject and
        // getClassObject must accept the same set of classes.
        void* factory = kStale;
        ASSERT_EQ(getClassObject(id.c_str(), &factory), com::S_OK);
        void* made = nullptr;
        ASSERT_EQ(createInstance(factory, &made), com::S_OK);
        EXPECT_EQ(Text(made, "TypeName"), name);
        release(made);
        release(factory);
    }
    // Both routes ran for every identifier and all handles were given back, so one leaked
    // reference in either route would show up here as S_FALSE.
    EXPECT_EQ(canUnloadNow(), com::S_OK);
}

TEST_F(EntryPoints, UnknownAndNonCreatableClassesAreNotAvailable) {
    // The first two are registered classes marked as not creatable. "cAplicacion" lacks the
    // "Velmora." prefix, and "ClassFactory" is the type name of the factories, which cannot be
    // asked for by identifier.
    for (const char* id : {"Velmora.TablaPrmt", "Velmora.VistaDef", "Velmora.Nada", "", "cAplicacion",
                           "Velmora.ClassFactory"}) {
        SCOPED_TRACE(std::string("[") + id + "]");
        void* out = kStale;
        EXPECT_EQ(getClassObject(id, &out), com::CLASS_E_CLASSNOTAVAILABLE);
        EXPECT_EQ(out, nullptr);
        // The call before has set `out` to null, so it is made stale again; otherwise the next
        // check would pass even if createObject left it alone.
        out = kStale;
        EXPECT_EQ(createObject(id, &out), com::CLASS_E_CLASSNOTAVAILABLE);
        EXPECT_EQ(out, nullptr);
    }
    // A refused request must not leave a half-made factory or object counted as alive.
    EXPECT_EQ(canUnloadNow(), com::S_OK);
}

// Fixes which code each bad argument gives: E_POINTER for a null out parameter or a null file
// path, E_INVALIDARG for a null identifier or handle and for an empty path. Where an out parameter
// was passed, it is cleared even though the call fails.
TEST_F(EntryPoints, NullArgumentsAreRefused) {
    void* out = kStale;
    EXPECT_EQ(getClassObject("Velmora.cCampo", nullptr), com::E_POINTER);
    EXPECT_EQ(getClassObject(nullptr, &out), com::E_INVALIDARG);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(createObject("Velmora.cCampo", nullptr), com::E_POINTER);
    out = kStale;
    EXPECT_EQ(createObject(nullptr, &out), com::E_INVALIDARG);
    EXPECT_EQ(out, nullptr);
    out = kStale;
    EXPECT_EQ(createInstance(nullptr, &out), com::E_INVALIDARG);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(lockServer(nullptr, 1), com::E_INVALIDARG);
    EXPECT_EQ(registerServer(nullptr), com::E_POINTER);
    EXPECT_EQ(registerServer(""), com::E_INVALIDARG);
    EXPECT_EQ(unregisterServer(nullptr), com::E_POINTER);
    EXPECT_EQ(unregisterServer(""), com::E_INVALIDARG);
    release(nullptr);  // ignored

    void* object = nullptr;
    ASSERT_EQ(createObject("Velmora.cCampo", &object), com::S_OK);
    // An object handle is not a factory.
    out = kStale;
    EXPECT_EQ(createInstance(object, &out), com::E_INVALIDARG);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(lockServer(object, 1), com::E_INVALIDARG);
    // Both arguments are wrong here, and the null out parameter decides the result, not the handle
    // of the wrong kind.
    EXPECT_EQ(createInstance(object, nullptr), com::E_POINTER);
    release(object);
    // The refused lockServer calls must not have counted as locks, or the library would still
    // report itself in use.
    EXPECT_EQ(canUnloadNow(), com::S_OK);
}

TEST_F(EntryPoints, CanUnloadOnlyWhenNothingServedLivesAndNoLockIsHeld) {
    EXPECT_EQ(canUnloadNow(), com::S_OK);
    void* factory = nullptr;
    ASSERT_EQ(getClassObject("Velmora.cAplicacion", &factory), com::S_OK);
    EXPECT_EQ(canUnloadNow(), com::S_FALSE);  // the factory lives
    void* app = nullptr;
    ASSERT_EQ(createInstance(factory, &app), com::S_OK);
    // The application object does not depend on the factory that made it, so the factory can go
    // first.
    release(factory);
    EXPECT_EQ(canUnloadNow(), com::S_FALSE);  // the application object lives

    // A second reference the host took keeps it alive after its handle is given back.
    ObjectPtr kept = Held(app);
    release(app);
    EXPECT_EQ(canUnloadNow(), com::S_FALSE);
    kept.reset();
    EXPECT_EQ(canUnloadNow(), com::S_OK);

    // A server lock keeps the library loaded with no object alive, and outlives its factory.
    ASSERT_EQ(getClassObject("Velmora.cCampo", &factory), com::S_OK);
    ASSERT_EQ(lockServer(factory, 1), com::S_OK);
    release(factory);
    EXPECT_EQ(canUnloadNow(), com::S_FALSE);
    // The lock is dropped through a different factory from the one that took it, which works
    // because the count belongs to the library and not to a factory.
    ASSERT_EQ(getClassObject("Velmora.cCampo", &factory), com::S_OK);
    ASSERT_EQ(lockServer(factory, 0), com::S_OK);
    // The count was 1 and is now 0. A further unlock is refused and must not take it below zero,
    // where a later lock would no longer hold the library.
    EXPECT_EQ(lockServer(factory, 0), com::E_UNEXPECTED);  // none held
    release(factory);
    EXPECT_EQ(canUnloadNow(), com::S_OK);
}

TEST_F(EntryPoints, GetTextReportsTheLengthAndRefusesUnknownProperties) {
    void* app = nullptr;
    ASSERT_EQ(createObject("Velmora.cAplicacion", &app), com::S_OK);
    // The odd starting values show what the call writes: 99 must be replaced by the length, while
    // the x's must survive.
    std::uint32_t length = 99;
    char small[3] = {'x', 'x', 'x'};
    // "3.0" needs four bytes with its NUL.
    EXPECT_EQ(getText(app, "VersionPrg", small, sizeof small, &length), com::S_FALSE);
    EXPECT_EQ(length, 3u);
    // A buffer that is too small is left untouched, with no shortened text in it. The caller can
    // take the reported 3, add one for the NUL and call again.
    EXPECT_EQ(small[0], 'x');
    // A null buffer of size 0 is a valid way to ask for the length alone.
    EXPECT_EQ(getText(app, "VersionPrg", nullptr, 0, &length), com::S_FALSE);
    EXPECT_EQ(length, 3u);
    char exact[4];
    EXPECT_EQ(getText(app, "VersionPrg", exact, sizeof exact, &length), com::S_OK);
    EXPECT_STREQ(exact, "3.0");
    // Property names are matched with their exact letter case, unlike class identifiers.
    EXPECT_EQ(getText(app, "versionprg", exact, sizeof exact, &length), com::DISP_E_UNKNOWNNAME);
    EXPECT_EQ(getText(app, "ClaveUsuario", exact, sizeof exact, &length), com::DISP_E_UNKNOWNNAME);
    EXPECT_EQ(getText(app, "VersionPrg", exact, sizeof exact, nullptr), com::E_POINTER);
    EXPECT_EQ(getText(app, nullptr, exact, sizeof exact, &length), com::E_INVALIDARG);
    // TypeName can be read but not set, and setting it gives the same code as a name that does not
    // exist.
    EXPECT_EQ(setText(app, "TypeName", "x"), com::DISP_E_UNKNOWNNAME);
    EXPECT_EQ(setText(app, "VersionPrg", nullptr), com::E_INVALIDARG);

    void* field = nullptr;
    ASSERT_EQ(createObject("Velmora.cCampo", &field), com::S_OK);
    EXPECT_EQ(Text(field, "TypeName"), "cCampo");
    // Which names are known depends on the object's class: the same property that works on `app`
    // is unknown on a cCampo.
    EXPECT_EQ(getText(field, "VersionPrg", exact, sizeof exact, &length), com::DISP_E_UNKNOWNNAME);
    EXPECT_EQ(setText(field, "VersionPrg", "1"), com::DISP_E_UNKNOWNNAME);
    release(field);
    release(app);
}

// The registration file as its sections: name -> key -> value ("" for the header comment).
std::map<std::string, std::map<std::string, std::string>> ReadRegistration(const fs::path& file,
                                                                           std::string& firstLine) {
    std::map<std::string, std::map<std::string, std::string>> sections;
    std::ifstream in(file);
    std::string line, section;
    std::getline(in, firstLine);
    while (std::getline(in, line)) {
        // The size test comes first because front() and back() must not be called on an empty
        // line. For "[Server]", eight characters long, substr(1, 6) gives "Server".
        if (line.size() > 1 && line.front() == '[' && line.back() == ']') {
            section = line.substr(1, line.size() - 2);
            EXPECT_EQ(sections.count(section), 0u) << "section twice: " << section;
            // Indexing creates the entry, so a section without keys still counts and a second
            // header of the same name is noticed.
            sections[section];
            continue;
        }
        // Splits at the first '=', so a value may contain more of them. The check cannot be an
        // ASSERT in a function that returns a value, hence the second test before the line is
        // used.
        const auto eq = line.find('=');
        EXPECT_NE(eq, std::string::npos) << line;
        if (eq != std::string::npos) sections[section][line.substr(0, eq)] = line.substr(eq + 1);
    }
    return sections;
}

TEST_F(EntryPoints, RegisterWritesEveryClassAndUnregisterRemovesTheFile) {
    const fs::path file = dir_ / "velmora.reg";
    ASSERT_EQ(registerServer(file.c_str()), com::S_OK);
    ASSERT_TRUE(fs::exists(file));
    EXPECT_FALSE(fs::exists(dir_ / "velmora.reg.tmp"));

    std::string first;
    auto sections = ReadRegistration(file, first);
    EXPECT_EQ(first, com::RegistrationHeader);
    ASSERT_EQ(sections.count("Server"), 1u);
    const std::string library = sections["Server"]["Library"];
    EXPECT_TRUE(fs::path(library).is_absolute()) << library;
    // Compares the files themselves and not the spelling, since the two paths may name the same
    // library in different ways.
    EXPECT_TRUE(fs::equivalent(library, VELMORA_COM_LIBRARY)) << library;
    // Ten creatable classes plus two that are listed but cannot be created.
    EXPECT_EQ(sections["Server"]["Classes"], "12");

    const std::map<std::string, std::string> creatable = {
        {"Velmora.cAplicacion", "yes"}, {"Velmora.cFormulario", "yes"}, {"Velmora.cSeccion", "yes"},
        {"Velmora.cCampos", "yes"},     {"Velmora.cCampo", "yes"},      {"Velmora.TablasPrmt", "yes"},
        {"Velmora.VistasDef", "yes"},   {"Velmora.QuilRutinas", "yes"}, {"Velmora.QuilTipos", "yes"},
        {"Velmora.cParametroGral", "yes"}, {"Velmora.TablaPrmt", "no"}, {"Velmora.VistaDef", "no"},
    };
    // Twelve class sections and the "Server" section make 13, so a class that is not in the table
    // would be noticed as well.
    EXPECT_EQ(sections.size(), creatable.size() + 1);
    for (const auto& [id, yesNo] : creatable) {
        SCOPED_TRACE(id);
        ASSERT_EQ(sections.count(id), 1u);
        EXPECT_EQ(sections[id]["Creatable"], yesNo);
        EXPECT_EQ("Velmora." + sections[id]["Class"], id);
        EXPECT_EQ(sections[id]["Library"], library);
    }

    // Registering again replaces the file with the same content.
    { std::ofstream(file, std::ios::app) << "stale=1\n"; }
    ASSERT_EQ(registerServer(file.c_str()), com::S_OK);
    auto again = ReadRegistration(file, first);
    // The appended "stale=1" fell under the last section. Had the old content been kept, that
    // section would have an extra key and the maps would differ.
    EXPECT_EQ(again, sections);

    EXPECT_EQ(unregisterServer(file.c_str()), com::S_OK);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(unregisterServer(file.c_str()), com::S_FALSE);  // nothing left to remove
}

TEST_F(EntryPoints, RegistrationFailuresAreReportedAndForeignFilesLeftAlone) {
    // The folder must already exist: registering fails and does not create it.
    EXPECT_EQ(registerServer((dir_ / "missing" / "velmora.reg").c_str()), com::SELFREG_E_CLASS);
    EXPECT_FALSE(fs::exists(dir_ / "missing"));
    EXPECT_EQ(registerServer(dir_.c_str()), com::SELFREG_E_CLASS);  // a folder
    EXPECT_TRUE(fs::is_directory(dir_));

    const fs::path foreign = dir_ / "notes.txt";
    { std::ofstream(foreign) << "[Server]\nLibrary=x\n"; }
    // Having a [Server] section and a Library key is not enough for a file to be taken for a
    // registration and deleted.
    EXPECT_EQ(unregisterServer(foreign.c_str()), com::SELFREG_E_CLASS);
    EXPECT_TRUE(fs::exists(foreign));
    EXPECT_EQ(unregisterServer(dir_.c_str()), com::SELFREG_E_CLASS);
    EXPECT_TRUE(fs::is_directory(dir_));
}

} // namespace
