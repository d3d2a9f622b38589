// velmora: the command-line host of the library.
//
//   velmora init [--db <connection string>]
//   velmora sql "<statement>" [--db <connection string>]
//   velmora list --def <definition> [--data <rows>] [--filter <criteria>] [--find <criteria>]
//   velmora choose --def <definition> --data <rows> [--widths <text>] [--search <text>] [--ui console|qt]
//
// init creates the sample database and shows the forms each sample user may open; sql runs one
// statement and prints its rows as an aligned table; list builds an in-memory list from a
// definition text and a data text, optionally filters it or finds a row in it, and prints it;
// choose offers such a list in the lookup chooser and prints the row the user chose.
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include <cstdlib>

#include "SampleScripts.h"
#include "SqlScript.h"
#include "velmora/ado/Connection.h"
#include "velmora/ado/Field.h"
#include "velmora/ado/Fields.h"
#include "velmora/ado/Recordset.h"
#include "velmora/runtime/Conversions.h"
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
    "\n"
    "  --def     field declarations separated by ';', each a name and a type word\n"
    "            (NUMERO, LOGICO, FECHA; any other word is text): \"Codigo NUMERO; Nombre TEXTO\"\n"
    "  --data    rows separated by ';', values separated by ',': \"1,Uno;2,Dos\"\n"
    "  --filter  keep the rows matching a criterion: \"Nombre LIKE 'U*'\"\n"
    "  --find    print the first row matching a criterion\n"
    "  --widths  choose: column widths in twips separated by ';' (default 1500 for each field)\n"
    "  --search  choose: the initial search text (rows whose first column begins with it)\n"
    "  --ui      choose: console (the default) or qt (when built with the Qt dialogs); prints the\n"
    "            chosen row and its value, exit status 0 when a row was chosen, 1 when cancelled\n"
    "  --db      the database: embedded:<data directory>[;Database=<name>] (the default is\n"
    "            embedded:$HOME/.local/share/velmora/data;Database=velmora_sample), or\n"
    "            Server=<host>;Port=<n>;User=<u>;Password=<p>;Database=<name>\n";

std::string DefaultDatabase() {
    const char* home = std::getenv("HOME");
    const std::string base = home && *home ? std::string(home) + "/.local/share/velmora" : "velmora-data";
    return "embedded:" + base + "/data;Database=velmora_sample";
}

std::shared_ptr<velmora::ado::Connection> OpenDatabase(const std::map<std::string, std::string>& options) {
    auto cn = std::make_shared<velmora::ado::Connection>();
    auto db = options.find("--db");
    cn->Open(db != options.end() ? db->second : DefaultDatabase());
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
    auto cn = OpenDatabase(options);
    int count = 0;
    for (const char* script : {SampleSchemaSql, SampleDataSql})
        for (const std::string& statement : SqlScript::Statements(script)) {
            cn->Execute(statement);
            ++count;
        }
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
    for (int i = first; i < argc; ++i) {
        const std::string a = argv[i];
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
        std::cerr << "velmora: unknown command '" << command << "'\n" << Usage;
        return 2;
    } catch (const Error& e) {
        std::cerr << "velmora: error " << e.Number() << ": " << e.Description();
        if (!e.Source().empty()) std::cerr << " (" << e.Source() << ")";
        std::cerr << '\n';
        return 1;
    }
}
