// Program parameters of the application object: declaring them, the value check by type with its
// message, the special names feeding the program values, and the refresh of the default values of
// the fields of the opened forms.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ErrorCapture.h"
#include "forms/FormsFixture.h"
#include "velmora/app/cAplicacion.h"
#include "velmora/app/cParametroGral.h"
#include "velmora/companion/cEntornoDatos.h"
#include "velmora/context/mApp.h"
#include "velmora/fields/cCampo.h"
#include "velmora/fields/cCampos.h"
#include "velmora/forms/cFormulario.h"
#include "velmora/runtime/Collection.h"
#include "velmora/runtime/DateTime.h"
#include "velmora/runtime/Error.h"
#include "velmora/runtime/Regional.h"
#include "velmora/runtime/Variant.h"
#include "velmora/sections/cSeccion.h"
#include "velmora/ui/MsgBoxEnums.h"
#include "velmora/ui/scripted/ScriptedBackend.h"

namespace {

using namespace velmora;
using app::cParametroGral;
using runtime::Variant;
using test::ErrorNumberOf;
using ui::scripted::ScriptedBackend;

// A date with a time of day.
runtime::Date ConHora(int y, int m, int d, int h, int min) {
    // A serial counts days, with the time as a fraction of a day, so the two can simply be added:
    // 8:30 adds 510/1440, about 0.354.
    return runtime::Date{runtime::DateSerial(y, m, d).serial + runtime::TimeSerial(h, min, 0)};
}

// The full line that Describe gives for the message: title in brackets, prompt, button and the
// answer taken from the queue.
constexpr const char* MensajeTipo = "[Velmora] El valor del parametro no concuerda con el Tipo {OK} -> OK";

class ParametrosTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The member app is built before SetUp runs, and building an application resets the shared
        // state. The backend is therefore put in place here, after it.
        context::mApp::Current().Backend = backend;
    }
    void TearDown() override {
        // The regional settings live outside the context state, so Reset alone would not undo a
        // test that switched to Spanish, and later tests would read and write dates day first.
        runtime::Regional::SetCurrent(runtime::Regional::EnglishUS());
        context::mApp::Current().Backend.reset();
        context::mApp::Current().Reset();
    }

    std::vector<std::string> Shown() const {
        std::vector<std::string> lines;
        for (const auto& s : backend->Transcript()) lines.push_back(ScriptedBackend::Describe(s));
        return lines;
    }
    // Reads through app even when a test declared the parameter on another application object.
    // That works because the collection belongs to the shared state and not to one application;
    // only the numbering is separate.
    std::shared_ptr<cParametroGral> Parametro(const std::string& key) const {
        return app.ParametrosPrg()->Item(key).ObjectAs<cParametroGral>();
    }

    std::shared_ptr<ScriptedBackend> backend = std::make_shared<ScriptedBackend>();
    velmora::app::cAplicacion app;
};

// --- The value check by type -------------------------------------------------------------------

enum class Respuesta { Acepta, Mensaje, Error13 };
struct CasoTipo {
    const char* tipo;
    Variant valor;
    // Acepta stores the value silently. Mensaje shows the type message and does not store it.
    // Error13 raises a type mismatch to the caller, with no message shown.
    Respuesta respuesta;
};

// Shared by the declaring and the assigning test, so both paths are held to the same rules. Text
// must convert as a whole: " -7 " passes with its blanks, "12abc" does not. LOGICO has no Mensaje
// case, because text it cannot convert raises an error instead.
std::vector<CasoTipo> CasosTipo() {
    const Variant fecha(runtime::DateSerial(2024, 3, 5));
    return {
        {"NUMERO", Variant(42), Respuesta::Acepta},
        {"NUMERO", Variant("3.5"), Respuesta::Acepta},
        {"NUMERO", Variant(" -7 "), Respuesta::Acepta},
        {"NUMERO", Variant(), Respuesta::Acepta},  // Empty reads as 0
        {"NUMERO", Variant("abc"), Respuesta::Mensaje},
        {"NUMERO", Variant("12abc"), Respuesta::Mensaje},
        {"NUMERO", Variant::Null(), Respuesta::Mensaje},
        {"NUMERO", fecha, Respuesta::Mensaje},
        {"FECHA", Variant("3/5/2024"), Respuesta::Acepta},
        {"FECHA", fecha, Respuesta::Acepta},
        {"FECHA", Variant("mañana"), Respuesta::Mensaje},
        {"FECHA", Variant(45000), Respuesta::Mensaje},  // a number is not a date
        {"LOGICO", Variant("True"), Respuesta::Acepta},
        {"LOGICO", Variant(" false "), Respuesta::Acepta},
        {"LOGICO", Variant(0), Respuesta::Acepta},
        {"LOGICO", Variant("-1"), Respuesta::Acepta},
        {"LOGICO", Variant("si"), Respuesta::Error13},
        {"LOGICO", Variant("Verdadero"), Respuesta::Error13},
        {"TEXTOSL", Variant("lo que sea"), Respuesta::Acepta},
        {"TEXTOSL", Variant::Null(), Respuesta::Acepta},
        // The type names are compared exactly: another spelling checks nothing.
        {"numero", Variant("abc"), Respuesta::Acepta},
        {"Fecha", Variant("abc"), Respuesta::Acepta},
        {"MONEDA", Variant("abc"), Respuesta::Acepta},
    };
}

// A value every type accepts for the parameter's earlier value.
Variant Previo(const std::string& tipo) {
    // The value has to pass the check of its own type, or the declaration that prepares the test
    // would itself be rejected. Names are matched exactly, as in the check, so "numero" gets the
    // text "antes". No rejected value in the table equals the one given here, so a kept value can
    // be told from a new one.
    if (tipo == "NUMERO") return Variant(1);
    if (tipo == "FECHA") return Variant(runtime::DateSerial(2020, 1, 1));
    if (tipo == "LOGICO") return Variant(true);
    return Variant("antes");
}

TEST_F(ParametrosTest, DeclaringChecksTheValueAgainstTheTypeGiven) {
    for (const auto& c : CasosTipo()) {
        SCOPED_TRACE(std::string(c.tipo) + " " + c.valor.TypeName());
        velmora::app::cAplicacion nueva;  // a fresh collection each time
        backend->Clear();
        // An answer is queued only where a message is expected, so that none is left over for a
        // later case.
        if (c.respuesta == Respuesta::Mensaje) backend->QueueAnswer(ui::vbOK);
        if (c.respuesta == Respuesta::Error13) {
            EXPECT_EQ(ErrorNumberOf([&] { nueva.AddParametro("P", c.tipo, "", c.valor); }), 13);
            continue;
        }
        // False is returned for accepted and rejected values alike, so the result does not tell a
        // caller whether the value was stored; the checks below look at the message and at Valor.
        EXPECT_FALSE(nueva.AddParametro("P", c.tipo, "", c.valor));
        auto p = Parametro("P");
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->Tipo, c.tipo);
        if (c.respuesta == Respuesta::Acepta) {
            EXPECT_TRUE(Shown().empty());
            EXPECT_EQ(p->Valor, c.valor);
        } else {
            // Rejected, yet declared, with an Empty value.
            EXPECT_EQ(Shown(), std::vector<std::string>{MensajeTipo});
            EXPECT_TRUE(p->Valor.IsEmpty());
            EXPECT_EQ(nueva.ParametrosPrg()->Count(), 1);
        }
    }
}

TEST_F(ParametrosTest, AssigningChecksTheValueAgainstTheStoredTypeAndKeepsTheOldOneOnRejection) {
    for (const auto& c : CasosTipo()) {
        SCOPED_TRACE(std::string(c.tipo) + " " + c.valor.TypeName());
        velmora::app::cAplicacion nueva;
        const Variant previo = Previo(c.tipo);
        // Declares the parameter with a good value first. Clear then empties the transcript, so
        // that only the assignment is counted.
        nueva.AddParametro("P", c.tipo, "", previo);
        backend->Clear();
        if (c.respuesta == Respuesta::Mensaje) backend->QueueAnswer(ui::vbOK);
        if (c.respuesta == Respuesta::Error13) {
            EXPECT_EQ(ErrorNumberOf([&] { nueva.ParametroPrg("P", c.valor); }), 13);
        } else {
            nueva.ParametroPrg("P", c.valor);
        }
        EXPECT_EQ(Shown().size(), c.respuesta == Respuesta::Mensaje ? 1u : 0u);
        // Covers the error case too: after error 13 the earlier value is still in place, just as
        // after the message.
        EXPECT_EQ(nueva.ParametroPrg("P"), c.respuesta == Respuesta::Acepta ? c.valor : previo);
    }
}

// --- Declaring ---------------------------------------------------------------------------------

TEST_F(ParametrosTest, ASecondDeclarationChangesOnlyWhatIsGivenAndKeepsItsPlace) {
    EXPECT_FALSE(app.AddParametro("TASA", "NUMERO", "0.00", Variant(19)));
    EXPECT_FALSE(app.AddParametro("NOTA", "", "", Variant("x")));
    // The pointers are kept over the later declarations. Changes seen through them prove that the
    // existing object is updated in place.
    auto tasa = Parametro("TASA");
    auto nota = Parametro("NOTA");
    ASSERT_NE(tasa, nullptr);
    ASSERT_NE(nota, nullptr);
    EXPECT_EQ(tasa->ID(), "TASA");
    EXPECT_EQ(tasa->Index, 1);
    EXPECT_EQ(tasa->Formato, "0.00");
    EXPECT_EQ(nota->Index, 2);
    EXPECT_EQ(nota->Tipo, "TEXTOSL");  // an empty type on a new parameter

    // Empty type and format keep what the parameter has; the value is checked against the empty
    // argument, which accepts anything, not against the stored NUMERO.
    EXPECT_FALSE(app.AddParametro("TASA", "", "", Variant("abc")));
    EXPECT_TRUE(backend->Transcript().empty());
    EXPECT_EQ(tasa->Tipo, "NUMERO");
    EXPECT_EQ(tasa->Formato, "0.00");
    EXPECT_EQ(tasa->Valor, Variant("abc"));
    EXPECT_EQ(tasa->Index, 1);
    EXPECT_EQ(app.ParametrosPrg()->Count(), 2);
    EXPECT_EQ(Parametro("TASA"), tasa);  // the same object, not a new one

    // Given arguments replace type, format and value together. The date is checked against the
    // FECHA passed now; against the stored NUMERO it would have been refused.
    EXPECT_FALSE(app.AddParametro("TASA", "FECHA", "dd/mm/yyyy", Variant(runtime::DateSerial(2024, 1, 2))));
    EXPECT_EQ(tasa->Tipo, "FECHA");
    EXPECT_EQ(tasa->Formato, "dd/mm/yyyy");
    EXPECT_EQ(tasa->Valor, Variant(runtime::DateSerial(2024, 1, 2)));

    // A TEXTOSL parameter takes any value afterwards.
    app.ParametroPrg("NOTA", Variant(runtime::DateSerial(2024, 5, 6)));
    app.ParametroPrg("NOTA", Variant::Null());
    EXPECT_TRUE(app.ParametroPrg("NOTA").IsNull());
    EXPECT_TRUE(backend->Transcript().empty());

    // Re-declaring used no number: the next new one is the third.
    app.AddParametro("OTRO", "", "", Variant());
    EXPECT_EQ(Parametro("OTRO")->Index, 3);
    // Keys of the collection ignore letter case.
    EXPECT_EQ(Parametro("tasa"), tasa);
}

// Index numbers come from a counter in each application, while the collection is shared. After A
// and B, app stands at 2; creating otra empties the collection but not that counter. C is otra's
// first and D is app's third, so the two entries carry 1 and 3, and an Index is not a position in
// the collection.
TEST_F(ParametrosTest, EachApplicationObjectNumbersItsOwnParameters) {
    app.AddParametro("A", "", "", Variant());
    app.AddParametro("B", "", "", Variant());
    velmora::app::cAplicacion otra;  // resets the shared collection, has its own counter
    EXPECT_EQ(app.ParametrosPrg()->Count(), 0);
    otra.AddParametro("C", "", "", Variant());
    app.AddParametro("D", "", "", Variant());
    EXPECT_EQ(Parametro("C")->Index, 1);
    EXPECT_EQ(Parametro("D")->Index, 3);
    EXPECT_EQ(otra.ParametrosPrg()->Count(), 2);
}

TEST_F(ParametrosTest, TheIndexIsAByteSoThe256thNewParameterOverflows) {
    for (int i = 1; i <= 255; ++i) app.AddParametro("P" + std::to_string(i), "", "", Variant(i));
    EXPECT_EQ(Parametro("P255")->Index, 255);
    // 255 is the highest value a byte holds. The error comes before the parameter joins the
    // collection, so the count below stays at 255.
    EXPECT_EQ(ErrorNumberOf([&] { app.AddParametro("P256", "", "", Variant()); }), runtime::err::Overflow);
    EXPECT_EQ(app.ParametrosPrg()->Count(), 255);
    // Existing ones can still be declared again.
    app.AddParametro("P7", "NUMERO", "", Variant(70));
    EXPECT_EQ(app.ParametroPrg("P7"), Variant(70));
}

// --- Reading and names -------------------------------------------------------------------------

TEST_F(ParametrosTest, NamesAreComparedExactlyAndTheFirstMatchWins) {
    app.AddParametro("Mes", "", "", Variant("marzo"));
    EXPECT_EQ(app.ParametroPrg("Mes"), Variant("marzo"));

    backend->QueueAnswer(ui::vbOK);
    // Reading an undeclared name shows a message and gives Empty, whereas assigning one is silent.
    // A caller that mistypes a name therefore notices it only on reading.
    EXPECT_TRUE(app.ParametroPrg("MES").IsEmpty());
    EXPECT_EQ(Shown(), std::vector<std::string>{"[Velmora] El Parametro << MES >> No se ha definido {OK} -> OK"});
    // Assigning a name nobody declared stops silently.
    app.ParametroPrg("MES", Variant("abril"));
    EXPECT_EQ(backend->Transcript().size(), 1u);
    EXPECT_EQ(app.ParametroPrg("Mes"), Variant("marzo"));
    // The collection's keys ignore letter case, so "MES" cannot join beside "Mes".
    EXPECT_EQ(ErrorNumberOf([&] { app.AddParametro("MES", "", "", Variant()); }), runtime::err::DuplicateKey);

    // Entries a host put in directly: one that is not a parameter is passed over; of two with the
    // same ID the first wins, for reading and for assigning.
    app.ParametrosPrg()->Add(Variant("no es un parametro"), "Raro");
    auto primero = std::make_shared<cParametroGral>();
    auto segundo = std::make_shared<cParametroGral>();
    // The ID is the same for both while the keys k1 and k2 differ. This shows that the search
    // walks the entries and compares IDs instead of asking the collection for a key.
    primero->ID("DUP");
    segundo->ID("DUP");
    primero->Valor = Variant(1);
    segundo->Valor = Variant(2);
    app.ParametrosPrg()->Add(Variant(primero), "k1");
    app.ParametrosPrg()->Add(Variant(segundo), "k2");
    EXPECT_EQ(app.ParametroPrg("DUP"), Variant(1));
    app.ParametroPrg("DUP", Variant(3));
    EXPECT_EQ(primero->Valor, Variant(3));
    EXPECT_EQ(segundo->Valor, Variant(2));
    backend->QueueAnswer(ui::vbOK);
    // "Raro" exists as a key, but its entry is plain text with no ID, so the name counts as
    // undefined.
    EXPECT_TRUE(app.ParametroPrg("Raro").IsEmpty());
    EXPECT_EQ(Shown().back(), "[Velmora] El Parametro << Raro >> No se ha definido {OK} -> OK");
}

// --- The special names -------------------------------------------------------------------------

TEST_F(ParametrosTest, TheFiveSpecialNamesFeedTheProgramValuesWithoutBeingDeclared) {
    // These names write straight into the shared program state. They are matched without regard to
    // letter case, unlike declared parameters, and leave the collection empty. As they are not
    // declared, the assignment then ends silently.
    auto& s = context::mApp::Current();
    app.ParametroPrg("MesAbierto", Variant("2024-04"));
    EXPECT_EQ(s.MesAbierto, "2024-04");
    app.ParametroPrg("mesabierto", Variant(202405));
    EXPECT_EQ(s.MesAbierto, "202405");
    app.ParametroPrg("PUESTO", Variant("12"));
    EXPECT_EQ(s.PuestoActual, 12);
    app.ParametroPrg("Puesto", Variant(2.5));  // halves to even
    EXPECT_EQ(s.PuestoActual, 2);
    app.ParametroPrg("puesto", Variant(255));
    EXPECT_EQ(s.PuestoActual, 255);
    app.ParametroPrg("NomPuesto", Variant("Caja 1 - Principal"));
    EXPECT_EQ(s.NomPuesto, "Caja 1 - Principal");
    // The text is read under the English settings, month first: 6 March, not 3 June.
    app.ParametroPrg("FechaProg", Variant("3/6/2024"));
    EXPECT_EQ(s.FechaProg, runtime::DateSerial(2024, 3, 6));
    app.ParametroPrg("FECHAPROG", Variant(ConHora(2024, 3, 7, 8, 30)));
    EXPECT_EQ(s.FechaProg, ConHora(2024, 3, 7, 8, 30));
    app.ParametroPrg("sucursal", Variant(3));
    EXPECT_EQ(s.SucursalActual, 3);
    app.ParametroPrg("SUCURSAL", Variant("-2"));
    EXPECT_EQ(s.SucursalActual, -2);
    // Only the exact names count.
    app.ParametroPrg("SUCURSAL ", Variant(9));
    app.ParametroPrg("PUESTOS", Variant(9));
    EXPECT_EQ(s.SucursalActual, -2);
    EXPECT_EQ(s.PuestoActual, 255);

    EXPECT_EQ(app.ParametrosPrg()->Count(), 0);
    EXPECT_TRUE(backend->Transcript().empty());
}

TEST_F(ParametrosTest, AValueASpecialNameCannotConvertFailsAndChangesNothing) {
    // Known starting values, so that the checks at the end can tell an untouched value from one
    // that was reset.
    auto& s = context::mApp::Current();
    s.MesAbierto = "2024-03";
    s.PuestoActual = 1;
    s.NomPuesto = "Caja";
    s.FechaProg = runtime::DateSerial(2024, 3, 5);
    s.SucursalActual = 1;
    // Declared so that the last check can see whether a failed conversion still went on to the
    // parameter of the same name.
    app.AddParametro("PUESTO", "", "", Variant(1));
    struct Caso {
        const char* nombre;
        Variant valor;
        int error;
    };
    // 256 and -1 lie on either side of the 0 to 255 that PuestoActual takes, and 40000 is beyond a
    // signed 16-bit number. 1e7 days passes the last date a serial can express, 2958465 for the
    // end of 9999. Null has no text form, so the two text values refuse it.
    const Caso casos[] = {
        {"PUESTO", Variant(256), runtime::err::Overflow},
        {"PUESTO", Variant(-1), runtime::err::Overflow},
        {"PUESTO", Variant("uno"), runtime::err::TypeMismatch},
        {"SUCURSAL", Variant(40000), runtime::err::Overflow},
        {"SUCURSAL", Variant("norte"), runtime::err::TypeMismatch},
        {"FECHAPROG", Variant("no es fecha"), runtime::err::TypeMismatch},
        {"FECHAPROG", Variant(1e7), runtime::err::Overflow},
        {"MESABIERTO", Variant::Null(), runtime::err::InvalidUseOfNull},
        {"NOMPUESTO", Variant::Null(), runtime::err::InvalidUseOfNull},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(ErrorNumberOf([&] { app.ParametroPrg(c.nombre, c.valor); }), c.error);
    }
    EXPECT_EQ(s.MesAbierto, "2024-03");
    EXPECT_EQ(s.PuestoActual, 1);
    EXPECT_EQ(s.NomPuesto, "Caja");
    EXPECT_EQ(s.FechaProg, runtime::DateSerial(2024, 3, 5));
    EXPECT_EQ(s.SucursalActual, 1);
    EXPECT_EQ(app.ParametroPrg("PUESTO"), Variant(1));  // the declared one was not reached
}

// An assignment first sets the program value and only then checks the declared parameter's type.
// The two can therefore part ways: "2024-05" is a valid month text but not a number, so MesAbierto
// takes it while the parameter keeps 202403.
TEST_F(ParametrosTest, ADeclaredSpecialNameSetsTheProgramValueBeforeItsOwnTypeCheck) {
    auto& s = context::mApp::Current();
    // Declaring does not touch the program values.
    app.AddParametro("PUESTO", "NUMERO", "", Variant(5));
    app.AddParametro("MESABIERTO", "NUMERO", "", Variant(202403));
    // Still at its initial value: a declaration stores the parameter and does not feed the program
    // value, so a host has to assign it once more for that.
    EXPECT_EQ(s.PuestoActual, 0);
    EXPECT_EQ(s.MesAbierto, "");

    app.ParametroPrg("PUESTO", Variant(6));
    EXPECT_EQ(s.PuestoActual, 6);
    EXPECT_EQ(app.ParametroPrg("PUESTO"), Variant(6));

    // The program value takes the text; the NUMERO parameter refuses it.
    backend->QueueAnswer(ui::vbOK);
    app.ParametroPrg("MESABIERTO", Variant("2024-05"));
    EXPECT_EQ(s.MesAbierto, "2024-05");
    EXPECT_EQ(app.ParametroPrg("MESABIERTO"), Variant(202403));
    EXPECT_EQ(Shown(), std::vector<std::string>{MensajeTipo});
}

// --- ActualizarVarGen --------------------------------------------------------------------------

class ActualizarVarGenTest : public ParametrosTest {
protected:
    // A field following `variable`, with a stale default.
    static std::shared_ptr<fields::cCampo> Campo(fields::cCampos& campos, const std::string& nombre,
                                                 const std::string& variable) {
        // The returned pointer is the object in the collection, so a test can watch its default
        // change. ValorPred starts with a text that no program value produces, and the ID doubles
        // as the key, so names must differ within one collection.
        auto c = std::make_shared<fields::cCampo>();
        c->ID("F-" + nombre);
        c->Nombre = nombre;
        c->VariableVP = variable;
        c->ValorPred = "viejo";
        campos.Add(Variant(c), Variant(c->ID()));
        return c;
    }
    // Puts the form directly among the opened ones, without AddForm, so no permission rows or
    // configuration are needed. TieneSub decides whether the refresh visits the detail fields.
    std::shared_ptr<forms::cFormulario> Abrir(const std::string& id, bool conDetalle) {
        auto f = std::make_shared<forms::cFormulario>();
        f->ID(id);
        f->SeccionM()->TieneSub = conDetalle;
        app.FormsAbiertos()->Add(Variant(f), id);
        return f;
    }
};

TEST_F(ActualizarVarGenTest, TheMasterAndDetailFieldsOfEveryOpenedFormFollowTheProgramValues) {
    auto& s = context::mApp::Current();
    // Written directly into the state, which by itself changes no field; the values show up with
    // the next refresh.
    s.MesAbierto = "2024-03";
    s.PuestoActual = 1;

    // Form A covers what is refreshed: master fields and, because it has a sub-form, detail
    // fields, with the variable names in any letter case. The fields with other names or none, and
    // the one in the items section, must keep their old default.
    auto a = Abrir("A", true);
    auto mes = Campo(*a->Campos(1), "Mes", "@MES");
    auto mesMinus = Campo(*a->Campos(1), "Mes2", "@mes");
    auto puesto = Campo(*a->Campos(1), "Puesto", "@PUESTO");
    auto fecha = Campo(*a->Campos(1), "Fecha", "@FECHASESION");
    auto fechaProg = Campo(*a->Campos(1), "FechaP", "@FECHAPROG");  // not a refreshed name
    auto otro = Campo(*a->Campos(1), "Otro", "@OTRO");
    auto nada = Campo(*a->Campos(1), "Nada", "");
    auto detMes = Campo(*a->Campos(2), "DMes", "@MES");
    auto detFecha = Campo(*a->Campos(2), "DFecha", "@FechaSesion");
    auto items = Campo(*a->SeccionIT()->Campos(), "IMes", "@MES");  // never visited
    auto b = Abrir("B", false);
    auto bFecha = Campo(*b->Campos(1), "Fecha", "@FECHASESION");
    auto bDetalle = Campo(*b->Campos(2), "DMes", "@MES");  // no sub-form: not visited
    forms::cFormulario cerrado;                               // not in the opened forms
    auto cMes = Campo(*cerrado.Campos(1), "Mes", "@MES");

    // One assignment refreshes all the followed variables, not just the one assigned. The month
    // and station fields thus change here too, to the values put in the state above.
    app.ParametroPrg("FECHAPROG", Variant(runtime::DateSerial(2024, 4, 1)));
    for (const auto& c : {fecha, detFecha, bFecha}) EXPECT_EQ(c->ValorPred, "4/1/2024") << c->ID();
    for (const auto& c : {mes, mesMinus, detMes}) EXPECT_EQ(c->ValorPred, "2024-03") << c->ID();
    EXPECT_EQ(puesto->ValorPred, "1");
    for (const auto& c : {fechaProg, otro, nada, items, bDetalle, cMes}) EXPECT_EQ(c->ValorPred, "viejo") << c->ID();

    app.ParametroPrg("MESABIERTO", Variant("2024-04"));
    for (const auto& c : {mes, mesMinus, detMes}) EXPECT_EQ(c->ValorPred, "2024-04") << c->ID();
    // A number is written into the default as plain text, here "200".
    app.ParametroPrg("Puesto", Variant(200));
    EXPECT_EQ(puesto->ValorPred, "200");

    // Every assignment refreshes, whatever the name; a direct call too.
    s.MesAbierto = "2024-05";
    // The name is neither special nor declared, so nothing is stored, yet the refresh still runs
    // and picks up the month changed directly in the state.
    app.ParametroPrg("CUALQUIERA", Variant(1));
    EXPECT_EQ(mes->ValorPred, "2024-05");
    s.PuestoActual = 7;
    app.ActualizarVarGen();
    EXPECT_EQ(puesto->ValorPred, "7");
    for (const auto& c : {fechaProg, otro, nada, items, bDetalle, cMes}) EXPECT_EQ(c->ValorPred, "viejo") << c->ID();
}

TEST_F(ActualizarVarGenTest, TheSessionDateIsWrittenInTheShortDateFormWithoutItsTime) {
    auto a = Abrir("A", false);
    auto fecha = Campo(*a->Campos(1), "Fecha", "@FECHASESION");
    app.ParametroPrg("FECHAPROG", Variant(ConHora(2024, 4, 2, 10, 30)));
    // The default drops 10:30, though FechaProg itself keeps the time of day.
    EXPECT_EQ(fecha->ValorPred, "4/2/2024");
    // Changing the settings does not rewrite defaults already made. They follow at the next
    // refresh, called here directly, and come out day first with two digits.
    runtime::Regional::SetCurrent(runtime::Regional::Spanish());
    app.ActualizarVarGen();
    EXPECT_EQ(fecha->ValorPred, "02/04/2024");
}

// The sample form CLIENTES loaded from the database and opened: its @FECHAPROG, @PUESTO and @MES
// fields follow the parameters.
class ActualizarVarGenDbTest : public formstest::FormsDbTest {};

TEST_F(ActualizarVarGenDbTest, ALoadedFormFollowsTheParameters) {
    velmora::app::cAplicacion aplicacion;  // resets the library-wide state: give it the database again
    aplicacion.EntornoDatos(std::make_shared<companion::cEntornoDatos>(cn));
    aplicacion.FormsRS(PermissionRows("admin"));
    // Set before the form is loaded, so that CargarConf already finds them: FechaIngreso starts
    // with 3/5/2024 although the form is not yet among the opened ones.
    aplicacion.ParametroPrg("FECHAPROG", Variant(runtime::DateSerial(2024, 3, 5)));
    aplicacion.ParametroPrg("PUESTO", Variant(1));
    aplicacion.ParametroPrg("MESABIERTO", Variant("2024-03"));

    auto f = NewForm();
    ASSERT_TRUE(f->CargarConf("CLIENTES"));
    auto& campos = *f->Campos(1);
    // Checked first, because the following lines dereference the field.
    ASSERT_NE(campos.Item(Variant("CLIENTES-FechaIngreso")), nullptr);
    EXPECT_EQ(campos.Item(Variant("CLIENTES-FechaIngreso"))->ValorPred, "3/5/2024");
    // Loading does not register the form. Without this step the assignments below would leave its
    // fields at the values they were loaded with.
    aplicacion.FormsAbiertos()->Add(Variant(f), "CLIENTES");

    aplicacion.ParametroPrg("FECHAPROG", Variant("3/8/2024"));
    aplicacion.ParametroPrg("PUESTO", Variant(4));
    aplicacion.ParametroPrg("MESABIERTO", Variant("2024-04"));
    EXPECT_EQ(campos.Item(Variant("CLIENTES-FechaIngreso"))->ValorPred, "3/8/2024");
    EXPECT_EQ(campos.Item(Variant("CLIENTES-PuestoRegistro"))->ValorPred, "4");
    EXPECT_EQ(campos.Item(Variant("CLIENTES-MesRegistro"))->ValorPred, "2024-04");
    // Ciudad and CupoCredito follow none of the assigned values, so their loaded defaults must
    // come through all the refreshes unchanged.
    EXPECT_EQ(campos.Item(Variant("CLIENTES-Ciudad"))->ValorPred, "Bogotá");
    EXPECT_EQ(campos.Item(Variant("CLIENTES-CupoCredito"))->ValorPred, "0");
}

} // namespace
