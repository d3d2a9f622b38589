// Form opening through the application object: permissions, the opened-forms collection, the three
// events, the pre-open step, the error prompt, and RemoveForm.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ErrorCapture.h"
#include "forms/FormsFixture.h"
#include "velmora/ado/Fields.h"
#include "velmora/ado/Recordset.h"
#include "velmora/app/cAplicacion.h"
#include "velmora/app/cAplicacionEvents.h"
#include "velmora/context/mApp.h"
#include "velmora/forms/cFormulario.h"
#include "velmora/runtime/Collection.h"
#include "velmora/runtime/Conversions.h"
#include "velmora/runtime/Variant.h"
#include "velmora/sections/cSeccion.h"
#include "velmora/ui/Backend.h"
#include "velmora/ui/MsgBoxEnums.h"

namespace {

using namespace velmora;
using FormPtr = std::shared_ptr<forms::cFormulario>;

// A host that records every event it receives (with the arguments as they arrived) and may act on
// them through the hooks.
class Host : public app::cAplicacionEvents {
public:
    // One entry per event, pushed before the hook runs, so a hook that cancels or throws still
    // leaves its entry. Tests clear the log between two openings to see the events of one call
    // alone.
    std::vector<std::string> log;
    std::function<void(std::string&, std::string&, bool&, std::string&, bool&)> onBuscarConf;
    std::function<void(bool&)> onVerificarConexion;
    std::function<void(FormPtr&, bool&)> onFormPrev;
    // Holds each form as it arrived, before the hook can replace it. It is also how a test gets
    // hold of a form whose opening was cancelled, since AddForm then returns null.
    std::vector<FormPtr> formPrevForms;

    // The parameters are references into the caller's values. The entry shows what came in, not
    // what the hook changed: "BuscarConf(CLIENTES||False|)" is code CLIENTES with an empty file
    // name, False and empty uses.
    void BuscarConf(std::string& CodForm, std::string& FileName, bool& DistinguirTipoEmp, std::string& UsosTE,
                    bool& Cancel) override {
        log.push_back("BuscarConf(" + CodForm + "|" + FileName + "|" + (DistinguirTipoEmp ? "True" : "False") + "|" +
                      UsosTE + ")");
        if (onBuscarConf) onBuscarConf(CodForm, FileName, DistinguirTipoEmp, UsosTE, Cancel);
    }
    void VerificarConexion(bool& Cancel) override {
        log.push_back("VerificarConexion");
        if (onVerificarConexion) onVerificarConexion(Cancel);
    }
    // A null form is logged as "Nothing" instead of being dereferenced, so the entry can be
    // written whatever the caller passes.
    void FormPrev(FormPtr& oFrm, bool& Cancelar) override {
        log.push_back("FormPrev(" + (oFrm ? oFrm->ID() : std::string("Nothing")) + ")");
        formPrevForms.push_back(oFrm);
        if (onFormPrev) onFormPrev(oFrm, Cancelar);
    }
};

class AddFormTest : public formstest::FormsDbTest {
protected:
    // The base fixture has to run first, because it sets up the recordset and environment saved
    // here. Both are saved before NewApplication, which resets the state that holds them.
    void SetUp() override {
        FormsDbTest::SetUp();
        auto& st = context::mApp::Current();
        savedRs = st.FormsRS;
        savedEntorno = st.EntornoDatos;
        host = std::make_shared<Host>();
        NewApplication();
    }

    // A new application object with the host's handler; creating it resets the thread's state, so
    // the fixture's is put back.
    void NewApplication() {
        auto& st = context::mApp::Current();
        // Copied by value, because the constructor on the next line resets the state it is read
        // from. The assignments further down must stay after that constructor for the same reason.
        const auto fecha = st.FechaProg;
        app = std::make_shared<app::cAplicacion>();
        st.Backend = backend;
        st.CN = cn;
        st.EntornoDatos = savedEntorno;
        st.FormsRS = savedRs;
        st.FechaProg = fecha;
        st.MesAbierto = "2024-03";
        st.PuestoActual = 1;
        st.AppPath = formstest::ExamplesDir().string();
        // The same Host object serves each new application, so its log and hooks carry over from
        // the one before.
        app->Events(host);
    }

    // AddForm by code with IdItem "-1" and an empty FormPrg.
    FormPtr Open(const std::string& code) {
        // AddForm writes back into its arguments, so they have to be named variables. What it
        // writes is dropped here; tests that check the written values call AddForm themselves.
        std::string idItem = "-1", formPrg, codigo = code;
        return app->AddForm(idItem, formPrg, codigo);
    }

    // Appends to FormsRS a copy of the row of form `from` under the code `code` (IdItem "mnu" + code).
    void AddPermissionRowLike(const std::string& from, const std::string& code) {
        // Works on the shared recordset itself, so the new row is visible to the next AddForm. The
        // values are read into a vector first, since AddNew makes the new row the current one and
        // the source could no longer be read. All columns are then copied by position, and only
        // CodForm and IdItem are overwritten.
        auto& rs = *context::mApp::Current().FormsRS;
        std::vector<runtime::Variant> values;
        for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
            if (runtime::CStr(rs.Value("CodForm")) != from) continue;
            for (std::int32_t i = 0; i < rs.Fields()->Count(); ++i) values.push_back(rs.Value(i));
            break;
        }
        // A failed ASSERT leaves this helper only; the calling test goes on without the extra row.
        ASSERT_FALSE(values.empty());
        rs.AddNew();
        for (std::int32_t i = 0; i < static_cast<std::int32_t>(values.size()); ++i) rs.SetValue(i, values[i]);
        rs.SetValue("CodForm", runtime::Variant(code));
        rs.SetValue("IdItem", runtime::Variant("mnu" + code));
        rs.Update();
    }

    // The prompts of the standard messages shown, in order.
    std::vector<std::string> Messages() const {
        std::vector<std::string> m;
        for (const auto& s : backend->Transcript()) m.push_back(s.prompt);
        return m;
    }

    // True when some dialog shown displayed a line containing `text`.
    bool DialogShows(const std::string& text) const {
        // Looks through all recorded dialogs, one line at a time, so a text that spans two lines
        // is not found. Tests that need to know which dialog it was also check how many there are.
        for (const auto& d : backend->Dialogs())
            for (const auto& line : d.lines)
                if (line.find(text) != std::string::npos) return true;
        return false;
    }

    std::shared_ptr<app::cAplicacion> app;
    std::shared_ptr<Host> host;
    // A pointer to the fixture's recordset, not a copy of its rows: edits a test makes through
    // FormsRS are still there after NewApplication puts it back.
    std::shared_ptr<ado::Recordset> savedRs;
    std::shared_ptr<companion::cEntornoDatos> savedEntorno;
};

// --- Permission messages ------------------------------------------------------------------------

struct MessageCase {
    const char* name;
    const char* user;        // whose permission rows FormsRS holds
    const char* idItem;
    const char* code;
    const char* message;
    // The whole host log expected for the call. An empty list means the request was refused before
    // the host heard of it.
    std::vector<std::string> events;
};

// Shows where the permission check stands relative to the events. A code that is not among the
// user's rows is refused before VerificarConexion, while a request with an empty code gets that
// event first and is refused afterwards. In each case there is one message, nothing is opened, and
// the code and FormPrg arguments keep their values.
TEST_F(AddFormTest, PermissionMessagesTable) {
    const std::vector<MessageCase> cases = {
        {"no rows, empty code", "nadie", "-1", "", "Usted no tiene ningun permiso asignado en el Sistema",
         {"VerificarConexion"}},
        {"code absent", "admin", "-1", "NOEXISTE", "No tiene permisos para usar este Formulario", {}},
        {"code of another user's form", "cajero", "-1", "CLIENTES", "No tiene permisos para usar este Formulario", {}},
        {"code in other letter case", "admin", "-1", "clientes", "No tiene permisos para usar este Formulario", {}},
        {"empty code, empty item", "admin", "", "", "Hay un error en la Asignacion de sus permisos",
         {"VerificarConexion"}},
        {"empty code, unknown item", "admin", "mnuNADA", "", "Hay un error en la Asignacion de sus permisos",
         {"VerificarConexion"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        context::mApp::Current().FormsRS = PermissionRows(c.user);
        backend->Clear();
        host->log.clear();
        app->FormLoad = std::make_shared<forms::cFormulario>();
        // The answer has to be queued before the call, because the message is shown and answered
        // inside AddForm.
        backend->QueueAnswer(ui::vbOK);
        std::string idItem = c.idItem, formPrg, codigo = c.code;
        EXPECT_EQ(app->AddForm(idItem, formPrg, codigo), nullptr);
        // An ASSERT, because the next lines index the first entry.
        ASSERT_EQ(backend->Transcript().size(), 1u);
        EXPECT_EQ(backend->Transcript()[0].prompt, c.message);
        EXPECT_EQ(backend->Transcript()[0].buttons, ui::vbOKOnly);
        EXPECT_EQ(backend->Transcript()[0].title, std::string(ui::Backend::DefaultTitle));
        EXPECT_EQ(host->log, c.events);
        EXPECT_EQ(app->FormsAbiertos()->Count(), 0);
        EXPECT_TRUE(backend->Dialogs().empty());
        EXPECT_EQ(codigo, c.code);
        EXPECT_EQ(formPrg, "");
    }
}

// The first opening makes FormLoad non-null, so finding it null afterwards proves that the refused
// call cleared it rather than left it alone.
TEST_F(AddFormTest, AbsentCodeLeavesFormLoadNothing) {
    ASSERT_NE(Open("CLIENTES"), nullptr);
    ASSERT_NE(app->FormLoad, nullptr);
    backend->QueueAnswer(ui::vbOK);
    EXPECT_EQ(Open("NOEXISTE"), nullptr);
    EXPECT_EQ(app->FormLoad, nullptr);
}

// Two prompts follow each other here. After the permission message the call goes on, and reading a
// column with no current row raises 3021, which ends in the error dialog. One answer is queued for
// the message and one key for the dialog, in that order. BuscarConf is missing from the log, so
// the failure comes before that event.
TEST_F(AddFormTest, EmptyPermissionSetWithACodeReachesTheErrorPrompt) {
    context::mApp::Current().FormsRS = PermissionRows("nadie");
    backend->QueueAnswer(ui::vbOK);
    backend->QueueEnter();  // Cancelar
    EXPECT_EQ(Open("CLIENTES"), nullptr);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Usted no tiene ningun permiso asignado en el Sistema"});
    ASSERT_EQ(backend->Dialogs().size(), 1u);
    EXPECT_EQ(backend->Dialogs()[0].kind, "FrmMsgBox");
    EXPECT_TRUE(DialogShows("Error inesperado"));
    EXPECT_TRUE(DialogShows("Ocurrio el error 3021: "));  // reading the missing row's NombreRpt
    EXPECT_TRUE(DialogShows("width 3000 default"));
    EXPECT_TRUE(DialogShows("Cancelar"));
    EXPECT_TRUE(DialogShows("Ignorar"));
    // 0 is what Cancelar leaves here; Ignorar leaves 1, as the ignore test further down shows.
    EXPECT_EQ(context::mApp::Current().OpcionError, 0);
    EXPECT_EQ(host->log, std::vector<std::string>{"VerificarConexion"});
    EXPECT_EQ(app->FormLoad, nullptr);
    EXPECT_EQ(app->FormsAbiertos()->Count(), 0);
}

// Unlike the case with no open form, no error 3021 appears: the form is found among the opened
// ones and its pre-open step runs. The result is null all the same, so a FormPrev entry in the log
// does not mean that the form was handed out.
TEST_F(AddFormTest, EmptyPermissionSetWithAnOpenFormRunsThePreOpenStepButGivesNothing) {
    FormPtr f = Open("CLIENTES");
    ASSERT_NE(f, nullptr);
    // A non-blank StrParametros sends the pre-open step to the host's FormPrev; with a blank one
    // the library runs its own step and the host sees nothing.
    f->StrParametros = "Desde";
    context::mApp::Current().FormsRS = PermissionRows("nadie");
    host->log.clear();
    backend->QueueAnswer(ui::vbOK);
    EXPECT_EQ(Open("CLIENTES"), nullptr);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Usted no tiene ningun permiso asignado en el Sistema"});
    EXPECT_EQ(host->log, (std::vector<std::string>{"VerificarConexion", "FormPrev(CLIENTES)"}));
    EXPECT_EQ(app->FormLoad, nullptr);
    EXPECT_TRUE(backend->Dialogs().empty());
}

// --- Opening ------------------------------------------------------------------------------------

TEST_F(AddFormTest, ByCodeOpensTheFormAndWritesBackThePair) {
    // All three arguments are read and written. The "-1" comes back as the row's mnuCLIENTES, and
    // the empty FormPrg is filled with frmClientes.
    std::string idItem = "-1", formPrg, codigo = "CLIENTES";
    FormPtr f = app->AddForm(idItem, formPrg, codigo);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(app->FormLoad, f);
    EXPECT_EQ(f->ID(), "CLIENTES");
    EXPECT_EQ(f->CodForm, "CLIENTES");
    EXPECT_EQ(f->CN, cn);
    EXPECT_EQ(f->NombreRpt, "rptCLIENTES");
    EXPECT_EQ(f->Titulo, "Clientes");
    EXPECT_EQ(f->IdItem, "mnuCLIENTES");
    EXPECT_EQ(f->Origen, util::CfgBD);
    EXPECT_FALSE(f->DistinguirTE);
    EXPECT_EQ(idItem, "mnuCLIENTES");
    EXPECT_EQ(codigo, "CLIENTES");
    EXPECT_EQ(formPrg, "frmClientes");
    EXPECT_FALSE(formstest::FieldNames(f->Campos(1)).empty());
    ASSERT_EQ(app->FormsAbiertos()->Count(), 1);
    // Looked up in lower case on purpose: keys of this collection ignore letter case, although
    // AddForm compares codes exactly.
    EXPECT_EQ(app->FormsAbiertos()->Item("clientes").ObjectAs<forms::cFormulario>(), f);
    // FormPrev is not among the events because the form loaded from the database has no parameter
    // text.
    EXPECT_EQ(host->log, (std::vector<std::string>{"VerificarConexion", "BuscarConf(CLIENTES||False|)"}));
    EXPECT_TRUE(backend->Transcript().empty());
    EXPECT_TRUE(backend->Dialogs().empty());
    // FormsRS is left on the form's row.
    EXPECT_EQ(runtime::CStr(context::mApp::Current().FormsRS->Value("CodForm")), "CLIENTES");
}

TEST_F(AddFormTest, MenuItemOpensThatRowsFormAndKeepsAGivenFormPrg) {
    // With an empty code the row is chosen by IdItem. Only an empty FormPrg argument is filled in,
    // so "miPantalla" survives in the caller's variable while the form itself gets frmProductos.
    std::string idItem = "mnuPRODUCTOS", formPrg = "miPantalla", codigo;
    FormPtr f = app->AddForm(idItem, formPrg, codigo);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(codigo, "PRODUCTOS");
    EXPECT_EQ(idItem, "mnuPRODUCTOS");
    EXPECT_EQ(formPrg, "miPantalla");
    EXPECT_EQ(f->ID(), "PRODUCTOS");
    EXPECT_EQ(f->FormPrg, "frmProductos");
    EXPECT_EQ(f->Titulo, "Productos");
    EXPECT_EQ(host->log, (std::vector<std::string>{"VerificarConexion", "BuscarConf(PRODUCTOS||False|)"}));
}

// The row is edited before the opening, so the values can be followed twice: the 1 in DistinguirTE
// reaches the host as True, the host turns it to false, and the form ends up with the host's
// value, not the row's.
TEST_F(AddFormTest, RowValuesHandedToBuscarConfAndCopied) {
    auto& rs = *context::mApp::Current().FormsRS;
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
        if (runtime::CStr(rs.Value("CodForm")) != "CLIENTES") continue;
        rs.SetValue("DistinguirTE", runtime::Variant(std::int32_t{1}));
        rs.SetValue("Usos", runtime::Variant("VENTAS"));
        rs.SetValue("Titulo", runtime::Variant("Mis clientes"));
        // Each edit is committed before MoveNext leaves the row.
        rs.Update();
    }
    host->onBuscarConf = [](std::string&, std::string&, bool& distinguir, std::string&, bool&) { distinguir = false; };
    FormPtr f = Open("CLIENTES");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(host->log, (std::vector<std::string>{"VerificarConexion", "BuscarConf(CLIENTES||True|VENTAS)"}));
    EXPECT_FALSE(f->DistinguirTE);  // as the host left it
    EXPECT_EQ(f->Titulo, "Mis clientes");
}

TEST_F(AddFormTest, NullIdItemGivesMinusOne) {
    auto& rs = *context::mApp::Current().FormsRS;
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
        if (runtime::CStr(rs.Value("CodForm")) != "CLIENTES") continue;
        rs.SetValue("IdItem", runtime::Variant::Null());
        rs.Update();
    }
    // The search goes by code, since the code is not empty. "algo" is there to show that the
    // argument is overwritten even when the row holds Null: both the form and the caller get "-1".
    std::string idItem = "algo", formPrg, codigo = "CLIENTES";
    FormPtr f = app->AddForm(idItem, formPrg, codigo);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->IdItem, "-1");
    EXPECT_EQ(idItem, "-1");
    EXPECT_TRUE(backend->Dialogs().empty());
}

// An open form is returned from the collection without a new search for its configuration, which
// is why BuscarConf never shows up in the logs below. The pre-open step does run on each opening,
// and StrParametros decides whether the library or the host carries it out.
TEST_F(AddFormTest, SecondOpeningReturnsTheSameObjectAndRunsThePreOpenStepAgain) {
    FormPtr f = Open("CLIENTES");
    ASSERT_NE(f, nullptr);
    // The library's own step (blank StrParametros): CLIENTES has no filter, so PrevForm clears it.
    f->FiltroWhere = "WHERE x";
    f->SeccionM()->SqlForm = "SELECT 1";
    host->log.clear();
    std::string idItem = "-1", formPrg, codigo = "CLIENTES";
    EXPECT_EQ(app->AddForm(idItem, formPrg, codigo), f);
    EXPECT_EQ(app->FormLoad, f);
    EXPECT_EQ(f->FiltroWhere, "");
    EXPECT_EQ(f->SeccionM()->SqlForm, "");
    EXPECT_EQ(formPrg, "frmClientes");
    EXPECT_EQ(host->log, std::vector<std::string>{"VerificarConexion"});
    // The host's step for a form with a parameter text.
    f->StrParametros = "Desde";
    f->FiltroWhere = "WHERE y";
    host->log.clear();
    EXPECT_EQ(Open("CLIENTES"), f);
    EXPECT_EQ(host->log, (std::vector<std::string>{"VerificarConexion", "FormPrev(CLIENTES)"}));
    // The filter survives because the host's step takes the place of the library's, which would
    // have cleared it as it did above.
    EXPECT_EQ(f->FiltroWhere, "WHERE y");
    EXPECT_EQ(app->FormsAbiertos()->Count(), 1);
    // Cancelling that step gives Nothing, and the form stays open.
    host->onFormPrev = [](FormPtr&, bool& cancelar) { cancelar = true; };
    EXPECT_EQ(Open("CLIENTES"), nullptr);
    EXPECT_EQ(app->FormLoad, nullptr);
    EXPECT_EQ(app->FormsAbiertos()->Count(), 1);
}

// The library's step empties the master's SqlForm; with TieneSub set it reaches the detail section
// as well. The flag is set by hand, so the result does not hang on what the configuration says.
TEST_F(AddFormTest, SecondOpeningEmptiesTheDetailSqlFormWhenTheMasterHasASubForm) {
    FormPtr f = Open("CLIENTES");
    ASSERT_NE(f, nullptr);
    f->SeccionM()->TieneSub = true;
    f->SeccionD()->SqlForm = "SELECT 2";
    EXPECT_EQ(Open("CLIENTES"), f);
    EXPECT_EQ(f->SeccionD()->SqlForm, "");
}

// A new form joins the collection before its pre-open step, so cancelling FormPrev makes AddForm
// return null but leaves the form open. The second call therefore finds it and hands it out.
TEST_F(AddFormTest, CancelledFormPrevOnANewFormKeepsItInTheCollection) {
    // A configuration file with a parameter text, so the host's step runs.
    std::string text = formstest::ExampleFile("config/clientes.cfg");
    const auto pos = text.find("[GENERAL]");
    ASSERT_NE(pos, std::string::npos);
    // Inserted right behind the header, so that the new line belongs to [GENERAL] and not to a
    // later section.
    text.insert(pos + std::string("[GENERAL]").size(), "\nParametros=Desde");
    // The stream that writes the file is a temporary, destroyed at the end of its statement. The
    // file is thus flushed and closed before Open reads it, and binary mode keeps its line ends as
    // they are.
    const auto file = std::filesystem::temp_directory_path() /
                      ("velmora_addform_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".cfg");
    { std::ofstream(file, std::ios::binary) << text; }
    host->onBuscarConf = [&](std::string&, std::string& fileName, bool&, std::string&, bool&) {
        fileName = file.string();
    };
    host->onFormPrev = [](FormPtr&, bool& cancelar) { cancelar = true; };
    EXPECT_EQ(Open("CLIENTES"), nullptr);
    EXPECT_EQ(app->FormLoad, nullptr);
    ASSERT_EQ(host->formPrevForms.size(), 1u);
    // The recorded pointer is the way to the form here, as Open returned null.
    FormPtr f = host->formPrevForms[0];
    EXPECT_EQ(f->StrParametros, "Desde");
    EXPECT_EQ(f->Origen, util::CfgRES);
    ASSERT_EQ(app->FormsAbiertos()->Count(), 1);
    // The next call finds it (no BuscarConf) and runs the host's step again.
    host->onFormPrev = nullptr;
    host->log.clear();
    EXPECT_EQ(Open("CLIENTES"), f);
    EXPECT_EQ(host->log, (std::vector<std::string>{"VerificarConexion", "FormPrev(CLIENTES)"}));
    std::filesystem::remove(file);
}

TEST_F(AddFormTest, FormPrevMayReplaceTheFormReturned) {
    FormPtr f = Open("CLIENTES");
    ASSERT_NE(f, nullptr);
    f->StrParametros = "Desde";
    auto other = std::make_shared<forms::cFormulario>();
    // The form arrives by reference, so assigning to it changes both what AddForm returns and what
    // FormLoad holds.
    host->onFormPrev = [&](FormPtr& oFrm, bool&) { oFrm = other; };
    EXPECT_EQ(Open("CLIENTES"), other);
    EXPECT_EQ(app->FormLoad, other);
}

TEST_F(AddFormTest, FileNameFromBuscarConfLoadsTheFileAndPersists) {
    int calls = 0;
    host->onBuscarConf = [&](std::string&, std::string& fileName, bool&, std::string&, bool&) {
        // The name is given on the first call only. The application keeps it in ArchivoConfig and
        // passes it to the next BuscarConf, so a host that wants another source for PRODUCTOS
        // would have to change it there.
        if (++calls == 1) fileName = "config/clientes.cfg";
    };
    FormPtr f = Open("CLIENTES");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Origen, util::CfgRES);
    EXPECT_EQ(app->ArchivoConfig, "config/clientes.cfg");
    FormPtr g = Open("PRODUCTOS");  // loaded from the same file name, as the host left it
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->Origen, util::CfgRES);
    EXPECT_EQ(host->log, (std::vector<std::string>{"VerificarConexion", "BuscarConf(CLIENTES||False|)",
                                                   "VerificarConexion",
                                                   "BuscarConf(PRODUCTOS|config/clientes.cfg|False|)"}));
}

// The code is changed after the permission row was found. The form keeps CLIENTES as its ID, while
// the configuration loaded, CodForm and the caller's argument all become PRODUCTOS.
TEST_F(AddFormTest, BuscarConfMayChangeTheCodeLoaded) {
    host->onBuscarConf = [](std::string& code, std::string&, bool&, std::string&, bool&) { code = "PRODUCTOS"; };
    std::string idItem = "-1", formPrg, codigo = "CLIENTES";
    FormPtr f = app->AddForm(idItem, formPrg, codigo);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(codigo, "PRODUCTOS");
    EXPECT_EQ(f->ID(), "CLIENTES");
    EXPECT_EQ(f->CodForm, "PRODUCTOS");
    EXPECT_EQ(f->FormPrg, "frmProductos");
}

struct CancelCase {
    const char* name;
    // Chooses the event that cancels: true for VerificarConexion, false for BuscarConf.
    bool inVerificar;
    std::vector<std::string> events;
};

TEST_F(AddFormTest, CancelledEventsGiveNothingTable) {
    const std::vector<CancelCase> cases = {
        {"VerificarConexion", true, {"VerificarConexion"}},
        {"BuscarConf", false, {"VerificarConexion", "BuscarConf(CLIENTES||False|)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host->log.clear();
        // Both hooks are set in each round so that exactly one of them cancels. They capture the
        // loop's c by reference and are meant for this round alone; the next one replaces them.
        host->onVerificarConexion = [&](bool& cancel) { cancel = c.inVerificar; };
        host->onBuscarConf = [&](std::string&, std::string&, bool&, std::string&, bool& cancel) {
            cancel = !c.inVerificar;
        };
        // Starts non-null, so that the null checked below can only come from the cancelled call.
        app->FormLoad = std::make_shared<forms::cFormulario>();
        EXPECT_EQ(Open("CLIENTES"), nullptr);
        EXPECT_EQ(app->FormLoad, nullptr);
        EXPECT_EQ(host->log, c.events);
        EXPECT_EQ(app->FormsAbiertos()->Count(), 0);
    }
}

TEST_F(AddFormTest, WithoutAHandlerTheEventsDoNothing) {
    app->Events(nullptr);
    FormPtr f = Open("CLIENTES");
    ASSERT_NE(f, nullptr);
    f->StrParametros = "Desde";  // the host's step with no host: nothing happens
    EXPECT_EQ(Open("CLIENTES"), f);
}

// Two comparisons disagree here. The search among the opened forms is exact, so "clientes" counts
// as a new form and gets as far as BuscarConf. The collection then refuses its key, because it
// already has CLIENTES and ignores letter case: error 457.
TEST_F(AddFormTest, CodeInOtherLetterCaseIsNotFoundAndItsKeyClashes) {
    ASSERT_NE(Open("CLIENTES"), nullptr);
    // A permission row for "clientes" (the database compares codes without regard to case).
    AddPermissionRowLike("CLIENTES", "clientes");
    host->log.clear();
    backend->QueueEnter();  // Cancelar at the error prompt
    EXPECT_EQ(Open("clientes"), nullptr);
    EXPECT_EQ(host->log, (std::vector<std::string>{"VerificarConexion", "BuscarConf(clientes||False|)"}));
    ASSERT_EQ(backend->Dialogs().size(), 1u);
    EXPECT_TRUE(DialogShows("Ocurrio el error 457: "));
    EXPECT_EQ(context::mApp::Current().OpcionError, 0);
    EXPECT_EQ(app->FormsAbiertos()->Count(), 1);
    EXPECT_EQ(app->FormLoad, nullptr);
}

// The same clash as above, answered with Escape. Execution goes on behind the failed Add, so the
// caller gets a loaded form that is not in the collection; the count stays at 1, which is the
// first CLIENTES.
TEST_F(AddFormTest, IgnoreAtTheErrorPromptGoesOnWithTheNextStep) {
    ASSERT_NE(Open("CLIENTES"), nullptr);
    AddPermissionRowLike("CLIENTES", "clientes");
    backend->QueueEscape();  // Ignorar: the form is returned although it could not join the collection
    std::string idItem = "-1", formPrg, codigo = "clientes";
    FormPtr f = app->AddForm(idItem, formPrg, codigo);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(context::mApp::Current().OpcionError, 1);
    EXPECT_EQ(f->ID(), "clientes");
    EXPECT_EQ(f->IdItem, "mnuclientes");
    EXPECT_EQ(app->FormsAbiertos()->Count(), 1);
}

TEST_F(AddFormTest, ErrorsOfTheHostsEventReachThePrompt) {
    // 1234 belongs to no library error, so finding it in the dialog proves that the host's own
    // error number and text came through.
    host->onVerificarConexion = [](bool&) { throw runtime::Error(1234, "sin conexion", "Host"); };
    backend->QueueEnter();
    EXPECT_EQ(Open("CLIENTES"), nullptr);
    EXPECT_TRUE(DialogShows("Ocurrio el error 1234: sin conexion"));
    EXPECT_EQ(app->FormsAbiertos()->Count(), 0);
}

// With ModoDepuracion on, errors are not turned into a dialog but leave AddForm with their number.
// It is tried with an error of the library, 91 for the missing recordset, and with one thrown by
// the host.
TEST_F(AddFormTest, DebugModeLetsTheErrorReachTheCaller) {
    auto& st = context::mApp::Current();
    st.ModoDepuracion = true;
    st.FormsRS = nullptr;
    EXPECT_EQ(test::ErrorNumberOf([&] { Open("CLIENTES"); }), 91);
    EXPECT_TRUE(backend->Dialogs().empty());
    EXPECT_TRUE(backend->Transcript().empty());

    st.ModoDepuracion = true;
    host->onVerificarConexion = [](bool&) { throw runtime::Error(1234, "sin conexion", "Host"); };
    // The rows have to be back before the second part: without a recordset the call fails with 91
    // before the host's event is reached.
    st.FormsRS = PermissionRows("admin");
    EXPECT_EQ(test::ErrorNumberOf([&] { Open("CLIENTES"); }), 1234);
    EXPECT_TRUE(backend->Dialogs().empty());
}

TEST_F(AddFormTest, WithoutDebugModeAMissingFormsRSIsPrompted) {
    context::mApp::Current().FormsRS = nullptr;
    backend->QueueEnter();
    EXPECT_EQ(Open("CLIENTES"), nullptr);
    EXPECT_TRUE(DialogShows("Ocurrio el error 91: "));
    // The empty log shows that FormsRS is used before VerificarConexion is raised.
    EXPECT_EQ(host->log, std::vector<std::string>{});
}

TEST_F(AddFormTest, OverloadsStandForTheOmittedArguments) {
    backend->QueueAnswer(ui::vbOK);
    EXPECT_EQ(app->AddForm(), nullptr);  // IdItem "-1", empty code: no such menu item
    EXPECT_EQ(Messages(), std::vector<std::string>{"Hay un error en la Asignacion de sus permisos"});
    std::string idItem = "mnuCLIENTES";
    // The code left out stands for an empty one, so the form is found by its menu item.
    FormPtr f = app->AddForm(idItem);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->ID(), "CLIENTES");
    std::string formPrg;
    EXPECT_EQ(app->AddForm(idItem, formPrg), f);
    EXPECT_EQ(formPrg, "frmClientes");
}

// --- RemoveForm ---------------------------------------------------------------------------------

struct RemoveCase {
    const char* code;
    // IDs of the forms still open, in collection order.
    std::vector<std::string> left;
};

// RemoveForm ignores letter case, unlike the code search of AddForm. An unknown or empty code
// removes nothing and raises no error.
TEST_F(AddFormTest, RemoveFormTable) {
    const std::vector<RemoveCase> cases = {
        {"clientes", {"PRODUCTOS"}},
        {"CLIENTES", {"PRODUCTOS"}},
        {"Productos", {"CLIENTES"}},
        {"NADA", {"CLIENTES", "PRODUCTOS"}},
        {"", {"CLIENTES", "PRODUCTOS"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // A new application starts with no opened forms, so each case begins with the same two.
        NewApplication();
        ASSERT_NE(Open("CLIENTES"), nullptr);
        ASSERT_NE(Open("PRODUCTOS"), nullptr);
        app->RemoveForm(c.code);
        std::vector<std::string> left;
        for (const auto& item : *app->FormsAbiertos()) left.push_back(item.ObjectAs<forms::cFormulario>()->ID());
        EXPECT_EQ(left, c.left);
    }
    // Runs on the application of the last case, whose empty code removed nothing; hence the two
    // forms still counted.
    app->RemoveForm();  // default argument, nothing matches
    EXPECT_EQ(app->FormsAbiertos()->Count(), 2);
}

TEST_F(AddFormTest, RemovedFormIsLoadedAfreshNextTime) {
    FormPtr f = Open("CLIENTES");
    ASSERT_NE(f, nullptr);
    app->RemoveForm("Clientes");
    EXPECT_EQ(app->FormsAbiertos()->Count(), 0);
    host->log.clear();
    FormPtr g = Open("CLIENTES");
    ASSERT_NE(g, nullptr);
    // The test still holds f, so the first form is alive and the new one cannot share its address
    // by chance.
    EXPECT_NE(g, f);
    EXPECT_EQ(host->log, (std::vector<std::string>{"VerificarConexion", "BuscarConf(CLIENTES||False|)"}));
}

TEST_F(AddFormTest, RemoveFormMatchesTheLoadedCodeEvenWhenTheKeyDiffers) {
    // RemoveForm compares CodForm and not the key under which the form is stored. The host's
    // change of code makes the two differ, so it can be seen which one counts.
    host->onBuscarConf = [](std::string& code, std::string&, bool&, std::string&, bool&) { code = "PRODUCTOS"; };
    ASSERT_NE(Open("CLIENTES"), nullptr);  // ID (key) CLIENTES, CodForm PRODUCTOS
    app->RemoveForm("CLIENTES");           // no form's CodForm is CLIENTES
    EXPECT_EQ(app->FormsAbiertos()->Count(), 1);
    app->RemoveForm("productos");
    EXPECT_EQ(app->FormsAbiertos()->Count(), 0);
}

} // namespace
