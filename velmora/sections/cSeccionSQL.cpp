// SQL generation of a section: the INSERT / UPDATE text that stores the edited record (GenerarSQL,
// GenerarScript) and the filling of formulas with field values (FormulaRemVal). Every value is
// written through context::LiteralSQL.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "velmora/ado/Recordset.h"
#include "velmora/companion/UtilRS.h"
#include "velmora/context/LiteralSQL.h"
#include "velmora/context/NormalizarNumero.h"
#include "velmora/context/mApp.h"
#include "velmora/fields/TablaPrmt.h"
#include "velmora/fields/TablasPrmt.h"
#include "velmora/fields/cCampo.h"
#include "velmora/fields/cCampos.h"
#include "velmora/runtime/Collection.h"
#include "velmora/runtime/Conversions.h"
#include "velmora/runtime/DateTime.h"
#include "velmora/runtime/Error.h"
#include "velmora/runtime/Text.h"
#include "velmora/sections/cSeccion.h"
#include "velmora/ui/Backend.h"

namespace velmora::sections {

namespace {

using runtime::Variant;

[[noreturn]] void NuloNoEscribible(const char* operacion, const fields::cCampo& campo) {
    throw runtime::Error::Runtime(runtime::err::InvalidUseOfNull, std::string("cSeccion.") + operacion + ": field " +
                                                                      campo.Nombre + " holds Null (" + campo.TablaAct +
                                                                      "." + campo.CampoAct + ")");
}

// The plain text of a value: the runtime's text conversion (numbers in decimal form, Booleans True
// or False, dates in the general date form, Empty ""). Null cannot be written: 94, naming the
// field and the operation.
std::string TextoPlano(const Variant& v, const char* operacion, const fields::cCampo& campo) {
    if (v.IsNull()) NuloNoEscribible(operacion, campo);
    if (v.IsString()) return v.AsString();
    return runtime::CStr(v);
}
// The same without copying a String value: the view is into the value, or into `buffer`.
std::string_view VistaPlana(const Variant& v, std::string& buffer, const char* operacion,
                            const fields::cCampo& campo) {
    if (v.IsNull()) NuloNoEscribible(operacion, campo);
    if (v.IsString()) return v.AsString();
    buffer = runtime::CStr(v);
    return buffer;
}

// A type name compared in upper case with `nombre` (an upper-case ASCII word). ASCII letters are
// compared in place; text with other characters goes through the runtime's upper case (a
// non-ASCII letter may upper-case to an ASCII one).
bool TipoEs(const std::string& tipo, std::string_view nombre) {
    if (tipo.size() == nombre.size()) {
        std::size_t i = 0;
        for (; i < tipo.size(); ++i) {
            char c = tipo[i];
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            if (c != nombre[i]) break;
        }
        if (i == tipo.size()) return true;
    }
    for (char c : tipo)
        if (static_cast<unsigned char>(c) >= 0x80) return runtime::UCase(tipo) == nombre;
    return false;
}

// Every field of the collection, in order (items that are not fields are skipped); `f` must not
// add or remove items. The fields are gathered first - a short loop in which the processor can
// fetch the scattered field objects in parallel - and then handed to `f` one by one.
template <class F>
void PorCadaCampo(fields::cCampos& campos, F&& f) {
    const runtime::Collection& items = *campos.Items();
    const std::int32_t n = items.Count();
    std::vector<const fields::cCampo*> lista;
    lista.reserve(static_cast<std::size_t>(n));
    for (std::int32_t i = 1; i <= n; ++i) {
        const Variant& item = items.Item(i);
        if (!item.IsObject()) continue;
        runtime::Object* o = item.AsObject().get();
        if (!o) continue;
        const fields::cCampo* campo =
            typeid(*o) == typeid(fields::cCampo) ? static_cast<fields::cCampo*>(o) : dynamic_cast<fields::cCampo*>(o);
        if (!campo) continue;
        __builtin_prefetch(&campo->TablaAct);
        __builtin_prefetch(&campo->SepTD);
        __builtin_prefetch(&campo->ValorActual());
        lista.push_back(campo);
    }
    for (const fields::cCampo* campo : lista) f(*campo);
}

bool EsNumero(const fields::cCampo& campo) { return TipoEs(campo.Tipo(), "NUMERO"); }
bool EsFecha(const fields::cCampo& campo) { return TipoEs(campo.Tipo(), "FECHA"); }

std::string FormatoAMD(runtime::Date d) {
    const runtime::DateParts p = runtime::SplitDate(d);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d.%02d", p.year, p.month, p.day);
    return buffer;
}

// The date text: a date, or text that reads as a date with the thread's settings, as
// "YYYY-MM.DD"; empty text stays empty and anything else is its plain text unchanged.
std::string TextoFecha(const Variant& v, const char* operacion, const fields::cCampo& campo) {
    if (v.IsDate()) return FormatoAMD(v.AsDate());
    std::string plano = TextoPlano(v, operacion, campo);
    if (plano.empty() || !v.IsString()) return plano;
    if (auto fecha = runtime::ParseDate(plano)) return FormatoAMD(*fecha);
    return plano;
}

// The value text GenerarScript writes for a field.
std::string TextoScript(const fields::cCampo& campo) {
    const Variant& v = campo.ValorActual();
    if (EsNumero(campo)) return context::NormalizarNumero(TextoPlano(v, "GenerarScript", campo));
    if (EsFecha(campo)) return TextoFecha(v, "GenerarScript", campo);
    return TextoPlano(v, "GenerarScript", campo);
}

bool EsVacio(const Variant& v) { return v.IsEmpty() || (v.IsString() && v.AsString().empty()); }

void Separar(std::string& lista) {
    if (!lista.empty()) lista += ", ";
}

// The field a register row describes: position IndexC + 1 of the collection.
std::shared_ptr<fields::cCampo> CampoDeFila(fields::cCampos& campos, const ado::Recordset& fila) {
    const std::int32_t posicion = runtime::CLng(fila.Value("IndexC")) + 1;
    auto campo = campos.Item(Variant(posicion));
    if (!campo)
        throw runtime::Error::Runtime(runtime::err::ObjectNotSet,
                                      "cSeccion.GenerarScript: no field at position " + std::to_string(posicion) +
                                          " of the collection for the register row of " +
                                          runtime::CStr(fila.Value("NomCampo")));
    return campo;
}

// `text` as a quoted text of the record-set criteria language.
std::string TextoCriterio(const std::string& text) { return "'" + runtime::Replace(text, "'", "''") + "'"; }

} // namespace

// --- GenerarSQL --------------------------------------------------------------------------------

std::string cSeccion::GenerarSQL() {
    auto& campos = *Campos();
    const auto& tbls = campos.Tbls();
    std::shared_ptr<fields::TablaPrmt> t;
    if (tbls && tbls->Count() > 0) t = tbls->Item(Variant(static_cast<std::int32_t>(1)));
    if (!t) {
        context::mApp::Current().UI().MsgBox("Hay un error en el metadatos de este formulario");
        return {};
    }
    const bool nuevo = t->EsNuevo;
    // Neither new nor edited: nothing is stored, whatever the fields hold.
    if (!nuevo && !t->Editado) return {};

    const fields::cCampo* ultimo = nullptr;  // the last field listed names the table
    const bool barras = context::mApp::Current().EscaparBarrasSQL;
    // The column list (INSERT) or the assignment list (UPDATE) is written straight into the
    // statement, whose head is put in front once the table is known; the value list of an INSERT
    // is gathered apart.
    std::string sql, valores, buffer, numero;
    const std::size_t n = static_cast<std::size_t>(campos.Count());
    sql.reserve(n * 48 + 64);
    if (nuevo) valores.reserve(n * 32);
    PorCadaCampo(campos, [&](const fields::cCampo& campo) {
        if (campo.TablaAct.empty()) return;
        if (!campo.FueModificado && !nuevo) return;
        ultimo = &campo;
        const bool esNumero = EsNumero(campo);
        std::string_view texto = VistaPlana(campo.ValorActual(), buffer, "GenerarSQL", campo);
        if (esNumero) texto = context::NormalizarNumero(texto, numero);
        Separar(sql);
        sql += campo.CampoAct;
        if (nuevo) {
            Separar(valores);
            context::AppendLiteralSQL(valores, texto, campo.SepTD, barras);
        } else {
            sql += " = ";
            context::AppendLiteralSQL(sql, texto, campo.SepTD, barras);
        }
    });
    if (!ultimo) return {};
    const std::string& tabla = ultimo->TablaAct;

    if (nuevo) {
        sql.insert(0, "INSERT INTO " + tabla + " (");
        sql += ") VALUES (";
        sql += valores;
        sql += ");";
        return sql;
    }
    sql.insert(0, "UPDATE " + tabla + " SET ");
    sql += " WHERE ";
    sql += LlaveUnica;
    sql += " = ";
    const std::string llave = ValorLlaveUnica.IsNull() ? std::string() : runtime::CStr(ValorLlaveUnica);
    context::AppendLiteralSQL(sql, llave, SepLlave, barras);
    return sql;
}

// --- GenerarScript -----------------------------------------------------------------------------

std::shared_ptr<runtime::Collection> cSeccion::GenerarScript() {
    auto& campos = *Campos();
    auto& util = context::mApp::Current().UtilRS();

    auto llaves = util.CopiarRS(campos.rsg(), false, -1);
    llaves->Filter(Variant("Origen LIKE 'LLAVE%' AND Tabla <> ''"));
    if (llaves->RecordCount() <= 0) {
        llaves->Close();
        return nullptr;
    }
    llaves->MoveFirst();
    auto script = std::make_shared<runtime::Collection>();

    if (const auto tbls = campos.Tbls()) {
        for (const auto& t : *tbls) {
            if (!t) continue;
            std::string columnas, valores;
            auto filas = util.CopiarRS(campos.rsg(), false, -1);
            filas->Filter(Variant("Tabla = " + TextoCriterio(t->Key)));
            if (filas->RecordCount() > 0 && !t->Key.empty()) {
                for (filas->MoveFirst(); !filas->IsEOF(); filas->MoveNext()) {
                    const auto campo = CampoDeFila(campos, *filas);
                    if (!(t->Editado || t->EsNuevo) || !campo->FueModificado) continue;
                    const Variant& v = campo->ValorActual();
                    const bool vacio = EsVacio(v);
                    if (t->EsNuevo) {
                        Separar(columnas);
                        columnas += campo->CampoAct;
                        Separar(valores);
                        if (vacio && campo->ValorPred == "NULL")
                            valores += "NULL";
                        else if (vacio)
                            context::AppendLiteralSQL(valores, campo->ValorPred, campo->SepTD);
                        else
                            context::AppendLiteralSQL(valores, TextoScript(*campo), campo->SepTD);
                    } else {
                        Separar(valores);
                        valores += campo->CampoAct;
                        if (vacio && runtime::UCase(campo->ValorPred) == "NULL") {
                            valores += " = NULL";
                        } else {
                            valores += " = ";
                            context::AppendLiteralSQL(valores, TextoScript(*campo), campo->SepTD);
                        }
                    }
                }
            }
            filas->Close();

            if (!valores.empty()) {
                if (t->EsNuevo) {
                    script->Add(Variant("INSERT INTO " + t->Key + " (" + columnas + ") VALUES (" + valores + ");"),
                                t->Key);
                } else if (t->Editado) {
                    // The k-th key table takes the k-th key-field row.
                    const auto llave = CampoDeFila(campos, *llaves);
                    std::string valorLlave = TextoPlano(llave->ValorActual(), "GenerarScript", *llave);
                    if (EsNumero(*llave)) valorLlave = context::NormalizarNumero(valorLlave);
                    std::string sql = "UPDATE " + t->Key + " SET " + valores + " WHERE " +
                                      runtime::CStr(llaves->Value("Campo")) + " = ";
                    context::AppendLiteralSQL(sql, valorLlave, SepLlave);
                    script->Add(Variant(std::move(sql)), runtime::CStr(llaves->Value("Tabla")));
                }
            }
            // Once per key table; past the last key-field row there is nothing to move to.
            if (!llaves->IsEOF()) llaves->MoveNext();
        }
    }
    llaves->Close();
    return script;
}

// --- FormulaRemVal -----------------------------------------------------------------------------

std::string cSeccion::FormulaRemVal(const std::string& Formula) {
    std::string resultado = Formula;
    for (const auto& campo : *Campos()) {
        if (!campo) continue;
        const std::string valor = context::NormalizarNumero(TextoPlano(campo->ValorActual(), "FormulaRemVal", *campo));
        resultado = runtime::Replace(resultado, "{" + campo->Nombre + "}", valor);
    }
    return resultado;
}

} // namespace velmora::sections
