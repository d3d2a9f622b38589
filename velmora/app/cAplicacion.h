#pragma once
// cAplicacion is the object through which a host uses the library. The host creates one, gives it
// the database access (a data environment, or a bare connection), the signed-in user, the
// application path and version, the record set of the forms the user may open and the debug
// switch, and then asks it for forms. Most properties read and write the thread's library-wide
// state (mApp), so every library object on the thread sees what the host set here; two
// application objects on one thread share that state, and creating one resets it.
//
// The object keeps, of its own: the form last opened (FormLoad), IdxFormLoad for the host, the
// collection of the forms it opened, the configuration file name handed to BuscarConf, the
// counter that numbers new program parameters, and the host's event handler.
#include <cstdint>
#include <memory>
#include <string>

#include "velmora/runtime/Object.h"
#include "velmora/runtime/Variant.h"

namespace velmora::runtime {
class Collection;
}
namespace velmora::ado {
class Connection;
class Recordset;
}
namespace velmora::companion {
class cEntornoDatos;
class cParametros;
}
namespace velmora::forms {
class cFormulario;
}

namespace velmora::app {

class cAplicacionEvents;

class cAplicacion : public runtime::Object {
public:
    // Resets the thread's library-wide state: VersionPrg "3.0", a new empty ParametrosAPP, a new
    // empty ParametrosPrg, ModoDepuracion False, CN Nothing (and the rest of mApp to its initial
    // values).
    cAplicacion();
    ~cAplicacion() override;

    std::string TypeName() const override { return "cAplicacion"; }

    // The form last opened by AddForm (Nothing after a failed or cancelled opening); the host may
    // assign it.
    std::shared_ptr<forms::cFormulario> FormLoad;
    // Kept for the host; never read by the library.
    std::int16_t IdxFormLoad = 0;

    // --- Library-wide properties: get returns the thread's item, set replaces it. ---------------
    const std::string& NombreUsuario() const;
    void NombreUsuario(const std::string& value);
    // The user's password as the host gave it, kept for the host; the library never shows it.
    const std::string& ClaveUsuario() const;
    void ClaveUsuario(const std::string& value);
    const std::string& AppPath() const;
    void AppPath(const std::string& value);
    const std::string& VersionPrg() const;
    void VersionPrg(const std::string& value);
    bool ModoDepuracion() const;
    void ModoDepuracion(bool value);
    const std::shared_ptr<ado::Connection>& CN() const;
    void CN(std::shared_ptr<ado::Connection> value);
    const std::shared_ptr<ado::Recordset>& FormsRS() const;
    void FormsRS(std::shared_ptr<ado::Recordset> value);

    // The data environment the loaders run their statements through. Setting it stores it and then
    // stores its connection (Conexion) as CN; setting Nothing raises error 91 after storing it,
    // as the connection of Nothing cannot be asked for.
    const std::shared_ptr<companion::cEntornoDatos>& EntornoDatos() const;
    void EntornoDatos(std::shared_ptr<companion::cEntornoDatos> value);

    // The host's application parameter list (a new empty list after creation; the host may replace
    // it, with Nothing too).
    const std::shared_ptr<companion::cParametros>& ParametrosAPP() const;
    void ParametrosAPP(std::shared_ptr<companion::cParametros> value);

    // The program parameters (a collection of cParametroGral keyed by their ID).
    const std::shared_ptr<runtime::Collection>& ParametrosPrg() const;

    // --- Program parameters ---------------------------------------------------------------------
    // Parameters are found by ID compared exactly (letter case included), the first in collection
    // order winning; items of ParametrosPrg that are not a cParametroGral are passed over. The value
    // check by type name, used by AddParametro and the ParametroPrg setter: "NUMERO" accepts what
    // IsNumeric accepts, "FECHA" what IsDate accepts, and both answer anything else with the
    // message "El valor del parametro no concuerda con el Tipo" (standard box, OK only, default
    // title); "LOGICO" accepts what CBool converts and lets CBool's error (13, or 94 for Null)
    // reach the caller; any other type name (also "" and other letter cases) accepts every value.
    // An accepted value is stored in Valor as given; a rejected one leaves Valor as it was.

    // Declares or updates the parameter named Variable. A new one is created with ID Variable and
    // Index one more than the parameters this object created before (the first gets 1; a 256th
    // raises 6 and creates nothing). A non-empty Tipo replaces its type (with an empty Tipo, a parameter
    // whose type is still empty gets "TEXTOSL"); a non-empty Formato replaces its format. New_Valor is checked against
    // the Tipo argument as given (not the stored type). A new parameter joins ParametrosPrg under
    // its ID even when its value was rejected (keeping Empty); a key already present there ignoring
    // letter case raises 457. The result is always False and carries no information.
    bool AddParametro(const std::string& Variable, const std::string& Tipo, const std::string& Formato,
                      const runtime::Variant& New_Valor);

    // The Valor of the parameter named Variable. Undeclared: shows "El Parametro << " + Variable +
    // " >> No se ha definido" (OK only, default title) and returns Empty.
    runtime::Variant ParametroPrg(const std::string& Variable) const;
    // Assigns a parameter. When Variable in upper case is MESABIERTO, PUESTO, NOMPUESTO, FECHAPROG
    // or SUCURSAL, the value is first converted (CStr, CByte, CStr, CDate, CInt) into mApp's
    // MesAbierto, PuestoActual, NomPuesto, FechaProg or SucursalActual (a conversion error reaches
    // the caller and changes nothing). Then ActualizarVarGen runs (for every name). Then, when a
    // parameter named Variable exists, the value is checked against its stored Tipo and stored
    // when accepted; an undeclared name stops there silently.
    void ParametroPrg(const std::string& Variable, const runtime::Variant& value);

    // Refreshes the default values that follow the program values, in every form of FormsAbiertos():
    // the fields of the master section and, when the master has a sub-form (TieneSub), of the detail
    // section (never the items section). By VariableVP in upper case: "@MES" gets MesAbierto,
    // "@PUESTO" PuestoActual in decimal digits, "@FECHASESION" FechaProg in the short date form of
    // the thread's regional settings; other fields are left alone. Variable is not used.
    void ActualizarVarGen(const std::string& Variable = "");

    // --- Pre-open filter prompts -----------------------------------------------------------------
    // Walks oFrm's FiltroForm (prompt kinds separated by "|", trimmed, compared in upper case;
    // unknown or empty kinds add nothing). Chooser kinds let the user pick a value through
    // QuilRutinas::Escoger; the others take the thread's program values. Builds oFrm.FiltroWhere
    // (" WHERE " + the pieces joined by " AND ", or empty; every value written as an SQL literal
    // through LiteralSQL, the branch number as a bare number), sets CampoWhere/ValorWhere to the
    // last chosen column and value, and records the values in oFrm.prmts: created and filled on
    // the first pass (list missing or empty), the existing entries' values refreshed on a repeat
    // pass (no entry added; the workstation kind, which records no entry before version "3.2",
    // is joined again from FiltroForm). An empty FiltroForm clears the three filter properties and leaves
    // prmts alone. A list left empty while the clause is not empty is dropped (Nothing).
    // Cancelling a chooser sets Cancelar to True and returns at once, leaving the filter
    // properties as they were; Cancelar is never set to False. Errors (a rejected chooser query,
    // a missing FiltroUF column, no UI backend) reach the caller. Raises no event.
    void PrevForm(std::shared_ptr<forms::cFormulario>& oFrm, bool& Cancelar);
    // As above, without the caller seeing the cancellation.
    void PrevForm(std::shared_ptr<forms::cFormulario>& oFrm);

    // --- Events ---------------------------------------------------------------------------------
    // The host's handler of BuscarConf, VerificarConexion and FormPrev (nullptr: no handler, the
    // events do nothing). The application object keeps the handler alive.
    void Events(std::shared_ptr<cAplicacionEvents> handler) { events_ = std::move(handler); }
    const std::shared_ptr<cAplicacionEvents>& Events() const noexcept { return events_; }

    // --- Form opening -----------------------------------------------------------------------------
    // Opens the form the signed-in user asks for, by code (CodigoForm) or, with an empty code, by
    // menu item (IdItem), and returns it (also kept as FormLoad), or nullptr. The permission check
    // walks FormsRS from its first row and compares CodForm / IdItem exactly; a record set without
    // rows (RecordCount 0 or -1) shows "Usted no tiene ningun permiso asignado en el Sistema", a code
    // without a row "No tiene permisos para usar este Formulario" (returns nullptr at once, no event
    // raised), an empty or unknown IdItem "Hay un error en la Asignacion de sus permisos" (standard
    // box, OK only, the component's title); after the first and third message the call goes on but
    // never returns a form. FormsRS is left on the row found. A form already among FormsAbiertos()
    // (ID equal to the code exactly) is reused: its sections' SqlForm are emptied and the pre-open
    // step runs again. A new form gets CN, ID and NombreRpt, is offered to BuscarConf (with
    // ArchivoConfig, whose changes are kept, and the row's DistinguirTE and Usos), is loaded by
    // CargarConf(CodigoForm, ArchivoConfig), gets Titulo and DistinguirTE, joins FormsAbiertos()
    // under its ID, and then gets the pre-open step. The pre-open step is PrevForm(form, Cancelar)
    // when the form's StrParametros is blank after trimming, otherwise the event FormPrev (the form
    // the handler leaves in its argument is the one returned). VerificarConexion is raised after
    // the search of the opened forms. Cancelling any event, a failed load or a cancelled pre-open
    // step gives nullptr (and FormLoad nullptr); a new form whose pre-open step was cancelled stays
    // in FormsAbiertos(). On success CodigoForm and IdItem hold the pair of the permission row
    // (a Null IdItem gives "-1", also on the form), and an empty FormPrg receives the form's FormPrg.
    // Errors: unless ModoDepuracion is on, a runtime::Error of any step (the loader's and the
    // pre-open prompts' included) shows the option message box "Error inesperado" / "Ocurrio el error
    // <number>: <description>" with "Cancelar; Ignorar" (Enter Cancelar, Escape Ignorar, buttons
    // 3000 twips), keeping the answer in OpcionError: Cancelar returns nullptr (FormLoad nullptr),
    // Ignorar goes on with the next step. With ModoDepuracion on errors reach the caller (a
    // missing FormsRS raises 91). The overloads stand for the omitted trailing arguments (IdItem
    // "-1", FormPrg "", CodigoForm "").
    std::shared_ptr<forms::cFormulario> AddForm(std::string& IdItem, std::string& FormPrg, std::string& CodigoForm);
    std::shared_ptr<forms::cFormulario> AddForm(std::string& IdItem, std::string& FormPrg);
    std::shared_ptr<forms::cFormulario> AddForm(std::string& IdItem);
    std::shared_ptr<forms::cFormulario> AddForm();

    // Removes from FormsAbiertos() the entry under the key CodigoForm when some opened form's CodForm
    // equals CodigoForm ignoring letter case (the first in collection order); otherwise does
    // nothing. Never raises for an absent code.
    void RemoveForm(const std::string& CodigoForm = std::string());

    // The menu query for NombreUsuario: the inner join of formularios, usuariosform and modulosprog
    // (in lower case) as the derived table z, restricted to CodUser equal to the user name written
    // as an SQL text literal (LiteralSQL), ordered by CodForm, IdPermiso and ended with ";". VER
    // does not restrict (its condition stands only as a comment). Returns "" if building fails;
    // never raises.
    std::string StrMenuBD() const;

    // The fixed query texts over formularios and campos offered to hosts (Strings, each ending in
    // a blank); the library does not run them.
    runtime::Variant SqlForms() const;
    runtime::Variant SqlCampos() const;

    // --- Form opening state -----------------------------------------------------------------------
    // The forms this object opened, keyed by their code; created on first use.
    const std::shared_ptr<runtime::Collection>& FormsAbiertos();
    // The configuration file name passed to BuscarConf; it keeps what the host last put into it.
    std::string ArchivoConfig;
    // Numbers new program parameters.
    std::uint8_t ContadorParametros = 0;

private:
    std::shared_ptr<cAplicacionEvents> events_;
    std::shared_ptr<runtime::Collection> formsAbiertos_;
};

} // namespace velmora::app
