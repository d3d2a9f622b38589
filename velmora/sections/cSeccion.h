#pragma once
// cSeccion is one section of a form definition: the master, the detail (sub-form) or the items
// section of a cFormulario. It carries the settings of the database object the section edits
// (object name, tables, key fields, sub-form link, view and host switches), the user's rights on
// it, a parameter list and its field collection (cCampos, with the collection's key tables and
// register of stored fields). The form loaders create the sections and fill them - from a row of
// the metadata table `formularios` (Cargar) or from one section of a configuration file
// (CargarRes) - and write some settings directly. While the host edits records the same object
// tracks the editing state of its key tables (NuevoRegistro, EditarRegistro, CancelarTodo) and
// turns the edited values into the SQL text that stores them (GenerarSQL, GenerarScript); the host
// runs that text itself.
//
// The form that created a section owns it; hosts may create their own. A section owns its field
// collection and its parameter list (both shared with whoever asks for them). The section installs
// no error handlers: conversion and record-set errors reach the caller, and the messages it shows
// go through the thread's UI backend (mApp::Current().UI(); without one a message raises 91).
// One thread per object, no locking.
#include <cstdint>
#include <memory>
#include <string>

#include "velmora/runtime/Object.h"
#include "velmora/runtime/Variant.h"
#include "velmora/util/QuilTipos.h"

namespace velmora::runtime {
class Collection;
}
namespace velmora::ado {
class Recordset;
}
namespace velmora::companion {
class cDefinicion;
class cParametros;
}
namespace velmora::fields {
class cCampo;
class cCampos;
class TablaPrmt;
}

namespace velmora::sections {

class cSeccion : public runtime::Object {
public:
    // A new section: every text "", every number 0, the rights, the four host switches and TieneSub
    // False, VistaPred VistaForm, both variants Empty, an empty parameter list, no field collection
    // yet (Campos creates it), the identity not yet assigned.
    cSeccion();
    ~cSeccion() override;
    cSeccion(const cSeccion&) = delete;
    cSeccion& operator=(const cSeccion&) = delete;

    std::string TypeName() const override { return "cSeccion"; }

    // --- Plain stored settings, in interface order --------------------------------------------
    // Level number of the section, kept for the host; the first write of ID also writes it.
    std::uint8_t Nivel = 0;
    // Height kept for the host.
    float AltoSeccion1 = 0;
    // Form code of the section (IdForm). Loading also gives it to the field collection as its
    // IdForm, the first half of every field identity.
    std::string CodForm;
    // Caption.
    std::string Titulo;
    // Query text kept for the host (the application object empties it when it hands out a form
    // that was already loaded).
    std::string SqlForm;
    // Name of the database object the section works on.
    std::string ObjetoSQL;
    // Kind of that object, as text (Tipo_Obj_SQL).
    std::string TipoSQL;
    // Query text; only configuration text sets it.
    std::string SQL;
    // Refresh mode for the host; configuration text gives "Normal" when the key is absent, a
    // database row does not set it.
    std::string ModoRefresh;
    // Parameter separator for the host; only configuration text sets it.
    std::string SepPar;
    // First table named in Tabla, in lower case.
    std::string TablaPri;
    // The rest of Tabla after its first comma, in lower case.
    std::string TablaSec;
    // Name of the field whose value identifies the edited record; GenerarSQL writes it in the
    // WHERE clause of its UPDATE.
    std::string LlaveUnica;
    // Key names for the host.
    std::string Llave1;
    std::string Llave2;
    // Delimiter of key values in generated SQL (the SepTD of the unique key's field, set by the
    // loaders): "'" or "".
    std::string SepLlave;
    // The section has a sub-form (detail section).
    bool TieneSub = false;
    // Object name of the sub-form (NomDet).
    std::string ObjetoSqlSub;
    // Index of the unique key's field, set by the loaders.
    std::uint8_t IdxLlaveUnica = 0;
    // Host setting of the items section (configuration key IndexST).
    std::uint8_t IndexST = 0;
    // Host setting: where the focus goes first.
    std::uint8_t PrimerEnfoque = 0;
    // Host setting.
    std::uint8_t MostrarHasta = 0;
    // Default view: VistaForm (0) or VistaHoja (1).
    util::cVista VistaPred = util::VistaForm;
    // Field of this section that links the sub-form (parent key, NomCampoPri).
    std::string ClavePadre;
    // Field of the sub-form that refers back to this section (child key, NomCampoSec).
    std::string ClaveHija;
    // Help context number.
    std::int32_t ContextoAyuda = 0;

    // --- Field collection ---------------------------------------------------------------------
    // The section's field collection; an empty one is created when the section holds none, so the
    // result is never nullptr.
    const std::shared_ptr<fields::cCampos>& Campos();
    // Replaces the collection (by reference: the section shares it with the caller). nullptr is
    // accepted; the next use of Campos() then creates an empty collection.
    void Campos(std::shared_ptr<fields::cCampos> value);

    // View names for the host; only configuration text sets them.
    std::string VistaLst;
    std::string VistaVal;
    std::string VistaEst;
    std::string VistaAux;
    // Host switches; only configuration text sets them.
    bool ControlPV = false;
    bool ControlCxC = false;
    bool ControlExis = false;
    bool PermitirCN = false;
    // Current value of the unique key, written by the host; GenerarSQL writes it in the WHERE
    // clause of its UPDATE. Plain values and object references.
    runtime::Variant ValorLlaveUnica;
    // Value kept for the host. Plain values and object references.
    runtime::Variant ValorRelacion;

    // --- Record editing -----------------------------------------------------------------------
    // The key table is chosen the same way by NuevoRegistro and EditarRegistro: when StrTabla is
    // not "", the key table of that name (ignoring letter case; none: the operation does nothing
    // at all); when it is "", the first key table, whose name is then written into StrTabla (no key
    // tables: nothing at all). A field belongs to the chosen table when its TablaAct equals the
    // table's name ignoring letter case. After each of the three operations the fields it wrote
    // are no longer marked modified. Record-set and conversion errors reach the caller; the fields
    // processed before keep their new values.

    // Starts a new record in the chosen key table. When the table is being edited (Editado) it
    // shows "Debe cancelar o Guardar antes de Insertar un Nuevo Registro" (OK, default caption) and
    // changes nothing. Otherwise its EsNuevo becomes True and every field of the table gets its
    // default: a LOGICO field the Integer -1 when ValorPred, in upper case, is one of VERDADERO,
    // SI, SÍ, S, YES, Y (compared exactly, code point by code point) and 0 otherwise, every other
    // field its ValorPred as a String. A table with the name "" resets every field of the section
    // to its ValorPred as a String. Fields of other tables keep their values and flags.
    void NuevoRegistro(std::string& StrTabla);
    void NuevoRegistro();

    // Starts editing a record of the chosen key table: its Editado becomes True (EsNuevo is left as
    // it is). Without a record (r nullptr) every field of the section only remembers its current
    // value (ValorRecordar) and is unmarked. With a record, positioned on the row being edited and
    // neither moved nor replaced, every field of the table gets the value of the column of r named
    // as its Nombre, also in ValorRecordar, or Null in both when r has no such column (UtilRS's
    // ExisteCampo decides); a table named "" gives every field its ValorPred instead. Then every
    // field of the section is unmarked.
    void EditarRegistro(std::string& StrTabla, const std::shared_ptr<ado::Recordset>& r = nullptr);
    void EditarRegistro(const std::shared_ptr<ado::Recordset>& r = nullptr);

    // Abandons the edits of every key table, one table after the other, each pass over all the
    // fields of the section. Without a record: every modified field goes back to ValorAnterior
    // (and ValorRecordar to the same value). With a record: every field of the table is reloaded
    // from r as EditarRegistro does, whether modified or not; for a table named "" every modified
    // field goes back to its ValorPred (when the table's EsNuevo is True) or to ValorAnterior, with
    // ValorRecordar the same. Then both flags of the table become False. A later pass sees the
    // flags an earlier pass cleared.
    void CancelarTodo(const std::shared_ptr<ado::Recordset>& r = nullptr);

    // --- SQL generation -----------------------------------------------------------------------
    // The statement text is returned, never run. Every value is written through
    // context::LiteralSQL with the field's SepTD (key values with SepLlave); numbers (Tipo NUMERO)
    // through context::NormalizarNumero. A Null value that has to be written raises 94 and no
    // statement is returned.

    // One statement for a section stored into one table, decided by the flags of the first key
    // table. New record: "INSERT INTO <table> (<columns>) VALUES (<values>);" listing every field
    // that has a TablaAct, in collection order, modified or not. Edited record: "UPDATE <table> SET
    // <column> = <value>, ... WHERE <LlaveUnica> = <ValorLlaveUnica>" (no closing ";", a Null
    // ValorLlaveUnica counts as "") listing the modified fields only. The table is the TablaAct of
    // the last field listed. Values are plain text (numbers normalised; dates as the runtime writes
    // them); no NULL and no default is written. "" when no field is listed or no key table is new
    // or edited. Without key tables it shows "Hay un error en el metadatos de este formulario"
    // (OK, default caption) and returns "".
    std::string GenerarSQL();

    // One statement per key table, for sections stored into several tables: a collection of
    // statement texts, each under its table's name (a second statement under the same name raises
    // 457), in key-table order; nullptr when the register of stored fields has no key-field row
    // (Origen beginning with "LLAVE" and a table). Only modified fields are listed, each table's
    // from the register rows of that table. New record: "INSERT INTO ... ;" where an empty value
    // (Empty or "") is written as its ValorPred, or as NULL when ValorPred is exactly "NULL". Edited
    // record: "UPDATE <table> SET ... WHERE <key column> = <key value>" (no ";"), an empty value
    // whose ValorPred is "NULL" in any letter case written "<column> = NULL"; the k-th key table
    // takes its key column and key value from the k-th key-field row, with the section's SepLlave.
    // Dates (Tipo FECHA) are written "YYYY-MM.DD". The register itself is neither filtered nor
    // moved (copies are).
    std::shared_ptr<runtime::Collection> GenerarScript();

    // Formula with every "{" + Nombre + "}" of each field (letter case significant) replaced by
    // the field's value through NormalizarNumero, whatever its type; a Null value of any field
    // raises 94.
    std::string FormulaRemVal(const std::string& Formula);

    // --- Identity -----------------------------------------------------------------------------
    // The identity of the section (0 until assigned).
    std::uint8_t ID() const noexcept { return id_; }
    // The first write stores the value, also in Nivel; later writes are ignored without error.
    void ID(std::uint8_t value);

    // --- Loading ------------------------------------------------------------------------------
    // Settings from the first row of a `formularios` record set (rs is moved to its first row, not
    // replaced). Nothing happens when rs is nullptr or has no rows. Each NULL column gives its
    // default, except IdForm (NULL raises 94). Tabla (blanks only counts as NULL) is lower-cased
    // and split at its first comma into TablaPri and TablaSec. An empty LlaveUnica takes Llave1,
    // then an empty Llave1 takes LlaveUnica. With TieneDetalles true, the sub-form link is read
    // (NomDet, NomCampoPri, NomCampoSec); a missing piece shows one of "Este Formulario tiene un
    // error en la Configuración del SubFormulario" (ObjetoSQL then becomes ""), "No ha definido
    // una Clave Padre que permita Vincular el SubFormulario", "No ha definido una Clave Hija que
    // permita Vincular el SubFormulario" (OK, default caption), switches TieneSub off and empties
    // both keys; loading goes on. VerFormPred NULL or true gives VistaForm, false VistaHoja. SQL,
    // ModoRefresh, SepPar, the view names, the host switches and Parametros are not touched. A
    // value that does not convert (text in a byte column, a number above 255) raises 13 or 6;
    // settings read before keep their new values. A missing column raises 3265.
    void Cargar(const std::shared_ptr<ado::Recordset>& rs);

    // Settings from one section of configuration text. Nothing happens when ccf is nullptr or has
    // no entries. Absent keys give their defaults (ModoRefresh "Normal", VerFormPred False, which
    // means VistaHoja); values are converted with the runtime's conversions (13 or 6 when they do
    // not convert; Booleans: True/False or a number). Tabla is split as by Cargar, but only the
    // exact value "" counts as empty. The sub-form link (NomDet, NomCampoPri, NomCampoSec) is read
    // when TieneDetalles is true, with the same three messages (an empty value counts as
    // missing); the value of key Parametros goes to StrToParam.
    void CargarRes(const std::shared_ptr<companion::cDefinicion>& ccf);

    // Rebuilds Parametros from a parameter text: "Name = value, Name2, ..." Items are separated by
    // "," and trimmed (empty ones skipped); the name is the text before the first "=", the value
    // the text between the first and the second "=", trimmed and in upper case; an item without
    // "=" has no value. Each becomes an entry of type "TEXTO" with its has-value flag (and a null
    // object reference). A text of fewer than 3 characters leaves the list empty; more than 256
    // items raise 6 before any is added (the list is then already empty).
    void StrToParam(const std::string& DefPar);

    // The section's parameter list (never nullptr).
    const std::shared_ptr<companion::cParametros>& Parametros() const noexcept { return parametros_; }

    // --- Rights -------------------------------------------------------------------------------
    // Set by the loaders from the permission rows and writable by the host; the section itself
    // never tests them.
    bool PermitirADD = false;
    bool PermitirEDIT = false;
    bool PermitirDELETE = false;

private:
    // The chosen key table of NuevoRegistro / EditarRegistro (nullptr: do nothing); writes the
    // name of the first table into StrTabla when it is "".
    std::shared_ptr<fields::TablaPrmt> ElegirTabla(std::string& StrTabla);
    // Fills `campo` from the current row of `r` (the column named Nombre, or Null).
    static void CargarDeRegistro(fields::cCampo& campo, const std::shared_ptr<ado::Recordset>& r);
    // The sub-form message: switches the link off and shows `mensaje`.
    void AnularSubFormulario(const std::string& mensaje);

    std::uint8_t id_ = 0;
    bool idAssigned_ = false;
    std::shared_ptr<fields::cCampos> campos_;
    std::shared_ptr<companion::cParametros> parametros_;
};

} // namespace velmora::sections
