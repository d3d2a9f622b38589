-- Velmora sample database: tables.
--
-- Three groups of tables, all InnoDB and utf8mb4:
--   * the form metadata Velmora reads: formularios (one row per form), campos (one row per
--     field, with the subtotal settings ST), usuariosform (what each user may do on each form)
--     and modulosprog (the program modules the menu groups the forms by);
--   * the lookup tables of the pre-open filter prompts: comprobantes (voucher types) and the
--     chart of accounts, `04_cuentas` (program versions before 3.2) and `06cuentas` (3.2 on);
--   * a small business schema the sample forms edit: sucursales, puestos, clientes, productos,
--     facturas / facturas_detalle, movimientos_contables and movimientos_caja.
--
-- The script selects no database: load it into the one you choose, e.g.
--   mariadb velmora_demo < schema.sql
-- It drops and recreates every table it defines, so it can be run again.
-- Written for MariaDB 10.11 in its default SQL mode (STRICT_TRANS_TABLES).
--
-- Metadata tables carry no foreign keys on purpose: Velmora reads field rows by form code and
-- must cope with field rows whose form row is missing, so the database does not forbid them.

SET NAMES utf8mb4;
SET FOREIGN_KEY_CHECKS = 0;

DROP TABLE IF EXISTS movimientos_caja;
DROP TABLE IF EXISTS movimientos_contables;
DROP TABLE IF EXISTS facturas_detalle;
DROP TABLE IF EXISTS facturas;
DROP TABLE IF EXISTS productos;
DROP TABLE IF EXISTS clientes;
DROP TABLE IF EXISTS puestos;
DROP TABLE IF EXISTS sucursales;
DROP TABLE IF EXISTS `06cuentas`;
DROP TABLE IF EXISTS `04_cuentas`;
DROP TABLE IF EXISTS comprobantes;
DROP TABLE IF EXISTS usuariosform;
DROP TABLE IF EXISTS modulosprog;
DROP TABLE IF EXISTS campos;
DROP TABLE IF EXISTS formularios;

SET FOREIGN_KEY_CHECKS = 1;

-- ---------------------------------------------------------------------------------------------
-- Form metadata
-- ---------------------------------------------------------------------------------------------

-- Program modules; formularios.Modulo refers to IdMod. The menu shows NombreModulo.
CREATE TABLE modulosprog (
  IdMod            INT          NOT NULL,
  NombreModulo     VARCHAR(60)  NOT NULL,
  PRIMARY KEY (IdMod)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- One row per form definition. A master/detail form names its detail in NomDet: the detail is
-- the row whose ObjetoSQL equals NomDet; NomCampoPri is the master's linking field and
-- NomCampoSec the detail's field that refers back to it. Filtro lists the pre-open prompt
-- kinds separated by "|" (e.g. FECHA|SUCURSAL|PUESTO). VerFormPred: 1 or NULL opens the form
-- view, 0 the sheet (grid) view. IdComplemento NULL counts as 255.
CREATE TABLE formularios (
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
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- One row per field of a form, read in ascending IndexC (0, 1, 2, ... without gaps).
-- LlaveComb is the field's identity: form code, "-", field name (CLIENTES-Nombre).
-- Tipo: TEXTO (= TEXTOSL), TEXTOSL, TEXTOML, NUMERO, FECHA, LOGICO.
-- Alineacion: NULL or 9 by type, 0 left, 1 right, 2 centre, 3-8 grid alignment codes.
-- ValorPredeterminado: a literal, or @FECHAPROG (session date), @PUESTO (workstation number),
-- @MES (open month); empty gives 0 for NUMERO, the session date for FECHA, False for LOGICO.
-- Tabla/Campo: where the value is stored; Origen LLAVE marks the key field of Tabla.
-- B_*: settings of the field's lookup list. *ST: the subtotal the field defines (when
-- EtiquetaST is not empty); OperacionST 1 sum, 2 count, 3 average (NULL means 1).
CREATE TABLE campos (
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
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Rights of a user (CodUser, the sign-in name) on a form (CodForm = formularios.IdForm).
-- A right is effective only when the form allows it too (formularios.SePuede*).
-- Filtro is the user's own filter for the form: the voucher types or account codes the user
-- may choose in the pre-open prompts, as an SQL list, e.g. 'RC','CE'.
CREATE TABLE usuariosform (
  IdPermiso        INT          NOT NULL AUTO_INCREMENT,
  CodUser          VARCHAR(30)  NOT NULL,
  CodForm          VARCHAR(20)  NOT NULL,
  VER              TINYINT(1)   NOT NULL DEFAULT 1,
  INSERTAR         TINYINT(1)   NOT NULL DEFAULT 0,
  EDITAR           TINYINT(1)   NOT NULL DEFAULT 0,
  ELIMINAR         TINYINT(1)   NOT NULL DEFAULT 0,
  Filtro           VARCHAR(255) NULL,
  PRIMARY KEY (IdPermiso),
  KEY usuariosform_usuario (CodUser, CodForm)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- ---------------------------------------------------------------------------------------------
-- Lookup tables of the pre-open prompts
-- ---------------------------------------------------------------------------------------------

-- Voucher (document) types. The voucher-type prompt lists SELECT * of this table, so the
-- code must stay the first column.
CREATE TABLE comprobantes (
  IdComprobante    VARCHAR(5)   NOT NULL,
  Descripcion      VARCHAR(100) NOT NULL,
  PRIMARY KEY (IdComprobante)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Chart of accounts read by program versions before 3.2. Receivable accounts begin with 1,
-- payable accounts with 2; ManejaSaldosIniciales marks the accounts kept with opening balances
-- per third party (the ones the receivable/payable account prompts offer).
CREATE TABLE `04_cuentas` (
  Codigo                VARCHAR(20)  NOT NULL,
  Descripcion           VARCHAR(100) NOT NULL,
  ManejaSaldosIniciales TINYINT(1)   NOT NULL DEFAULT 0,
  PRIMARY KEY (Codigo)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Chart of accounts read by program version 3.2 and later (same layout).
CREATE TABLE `06cuentas` (
  Codigo                VARCHAR(20)  NOT NULL,
  Descripcion           VARCHAR(100) NOT NULL,
  ManejaSaldosIniciales TINYINT(1)   NOT NULL DEFAULT 0,
  PRIMARY KEY (Codigo)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- ---------------------------------------------------------------------------------------------
-- Business schema
-- ---------------------------------------------------------------------------------------------

-- Branches. Other tables keep the branch number in a column named Sucursal (the branch
-- prompt filters on it).
CREATE TABLE sucursales (
  IdSucursal       INT          NOT NULL,
  Nombre           VARCHAR(60)  NOT NULL,
  Ciudad           VARCHAR(60)  NOT NULL,
  Direccion        VARCHAR(120) NULL,
  Telefono         VARCHAR(30)  NULL,
  PRIMARY KEY (IdSucursal)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Workstations (puestos): numbered 1-255 across the company, each in one branch.
CREATE TABLE puestos (
  IdPuesto         INT          NOT NULL,
  Nombre           VARCHAR(60)  NOT NULL,
  IdSucursal       INT          NOT NULL,
  PRIMARY KEY (IdPuesto),
  CONSTRAINT puestos_sucursal FOREIGN KEY (IdSucursal) REFERENCES sucursales (IdSucursal)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE clientes (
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
  KEY clientes_nombre (Nombre),
  CONSTRAINT clientes_sucursal FOREIGN KEY (Sucursal) REFERENCES sucursales (IdSucursal)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE productos (
  IdProducto       VARCHAR(10)   NOT NULL,
  Descripcion      VARCHAR(100)  NOT NULL,
  Unidad           VARCHAR(10)   NOT NULL DEFAULT 'UND',
  Precio           DECIMAL(15,2) NOT NULL DEFAULT 0,
  PorcentajeIva    DECIMAL(5,2)  NOT NULL DEFAULT 19,
  Existencia       DECIMAL(15,3) NOT NULL DEFAULT 0,
  Activo           TINYINT(1)    NOT NULL DEFAULT 1,
  PRIMARY KEY (IdProducto)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Sales invoices (header). Subtotal, Iva and Total are the sums of the lines.
CREATE TABLE facturas (
  IdFactura        INT           NOT NULL AUTO_INCREMENT,
  TipoComprobante  VARCHAR(5)    NOT NULL DEFAULT 'FV',
  Numero           INT           NOT NULL,
  Fecha            DATE          NOT NULL,
  IdCliente        VARCHAR(10)   NOT NULL,
  Sucursal         INT           NOT NULL,
  Puesto           INT           NULL,
  FormaPago        VARCHAR(10)   NOT NULL DEFAULT 'CONTADO',
  Subtotal         DECIMAL(15,2) NOT NULL DEFAULT 0,
  Iva              DECIMAL(15,2) NOT NULL DEFAULT 0,
  Total            DECIMAL(15,2) NOT NULL DEFAULT 0,
  Anulada          TINYINT(1)    NOT NULL DEFAULT 0,
  Observaciones    TEXT          NULL,
  PRIMARY KEY (IdFactura),
  UNIQUE KEY facturas_numero (TipoComprobante, Numero),
  KEY facturas_fecha (Fecha),
  CONSTRAINT facturas_comprobante FOREIGN KEY (TipoComprobante) REFERENCES comprobantes (IdComprobante),
  CONSTRAINT facturas_cliente FOREIGN KEY (IdCliente) REFERENCES clientes (IdCliente),
  CONSTRAINT facturas_sucursal FOREIGN KEY (Sucursal) REFERENCES sucursales (IdSucursal),
  CONSTRAINT facturas_puesto FOREIGN KEY (Puesto) REFERENCES puestos (IdPuesto)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Invoice lines; Valor = Cantidad * PrecioUnitario (before VAT).
CREATE TABLE facturas_detalle (
  IdLinea          INT           NOT NULL AUTO_INCREMENT,
  IdFactura        INT           NOT NULL,
  IdProducto       VARCHAR(10)   NOT NULL,
  Cantidad         DECIMAL(15,3) NOT NULL DEFAULT 1,
  PrecioUnitario   DECIMAL(15,2) NOT NULL DEFAULT 0,
  PorcentajeIva    DECIMAL(5,2)  NOT NULL DEFAULT 19,
  Valor            DECIMAL(15,2) NOT NULL DEFAULT 0,
  PRIMARY KEY (IdLinea),
  KEY facturas_detalle_factura (IdFactura),
  CONSTRAINT facturas_detalle_factura FOREIGN KEY (IdFactura) REFERENCES facturas (IdFactura) ON DELETE CASCADE,
  CONSTRAINT facturas_detalle_producto FOREIGN KEY (IdProducto) REFERENCES productos (IdProducto)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Accounting entries: one row per account line of a voucher (TipoComprobante + Numero).
-- Cuenta is a code of the chart of accounts in use (`04_cuentas` or `06cuentas`, by program
-- version), hence no foreign key on it.
CREATE TABLE movimientos_contables (
  IdMovimiento     INT           NOT NULL AUTO_INCREMENT,
  TipoComprobante  VARCHAR(5)    NOT NULL,
  Numero           INT           NOT NULL,
  Fecha            DATE          NOT NULL,
  Cuenta           VARCHAR(20)   NOT NULL,
  IdCliente        VARCHAR(10)   NULL,
  Detalle          VARCHAR(200)  NULL,
  Debito           DECIMAL(15,2) NOT NULL DEFAULT 0,
  Credito          DECIMAL(15,2) NOT NULL DEFAULT 0,
  PRIMARY KEY (IdMovimiento),
  KEY movimientos_contables_comprobante (TipoComprobante, Numero),
  KEY movimientos_contables_cuenta (Cuenta),
  CONSTRAINT movimientos_contables_comprobante FOREIGN KEY (TipoComprobante) REFERENCES comprobantes (IdComprobante),
  CONSTRAINT movimientos_contables_cliente FOREIGN KEY (IdCliente) REFERENCES clientes (IdCliente)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Cash movements of a workstation on a day. The date, branch and workstation prompts filter
-- on Fecha, Sucursal and Puesto (program 3.2 on) or Afectar (before 3.2), so both workstation
-- columns are kept and hold the same number. Mes is the open accounting month (YYYY-MM).
CREATE TABLE movimientos_caja (
  IdMovimiento     INT           NOT NULL AUTO_INCREMENT,
  Fecha            DATE          NOT NULL,
  Sucursal         INT           NOT NULL,
  Puesto           INT           NOT NULL,
  Afectar          INT           NOT NULL,
  Mes              VARCHAR(10)   NOT NULL,
  TipoMovimiento   VARCHAR(10)   NOT NULL DEFAULT 'INGRESO',
  Concepto         VARCHAR(150)  NOT NULL,
  IdCliente        VARCHAR(10)   NULL,
  Valor            DECIMAL(15,2) NOT NULL DEFAULT 0,
  Anulado          TINYINT(1)    NOT NULL DEFAULT 0,
  PRIMARY KEY (IdMovimiento),
  KEY movimientos_caja_dia (Fecha, Sucursal, Puesto),
  CONSTRAINT movimientos_caja_sucursal FOREIGN KEY (Sucursal) REFERENCES sucursales (IdSucursal),
  CONSTRAINT movimientos_caja_puesto FOREIGN KEY (Puesto) REFERENCES puestos (IdPuesto),
  CONSTRAINT movimientos_caja_cliente FOREIGN KEY (IdCliente) REFERENCES clientes (IdCliente)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;
