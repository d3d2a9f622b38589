-- Velmora sample database: checks and the queries the library runs on it.
--
-- Run after schema.sql and data.sql, in the same database:
--   mariadb -t velmora_demo < verificar.sql
-- Read-only except for the session variable @StBD.

SET NAMES utf8mb4;

-- ---------------------------------------------------------------------------------------------
-- 1. Consistency of the sample: every line must show 0 problems.
-- ---------------------------------------------------------------------------------------------

SELECT 'LlaveComb is form code + "-" + field name' AS comprobacion, COUNT(*) AS problemas
  FROM campos WHERE BINARY LlaveComb <> BINARY CONCAT(IdForm, '-', NomCampo)
UNION ALL
SELECT 'field rows without a form row', COUNT(*)
  FROM campos c LEFT JOIN formularios f ON f.IdForm = c.IdForm WHERE f.IdForm IS NULL
UNION ALL
SELECT 'IndexC runs 0, 1, 2, ... in every form', COUNT(*)
  FROM (SELECT IdForm FROM campos GROUP BY IdForm
         HAVING MIN(IndexC) <> 0 OR MAX(IndexC) <> COUNT(*) - 1 OR COUNT(DISTINCT IndexC) <> COUNT(*)) x
UNION ALL
SELECT 'field name is a column of the form object (ObjetoSQL)', COUNT(*)
  FROM campos c JOIN formularios f ON f.IdForm = c.IdForm
  LEFT JOIN information_schema.COLUMNS k
         ON k.TABLE_SCHEMA = DATABASE() AND k.TABLE_NAME = f.ObjetoSQL AND BINARY k.COLUMN_NAME = BINARY c.NomCampo
 WHERE k.COLUMN_NAME IS NULL
UNION ALL
SELECT 'Tabla/Campo name a real column', COUNT(*)
  FROM campos c
  LEFT JOIN information_schema.COLUMNS k
         ON k.TABLE_SCHEMA = DATABASE() AND BINARY k.TABLE_NAME = BINARY c.Tabla AND BINARY k.COLUMN_NAME = BINARY c.Campo
 WHERE k.COLUMN_NAME IS NULL
UNION ALL
SELECT 'form object and first table exist', COUNT(*)
  FROM formularios f
  LEFT JOIN information_schema.TABLES t ON t.TABLE_SCHEMA = DATABASE() AND BINARY t.TABLE_NAME = BINARY f.ObjetoSQL
  LEFT JOIN information_schema.TABLES u ON u.TABLE_SCHEMA = DATABASE() AND BINARY u.TABLE_NAME = BINARY LOWER(SUBSTRING_INDEX(f.Tabla, ',', 1))
 WHERE t.TABLE_NAME IS NULL OR u.TABLE_NAME IS NULL
UNION ALL
SELECT 'one LLAVE field per form, named by Llave (or Llave1)', COUNT(*)
  FROM (SELECT f.IdForm FROM formularios f
          LEFT JOIN campos c ON c.IdForm = f.IdForm AND UPPER(c.Origen) = 'LLAVE'
         GROUP BY f.IdForm
        HAVING COUNT(c.LlaveComb) <> 1 OR MAX(c.NomCampo) <> COALESCE(MAX(f.Llave), MAX(f.Llave1))
            OR MAX(c.Tabla) <> LOWER(SUBSTRING_INDEX(MAX(f.Tabla), ',', 1))) x
UNION ALL
SELECT 'detail link: NomDet names one form, keys are columns', COUNT(*)
  FROM formularios m
  LEFT JOIN formularios d ON d.ObjetoSQL = m.NomDet
  LEFT JOIN information_schema.COLUMNS kp
         ON kp.TABLE_SCHEMA = DATABASE() AND kp.TABLE_NAME = m.ObjetoSQL AND kp.COLUMN_NAME = m.NomCampoPri
  LEFT JOIN information_schema.COLUMNS ks
         ON ks.TABLE_SCHEMA = DATABASE() AND ks.TABLE_NAME = d.ObjetoSQL AND ks.COLUMN_NAME = m.NomCampoSec
 WHERE m.TieneDetalles <> 0
   AND (d.IdForm IS NULL OR kp.COLUMN_NAME IS NULL OR ks.COLUMN_NAME IS NULL
        OR (SELECT COUNT(*) FROM formularios x WHERE x.ObjetoSQL = m.NomDet) <> 1)
UNION ALL
SELECT 'form modules exist in modulosprog', COUNT(*)
  FROM formularios f LEFT JOIN modulosprog mp ON mp.IdMod = f.Modulo WHERE mp.IdMod IS NULL
UNION ALL
SELECT 'rights name existing forms', COUNT(*)
  FROM usuariosform uf LEFT JOIN formularios f ON f.IdForm = uf.CodForm WHERE f.IdForm IS NULL
UNION ALL
SELECT 'invoice lines: Valor = Cantidad * PrecioUnitario', COUNT(*)
  FROM facturas_detalle WHERE Valor <> ROUND(Cantidad * PrecioUnitario, 2)
UNION ALL
SELECT 'invoice headers add up their lines', COUNT(*)
  FROM facturas f
  JOIN (SELECT IdFactura, SUM(Valor) AS s, SUM(ROUND(Valor * PorcentajeIva / 100, 2)) AS i
          FROM facturas_detalle GROUP BY IdFactura) d ON d.IdFactura = f.IdFactura
 WHERE f.Subtotal <> d.s OR f.Iva <> d.i OR f.Total <> f.Subtotal + f.Iva
UNION ALL
SELECT 'vouchers balance (debits = credits)', COUNT(*)
  FROM (SELECT TipoComprobante, Numero FROM movimientos_contables
         GROUP BY TipoComprobante, Numero HAVING SUM(Debito) <> SUM(Credito)) x
UNION ALL
SELECT 'entry accounts exist in both charts', COUNT(*)
  FROM movimientos_contables m
  LEFT JOIN `04_cuentas` a ON a.Codigo = m.Cuenta
  LEFT JOIN `06cuentas` b ON b.Codigo = m.Cuenta
 WHERE a.Codigo IS NULL OR b.Codigo IS NULL
UNION ALL
SELECT 'cash rows: Afectar = Puesto, workstation in its branch', COUNT(*)
  FROM movimientos_caja c JOIN puestos p ON p.IdPuesto = c.Puesto
 WHERE c.Afectar <> c.Puesto OR p.IdSucursal <> c.Sucursal;

-- ---------------------------------------------------------------------------------------------
-- 2. The two fixed query texts offered to hosts (SqlForms, SqlCampos), exactly as written.
-- ---------------------------------------------------------------------------------------------

SELECT IdForm, ObjetoSQL, Modulo, Tipo_Obj_SQL, FormPRG, Titulo, Tabla, Llave, PrimerEnfoque, Llave1, Llave2,  IdComplemento, SePuedeAgregar, SePuedeModificar, SePuedeEliminar, VerFormPred, TieneDetalles, NomDet, NomCampoPri , NomCampoSec, QueryST, Filtro, ContextoAyuda FROM formularios WHERE IdForm <> '12_01' AND IdForm <> '12_99' ;

SELECT IndexC, NomCampo, Titulo, Ancho, AnchoTitulo, Alto, Alineacion, Estilo, ValorPredeterminado, Formato, FormaGenerar, Formula, FormOrigen, LongitudMin, MensajeBE, Tabla, Campo, Tipo, Origen, B_TipoOrigen, B_SQL, B_IdCampoDep, B_IdCampoDev, B_AnchoColumnas, B_Cantcampos, B_ForzarLista, B_AnchoDescrip, IdForm, LlaveComb, IdxST , EtiquetaST, AnchoTitST, AnchoST, OperacionST, FormatoST FROM campos Order By IndexC ;

-- ---------------------------------------------------------------------------------------------
-- 3. The menu query of each user, as StrMenuBD writes it (inner query in lower case).
-- ---------------------------------------------------------------------------------------------

SELECT * FROM (select uf.codform, mp.nombremodulo, f.titulo, f.filtro as filtrof, uf.filtro as filtrouf, uf.ver, uf.insertar, uf.editar, uf.eliminar, f.sepuedeagregar, f.sepuedemodificar, f.sepuedeeliminar, f.objetosql, f.tipo_obj_sql, uf.coduser, f.modulo, f.formprg, uf.idpermiso, contextoayuda, if(uf.insertar and f.sepuedeagregar, -1, 0) as permitiradd, if(uf.editar and f.sepuedemodificar, -1, 0) as permitiredit, if(uf.eliminar and f.sepuedeeliminar, -1, 0) as permitirdelete from formularios f inner join usuariosform uf on f.idform = uf.codform inner join modulosprog mp on mp.idmod = f.modulo order by codform) z WHERE CodUser = 'admin' /* AND (VER = 1 OR VER = -1) */ ORDER BY CodForm, IdPermiso;

SELECT * FROM (select uf.codform, mp.nombremodulo, f.titulo, f.filtro as filtrof, uf.filtro as filtrouf, uf.ver, uf.insertar, uf.editar, uf.eliminar, f.sepuedeagregar, f.sepuedemodificar, f.sepuedeeliminar, f.objetosql, f.tipo_obj_sql, uf.coduser, f.modulo, f.formprg, uf.idpermiso, contextoayuda, if(uf.insertar and f.sepuedeagregar, -1, 0) as permitiradd, if(uf.editar and f.sepuedemodificar, -1, 0) as permitiredit, if(uf.eliminar and f.sepuedeeliminar, -1, 0) as permitirdelete from formularios f inner join usuariosform uf on f.idform = uf.codform inner join modulosprog mp on mp.idmod = f.modulo order by codform) z WHERE CodUser = 'cajero' /* AND (VER = 1 OR VER = -1) */ ORDER BY CodForm, IdPermiso;

-- A complete permission record set for a host: the menu query plus the columns form opening
-- also reads (menu item, report name, DistinguirTE, Usos and the detail rights, here the same
-- as the master's).
SELECT z.*, CONCAT('mnu', z.codform) AS IdItem, CONCAT('rpt', z.codform) AS NombreRpt,
       0 AS DistinguirTE, '' AS Usos,
       z.permitiradd AS PermitirADDS, z.permitiredit AS PermitirEDITS, z.permitirdelete AS PermitirDELETES
  FROM (select uf.codform, mp.nombremodulo, f.titulo, f.filtro as filtrof, uf.filtro as filtrouf, uf.ver, uf.insertar, uf.editar, uf.eliminar, f.sepuedeagregar, f.sepuedemodificar, f.sepuedeeliminar, f.objetosql, f.tipo_obj_sql, uf.coduser, f.modulo, f.formprg, uf.idpermiso, contextoayuda, if(uf.insertar and f.sepuedeagregar, -1, 0) as permitiradd, if(uf.editar and f.sepuedemodificar, -1, 0) as permitiredit, if(uf.eliminar and f.sepuedeeliminar, -1, 0) as permitirdelete from formularios f inner join usuariosform uf on f.idform = uf.codform inner join modulosprog mp on mp.idmod = f.modulo order by codform) z
 WHERE CodUser = 'cajero' ORDER BY CodForm, IdPermiso;

-- ---------------------------------------------------------------------------------------------
-- 4. Loading FACTURAS: form row, fields, detail row found by ObjetoSQL, subtotals of the detail.
-- ---------------------------------------------------------------------------------------------

SELECT * FROM formularios WHERE IdForm = 'FACTURAS';
SELECT IndexC, NomCampo, Tipo, Alineacion, ValorPredeterminado, Origen FROM campos WHERE IdForm = 'FACTURAS' ORDER BY IndexC;
SELECT * FROM formularios WHERE ObjetoSQL = (SELECT NomDet FROM formularios WHERE IdForm = 'FACTURAS');
SELECT IndexC, NomCampo, Tipo, Formula, Origen FROM campos WHERE IdForm = 'FACTURASDET' ORDER BY IndexC;

-- FACTURAS has no subtotal query: IndexC is the field position.
SET @StBD = 0;
SELECT IdxST, EtiquetaST, AnchoST, IF(OperacionST IS NULL OR OperacionST = '', 1, OperacionST) AS OperacionST, AnchoTitST, FormatoST, IF(@StBD, IdxST, IndexC) AS IndexC, ValorST AS SumaST, ValorST AS CuentaST, ValorST AS PromedioST FROM campos WHERE IdForm = 'FACTURASDET' AND EtiquetaST IS NOT NULL AND EtiquetaST <> '' ORDER BY IdxST;

-- MOVCONTABLE has a subtotal query: IndexC carries the subtotal number.
SET @StBD = -1;
SELECT IdxST, EtiquetaST, AnchoST, IF(OperacionST IS NULL OR OperacionST = '', 1, OperacionST) AS OperacionST, AnchoTitST, FormatoST, IF(@StBD, IdxST, IndexC) AS IndexC, ValorST AS SumaST, ValorST AS CuentaST, ValorST AS PromedioST FROM campos WHERE IdForm = 'MOVCONTABLE' AND EtiquetaST IS NOT NULL AND EtiquetaST <> '' ORDER BY IdxST;

-- ---------------------------------------------------------------------------------------------
-- 5. Pre-open prompts: chooser lists (table names unquoted, as the prompts write them) and the
--    WHERE clauses they lead to.
-- ---------------------------------------------------------------------------------------------

-- Voucher types cajero may choose for MOVCONTABLE (his Filtro), and the entries of one of them.
SELECT * FROM comprobantes WHERE IdComprobante IN('RC','CE');
SELECT IdMovimiento, TipoComprobante, Numero, Cuenta, Debito, Credito FROM movimientos_contables WHERE TipoComprobante = 'RC';

-- Account choosers, before 3.2 (04_cuentas) and from 3.2 on (06cuentas).
SELECT Codigo as Cuenta, Descripcion FROM 04_cuentas WHERE ManejaSaldosIniciales AND Codigo LIKE '1%' ;
SELECT Codigo as Cuenta, Descripcion FROM 06cuentas WHERE ManejaSaldosIniciales AND Codigo LIKE '1%' ;
SELECT Codigo as Cuenta, Descripcion FROM 04_cuentas WHERE ManejaSaldosIniciales AND Codigo LIKE '2%' ;
SELECT Codigo as Cuenta, Descripcion FROM 06cuentas WHERE Codigo LIKE '2%' AND Codigo IN('220505','2205');

-- CAJA opened on 5 March 2024, branch 1, workstation 1 (FECHA|SUCURSAL|PUESTO): the program
-- before 3.2 filters the workstation on Afectar, 3.2 and later on Puesto.
SELECT IdMovimiento, Fecha, Sucursal, Puesto, Concepto, Valor FROM movimientos_caja WHERE Fecha = '2024/03/05' AND Sucursal = 1 AND Afectar = '1';
SELECT IdMovimiento, Fecha, Sucursal, Puesto, Concepto, Valor FROM movimientos_caja WHERE Fecha = '2024/03/05' AND Sucursal = 1 AND Puesto = '1';
