// Record editing: the choice of key table, the EsNuevo / Editado flags of the key tables and the
// values and modified flags of the fields.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ErrorCapture.h"
#include "SeccionTestSupport.h"
#include "velmora/fields/TablaPrmt.h"
#include "velmora/fields/TablasPrmt.h"

namespace velmora::sections {
namespace {

using runtime::Variant;
using runtime::VarType;
using test::Campo;
using test::SeccionCon;

// Two key tables (Clientes with Codigo, detalle with IdDet) and a field that is not stored.
class EdicionTest : public test::SeccionTest {
protected:
    // The base SetUp runs first because the ui that the tests read comes from the base fixture.
    // The field list is varied on purpose: Saldo spells its table CLIENTES while its neighbours
    // say Clientes, and Libre has neither table nor column, so a test can tell which fields an
    // operation reaches.
    void SetUp() override {
        SeccionTest::SetUp();
        s = SeccionCon("CLI", {
                                  {"Codigo", "TEXTO", "Clientes", "codigo", "LLAVE", ""},
                                  {"Nombre", "TEXTO", "Clientes", "nombre", "", "Sin nombre"},
                                  {"Activo", "LOGICO", "Clientes", "activo", "", "sí"},
                                  {"Saldo", "NUMERO", "CLIENTES", "saldo", "", ""},
                                  {"IdDet", "NUMERO", "detalle", "iddet", "LLAVE", "7"},
                                  {"Cant", "NUMERO", "detalle", "cant", "", "1"},
                                  {"Libre", "TEXTO", "", "", "", "x"},
                              });
        // Key tables come from the LLAVE rows, so seven fields give two tables, Clientes from
        // Codigo and detalle from IdDet. A fatal failure here also keeps the test body from
        // running on null pointers.
        ASSERT_EQ(s->Campos()->Tbls()->Count(), 2);
        // The lookup in lower case finds the table registered as "Clientes", so keys are matched
        // ignoring case.
        clientes = s->Campos()->Tbls()->Item(Variant("clientes"));
        detalle = s->Campos()->Tbls()->Item(Variant("detalle"));
        ASSERT_TRUE(clientes && detalle);
    }

    // Writes a value as the host does (marks the field modified).
    void Escribir(const std::string& nombre, Variant v) { Campo(*s, nombre)->ValorActual(std::move(v)); }
    const Variant& Valor(const std::string& nombre) { return Campo(*s, nombre)->ValorActual(); }
    bool Modificado(const std::string& nombre) { return Campo(*s, nombre)->FueModificado; }

    // A record set with the columns CODIGO, nombre and Activo (not Saldo) and one row.
    static std::shared_ptr<ado::Recordset> Registro() {
        // Columns are appended before Open, because the record set is built in memory and its
        // structure must exist before rows are added. It has no column for Saldo or IdDet; a load
        // from it gives those fields Null.
        auto rs = std::make_shared<ado::Recordset>();
        rs->Fields()->Append("CODIGO", ado::adVarChar, 10);
        rs->Fields()->Append("nombre", ado::adVarChar, 50);
        rs->Fields()->Append("Activo", ado::adBoolean);
        // Cant belongs to detalle, not to Clientes. With this column one record can show both
        // behaviours: EditarRegistro on clientes leaves Cant alone, while CancelarTodo loads 2.5
        // into it.
        rs->Fields()->Append("Cant", ado::adDouble);
        rs->Open();
        // The values go into the row opened by AddNew, and Update stores it and leaves it as the
        // current row. CancelarTodo can therefore be given the result without a move.
        rs->AddNew();
        rs->SetValue("CODIGO", Variant("C01"));
        rs->SetValue("nombre", Variant("Ana"));
        rs->SetValue("Activo", Variant(true));
        rs->SetValue("Cant", Variant(2.5));
        rs->Update();
        return rs;
    }

    std::shared_ptr<cSeccion> s;
    // These point to the section's own key tables, not to copies, so the flags read through them
    // show what the last operation on s did.
    std::shared_ptr<fields::TablaPrmt> clientes, detalle;
};

// The table name is an in and out argument: an empty one selects the first registered key table
// and is overwritten with that table's name.
TEST_F(EdicionTest, NuevoRegistroWithoutNameTakesTheFirstTableAndWritesItsNameBack) {
    // Written and marked beforehand, so that the checks below can show that the reset stops at the
    // fields of the chosen table. Cant belongs to detalle and Libre to no table.
    Escribir("Cant", Variant(5.0));
    Escribir("Libre", Variant("host"));
    std::string tabla;
    s->NuevoRegistro(tabla);
    EXPECT_EQ(tabla, "Clientes");  // the name as registered
    EXPECT_TRUE(clientes->EsNuevo);
    EXPECT_FALSE(clientes->Editado);
    EXPECT_FALSE(detalle->EsNuevo);
    // The table's fields (TablaAct compared ignoring case) get their defaults, unmodified.
    EXPECT_EQ(Valor("Codigo"), Variant(""));
    EXPECT_EQ(Valor("Nombre"), Variant("Sin nombre"));
    // For a LOGICO field the default is converted, not copied: the word "sí" becomes the 16-bit
    // number -1.
    EXPECT_EQ(Valor("Activo"), Variant(std::int16_t{-1}));
    // Saldo has a blank default, which for a NUMERO field becomes "0". It is reset along with
    // Clientes although its definition says CLIENTES.
    EXPECT_EQ(Valor("Saldo"), Variant("0"));  // the default as text
    for (const char* n : {"Codigo", "Nombre", "Activo", "Saldo"}) EXPECT_FALSE(Modificado(n)) << n;
    // Other tables' fields keep value and flag.
    EXPECT_EQ(Valor("Cant"), Variant(5.0));
    EXPECT_TRUE(Modificado("Cant"));
    EXPECT_EQ(Valor("Libre"), Variant("host"));
    EXPECT_TRUE(Modificado("Libre"));
    EXPECT_TRUE(ui->Transcript().empty());

    // The overload without argument does the same.
    auto otra = SeccionCon("X", {{"K", "TEXTO", "t", "k", "LLAVE", "d"}});
    otra->NuevoRegistro();
    EXPECT_TRUE(otra->Campos()->Tbls()->Item(Variant("t"))->EsNuevo);
    EXPECT_EQ(Campo(*otra, "K")->ValorActual(), Variant("d"));
}

// A name that is given is matched ignoring case but not rewritten: "DETALLE" finds detalle and
// stays in capitals, unlike the empty name, which is filled in.
TEST_F(EdicionTest, NuevoRegistroByNameIgnoresCaseAndLeavesTheArgument) {
    std::string tabla = "DETALLE";
    s->NuevoRegistro(tabla);
    EXPECT_EQ(tabla, "DETALLE");
    EXPECT_TRUE(detalle->EsNuevo);
    EXPECT_FALSE(clientes->EsNuevo);
    EXPECT_EQ(Valor("IdDet"), Variant("7"));
    EXPECT_EQ(Valor("Cant"), Variant("1"));
    // Nombre was not written before and its table was not chosen, so it is still unassigned. Had
    // the default been applied, it would hold "Sin nombre".
    EXPECT_TRUE(Valor("Nombre").IsEmpty());
}

// The word is compared whole and without regard to case, accented capital included. "SI " with a
// trailing blank gives 0, and so do "True" and "1", although both commonly mean true elsewhere.
TEST_F(EdicionTest, LogicalDefaultsTrueOnlyForTheTrueWords) {
    struct Caso {
        std::string pred;
        std::int16_t esperado;
    };
    const std::vector<Caso> casos = {
        {"sí", -1}, {"SÍ", -1}, {"Sí", -1}, {"si", -1},  {"S", -1},    {"s", -1},
        {"yes", -1}, {"Y", -1}, {"verdadero", -1}, {"True", 0}, {"1", 0}, {"-1", 0},
        {"", 0},     {"no", 0}, {"SI ", 0},  {"si\xCC\x81", 0} /* s, i, combining acute: not SÍ */,
    };
    auto activo = Campo(*s, "Activo");
    for (const auto& c : casos) {
        // The default is read anew by each NuevoRegistro, so changing it on the live field is
        // enough. No cancel is needed between passes, because a table that is new but not being
        // edited accepts another NuevoRegistro.
        activo->ValorPred = c.pred;
        std::string tabla = "clientes";
        s->NuevoRegistro(tabla);
        SCOPED_TRACE("ValorPred '" + c.pred + "'");
        // The type is checked apart from the value: the field must hold a 16-bit Integer, not a
        // Boolean.
        EXPECT_EQ(activo->ValorActual().Type(), VarType::Integer);
        EXPECT_EQ(activo->ValorActual(), Variant(c.esperado));
        EXPECT_FALSE(activo->FueModificado);
    }
}

// A new record that is not being edited does not block another one. The second call discards the
// typed text without asking, which is why the transcript must stay empty.
TEST_F(EdicionTest, NuevoRegistroTwiceResetsBothTimesWithoutMessage) {
    s->NuevoRegistro();
    Escribir("Nombre", Variant("escrito"));
    s->NuevoRegistro();
    EXPECT_EQ(Valor("Nombre"), Variant("Sin nombre"));
    EXPECT_FALSE(Modificado("Nombre"));
    EXPECT_TRUE(clientes->EsNuevo);
    EXPECT_TRUE(ui->Transcript().empty());
}

TEST_F(EdicionTest, NuevoRegistroWhileEditingShowsTheMessageAndChangesNothing) {
    // Without an argument the first key table is taken, so clientes is now being edited. The write
    // to Nombre has to follow, since EditarRegistro clears the modified flags.
    s->EditarRegistro();
    Escribir("Nombre", Variant("editado"));
    // The answer is queued before the call that shows the message, so that it is there when the
    // message box asks for it.
    ui->QueueAnswer(ui::vbOK);
    std::string tabla;
    s->NuevoRegistro(tabla);
    // The table is chosen and its name written back before the refusal, so the caller gets
    // "Clientes" even though no record was started.
    EXPECT_EQ(tabla, "Clientes");
    // Fatal, because the next lines index the first entry of the transcript.
    ASSERT_EQ(ui->Transcript().size(), 1u);
    EXPECT_EQ(ui->Transcript()[0].prompt, "Debe cancelar o Guardar antes de Insertar un Nuevo Registro");
    EXPECT_EQ(ui->Transcript()[0].buttons, ui::vbOKOnly);
    EXPECT_EQ(ui->Transcript()[0].title, "Velmora");
    EXPECT_FALSE(clientes->EsNuevo);
    EXPECT_TRUE(clientes->Editado);
    EXPECT_EQ(Valor("Nombre"), Variant("editado"));
    EXPECT_TRUE(Modificado("Nombre"));
}

// An unknown name is not treated like an empty one: there is no fall back to the first table, no
// message and no error.
TEST_F(EdicionTest, UnknownTableOrNoKeyTablesDoNothing) {
    Escribir("Nombre", Variant("v"));
    std::string tabla = "facturas";
    s->NuevoRegistro(tabla);
    // The record holds "Ana" for Nombre, so the "v" found below shows that nothing was loaded. The
    // flag that stays set shows that even the general clearing of flags was skipped.
    s->EditarRegistro(tabla, Registro());
    EXPECT_EQ(tabla, "facturas");
    EXPECT_FALSE(clientes->EsNuevo || clientes->Editado || detalle->EsNuevo || detalle->Editado);
    EXPECT_EQ(Valor("Nombre"), Variant("v"));
    EXPECT_TRUE(Modificado("Nombre"));

    // Field A names a table but is no LLAVE, so no key table is registered. The empty name then
    // has no first table to stand for, and all three operations leave value, flag and argument
    // alone.
    auto sin = SeccionCon("S", {{"A", "TEXTO", "t", "a", "", "d"}});
    ASSERT_EQ(sin->Campos()->Tbls()->Count(), 0);
    Campo(*sin, "A")->ValorActual(Variant("h"));
    std::string vacia;
    sin->NuevoRegistro(vacia);
    sin->EditarRegistro(vacia);
    sin->CancelarTodo();
    EXPECT_EQ(vacia, "");
    EXPECT_EQ(Campo(*sin, "A")->ValorActual(), Variant("h"));
    EXPECT_TRUE(Campo(*sin, "A")->FueModificado);
    EXPECT_TRUE(ui->Transcript().empty());
}

// Without a record the call reaches beyond the chosen table: fields of detalle and the tableless
// Libre are also remembered and unmarked. The current values become the state from which later
// changes are counted.
TEST_F(EdicionTest, EditarRegistroWithoutRecordRemembersEveryFieldAndClearsEveryFlag) {
    Escribir("Nombre", Variant("n"));
    Escribir("Cant", Variant(3.0));
    Escribir("Libre", Variant("l"));
    std::string tabla;
    s->EditarRegistro(tabla);
    EXPECT_EQ(tabla, "Clientes");
    EXPECT_TRUE(clientes->Editado);
    EXPECT_FALSE(clientes->EsNuevo);
    for (const auto& c : *s->Campos()) {
        SCOPED_TRACE(c->Nombre);
        EXPECT_FALSE(c->FueModificado);
        EXPECT_EQ(c->ValorRecordar, c->ValorActual());
    }
    // The loop only shows that both values are equal. The literal fixes the direction of the copy:
    // ValorRecordar takes the 3.0 from ValorActual, not the other way round.
    EXPECT_EQ(Campo(*s, "Cant")->ValorRecordar, Variant(3.0));
}

// With a record, values and memory change just for the fields of the chosen table, while the
// modified flags are cleared for the whole section.
TEST_F(EdicionTest, EditarRegistroWithRecordLoadsTheTableAndNullsMissingColumns) {
    Escribir("Cant", Variant(9.0));
    // The memory is made different from the current value 9.0, so that remembering Cant by mistake
    // would show as 9.0 in place of "antes".
    Campo(*s, "Cant")->ValorRecordar = Variant("antes");
    auto r = Registro();
    r->MoveFirst();
    std::string tabla = "clientes";
    s->EditarRegistro(tabla, r);
    EXPECT_TRUE(clientes->Editado);
    EXPECT_EQ(Valor("Codigo"), Variant("C01"));  // column CODIGO: names ignore case
    EXPECT_EQ(Campo(*s, "Codigo")->ValorRecordar, Variant("C01"));
    EXPECT_EQ(Valor("Nombre"), Variant("Ana"));
    // A loaded value keeps the type of its column: Activo holds the Boolean true here, not the
    // Integer -1 that a default of "sí" gives.
    EXPECT_EQ(Valor("Activo"), Variant(true));
    EXPECT_TRUE(Valor("Saldo").IsNull());  // no column Saldo
    EXPECT_TRUE(Campo(*s, "Saldo")->ValorRecordar.IsNull());
    // Another table's field keeps its value and memory but is unmarked.
    EXPECT_EQ(Valor("Cant"), Variant(9.0));
    EXPECT_EQ(Campo(*s, "Cant")->ValorRecordar, Variant("antes"));
    for (const auto& c : *s->Campos()) EXPECT_FALSE(c->FueModificado) << c->Nombre;
    // The record was neither moved nor replaced.
    EXPECT_EQ(r->AbsolutePosition(), 1);
}

TEST_F(EdicionTest, EditarRegistroErrorOfTheRecordSetReachesTheCaller) {
    auto r = Registro();
    r->MoveLast();
    // With a single row, one step past the last puts the record set at EOF, where reading a column
    // raises an error. EditarRegistro passes that error on.
    r->MoveNext();  // at EOF: no current row
    std::string tabla = "clientes";
    EXPECT_EQ(velmora::test::ErrorNumberOf([&] { s->EditarRegistro(tabla, r); }), ado::adErr::NoCurrentRecord);
    // The failed call leaves the table in editing, so a caller that catches the error has a table
    // for which NuevoRegistro is refused until CancelarTodo clears it.
    EXPECT_TRUE(clientes->Editado);  // set before the fields were read
}

// The state of a key table is the pair EsNuevo and Editado, and the steps reach all four
// combinations. Editing a new table keeps EsNuevo set, and NuevoRegistro is refused whenever
// Editado is set, whether the table is new or not.
TEST_F(EdicionTest, KeyTableFlagsFollowTheStateTable) {
    enum Op { Nuevo, Editar, Cancelar };
    struct Paso {
        Op op;
        bool esNuevo, editado;
        bool mensaje;
    };
    // Idle -> New -> New -> New being edited -> (refused) -> Idle -> Editing -> (refused) ->
    // Editing -> Idle.
    const std::vector<Paso> pasos = {
        {Nuevo, true, false, false},  {Nuevo, true, false, false},  {Editar, true, true, false},
        {Nuevo, true, true, true},    {Cancelar, false, false, false}, {Editar, false, true, false},
        {Nuevo, false, true, true},   {Editar, false, true, false}, {Cancelar, false, false, false},
    };
    int paso = 0;
    for (const auto& p : pasos) {
        // The transcript is emptied at each step, so its size counts the messages of this step
        // alone: 1 when NuevoRegistro is refused, otherwise 0.
        ui->Clear();
        if (p.mensaje) ui->QueueAnswer(ui::vbOK);
        std::string tabla = "clientes";
        if (p.op == Nuevo) s->NuevoRegistro(tabla);
        if (p.op == Editar) s->EditarRegistro(tabla);
        if (p.op == Cancelar) s->CancelarTodo();
        SCOPED_TRACE("step " + std::to_string(++paso));
        EXPECT_EQ(clientes->EsNuevo, p.esNuevo);
        EXPECT_EQ(clientes->Editado, p.editado);
        EXPECT_EQ(ui->Transcript().size(), p.mensaje ? 1u : 0u);
        // The other table is never touched by operations on clientes; CancelarTodo keeps it Idle.
        EXPECT_FALSE(detalle->EsNuevo || detalle->Editado);
    }
}

TEST_F(EdicionTest, CancelarTodoWithoutRecordRestoresValorAnteriorOfModifiedFieldsOnly) {
    // Puts known values into the fields, "Sin nombre" in Nombre and "0" in Saldo, and marks
    // clientes as new. With detalle edited next, the cancel has two tables in different states to
    // clear.
    s->NuevoRegistro();
    std::string det = "detalle";
    s->EditarRegistro(det);
    auto nombre = Campo(*s, "Nombre");
    // Set after EditarRegistro, which would otherwise clear the modified flag of Nombre. The write
    // that follows marks the field but leaves ValorAnterior as it is, so the cancel can go back to
    // it.
    nombre->ValorAnterior = Variant("anterior");
    nombre->ValorActual(Variant("tecleado"));
    auto saldo = Campo(*s, "Saldo");
    saldo->ValorAnterior = Variant("99");
    saldo->ValorRecordar = Variant("recuerdo");  // unmodified: untouched
    s->CancelarTodo();
    EXPECT_EQ(nombre->ValorActual(), Variant("anterior"));  // not the default
    EXPECT_EQ(nombre->ValorRecordar, Variant("anterior"));
    EXPECT_FALSE(nombre->FueModificado);
    // Saldo was not modified, so it keeps the "0" given by NuevoRegistro and ignores the "99"
    // waiting in ValorAnterior.
    EXPECT_EQ(saldo->ValorActual(), Variant("0"));
    EXPECT_EQ(saldo->ValorRecordar, Variant("recuerdo"));
    for (const auto& t : *s->Campos()->Tbls()) {
        EXPECT_FALSE(t->EsNuevo) << t->Key;
        EXPECT_FALSE(t->Editado) << t->Key;
    }
    // With each key table idle again there is nothing to store, and GenerarSQL returns an empty
    // text without a message.
    EXPECT_EQ(s->GenerarSQL(), "");
    EXPECT_TRUE(ui->Transcript().empty());
}

TEST_F(EdicionTest, CancelarTodoWithRecordReloadsEveryTableFromIt) {
    std::string tabla = "clientes";
    s->EditarRegistro(tabla);
    Escribir("Nombre", Variant("cambiado"));
    Campo(*s, "Cant")->ValorActual(Variant(1.0));
    Campo(*s, "Cant")->FueModificado = false;  // reloaded whether modified or not
    Escribir("Libre", Variant("l"));
    // Only clientes is being edited, yet the cancel also loads the fields of detalle, which is
    // idle. The values come from the record's current row, not from ValorAnterior.
    s->CancelarTodo(Registro());
    EXPECT_EQ(Valor("Codigo"), Variant("C01"));
    EXPECT_EQ(Valor("Nombre"), Variant("Ana"));
    EXPECT_EQ(Campo(*s, "Nombre")->ValorRecordar, Variant("Ana"));
    EXPECT_TRUE(Valor("Saldo").IsNull());
    EXPECT_EQ(Valor("Cant"), Variant(2.5));
    EXPECT_TRUE(Valor("IdDet").IsNull());
    EXPECT_EQ(Valor("Libre"), Variant("l"));  // belongs to no table
    for (const auto& c : *s->Campos()) EXPECT_FALSE(c->FueModificado) << c->Nombre;
    EXPECT_FALSE(clientes->Editado || clientes->EsNuevo || detalle->Editado || detalle->EsNuevo);
}

// A key field without a table registers a key table named "": it stands for every field.
TEST_F(EdicionTest, KeyTableWithEmptyNameWorksOnEveryField) {
    // L and M name the table t, which is not registered because neither is a LLAVE. They are
    // reached solely through the key table with the empty name.
    auto sec = SeccionCon("E", {
                                   {"K", "NUMERO", "", "", "LLAVE", "5"},
                                   {"L", "LOGICO", "t", "l", "", "sí"},
                                   {"M", "TEXTO", "t", "m", "", "m0"},
                               });
    ASSERT_EQ(sec->Campos()->Tbls()->Count(), 1);
    // Taken by position, counting from 1, since its key is the empty text.
    auto vacia = sec->Campos()->Tbls()->Item(Variant(std::int32_t{1}));
    ASSERT_EQ(vacia->Key, "");
    auto l = Campo(*sec, "L");
    auto m = Campo(*sec, "M");

    std::string tabla;
    sec->NuevoRegistro(tabla);
    EXPECT_EQ(tabla, "");
    EXPECT_TRUE(vacia->EsNuevo);
    EXPECT_EQ(Campo(*sec, "K")->ValorActual(), Variant("5"));
    EXPECT_EQ(l->ValorActual(), Variant("sí"));  // every field its default as text, LOGICO too
    EXPECT_FALSE(l->FueModificado);

    // With a record: modified fields go back to the default of a new record.
    m->ValorActual(Variant("tecleado"));
    // Made different from the default "m0", so that the result of each cancel shows its source:
    // the default for a new record, ValorAnterior for an edited one.
    m->ValorAnterior = Variant("anterior");
    l->ValorActual(Variant(std::int16_t{0}));
    // The flag is cleared by hand after the write, so L holds 0, which is not its default, and
    // still counts as unmodified.
    l->FueModificado = false;
    sec->CancelarTodo(Registro());
    EXPECT_EQ(m->ValorActual(), Variant("m0"));
    EXPECT_EQ(m->ValorRecordar, Variant("m0"));
    EXPECT_EQ(l->ValorActual(), Variant(std::int16_t{0}));  // unmodified: untouched
    EXPECT_FALSE(vacia->EsNuevo);

    // Editing (not new): modified fields go back to ValorAnterior.
    sec->EditarRegistro(tabla);
    m->ValorActual(Variant("otra vez"));
    sec->CancelarTodo(Registro());
    // ValorAnterior still holds the text set before the first cancel, so restoring from it does
    // not use it up.
    EXPECT_EQ(m->ValorActual(), Variant("anterior"));

    // EditarRegistro with a record and the empty name: every field its default.
    m->ValorActual(Variant("x"));
    // The record has no columns K, L or M. Loading by column would give Null, as it does for Saldo
    // under a named table; here the defaults are taken instead.
    sec->EditarRegistro(tabla, Registro());
    EXPECT_EQ(m->ValorActual(), Variant("m0"));
    EXPECT_EQ(l->ValorActual(), Variant("sí"));
    EXPECT_FALSE(m->FueModificado);
}

} // namespace
} // namespace velmora::sections
