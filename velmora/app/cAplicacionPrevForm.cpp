// cAplicacion::PrevForm: the filter prompts run before a form is opened (see cAplicacion.h).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "velmora/ado/Recordset.h"
#include "velmora/app/cAplicacion.h"
#include "velmora/companion/cParametro.h"
#include "velmora/companion/cParametros.h"
#include "velmora/context/LiteralSQL.h"
#include "velmora/context/mApp.h"
#include "velmora/forms/cFormulario.h"
#include "velmora/runtime/Conversions.h"
#include "velmora/runtime/Error.h"
#include "velmora/runtime/Text.h"
#include "velmora/runtime/Variant.h"
#include "velmora/util/QuilRutinas.h"

namespace velmora::app {

namespace {

// How a prompt kind obtains its value.
enum class Origen {
    Ninguno,      // unknown or empty kind: adds nothing
    Escoger,      // the lookup chooser
    Puesto,       // mApp::PuestoActual
    Fecha,        // mApp::FechaProg as year/month/day
    Mes,          // mApp::MesAbierto
    Sucursal,     // mApp::SucursalActual, a bare number
};

// What one prompt kind does, worked out for the current program version.
struct Prompt {
    Origen origen = Origen::Ninguno;
    std::string anchos;       // chooser column widths
    std::string consulta;     // chooser query
    std::string columna;      // filter column
    bool registra = true;     // records a parameter
    std::string nombre;       // parameter name
    std::string tipo;         // parameter type name
    std::string tabla;        // parameter table
};

// The state of one PrevForm run.
struct Corrida {
    bool antesDe32 = true;           // VersionPrg sorts before "3.2"
    std::string tablaCuentas;        // the accounts table
    std::string descripcion;         // the chooser's description text, shared by the run
    std::string campoWhere;          // the last chooser's filter column
    std::string valorWhere;          // the last chooser's value
    std::string clausula;            // the clause so far
    bool filtroLeido = false;
    std::string filtroUF;            // the user filter, read on first need
};

// The user filter: column FiltroUF of the permission record set's current row (Null is empty).
const std::string& FiltroUsuario(Corrida& corrida) {
    if (!corrida.filtroLeido) {
        const auto& rs = context::mApp::Current().FormsRS;
        if (!rs) throw runtime::Error::Runtime(91, "FormsRS");
        const runtime::Variant& v = rs->Value("FiltroUF");
        corrida.filtroUF = v.IsNull() || v.IsEmpty() ? std::string() : runtime::CStr(v);
        corrida.filtroLeido = true;
    }
    return corrida.filtroUF;
}

Prompt Cuenta(const std::string& consulta) {
    Prompt p;
    p.origen = Origen::Escoger;
    p.anchos = "1200; 4000";
    p.consulta = consulta;
    p.columna = "Cuenta";
    p.nombre = "Cuenta";
    p.tipo = "TEXTO";
    return p;
}

Prompt Comprobante(Corrida& corrida, const std::string& columna) {
    Prompt p;
    p.origen = Origen::Escoger;
    p.anchos = "800; 4000";
    p.consulta = "SELECT * FROM comprobantes WHERE IdComprobante IN(" + FiltroUsuario(corrida) + ")";
    p.columna = columna;
    p.nombre = columna;
    p.tipo = "TEXTO";
    p.tabla = "comprobantes";
    return p;
}

// The receivable (prefix "1") or payable (prefix "2") account chooser.
Prompt CuentaSaldos(Corrida& corrida, const char* prefijo) {
    const std::string base = "SELECT Codigo as Cuenta, Descripcion FROM " + corrida.tablaCuentas;
    const std::string& filtro = FiltroUsuario(corrida);
    if (!filtro.empty())
        return Cuenta(base + " WHERE Codigo LIKE '" + prefijo + "%' AND Codigo IN(" + filtro + ")");
    return Cuenta(base + " WHERE ManejaSaldosIniciales AND Codigo LIKE '" + prefijo + "%' ");
}

Prompt Valor(Origen origen, std::string columna, std::string nombre, std::string tipo) {
    Prompt p;
    p.origen = origen;
    p.columna = std::move(columna);
    p.nombre = std::move(nombre);
    p.tipo = std::move(tipo);
    return p;
}

// The catalogue of prompt kinds. `clase` is trimmed and in upper case.
Prompt Catalogo(Corrida& corrida, const std::string& clase) {
    const bool antes = corrida.antesDe32;
    if (clase == "ESCOGERCOMPROBANTE") return Comprobante(corrida, "TipoComprobante");
    if (clase == "ESCOGERTD" || clase == "TIPODOCUMENTO") return Comprobante(corrida, "TipoDocumento");
    if (clase == "ESCOGERCARTERA")
        return Cuenta("SELECT Codigo as Cuenta, Descripcion FROM " + corrida.tablaCuentas + " WHERE Codigo IN(" +
                      FiltroUsuario(corrida) + ")");
    if (clase == "ESCOGERCTACXC") return CuentaSaldos(corrida, "1");
    if (clase == "ESCOGERCTACXP") return CuentaSaldos(corrida, "2");
    if (clase == "ESCOGERCUENTA") return Cuenta("SELECT Codigo as Cuenta, Descripcion FROM " + corrida.tablaCuentas);
    if (clase == "AFECTAR" || clase == "PUESTO") {
        Prompt p = Valor(Origen::Puesto, antes ? "Afectar" : "Puesto", "Puesto", "TEXTO");
        p.registra = !antes;
        return p;
    }
    if (clase == "FECHA") return Valor(Origen::Fecha, "Fecha", "Fecha", "Fecha");
    if (clase == "FECHASESION") return Valor(Origen::Fecha, "FechaSesion", "FechaSesion", "Fecha");
    if (clase == "MESACT" || clase == "MES") return Valor(Origen::Mes, "Mes", "Mes", "Texto");
    if (clase == "CODMES") return Valor(Origen::Mes, antes ? "CodMes" : "Mes", antes ? "CodMes" : "Mes", "Texto");
    if (clase == "SUCURSAL") return Valor(Origen::Sucursal, "Sucursal", "Sucursal", "Texto");
    return Prompt{};
}

// Joins a filter piece to the clause.
void Unir(std::string& clausula, const std::string& pieza) {
    if (clausula.size() > 3) {
        if (pieza.size() >= 4) clausula += " AND " + pieza;
    } else {
        clausula = pieza;
    }
}

// Obtains the value of one known prompt kind, joins its piece to the clause and gives the value
// recorded with the parameter. False when the user cancelled the chooser.
bool Resolver(Corrida& corrida, const Prompt& p, runtime::Variant& registrado) {
    auto& app = context::mApp::Current();
    std::string texto;     // the value as written into the piece
    std::string delimitador = "'";
    switch (p.origen) {
    case Origen::Escoger: {
        util::QuilRutinas rutinas;
        std::string anchos = p.anchos;
        std::string consulta = p.consulta;
        std::int32_t columna = 0;
        runtime::Variant valor;
        std::string registro;
        std::int32_t numReg = 0;
        std::string defRS;
        std::string defDatos;
        if (!rutinas.Escoger(anchos, "", columna, valor, consulta, corrida.descripcion, registro, numReg, "BOUND",
                             defRS, defDatos))
            return false;
        texto = valor.IsNull() || valor.IsEmpty() ? std::string() : runtime::CStr(valor);
        corrida.campoWhere = p.columna;
        corrida.valorWhere = texto;
        registrado = runtime::Variant(texto);
        break;
    }
    case Origen::Puesto:
        texto = std::to_string(static_cast<unsigned>(app.PuestoActual));
        registrado = runtime::Variant(app.PuestoActual);
        break;
    case Origen::Fecha:
        texto = util::QuilRutinas().FechaAMD(app.FechaProg);
        registrado = runtime::Variant(app.FechaProg);
        break;
    case Origen::Mes:
        texto = app.MesAbierto;
        registrado = runtime::Variant(app.MesAbierto);
        break;
    case Origen::Sucursal:
        texto = std::to_string(static_cast<int>(app.SucursalActual));
        delimitador.clear();   // a plain number: written bare
        registrado = runtime::Variant(app.SucursalActual);
        break;
    case Origen::Ninguno:
        return true;
    }
    std::string pieza = p.columna + " = ";
    context::AppendLiteralSQL(pieza, texto, delimitador);
    Unir(corrida.clausula, pieza);
    return true;
}

std::string Clase(const std::string& texto) { return runtime::UCase(runtime::Trim(texto)); }

} // namespace

void cAplicacion::PrevForm(std::shared_ptr<forms::cFormulario>& oFrm) {
    bool cancelar = false;
    PrevForm(oFrm, cancelar);
}

void cAplicacion::PrevForm(std::shared_ptr<forms::cFormulario>& oFrm, bool& Cancelar) {
    if (!oFrm) throw runtime::Error::Runtime(91, "PrevForm");
    auto& app = context::mApp::Current();
    Corrida corrida;
    corrida.antesDe32 = app.VersionPrg < std::string("3.2");
    corrida.tablaCuentas = corrida.antesDe32 ? "04_cuentas" : "06cuentas";

    forms::cFormulario& frm = *oFrm;
    if (frm.FiltroForm.empty()) {
        frm.CampoWhere.clear();
        frm.ValorWhere.clear();
        frm.FiltroWhere.clear();
        return;
    }
    if (!frm.prmts) frm.prmts = std::make_shared<companion::cParametros>();
    const std::shared_ptr<companion::cParametros> lista = frm.prmts;

    if (lista->NumParametros() == 0) {
        for (const std::string& parte : runtime::Split(frm.FiltroForm, "|")) {
            const std::string clase = Clase(parte);
            const Prompt p = Catalogo(corrida, clase);
            if (p.origen == Origen::Ninguno) continue;
            runtime::Variant valor;
            if (!Resolver(corrida, p, valor)) {
                Cancelar = true;
                return;
            }
            if (p.registra) lista->Agregar(p.nombre, p.tipo, "", runtime::Variant(), p.tabla, valor, true,
                                           runtime::Variant(clase), "");
        }
    } else {
        const std::int32_t total = lista->NumParametros();
        bool puestoEnLista = false;  // an entry of the workstation kind (recorded from version 3.2)
        for (std::int32_t i = 1; i <= total; ++i) {
            const std::shared_ptr<companion::cParametro> entrada = lista->Parametro(i);
            const runtime::Variant& etiqueta = entrada->Etiqueta();
            const std::string clase =
                Clase(etiqueta.IsNull() || etiqueta.IsEmpty() ? std::string() : runtime::CStr(etiqueta));
            if (clase == "AFECTAR" || clase == "PUESTO") puestoEnLista = true;
            const Prompt p = Catalogo(corrida, clase);
            if (p.origen == Origen::Ninguno) continue;
            runtime::Variant valor;
            if (!Resolver(corrida, p, valor)) {
                Cancelar = true;
                return;
            }
            if (p.registra) entrada->FijarValor(valor);
        }
        // Kinds that record no parameter (the workstation before version 3.2) have no entry to
        // be found by; their pieces are joined again from the filter definition, so a form that
        // is opened again keeps the same filter.
        if (corrida.antesDe32 && !puestoEnLista) {
            for (const std::string& parte : runtime::Split(frm.FiltroForm, "|")) {
                const std::string clase = Clase(parte);
                if (clase != "AFECTAR" && clase != "PUESTO") continue;
                runtime::Variant valor;
                Resolver(corrida, Catalogo(corrida, clase), valor);
            }
        }
    }

    if (corrida.clausula.size() > 3) {
        corrida.clausula = " WHERE " + corrida.clausula;
        if (frm.prmts && frm.prmts->NumParametros() == 0) frm.prmts.reset();
    }
    frm.CampoWhere = corrida.campoWhere;
    frm.ValorWhere = corrida.valorWhere;
    frm.FiltroWhere = corrida.clausula;
}

} // namespace velmora::app
