#pragma once
// Shared set-up of the form tests: a reset library state with the sample's program values and a
// scripted UI backend (with a hook that runs while a message is showing, so a test can mend or
// break something before the queued answer is taken), the whole sample database (schema.sql, or
// schema_sin_valorst.sql, and data.sql, on the engine the test database runs) in the test
// database, the library-wide connection, data environment and a permission record set built the
// way a host builds it (the menu query plus the columns form opening reads), and helpers to read
// the sample files.
//
// Use:
//   class MyTest : public formstest::FormsDbTest {};            // sample schema, user "admin"
//   class MyOldTest : public formstest::FormsDbTest {            // campos without ValorST
//       const char* SchemaFile() const override { return "schema_sin_valorst.sql"; }
//   };
//   TEST_F(MyTest, X) { auto f = NewForm(); backend->QueueAnswer(ui::vbIgnore); ... }
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ExampleFiles.h"
#include "HookedBackend.h"
#include "ado/TestDatabase.h"
#include "velmora/ado/Connection.h"
#include "velmora/ado/Recordset.h"
#include "velmora/companion/cEntornoDatos.h"
#include "velmora/context/mApp.h"
#include "velmora/fields/TablaPrmt.h"
#include "velmora/fields/TablasPrmt.h"
#include "velmora/fields/cCampo.h"
#include "velmora/fields/cCampos.h"
#include "velmora/forms/cFormulario.h"
#include "velmora/runtime/Conversions.h"
#include "velmora/runtime/DateTime.h"
#include "velmora/runtime/Text.h"
#include "velmora/runtime/Variant.h"
#include "velmora/ui/MsgBoxEnums.h"
#include "velmora/ui/scripted/ScriptedBackend.h"

namespace velmora::formstest {

using velmora::test::HookedBackend;

using velmora::test::ExampleFile;
using velmora::test::ExamplesDir;
using velmora::test::SampleScript;
using velmora::test::Statements;

// The inner menu query of the sample (as the library writes it, in lower case).
inline const char* MenuQuery() {
    return "select uf.codform, mp.nombremodulo, f.titulo, f.filtro as filtrof, uf.filtro as filtrouf, uf.ver, "
           "uf.insertar, uf.editar, uf.eliminar, f.sepuedeagregar, f.sepuedemodificar, f.sepuedeeliminar, "
           "f.objetosql, f.tipo_obj_sql, uf.coduser, f.modulo, f.formprg, uf.idpermiso, contextoayuda, "
           "if(uf.insertar and f.sepuedeagregar, -1, 0) as permitiradd, "
           "if(uf.editar and f.sepuedemodificar, -1, 0) as permitiredit, "
           "if(uf.eliminar and f.sepuedeeliminar, -1, 0) as permitirdelete "
           "from formularios f inner join usuariosform uf on f.idform = uf.codform "
           "inner join modulosprog mp on mp.idmod = f.modulo order by codform";
}

// The rows of a subtotal record set (ClnRsST), each as
// "IdxST|IndexC|EtiquetaST|AnchoTitST|AnchoST|OperacionST|FormatoST" with the runtime's text of each
// value and NULL for Null; the record set is left on its first row. nullptr gives no rows.
inline std::vector<std::string> SubtotalRows(const std::shared_ptr<ado::Recordset>& rs) {
    std::vector<std::string> rows;
    if (!rs || rs->RecordCount() == 0) return rows;
    static const char* const columns[] = {"IdxST",   "IndexC",      "EtiquetaST", "AnchoTitST",
                                          "AnchoST", "OperacionST", "FormatoST"};
    for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext()) {
        std::string row;
        for (const char* c : columns) {
            if (c != columns[0]) row += '|';
            const runtime::Variant& v = rs->Value(c);
            row += v.IsNull() ? std::string("NULL") : runtime::CStr(v);
        }
        rows.push_back(row);
    }
    rs->MoveFirst();
    return rows;
}

// The names (Nombre) of the fields of a collection, in order.
inline std::vector<std::string> FieldNames(const std::shared_ptr<fields::cCampos>& campos) {
    std::vector<std::string> names;
    for (const auto& c : *campos) names.push_back(c ? c->Nombre : std::string("<not a field>"));
    return names;
}

// The keys of the key tables of a collection, in order.
inline std::vector<std::string> KeyTables(const std::shared_ptr<fields::cCampos>& campos) {
    std::vector<std::string> keys;
    for (std::int32_t i = 1; i <= campos->Tbls()->Count(); ++i)
        keys.push_back(campos->Tbls()->Item(runtime::Variant(i))->Key);
    return keys;
}

// Library state reset, sample program values (session date 5 March 2024, open month 2024-03,
// workstation 1), mApp::AppPath the folder examples/, scripted backend installed.
class FormsTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& app = context::mApp::Current();
        app.Reset();
        backend = std::make_shared<HookedBackend>();
        app.Backend = backend;
        app.FechaProg = runtime::DateSerial(2024, 3, 5);
        app.MesAbierto = "2024-03";
        app.PuestoActual = 1;
        app.AppPath = ExamplesDir().string();
    }
    void TearDown() override {
        auto& app = context::mApp::Current();
        app.Backend.reset();
        app.Reset();
    }

    // The messages shown, one line each ("[Title] prompt {Buttons} -> Answer").
    std::vector<std::string> Shown() const { return backend->Lines(); }

    std::shared_ptr<HookedBackend> backend;
};

// FormsTest plus the sample database: every table of SchemaFile() (InnoDB replaced by Aria) with
// the rows of data.sql; mApp::CN and mApp::EntornoDatos on one connection `cn`; mApp::FormsRS the
// permission record set of User() (the detail rights PermitirADDS/EDITS/DELETES equal to the
// master's, as examples/sample/verificar.sql builds it).
class FormsDbTest : public FormsTest {
protected:
    // The schema script loaded (schema.sql, or schema_sin_valorst.sql for the older layout).
    virtual const char* SchemaFile() const { return "schema.sql"; }
    // The user whose permission rows FormsRS holds.
    virtual const char* User() const { return "admin"; }

    void SetUp() override {
        FormsTest::SetUp();
        cn = dbtest::TestDatabase::Instance().Connect();
        for (const std::string& s : Statements(SampleScript(SchemaFile())))
            cn->Execute(runtime::Replace(s, "ENGINE=InnoDB", "ENGINE=Aria"));
        for (const std::string& s : Statements(SampleScript("data.sql"))) cn->Execute(s);
        auto& app = context::mApp::Current();
        app.CN = cn;
        app.EntornoDatos = std::make_shared<companion::cEntornoDatos>(cn);
        app.FormsRS = PermissionRows(User());
    }

    // The permission record set of a user, as a host builds it (editable in memory).
    std::shared_ptr<ado::Recordset> PermissionRows(const std::string& user) {
        return cn->ExecuteParams(
            std::string("SELECT z.*, CONCAT('mnu', z.codform) AS IdItem, CONCAT('rpt', z.codform) AS NombreRpt, "
                        "0 AS DistinguirTE, '' AS Usos, z.permitiradd AS PermitirADDS, "
                        "z.permitiredit AS PermitirEDITS, z.permitirdelete AS PermitirDELETES FROM (") +
                MenuQuery() + ") z WHERE CodUser = ? ORDER BY CodForm, IdPermiso",
            {runtime::Variant(user)}, ado::adLockOptimistic);
    }

    // A new form on the test connection (CN set, nothing loaded).
    std::shared_ptr<forms::cFormulario> NewForm() {
        auto f = std::make_shared<forms::cFormulario>();
        f->CN = cn;
        return f;
    }

    // The rows of a query, editable in memory.
    std::shared_ptr<ado::Recordset> Query(const std::string& sql) { return cn->Execute(sql, ado::adLockOptimistic); }

    std::shared_ptr<ado::Connection> cn;
};

} // namespace velmora::formstest
