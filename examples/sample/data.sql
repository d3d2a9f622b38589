-- Velmora sample database: rows.
--
-- Load after schema.sql (or schema_sin_valorst.sql) into the same database:
--   mariadb velmora_demo < data.sql
-- The script empties the tables it fills first, so it can be run again.
-- It never names campos.ValorST, so it loads into both schemas; ValorST takes its default.
--
-- A small office-supplies distributor with three branches: customers, products, sales
-- invoices with their lines, accounting vouchers and cash movements of March 2024, and the
-- metadata of six forms:
--   CLIENTES     customers (simple master form)
--   PRODUCTOS    products (simple master form, sheet view)
--   FACTURAS     sales invoices, master of FACTURASDET (invoice lines, with subtotals)
--   MOVCONTABLE  accounting entries, opened on one voucher type (prompt ESCOGERCOMPROBANTE)
--   CAJA         cash movements, opened on the session date, branch and workstation
--                (prompts FECHA|SUCURSAL|PUESTO)
-- Users: admin (every menu form, all rights) and cajero (CAJA and MOVCONTABLE, restricted).

SET NAMES utf8mb4;
SET FOREIGN_KEY_CHECKS = 0;
DELETE FROM movimientos_caja;
DELETE FROM movimientos_contables;
DELETE FROM facturas_detalle;
DELETE FROM facturas;
DELETE FROM productos;
DELETE FROM clientes;
DELETE FROM puestos;
DELETE FROM sucursales;
DELETE FROM `06cuentas`;
DELETE FROM `04_cuentas`;
DELETE FROM comprobantes;
DELETE FROM usuariosform;
DELETE FROM modulosprog;
DELETE FROM campos;
DELETE FROM formularios;
SET FOREIGN_KEY_CHECKS = 1;

-- ---------------------------------------------------------------------------------------------
-- Lookup tables
-- ---------------------------------------------------------------------------------------------

INSERT INTO comprobantes (IdComprobante, Descripcion) VALUES
  ('CC', 'Comprobante de contabilidad'),
  ('CE', 'Comprobante de egreso'),
  ('FV', 'Factura de venta'),
  ('NC', 'Nota crédito'),
  ('ND', 'Nota débito'),
  ('RC', 'Recibo de caja');

-- Chart of accounts of program versions before 3.2.
INSERT INTO `04_cuentas` (Codigo, Descripcion, ManejaSaldosIniciales) VALUES
  ('1105',   'Caja', 0),
  ('110505', 'Caja general', 0),
  ('110510', 'Cajas menores', 0),
  ('1110',   'Bancos', 0),
  ('111005', 'Bancos moneda nacional', 0),
  ('1305',   'Clientes', 0),
  ('130505', 'Clientes nacionales', 1),
  ('130510', 'Clientes del exterior', 1),
  ('1330',   'Anticipos y avances', 0),
  ('133005', 'Anticipos a proveedores', 1),
  ('1592',   'Depreciación acumulada', 0),
  ('159215', 'Depreciación acumulada equipo de oficina', 0),
  ('2205',   'Proveedores', 0),
  ('220505', 'Proveedores nacionales', 1),
  ('2335',   'Costos y gastos por pagar', 0),
  ('233525', 'Honorarios por pagar', 1),
  ('2408',   'Impuesto sobre las ventas por pagar', 0),
  ('240805', 'IVA generado en ventas', 0),
  ('4135',   'Comercio al por mayor y al por menor', 0),
  ('413595', 'Venta de útiles de oficina', 0),
  ('4175',   'Devoluciones en ventas', 0),
  ('417505', 'Devoluciones en ventas de mercancía', 0),
  ('5160',   'Depreciaciones', 0),
  ('516020', 'Depreciación equipo de oficina', 0);

-- Chart of accounts of program version 3.2 and later: the same plan, with the receivable
-- accounts split by customer type and a few names brought up to date.
INSERT INTO `06cuentas` (Codigo, Descripcion, ManejaSaldosIniciales) VALUES
  ('1105',   'Caja', 0),
  ('110505', 'Caja general', 0),
  ('110510', 'Cajas menores', 0),
  ('1110',   'Bancos', 0),
  ('111005', 'Bancos moneda nacional', 0),
  ('1305',   'Clientes', 0),
  ('130505', 'Clientes nacionales - empresas', 1),
  ('130506', 'Clientes nacionales - personas naturales', 1),
  ('130510', 'Clientes del exterior', 1),
  ('1330',   'Anticipos y avances', 0),
  ('133005', 'Anticipos a proveedores', 1),
  ('1592',   'Depreciación acumulada', 0),
  ('159215', 'Depreciación acumulada equipo de oficina', 0),
  ('2205',   'Proveedores', 0),
  ('220505', 'Proveedores nacionales', 1),
  ('220510', 'Proveedores del exterior', 1),
  ('2335',   'Costos y gastos por pagar', 0),
  ('233525', 'Honorarios por pagar', 1),
  ('2408',   'Impuesto sobre las ventas por pagar', 0),
  ('240805', 'IVA generado en ventas', 0),
  ('4135',   'Comercio al por mayor y al por menor', 0),
  ('413595', 'Venta de útiles y suministros de oficina', 0),
  ('4175',   'Devoluciones en ventas', 0),
  ('417505', 'Devoluciones en ventas de mercancía', 0),
  ('5160',   'Depreciaciones', 0),
  ('516020', 'Depreciación equipo de oficina', 0);

-- ---------------------------------------------------------------------------------------------
-- Business rows
-- ---------------------------------------------------------------------------------------------

INSERT INTO sucursales (IdSucursal, Nombre, Ciudad, Direccion, Telefono) VALUES
  (1, 'Principal', 'Bogotá', 'Calle 72 # 10-34', '601 345 6789'),
  (2, 'Norte', 'Bogotá', 'Autopista Norte # 145-20, local 3', '601 612 0045'),
  (3, 'Medellín', 'Medellín', 'Carrera 43A # 1-50, oficina 204', '604 448 1290');

INSERT INTO puestos (IdPuesto, Nombre, IdSucursal) VALUES
  (1, 'Caja 1 - Principal', 1),
  (2, 'Caja 2 - Principal', 1),
  (3, 'Caja Norte', 2),
  (4, 'Caja Medellín', 3),
  (5, 'Contabilidad', 1);

INSERT INTO clientes (IdCliente, Nombre, Nit, Direccion, Ciudad, Telefono, Email, Sucursal, CupoCredito, FechaIngreso, Activo, PuestoRegistro, MesRegistro, Observaciones) VALUES
  ('C0001', 'Distribuidora El Trébol S.A.S.', '900.123.456-7', 'Carrera 15 # 93-47', 'Bogotá', '601 256 7788', 'compras@eltrebol.com.co', 1, 5000000.00, '2021-02-15', 1, 1, '2021-02', 'Paga a 30 días. Entregar en bodega de la calle 13.'),
  ('C0002', 'Ferretería La Llave Ltda.', '800.987.654-3', 'Avenida Boyacá # 64-12', 'Bogotá', '601 411 2030', 'gerencia@ferrelallave.com', 2, 3000000.00, '2022-07-01', 1, 3, '2022-07', NULL),
  ('C0003', 'María Fernanda Gómez Ríos', '52.874.113', 'Calle 140 # 12-80, apto 502', 'Bogotá', '310 555 2841', 'mafegomez@correo.com', 1, 0.00, '2023-11-20', 1, 2, '2023-11', 'Cliente de contado.'),
  ('C0004', 'Panadería y Pastelería San José', '901.456.220-1', 'Calle 8 Sur # 24-15', 'Bogotá', '601 727 4410', 'sanjose.panaderia@correo.com', 1, 800000.00, '2020-05-04', 0, 1, '2020-05', 'Inactivo desde enero de 2024 por cierre del local.'),
  ('C0005', 'Comercializadora Andina de Alimentos S.A.', '860.045.781-9', 'Zona Franca, manzana 4, bodega 12', 'Bogotá', '601 290 3300', 'proveedores@andina.com.co', 2, 12000000.00, '2019-09-10', 1, 3, '2019-09', 'Factura electrónica obligatoria; enviar copia a tesorería.'),
  ('C0006', 'Jorge Iván Restrepo Arango', '71.654.902', 'Carrera 70 # 44-21', 'Medellín', '300 612 7795', 'jirestrepo@correo.com', 3, 1500000.00, '2024-01-22', 1, 4, '2024-01', NULL);

INSERT INTO productos (IdProducto, Descripcion, Unidad, Precio, PorcentajeIva, Existencia, Activo) VALUES
  ('P001', 'Resma de papel carta 75 g', 'RESMA', 18500.00, 19.00, 340.000, 1),
  ('P002', 'Bolígrafo negro punta fina', 'UND', 1200.00, 19.00, 2500.000, 1),
  ('P003', 'Cuaderno argollado 100 hojas', 'UND', 7900.00, 0.00, 610.000, 1),
  ('P004', 'Tóner láser negro HP 85A', 'UND', 245000.00, 19.00, 18.000, 1),
  ('P005', 'Carpeta legajadora AZ oficio', 'UND', 9800.00, 19.00, 275.000, 1),
  ('P006', 'Calculadora de escritorio 12 dígitos', 'UND', 38000.00, 19.00, 42.000, 1),
  ('P007', 'Cinta adhesiva transparente 48 mm', 'ROLLO', 4500.00, 19.00, 800.000, 1),
  ('P008', 'Archivador metálico de 4 gavetas', 'UND', 689000.00, 19.00, 0.000, 0);

INSERT INTO facturas (IdFactura, TipoComprobante, Numero, Fecha, IdCliente, Sucursal, Puesto, FormaPago, Subtotal, Iva, Total, Anulada, Observaciones) VALUES
  (1, 'FV', 1001, '2024-03-04', 'C0001', 1, 1, 'CREDITO', 299000.00, 56810.00, 355810.00, 0, 'Pedido OC-2024-118.'),
  (2, 'FV', 1002, '2024-03-05', 'C0003', 1, 2, 'CONTADO', 51500.00, 2280.00, 53780.00, 0, NULL),
  (3, 'FV', 1003, '2024-03-05', 'C0002', 2, 3, 'CREDITO', 724000.00, 137560.00, 861560.00, 0, 'Entregar en la sede de la avenida Boyacá.'),
  (4, 'FV', 1004, '2024-03-06', 'C0006', 3, 4, 'CONTADO', 37000.00, 7030.00, 44030.00, 1, 'Anulada: se facturó al cliente equivocado.');

INSERT INTO facturas_detalle (IdLinea, IdFactura, IdProducto, Cantidad, PrecioUnitario, PorcentajeIva, Valor) VALUES
  (1, 1, 'P001', 10.000, 18500.00, 19.00, 185000.00),
  (2, 1, 'P002', 50.000, 1200.00, 19.00, 60000.00),
  (3, 1, 'P007', 12.000, 4500.00, 19.00, 54000.00),
  (4, 2, 'P003', 5.000, 7900.00, 0.00, 39500.00),
  (5, 2, 'P002', 10.000, 1200.00, 19.00, 12000.00),
  (6, 3, 'P004', 2.000, 245000.00, 19.00, 490000.00),
  (7, 3, 'P005', 20.000, 9800.00, 19.00, 196000.00),
  (8, 3, 'P006', 1.000, 38000.00, 19.00, 38000.00),
  (9, 4, 'P001', 2.000, 18500.00, 19.00, 37000.00);

-- Each voucher balances (debits = credits).
INSERT INTO movimientos_contables (IdMovimiento, TipoComprobante, Numero, Fecha, Cuenta, IdCliente, Detalle, Debito, Credito) VALUES
  (1, 'RC', 501, '2024-03-05', '110505', 'C0001', 'Abono a la factura FV 1001', 200000.00, 0.00),
  (2, 'RC', 501, '2024-03-05', '130505', 'C0001', 'Abono a la factura FV 1001', 0.00, 200000.00),
  (3, 'CE', 301, '2024-03-05', '220505', NULL, 'Pago a Papeles del Valle S.A., factura 88213', 1500000.00, 0.00),
  (4, 'CE', 301, '2024-03-05', '111005', NULL, 'Pago a Papeles del Valle S.A., factura 88213', 0.00, 1500000.00),
  (5, 'CC', 101, '2024-03-06', '516020', NULL, 'Depreciación de marzo de 2024', 250000.00, 0.00),
  (6, 'CC', 101, '2024-03-06', '159215', NULL, 'Depreciación de marzo de 2024', 0.00, 250000.00),
  (7, 'NC', 201, '2024-03-07', '417505', 'C0002', 'Devolución de una calculadora, FV 1003', 38000.00, 0.00),
  (8, 'NC', 201, '2024-03-07', '240805', 'C0002', 'IVA de la devolución, FV 1003', 7220.00, 0.00),
  (9, 'NC', 201, '2024-03-07', '130505', 'C0002', 'Devolución de una calculadora, FV 1003', 0.00, 45220.00);

INSERT INTO movimientos_caja (IdMovimiento, Fecha, Sucursal, Puesto, Afectar, Mes, TipoMovimiento, Concepto, IdCliente, Valor, Anulado) VALUES
  (1, '2024-03-05', 1, 1, 1, '2024-03', 'INGRESO', 'Base de caja del día', NULL, 200000.00, 0),
  (2, '2024-03-05', 1, 1, 1, '2024-03', 'INGRESO', 'Abono de Distribuidora El Trébol, RC 501', 'C0001', 200000.00, 0),
  (3, '2024-03-05', 1, 1, 1, '2024-03', 'EGRESO', 'Compra de café y aseo para la oficina', NULL, 35600.00, 0),
  (4, '2024-03-05', 1, 2, 2, '2024-03', 'INGRESO', 'Venta de contado FV 1002', 'C0003', 53780.00, 0),
  (5, '2024-03-05', 2, 3, 3, '2024-03', 'INGRESO', 'Base de caja del día', NULL, 150000.00, 0),
  (6, '2024-03-06', 3, 4, 4, '2024-03', 'INGRESO', 'Venta de contado FV 1004', 'C0006', 44030.00, 1),
  (7, '2024-03-06', 1, 1, 1, '2024-03', 'EGRESO', 'Pago de domicilio a mensajero', NULL, 12000.00, 0);

-- ---------------------------------------------------------------------------------------------
-- Form metadata
-- ---------------------------------------------------------------------------------------------

INSERT INTO modulosprog (IdMod, NombreModulo) VALUES
  (1, 'Maestros'),
  (2, 'Facturación'),
  (3, 'Contabilidad'),
  (4, 'Tesorería'),
  (5, 'Inventarios');

-- Forms. FACTURAS names its detail in NomDet = 'facturas_detalle', the ObjetoSQL of
-- FACTURASDET, linked master IdFactura -> detail IdFactura. PRODUCTOS leaves Llave empty and
-- names its key in Llave1. MOVCONTABLE has a subtotal query (QueryST), so its subtotals are
-- numbered by IdxST. CAJA does not allow deleting for anybody.
INSERT INTO formularios (IdForm, ObjetoSQL, Modulo, Tipo_Obj_SQL, FormPRG, Titulo, Tabla, Llave, PrimerEnfoque, Llave1, Llave2, IdComplemento, SePuedeAgregar, SePuedeModificar, SePuedeEliminar, VerFormPred, TieneDetalles, NomDet, NomCampoPri, NomCampoSec, MostrarHasta, QueryST, Filtro, ContextoAyuda) VALUES
  ('CLIENTES', 'clientes', 1, 'TABLA', 'frmClientes', 'Clientes', 'clientes', 'IdCliente', 1, NULL, 'Nit', NULL, 1, 1, 1, 1, 0, NULL, NULL, NULL, 0, NULL, NULL, 1010),
  ('PRODUCTOS', 'productos', 1, 'TABLA', 'frmProductos', 'Productos', 'productos', NULL, 1, 'IdProducto', NULL, NULL, 1, 1, 1, 0, 0, NULL, NULL, NULL, 0, NULL, NULL, 1020),
  ('FACTURAS', 'facturas', 2, 'TABLA', 'frmFacturas', 'Facturas de venta', 'facturas', 'IdFactura', 1, 'IdFactura', 'Numero', 0, 1, 1, 1, 1, 1, 'facturas_detalle', 'IdFactura', 'IdFactura', 0, NULL, NULL, 2010),
  ('FACTURASDET', 'facturas_detalle', 2, 'TABLA', 'frmFacturas', 'Detalle de la factura', 'facturas_detalle', 'IdLinea', 2, 'IdLinea', NULL, 0, 1, 1, 1, 0, 0, NULL, NULL, NULL, 0, NULL, NULL, 2011),
  ('MOVCONTABLE', 'movimientos_contables', 3, 'TABLA', 'frmMovContable', 'Movimientos contables', 'movimientos_contables', 'IdMovimiento', 2, 'IdMovimiento', 'Numero', NULL, 1, 1, 1, 0, 0, NULL, NULL, NULL, 0, 'SELECT SUM(Debito) AS Debitos, SUM(Credito) AS Creditos FROM movimientos_contables', 'ESCOGERCOMPROBANTE', 3010),
  ('CAJA', 'movimientos_caja', 4, 'TABLA', 'frmCaja', 'Movimientos de caja', 'movimientos_caja', 'IdMovimiento', 6, 'IdMovimiento', NULL, NULL, 1, 1, 0, NULL, 0, NULL, NULL, NULL, 0, NULL, 'FECHA|SUCURSAL|PUESTO', 4010);

-- Fields. Every field is a column of its form's table (Tabla/Campo name it), IndexC runs
-- 0, 1, 2, ... per form, and LlaveComb is form code + "-" + field name. The key field of each
-- table has Origen LLAVE. The lookup (B_*) and subtotal (*ST) settings follow further down.
INSERT INTO campos (IdForm, LlaveComb, IndexC, NomCampo, Titulo, Tipo, Ancho, AnchoTitulo, Alto, Alineacion, Estilo, ValorPredeterminado, Formato, FormaGenerar, Formula, FormOrigen, LongitudMin, MensajeBE, AccionENTER, Tabla, Campo, Origen) VALUES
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
  ('CLIENTES', 'CLIENTES-Observaciones', 13, 'Observaciones',  'Observaciones',         'TEXTOML', 6000, 1600, 1200, 0,    'NORMAL', NULL,         NULL,         'DIGITAR',    NULL, NULL, 0,    NULL, NULL,     'clientes', 'Observaciones',  'Index');

INSERT INTO campos (IdForm, LlaveComb, IndexC, NomCampo, Titulo, Tipo, Ancho, AnchoTitulo, Alto, Alineacion, Estilo, ValorPredeterminado, Formato, FormaGenerar, Formula, FormOrigen, LongitudMin, MensajeBE, AccionENTER, Tabla, Campo, Origen) VALUES
  ('PRODUCTOS', 'PRODUCTOS-IdProducto',    0, 'IdProducto',    'Código',          'TEXTO',  1200, 1500, NULL, 0,    'NORMAL', NULL,   NULL,        'DIGITAR',    NULL, NULL, 4, NULL, NULL, 'productos', 'IdProducto',    'LLAVE'),
  ('PRODUCTOS', 'PRODUCTOS-Descripcion',   1, 'Descripcion',   'Descripción',     'TEXTO',  4500, 1500, NULL, NULL, 'NORMAL', NULL,   NULL,        'DIGITAR',    NULL, NULL, 3, NULL, NULL, 'productos', 'Descripcion',   'Index'),
  ('PRODUCTOS', 'PRODUCTOS-Unidad',        2, 'Unidad',        'Unidad',          'TEXTO',   900, 1500, NULL, 2,    'NORMAL', 'UND',  NULL,        'LISTA',      NULL, NULL, 2, NULL, NULL, 'productos', 'Unidad',        'Index'),
  ('PRODUCTOS', 'PRODUCTOS-Precio',        3, 'Precio',        'Precio de venta', 'NUMERO', 1500, 1500, NULL, NULL, 'NORMAL', NULL,   '#,##0.00',  'DIGITAR',    NULL, NULL, 0, NULL, NULL, 'productos', 'Precio',        'Index'),
  ('PRODUCTOS', 'PRODUCTOS-PorcentajeIva', 4, 'PorcentajeIva', '% IVA',           'NUMERO',  700, 1500, NULL, 1,    'NORMAL', '19',   '0.00',      'DIGITAR',    NULL, NULL, 0, NULL, NULL, 'productos', 'PorcentajeIva', 'Index'),
  ('PRODUCTOS', 'PRODUCTOS-Existencia',    5, 'Existencia',    'Existencia',      'NUMERO', 1200, 1500, NULL, 8,    'NORMAL', NULL,   '#,##0.000', 'AUTOMATICO', NULL, NULL, 0, NULL, NULL, 'productos', 'Existencia',    'Index'),
  ('PRODUCTOS', 'PRODUCTOS-Activo',        6, 'Activo',        'Activo',          'LOGICO',  600, 1500, NULL, 4,    'NORMAL', 'True', NULL,        'DIGITAR',    NULL, NULL, 0, NULL, NULL, 'productos', 'Activo',        'Index');

INSERT INTO campos (IdForm, LlaveComb, IndexC, NomCampo, Titulo, Tipo, Ancho, AnchoTitulo, Alto, Alineacion, Estilo, ValorPredeterminado, Formato, FormaGenerar, Formula, FormOrigen, LongitudMin, MensajeBE, AccionENTER, Tabla, Campo, Origen) VALUES
  ('FACTURAS', 'FACTURAS-IdFactura',        0, 'IdFactura',       'Id',            'NUMERO',   800, 1500, NULL, 1,    'NORMAL', NULL,      '0',          'AUTOMATICO', NULL, NULL,       0, NULL, NULL, 'facturas', 'IdFactura',       'LLAVE'),
  ('FACTURAS', 'FACTURAS-TipoComprobante',  1, 'TipoComprobante', 'Tipo',          'TEXTO',    700, 1500, NULL, 4,    'NORMAL', 'FV',      NULL,         'LISTA',      NULL, NULL,       2, NULL, NULL, 'facturas', 'TipoComprobante', 'Index'),
  ('FACTURAS', 'FACTURAS-Numero',           2, 'Numero',          'Número',        'NUMERO',  1000, 1500, NULL, 7,    'NORMAL', NULL,      '0',          'DIGITAR',    NULL, NULL,       1, NULL, NULL, 'facturas', 'Numero',          'Index'),
  ('FACTURAS', 'FACTURAS-Fecha',            3, 'Fecha',           'Fecha',         'FECHA',   1300, 1500, NULL, NULL, 'NORMAL', NULL,      'dd/mm/yyyy', 'DIGITAR',    NULL, NULL,       0, NULL, NULL, 'facturas', 'Fecha',           'Index'),
  ('FACTURAS', 'FACTURAS-IdCliente',        4, 'IdCliente',       'Cliente',       'TEXTO',   1000, 1500, NULL, 0,    'NORMAL', NULL,      NULL,         'LISTA',      NULL, 'CLIENTES', 5, NULL, NULL, 'facturas', 'IdCliente',       'Index'),
  ('FACTURAS', 'FACTURAS-Sucursal',         5, 'Sucursal',        'Sucursal',      'NUMERO',   600, 1500, NULL, 2,    'NORMAL', '1',       '0',          'LISTA',      NULL, NULL,       0, NULL, NULL, 'facturas', 'Sucursal',        'Index'),
  ('FACTURAS', 'FACTURAS-Puesto',           6, 'Puesto',          'Puesto',        'NUMERO',   600, 1500, NULL, 2,    'NORMAL', '@PUESTO', '0',          'AUTOMATICO', NULL, NULL,       0, NULL, NULL, 'facturas', 'Puesto',          'Index'),
  ('FACTURAS', 'FACTURAS-FormaPago',        7, 'FormaPago',       'Forma de pago', 'TEXTO',   1200, 1500, NULL, 0,    'NORMAL', 'CONTADO', NULL,         'LISTA',      NULL, NULL,       0, NULL, NULL, 'facturas', 'FormaPago',       'Index'),
  ('FACTURAS', 'FACTURAS-Subtotal',         8, 'Subtotal',        'Subtotal',      'NUMERO',  1600, 1500, NULL, NULL, 'NORMAL', NULL,      '#,##0.00',   'CALCULADO',  NULL, NULL,       0, NULL, NULL, 'facturas', 'Subtotal',        'Index'),
  ('FACTURAS', 'FACTURAS-Iva',              9, 'Iva',             'IVA',           'NUMERO',  1400, 1500, NULL, NULL, 'NORMAL', NULL,      '#,##0.00',   'CALCULADO',  NULL, NULL,       0, NULL, NULL, 'facturas', 'Iva',             'Index'),
  ('FACTURAS', 'FACTURAS-Total',           10, 'Total',           'Total',         'NUMERO',  1600, 1500, NULL, NULL, 'NORMAL', NULL,      '#,##0.00',   'FORMULA',    '{Subtotal}+{Iva}', NULL, 0, NULL, NULL, 'facturas', 'Total',     'Index'),
  ('FACTURAS', 'FACTURAS-Anulada',         11, 'Anulada',         'Anulada',       'LOGICO',   700, 1500, NULL, NULL, 'NORMAL', NULL,      NULL,         'DIGITAR',    NULL, NULL,       0, NULL, NULL, 'facturas', 'Anulada',         'Index'),
  ('FACTURAS', 'FACTURAS-Observaciones',   12, 'Observaciones',   'Observaciones', 'TEXTOML', 6000, 1500,  900, NULL, 'NORMAL', NULL,      NULL,         'DIGITAR',    NULL, NULL,       0, NULL, NULL, 'facturas', 'Observaciones',   'Index');

INSERT INTO campos (IdForm, LlaveComb, IndexC, NomCampo, Titulo, Tipo, Ancho, AnchoTitulo, Alto, Alineacion, Estilo, ValorPredeterminado, Formato, FormaGenerar, Formula, FormOrigen, LongitudMin, MensajeBE, AccionENTER, Tabla, Campo, Origen) VALUES
  ('FACTURASDET', 'FACTURASDET-IdLinea',        0, 'IdLinea',        'Línea',           'NUMERO',  600, 1200, NULL, 1,    'NORMAL', NULL, '0',          'AUTOMATICO', NULL, NULL,        0, NULL, NULL, 'facturas_detalle', 'IdLinea',        'LLAVE'),
  ('FACTURASDET', 'FACTURASDET-IdFactura',      1, 'IdFactura',      'Factura',         'NUMERO',  800, 1200, NULL, 1,    'NORMAL', NULL, '0',          'AUTOMATICO', NULL, NULL,        0, NULL, NULL, 'facturas_detalle', 'IdFactura',      'Index'),
  ('FACTURASDET', 'FACTURASDET-IdProducto',     2, 'IdProducto',     'Producto',        'TEXTO',  1200, 1200, NULL, 0,    'NORMAL', NULL, NULL,         'LISTA',      NULL, 'PRODUCTOS', 4, NULL, NULL, 'facturas_detalle', 'IdProducto',     'Index'),
  ('FACTURASDET', 'FACTURASDET-Cantidad',       3, 'Cantidad',       'Cantidad',        'NUMERO', 1000, 1200, NULL, NULL, 'NORMAL', '1',  '#,##0.000',  'DIGITAR',    NULL, NULL,        0, NULL, NULL, 'facturas_detalle', 'Cantidad',       'Index'),
  ('FACTURASDET', 'FACTURASDET-PrecioUnitario', 4, 'PrecioUnitario', 'Precio unitario', 'NUMERO', 1500, 1200, NULL, NULL, 'NORMAL', NULL, '#,##0.00',   'DIGITAR',    NULL, NULL,        0, NULL, NULL, 'facturas_detalle', 'PrecioUnitario', 'Index'),
  ('FACTURASDET', 'FACTURASDET-PorcentajeIva',  5, 'PorcentajeIva',  '% IVA',           'NUMERO',  700, 1200, NULL, 1,    'NORMAL', '19', '0.00',       'DIGITAR',    NULL, NULL,        0, NULL, NULL, 'facturas_detalle', 'PorcentajeIva',  'Index'),
  ('FACTURASDET', 'FACTURASDET-Valor',          6, 'Valor',          'Valor',           'NUMERO', 1600, 1200, NULL, NULL, 'NORMAL', NULL, '#,##0.00',   'FORMULA',    '{Cantidad}*{PrecioUnitario}', NULL, 0, NULL, NULL, 'facturas_detalle', 'Valor', 'Index');

INSERT INTO campos (IdForm, LlaveComb, IndexC, NomCampo, Titulo, Tipo, Ancho, AnchoTitulo, Alto, Alineacion, Estilo, ValorPredeterminado, Formato, FormaGenerar, Formula, FormOrigen, LongitudMin, MensajeBE, AccionENTER, Tabla, Campo, Origen) VALUES
  ('MOVCONTABLE', 'MOVCONTABLE-IdMovimiento',    0, 'IdMovimiento',    'Id',          'NUMERO',  800, 1400, NULL, 1,    'NORMAL', NULL,         '0',          'AUTOMATICO', NULL, NULL,       0, NULL, NULL, 'movimientos_contables', 'IdMovimiento',    'LLAVE'),
  ('MOVCONTABLE', 'MOVCONTABLE-TipoComprobante', 1, 'TipoComprobante', 'Comprobante', 'TEXTO',   800, 1400, NULL, 2,    'NORMAL', NULL,         NULL,         'AUTOMATICO', NULL, NULL,       2, NULL, NULL, 'movimientos_contables', 'TipoComprobante', 'Index'),
  ('MOVCONTABLE', 'MOVCONTABLE-Numero',          2, 'Numero',          'Número',      'NUMERO',  900, 1400, NULL, 7,    'NORMAL', NULL,         '0',          'DIGITAR',    NULL, NULL,       1, NULL, NULL, 'movimientos_contables', 'Numero',          'Index'),
  ('MOVCONTABLE', 'MOVCONTABLE-Fecha',           3, 'Fecha',           'Fecha',       'FECHA',  1300, 1400, NULL, NULL, 'NORMAL', '@FECHAPROG', 'dd/mm/yyyy', 'DIGITAR',    NULL, NULL,       0, NULL, NULL, 'movimientos_contables', 'Fecha',           'Index'),
  ('MOVCONTABLE', 'MOVCONTABLE-Cuenta',          4, 'Cuenta',          'Cuenta',      'TEXTO',  1200, 1400, NULL, 0,    'NORMAL', NULL,         NULL,         'LISTA',      NULL, NULL,       4, NULL, NULL, 'movimientos_contables', 'Cuenta',          'Index'),
  ('MOVCONTABLE', 'MOVCONTABLE-IdCliente',       5, 'IdCliente',       'Tercero',     'TEXTO',  1000, 1400, NULL, 0,    'NORMAL', NULL,         NULL,         'LISTA',      NULL, 'CLIENTES', 0, NULL, NULL, 'movimientos_contables', 'IdCliente',       'Index'),
  ('MOVCONTABLE', 'MOVCONTABLE-Detalle',         6, 'Detalle',         'Detalle',     'TEXTO',  4000, 1400, NULL, NULL, 'NORMAL', NULL,         NULL,         'DIGITAR',    NULL, NULL,       3, NULL, NULL, 'movimientos_contables', 'Detalle',         'Index'),
  ('MOVCONTABLE', 'MOVCONTABLE-Debito',          7, 'Debito',          'Débito',      'NUMERO', 1500, 1400, NULL, NULL, 'NORMAL', NULL,         '#,##0.00',   'DIGITAR',    NULL, NULL,       0, NULL, NULL, 'movimientos_contables', 'Debito',          'Index'),
  ('MOVCONTABLE', 'MOVCONTABLE-Credito',         8, 'Credito',         'Crédito',     'NUMERO', 1500, 1400, NULL, NULL, 'NORMAL', NULL,         '#,##0.00',   'DIGITAR',    NULL, NULL,       0, NULL, NULL, 'movimientos_contables', 'Credito',         'Index');

-- CAJA: Sucursal, Puesto and Afectar are filled from the branch and workstation the form was
-- opened on; Afectar repeats the workstation number and is not shown (width 0).
INSERT INTO campos (IdForm, LlaveComb, IndexC, NomCampo, Titulo, Tipo, Ancho, AnchoTitulo, Alto, Alineacion, Estilo, ValorPredeterminado, Formato, FormaGenerar, Formula, FormOrigen, LongitudMin, MensajeBE, AccionENTER, Tabla, Campo, Origen) VALUES
  ('CAJA', 'CAJA-IdMovimiento',   0, 'IdMovimiento',   'Id',              'NUMERO',  800, 1500, NULL, 1,    'NORMAL', NULL,         '0',          'AUTOMATICO', NULL, NULL,       0, NULL, NULL, 'movimientos_caja', 'IdMovimiento',   'LLAVE'),
  ('CAJA', 'CAJA-Fecha',          1, 'Fecha',          'Fecha',           'FECHA',  1300, 1500, NULL, 2,    'NORMAL', '@FECHAPROG', 'dd/mm/yyyy', 'AUTOMATICO', NULL, NULL,       0, NULL, NULL, 'movimientos_caja', 'Fecha',          'Index'),
  ('CAJA', 'CAJA-Sucursal',       2, 'Sucursal',       'Sucursal',        'NUMERO',  600, 1500, NULL, 2,    'NORMAL', '1',          '0',          'AUTOMATICO', NULL, NULL,       0, NULL, NULL, 'movimientos_caja', 'Sucursal',       'Index'),
  ('CAJA', 'CAJA-Puesto',         3, 'Puesto',         'Puesto',          'NUMERO',  600, 1500, NULL, 2,    'NORMAL', '@PUESTO',    '0',          'AUTOMATICO', NULL, NULL,       0, NULL, NULL, 'movimientos_caja', 'Puesto',         'Index'),
  ('CAJA', 'CAJA-Afectar',        4, 'Afectar',        'Puesto afectado', 'NUMERO',    0,    0, NULL, NULL, 'NORMAL', '@puesto',    '0',          'AUTOMATICO', NULL, NULL,       0, NULL, NULL, 'movimientos_caja', 'Afectar',        'Index'),
  ('CAJA', 'CAJA-Mes',            5, 'Mes',            'Mes',             'TEXTO',   900, 1500, NULL, 2,    'NORMAL', '@MES',       NULL,         'AUTOMATICO', NULL, NULL,       7, NULL, NULL, 'movimientos_caja', 'Mes',            'Index'),
  ('CAJA', 'CAJA-TipoMovimiento', 6, 'TipoMovimiento', 'Tipo',            'TEXTO',  1200, 1500, NULL, 0,    'NORMAL', 'INGRESO',    NULL,         'LISTA',      NULL, NULL,       0, NULL, NULL, 'movimientos_caja', 'TipoMovimiento', 'Index'),
  ('CAJA', 'CAJA-Concepto',       7, 'Concepto',       'Concepto',        'TEXTO',  4500, 1500, NULL, NULL, 'NORMAL', NULL,         NULL,         'DIGITAR',    NULL, NULL,       3, NULL, NULL, 'movimientos_caja', 'Concepto',       'Index'),
  ('CAJA', 'CAJA-IdCliente',      8, 'IdCliente',      'Cliente',         'TEXTO',  1000, 1500, NULL, 0,    'NORMAL', NULL,         NULL,         'LISTA',      NULL, 'CLIENTES', 0, NULL, NULL, 'movimientos_caja', 'IdCliente',      'Index'),
  ('CAJA', 'CAJA-Valor',          9, 'Valor',          'Valor',           'NUMERO', 1600, 1500, NULL, 1,    'NORMAL', NULL,         '#,##0.00',   'DIGITAR',    NULL, NULL,       0, NULL, NULL, 'movimientos_caja', 'Valor',          'Index'),
  ('CAJA', 'CAJA-Anulado',       10, 'Anulado',        'Anulado',         'LOGICO',  700, 1500, NULL, 9,    'NORMAL', NULL,         NULL,         'DIGITAR',    NULL, NULL,       0, NULL, NULL, 'movimientos_caja', 'Anulado',        'Index');

-- Lookup lists. B_SQL lists the choices, B_Cantcampos its number of columns and
-- B_AnchoColumnas their widths (twips, ";"-separated); B_IdCampoDev is the column whose value
-- goes into the field, B_IdCampoDep the column shown beside it as its description (width
-- B_AnchoDescrip); B_ForzarLista 1 accepts only values from the list.
UPDATE campos SET B_TipoOrigen = 'SQL', B_SQL = 'SELECT IdSucursal, Nombre FROM sucursales ORDER BY IdSucursal',
       B_IdCampoDep = 1, B_IdCampoDev = 0, B_AnchoColumnas = '800;3000', B_Cantcampos = 2, B_ForzarLista = 1, B_AnchoDescrip = 3000
 WHERE LlaveComb IN ('CLIENTES-Sucursal', 'FACTURAS-Sucursal');

UPDATE campos SET B_TipoOrigen = 'SQL', B_SQL = 'SELECT Unidad FROM productos GROUP BY Unidad ORDER BY Unidad',
       B_IdCampoDep = 0, B_IdCampoDev = 0, B_AnchoColumnas = '1200', B_Cantcampos = 1, B_ForzarLista = 0, B_AnchoDescrip = 0
 WHERE LlaveComb = 'PRODUCTOS-Unidad';

UPDATE campos SET B_TipoOrigen = 'SQL', B_SQL = 'SELECT IdComprobante, Descripcion FROM comprobantes ORDER BY IdComprobante',
       B_IdCampoDep = 1, B_IdCampoDev = 0, B_AnchoColumnas = '800;4000', B_Cantcampos = 2, B_ForzarLista = 1, B_AnchoDescrip = 3000
 WHERE LlaveComb IN ('FACTURAS-TipoComprobante', 'MOVCONTABLE-TipoComprobante');

UPDATE campos SET B_TipoOrigen = 'SQL', B_SQL = 'SELECT IdCliente, Nombre, Nit FROM clientes WHERE Activo = 1 ORDER BY Nombre',
       B_IdCampoDep = 1, B_IdCampoDev = 0, B_AnchoColumnas = '1000;4000;1800', B_Cantcampos = 3, B_ForzarLista = 1, B_AnchoDescrip = 4000
 WHERE LlaveComb = 'FACTURAS-IdCliente';

UPDATE campos SET B_TipoOrigen = 'SQL', B_SQL = 'SELECT IdCliente, Nombre, Nit FROM clientes ORDER BY Nombre',
       B_IdCampoDep = 1, B_IdCampoDev = 0, B_AnchoColumnas = '1000;4000;1800', B_Cantcampos = 3, B_ForzarLista = 0, B_AnchoDescrip = 4000
 WHERE LlaveComb IN ('MOVCONTABLE-IdCliente', 'CAJA-IdCliente');

UPDATE campos SET B_TipoOrigen = 'SQL', B_SQL = 'SELECT ''CONTADO'' AS FormaPago UNION ALL SELECT ''CREDITO''',
       B_IdCampoDep = 0, B_IdCampoDev = 0, B_AnchoColumnas = '1500', B_Cantcampos = 1, B_ForzarLista = 1, B_AnchoDescrip = 0
 WHERE LlaveComb = 'FACTURAS-FormaPago';

UPDATE campos SET B_TipoOrigen = 'SQL', B_SQL = 'SELECT ''INGRESO'' AS TipoMovimiento UNION ALL SELECT ''EGRESO''',
       B_IdCampoDep = 0, B_IdCampoDev = 0, B_AnchoColumnas = '1500', B_Cantcampos = 1, B_ForzarLista = 1, B_AnchoDescrip = 0
 WHERE LlaveComb = 'CAJA-TipoMovimiento';

UPDATE campos SET B_TipoOrigen = 'SQL', B_SQL = 'SELECT IdProducto, Descripcion, Precio, PorcentajeIva FROM productos WHERE Activo = 1 ORDER BY Descripcion',
       B_IdCampoDep = 1, B_IdCampoDev = 0, B_AnchoColumnas = '1200;4000;1500;700', B_Cantcampos = 4, B_ForzarLista = 1, B_AnchoDescrip = 4000
 WHERE LlaveComb = 'FACTURASDET-IdProducto';

UPDATE campos SET B_TipoOrigen = 'SQL', B_SQL = 'SELECT Codigo, Descripcion FROM `04_cuentas` ORDER BY Codigo',
       B_IdCampoDep = 1, B_IdCampoDev = 0, B_AnchoColumnas = '1200;4000', B_Cantcampos = 2, B_ForzarLista = 1, B_AnchoDescrip = 4000
 WHERE LlaveComb = 'MOVCONTABLE-Cuenta';

-- Subtotals. FACTURAS shows those of its detail form: the sum of the line values, the number
-- of lines and the average unit price. MOVCONTABLE sums debits (operation left empty: sum)
-- and credits; CAJA sums the movements and counts them. IdxST numbers the subtotals of a form.
UPDATE campos SET IdxST = 0, EtiquetaST = 'Total líneas',    AnchoTitST = 1400, AnchoST = 1600, OperacionST = 1, FormatoST = '#,##0.00' WHERE LlaveComb = 'FACTURASDET-Valor';
UPDATE campos SET IdxST = 1, EtiquetaST = 'Líneas',          AnchoTitST = 900,  AnchoST = 700,  OperacionST = 2, FormatoST = '0'        WHERE LlaveComb = 'FACTURASDET-IdProducto';
UPDATE campos SET IdxST = 2, EtiquetaST = 'Precio promedio', AnchoTitST = 1500, AnchoST = 1500, OperacionST = 3, FormatoST = '#,##0.00' WHERE LlaveComb = 'FACTURASDET-PrecioUnitario';
UPDATE campos SET IdxST = 0, EtiquetaST = 'Débitos',         AnchoTitST = 1000, AnchoST = 1500, OperacionST = NULL, FormatoST = '#,##0.00' WHERE LlaveComb = 'MOVCONTABLE-Debito';
UPDATE campos SET IdxST = 1, EtiquetaST = 'Créditos',        AnchoTitST = 1000, AnchoST = 1500, OperacionST = 1, FormatoST = '#,##0.00' WHERE LlaveComb = 'MOVCONTABLE-Credito';
UPDATE campos SET IdxST = 0, EtiquetaST = 'Total caja',      AnchoTitST = 1200, AnchoST = 1600, OperacionST = 1, FormatoST = '#,##0.00' WHERE LlaveComb = 'CAJA-Valor';
UPDATE campos SET IdxST = 1, EtiquetaST = 'Movimientos',     AnchoTitST = 1200, AnchoST = 700,  OperacionST = 2, FormatoST = '0'        WHERE LlaveComb = 'CAJA-IdMovimiento';

-- Users and rights. admin holds every right on every form opened from the menu (the detail
-- form FACTURASDET opens inside FACTURAS and has no menu entry); CAJA forbids deleting at the
-- form level, so even admin gets no delete right there. cajero may add and edit cash
-- movements and only add receipts (RC) and disbursements (CE) to the accounting entries.
-- Filtro lists the voucher types the voucher-type prompt offers to that user.
INSERT INTO usuariosform (IdPermiso, CodUser, CodForm, VER, INSERTAR, EDITAR, ELIMINAR, Filtro) VALUES
  (1, 'admin',  'CAJA',        1, 1, 1, 1, NULL),
  (2, 'admin',  'CLIENTES',    1, 1, 1, 1, NULL),
  (3, 'admin',  'FACTURAS',    1, 1, 1, 1, NULL),
  (4, 'admin',  'MOVCONTABLE', 1, 1, 1, 1, '''CC'',''CE'',''NC'',''ND'',''RC'''),
  (5, 'admin',  'PRODUCTOS',   1, 1, 1, 1, NULL),
  (6, 'cajero', 'CAJA',        1, 1, 1, 0, NULL),
  (7, 'cajero', 'MOVCONTABLE', 1, 1, 0, 0, '''RC'',''CE''');
