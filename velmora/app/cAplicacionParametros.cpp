// cAplicacion: the program parameters (AddParametro, ParametroPrg) and the refresh of the default
// values that follow the program values (ActualizarVarGen). None of these installs an error
// handler: conversion errors reach the caller.
#include <cstdint>
#include <memory>
#include <string>

#include "velmora/app/cAplicacion.h"
#include "velmora/app/cParametroGral.h"
#include "velmora/context/mApp.h"
#include "velmora/fields/cCampo.h"
#include "velmora/fields/cCampos.h"
#include "velmora/forms/cFormulario.h"
#include "velmora/runtime/Collection.h"
#include "velmora/runtime/Conversions.h"
#include "velmora/runtime/DateTime.h"
#include "velmora/runtime/Error.h"
#include "velmora/runtime/Text.h"
#include "velmora/sections/cSeccion.h"
#include "velmora/ui/Backend.h"
#include "velmora/ui/MsgBoxEnums.h"

namespace velmora::app {

namespace {

context::mApp& State() { return context::mApp::Current(); }

// The first parameter whose ID equals `variable` exactly, or nullptr.
std::shared_ptr<cParametroGral> Buscar(const std::string& variable) {
    const auto& parametros = State().ParametrosPrg;
    if (!parametros) return nullptr;
    for (const auto& item : *parametros) {
        auto parametro = item.ObjectAs<cParametroGral>();
        if (parametro && parametro->ID() == variable) return parametro;
    }
    return nullptr;
}

// The value check by type name: True when `tipo` accepts `valor`. NUMERO and FECHA answer a value
// they do not accept with the type message; LOGICO lets CBool's error through.
bool Concuerda(const std::string& tipo, const runtime::Variant& valor) {
    bool acepta = true;
    if (tipo == "NUMERO") {
        acepta = runtime::IsNumeric(valor);
    } else if (tipo == "FECHA") {
        acepta = runtime::IsDate(valor);
    } else if (tipo == "LOGICO") {
        (void)runtime::CBool(valor);
    }
    if (!acepta) State().UI().MsgBox("El valor del parametro no concuerda con el Tipo", ui::vbOKOnly);
    return acepta;
}

// The program values of the special names: converts and stores the value when `variable` (in upper
// case) is one of them.
void FijarValorGeneral(const std::string& variable, const runtime::Variant& valor) {
    auto& state = State();
    const std::string nombre = runtime::UCase(variable);
    if (nombre == "MESABIERTO") {
        state.MesAbierto = runtime::CStr(valor);
    } else if (nombre == "PUESTO") {
        state.PuestoActual = runtime::CByte(valor);
    } else if (nombre == "NOMPUESTO") {
        state.NomPuesto = runtime::CStr(valor);
    } else if (nombre == "FECHAPROG") {
        state.FechaProg = runtime::CDate(valor);
    } else if (nombre == "SUCURSAL") {
        state.SucursalActual = runtime::CInt(valor);
    }
}

// The new default of a field that follows a program value.
void Refrescar(fields::cCampos& campos) {
    const auto& state = State();
    for (const auto& campo : campos) {
        if (!campo) continue;
        const std::string variable = runtime::UCase(campo->VariableVP);
        if (variable == "@MES") {
            campo->ValorPred = state.MesAbierto;
        } else if (variable == "@PUESTO") {
            campo->ValorPred = std::to_string(state.PuestoActual);
        } else if (variable == "@FECHASESION") {
            campo->ValorPred = runtime::FormatShortDate(state.FechaProg);
        }
    }
}

} // namespace

bool cAplicacion::AddParametro(const std::string& Variable, const std::string& Tipo, const std::string& Formato,
                               const runtime::Variant& New_Valor) {
    auto parametro = Buscar(Variable);
    const bool nuevo = !parametro;
    if (nuevo) {
        if (ContadorParametros == UINT8_MAX)
            throw runtime::Error::Runtime(runtime::err::Overflow,
                                          "cAplicacion.AddParametro: parameter " + Variable +
                                              " would be the 256th this application object created");
        parametro = std::make_shared<cParametroGral>();
        parametro->ID(Variable);
        parametro->Index = ++ContadorParametros;
    }
    if (!Tipo.empty()) {
        parametro->Tipo = Tipo;
    } else if (parametro->Tipo.empty()) {
        parametro->Tipo = "TEXTOSL";
    }
    if (!Formato.empty()) parametro->Formato = Formato;
    // Against the argument as given, not the stored type.
    if (Concuerda(Tipo, New_Valor)) parametro->Valor = New_Valor;
    if (nuevo) {
        auto& parametros = State().ParametrosPrg;
        if (!parametros) parametros = std::make_shared<runtime::Collection>();
        parametros->Add(runtime::Variant(parametro), parametro->ID());
    }
    return false;
}

runtime::Variant cAplicacion::ParametroPrg(const std::string& Variable) const {
    if (auto parametro = Buscar(Variable)) return parametro->Valor;
    State().UI().MsgBox("El Parametro << " + Variable + " >> No se ha definido", ui::vbOKOnly);
    return runtime::Variant();
}

void cAplicacion::ParametroPrg(const std::string& Variable, const runtime::Variant& value) {
    FijarValorGeneral(Variable, value);
    ActualizarVarGen();
    auto parametro = Buscar(Variable);
    if (!parametro) return;
    if (Concuerda(parametro->Tipo, value)) parametro->Valor = value;
}

void cAplicacion::ActualizarVarGen(const std::string& Variable) {
    (void)Variable;
    for (const auto& item : *FormsAbiertos()) {
        auto formulario = item.ObjectAs<forms::cFormulario>();
        if (!formulario) continue;
        Refrescar(*formulario->Campos(1));
        if (formulario->SeccionM()->TieneSub) Refrescar(*formulario->Campos(2));
    }
}

} // namespace velmora::app
