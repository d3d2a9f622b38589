/*
 * Runs statements and queries through a data environment on a real connection to the test
 * database. The two calls report failure differently: Ejecutar answers false, while AbrirConsulta
 * raises to its caller. Either way the number of the last error is kept on the object, and a later
 * success sets it back to 0.
 */
#include "velmora/companion/cEntornoDatos.h"

#include <gtest/gtest.h>

#include "ado/TestDatabase.h"
#include "velmora/ado/Connection.h"
#include "velmora/ado/Recordset.h"
#include "velmora/runtime/Conversions.h"
#include "velmora/runtime/Error.h"

namespace {

using namespace velmora;

TEST(cEntornoDatos, EjecutarAnswersTrueOrFalseAndNeverRaises) {
    companion::cEntornoDatos entorno(dbtest::TestDatabase::Instance().Connect());
    EXPECT_TRUE(entorno.Ejecutar("CREATE TABLE IF NOT EXISTS ent_t (id INT PRIMARY KEY, nombre VARCHAR(20))"));
    EXPECT_TRUE(entorno.Ejecutar("INSERT INTO ent_t VALUES (1, 'uno')", 0, ""));
    EXPECT_EQ(entorno.UltimoErrorNumero(), 0);
    EXPECT_FALSE(entorno.Ejecutar("INSERT INTO ent_t VALUES (1, 'otra vez')"));  // duplicate key
    // MySQL reports 1062 for a duplicate key and 1146 for a table that does not exist.
    EXPECT_EQ(entorno.UltimoErrorNumero(), 1062);
    EXPECT_FALSE(entorno.Ejecutar("ALTER TABLE no_existe ADD COLUMN x INT"));
    EXPECT_EQ(entorno.UltimoErrorNumero(), 1146);
    EXPECT_FALSE(entorno.UltimoErrorDescripcion().empty());

    companion::cEntornoDatos sinConexion;
    EXPECT_EQ(sinConexion.Conexion(), nullptr);
    // Without a connection Ejecutar still answers false and does not raise.
    EXPECT_FALSE(sinConexion.Ejecutar("SELECT 1"));
}

TEST(cEntornoDatos, SessionVariablesReachTheNextQuery) {
    companion::cEntornoDatos entorno(dbtest::TestDatabase::Instance().Connect());
    ASSERT_TRUE(entorno.Ejecutar("SET @StBD = 0"));
    auto rs = entorno.AbrirConsulta("SELECT @StBD AS st, @StBD + 1 AS siguiente", 1, 3, false, true);
    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(runtime::CStr(rs->Value("st")), "0");
    // A MySQL user variable lives in one session, so these calls have to share a connection for 0
    // + 5 to be read back as 5.
    ASSERT_TRUE(entorno.Ejecutar("SET @StBD = @StBD + 5"));
    rs = entorno.AbrirConsulta("SELECT @StBD AS st");
    EXPECT_EQ(runtime::CStr(rs->Value("st")), "5");
}

TEST(cEntornoDatos, AFailedQueryRaisesToTheCaller) {
    companion::cEntornoDatos entorno(dbtest::TestDatabase::Instance().Connect());
    try {
        entorno.AbrirConsulta("SELECT ValorST FROM tabla_que_no_existe");
        // Reached only if the query above fails to raise.
        FAIL() << "no error";
    } catch (const runtime::Error& e) {
        EXPECT_EQ(e.Number(), 1146);
        EXPECT_EQ(entorno.UltimoErrorNumero(), 1146);
    }
    auto rs = entorno.AbrirConsulta("SELECT 1 AS uno UNION SELECT 2");
    EXPECT_EQ(rs->RecordCount(), 2);
    EXPECT_EQ(entorno.UltimoErrorNumero(), 0);
    companion::cEntornoDatos sinConexion;
    // The same missing connection that makes Ejecutar answer false makes a query raise.
    EXPECT_THROW(sinConexion.AbrirConsulta("SELECT 1"), runtime::Error);
}

} // namespace
