// velmora: the command-line host of the library.
//
//   velmora list --def <definition> [--data <rows>] [--filter <criteria>] [--find <criteria>]
//
// Builds an in-memory list from a definition text and a data text, optionally filters it or finds
// a row in it, and prints the rows as an aligned table.
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "velmora/ado/Field.h"
#include "velmora/ado/Fields.h"
#include "velmora/ado/Recordset.h"
#include "velmora/runtime/Conversions.h"
#include "velmora/runtime/Error.h"
#include "velmora/runtime/Text.h"
#include "velmora/util/QuilRutinas.h"

namespace {

using velmora::runtime::Error;

const char* const Usage =
    "usage:\n"
    "  velmora list --def <definition> [--data <rows>] [--filter <criteria>] [--find <criteria>]\n"
    "\n"
    "  --def     field declarations separated by ';', each a name and a type word\n"
    "            (NUMERO, LOGICO, FECHA; any other word is text): \"Codigo NUMERO; Nombre TEXTO\"\n"
    "  --data    rows separated by ';', values separated by ',': \"1,Uno;2,Dos\"\n"
    "  --filter  keep the rows matching a criterion: \"Nombre LIKE 'U*'\"\n"
    "  --find    print the first row matching a criterion\n";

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

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h") {
        std::cout << Usage;
        return argc < 2 ? 2 : 0;
    }
    const std::string command = argv[1];
    std::map<std::string, std::string> options;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--", 0) != 0 || i + 1 >= argc) {
            std::cerr << "velmora: unexpected argument '" << a << "'\n" << Usage;
            return 2;
        }
        options[a] = argv[++i];
    }
    try {
        if (command == "list") return List(options);
        std::cerr << "velmora: unknown command '" << command << "'\n" << Usage;
        return 2;
    } catch (const Error& e) {
        std::cerr << "velmora: error " << e.Number() << ": " << e.Description();
        if (!e.Source().empty()) std::cerr << " (" << e.Source() << ")";
        std::cerr << '\n';
        return 1;
    }
}
