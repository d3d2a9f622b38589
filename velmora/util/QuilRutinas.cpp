/*
 * Translates type names and field types into the library's vocabulary, copies a record set through
 * a memory stream, builds one from two texts and formats dates. TipoAdoToQuil and MyTipo are not
 * exact inverses: "Hora" and "Fecha/Hora" have no entry in MyTipo, which turns both into TextoSL.
 * Apart from ErrorClear the operations leave the object unchanged, though RsFree may write to its
 * definition argument. Failures leave as runtime errors and are not stored in the error record.
 */
#include "velmora/util/QuilRutinas.h"

#include <cstdio>
#include <vector>

#include "velmora/ado/Field.h"
#include "velmora/ado/Fields.h"
#include "velmora/ado/Recordset.h"
#include "velmora/ado/Stream.h"
#include "velmora/runtime/Conversions.h"
#include "velmora/runtime/DateTime.h"
#include "velmora/runtime/Err.h"
#include "velmora/runtime/Error.h"
#include "velmora/runtime/Text.h"

namespace velmora::util {

using runtime::Error;

namespace {

// The in-memory list keeps its counts in bytes: at most 256 declarations, rows or values a row.
constexpr std::size_t MaxPieces = 256;

// The limit is inclusive: 256 pieces pass, 257 raise Overflow.
void CheckCount(std::size_t count, const char* what) {
    if (count > MaxPieces)
        throw Error(runtime::err::Overflow, Error::StandardDescription(runtime::err::Overflow),
                    std::string("QuilRutinas.RsFree: more than 256 ") + what);
}

// True when the text reads as a number equal to `n` (a text that is no number equals none).
bool NumericEquals(const std::string& text, double n) {
    const runtime::Variant v(text);
    if (!runtime::IsNumeric(v)) return false;
    // Passing IsNumeric does not rule out an error in CDbl; answering false here is what lets
    // MyTipo promise never to raise.
    try {
        return runtime::CDbl(v) == n;
    } catch (const Error&) {
        return false;
    }
}

} // namespace

void QuilRutinas::ErrorClear(bool ClearVB) {
    ErrorId = 0;
    ErrorDescripcion.clear();
    ErrorSQL.clear();
    if (ClearVB) runtime::Err::Current().Clear();
}

cTipoD QuilRutinas::MyTipo(const std::string& TypeString) const {
    const std::string t = runtime::UCase(TypeString);
    // Numbers are compared by value, not by spelling: "2" and "02" both fail the tests for 0 and 1
    // and return Numero, while "5" matches nothing and falls through to TextoSL.
    if (t == "TEXTO" || t == "TEXTOSL" || NumericEquals(t, 0)) return TextoSL;
    if (t == "TEXTOML" || NumericEquals(t, 1)) return TextoML;
    if (t == "NUMERO" || NumericEquals(t, 2)) return Numero;
    if (t == "FECHA" || NumericEquals(t, 3)) return Fecha;
    if (t == "LOGICO" || NumericEquals(t, 4)) return Logico;
    return TextoSL;
}

std::string QuilRutinas::TipoAdoToQuil(const ado::Field* Fld) const {
    if (!Fld)
        throw Error(runtime::err::ObjectNotSet, Error::StandardDescription(runtime::err::ObjectNotSet),
                    "QuilRutinas.TipoAdoToQuil: no field given");
    // The four types RsFree creates map back to its words: adDouble gives "Numero", adBoolean
    // "Logico", adDate "Fecha", and adVarChar reaches the default. adEmpty counts as a number.
    switch (Fld->Type()) {
    case ado::adEmpty:
    case ado::adSmallInt:
    case ado::adInteger:
    case ado::adSingle:
    case ado::adDouble:
    case ado::adCurrency:
    case ado::adDecimal:
    case ado::adTinyInt:
    case ado::adUnsignedTinyInt:
    case ado::adUnsignedSmallInt:
    case ado::adUnsignedInt:
    case ado::adBigInt:
    case ado::adUnsignedBigInt:
    case ado::adNumeric: return "Numero";
    case ado::adDate:
    case ado::adDBDate: return "Fecha";
    case ado::adBoolean: return "Logico";
    case ado::adDBTime: return "Hora";
    case ado::adDBTimeStamp: return "Fecha/Hora";
    default: return "TextoSL";
    }
}

std::shared_ptr<ado::Recordset> QuilRutinas::Clone(const std::shared_ptr<ado::Recordset>& oRS,
                                                   ado::LockTypeEnum LockType) const {
    if (!oRS)
        throw Error(runtime::err::ObjectNotSet, Error::StandardDescription(runtime::err::ObjectNotSet),
                    "QuilRutinas.Clone: no record set given");
    // Saving moves the source to its first row; the source's caller keeps its place.
    runtime::Variant mark;
    // Before the first row or after the last there is no current row to mark. In those cases, and
    // while an edit is pending, mark stays empty and the restore below is skipped.
    if (oRS->State() == ado::adStateOpen && !oRS->IsBOF() && !oRS->IsEOF() && oRS->EditMode() == ado::adEditNone)
        mark = oRS->Bookmark();
    auto stream = std::make_shared<ado::Stream>();
    oRS->Save(stream, ado::adPersistADTG);
    // Restoring before the copy is opened means a failing Open still leaves the source on its row.
    if (!mark.IsEmpty()) oRS->Bookmark(mark);

    auto copy = std::make_shared<ado::Recordset>();
    // Rewinds to the start of what Save wrote, so that Open reads the whole stream.
    stream->Position(0);
    copy->Open(stream, ado::adOpenUnspecified, LockType);
    return copy;
}

std::shared_ptr<ado::Recordset> QuilRutinas::RsFree(std::string& Definicion, const std::string& datos) const {
    // Only a zero-length text gets the default. A text of blanks passes, declares no field and
    // makes Open raise.
    if (Definicion.empty()) Definicion = "Campo1 TEXTO; Campo2 Texto";

    auto rs = std::make_shared<ado::Recordset>();
    const std::vector<std::string> declarations = runtime::Split(Definicion, ";");
    // Counts every piece, including the empty ones the loop skips, such as the one after a final
    // ";".
    CheckCount(declarations.size(), "field declarations");
    for (const std::string& declaration : declarations) {
        if (declaration.empty()) continue;
        // In "Codigo NUMERO; Nombre TEXTO" the second piece starts with a blank; untrimmed, it
        // would split into an empty name and the type word "Nombre". Words after the second are
        // ignored.
        const std::vector<std::string> parts = runtime::Split(runtime::Trim(declaration), " ");
        if (parts.size() < 2) continue;  // a name without a type word declares nothing
        const std::string name = runtime::Trim(parts[0]);
        const std::string& word = parts[1];
        // The type word is compared exactly as written, unlike in MyTipo: "NUMERO" makes a number
        // field, "Numero" a text field of 100.
        if (word == "NUMERO") rs->Fields()->Append(name, ado::adDouble, 0, ado::adFldUnspecified);
        else if (word == "LOGICO") rs->Fields()->Append(name, ado::adBoolean, 0, ado::adFldUnspecified);
        else if (word == "FECHA") rs->Fields()->Append(name, ado::adDate, 0, ado::adFldUnspecified);
        else rs->Fields()->Append(name, ado::adVarChar, 100, ado::adFldUnspecified);
    }

    // Fields can only be appended while the record set is closed, so Open comes after the loop; it
    // names no source or connection, which keeps the rows in memory.
    rs->CursorType(ado::adOpenStatic);
    rs->LockType(ado::adLockOptimistic);
    rs->Open();

    // Without data the set is returned open and empty, before MoveFirst, which needs a row.
    if (runtime::Trim(datos).empty()) return rs;

    const std::vector<std::string> rows = runtime::Split(datos, ";");
    CheckCount(rows.size(), "rows");
    for (const std::string& row : rows) {
        // Trim reaches only the ends of the row: "1, Ana" yields "1" and " Ana", blank included.
        const std::vector<std::string> values = runtime::Split(runtime::Trim(row), ",");
        if (values.empty())
            throw Error(runtime::err::Overflow, Error::StandardDescription(runtime::err::Overflow),
                        "QuilRutinas.RsFree: empty row in the data text");
        CheckCount(values.size(), "values in a row");
        rs->AddNew();
        // Values go to fields by position. A short row leaves its remaining fields unassigned; a
        // long one raises at Item.
        for (std::size_t i = 0; i < values.size(); ++i)
            rs->Fields()->Item(static_cast<std::int32_t>(i))->Value(runtime::Variant(values[i]));
        rs->Update();
    }
    // AddNew left the last row current. At least one row exists here, because each piece of the
    // data either adds a row or throws.
    rs->MoveFirst();
    return rs;
}

std::string QuilRutinas::FechaAMD(runtime::Date FechaVB) const {
    const runtime::DateParts p = runtime::SplitDate(FechaVB);
    std::string year = std::to_string(p.year);
    // Year 987 becomes "987 ", so the fifth of March gives "987 /03/05".
    if (year.size() < 4) year.append(4 - year.size(), ' ');
    // Two slashes, four digits and the terminator take seven of the eight characters.
    char tail[8];
    std::snprintf(tail, sizeof tail, "/%02d/%02d", p.month, p.day);
    return year + tail;
}

} // namespace velmora::util
