/*
 * Checks that application objects are thin views on one state per thread. Creating an object
 * resets the shared values of its own thread, so two objects on one thread see each other's user,
 * connection and parameter lists, while another thread sees none of them. Members such as
 * IdxFormLoad belong to the single object. Because the state outlives the objects, each test
 * either creates an application object before relying on a value or first writes the values it
 * expects to be reset.
 */
#include "velmora/app/cAplicacion.h"

#include <gtest/gtest.h>

#include <thread>

#include "ado/TestDatabase.h"
#include "velmora/ado/Connection.h"
#include "velmora/app/cAplicacionEvents.h"
#include "velmora/companion/ArchivoConf.h"
#include "velmora/companion/cEntornoDatos.h"
#include "velmora/companion/cParametros.h"
#include "velmora/context/mApp.h"
#include "velmora/runtime/Collection.h"
#include "velmora/runtime/Error.h"

namespace {

using namespace velmora;

TEST(cAplicacion, CreationResetsTheThreadsState) {
    // The reference is taken before the object is created and read afterwards, so the reset must
    // change this same state and not put another in its place.
    auto& state = context::mApp::Current();
    state.VersionPrg = "9.9";
    state.ModoDepuracion = true;
    state.CN = std::make_shared<ado::Connection>();
    state.ParametrosPrg->Add(runtime::Variant(1), "X");
    state.OpcionError = 4;

    app::cAplicacion a;
    EXPECT_EQ(a.VersionPrg(), "3.0");
    EXPECT_FALSE(a.ModoDepuracion());
    EXPECT_EQ(a.CN(), nullptr);
    // The parameter lists must exist after a reset, but empty. Connection, environment and form
    // references become null instead.
    ASSERT_NE(a.ParametrosPrg(), nullptr);
    EXPECT_EQ(a.ParametrosPrg()->Count(), 0);
    ASSERT_NE(a.ParametrosAPP(), nullptr);
    EXPECT_EQ(a.ParametrosAPP()->NumParametros(), 0);
    EXPECT_EQ(a.IdxFormLoad, 0);
    EXPECT_EQ(a.FormLoad, nullptr);
    EXPECT_EQ(a.EntornoDatos(), nullptr);
    EXPECT_EQ(a.FormsRS(), nullptr);
    EXPECT_EQ(state.OpcionError, 0);
    EXPECT_EQ(state.PuestoActual, 0);
    EXPECT_EQ(state.FechaProg.serial, 0.0);
    EXPECT_EQ(a.ArchivoConfig, "");
    ASSERT_NE(a.FormsAbiertos(), nullptr);
    EXPECT_EQ(a.FormsAbiertos()->Count(), 0);
}

TEST(cAplicacion, TwoObjectsOnOneThreadShareTheStateAndANewOneResetsIt) {
    app::cAplicacion first;
    first.NombreUsuario("ana");
    first.ClaveUsuario("clave");
    first.AppPath("/opt/app");
    first.ModoDepuracion(true);
    auto cn = std::make_shared<ado::Connection>();
    first.CN(cn);

    app::cAplicacion second;  // creation resets what the first one set, for both
    EXPECT_FALSE(first.ModoDepuracion());
    EXPECT_EQ(first.CN(), nullptr);
    EXPECT_EQ(first.VersionPrg(), "3.0");

    second.NombreUsuario("luis");
    second.ModoDepuracion(true);
    second.CN(cn);
    second.VersionPrg("3.2");
    EXPECT_EQ(first.NombreUsuario(), "luis");
    EXPECT_TRUE(first.ModoDepuracion());
    EXPECT_EQ(first.CN(), cn);
    EXPECT_EQ(first.VersionPrg(), "3.2");
    // The same pointer on both sides shows that the list itself is shared, not just equal
    // contents.
    EXPECT_EQ(first.ParametrosPrg(), second.ParametrosPrg());
    // Members of each object stay its own.
    first.IdxFormLoad = 7;
    EXPECT_EQ(second.IdxFormLoad, 0);
    EXPECT_NE(first.FormsAbiertos(), second.FormsAbiertos());
}

TEST(cAplicacion, AnotherThreadHasItsOwnState) {
    app::cAplicacion here;
    here.NombreUsuario("ana");
    here.ModoDepuracion(true);
    // Both start values differ from the expected ones, so the test fails if the thread does not
    // write them.
    std::string seenUser = "unset";
    bool seenDebug = true;
    std::thread t([&] {
        seenUser = context::mApp::Current().NombreUsuario;
        seenDebug = context::mApp::Current().ModoDepuracion;
        app::cAplicacion there;
        there.NombreUsuario("otro");
    });
    // The join comes before the results are read, so there is no data race. By then the other
    // thread has also created and used its own object, which must not have changed this one.
    t.join();
    EXPECT_EQ(seenUser, "");
    EXPECT_FALSE(seenDebug);
    EXPECT_EQ(here.NombreUsuario(), "ana");
    EXPECT_TRUE(here.ModoDepuracion());
}

TEST(cAplicacion, EntornoDatosGivesTheConnectionAndCNCanReplaceIt) {
    auto cn = dbtest::TestDatabase::Instance().Connect();
    auto entorno = std::make_shared<companion::cEntornoDatos>(cn);
    app::cAplicacion a;
    a.EntornoDatos(entorno);
    EXPECT_EQ(a.EntornoDatos(), entorno);
    // Setting the environment also sets the application's connection. The link works in that
    // direction only: replacing CN later leaves the environment's connection as it was.
    EXPECT_EQ(a.CN(), cn);

    auto other = dbtest::TestDatabase::Instance().Connect();
    a.CN(other);
    EXPECT_EQ(a.CN(), other);
    EXPECT_EQ(a.EntornoDatos()->Conexion(), cn);  // the loaders' connection is untouched

    // Assigning null has an effect although it raises an error: the environment is cleared first,
    // then ObjectNotSet is raised, and CN keeps the connection it had.
    try {
        a.EntornoDatos(nullptr);
        FAIL() << "no error";
    } catch (const runtime::Error& e) {
        EXPECT_EQ(e.Number(), runtime::err::ObjectNotSet);
    }
    EXPECT_EQ(a.EntornoDatos(), nullptr);
    EXPECT_EQ(a.CN(), other);
}

TEST(cAplicacion, CompanionGlobalsAreCreatedOnFirstUseAndSurviveAReset) {
    auto& state = context::mApp::Current();
    // The address is kept to show that the reset leaves the very same object in place, along with
    // the path set in it.
    companion::ArchivoConf* archivo = &state.ArchivoConf();
    archivo->FijarRuta("/tmp");
    app::cAplicacion a;
    EXPECT_EQ(&state.ArchivoConf(), archivo);
    EXPECT_EQ(state.ArchivoConf().Ruta(), "/tmp");
}

// Answers one event by setting its reference argument, which is how a listener passes a decision
// back to the caller.
struct Recorder : app::cAplicacionEvents {
    int calls = 0;
    void VerificarConexion(bool& Cancel) override {
        ++calls;
        Cancel = true;
    }
};

TEST(cAplicacion, EventsDefaultToNothingAndWriteThroughTheirArguments) {
    // The base class can be used directly: its handlers leave their arguments alone, so an event
    // nobody answers cancels nothing.
    app::cAplicacionEvents none;
    std::string code = "CLIENTES", file, usos;
    bool distinguir = false, cancel = false;
    none.BuscarConf(code, file, distinguir, usos, cancel);
    EXPECT_EQ(code, "CLIENTES");
    EXPECT_FALSE(cancel);

    app::cAplicacion a;
    auto recorder = std::make_shared<Recorder>();
    a.Events(recorder);
    bool c = false;
    a.Events()->VerificarConexion(c);
    EXPECT_TRUE(c);
    EXPECT_EQ(recorder->calls, 1);
}

} // namespace
