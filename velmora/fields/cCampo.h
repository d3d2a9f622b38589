#pragma once
// cCampo is the definition of one field of a form section together with the field's editing state
// while the host edits a record. The field collection (cCampos) owns the objects, keyed by ID; the
// two field builders fill a new object from a row of table `campos` or from configuration text;
// the sections read the definition to load, reset and store records and to generate SQL; the host
// reads and writes every property directly.
//
// Most properties are plain stored values (public data members, no side effects). The members with
// behaviour are the write-once identity ID and order number IndexCmp, the type name Tipo (which
// also sets the SQL delimiter SepTD), the position text Posicion (parsed into Ajuste, Fila,
// PorcentPosX and PorcentAncho), the change tracking of ValorActual, and Inicializar.
#include <cstdint>
#include <string>

#include "velmora/ado/Enums.h"
#include "velmora/runtime/Object.h"
#include "velmora/runtime/Variant.h"
#include "velmora/util/QuilTipos.h"

namespace velmora::fields {

class cCampo : public runtime::Object {
public:
    std::string TypeName() const override { return "cCampo"; }

    // --- Plain stored properties, in interface order. ----------------------------------------
    // Position of the field in its form (column IndexC).
    std::int16_t Index = 0;
    // Field name: the column of the field in the section's record sets and the second half of ID.
    std::string Nombre;
    // Caption shown by the host.
    std::string Titulo;
    // Host text attached to the field (filled only from configuration text).
    std::string MensajeBE;
    // The last non-blank text given to Posicion, trimmed.
    std::string PosCol;
    // First component of the position text.
    std::string Ajuste;
    // Row number, second component of the position text.
    std::uint8_t Fila = 0;
    // Horizontal position and width in percent; -1.0 means that no value was given.
    float PorcentPosX = -1.0f;
    float PorcentAncho = -1.0f;
    // Widths of the value box, the caption and the description (column B_AnchoDescrip).
    std::int16_t AnchoCampo = 0;
    std::int16_t AnchoTitulo = 0;
    std::int16_t AnchoDesc = 0;
    // Height.
    std::int32_t Alto = 0;
    // Display format.
    std::string Formato;
    // Alignment of the value, a value of util::AlinType (Izq 0, Der 1, Cen 2).
    std::int16_t Alineacion = 0;
    // Alignment of the value in a grid cell, a value of util::cAlineacion (0 to 9).
    std::int16_t AlineacionGrid = 0;
    // Style name of the field.
    std::string Estilo;
    // Host storage.
    bool FontBold = false;
    // Formula text, kept for the host.
    std::string Formula;
    // Host storage.
    std::string Mascara;
    // Minimum length of the value.
    std::int16_t LargoMin = 0;
    // Host storage.
    std::int16_t LargoMax = 0;
    // Copy of the field's value kept by the sections when they load or cancel a record; holds plain
    // values and object references alike.
    runtime::Variant ValorRecordar;
    // Default value as text, with defaults such as "@MES" already resolved by the builders; the
    // sections fill new records with it.
    std::string ValorPred;
    // The program parameter the default value follows: "@MES", "@PUESTO", "@FECHASESION" or "".
    std::string VariableVP;
    // Code of a related form, kept for the host.
    std::string FormOrigen;
    // Table the value is stored into (column Tabla); "" for fields that are not stored.
    std::string TablaAct;
    // Column of TablaAct that receives the value (column Campo).
    std::string CampoAct;
    // Storage behind Tipo: the upper-cased type name. Writing it directly leaves SepTD unchanged.
    std::string vTipo;
    // Where the value comes from; "LLAVE" (any letter case) marks a key field of TablaAct.
    std::string Origen;
    // How the value is produced, kept for the host.
    std::string FormaGenerar;
    // Lookup-list settings, kept for the host and not interpreted by the library: B_TipoOrigen,
    // B_SQL (twice), B_IdCampoDep, B_IdCampoDev, B_AnchoColumnas, B_Cantcampos, B_ForzarLista.
    std::string TipoOri;
    std::string SqlEL;
    std::string SqlGL;
    std::uint8_t SqlColDep = 0;
    std::uint8_t SqlColRet = 0;
    std::string AnchoCols;
    std::uint8_t CantCampos = 0;
    bool Forzarlista = false;
    // The type as enumeration value; the builders set it from Tipo with MyTipo. Writing Tipo does
    // not change it.
    util::cTipoD TipoEnum = util::TextoSL;
    // Host storage.
    ado::DataTypeEnum TipoAdo = ado::adEmpty;
    // Delimiter written around the value in generated SQL: "'" for text and date types, "" else.
    std::string SepTD;
    // Name of the action of the Enter key, kept for the host.
    std::string AccionENTER;
    // Host storage.
    std::string TD;

    // --- Identity and order number: write-once. ----------------------------------------------
    // The identity: form code, "-" and field name ("F01-Cliente"); the field's key in cCampos.
    const std::string& ID() const noexcept { return id_; }
    // Stores the value when no identity was ever written (even "" counts as written); any later
    // write is ignored without error.
    void ID(const std::string& value);

    // Order number given by the configuration-text builder.
    std::int16_t IndexCmp() const noexcept { return indexCmp_; }
    // Same write-once rule as ID, with its own flag.
    void IndexCmp(std::int16_t value);

    // --- Position text. -----------------------------------------------------------------------
    // The position text last accepted (PosCol).
    const std::string& Posicion() const noexcept { return PosCol; }
    // Parses "Ajuste:Fila:PosX-Ancho" (e.g. "N:2:10-45"). Blank text changes nothing. Otherwise
    // PosCol becomes the trimmed text, Ajuste the first part ("N" when empty); with a second part
    // Fila its leniently read number rounded half to even (0 when empty or not a number); with
    // fewer than three parts both percentages become -1.0; with a third part, split at "-",
    // PorcentPosX the number of the first piece and, when there is a second piece, PorcentAncho
    // its number (else PorcentAncho keeps its value). A row outside 0..255 raises 6 after PosCol
    // and Ajuste were replaced, leaving Fila and the percentages as they were; a percentage beyond
    // the 32-bit float range raises 6 likewise, leaving it (and what follows it) unchanged.
    void Posicion(const std::string& value);

    // --- Type name. ---------------------------------------------------------------------------
    // The type name (vTipo).
    const std::string& Tipo() const noexcept { return vTipo; }
    // vTipo becomes the text in upper case (blanks kept); SepTD becomes "'" when vTipo is exactly
    // "TEXTO", "TEXTOSL", "TEXTOML" or "FECHA", else "". TipoEnum is not touched.
    void Tipo(const std::string& value);

    // ValorAnterior becomes the text ValorPred (a String value, also for "0") and FueModificado
    // False. ValorActual stays as it is.
    void Inicializar();

    // --- Editing state. -----------------------------------------------------------------------
    // Value the field had before the current edit; the sections restore it on cancel. Plain stored.
    runtime::Variant ValorAnterior;

    // Current value of the field.
    const runtime::Variant& ValorActual() const noexcept { return valorActual_; }
    // Stores a copy of the value and sets FueModificado to True, on every write (also when the
    // value equals the one held).
    void ValorActual(runtime::Variant value);

    // True when ValorActual has been written since the flag was last cleared; read and written
    // directly.
    bool FueModificado = false;

private:
    std::string id_;
    bool idAssigned_ = false;
    std::int16_t indexCmp_ = 0;
    bool indexCmpAssigned_ = false;
    runtime::Variant valorActual_;
};

} // namespace velmora::fields
