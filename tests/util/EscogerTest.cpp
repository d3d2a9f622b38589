// QuilRutinas::Escoger: what it writes back into its arguments for a choice, a cancel, an empty or
// failing list; the debug switch; the in-memory lists; and queries run (lower-cased) on the
// library-wide connection of the embedded database.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ErrorCapture.h"
#include "ado/TestDatabase.h"

#include "velmora/ado/Connection.h"
#include "velmora/companion/DepuracionGral.h"
#include "velmora/context/mApp.h"
#include "velmora/runtime/Err.h"
#include "velmora/ui/scripted/ScriptedBackend.h"
#include "velmora/util/DataGrid.h"
#include "velmora/util/QuilRutinas.h"

namespace {

using namespace velmora;
using context::mApp;
using runtime::Variant;
using ::testing::Contains;
using ::testing::HasSubstr;
using ui::scripted::ScriptedBackend;
using util::DataGrid;

const char* const ListaDef = "Codigo NUMERO; Nombre TEXTO";
const char* const ListaDatos = "10,ALFA;12,ACME;15,BACO;20,PLACA;25,SACO";

// The arguments of one call, with values of the caller's that Escoger may or may not overwrite.
struct Call {
    std::string fAncCol = "800; 4000";
    std::string fParIni;
    std::int32_t fColDep = 0;
    Variant fValDev = Variant("antes");
    std::string fSQL;
    std::string Descripcion = "desc antes";
    std::string Registro = "reg antes";
    std::int32_t NumReg = -7;
    std::string TipoRS = "UBOUND";
    std::string DefRS = ListaDef;
    std::string DefDatos = ListaDatos;

    // The fields themselves are passed, so whatever Escoger writes back is read from the same Call
    // afterwards. A test changes only the fields it is about and keeps the five-row, two-column
    // list for the rest.
    bool Run() {
        return util::QuilRutinas().Escoger(fAncCol, fParIni, fColDep, fValDev, fSQL, Descripcion, Registro, NumReg,
                                          TipoRS, DefRS, DefDatos);
    }
};

class EscogerTest : public ::testing::Test {
protected:
    // Some tests turn debugging on and do not turn it off again, so each test starts from a reset
    // context with debugging off. The backend goes in after the reset, so that the reset cannot
    // affect it.
    void SetUp() override {
        mApp::Current().Reset();
        ui = std::make_shared<ScriptedBackend>();
        mApp::Current().Backend = ui;
        mApp::Current().DepuracionGral().EnDepuracion(false);
    }
    // The context outlives the fixture; the backend and the connection are released here so that
    // neither is still in place for whatever runs next.
    void TearDown() override {
        mApp::Current().Backend.reset();
        mApp::Current().CN.reset();
    }
    std::shared_ptr<ScriptedBackend> ui;
};

TEST_F(EscogerTest, EnterReturnsTheChosenRowThroughTheArguments) {
    const struct {
        std::int32_t colDep;
        const char* valor;
    } cases[] = {{0, "15.00"}, {1, "15.00"}, {2, "BACO"}, {9, "15.00"}};
    // The returned column counts from 1. Here 1 gives the code and 2 the name, while 0 and 9,
    // which name no column, fall back to the first. Two Downs lead from row 10 over 12 to 15. The
    // returned value carries the number format, "15.00", but the record text keeps the plain 15.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.colDep);
        ui->Clear();
        Call call;
        call.fColDep = c.colDep;
        ui->QueueKeyDown(DataGrid::vbKeyDown);
        ui->QueueKeyDown(DataGrid::vbKeyDown);
        ui->QueueEnter();
        EXPECT_TRUE(call.Run());
        EXPECT_EQ(call.fValDev, Variant(c.valor));
        EXPECT_EQ(call.Descripcion, "BACO");
        EXPECT_EQ(call.Registro, "Codigo=15|Nombre=BACO");
        EXPECT_EQ(call.NumReg, 5);
        EXPECT_EQ(ui->PendingActions(), 0u);
        ASSERT_EQ(ui->Dialogs().size(), 1u);
        EXPECT_EQ(ui->Dialogs()[0].kind, "OrigenFilas");
        EXPECT_TRUE(ui->Transcript().empty()) << ui->TranscriptText();
    }
}

TEST_F(EscogerTest, TheInitialSearchChoosesTheRecordText) {
    Call call;
    call.DefRS = "Codigo NUMERO; Nombre TEXTO; Ciudad TEXTO";
    call.DefDatos = "7,BETA,Cali;12,ACME,Bogota;13,ACME DOS,Pasto";
    // The initial text is looked up in the first column before any action is taken, so Enter alone
    // picks row 12 and not the first row, 7. The description comes from the second column, and the
    // record text joins all three.
    call.fParIni = "12";
    ui->QueueEnter();
    EXPECT_TRUE(call.Run());
    EXPECT_EQ(call.Registro, "Codigo=12|Nombre=ACME|Ciudad=Bogota");
    EXPECT_EQ(call.fValDev, Variant("12.00"));
    EXPECT_EQ(call.Descripcion, "ACME");

    Call text;
    text.DefRS = "Nombre TEXTO; Codigo NUMERO";
    text.DefDatos = "BETA,7;ACME,12";
    // In a text column the beginning of a value is enough: "AC" lands on ACME, the second row. The
    // second column is now the number, and the description takes it without decimals, as "12".
    text.fParIni = "AC";
    ui->QueueEnter();
    EXPECT_TRUE(text.Run());
    EXPECT_EQ(text.Registro, "Nombre=ACME|Codigo=12");
    EXPECT_EQ(text.fValDev, Variant("ACME"));
    EXPECT_EQ(text.Descripcion, "12");
}

TEST_F(EscogerTest, EscapeKeepsTheCallersValuesAndCountsTheRows) {
    Call call;
    ui->QueueKeyDown(DataGrid::vbKeyDown);
    ui->QueueEscape();
    EXPECT_FALSE(call.Run());
    EXPECT_EQ(call.fValDev, Variant("antes"));
    EXPECT_EQ(call.Descripcion, "desc antes");
    EXPECT_EQ(call.Registro, "reg antes");
    // The row count is written even on a cancel, because it is set before the dialog is shown; the
    // other three results are written only for a choice.
    EXPECT_EQ(call.NumReg, 5);
}

TEST_F(EscogerTest, ADescriptionIsKeptForANullSecondColumnOrASingleColumn) {
    Call nullSecond;
    // The first row has one value for two columns, which leaves Nombre Null. A Null is not copied
    // into the description, but the record text still names the column, with nothing after the
    // equals sign.
    nullSecond.DefDatos = "10;12,ACME";  // the first row's Nombre is Null
    ui->QueueEnter();
    EXPECT_TRUE(nullSecond.Run());
    EXPECT_EQ(nullSecond.Descripcion, "desc antes");
    EXPECT_EQ(nullSecond.Registro, "Codigo=10|Nombre=");

    Call single;
    // With one column there is no second one to take a description from, so the caller's text
    // stays.
    single.DefRS = "Nombre TEXTO";
    single.DefDatos = "UNO;DOS";
    ui->QueueKeyDown(DataGrid::vbKeyDown);
    ui->QueueEnter();
    EXPECT_TRUE(single.Run());
    EXPECT_EQ(single.fValDev, Variant("DOS"));
    EXPECT_EQ(single.Descripcion, "desc antes");
    EXPECT_EQ(single.Registro, "Nombre=DOS");

    // Debugging changes nothing here: neither case is an error.
    mApp::Current().ModoDepuracion = true;
    Call debugging;
    debugging.DefDatos = "10";
    ui->QueueEnter();
    EXPECT_TRUE(debugging.Run());
    EXPECT_EQ(debugging.Descripcion, "desc antes");
}

TEST_F(EscogerTest, NothingToChooseFromReturnsFalseWithoutADialog) {
    // The cases fall into two groups. An empty query returns at once and touches nothing. Once a
    // list or query is really attempted, NumReg and fValDev are cleared first, so they end as 0
    // and empty whether the source had no rows or failed. The kind is compared case-sensitively,
    // which makes "ubound" a query with an empty text.
    const struct {
        const char* name;
        const char* tipoRS;
        const char* sql;
        const char* defDatos;
        bool writes;  // NumReg 0 and fValDev empty are written
    } cases[] = {
        {"a query kind with an empty query", "BOUND", "", ListaDatos, false},
        {"\"ubound\" in lower case is a query kind", "ubound", "", ListaDatos, false},
        {"an in-memory list with no rows", "UBOUND", "", "", true},
        {"an in-memory list that cannot be built", "UBOUND", "", "1,UNO,extra", true},
        {"a query without a connection", "BOUND", "SELECT 1", ListaDatos, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Call call;
        call.TipoRS = c.tipoRS;
        call.fSQL = c.sql;
        call.DefDatos = c.defDatos;
        EXPECT_FALSE(call.Run());
        if (c.writes) {
            EXPECT_EQ(call.NumReg, 0);
            EXPECT_EQ(call.fValDev, Variant(""));
        } else {
            EXPECT_EQ(call.NumReg, -7);
            EXPECT_EQ(call.fValDev, Variant("antes"));
        }
        EXPECT_EQ(call.Descripcion, "desc antes");
        EXPECT_EQ(call.Registro, "reg antes");
        EXPECT_TRUE(ui->Dialogs().empty());
        // The query text is remembered even when there is no connection to run it on.
        EXPECT_EQ(mApp::Current().UltimaConsulta, c.sql);
    }
}

TEST_F(EscogerTest, AnEmptyDefinitionIsReplacedInTheCallersVariable) {
    Call call;
    call.DefRS = "";
    call.DefDatos = "a,b";
    ui->QueueEnter();
    EXPECT_TRUE(call.Run());
    // DefRS is written back with two text columns, enough for the row "a,b". The comparison is
    // exact, so the differing capitals of TEXTO and Texto matter.
    EXPECT_EQ(call.DefRS, "Campo1 TEXTO; Campo2 Texto");
    EXPECT_EQ(call.Registro, "Campo1=a|Campo2=b");
}

TEST_F(EscogerTest, WithTheDebugSwitchOnErrorsReachTheCaller) {
    mApp::Current().ModoDepuracion = true;
    Call badList;
    // Three values for two columns: the third has no field to go to, which raises 3265.
    badList.DefDatos = "1,UNO,extra";
    EXPECT_EQ(velmora::test::ErrorNumberOf([&] { badList.Run(); }), 3265);

    Call noConnection;
    noConnection.TipoRS = "BOUND";
    noConnection.fSQL = "SELECT 1";
    EXPECT_EQ(velmora::test::ErrorNumberOf([&] { noConnection.Run(); }), 3001);

    Call byteOverflow;
    // The returned column has to fit a byte, 0 to 255. No action is queued, so getting Overflow
    // and not a missing-action error shows that the conversion comes before the dialog asks for
    // input.
    byteOverflow.fColDep = 300;
    EXPECT_EQ(velmora::test::ErrorNumberOf([&] { byteOverflow.Run(); }), runtime::err::Overflow);

    // A dialog that cannot be shown (no backend).
    mApp::Current().Backend.reset();
    Call noBackend;
    EXPECT_EQ(velmora::test::ErrorNumberOf([&] { noBackend.Run(); }), runtime::err::ObjectNotSet);
    // The list was built and counted before the dialog failed to appear.
    EXPECT_EQ(noBackend.NumReg, 5);
}

TEST_F(EscogerTest, OutsideDebuggingAFailingStepIsSkipped) {
    // A returned column outside a byte stays 0: the first column.
    Call byteOverflow;
    // This is the same value that raises Overflow while debugging. Here the assignment is skipped,
    // the column stays 0, and Enter on the first row returns its code, 10, as "10.00".
    byteOverflow.fColDep = 300;
    ui->QueueEnter();
    EXPECT_TRUE(byteOverflow.Run());
    EXPECT_EQ(byteOverflow.fValDev, Variant("10.00"));

    // No backend: nothing is shown, nothing chosen.
    mApp::Current().Backend.reset();
    // The skipped overflow above has left its number in the shared Err object, so it is cleared to
    // make sure that the number checked below comes from this call.
    runtime::Err::Current().Clear();
    Call noBackend;
    EXPECT_FALSE(noBackend.Run());
    EXPECT_EQ(noBackend.NumReg, 5);
    EXPECT_EQ(noBackend.fValDev, Variant("antes"));
    EXPECT_EQ(runtime::Err::Current().Number, runtime::err::ObjectNotSet);
}

TEST_F(EscogerTest, AFailedLoadingReturnsFalseWithTheRowsCounted) {
    Call call;
    // The search fails while the dialog is being activated, so it closes itself before taking any
    // action; that is why nothing is queued. It is still recorded as a dialog, and the count was
    // written earlier.
    call.fParIni = "AC";  // letters against the numeric first column
    EXPECT_FALSE(call.Run());
    EXPECT_EQ(call.NumReg, 5);
    EXPECT_EQ(call.fValDev, Variant("antes"));
    ASSERT_EQ(ui->Dialogs().size(), 1u);
    EXPECT_THAT(ui->Dialogs()[0].lines, Contains("unloaded at activation"));
    EXPECT_TRUE(ui->Transcript().empty());
}

TEST_F(EscogerTest, TypingAndNarrowingChooseFromTheNarrowedList) {
    Call call;
    call.DefRS = "Nombre TEXTO; Codigo NUMERO";
    call.DefDatos = "ACME X,1;PACO,2;XACA,3;ZETA X,4";
    // F7 keeps the rows that contain the typed text anywhere, in either case. "ac" drops ZETA X,
    // then "x" drops PACO, which leaves ACME X and XACA; one Down from the first of them reaches
    // XACA.
    ui->QueueTyping("ac");
    ui->QueueKeyDown(DataGrid::vbKeyF7);
    ui->QueueTyping("x");
    ui->QueueKeyDown(DataGrid::vbKeyF7);
    ui->QueueKeyDown(DataGrid::vbKeyDown);
    ui->QueueEnter();
    EXPECT_TRUE(call.Run());
    EXPECT_EQ(call.fValDev, Variant("XACA"));
    EXPECT_EQ(call.Registro, "Nombre=XACA|Codigo=3");
    EXPECT_EQ(call.NumReg, 4);  // the rows offered, before any narrowing
}

// --- Queries on the library-wide connection --------------------------------------------------------

class EscogerDatabaseTest : public EscogerTest {
protected:
    // The base SetUp runs first because it resets the context the connection is stored in. The
    // binary collation makes 'a' and 'A' different types: 12 and 20 are 'a', 15 alone is 'A'. The
    // table is dropped first because an earlier test may have left it behind.
    void SetUp() override {
        EscogerTest::SetUp();
        auto cn = dbtest::TestDatabase::Instance().Connect();
        cn->Execute("DROP TABLE IF EXISTS clientes");
        cn->Execute("CREATE TABLE clientes (codigo INT NOT NULL PRIMARY KEY, nombre VARCHAR(40) NULL, "
                    "tipo CHAR(1) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin NOT NULL)");
        cn->Execute("INSERT INTO clientes VALUES (12, 'ACME', 'a'), (15, 'BACO', 'A'), (20, 'PLACA', 'a'), "
                    "(25, NULL, 'b')");
        mApp::Current().CN = cn;
    }
};

TEST_F(EscogerDatabaseTest, TheQueryRunsLowerCasedAsAWhole) {
    // The table is "clientes" and the literal is compared case-sensitively: only the lower-cased
    // text finds the two rows of type 'a'.
    std::string fAncCol = "800; 4000";
    std::int32_t fColDep = 2;
    Variant fValDev;
    // Run as written, the condition would match only BACO, of type 'A'. Lower-cased, it matches
    // ACME and PLACA, hence two rows and PLACA after one Down. The caller's string and
    // UltimaConsulta both keep the original capitals.
    std::string fSQL = "SELECT Codigo, Nombre FROM Clientes WHERE Tipo = 'A' ORDER BY Codigo";
    std::string Descripcion, Registro;
    std::int32_t NumReg = 0;
    ui->QueueKeyDown(DataGrid::vbKeyDown);
    ui->QueueEnter();
    EXPECT_TRUE(util::QuilRutinas().Escoger(fAncCol, "", fColDep, fValDev, fSQL, Descripcion, Registro, NumReg));
    EXPECT_EQ(mApp::Current().UltimaConsulta, "SELECT Codigo, Nombre FROM Clientes WHERE Tipo = 'A' ORDER BY Codigo");
    EXPECT_EQ(fSQL, "SELECT Codigo, Nombre FROM Clientes WHERE Tipo = 'A' ORDER BY Codigo");
    EXPECT_EQ(NumReg, 2);
    EXPECT_EQ(fValDev, Variant("PLACA"));
    EXPECT_EQ(Descripcion, "PLACA");
    EXPECT_EQ(Registro, "codigo=20|nombre=PLACA");  // the columns are named as the lower-cased query names them
    EXPECT_THAT(ui->Dialogs()[0].lines, Contains("row 1 \"12\" | \"ACME\""));
}

TEST_F(EscogerDatabaseTest, AnIntegerColumnOfATableIsSearchedByItsWholeValue) {
    std::string fAncCol = "800; 4000";
    std::int32_t fColDep = 0;
    Variant fValDev;
    std::string fSQL = "SELECT codigo, nombre FROM clientes ORDER BY codigo";
    // Typing moves the selection from the first row, 12, to the row with code 20, so Enter needs
    // no arrow keys.
    ui->QueueTyping("20");
    ui->QueueEnter();
    EXPECT_TRUE(util::QuilRutinas().Escoger(fAncCol, "", fColDep, fValDev, fSQL));
    EXPECT_EQ(fValDev, Variant("20"));  // an integer column has no number format
}

TEST_F(EscogerDatabaseTest, AQueryWithNoRowsOrAFailingQueryOffersNothing) {
    // Outside debugging the two queries look the same to the caller: one runs and finds nothing,
    // as the codes start at 12, the other names a table that does not exist.
    const char* const queries[] = {"SELECT codigo, nombre FROM clientes WHERE codigo < 0",
                                   "SELECT codigo FROM no_existe"};
    for (const char* q : queries) {
        SCOPED_TRACE(q);
        std::string fAncCol = "800", Descripcion = "d", Registro = "r", fSQL = q;
        std::int32_t fColDep = 0, NumReg = 9;
        Variant fValDev("antes");
        EXPECT_FALSE(
            util::QuilRutinas().Escoger(fAncCol, "", fColDep, fValDev, fSQL, Descripcion, Registro, NumReg));
        EXPECT_EQ(NumReg, 0);
        EXPECT_EQ(fValDev, Variant(""));
        EXPECT_EQ(Descripcion, "d");
        EXPECT_TRUE(ui->Dialogs().empty());
    }

    // While debugging, the server's error reaches the caller.
    mApp::Current().ModoDepuracion = true;
    std::string fAncCol = "800", fSQL = "SELECT codigo FROM no_existe";
    std::int32_t fColDep = 0;
    Variant fValDev;
    // 1146 is the MySQL error number for an unknown table; it is passed on unchanged.
    EXPECT_EQ(velmora::test::ErrorNumberOf([&] { util::QuilRutinas().Escoger(fAncCol, "", fColDep, fValDev, fSQL); }),
              1146);
}

} // namespace
