#pragma once
// QuilRutinas is the service class the library shares with hosts: an error record for the holder's
// own use, the mapping of type names and record-set field types onto the library's type
// vocabulary, a disconnected copy of a record set, an in-memory record set built from two texts,
// and a year/month/day date text. It keeps no shared state: every library object that needs these
// services owns a private instance. (The dialog services of the class come with the dialogs.)
#include <cstdint>
#include <memory>
#include <string>

#include "velmora/ado/Enums.h"
#include "velmora/runtime/Object.h"
#include "velmora/runtime/Variant.h"
#include "velmora/util/QuilTipos.h"

namespace velmora::ado {
class Field;
class Recordset;
}

namespace velmora::util {

class QuilRutinas : public runtime::Object {
public:
    // The error record: filled, read and cleared by the holder; no library operation touches it.
    std::string ErrorDescripcion;
    std::string ErrorSQL;
    std::int32_t ErrorId = 0;

    std::string TypeName() const override { return "QuilRutinas"; }

    // Empties the error record; with ClearVB also clears the calling thread's pending run-time
    // error (runtime::Err).
    void ErrorClear(bool ClearVB = false);

    // Type name to the type vocabulary: the name in upper case is "TEXTO" or "TEXTOSL" (or a number
    // equal to 0) -> TextoSL, "TEXTOML" (1) -> TextoML, "NUMERO" (2) -> Numero, "FECHA" (3) ->
    // Fecha, "LOGICO" (4) -> Logico; anything else -> TextoSL. Never raises.
    cTipoD MyTipo(const std::string& TypeString) const;

    // A record-set field's type as a type name: "Numero", "Fecha", "Logico", "Hora", "Fecha/Hora",
    // or "TextoSL" for every other type. Fld must not be null (error 91).
    std::string TipoAdoToQuil(const ado::Field* Fld) const;
    std::string TipoAdoToQuil(const std::shared_ptr<ado::Field>& Fld) const { return TipoAdoToQuil(Fld.get()); }

    // A disconnected, independent copy of oRS through the persistence stream: the same fields and
    // the rows visible under a criteria filter, opened with the given lock type (-1: unspecified).
    // Moving in the copy does not move the source, and the source keeps its current row. Errors of
    // the record sets reach the caller (91 when oRS is null).
    std::shared_ptr<ado::Recordset> Clone(const std::shared_ptr<ado::Recordset>& oRS,
                                          ado::LockTypeEnum LockType = ado::adLockUnspecified) const;

    // An in-memory record set, open, disconnected and editable, from a definition text
    // ("Codigo NUMERO; Nombre TEXTO": name and type word separated by one space, declarations by
    // ";"; NUMERO -> adDouble, LOGICO -> adBoolean, FECHA -> adDate, any other word -> adVarChar of
    // 100) and a data text (rows separated by ";", values by ","; each value converted to its
    // field's type). An empty Definicion is replaced, in the caller's variable too, by
    // "Campo1 TEXTO; Campo2 Texto". The record set is left on its first row.
    // Errors reach the caller: a row with more values than fields (3265), a value its field cannot
    // take (13, 6), an empty row such as the one after a final ";" (6), more than 256 declarations,
    // rows or values in a row (6), no field declared at all (3001).
    std::shared_ptr<ado::Recordset> RsFree(std::string& Definicion, const std::string& datos) const;

    // --- Dialogs (shown through the thread's UI backend, mApp::UI()) ------------------------------

    // The option message box: MsgOpciones (converted to text) lists the button captions separated
    // by ";" (at most 7 buttons); IdxEnter is the default button, IdxEscape the Escape button and
    // the answer when the dialog is closed without a button; AnchoBoton 0 means 1500 twips; FormCall
    // is the owner window (nullptr: none); ContextoAyuda the help context (0: none); a non-empty
    // Sentencia is offered through the picture button in the SQL viewer. Returns the 0-based index
    // of the button chosen. Errors reach the caller.
    std::uint8_t MsgMio(const std::string& MsgTitulo, const std::string& MsgDescripcion,
                        const runtime::Variant& MsgOpciones, std::uint8_t IdxEnter, std::uint8_t IdxEscape,
                        std::int16_t AnchoBoton = 0, const runtime::ObjectPtr& FormCall = nullptr,
                        std::int32_t ContextoAyuda = 0, const std::string& Sentencia = "") const;

    // Shows a text (an SQL statement) in the SQL viewer until the user closes it.
    void VerSQL(const std::string& Sentencia) const;

    // The lookup chooser: the user picks a row of a query run on the library-wide connection
    // (lower-cased as a whole), or of an in-memory list when TipoRS is exactly "UBOUND" (built by
    // RsFree from DefRS and DefDatos; an empty DefRS is replaced in the caller's variable too).
    // fAncCol: column widths in twips separated by ";"; fParIni: the initial search text; fColDep:
    // the returned column counted from 1 (0: the first). True when a row was chosen: fValDev gets
    // the text of the returned column, Descripcion the second column's value (kept when it is Null
    // or there is one column), Registro the row as "Col=value|Col=value"; NumReg gets the number of
    // rows offered. False when the user cancelled, nothing was offered or the list could not be
    // built. With ModoDepuracion off a failing step is skipped; with it on, errors reach the caller.
    bool Escoger(std::string& fAncCol, const std::string& fParIni, std::int32_t& fColDep, runtime::Variant& fValDev,
                 std::string& fSQL, std::string& Descripcion, std::string& Registro, std::int32_t& NumReg,
                 const std::string& TipoRS, std::string& DefRS, std::string& DefDatos) const;
    // The same with the optional arguments left out (TipoRS "BOUND", no in-memory list).
    bool Escoger(std::string& fAncCol, const std::string& fParIni, std::int32_t& fColDep, runtime::Variant& fValDev,
                 std::string& fSQL) const;
    bool Escoger(std::string& fAncCol, const std::string& fParIni, std::int32_t& fColDep, runtime::Variant& fValDev,
                 std::string& fSQL, std::string& Descripcion) const;
    bool Escoger(std::string& fAncCol, const std::string& fParIni, std::int32_t& fColDep, runtime::Variant& fValDev,
                 std::string& fSQL, std::string& Descripcion, std::string& Registro, std::int32_t& NumReg) const;

    // The date as "yyyy/mm/dd": the year's digits left-aligned in four characters (padded with
    // spaces on the right), month and day with two digits; no time.
    std::string FechaAMD(runtime::Date FechaVB) const;
};

} // namespace velmora::util
