// velmora: the command-line host of the library.
//
//   velmora init [--db <connection string>]
//   velmora sql "<statement>" [--db <connection string>]
//   velmora list --def <definition> [--data <rows>] [--filter <criteria>] [--find <criteria>]
//   velmora choose --def <definition> --data <rows> [--widths <text>] [--search <text>] [--ui console|qt]
//   velmora menu [--user <user>] [--db <connection string>]
//   velmora open <code> | --item <menu item> [--user <user>] [--db <cs>] [--file <config>] [--ui console|qt] [--json]
//   velmora edit <code> [--key <value>] [--user <user>] [--db <cs>] [--file <config>] [--run]
//
// init creates the sample database and shows the forms each sample user may open; sql runs one
// statement and prints its rows as an aligned table; list builds an in-memory list from a
// definition text and a data text, optionally filters it or finds a row in it, and prints it;
// choose offers such a list in the lookup chooser and prints the row the user chose; menu lists the
// forms a user may open; open signs the user in, opens a form through the application object (its
// filter prompts run in the terminal) and prints its definition; edit opens a form the same way,
// asks a new record's values field by field and prints (and with --run executes) its statement.
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include <cstdlib>

#include <chrono>
#include <functional>
#include <filesystem>
#include <memory>

#include "FormPrinter.h"
#include "HostEvents.h"
#include "SampleScripts.h"
#include "SqlScript.h"
#include "velmora/ado/Connection.h"
#include "velmora/ado/Field.h"
#include "velmora/ado/Fields.h"
#include "velmora/ado/Recordset.h"
#include "velmora/app/cAplicacion.h"
#include "velmora/companion/cEntornoDatos.h"
#include "velmora/context/LiteralSQL.h"
#include "velmora/fields/cCampo.h"
#include "velmora/fields/TablaPrmt.h"
#include "velmora/fields/TablasPrmt.h"
#include "velmora/fields/cCampos.h"
#include "velmora/forms/cFormulario.h"
#include "velmora/runtime/Conversions.h"
#include "velmora/runtime/DateTime.h"
#include "velmora/sections/cSeccion.h"
#include "velmora/runtime/Error.h"
#include "velmora/runtime/Text.h"
#include "velmora/context/mApp.h"
#include "velmora/ui/console/ConsoleBackend.h"
#include "velmora/util/QuilRutinas.h"
#ifdef VELMORA_APP_WITH_QT
#include <QApplication>

#include "velmora/ui/qt/QtBackend.h"
#endif

namespace {

using velmora::runtime::Error;

const char* const Usage =
    "usage:\n"
    "  velmora init [--db <connection string>]\n"
    "  velmora sql \"<statement>\" [--db <connection string>]\n"
    "  velmora list --def <definition> [--data <rows>] [--filter <criteria>] [--find <criteria>]\n"
    "  velmora choose --def <definition> --data <rows> [--widths <text>] [--search <text>] [--ui console|qt]\n"
    "  velmora menu [--user <user>] [--db <connection string>]\n"
    "  velmora open <code> | --item <menu item> [--user <user>] [--db <cs>] [--file <config>]\n"
    "               [--ui console|qt] [--json]\n"
    "  velmora edit <code> [--key <value>] [--user <user>] [--db <cs>] [--file <config>] [--run]\n"
    "\n"
    "  --def     field declarations separated by ';', each a name and a type word\n"
    "            (NUMERO, LOGICO, FECHA; any other word is text): \"Codigo NUMERO; Nombre TEXTO\"\n"
    "  --data    rows separated by ';', values separated by ',': \"1,Uno;2,Dos\"\n"
    "  --filter  keep the rows matching a criterion: \"Nombre LIKE 'U*'\"\n"
    "  --find    print the first row matching a criterion\n"
    "  --widths  choose: column widths in twips separated by ';' (default 1500 for each field)\n"
    "  --search  choose: the initial search text (rows whose first column begins with it)\n"
    "  --ui      choose, open: console (the default) or qt (when built with the Qt dialogs); choose\n"
    "            prints the chosen row and its value, exit status 0 when a row was chosen, 1 when\n"
    "            cancelled\n"
    "  --user    menu, open, edit: the signed-in user (default admin)\n"
    "  --item    open: the form by its menu item (IdItem, e.g. mnuCAJA) instead of its code\n"
    "  --file    open, edit: read the form from this configuration file (the application path is\n"
    "            its folder)\n"
    "  --json    open: print the definition as JSON (the prompts then write to standard error)\n"
    "  --run     edit: execute the statement on the database\n"
    "  --db      the database: embedded:<data directory>[;Database=<name>] (the default is\n"
    "            embedded:$HOME/.local/share/velmora/data;Database=velmora_sample), or\n"
    "            Server=<host>;Port=<n>;User=<u>;Password=<p>;Database=<name>\n";

std::string DefaultDatabase() {
    const char* home = std::getenv("HOME");
    const std::string base = home && *home ? std::string(home) + "/.local/share/velmora" : "velmora-data";
    return "embedded:" + base + "/data;Database=velmora_sample";
}

// Runs the sample scripts (the tables are dropped and created again, then filled); the number of
// statements run.
int LoadSample(velmora::ado::Connection& cn) {
    int count = 0;
    for (const char* script : {SampleSchemaSql, SampleDataSql})
        for (const std::string& statement : SqlScript::Statements(script)) {
            cn.Execute(statement);
            ++count;
        }
    return count;
}

// The database of --db, or the default sample database, which is created on first use (so a new
// user can open its forms at once).
std::shared_ptr<velmora::ado::Connection> OpenDatabase(const std::map<std::string, std::string>& options,
                                                       bool createDefault = true) {
    auto cn = std::make_shared<velmora::ado::Connection>();
    auto db = options.find("--db");
    cn->Open(db != options.end() ? db->second : DefaultDatabase());
    if (db == options.end() && createDefault) {
        auto rs = cn->Execute(
            "SELECT COUNT(*) AS n FROM information_schema.tables WHERE table_schema = DATABASE() AND "
            "table_name = 'formularios'");
        if (rs->RecordCount() > 0 && velmora::runtime::CDbl(rs->Value(0)) == 0) {
            std::cerr << "velmora: first use of the sample database: creating it (" << DefaultDatabase() << ")\n";
            LoadSample(*cn);
        }
    }
    return cn;
}

std::string CellText(const velmora::runtime::Variant& v) {
    return v.IsNull() ? "NULL" : velmora::runtime::CStr(v);
}

// Prints the record set's visible rows from its current position to the end.
void PrintTable(velmora::ado::Recordset& rs, std::ostream& out, bool onlyCurrent) {
    const auto& fields = *rs.Fields();
    std::vector<std::vector<std::string>> cells;
    std::vector<std::string> header;
    for (const auto& f : fields) header.push_back(f->Name());
    cells.push_back(header);
    while (!rs.IsEOF() && !rs.IsBOF()) {
        std::vector<std::string> row;
        for (const auto& f : fields) row.push_back(CellText(f->Value()));
        cells.push_back(std::move(row));
        if (onlyCurrent) break;
        rs.MoveNext();
    }
    std::vector<std::size_t> width(header.size(), 0);
    for (const auto& row : cells)
        for (std::size_t i = 0; i < row.size(); ++i)
            width[i] = std::max(width[i], velmora::runtime::Len(row[i]));
    auto line = [&](const std::vector<std::string>& row) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            out << (i ? " | " : "") << row[i];
            if (i + 1 < row.size()) out << std::string(width[i] - velmora::runtime::Len(row[i]), ' ');
        }
        out << '\n';
    };
    line(cells[0]);
    std::size_t total = 0;
    for (std::size_t w : width) total += w;
    out << std::string(total + 3 * (width.empty() ? 0 : width.size() - 1), '-') << '\n';
    for (std::size_t r = 1; r < cells.size(); ++r) line(cells[r]);
    out << "(" << cells.size() - 1 << (cells.size() == 2 ? " row" : " rows") << ")\n";
}

// Runs the sample scripts: the tables are dropped and created again, then filled.
int Init(const std::map<std::string, std::string>& options) {
    auto cn = OpenDatabase(options, false);
    const int count = LoadSample(*cn);
    std::cout << "Sample database ready (" << count << " statements).\n\nForms each user may open:\n";
    auto rs = cn->Execute(
        "SELECT uf.CodUser AS Usuario, uf.CodForm AS Formulario, f.Titulo, uf.INSERTAR, uf.EDITAR, uf.ELIMINAR "
        "FROM usuariosform uf JOIN formularios f ON f.IdForm = uf.CodForm ORDER BY uf.CodUser, uf.CodForm");
    PrintTable(*rs, std::cout, false);
    return 0;
}

int Sql(const std::string& statement, const std::map<std::string, std::string>& options) {
    auto cn = OpenDatabase(options);
    std::int64_t affected = 0;
    auto rs = cn->Execute(statement, affected);
    if (rs && rs->State() == velmora::ado::adStateOpen && rs->Fields()->Count() > 0) {
        if (rs->RecordCount() > 0) rs->MoveFirst();
        PrintTable(*rs, std::cout, false);
    } else {
        std::cout << affected << (affected == 1 ? " row" : " rows") << " affected\n";
    }
    return 0;
}

int List(const std::map<std::string, std::string>& options) {
    auto def = options.find("--def");
    if (def == options.end()) {
        std::cerr << "velmora list: --def is required\n" << Usage;
        return 2;
    }
    std::string definition = def->second;
    const std::string data = options.count("--data") ? options.at("--data") : "";
    velmora::util::QuilRutinas q;
    auto rs = q.RsFree(definition, data);
    if (auto f = options.find("--filter"); f != options.end()) rs->Filter(velmora::runtime::Variant(f->second));
    bool onlyCurrent = false;
    if (auto f = options.find("--find"); f != options.end()) {
        onlyCurrent = true;
        if (rs->RecordCount() > 0) {
            rs->MoveFirst();
            rs->Find(f->second);
        }
        if (rs->IsEOF() || rs->IsBOF()) {
            std::cout << "no row matches " << f->second << '\n';
            return 1;
        }
    }
    PrintTable(*rs, std::cout, onlyCurrent);
    return 0;
}

// Offers an in-memory list in the lookup chooser (the console's, or the Qt dialog's) and prints the
// chosen row: its record text and the value of its first column.
int Choose(int argc, char** argv, const std::map<std::string, std::string>& options) {
    auto def = options.find("--def");
    auto data = options.find("--data");
    if (def == options.end() || data == options.end()) {
        std::cerr << "velmora choose: --def and --data are required\n" << Usage;
        return 2;
    }
    std::string definition = def->second;
    std::string rows = data->second;
    const std::string ui = options.count("--ui") ? options.at("--ui") : "console";
    if (ui != "console" && ui != "qt") {
        std::cerr << "velmora choose: --ui is console or qt, not '" << ui << "'\n" << Usage;
        return 2;
    }
    std::string widths;
    if (auto w = options.find("--widths"); w != options.end()) {
        widths = w->second;
    } else {
        for (const std::string& field : velmora::runtime::Split(definition, ";"))
            if (!velmora::runtime::Trim(field).empty()) widths += widths.empty() ? "1500" : ";1500";
    }
    const std::string search = options.count("--search") ? options.at("--search") : "";

    auto& app = velmora::context::mApp::Current();
    std::int32_t colDep = 0;
    velmora::runtime::Variant value;
    std::string sql;
    std::string descripcion;
    std::string registro;
    std::int32_t numReg = 0;
    bool chosen = false;
    velmora::util::QuilRutinas q;
    if (ui == "qt") {
#ifdef VELMORA_APP_WITH_QT
        QApplication qtApp(argc, argv);
        app.Backend = std::make_shared<velmora::ui::qt::QtBackend>();
        chosen = q.Escoger(widths, search, colDep, value, sql, descripcion, registro, numReg, "UBOUND", definition, rows);
        app.Backend.reset();
#else
        std::cerr << "velmora choose: this build has no Qt dialogs; use --ui console\n";
        return 2;
#endif
    } else {
        app.Backend = std::make_shared<velmora::ui::console::ConsoleBackend>();
        chosen = q.Escoger(widths, search, colDep, value, sql, descripcion, registro, numReg, "UBOUND", definition, rows);
        app.Backend.reset();
    }
    (void)argc;
    (void)argv;
    if (!chosen) {
        std::cout << (numReg == 0 ? "no rows to choose from\n" : "no row chosen\n");
        return 1;
    }
    std::cout << "chosen: " << registro << "\nvalue: " << velmora::runtime::CStr(value) << '\n';
    return 0;
}

// --- Forms: sign-in, menu, open, edit ---------------------------------------------------------

using velmora::runtime::Variant;

std::string UserOf(const std::map<std::string, std::string>& options) {
    auto u = options.find("--user");
    return u != options.end() ? u->second : "admin";
}

// The inner menu query of the sample database (the columns the library's menu query returns).
const char* const MenuColumns =
    "select uf.codform, mp.nombremodulo, f.titulo, f.filtro as filtrof, uf.filtro as filtrouf, uf.ver, "
    "uf.insertar, uf.editar, uf.eliminar, f.sepuedeagregar, f.sepuedemodificar, f.sepuedeeliminar, "
    "f.objetosql, f.tipo_obj_sql, uf.coduser, f.modulo, f.formprg, uf.idpermiso, contextoayuda, "
    "if(uf.insertar and f.sepuedeagregar, -1, 0) as permitiradd, "
    "if(uf.editar and f.sepuedemodificar, -1, 0) as permitiredit, "
    "if(uf.eliminar and f.sepuedeeliminar, -1, 0) as permitirdelete "
    "from formularios f inner join usuariosform uf on f.idform = uf.codform "
    "inner join modulosprog mp on mp.idmod = f.modulo order by codform";

// The permission record set of a user: the menu columns plus the columns form opening reads and the
// metadata tables do not hold (IdItem "mnu" + code, NombreRpt "rpt" + code, DistinguirTE 0, Usos
// "", the detail rights equal to the master's). The user is written as an SQL literal.
std::string PermissionQuery(const std::string& user) {
    return std::string("SELECT z.*, CONCAT('mnu', z.codform) AS IdItem, CONCAT('rpt', z.codform) AS NombreRpt, "
                       "0 AS DistinguirTE, '' AS Usos, z.permitiradd AS PermitirADDS, "
                       "z.permitiredit AS PermitirEDITS, z.permitirdelete AS PermitirDELETES FROM (") +
           MenuColumns + ") z WHERE CodUser = " + velmora::context::LiteralSQL(user, "'") +
           " ORDER BY CodForm, IdPermiso";
}

bool IsTrue(const Variant& v) { return !v.IsNull() && !v.IsEmpty() && velmora::runtime::CDbl(v) != 0; }

int Menu(const std::map<std::string, std::string>& options) {
    auto cn = OpenDatabase(options);
    auto app = std::make_shared<velmora::app::cAplicacion>();
    app->CN(cn);
    const std::string user = UserOf(options);
    app->NombreUsuario(user);
    const std::string sql = app->StrMenuBD();
    if (sql.empty()) {
        std::cerr << "velmora menu: the menu query could not be built\n";
        return 1;
    }
    auto rs = cn->Execute(sql);
    if (!rs || rs->RecordCount() <= 0) {
        std::cerr << "velmora menu: user '" << user << "' may open no form (no rows in usuariosform)\n";
        return 1;
    }
    velmora::util::QuilRutinas q;
    std::string def = "Codigo TEXTO; Titulo TEXTO; Modulo TEXTO; Agregar TEXTO; Editar TEXTO; Eliminar TEXTO";
    auto list = q.RsFree(def, "");
    for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext()) {
        list->AddNew();
        list->Fields()->Item(Variant("Codigo"))->Value(Variant(CellText(rs->Value("codform"))));
        list->Fields()->Item(Variant("Titulo"))->Value(Variant(CellText(rs->Value("titulo"))));
        list->Fields()->Item(Variant("Modulo"))->Value(Variant(CellText(rs->Value("nombremodulo"))));
        list->Fields()->Item(Variant("Agregar"))->Value(Variant(IsTrue(rs->Value("permitiradd")) ? "yes" : "no"));
        list->Fields()->Item(Variant("Editar"))->Value(Variant(IsTrue(rs->Value("permitiredit")) ? "yes" : "no"));
        list->Fields()->Item(Variant("Eliminar"))->Value(Variant(IsTrue(rs->Value("permitirdelete")) ? "yes" : "no"));
        list->Update();
    }
    list->MoveFirst();
    std::cout << "Forms user '" << user << "' may open:\n";
    PrintTable(*list, std::cout, false);
    return 0;
}

// The program values the sample forms read: session date today, open month this month, branch 1,
// workstation 1 "Caja 1 - Principal".
void SetProgramValues(velmora::app::cAplicacion& app) {
    const auto today = std::chrono::year_month_day(std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now()));
    const int y = static_cast<int>(today.year());
    const int m = static_cast<int>(static_cast<unsigned>(today.month()));
    const int d = static_cast<int>(static_cast<unsigned>(today.day()));
    char month[16];
    std::snprintf(month, sizeof month, "%04d-%02d", y, m);
    const Variant values[][3] = {
        {Variant("FECHAPROG"), Variant("FECHA"), Variant(velmora::runtime::DateSerial(y, m, d))},
        {Variant("MESABIERTO"), Variant("TEXTO"), Variant(std::string(month))},
        {Variant("SUCURSAL"), Variant("NUMERO"), Variant(std::int16_t{1})},
        {Variant("PUESTO"), Variant("NUMERO"), Variant(std::int16_t{1})},
        {Variant("NOMPUESTO"), Variant("TEXTO"), Variant("Caja 1 - Principal")},
    };
    for (const auto& v : values) {
        const std::string name = velmora::runtime::CStr(v[0]);
        app.AddParametro(name, velmora::runtime::CStr(v[1]), "", v[2]);
        app.ParametroPrg(name, v[2]);
    }
}

// A signed-in application object with one form opened.
struct OpenedForm {
    std::shared_ptr<velmora::ado::Connection> cn;
    std::shared_ptr<velmora::app::cAplicacion> app;
    std::shared_ptr<velmora::forms::cFormulario> form;
};

// Signs the user in, builds the permission record set and opens the form named by the code (or
// by --item) through AddForm, with the backend already installed. Returns 0 and fills `opened`,
// or prints why not and returns 1.
// `install` puts the UI backend in place; it runs after the application object is created, since
// creating one resets the library state.
int OpenForm(const std::string& command, const std::string& code, const std::map<std::string, std::string>& options,
             OpenedForm& opened, const std::function<void()>& install) {
    opened.cn = OpenDatabase(options);
    opened.app = std::make_shared<velmora::app::cAplicacion>();
    install();
    auto& app = *opened.app;
    app.EntornoDatos(std::make_shared<velmora::companion::cEntornoDatos>(opened.cn));
    app.CN(opened.cn);
    const std::string user = UserOf(options);
    app.NombreUsuario(user);
    app.VersionPrg("3.2");
    std::string file;
    if (auto f = options.find("--file"); f != options.end()) {
        std::error_code ec;
        std::filesystem::path p = std::filesystem::absolute(f->second, ec);
        if (ec || !std::filesystem::is_regular_file(p)) {
            std::cerr << "velmora " << command << ": the configuration file '" << f->second << "' does not exist\n";
            return 1;
        }
        file = p.string();
        app.AppPath(p.parent_path().string());
    } else {
        std::error_code ec;
        app.AppPath(std::filesystem::current_path(ec).string());
    }
    app.Events(std::make_shared<HostEvents>(file));
    SetProgramValues(app);
    auto rs = opened.cn->Execute(PermissionQuery(user), velmora::ado::adLockOptimistic);
    if (!rs || rs->RecordCount() <= 0) {
        std::cerr << "velmora " << command << ": user '" << user << "' may open no form\n";
        return 1;
    }
    app.FormsRS(rs);
    std::string idItem = options.count("--item") ? options.at("--item") : std::string("-1");
    std::string codigo = options.count("--item") ? std::string() : code;
    std::string formPrg;
    opened.form = app.AddForm(idItem, formPrg, codigo);
    if (!opened.form) {
        std::cerr << "velmora " << command << ": the form '" << (codigo.empty() ? idItem : codigo)
                  << "' was not opened for user '" << user
                  << "' (an unknown code, no rights, or the prompts were cancelled)\n";
        return 1;
    }
    return 0;
}

int Open(int argc, char** argv, const std::string& code, const std::map<std::string, std::string>& options,
         bool json) {
    if (code.empty() && !options.count("--item")) {
        std::cerr << "velmora open: the form code (or --item) is missing\n" << Usage;
        return 2;
    }
    const std::string ui = options.count("--ui") ? options.at("--ui") : "console";
    if (ui != "console" && ui != "qt") {
        std::cerr << "velmora open: --ui is console or qt, not '" << ui << "'\n" << Usage;
        return 2;
    }
    auto& mapp = velmora::context::mApp::Current();
#ifdef VELMORA_APP_WITH_QT
    std::unique_ptr<QApplication> qtApp;
#endif
    if (ui == "qt") {
#ifdef VELMORA_APP_WITH_QT
        qtApp = std::make_unique<QApplication>(argc, argv);
#else
        std::cerr << "velmora open: this build has no Qt dialogs; use --ui console\n";
        return 2;
#endif
    }
    (void)argc;
    (void)argv;
    auto install = [&]() {
#ifdef VELMORA_APP_WITH_QT
        if (ui == "qt") {
            mapp.Backend = std::make_shared<velmora::ui::qt::QtBackend>();
            return;
        }
#endif
        // With --json standard output holds the document only; messages and prompts go to stderr.
        if (json)
            mapp.Backend = std::make_shared<velmora::ui::console::ConsoleBackend>(std::cin, std::cerr);
        else
            mapp.Backend = std::make_shared<velmora::ui::console::ConsoleBackend>();
    };
    OpenedForm opened;
    int rc = 0;
    try {
        rc = OpenForm("open", code, options, opened, install);
    } catch (...) {
        mapp.Backend.reset();
        throw;
    }
    mapp.Backend.reset();
    if (rc != 0) return rc;
    FormPrinter printer(opened.form);
    if (json)
        printer.Json(std::cout);
    else
        printer.Readable(std::cout);
    return 0;
}


// Opens the form like `open` (console prompts), starts a new record in the master section's first
// key table and asks each stored field's value on one line (an empty line keeps the default), then
// prints the INSERT statement GenerarSQL writes and, with --run, executes it.
int Edit(const std::string& code, const std::map<std::string, std::string>& options, bool run) {
    if (code.empty()) {
        std::cerr << "velmora edit: the form code is missing\n" << Usage;
        return 2;
    }
    auto& mapp = velmora::context::mApp::Current();
    auto install = [&]() { mapp.Backend = std::make_shared<velmora::ui::console::ConsoleBackend>(); };
    OpenedForm opened;
    try {
        if (int rc = OpenForm("edit", code, options, opened, install); rc != 0) {
            mapp.Backend.reset();
            return rc;
        }
        auto section = opened.form->SeccionM();
        const auto key = options.find("--key");
        const bool existing = key != options.end();
        if (existing ? !section->PermitirEDIT : !section->PermitirADD) {
            mapp.Backend.reset();
            std::cerr << "velmora edit: user '" << UserOf(options) << "' may not " << (existing ? "edit" : "add")
                      << " records of " << code << '\n';
            return 1;
        }
        std::string table;
        if (existing) {
            // The record of the first key table whose key field holds the value given (a bound
            // parameter; table and column names come from the form's metadata).
            std::shared_ptr<velmora::fields::TablaPrmt> first;
            for (const auto& t : *section->Campos()->Tbls()) {
                first = t;
                break;
            }
            if (!first) {
                mapp.Backend.reset();
                std::cerr << "velmora edit: the form " << code << " has no key table to find a record in\n";
                return 1;
            }
            auto rs = opened.cn->ExecuteParams("SELECT * FROM " + first->Key + " WHERE " + first->CampoLlave + " = ?",
                                               {Variant(key->second)}, velmora::ado::adLockOptimistic);
            if (rs->State() != velmora::ado::adStateOpen || rs->RecordCount() == 0) {
                mapp.Backend.reset();
                std::cerr << "velmora edit: no record of " << first->Key << " has " << first->CampoLlave << " = "
                          << key->second << '\n';
                return 1;
            }
            rs->MoveFirst();
            section->EditarRegistro(table, rs);
            section->ValorLlaveUnica = Variant(key->second);  // the WHERE value of the UPDATE
            std::cout << "Record " << key->second << " of " << opened.form->Titulo << " (table " << table
                      << "); an empty line keeps the value in brackets.\n";
        } else {
            section->NuevoRegistro(table);
            std::cout << "New record of " << opened.form->Titulo << " (table " << table
                      << "); an empty line keeps the value in brackets.\n";
        }
        for (const auto& c : *section->Campos()) {
            if (!c || c->TablaAct.empty()) continue;
            std::cout << c->Nombre << " (" << c->Tipo() << ") [" << CellText(c->ValorActual()) << "]: " << std::flush;
            std::string line;
            if (!std::getline(std::cin, line)) break;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            // Without a terminal the answer is not echoed: show it, so the transcript reads as a dialogue.
            if (!velmora::ui::console::ConsoleBackend::StdinIsTerminal()) std::cout << line << '\n';
            if (!line.empty()) c->ValorActual(Variant(line));
        }
        const std::string sql = section->GenerarSQL();
        mapp.Backend.reset();
        if (sql.empty()) {
            std::cerr << "velmora edit: no statement was generated\n";
            return 1;
        }
        std::cout << "\n" << sql << '\n';
        if (run) {
            std::int64_t affected = 0;
            opened.cn->Execute(sql, affected);
            std::cout << affected << (affected == 1 ? " row" : " rows") << (existing ? " updated\n" : " inserted\n");
        }
    } catch (...) {
        mapp.Backend.reset();
        throw;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h") {
        std::cout << Usage;
        return argc < 2 ? 2 : 0;
    }
    const std::string command = argv[1];
    std::map<std::string, std::string> options;
    std::string statement;
    int first = 2;
    if (command == "sql") {
        if (argc < 3) {
            std::cerr << "velmora sql: the statement is missing\n" << Usage;
            return 2;
        }
        statement = argv[2];
        first = 3;
    }
    // open and edit take the form code as their first plain argument, and the flags --json (open)
    // and --run (edit) without a value.
    const bool formCommand = command == "open" || command == "edit";
    std::string code;
    bool json = false;
    bool run = false;
    for (int i = first; i < argc; ++i) {
        const std::string a = argv[i];
        if (formCommand && a.rfind("--", 0) != 0 && code.empty()) {
            code = a;
            continue;
        }
        if (command == "open" && a == "--json") {
            json = true;
            continue;
        }
        if (command == "edit" && a == "--run") {
            run = true;
            continue;
        }
        if (a.rfind("--", 0) != 0 || i + 1 >= argc) {
            std::cerr << "velmora: unexpected argument '" << a << "'\n" << Usage;
            return 2;
        }
        options[a] = argv[++i];
    }
    try {
        if (command == "list") return List(options);
        if (command == "choose") return Choose(argc, argv, options);
        if (command == "init") return Init(options);
        if (command == "sql") return Sql(statement, options);
        if (command == "menu") return Menu(options);
        if (command == "open") return Open(argc, argv, code, options, json);
        if (command == "edit") return Edit(code, options, run);
        std::cerr << "velmora: unknown command '" << command << "'\n" << Usage;
        return 2;
    } catch (const Error& e) {
        std::cerr << "velmora: error " << e.Number() << ": " << e.Description();
        if (!e.Source().empty()) std::cerr << " (" << e.Source() << ")";
        std::cerr << '\n';
        return 1;
    }
}
