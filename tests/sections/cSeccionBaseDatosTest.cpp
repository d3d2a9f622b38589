// Sections on the real embedded database: sections loaded from the sample metadata (formularios
// and campos rows of examples/sample), their generated statements run on the sample tables, and a
// round trip of adversarial values through the generated INSERT and UPDATE texts.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "SeccionTestSupport.h"
#include "ado/TestDatabase.h"
#include "velmora/ado/Connection.h"
#include "velmora/ado/Recordset.h"
#include "velmora/context/mApp.h"
#include "velmora/fields/cCampos.h"
#include "velmora/runtime/Collection.h"
#include "velmora/runtime/DateTime.h"
#include "velmora/runtime/Text.h"

namespace velmora::sections {
namespace {

using runtime::Variant;
using test::Campo;
using test::SeccionCon;

// The sample tables (examples/sample/schema.sql), without the storage-engine clause (the tests'
// embedded database runs Aria) and without foreign keys (the referenced tables are not loaded).
const char* const CreateFormularios = R"SQL(CREATE TABLE formularios (
  IdForm           VARCHAR(20)  NOT NULL,
  ObjetoSQL        VARCHAR(64)  NULL,
  Modulo           INT          NULL,
  Tipo_Obj_SQL     VARCHAR(20)  NULL,
  FormPRG          VARCHAR(64)  NULL,
  Titulo           VARCHAR(100) NULL,
  Tabla            VARCHAR(255) NULL,
  Llave            VARCHAR(64)  NULL,
  PrimerEnfoque    INT          NULL,
  Llave1           VARCHAR(64)  NULL,
  Llave2           VARCHAR(64)  NULL,
  IdComplemento    INT          NULL,
  SePuedeAgregar   TINYINT(1)   NOT NULL DEFAULT 0,
  SePuedeModificar TINYINT(1)   NOT NULL DEFAULT 0,
  SePuedeEliminar  TINYINT(1)   NOT NULL DEFAULT 0,
  VerFormPred      TINYINT(1)   NULL,
  TieneDetalles    TINYINT(1)   NULL DEFAULT 0,
  NomDet           VARCHAR(64)  NULL,
  NomCampoPri      VARCHAR(64)  NULL,
  NomCampoSec      VARCHAR(64)  NULL,
  MostrarHasta     INT          NULL,
  QueryST          TEXT         NULL,
  Filtro           VARCHAR(255) NULL,
  ContextoAyuda    INT          NULL,
  PRIMARY KEY (IdForm),
  KEY formularios_objetosql (ObjetoSQL),
  KEY formularios_modulo (Modulo)
) DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci)SQL";
// LlaveComb is the primary key and holds the form and field names joined by a hyphen, such as
// CLIENTES-IdCliente, so one field name can occur in several forms but not twice in the same one.
// Its 90 characters leave room for the longest pair: 20 for IdForm, 1 for the hyphen and 64 for
// NomCampo.
const char* const CreateCampos = R"SQL(CREATE TABLE campos (
  IndexC              INT           NULL,
  NomCampo            VARCHAR(64)   NOT NULL,
  Titulo              VARCHAR(100)  NULL,
  Ancho               INT           NULL,
  AnchoTitulo         INT           NULL,
  Alto                INT           NULL,
  Alineacion          INT           NULL,
  Estilo              VARCHAR(30)   NULL,
  ValorPredeterminado VARCHAR(100)  NULL,
  Formato             VARCHAR(50)   NULL,
  FormaGenerar        VARCHAR(30)   NULL,
  Formula             VARCHAR(255)  NULL,
  FormOrigen          VARCHAR(20)   NULL,
  LongitudMin         INT           NULL,
  MensajeBE           VARCHAR(255)  NULL,
  AccionENTER         VARCHAR(30)   NULL,
  Tabla               VARCHAR(64)   NULL,
  Campo               VARCHAR(64)   NULL,
  Tipo                VARCHAR(20)   NULL,
  Origen              VARCHAR(20)   NULL,
  B_TipoOrigen        VARCHAR(20)   NULL,
  B_SQL               TEXT          NULL,
  B_IdCampoDep        INT           NULL,
  B_IdCampoDev        INT           NULL,
  B_AnchoColumnas     VARCHAR(100)  NULL,
  B_Cantcampos        INT           NULL,
  B_ForzarLista       TINYINT(1)    NULL,
  B_AnchoDescrip      INT           NULL,
  IdForm              VARCHAR(20)   NOT NULL,
  LlaveComb           VARCHAR(90)   NOT NULL,
  IdxST               INT           NULL,
  EtiquetaST          VARCHAR(30)   NULL,
  AnchoTitST          INT           NULL,
  AnchoST             INT           NULL,
  OperacionST         INT           NULL,
  FormatoST           VARCHAR(30)   NULL,
  ValorST decimal(19,4) default '0.0000',
  PRIMARY KEY (LlaveComb),
  KEY campos_idform (IdForm, IndexC)
) DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci)SQL";
const char* const CreateClientes = R"SQL(CREATE TABLE clientes (
  IdCliente        VARCHAR(10)   NOT NULL,
  Nombre           VARCHAR(100)  NOT NULL,
  Nit              VARCHAR(20)   NULL,
  Direccion        VARCHAR(120)  NULL,
  Ciudad           VARCHAR(60)   NULL,
  Telefono         VARCHAR(30)   NULL,
  Email            VARCHAR(100)  NULL,
  Sucursal         INT           NULL,
  CupoCredito      DECIMAL(15,2) NOT NULL DEFAULT 0,
  FechaIngreso     DATE          NULL,
  Activo           TINYINT(1)    NOT NULL DEFAULT 1,
  PuestoRegistro   INT           NULL,
  MesRegistro      VARCHAR(10)   NULL,
  Observaciones    TEXT          NULL,
  PRIMARY KEY (IdCliente),
  KEY clientes_nombre (Nombre)
) DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci)SQL";
// The sample rows (examples/sample/data.sql): every form, and the fields of CLIENTES.
const char* const InsertFormularios = R"SQL(INSERT INTO formularios (IdForm, ObjetoSQL, Modulo, Tipo_Obj_SQL, FormPRG, Titulo, Tabla, Llave, PrimerEnfoque, Llave1, Llave2, IdComplemento, SePuedeAgregar, SePuedeModificar, SePuedeEliminar, VerFormPred, TieneDetalles, NomDet, NomCampoPri, NomCampoSec, MostrarHasta, QueryST, Filtro, ContextoAyuda) VALUES
  ('CLIENTES', 'clientes', 1, 'TABLA', 'frmClientes', 'Clientes', 'clientes', 'IdCliente', 1, NULL, 'Nit', NULL, 1, 1, 1, 1, 0, NULL, NULL, NULL, 0, NULL, NULL, 1010),
  ('PRODUCTOS', 'productos', 1, 'TABLA', 'frmProductos', 'Productos', 'productos', NULL, 1, 'IdProducto', NULL, NULL, 1, 1, 1, 0, 0, NULL, NULL, NULL, 0, NULL, NULL, 1020),
  ('FACTURAS', 'facturas', 2, 'TABLA', 'frmFacturas', 'Facturas de venta', 'facturas', 'IdFactura', 1, 'IdFactura', 'Numero', 0, 1, 1, 1, 1, 1, 'facturas_detalle', 'IdFactura', 'IdFactura', 0, NULL, NULL, 2010),
  ('FACTURASDET', 'facturas_detalle', 2, 'TABLA', 'frmFacturas', 'Detalle de la factura', 'facturas_detalle', 'IdLinea', 2, 'IdLinea', NULL, 0, 1, 1, 1, 0, 0, NULL, NULL, NULL, 0, NULL, NULL, 2011),
  ('MOVCONTABLE', 'movimientos_contables', 3, 'TABLA', 'frmMovContable', 'Movimientos contables', 'movimientos_contables', 'IdMovimiento', 2, 'IdMovimiento', 'Numero', NULL, 1, 1, 1, 0, 0, NULL, NULL, NULL, 0, 'SELECT SUM(Debito) AS Debitos, SUM(Credito) AS Creditos FROM movimientos_contables', 'ESCOGERCOMPROBANTE', 3010),
  ('CAJA', 'movimientos_caja', 4, 'TABLA', 'frmCaja', 'Movimientos de caja', 'movimientos_caja', 'IdMovimiento', 6, 'IdMovimiento', NULL, NULL, 1, 1, 0, NULL, 0, NULL, NULL, NULL, 0, NULL, 'FECHA|SUCURSAL|PUESTO', 4010))SQL";
// IndexC runs from 0 to 13, the order in which the test adds the fields to the section. IdCliente
// is the row whose Origen is LLAVE. Defaults that begin with @ are taken from the application
// state: with PuestoActual 3 and MesAbierto 2024-03, PuestoRegistro starts as 3 and MesRegistro as
// 2024-03.
const char* const InsertCamposClientes = R"SQL(INSERT INTO campos (IdForm, LlaveComb, IndexC, NomCampo, Titulo, Tipo, Ancho, AnchoTitulo, Alto, Alineacion, Estilo, ValorPredeterminado, Formato, FormaGenerar, Formula, FormOrigen, LongitudMin, MensajeBE, AccionENTER, Tabla, Campo, Origen) VALUES
  ('CLIENTES', 'CLIENTES-IdCliente',      0, 'IdCliente',      'Código',                'TEXTO',   1000, 1600, NULL, 0,    'NORMAL', NULL,         NULL,         'DIGITAR',    NULL, NULL, 5,    'Digite el código del cliente (C y cuatro dígitos)', 'TABSIG', 'clientes', 'IdCliente',      'LLAVE'),
  ('CLIENTES', 'CLIENTES-Nombre',         1, 'Nombre',         'Nombre o razón social', 'TEXTO',   4500, 1600, NULL, NULL, 'NORMAL', NULL,         NULL,         'DIGITAR',    NULL, NULL, 3,    NULL, NULL,     'clientes', 'Nombre',         'Index'),
  ('CLIENTES', 'CLIENTES-Nit',            2, 'Nit',            'NIT / Cédula',          'TEXTO',   1800, 1600, NULL, 0,    'NORMAL', NULL,         NULL,         'DIGITAR',    NULL, NULL, 6,    NULL, NULL,     'clientes', 'Nit',            'Index'),
  ('CLIENTES', 'CLIENTES-Direccion',      3, 'Direccion',      'Dirección',             'TEXTO',   4500, 1600, NULL, NULL, 'NORMAL', NULL,         NULL,         'DIGITAR',    NULL, NULL, 0,    NULL, NULL,     'clientes', 'Direccion',      'Index'),
  ('CLIENTES', 'CLIENTES-Ciudad',         4, 'Ciudad',         'Ciudad',                'TEXTO',   2000, 1600, NULL, NULL, 'NORMAL', 'Bogotá',     NULL,         'DIGITAR',    NULL, NULL, 0,    NULL, NULL,     'clientes', 'Ciudad',         'Index'),
  ('CLIENTES', 'CLIENTES-Telefono',       5, 'Telefono',       'Teléfono',              'TEXTO',   1600, 1600, NULL, NULL, 'NORMAL', NULL,         NULL,         'DIGITAR',    NULL, NULL, 7,    NULL, NULL,     'clientes', 'Telefono',       'Index'),
  ('CLIENTES', 'CLIENTES-Email',          6, 'Email',          'Correo electrónico',    'TEXTO',   3500, 1600, NULL, NULL, 'NORMAL', NULL,         NULL,         'DIGITAR',    NULL, NULL, 0,    NULL, NULL,     'clientes', 'Email',          'Index'),
  ('CLIENTES', 'CLIENTES-Sucursal',       7, 'Sucursal',       'Sucursal',              'NUMERO',   800, 1600, NULL, 2,    'NORMAL', '1',          '0',          'LISTA',      NULL, NULL, 0,    NULL, NULL,     'clientes', 'Sucursal',       'Index'),
  ('CLIENTES', 'CLIENTES-CupoCredito',    8, 'CupoCredito',    'Cupo de crédito',       'NUMERO',  1600, 1600, NULL, 1,    'NORMAL', NULL,         '#,##0.00',   'DIGITAR',    NULL, NULL, 0,    NULL, NULL,     'clientes', 'CupoCredito',    'Index'),
  ('CLIENTES', 'CLIENTES-FechaIngreso',   9, 'FechaIngreso',   'Fecha de ingreso',      'FECHA',   1300, 1600, NULL, 2,    'NORMAL', '@FECHAPROG', 'dd/mm/yyyy', 'AUTOMATICO', NULL, NULL, 0,    NULL, NULL,     'clientes', 'FechaIngreso',   'Index'),
  ('CLIENTES', 'CLIENTES-Activo',        10, 'Activo',         'Activo',                'LOGICO',   600, 1600, NULL, 9,    'NORMAL', 'True',       NULL,         'DIGITAR',    NULL, NULL, 0,    NULL, NULL,     'clientes', 'Activo',         'Index'),
  ('CLIENTES', 'CLIENTES-PuestoRegistro',11, 'PuestoRegistro', 'Puesto de registro',    'NUMERO',   600, 1600, NULL, NULL, 'NORMAL', '@PUESTO',    '0',          'AUTOMATICO', NULL, NULL, 0,    NULL, NULL,     'clientes', 'PuestoRegistro', 'Index'),
  ('CLIENTES', 'CLIENTES-MesRegistro',   12, 'MesRegistro',    'Mes de registro',       'TEXTO',    900, 1600, NULL, 2,    'NORMAL', '@MES',       NULL,         'AUTOMATICO', NULL, NULL, 0,    NULL, NULL,     'clientes', 'MesRegistro',    'Index'),
  ('CLIENTES', 'CLIENTES-Observaciones', 13, 'Observaciones',  'Observaciones',         'TEXTOML', 6000, 1600, 1200, 0,    'NORMAL', NULL,         NULL,         'DIGITAR',    NULL, NULL, 0,    NULL, NULL,     'clientes', 'Observaciones',  'Index'))SQL";

// Adds a database connection to the section fixture. Tests create the tables they need with Crear,
// run generated statements through Ejecutar, and read the result back with Fila, which binds its
// values as parameters. A check therefore doesn't depend on the same quoting that it is checking.
class BaseDatosTest : public test::SeccionTest {
protected:
    // This override replaces the base SetUp, so the base has to be called explicitly. Without that
    // call ui would stay null and the application state of an earlier test would carry over.
    void SetUp() override {
        SeccionTest::SetUp();
        cn = dbtest::TestDatabase::Instance().Connect();
    }

    // Creates a table of the sample anew.
    void Crear(const std::string& tabla, const char* create) {
        // Dropping first lets several tests create the same table, as both sample tests do with
        // formularios, without meeting old rows or a duplicate key. The name is joined into the
        // statement unquoted, so it must be a plain identifier, and it must match the name inside
        // the CREATE text.
        cn->Execute("DROP TABLE IF EXISTS " + tabla);
        cn->Execute(create);
    }

    // The section loaded from the formularios row of `idForm`.
    std::shared_ptr<cSeccion> Cargada(const std::string& idForm) {
        // An unknown idForm gives an empty record set, and Cargar then leaves the section as
        // constructed. The NO-EXISTE case relies on this.
        auto rs = cn->ExecuteParams("SELECT * FROM formularios WHERE IdForm = ?", {Variant(idForm)});
        auto s = std::make_shared<cSeccion>();
        s->Cargar(rs);
        return s;
    }

    // Runs a parameterised query that should find exactly one row. The count check is not fatal:
    // the record set is returned even when the count is wrong, and the message carries the SQL so
    // the failing query can be told apart.
    std::shared_ptr<ado::Recordset> Fila(const std::string& sql, const std::vector<Variant>& params) {
        auto rs = cn->ExecuteParams(sql, params);
        EXPECT_EQ(rs->RecordCount(), 1) << sql;
        return rs;
    }

    // Returns the number of affected rows. The start value of -2 can't be mistaken for a real
    // count, so a call that never filled in the output would fail a comparison with 1.
    std::int64_t Ejecutar(const std::string& sql) {
        std::int64_t afectadas = -2;
        cn->Execute(sql, afectadas);
        return afectadas;
    }

    // The helpers and the tests all work through this one connection, so a session setting made on
    // it, such as a changed sql_mode, applies to every later statement of the test.
    std::shared_ptr<ado::Connection> cn;
};

// --- Sections from the sample metadata ----------------------------------------------------------

TEST_F(BaseDatosTest, SectionsLoadedFromTheSampleFormularios) {
    // The table has to exist before the sample rows go in, and all the forms are inserted at once
    // because the detail lookup below needs both the FACTURAS and the FACTURASDET rows.
    Crear("formularios", CreateFormularios);
    cn->Execute(InsertFormularios);

    auto clientes = Cargada("CLIENTES");
    EXPECT_EQ(clientes->CodForm, "CLIENTES");
    EXPECT_EQ(clientes->Titulo, "Clientes");
    EXPECT_EQ(clientes->ObjetoSQL, "clientes");
    EXPECT_EQ(clientes->TipoSQL, "TABLA");
    EXPECT_EQ(clientes->TablaPri, "clientes");
    // The Tabla text has no comma, so there is no second table. The MAL row further down covers
    // the case with two names.
    EXPECT_EQ(clientes->TablaSec, "");
    EXPECT_EQ(clientes->LlaveUnica, "IdCliente");
    EXPECT_EQ(clientes->Llave1, "IdCliente");  // NULL Llave1 takes the unique key
    EXPECT_EQ(clientes->Llave2, "Nit");
    EXPECT_EQ(clientes->PrimerEnfoque, 1);
    // VerFormPred has three cases in this test: 1 here and Null in CAJA both give the form view,
    // while 0 in PRODUCTOS gives the sheet view. Null is thus not treated as 0.
    EXPECT_EQ(clientes->VistaPred, util::VistaForm);
    EXPECT_FALSE(clientes->TieneSub);
    EXPECT_EQ(clientes->ContextoAyuda, 1010);

    auto productos = Cargada("PRODUCTOS");
    EXPECT_EQ(productos->LlaveUnica, "IdProducto");  // NULL Llave takes Llave1
    EXPECT_EQ(productos->Llave1, "IdProducto");
    EXPECT_EQ(productos->Llave2, "");
    EXPECT_EQ(productos->VistaPred, util::VistaHoja);  // VerFormPred 0

    // With TieneDetalles set to 1, the link to the detail comes from three columns: NomDet becomes
    // ObjetoSqlSub, NomCampoPri becomes ClavePadre and NomCampoSec becomes ClaveHija.
    auto facturas = Cargada("FACTURAS");
    EXPECT_TRUE(facturas->TieneSub);
    EXPECT_EQ(facturas->ObjetoSqlSub, "facturas_detalle");
    EXPECT_EQ(facturas->ClavePadre, "IdFactura");
    EXPECT_EQ(facturas->ClaveHija, "IdFactura");
    EXPECT_EQ(facturas->Llave2, "Numero");
    // The detail form is the row whose ObjetoSQL is the master's ObjetoSqlSub.
    auto detalle = std::make_shared<cSeccion>();
    // This lookup goes by ObjetoSQL and not by the key IdForm. The column is indexed but not
    // unique; it finds a single row here because facturas_detalle occurs once in the sample.
    detalle->Cargar(cn->ExecuteParams("SELECT * FROM formularios WHERE ObjetoSQL = ?", {Variant(facturas->ObjetoSqlSub)}));
    EXPECT_EQ(detalle->CodForm, "FACTURASDET");
    EXPECT_EQ(detalle->PrimerEnfoque, 2);

    auto caja = Cargada("CAJA");
    EXPECT_EQ(caja->VistaPred, util::VistaForm);  // VerFormPred NULL
    EXPECT_EQ(caja->PrimerEnfoque, 6);
    EXPECT_EQ(caja->ContextoAyuda, 4010);
    // None of the sample rows may prompt. Checking it here also means that the single prompt
    // counted below can only come from the MAL row.
    EXPECT_TRUE(ui->Transcript().empty());

    // A detail form whose parent key is missing: the message once, the link switched off.
    cn->Execute("INSERT INTO formularios (IdForm, ObjetoSQL, Titulo, Tabla, Llave, TieneDetalles, NomDet, "
                "NomCampoPri, NomCampoSec) VALUES ('MAL', 'm', 'Mal', 'Ventas, Detalle', 'Id', 1, 'det', NULL, 'x')");
    // The answer must be queued before loading, because the prompt is shown while Cargar runs and
    // is answered from this queue.
    ui->QueueAnswer(ui::vbOK);
    auto mal = Cargada("MAL");
    ASSERT_EQ(ui->Transcript().size(), 1u);
    EXPECT_EQ(ui->Transcript()[0].prompt, "No ha definido una Clave Padre que permita Vincular el SubFormulario");
    EXPECT_FALSE(mal->TieneSub);
    // The detail's name is kept although the link is off. ClaveHija ends up empty too, even though
    // the row supplies 'x', so no half of the key pair survives alone.
    EXPECT_EQ(mal->ObjetoSqlSub, "det");
    EXPECT_EQ(mal->ClavePadre, "");
    EXPECT_EQ(mal->ClaveHija, "");
    // Tabla is split at the comma and put in lower case, but the parts are not trimmed: 'Ventas,
    // Detalle' gives "ventas" and " detalle" with its leading space.
    EXPECT_EQ(mal->TablaPri, "ventas");
    EXPECT_EQ(mal->TablaSec, " detalle");

    // No row: nothing changes.
    auto nada = Cargada("NO-EXISTE");
    EXPECT_EQ(nada->CodForm, "");
}

// The CLIENTES form as the database loader builds it, a new customer stored with GenerarScript and
// changed with GenerarSQL, on the sample's clientes table.
TEST_F(BaseDatosTest, SampleFormStoresANewCustomerAndAnEdit) {
    Crear("formularios", CreateFormularios);
    Crear("campos", CreateCampos);
    Crear("clientes", CreateClientes);
    cn->Execute(InsertFormularios);
    cn->Execute(InsertCamposClientes);
    auto& app = context::mApp::Current();
    // These three values feed the defaults @FECHAPROG, @PUESTO and @MES, so they are set before
    // the fields are built and the new record is started.
    app.FechaProg = runtime::DateSerial(2024, 3, 7);
    app.PuestoActual = 3;
    app.MesAbierto = "2024-03";

    auto s = Cargada("CLIENTES");
    // The order matters: fields are added one by one as the rows arrive, so IndexC decides their
    // sequence in the section.
    auto campos = cn->Execute("SELECT * FROM campos WHERE IdForm = 'CLIENTES' ORDER BY IndexC");
    for (campos->MoveFirst(); !campos->IsEOF(); campos->MoveNext()) {
        auto f = s->Campos()->AddCampo(campos);
        ASSERT_NE(f, nullptr);
        // The form's row names the unique key but can't say where that field sits or how its value
        // is quoted, so both are copied from the field once it is built. The separator is a single
        // quote here because IdCliente is text. The cast to eight bits holds indexes up to 255,
        // ample for 14 fields.
        if (runtime::EqualsText(f->Nombre, s->LlaveUnica)) {
            s->IdxLlaveUnica = static_cast<std::uint8_t>(f->Index);
            s->SepLlave = f->SepTD;
        }
    }
    // This check is fatal because the lines below dereference the fields they look up by name, and
    // a missing field would be a null pointer.
    ASSERT_EQ(s->Campos()->Count(), 14);
    EXPECT_EQ(s->SepLlave, "'");

    std::string tabla;
    // The table name comes back through the argument, and the same variable is handed to
    // EditarRegistro later on.
    s->NuevoRegistro(tabla);
    EXPECT_EQ(tabla, "clientes");
    EXPECT_EQ(Campo(*s, "PuestoRegistro")->ValorActual(), Variant("3"));
    EXPECT_EQ(Campo(*s, "MesRegistro")->ValorActual(), Variant("2024-03"));
    // What the user types.
    Campo(*s, "IdCliente")->ValorActual(Variant("C9\\'9"));
    // This value mixes a quote, a lone backslash, a semicolon and a comment marker, so it would
    // break the statement if any part of it were read as SQL.
    Campo(*s, "Nombre")->ValorActual(Variant("Pérez O'Hara \\ Cía; --"));
    // Dots group the thousands and the comma marks the decimals, even though SetUp selects the
    // English regional settings. The row must come back as 1500000.5.
    Campo(*s, "CupoCredito")->ValorActual(Variant("1.500.000,50"));
    // Only modified fields go into the INSERT, and a default alone doesn't count as a
    // modification. Writing the value back onto the field marks it; without this the date would be
    // left out, as happens to Ciudad and its default 'Bogotá'.
    Campo(*s, "FechaIngreso")->ValorActual(Campo(*s, "FechaIngreso")->ValorActual());  // the default, confirmed
    // Minus one is the numeric form of True in Visual Basic. The column must read back as a plain
    // true.
    Campo(*s, "Activo")->ValorActual(Variant(std::int16_t{-1}));
    Campo(*s, "Observaciones")->ValorActual(Variant("línea 1\r\nlínea 2 ¬ fin\\"));
    // The script is a collection of statements keyed by table name. All 14 fields belong to
    // clientes, so it holds one entry.
    auto script = s->GenerarScript();
    ASSERT_NE(script, nullptr);
    ASSERT_EQ(script->Count(), 1);
    EXPECT_EQ(Ejecutar(script->Item("clientes").AsString()), 1);

    auto fila = Fila("SELECT * FROM clientes WHERE IdCliente = ?", {Variant("C9\\'9")});
    EXPECT_EQ(fila->Value("Nombre"), Variant("Pérez O'Hara \\ Cía; --"));
    EXPECT_EQ(fila->Value("CupoCredito"), Variant(1500000.5));
    EXPECT_EQ(fila->Value("FechaIngreso"), Variant(runtime::DateSerial(2024, 3, 7)));
    EXPECT_EQ(fila->Value("Activo"), Variant(true));
    EXPECT_EQ(fila->Value("Observaciones"), Variant("línea 1\r\nlínea 2 ¬ fin\\"));
    EXPECT_TRUE(fila->Value("Ciudad").IsNull());  // not modified, so not listed: the column's default
    // Ends the new-record state before the same section is used to edit a stored row.
    s->CancelarTodo();

    // Edit the stored row: the section loads it, the user changes the name.
    s->EditarRegistro(tabla, fila);
    EXPECT_EQ(Campo(*s, "IdCliente")->ValorActual(), Variant("C9\\'9"));
    // The caller supplies the key value that identifies the stored row. It is taken right after
    // loading, before any field is changed.
    s->ValorLlaveUnica = Campo(*s, "IdCliente")->ValorActual();
    Campo(*s, "Nombre")->ValorActual(Variant("Nuevo \\' nombre"));
    const std::string update = s->GenerarSQL();
    // Both the backslash and the quote are doubled. In plain text the key C9\'9 becomes 'C9\\''9';
    // doubling just the quote would give 'C9\''9', where the backslash escapes the first quote and
    // the second one closes the literal early. Nombre is the only column in the SET list because
    // no other field was changed after loading.
    EXPECT_EQ(update, "UPDATE clientes SET Nombre = 'Nuevo \\\\'' nombre' WHERE IdCliente = 'C9\\\\''9'");
    EXPECT_EQ(Ejecutar(update), 1);
    fila = Fila("SELECT Nombre FROM clientes WHERE IdCliente = ?", {Variant("C9\\'9")});
    EXPECT_EQ(fila->Value("Nombre"), Variant("Nuevo \\' nombre"));
    // The count is still one, so the edit changed the stored row and did not add a second.
    EXPECT_EQ(cn->Execute("SELECT COUNT(*) AS n FROM clientes")->Value("n"), Variant(1.0));
}

// --- Round trip of adversarial values ----------------------------------------------------------

std::vector<std::string> ValoresAdversos() {
    using namespace std::string_literals;
    // The repeated piece is 32 bytes in UTF-8, so the loop stops after 6250 rounds at exactly
    // 200000 bytes. That is beyond the 65535 bytes of a TEXT column, which is why the test table
    // uses MEDIUMTEXT.
    std::string largo;
    while (largo.size() < 200000) largo += "\\'\"; -- /* ¬ ñ 🙂 */ \\\\ ''\r\n";
    // The s suffix keeps the zero bytes: as a plain literal, "a\0b" would be cut to "a" when
    // converted to a string. The empty string is included because it has to come back as an empty
    // text and not as Null. A value's position in this list is the number shown in failure
    // messages.
    return {
        "'",
        "''",
        "\\",
        "abc\\",
        "\\'",
        "\\'; DROP TABLE rt_centinela; --",
        "x'); DROP TABLE rt_centinela; -- ",
        "x\\'); DELETE FROM rt_centinela; #",
        "a;b;c",
        "-- comentario",
        "/* abre",
        "*/ cierra",
        "/*! 50000 DROP TABLE rt_centinela */",
        "a\0b"s,
        "\0"s,
        "\r\n\t",
        "año ¬ 東京 🙂 ñandú",
        "¬",
        "\"comillas\" y `acentos graves`",
        "%_\\%\\_",
        "\\0\\n\\Z\\b",
        "\x1A",
        " espacios al final   ",
        "",
        largo,
    };
}

class RoundTripTest : public BaseDatosTest {
protected:
    void Preparar() {
        // The adversarial values name this table in their DROP and DELETE fragments, so a value
        // that broke out of its literal would leave a visible mark here.
        Crear("rt_centinela", "CREATE TABLE rt_centinela (id INT PRIMARY KEY, v VARCHAR(20))");
        cn->Execute("INSERT INTO rt_centinela VALUES (1, 'uno'), (2, 'dos'), (3, 'tres')");
        // The binary collation makes key lookups exact, with no folding of case or accents.
        Crear("rt_datos",
              "CREATE TABLE rt_datos (codigo VARCHAR(60) COLLATE utf8mb4_bin PRIMARY KEY, "
              "texto MEDIUMTEXT COLLATE utf8mb4_bin, nota MEDIUMTEXT COLLATE utf8mb4_bin, saldo DECIMAL(15,2)) "
              "DEFAULT CHARSET=utf8mb4");
        // A bystander row: an UPDATE whose WHERE clause matched too much would change it.
        cn->Execute("INSERT INTO rt_datos VALUES ('OTRO', 'intacto', 'intacta', 1)");
    }

    // For every adversarial value: INSERT through GenerarSQL, UPDATE through GenerarSQL and
    // through GenerarScript, each read back and compared byte for byte.
    void IdaYVuelta() {
        // One section serves all the values, so each round has to leave it ready for the next.
        // Field names and column names differ in case here, and the statements must use the
        // column.
        auto s = SeccionCon("RT", {
                                      {"Codigo", "TEXTO", "rt_datos", "codigo", "LLAVE", ""},
                                      {"Texto", "TEXTO", "rt_datos", "texto", "", ""},
                                      {"Nota", "TEXTOML", "rt_datos", "nota", "", ""},
                                      {"Saldo", "NUMERO", "rt_datos", "saldo", "", ""},
                                  });
        // No formularios row is loaded in this test, so the key column and its quote are set by
        // hand.
        s->LlaveUnica = "codigo";
        s->SepLlave = "'";
        const auto valores = ValoresAdversos();
        const auto leer = [&](const std::string& codigo) {
            return Fila("SELECT texto, nota, saldo FROM rt_datos WHERE codigo = ?", {Variant(codigo)});
        };
        for (std::size_t i = 0; i < valores.size(); ++i) {
            const std::string& v = valores[i];
            // The key is adversarial as well. If its quote ended the literal, the rest would read
            // as OR '1'='1' and the UPDATE would reach every row, including OTRO. The number keeps
            // keys distinct, and the longest, such as k24 plus the suffix, is 15 characters, well
            // within the 60 allowed.
            const std::string codigo = "k" + std::to_string(i) + "\\' OR '1'='1";
            SCOPED_TRACE("value " + std::to_string(i));

            s->NuevoRegistro();
            Campo(*s, "Codigo")->ValorActual(Variant(codigo));
            Campo(*s, "Texto")->ValorActual(Variant(v));
            // The prefix makes the two text columns differ, so values stored in each other's
            // column would be noticed.
            Campo(*s, "Nota")->ValorActual(Variant("n:" + v));
            Campo(*s, "Saldo")->ValorActual(Variant("1.234,5"));
            // GenerarSQL gives an INSERT here because the section is in a new record; after
            // EditarRegistro the same call gives an UPDATE.
            ASSERT_EQ(Ejecutar(s->GenerarSQL()), 1);
            auto fila = leer(codigo);
            EXPECT_EQ(fila->Value("texto"), Variant(v));
            EXPECT_EQ(fila->Value("nota"), Variant("n:" + v));
            EXPECT_EQ(fila->Value("saldo"), Variant(1234.5));
            s->CancelarTodo();

            // The stored row, loaded for editing as the host's screen does.
            s->EditarRegistro(cn->ExecuteParams("SELECT * FROM rt_datos WHERE codigo = ?", {Variant(codigo)}));
            ASSERT_EQ(Campo(*s, "Codigo")->ValorActual(), Variant(codigo));
            s->ValorLlaveUnica = Campo(*s, "Codigo")->ValorActual();
            // The new text differs from the stored one for every value, even the empty one, which
            // becomes "|". The UPDATE thus has something to change, and one affected row can be
            // expected.
            Campo(*s, "Texto")->ValorActual(Variant(v + "|" + v));
            // A backslash directly before the value is the hardest spot: for the value ' it forms
            // \', and for the empty value it stands right before the closing quote.
            Campo(*s, "Nota")->ValorActual(Variant("\\" + v));
            ASSERT_EQ(Ejecutar(s->GenerarSQL()), 1);
            fila = leer(codigo);
            EXPECT_EQ(fila->Value("texto"), Variant(v + "|" + v));
            EXPECT_EQ(fila->Value("nota"), Variant("\\" + v));

            // Clearing the flag takes Texto out of the next statement, so the script updates nota
            // alone and texto must keep the doubled value from the step before.
            Campo(*s, "Texto")->FueModificado = false;
            Campo(*s, "Nota")->ValorActual(Variant(v));
            auto script = s->GenerarScript();
            ASSERT_NE(script, nullptr);
            ASSERT_EQ(script->Count(), 1);
            ASSERT_EQ(Ejecutar(script->Item("rt_datos").AsString()), 1);
            fila = leer(codigo);
            EXPECT_EQ(fila->Value("nota"), Variant(v));
            EXPECT_EQ(fila->Value("texto"), Variant(v + "|" + v));
            s->CancelarTodo();
        }

        // Nothing but the generated statements ran: the sentinel table and the other row are as
        // they were, and the table holds one row per value besides it.
        auto centinela = cn->Execute("SELECT COUNT(*) AS n, GROUP_CONCAT(v ORDER BY id) AS vs FROM rt_centinela");
        // Checking the contents along with the count catches a changed row, not just a deleted
        // one. The ORDER BY inside GROUP_CONCAT fixes the sequence of the names.
        EXPECT_EQ(centinela->Value("n"), Variant(3.0));
        EXPECT_EQ(centinela->Value("vs"), Variant("uno,dos,tres"));
        auto otro = Fila("SELECT texto, nota, saldo FROM rt_datos WHERE codigo = ?", {Variant("OTRO")});
        EXPECT_EQ(otro->Value("texto"), Variant("intacto"));
        EXPECT_EQ(otro->Value("nota"), Variant("intacta"));
        EXPECT_EQ(otro->Value("saldo"), Variant(1.0));
        // One row for each of the 25 values plus OTRO makes 26. A repeated or lost INSERT would
        // show here.
        EXPECT_EQ(cn->Execute("SELECT COUNT(*) AS n FROM rt_datos")->Value("n"),
                  Variant(static_cast<double>(valores.size() + 1)));
    }
};

TEST_F(RoundTripTest, DefaultSqlModeWithBackslashEscapes) {
    // Both halves of the pairing are asserted first, so a server or application default that
    // differs stops the test here and not in a confusing value mismatch later.
    ASSERT_FALSE(cn->NoBackslashEscapes());
    ASSERT_TRUE(context::mApp::Current().EscaparBarrasSQL);
    Preparar();
    IdaYVuelta();
}

TEST_F(RoundTripTest, NoBackslashEscapesSessionWithTheSwitchOff) {
    // The mode is appended to the current ones, so the session differs from the default in
    // backslash handling alone.
    cn->Execute("SET SESSION sql_mode = CONCAT(@@SESSION.sql_mode, ',NO_BACKSLASH_ESCAPES')");
    ASSERT_TRUE(cn->NoBackslashEscapes());
    context::mApp::Current().EscaparBarrasSQL = false;
    Preparar();
    IdaYVuelta();
}

} // namespace
} // namespace velmora::sections
