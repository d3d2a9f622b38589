// cFormulario::ArreglarIndexC: the interactive repair of the stored field order of one section of
// a database-defined form against a data set the host opened for it. Two passes: every field gets
// the position of its column in the data set (or, when the data set lacks it, the user renames it,
// deletes it or leaves it), then every column without a field gets a new `campos` row and field.
// Each change is one statement run through the data environment (mApp::EntornoDatos); the field
// collection in memory changes only when that statement succeeded. No error handler: run-time
// errors reach the caller with the changes made so far kept.
#include <cstdint>
#include <memory>
#include <string>

#include "velmora/ado/Field.h"
#include "velmora/ado/Fields.h"
#include "velmora/ado/Recordset.h"
#include "velmora/companion/cEntornoDatos.h"
#include "velmora/context/LiteralSQL.h"
#include "velmora/context/mApp.h"
#include "velmora/fields/cCampo.h"
#include "velmora/fields/cCampos.h"
#include "velmora/forms/cFormulario.h"
#include "velmora/runtime/Collection.h"
#include "velmora/runtime/Error.h"
#include "velmora/runtime/Text.h"
#include "velmora/runtime/Variant.h"
#include "velmora/sections/cSeccion.h"
#include "velmora/ui/Backend.h"
#include "velmora/ui/MsgBoxEnums.h"
#include "velmora/util/QuilRutinas.h"

namespace velmora::forms {

namespace {

constexpr const char* TituloNoEncontrado = "Campo no encontrado";
constexpr std::int16_t AnchoBotones = 2000;

// A text value as a quoted SQL literal (apostrophes doubled, backslashes as the session needs).
std::string Texto(const std::string& value) { return context::LiteralSQL(value, "'"); }

// Runs one statement through the data environment; True when it succeeded. Without a data
// environment the call cannot be made: 91.
bool Ejecutar(const std::string& sentencia) {
    auto& entorno = context::mApp::Current().EntornoDatos;
    if (!entorno)
        throw runtime::Error::Runtime(runtime::err::ObjectNotSet,
                                      "cFormulario.ArreglarIndexC: no data environment (mApp.EntornoDatos) to run \"" +
                                          sentencia + "\"");
    return entorno->Ejecutar(sentencia, 0, std::string());
}

// Position of the first column named `nombre` (ignoring letter case), or -1.
std::int32_t Columna(const ado::Fields& columnas, const std::string& nombre) {
    for (std::int32_t i = 0; i < columnas.Count(); ++i)
        if (runtime::EqualsText(columnas.Item(i)->Name(), nombre)) return i;
    return -1;
}

// True when a field of the collection is named `nombre` (ignoring letter case).
bool HayCampo(const fields::cCampos& campos, const std::string& nombre) {
    for (const auto& campo : campos)
        if (campo && runtime::EqualsText(campo->Nombre, nombre)) return true;
    return false;
}

} // namespace

bool cFormulario::ArreglarIndexC(const std::shared_ptr<ado::Recordset>& rs, std::uint8_t Seccion) {
    std::shared_ptr<sections::cSeccion> seccion;
    if (Seccion == 1) {
        seccion = SeccionM();
    } else if (Seccion == 2) {
        seccion = SeccionD();
    } else {
        context::mApp::Current().UI().MsgBox("No se ha especificado un Numero de Seccion correcto", ui::vbOKOnly);
        return false;
    }
    // Only forms defined in the database are repaired.
    if (Origen == util::CfgRES) return false;

    if (!rs)
        throw runtime::Error::Runtime(runtime::err::ObjectNotSet, "cFormulario.ArreglarIndexC: the data set is Nothing");
    const ado::Fields& columnas = *rs->Fields();
    const std::shared_ptr<fields::cCampos> campos = seccion->Campos();
    auto& util = Util();

    // First pass: the fields as they are now (the enumeration walks a snapshot, so a field removed
    // here is not visited again).
    for (const auto& campo : *campos) {
        if (!campo) continue;  // an item a host put in that is not a field
        const std::int32_t total = columnas.Count();
        const std::int32_t i = Columna(columnas, campo->Nombre);
        if (i >= 0) {
            if (Ejecutar("UPDATE campos SET IndexC = " + std::to_string(i) + " WHERE LlaveComb = " + Texto(campo->ID())))
                campo->Index = static_cast<std::int16_t>(i);
            continue;
        }

        const std::string mensaje = "El campo << " + campo->Nombre + " >> No existe en el DataSet. ¿Que desea hacer?";
        int respuesta = 0;
        std::string nuevoNombre;
        if (campo->Index < total) {
            // The column now at the field's stored position is offered as its new name. Enter is
            // Eliminarlo; Escape names no button, so only closing the prompt gives 3 (leave it).
            nuevoNombre = columnas.Item(static_cast<std::int32_t>(campo->Index))->Name();
            respuesta = util.MsgMio(TituloNoEncontrado, mensaje,
                                    runtime::Variant("Cambiar por << " + nuevoNombre + " >>; Eliminarlo; Cancelar"), 1,
                                    3, AnchoBotones, nullptr, 0, std::string());
        } else {
            // No column at that position: only delete or leave it (Enter and Escape leave it).
            respuesta = util.MsgMio(TituloNoEncontrado, mensaje, runtime::Variant("Eliminarlo; Cancelar"), 1, 1,
                                    AnchoBotones, nullptr, 0, std::string()) +
                        1;
        }

        if (respuesta == 0) {
            if (Ejecutar("UPDATE campos SET NomCampo = " + Texto(nuevoNombre) + " WHERE LlaveComb = " +
                         Texto(campo->ID())))
                campo->Nombre = nuevoNombre;
        } else if (respuesta == 1) {
            if (Ejecutar("DELETE FROM campos WHERE LlaveComb = " + Texto(campo->ID())))
                campos->Renove(runtime::Variant(campo->ID()));
        }
    }

    // Second pass: a field for every column that has none (fields added here count for the
    // columns after them).
    const std::string& codigo = seccion->CodForm;
    const std::string& tabla = seccion->TablaPri;
    for (std::int32_t i = 0; i < columnas.Count(); ++i) {
        const auto& columna = columnas.Item(i);
        const std::string nombre = columna->Name();
        if (HayCampo(*campos, nombre)) continue;

        const std::string id = codigo + "-" + nombre;
        // A field under that identity with another name (one renamed before) owns the row the
        // REPLACE would overwrite: stop before its stored definition is lost.
        if (campos->Items()->Exists(id))
            throw runtime::Error::Runtime(runtime::err::DuplicateKey,
                                          "cFormulario.ArreglarIndexC: the column " + nombre +
                                              " needs the identity " + id +
                                              ", which a field of another name already holds");

        const std::string sentencia =
            "REPLACE INTO campos (IndexC, NomCampo, Ancho, B_AnchoDescrip, AnchoTitulo, Titulo, Alineacion, Estilo, "
            "FormaGenerar, Tabla, Campo, Tipo, Origen, IdForm, LlaveComb) VALUES (" +
            std::to_string(i) + ", " + Texto(nombre) + ", 0, 2000, 1800, " + Texto(nombre) + ", 0, " +
            Texto("NORMAL") + ", " + Texto("DIGITAR") + ", " + Texto(tabla) + ", " + Texto(nombre) + ", " +
            Texto(util.TipoAdoToQuil(columna)) + ", " + Texto("Index") + ", " + Texto(codigo) + ", " + Texto(id) +
            ")";
        if (!Ejecutar(sentencia)) continue;

        auto campo = std::make_shared<fields::cCampo>();
        campo->Index = static_cast<std::int16_t>(i);
        campo->Nombre = nombre;
        campo->Titulo = nombre;
        campo->AnchoCampo = 0;
        campo->AnchoTitulo = 0;
        campo->FormaGenerar = "DIGITAR";
        campo->ID(id);
        campos->Add(runtime::Variant(campo), runtime::Variant(id));
    }
    return true;
}

} // namespace velmora::forms
