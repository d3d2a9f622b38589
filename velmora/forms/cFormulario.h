#pragma once
// cFormulario is the complete definition of one data-entry form as the host sees it: its code and
// identity, caption and host screen, the filter and parameter state the pre-open prompts prepare,
// up to three sections of field definitions (master, detail, items), the subtotal definitions and,
// for forms read from a configuration file, the SQLDEF block. The application object creates one
// per opened form, gives it the connection and identity and asks it to load itself (CargarConf),
// which hands the work to the metadata-database loader (CargarConfBD) or to the configuration-file
// loader (CargarConfRES). Hosts may also call the loader by form code (CargarRes) and the
// interactive repair of the stored field order (ArreglarIndexC) themselves.
//
// Whoever created the form holds it (the application's opened-forms collection, the host). The
// form owns its three sections (each created when first read), its view collection (created when
// first read), the subtotal record set, the SQLDEF block and the parameter list; all of them are
// shared with whoever reads them. The loaders answer run-time errors with the Abort / Retry /
// Ignore prompt "Ocurrio el Error <number>: <description>" through the thread's UI backend unless
// mApp::ModoDepuracion is on (then errors reach the caller). Nothing else here installs a handler.
// One thread per object, no locking.
#include <cstdint>
#include <memory>
#include <string>

#include "velmora/runtime/Guard.h"
#include "velmora/runtime/Object.h"
#include "velmora/util/QuilTipos.h"

namespace velmora::ado {
class Connection;
class Recordset;
}
namespace velmora::companion {
class cDefinicion;
class cParametros;
}
namespace velmora::fields {
class cCampos;
class VistasDef;
}
namespace velmora::sections {
class cSeccion;
}
namespace velmora::util {
class QuilRutinas;
}

namespace velmora::forms {

class cFormulario : public runtime::Object {
public:
    // A new form: Origen CfgBD, ClnRsST open and empty with its ten columns, TieneST False, every
    // text "", every number 0, ModoApertura AperturaNormal, no CN, no sections, no SqlDef, no
    // prmts, no view collection yet, the identity not yet assigned.
    cFormulario();
    ~cFormulario() override;
    cFormulario(const cFormulario&) = delete;
    cFormulario& operator=(const cFormulario&) = delete;

    std::string TypeName() const override { return "cFormulario"; }

    // --- Plain stored properties, in interface order -------------------------------------------
    // Flag set by form opening; the form itself does not interpret it.
    bool DistinguirTE = false;
    // Filter state written by the pre-open prompts.
    std::string CampoWhere;
    std::string ValorWhere;
    // The complete WHERE clause built by the pre-open prompts, or "".
    std::string FiltroWhere;
    // Where the definition came from; CargarConf sets it after loading (CfgBD on a new form).
    util::OrigenCfg Origen = util::CfgBD;
    // The form code (IdForm of `formularios`). CargarConf stores its argument here before loading;
    // CargarRes sets it from the row it loaded.
    std::string CodForm;
    // Name of the host's screen for the form; loaded, "" when absent.
    std::string FormPrg;
    // Host storage.
    std::string Version;
    // Module id of the form (IdMod of `modulosprog`); the database loaders set it, 0 when absent.
    std::uint8_t Modulo = 0;
    // Caption; the database loaders set it, form opening then replaces it.
    std::string Titulo;
    // Report name, set from the permission row when the form is opened.
    std::string NombreRpt;
    // Subtotal query text kept for the host; the loaders only test whether it is empty.
    std::string QueryST;
    // The form's filter definition (column or key Filtro), read by the pre-open prompts.
    std::string FiltroForm;
    // Parameter definition text (configuration key Parametros); the database loaders leave it.
    std::string StrParametros;
    // Complement number; 255 when a loaded row or file has none.
    std::uint8_t IdComplemento = 0;
    // Help context id; 0 when absent.
    std::int32_t ContextoAyuda = 0;
    // Menu item id, set by form opening.
    std::string IdItem;
    // Name of the items interface; when not "" the configuration loader fills the items section.
    std::string InterfaceItems;
    // Host storage.
    std::string CampoRet;
    std::string ValorRetornado;
    util::ModOpen ModoApertura = util::AperturaNormal;
    std::string ValorInicial;
    // The connection the database loaders read the form and field rows through (form opening
    // gives it the application's). nullptr until set; a database load without it fails with 91
    // (answered by the loader's error prompt).
    std::shared_ptr<ado::Connection> CN;
    // The subtotal definitions, one row per subtotal: IdxST, IndexC (adInteger), EtiquetaST
    // (adVarChar 30), AnchoTitST, AnchoST (adDouble), OperacionST (adInteger), FormatoST
    // (adVarChar 30), SumaST, CuentaST, PromedioST (adDouble). A new form holds an open, empty,
    // disconnected record set with these columns; a database load replaces it by a copy of the
    // subtotal query's result, or by nullptr when the query returned no row. The configuration
    // loader appends rows to it.
    std::shared_ptr<ado::Recordset> ClnRsST;
    // True when, after loading, ClnRsST exists and holds at least one row.
    bool TieneST = false;
    // The SQLDEF block of a configuration file; nullptr for forms from the database.
    std::shared_ptr<companion::cDefinicion> SqlDef;
    // Host storage.
    std::string TAG;
    // Parameter list built by the pre-open prompts; nullptr until they create it.
    std::shared_ptr<companion::cParametros> prmts;

    // --- Sections (created on first read, never nullptr) ----------------------------------------
    // Master section.
    const std::shared_ptr<sections::cSeccion>& SeccionM();
    // Replaces the master section; nullptr is accepted (the next read creates an empty one).
    void SeccionM(std::shared_ptr<sections::cSeccion> value);
    // Detail section, used when the master has a sub-form.
    const std::shared_ptr<sections::cSeccion>& SeccionD();
    void SeccionD(std::shared_ptr<sections::cSeccion> value);
    // Items section, filled only from a configuration file.
    const std::shared_ptr<sections::cSeccion>& SeccionIT();
    void SeccionIT(std::shared_ptr<sections::cSeccion> value);

    // The field collection of a section: 2 gives the detail section's, every other value (3
    // included) the master section's. The section (and its collection) is created when absent.
    const std::shared_ptr<fields::cCampos>& Campos(std::uint8_t Seccion);

    // --- View definitions -----------------------------------------------------------------------
    // The form's view collection; an empty one is created on the first read.
    const std::shared_ptr<fields::VistasDef>& VistasDef();
    // Stores the given collection (nullptr accepted: the next read creates an empty one).
    void VistasDef(std::shared_ptr<fields::VistasDef> value);

    // --- Identity -------------------------------------------------------------------------------
    // The form's identity key ("" until assigned).
    const std::string& ID() const noexcept { return id_; }
    // The first write stores the value; later writes are ignored without error.
    void ID(const std::string& value);

    // --- Loading --------------------------------------------------------------------------------
    // The load entry point of form opening: stores CodigoForm in CodForm, then loads from the
    // configuration file StrFileName (CargarConfRES; Origen becomes CfgRES) or, when StrFileName
    // is "", from the metadata database (CargarConfBD; Origen becomes CfgBD). Origen is set
    // whatever the loader returned; the loader's result is returned. No error handling of its own.
    // Loading again into the same form adds to what the earlier load left.
    bool CargarConf(const std::string& CodigoForm, const std::string& StrFileName = std::string());

    // Loads the form CodForm from the metadata database through CN (the `formularios` row, the
    // master rights from a copy of mApp::FormsRS, the `campos` rows with the unique-key field, the
    // detail form and its rights when the master has a sub-form) and the subtotal definitions
    // through the data environment (mApp::EntornoDatos), offering to add the column campos.ValorST
    // ("Reparar; Ignorar; Salir") when the subtotal query fails. True when the subtotal step
    // succeeded or was ignored; False after Salir or an Abort of the error prompt. Origen is not
    // changed.
    bool CargarConfBD();

    // Loads the form from the configuration file StrFileName (a relative name is resolved against
    // mApp::AppPath): the GENERAL keys, the master rights from mApp::FormsRS, the master, detail
    // and items sections with their field lines, the SQLDEF block (SqlDef) and the SUBTOTALES lines
    // (rows appended to ClnRsST). An empty file shows "El Archivo de configuracion esta vacio" and
    // returns False; an Abort of the error prompt returns False; otherwise True. Origen is not
    // changed.
    bool CargarConfRES(const std::string& StrFileName);

    // Loads the form with code CodigoForm from the metadata database as CargarConfBD does, with
    // these differences: CodForm is set from the loaded row (kept when there is none), the master
    // rights are not looked up, the master fields are always loaded (by CodigoForm), the unique-key
    // field is not recognised, the detail rights come from the detail form's own permission row
    // (PermitirADD, PermitirEDIT, PermitirDELETE), and the subtotals are those of the form's own
    // fields with IdxST at least 0. NameFile is not used. Origen is not changed.
    bool CargarRes(const std::string& CodigoForm, const std::string& NameFile = std::string());

    // Brings the stored field rows of one section (Seccion 1 the master, 2 the detail) into line
    // with the columns of the host's open data set rs, asking the user about fields the data set
    // lacks; each change is written to table `campos` through the data environment and applied in
    // memory when its statement succeeded. True when both passes ran, False when nothing was done.
    bool ArreglarIndexC(const std::shared_ptr<ado::Recordset>& rs, std::uint8_t Seccion = 1);

private:
    // The utility object of the loaders and the repair (prompts, record-set copies, type names),
    // created on first use.
    util::QuilRutinas& Util();

    // The loaders' error policy: Off when mApp::ModoDepuracion is on, otherwise Prompting with the
    // standard box "Ocurrio el Error " & number & ": " & description, buttons Abort / Retry /
    // Ignore (component title), the answer kept in mApp::OpcionError.
    static runtime::Guard ErrorPolicy();

    // The subtotal steps shared by both database loaders: "SET @StBD = 0" (QueryST "") or "SET
    // @StBD = -1" through the data environment, then the subtotal query with the condition `where`
    // (already safe SQL text) run through AbrirConsulta, filling ClnRsST / TieneST, with the repair
    // prompt when the query fails. Returns the loader's result (True, or False after Salir); runs
    // its steps through `guard`.
    bool CargarSubTotales(runtime::Guard& guard, const std::string& where);

    // CN, or error 91 naming the loader `quien` when the form has no connection.
    const std::shared_ptr<ado::Connection>& Conexion(const char* quien) const;
    // The form properties a database loader reads from the current `formularios` row (FormPrg,
    // Modulo, Titulo, QueryST, FiltroForm, IdComplemento, ContextoAyuda; NULL gives the default),
    // one step of `guard` each.
    void LeerFilaForm(runtime::Guard& guard, const std::shared_ptr<ado::Recordset>& rs);
    // Two guarded steps: opens the formularios rows whose `columna` equals `valor` (a bound
    // parameter) into `rs`, then moves to the first; true when there is one.
    bool BuscarFilaForm(runtime::Guard& guard, const char* who, const char* columna, const std::string& valor,
                        std::shared_ptr<ado::Recordset>& rs);
    // The `campos` rows of form `codigo`, in IndexC order, into the field collection of `seccion`
    // through AddCampo; with `llaveUnica` the field named as the section's LlaveUnica (ignoring
    // letter case, the last one read wins) sets IdxLlaveUnica and SepLlave.
    void CargarCampos(runtime::Guard& guard, sections::cSeccion& seccion, const std::string& codigo,
                      bool llaveUnica);
    // The rights of `destino` from the first row of a copy of mApp::FormsRS whose CodForm equals
    // `codigo` exactly, read from the columns `add`, `edit`, `del`. Without such a row, `destino`
    // takes the three rights of `siNoHay`, or keeps its own when that is nullptr.
    static void LeerPermisos(runtime::Guard& guard, const std::string& codigo, sections::cSeccion& destino,
                             const char* add, const char* edit, const char* del, const sections::cSeccion* siNoHay);

    std::shared_ptr<sections::cSeccion> seccionM_;
    std::shared_ptr<sections::cSeccion> seccionD_;
    std::shared_ptr<sections::cSeccion> seccionIT_;
    std::shared_ptr<fields::VistasDef> vistasDef_;
    std::shared_ptr<util::QuilRutinas> util_;
    std::string id_;
    bool idAssigned_ = false;
};

} // namespace velmora::forms
