// SQL generation: GenerarSQL, GenerarScript and FormulaRemVal, as one table of examples, plus the
// error cases and the pairing of key tables with key-field rows.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ErrorCapture.h"
#include "SeccionTestSupport.h"
#include "velmora/fields/TablaPrmt.h"
#include "velmora/fields/TablasPrmt.h"
#include "velmora/runtime/Collection.h"
#include "velmora/runtime/DateTime.h"

namespace velmora::sections {
namespace {

using runtime::Variant;
using test::CampoDef;
using test::SeccionCon;

using Script = std::vector<std::pair<std::string, std::string>>;  // key, statement

// The items of a GenerarScript result, in order, with the key each one is stored under.
Script Contenido(const std::shared_ptr<runtime::Collection>& c, const Script& claves) {
    Script out;
    for (std::int32_t i = 1; i <= c->Count(); ++i) {
        const std::string sql = c->Item(i).AsString();
        // Each expected key is looked up and its statement compared with this one. A statement
        // stored under an unexpected key keeps "?", so the comparison with the expected list fails
        // and shows it.
        std::string clave = "?";
        for (const auto& [k, v] : claves)
            if (const Variant* por = c->Find(k); por && por->AsString() == sql) clave = k;
        out.emplace_back(clave, sql);
    }
    return out;
}

// The fields of the examples: table clientes with the key Codigo (TEXTO, LLAVE) and Saldo (NUMERO).
std::vector<CampoDef> Clientes(std::vector<CampoDef> mas = {}, const std::string& predSaldo = "") {
    // The two base fields come first and the extra ones follow. The order matters, because the
    // column lists of the statements follow the order of the fields: codigo, saldo, then for
    // instance nombre.
    std::vector<CampoDef> campos = {{"Codigo", "TEXTO", "clientes", "codigo", "LLAVE", ""},
                                    {"Saldo", "NUMERO", "clientes", "saldo", "", predSaldo}};
    for (auto& c : mas) campos.push_back(std::move(c));
    return campos;
}

void Poner(cSeccion& s, const std::string& campo, Variant v) { test::Campo(s, campo)->ValorActual(std::move(v)); }
// A value the host loaded: written and then unmarked.
void Cargado(cSeccion& s, const std::string& campo, Variant v) {
    // Writing through ValorActual marks the field, so the flag has to be cleared after the write
    // and not before it.
    auto c = test::Campo(s, campo);
    c->ValorActual(std::move(v));
    c->FueModificado = false;
}
// An edit of a stored record: Codigo C01 and Saldo 5 loaded, editing started, ValorLlaveUnica C01.
void EditarC01(cSeccion& s) {
    Cargado(s, "Codigo", Variant("C01"));
    Cargado(s, "Saldo", Variant("5"));
    s.EditarRegistro();
    // Needed by GenerarSQL, which takes the key of its WHERE from here. GenerarScript reads the
    // value of the key field itself, so an edit needs C01 in both places.
    s.ValorLlaveUnica = Variant("C01");
}
void NuevoC01(cSeccion& s) {
    // NuevoRegistro comes first because it resets Codigo to its blank default and would wipe out
    // C01. Codigo then stays unmarked, so GenerarSQL lists it in the INSERT and GenerarScript
    // leaves it out.
    s.NuevoRegistro();
    Cargado(s, "Codigo", Variant("C01"));
}

// Day and month differ, so a swapped order would be visible: month first gives 3/7/2024.
runtime::Date Marzo7() { return runtime::DateSerial(2024, 3, 7); }

class GenerarTest : public test::SeccionTest {};

// Each example runs both generators on the same section, because they differ on purpose: in which
// fields an INSERT lists, in what an emptied field becomes, in how dates are written and in the
// key of the WHERE.
TEST_F(GenerarTest, ExamplesOfGenerarSQLAndGenerarScript) {
    struct Caso {
        std::string nombre;
        std::vector<CampoDef> campos;
        std::function<void(cSeccion&)> preparar;
        std::string sql;
        std::optional<Script> script;  // nullopt: GenerarScript returns nullptr
    };
    const CampoDef nombre{"Nombre", "TEXTO", "clientes", "nombre", "", ""};
    const CampoDef fecha{"Fecha", "FECHA", "clientes", "fecha", "", "1/1/2000"};
    const CampoDef activo{"Activo", "LOGICO", "clientes", "activo", "", ""};
    // Takes the definition by value, so the shared constants above keep their own defaults.
    const auto conPred = [](CampoDef c, std::string pred) {
        c.valorPred = std::move(pred);
        return c;
    };
    // Builds the preparation step for the Activo examples. The value is captured by copy, because
    // the returned function is stored in the table and runs after this call has ended.
    const auto activoVale = [](Variant v) {
        return [v](cSeccion& s) {
            EditarC01(s);
            Poner(s, "Activo", v);
        };
    };
    const std::string upd = "UPDATE clientes SET ";
    // GenerarSQL names the key by LlaveUnica, "Codigo", while GenerarScript uses the column of the
    // key field, "codigo". This is why there are two endings.
    const std::string whereSql = " WHERE Codigo = 'C01'";
    const std::string whereScr = " WHERE codigo = 'C01'";

    const std::vector<Caso> casos = {
        {"new record lists every stored field in GenerarSQL, the modified ones in GenerarScript", Clientes(),
         [](cSeccion& s) {
             // The text uses a point for thousands and a comma for decimals, so "1.234,5" is
             // written as 1234.5. Only Saldo is modified, hence the script's INSERT has one column
             // and that of GenerarSQL has two.
             NuevoC01(s);
             Poner(s, "Saldo", Variant("1.234,5"));
         },
         "INSERT INTO clientes (codigo, saldo) VALUES ('C01', 1234.5);",
         Script{{"clientes", "INSERT INTO clientes (saldo) VALUES (1234.5);"}}},
        {"edited record, only Saldo modified", Clientes(),
         [](cSeccion& s) {
             // In an UPDATE both generators list modified fields only. Codigo is loaded but
             // unmarked, so it appears in the WHERE and not in the SET.
             EditarC01(s);
             Poner(s, "Saldo", Variant(std::int32_t{10}));
         },
         upd + "saldo = 10" + whereSql, Script{{"clientes", upd + "saldo = 10" + whereScr}}},
        {"edited record with nothing modified", Clientes(), EditarC01, "", Script{}},
        {"idle key table: nothing is stored", Clientes(), [](cSeccion& s) { Poner(s, "Saldo", Variant("3")); }, "",
         Script{}},
        {"new record, Saldo emptied with default NULL", Clientes({}, "NULL"),
         [](cSeccion& s) {
             // For an emptied number GenerarSQL writes 0 and does not look at the default, while
             // GenerarScript does and writes a bare NULL. A field that still holds the text NULL
             // from NuevoRegistro is another matter: there GenerarSQL writes NULL as well.
             NuevoC01(s);
             Poner(s, "Saldo", Variant(""));
         },
         "INSERT INTO clientes (codigo, saldo) VALUES ('C01', 0);",
         Script{{"clientes", "INSERT INTO clientes (saldo) VALUES (NULL);"}}},
        {"new record, Saldo emptied with default 0", Clientes(),
         [](cSeccion& s) {
             // Saldo's default is blank in this example, and a blank number with a blank default
             // is written as 0 by both generators.
             NuevoC01(s);
             Poner(s, "Saldo", Variant(""));
         },
         "INSERT INTO clientes (codigo, saldo) VALUES ('C01', 0);",
         Script{{"clientes", "INSERT INTO clientes (saldo) VALUES (0);"}}},
        {"new record, a text emptied with its default", Clientes({conPred(nombre, "Sin nombre")}),
         [](cSeccion& s) {
             // In an INSERT the script replaces an emptied text by its default, quoted, and
             // GenerarSQL keeps the empty text. Saldo appears as 0 in GenerarSQL alone, because it
             // holds the "0" of NuevoRegistro and is unmodified.
             NuevoC01(s);
             Poner(s, "Nombre", Variant(""));
         },
         "INSERT INTO clientes (codigo, saldo, nombre) VALUES ('C01', 0, '');",
         Script{{"clientes", "INSERT INTO clientes (nombre) VALUES ('Sin nombre');"}}},
        {"update of an emptied text whose default is null", Clientes({conPred(nombre, "null")}),
         [](cSeccion& s) {
             // The word null counts as a default in lower case too, and it is written without
             // quotes.
             EditarC01(s);
             Poner(s, "Nombre", Variant(""));
         },
         upd + "nombre = ''" + whereSql, Script{{"clientes", upd + "nombre = NULL" + whereScr}}},
        {"update of an emptied text whose default is abc", Clientes({conPred(nombre, "abc")}),
         [](cSeccion& s) {
             // In an UPDATE a default other than null is not used: the text was emptied and is
             // stored empty. Compare the INSERT above, where "Sin nombre" takes the place of the
             // blank.
             EditarC01(s);
             Poner(s, "Nombre", Variant(""));
         },
         upd + "nombre = ''" + whereSql, Script{{"clientes", upd + "nombre = ''" + whereScr}}},
        {"a date value", Clientes({fecha}),
         [](cSeccion& s) {
             // GenerarSQL writes the date in the system's order, month first here, whereas
             // GenerarScript writes year, month and day in a layout of its own.
             EditarC01(s);
             Poner(s, "Fecha", Variant(Marzo7()));
         },
         upd + "fecha = '3/7/2024'" + whereSql, Script{{"clientes", upd + "fecha = '2024-03.07'" + whereScr}}},
        {"a date with a time", Clientes({fecha}),
         [](cSeccion& s) {
             // The serial counts days, so adding 0.5 gives noon. GenerarSQL keeps the time and the
             // script writes the day only.
             EditarC01(s);
             Poner(s, "Fecha", Variant(runtime::Date{Marzo7().serial + 0.5}));
         },
         upd + "fecha = '3/7/2024 12:00:00 PM'" + whereSql,
         Script{{"clientes", upd + "fecha = '2024-03.07'" + whereScr}}},
        {"date text in the system's order", Clientes({fecha}),
         [](cSeccion& s) {
             // The script first reads the text as a date, month first, so 3/7/2024 comes out as
             // the 7th of March. GenerarSQL passes the text through.
             EditarC01(s);
             Poner(s, "Fecha", Variant("3/7/2024"));
         },
         upd + "fecha = '3/7/2024'" + whereSql, Script{{"clientes", upd + "fecha = '2024-03.07'" + whereScr}}},
        {"text that is no date stays as it is", Clientes({fecha}),
         [](cSeccion& s) {
             // Text that cannot be read as a date raises no error in either generator; it is
             // quoted like any other text.
             EditarC01(s);
             Poner(s, "Fecha", Variant("pronto"));
         },
         upd + "fecha = 'pronto'" + whereSql, Script{{"clientes", upd + "fecha = 'pronto'" + whereScr}}},
        {"O'Brien", Clientes({nombre}),
         [](cSeccion& s) {
             EditarC01(s);
             Poner(s, "Nombre", Variant("O'Brien"));
         },
         upd + "nombre = 'O''Brien'" + whereSql, Script{{"clientes", upd + "nombre = 'O''Brien'" + whereScr}}},
        {"undelimited value with a blank", Clientes({activo}), activoVale(Variant("a b")),
         upd + "activo = 'a b'" + whereSql, Script{{"clientes", upd + "activo = 'a b'" + whereScr}}},
        {"undelimited value with an apostrophe", Clientes({activo}), activoVale(Variant("x'y")),
         upd + "activo = 'x''y'" + whereSql, Script{{"clientes", upd + "activo = 'x''y'" + whereScr}}},
        {"undelimited value with a semicolon", Clientes({activo}), activoVale(Variant("1; DROP TABLE clientes")),
         upd + "activo = '1; DROP TABLE clientes'" + whereSql,
         Script{{"clientes", upd + "activo = '1; DROP TABLE clientes'" + whereScr}}},
        {"empty logical value", Clientes({activo}), activoVale(Variant("")), upd + "activo = ''" + whereSql,
         Script{{"clientes", upd + "activo = ''" + whereScr}}},
        {"a Boolean", Clientes({activo}), activoVale(Variant(true)),
         upd + "activo = True" + whereSql, Script{{"clientes", upd + "activo = True" + whereScr}}},
        {"the word NULL stays bare", Clientes({activo}), activoVale(Variant("NULL")),
         upd + "activo = NULL" + whereSql, Script{{"clientes", upd + "activo = NULL" + whereScr}}},
        {"new record keeping the default NULL of a number", Clientes({}, "NULL"), NuevoC01,
         "INSERT INTO clientes (codigo, saldo) VALUES ('C01', NULL);", Script{}},
        {"logical -1", Clientes({activo}), activoVale(Variant(std::int16_t{-1})), upd + "activo = -1" + whereSql,
         Script{{"clientes", upd + "activo = -1" + whereScr}}},
        {"a bare word would name a column: quoted", Clientes({activo}), activoVale(Variant("codigo")),
         upd + "activo = 'codigo'" + whereSql, Script{{"clientes", upd + "activo = 'codigo'" + whereScr}}},
        {"a number ending in -- would comment out the WHERE: quoted", Clientes(),
         [](cSeccion& s) {
             // Starting with a digit is not enough for a value to go out bare. The whole text has
             // to be a number, so this one is quoted and the two hyphens stay inside the literal.
             EditarC01(s);
             Poner(s, "Saldo", Variant("5--"));
         },
         upd + "saldo = '5--'" + whereSql, Script{{"clientes", upd + "saldo = '5--'" + whereScr}}},
        {"backslashes are escaped", Clientes({nombre}),
         [](cSeccion& s) {
             // The value is a\' followed by SQL text. Both characters are doubled: with the
             // apostrophe alone doubled, a database that reads backslash escapes would take \' as
             // a character and let the second apostrophe end the literal.
             EditarC01(s);
             Poner(s, "Nombre", Variant("a\\' OR 1=1 -- "));
         },
         upd + "nombre = 'a\\\\'' OR 1=1 -- '" + whereSql,
         Script{{"clientes", upd + "nombre = 'a\\\\'' OR 1=1 -- '" + whereScr}}},
        {"fields without a table are not written; the last listed field names the table",
         {{"Codigo", "TEXTO", "clientes", "codigo", "LLAVE", ""},
          {"Libre", "TEXTO", "", "", "", ""},
          {"Extra", "NUMERO", "clientes_extra", "extra", "", ""}},
         [](cSeccion& s) {
             // GenerarSQL gathers the fields of all tables into one statement, so codigo lands in
             // clientes_extra. The script is empty but not null: a key field exists, but clientes
             // has no modified field and clientes_extra is no key table.
             NuevoC01(s);
             Poner(s, "Libre", Variant("no"));
             Poner(s, "Extra", Variant("2,5"));
         },
         "INSERT INTO clientes_extra (codigo, extra) VALUES ('C01', 2.5);", Script{}},
        {"no key field: no script", {{"Nombre", "TEXTO", "clientes", "nombre", "", ""}},
         [](cSeccion& s) {
             // No field here is a LLAVE, so the key table is added by hand. Without it
             // NuevoRegistro would do nothing and GenerarSQL would show the metadata message.
             s.Campos()->Tbls()->Add("clientes", "Nombre");
             s.NuevoRegistro();
             Poner(s, "Nombre", Variant("n"));
         },
         "INSERT INTO clientes (nombre) VALUES ('n');", std::nullopt},
    };

    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Every example gets its own section, so flags and values from one cannot reach the next.
        auto s = SeccionCon("CLI", c.campos);
        s->LlaveUnica = "Codigo";
        s->SepLlave = "'";
        c.preparar(*s);
        EXPECT_EQ(s->GenerarSQL(), c.sql);
        auto script = s->GenerarScript();
        // A null result and an empty collection mean different things: null says that no key field
        // exists to build a script from, empty says that there is nothing to store.
        if (!c.script) {
            EXPECT_EQ(script, nullptr);
        } else {
            ASSERT_NE(script, nullptr);
            EXPECT_EQ(Contenido(script, *c.script), *c.script);
        }
        // Generating changes no state.
        auto t = s->Campos()->Tbls()->Item(Variant(std::int32_t{1}));
        const bool nuevo = t->EsNuevo, editado = t->Editado;
        s->GenerarSQL();
        EXPECT_EQ(t->EsNuevo, nuevo);
        EXPECT_EQ(t->Editado, editado);
        // An empty statement is no reason for a message as long as a key table exists, as in the
        // idle and unmodified examples.
        EXPECT_TRUE(ui->Transcript().empty());
    }
}

// GenerarScript works from the section's register of fields, which the host may be using too, so
// filter, position and row count must be the same after the call.
TEST_F(GenerarTest, GenerarScriptLeavesTheRegisterAlone) {
    auto s = SeccionCon("CLI", Clientes({{"Nombre", "TEXTO", "clientes", "nombre", "", ""}}));
    auto rsg = s->Campos()->rsg();
    // The register has three rows, one for each field. Standing on the last one makes a stray move
    // visible, since a walk that did not restore the position would hardly end on row 3 with no
    // filter set.
    rsg->MoveLast();
    EditarC01(*s);
    Poner(*s, "Nombre", Variant("n"));
    ASSERT_NE(s->GenerarScript(), nullptr);
    // Zero is ADO's value for no filter. A filter left behind would also lower the row count
    // checked below.
    EXPECT_EQ(rsg->Filter(), Variant(std::int32_t{0}));
    EXPECT_EQ(rsg->AbsolutePosition(), 3);
    EXPECT_EQ(rsg->RecordCount(), 3);
}

// Nombre has a table but no field is a LLAVE, so there are no key tables at all. This is treated
// as an error in the form's definition, unlike an idle key table, where GenerarSQL returns an
// empty text in silence.
TEST_F(GenerarTest, GenerarSQLWithoutKeyTablesShowsTheMetadataMessage) {
    auto s = SeccionCon("CLI", {{"Nombre", "TEXTO", "clientes", "nombre", "", ""}});
    Poner(*s, "Nombre", Variant("x"));
    ui->QueueAnswer(ui::vbOK);
    EXPECT_EQ(s->GenerarSQL(), "");
    ASSERT_EQ(ui->Transcript().size(), 1u);
    EXPECT_EQ(ui->Transcript()[0].prompt, "Hay un error en el metadatos de este formulario");
    EXPECT_EQ(ui->Transcript()[0].buttons, ui::vbOKOnly);
    EXPECT_EQ(ui->Transcript()[0].title, "Velmora");
}

TEST_F(GenerarTest, NullValuesThatMustBeWrittenRaise94) {
    // The functions return text just so that both generators and the formula fit one signature.
    // The results are not checked, because each call has to raise before it returns.
    struct Caso {
        std::string nombre;
        std::function<std::string(cSeccion&)> generar;
    };
    const std::vector<Caso> casos = {
        {"GenerarSQL, new record",
         [](cSeccion& s) {
             s.NuevoRegistro();
             // Written after NuevoRegistro, which would replace the Null by "0". The flag is
             // cleared to show that an INSERT of GenerarSQL converts unmodified fields as well.
             Cargado(s, "Saldo", Variant::Null());  // listed although not modified
             return s.GenerarSQL();
         }},
        {"GenerarSQL, update",
         [](cSeccion& s) {
             EditarC01(s);
             // Here the field has to be marked, because an UPDATE leaves out unmodified fields and
             // the Null would not be reached.
             Poner(s, "Saldo", Variant::Null());
             return s.GenerarSQL();
         }},
        {"GenerarScript, modified field",
         [](cSeccion& s) {
             EditarC01(s);
             Poner(s, "Saldo", Variant::Null());
             s.GenerarScript();
             return std::string();
         }},
        {"GenerarScript, key field of the UPDATE",
         [](cSeccion& s) {
             EditarC01(s);
             // The Null sits in an unmodified field and matters only for the WHERE. Saldo is
             // modified next, since without a changed field no UPDATE would be built and the key
             // would not be read.
             Cargado(s, "Codigo", Variant::Null());
             Poner(s, "Saldo", Variant("1"));
             s.GenerarScript();
             return std::string();
         }},
        {"FormulaRemVal, a field the formula does not name",
         [](cSeccion& s) {
             // The formula names Saldo only, yet the Null in Codigo raises the error: the value of
             // a field is converted before it matters whether its name occurs in the formula.
             Poner(s, "Codigo", Variant::Null());
             return s.FormulaRemVal("{Saldo}*2");
         }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        auto s = SeccionCon("CLI", Clientes());
        // Sections are built anew for each example, so that an error in one leaves no half changed
        // state for the next.
        s->LlaveUnica = "Codigo";
        const auto e = velmora::test::ErrorOf([&] { c.generar(*s); });
        EXPECT_EQ(e.Number(), 94);
        EXPECT_EQ(e.Description(), "Invalid use of Null");
    }

    // A Null ValorLlaveUnica is no error: it counts as "".
    auto s = SeccionCon("CLI", Clientes());
    s->LlaveUnica = "Codigo";
    s->SepLlave = "'";
    EditarC01(*s);
    // Set after EditarC01, which puts C01 there. The key of GenerarSQL tolerates Null, whereas the
    // key field read by GenerarScript raises 94.
    s->ValorLlaveUnica = Variant::Null();
    Poner(*s, "Saldo", Variant("1"));
    EXPECT_EQ(s->GenerarSQL(), "UPDATE clientes SET saldo = 1 WHERE Codigo = ''");
    // An empty undelimited key is quoted too.
    s->SepLlave = "";
    // Without quotes the statement would end at the equals sign and have no value to compare with.
    EXPECT_EQ(s->GenerarSQL(), "UPDATE clientes SET saldo = 1 WHERE Codigo = ''");
    s->ValorLlaveUnica = Variant(std::int32_t{12});
    // With no delimiter a number goes out bare. The section is still in the same edit, because
    // generating leaves flags and values as they were, so only the key changes between the calls.
    EXPECT_EQ(s->GenerarSQL(), "UPDATE clientes SET saldo = 1 WHERE Codigo = 12");
}

// Several key tables: one statement each, the k-th table's UPDATE keyed by the k-th key-field row,
// every WHERE value with the section's SepLlave.
TEST_F(GenerarTest, GenerarScriptPairsKeyTablesWithKeyFieldRows) {
    auto s = SeccionCon("FAC", {
                                   {"IdFactura", "NUMERO", "facturas", "idfactura", "LLAVE", ""},
                                   {"Total", "NUMERO", "facturas", "total", "", ""},
                                   {"IdCaja", "NUMERO", "caja", "idcaja", "LLAVE", ""},
                                   {"Valor", "NUMERO", "caja", "valor", "", ""},
                                   {"Nota", "TEXTO", "caja", "nota", "", "NULL"},
                               });
    // The delimiter belongs to the section, not to a field, so it is put around the numeric keys
    // of both tables.
    s->SepLlave = "'";
    Cargado(*s, "IdFactura", Variant(std::int32_t{7}));
    Cargado(*s, "IdCaja", Variant("1.500"));
    std::string facturas = "facturas", caja = "caja";
    // Both tables are put in editing before any value is written. EditarRegistro without a record
    // clears the flags of the whole section, so a change made between the two calls would be lost
    // from the script.
    s->EditarRegistro(facturas);
    s->EditarRegistro(caja);
    Poner(*s, "Total", Variant("1.000,5"));
    Poner(*s, "Valor", Variant(std::int32_t{3}));
    // Nota is emptied and its default is NULL, so the script writes a bare NULL, whereas Nombre
    // with the default abc is written as ''.
    Poner(*s, "Nota", Variant(""));
    auto script = s->GenerarScript();
    ASSERT_NE(script, nullptr);
    ASSERT_EQ(script->Count(), 2);
    EXPECT_EQ(script->Item("facturas").AsString(), "UPDATE facturas SET total = 1000.5 WHERE idfactura = '7'");
    // The number format is applied to the SET values but not to the key: "1.000,5" became 1000.5
    // in facturas, while the delimited "1.500" is kept as the text it was loaded with.
    EXPECT_EQ(script->Item("caja").AsString(), "UPDATE caja SET valor = 3, nota = NULL WHERE idcaja = '1.500'");

    // One table new, the other edited.
    s->CancelarTodo();
    // Possible only after the cancel, since NuevoRegistro is refused while facturas is being
    // edited. The cancel also cleared the flags of Total, Valor and Nota, so they do not reach the
    // next script.
    s->NuevoRegistro(facturas);
    s->EditarRegistro(caja);
    // IdFactura is written after both calls because NuevoRegistro resets it and EditarRegistro
    // clears its flag. Once marked, a key field is listed in the INSERT like any other field.
    Poner(*s, "IdFactura", Variant(std::int32_t{8}));
    Poner(*s, "Valor", Variant(std::int32_t{4}));
    script = s->GenerarScript();
    ASSERT_EQ(script->Count(), 2);
    EXPECT_EQ(script->Item(1).AsString(), "INSERT INTO facturas (idfactura) VALUES (8);");
    // The key is still the loaded "1.500": IdCaja was unmodified when the cancel ran, and the new
    // record reset the fields of facturas only. The statements stand in the order of the key
    // tables, and here the INSERT ends with a semicolon while the UPDATE does not.
    EXPECT_EQ(script->Item(2).AsString(), "UPDATE caja SET valor = 4 WHERE idcaja = '1.500'");
}

TEST_F(GenerarTest, GenerarScriptWithMoreKeyTablesThanKeyRows) {
    // A key field without a column registers its table but no register row.
    auto s = SeccionCon("M", {
                                 {"Id", "NUMERO", "uno", "id", "LLAVE", ""},
                                 {"A", "NUMERO", "uno", "a", "", ""},
                                 {"Suelto", "NUMERO", "dos", "", "LLAVE", ""},
                             });
    // Suelto has no column, so dos counts as a key table although it has no key row to be paired
    // with. With two tables and one key row, the pairing by position runs out at the second table.
    ASSERT_EQ(s->Campos()->Tbls()->Count(), 2);
    Cargado(*s, "Id", Variant(std::int32_t{1}));
    std::string uno = "uno";
    s->EditarRegistro(uno);
    Poner(*s, "A", Variant(std::int32_t{2}));
    auto script = s->GenerarScript();
    ASSERT_NE(script, nullptr);
    // The missing key row for dos causes no error and no entry; the statement for uno is complete.
    ASSERT_EQ(script->Count(), 1);
    EXPECT_EQ(script->Item("uno").AsString(), "UPDATE uno SET a = 2 WHERE id = 1");
}

TEST_F(GenerarTest, GenerarScriptTwoStatementsUnderOneKeyRaise457) {
    // Two key fields of one table: the second table's UPDATE takes the second key row, whose
    // table is the first one again.
    auto s = SeccionCon("D", {
                                 {"K1", "NUMERO", "uno", "k1", "LLAVE", ""},
                                 {"K2", "NUMERO", "uno", "k2", "LLAVE", ""},
                                 {"K3", "NUMERO", "dos", "k3", "LLAVE", ""},
                                 {"A", "NUMERO", "uno", "a", "", ""},
                                 {"B", "NUMERO", "dos", "b", "", ""},
                             });
    for (const char* k : {"K1", "K2", "K3"}) Cargado(*s, k, Variant(std::int32_t{1}));
    std::string uno = "uno", dos = "dos";
    // The key rows are K1 and K2 of uno, then K3 of dos. By position uno is paired with K1 and dos
    // with K2, so both statements are to be stored under "uno".
    s->EditarRegistro(uno);
    s->EditarRegistro(dos);
    Poner(*s, "A", Variant(std::int32_t{2}));
    Poner(*s, "B", Variant(std::int32_t{3}));
    // 457 is the runtime's error for a key that the collection already holds. It reaches the
    // caller, who gets no partial script.
    EXPECT_EQ(velmora::test::ErrorNumberOf([&] { s->GenerarScript(); }), 457);
}

TEST_F(GenerarTest, FormulaRemVal) {
    struct Caso {
        std::string formula;
        std::string esperado;
    };
    auto s = SeccionCon("F", {{"Saldo", "NUMERO", "t", "saldo", "", ""},
                              {"Cant", "NUMERO", "t", "cant", "", ""},
                              {"Nota", "TEXTO", "t", "nota", "", ""}});
    // Three kinds of value are normalised on the way into the formula: number text with
    // separators, a real number, and text that merely contains a number. "1.234,5" becomes 1234.5
    // in each place where {Saldo} stands.
    Poner(*s, "Saldo", Variant("1.234,5"));
    Poner(*s, "Cant", Variant(std::int32_t{3}));
    Poner(*s, "Nota", Variant("1.000.000,25 uds"));
    const std::vector<Caso> casos = {
        {"{Saldo}*2", "1234.5*2"},
        {"{saldo}*2", "{saldo}*2"},  // letter case counts
        {"{Saldo}+{Saldo}*{Cant}", "1234.5+1234.5*3"},
        {"{Nota}", "1000000.25 uds"},  // text is normalised too
        {"{Otro} sin cambio", "{Otro} sin cambio"},
        {"", ""},
    };
    for (const auto& c : casos) {
        // The formula is passed as a named copy so that the last check can show that the
        // replacements were made in the result and not in the argument.
        std::string formula = c.formula;
        EXPECT_EQ(s->FormulaRemVal(formula), c.esperado) << c.formula;
        EXPECT_EQ(formula, c.formula);
    }
    // An unassigned value counts as a blank number: 0.
    Poner(*s, "Cant", Variant());
    // An unassigned value is not the same as Null: this one gives 0, whereas a Null in any field
    // raises error 94.
    EXPECT_EQ(s->FormulaRemVal("{Cant}"), "0");
}

TEST_F(GenerarTest, LiteralsWithoutBackslashEscapesWhenTheHostSaysSo) {
    auto s = SeccionCon("CLI", Clientes({{"Nombre", "TEXTO", "clientes", "nombre", "", ""}}));
    s->LlaveUnica = "Codigo";
    s->SepLlave = "'";
    EditarC01(*s);
    // The C++ literal stands for C:\temp\O'Brien with single backslashes, so the value has both
    // characters that need care inside an SQL literal.
    Poner(*s, "Nombre", Variant("C:\\temp\\O'Brien"));
    // Nothing has been set at this point, so doubling backslashes is the behaviour the tests start
    // with.
    EXPECT_EQ(s->GenerarSQL(), "UPDATE clientes SET nombre = 'C:\\\\temp\\\\O''Brien' WHERE Codigo = 'C01'");
    // The setting belongs to the current application context, not to the section, and is read at
    // each generation: the same section gives the other text with no new edit. The apostrophe is
    // doubled in both modes, since it would otherwise end the literal.
    context::mApp::Current().EscaparBarrasSQL = false;
    EXPECT_EQ(s->GenerarSQL(), "UPDATE clientes SET nombre = 'C:\\temp\\O''Brien' WHERE Codigo = 'C01'");
}

} // namespace
} // namespace velmora::sections
