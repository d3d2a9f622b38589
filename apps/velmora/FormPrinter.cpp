/*
 * Turns an opened form into either an aligned text report or one JSON object. Both outputs draw on
 * the same two helpers: Sections picks the sections to show, and Subtotals copies the subtotal
 * record set into plain strings before any of it is written. The text side first collects a
 * section's fields into a grid of cells so that it can measure the columns, while the JSON side
 * streams each value straight through JsonWriter. The two outputs name their values separately, so
 * a new value has to be added to both.
 */
#include "FormPrinter.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "JsonWriter.h"
#include "velmora/ado/Field.h"
#include "velmora/ado/Fields.h"
#include "velmora/ado/Recordset.h"
#include "velmora/fields/TablaPrmt.h"
#include "velmora/fields/TablasPrmt.h"
#include "velmora/fields/cCampo.h"
#include "velmora/fields/cCampos.h"
#include "velmora/forms/cFormulario.h"
#include "velmora/runtime/Conversions.h"
#include "velmora/runtime/Text.h"
#include "velmora/runtime/Variant.h"
#include "velmora/sections/cSeccion.h"
#include "velmora/util/QuilTipos.h"

namespace {

using velmora::sections::cSeccion;

// Pairs a section with the label printed for it. The name points at a string literal, so nothing
// has to own it, and the shared pointer keeps the section alive while it is printed.
struct SectionRef {
    const char* name;
    std::shared_ptr<cSeccion> section;
};

// The sections worth showing: those with fields or an SQL object.
std::vector<SectionRef> Sections(velmora::forms::cFormulario& f) {
    std::vector<SectionRef> all = {{"master", f.SeccionM()}, {"detail", f.SeccionD()}, {"items", f.SeccionIT()}};
    std::vector<SectionRef> shown;
    // Filtering keeps the order master, detail, items, which is also the order of the output. The
    // null test comes first because the other two tests dereference the section.
    for (auto& s : all)
        if (s.section && (s.section->Campos()->Count() > 0 || !s.section->ObjetoSQL.empty())) shown.push_back(s);
    return shown;
}

// Null and empty stay apart: a null value becomes the word NULL and an empty one becomes no text.
// Both are settled before CStr is called.
std::string Text(const velmora::runtime::Variant& v) {
    return v.IsNull() ? std::string("NULL") : v.IsEmpty() ? std::string() : velmora::runtime::CStr(v);
}

// The subtotal rows: column names and the text of each value.
std::pair<std::vector<std::string>, std::vector<std::vector<std::string>>> Subtotals(
    const std::shared_ptr<velmora::ado::Recordset>& rs) {
    std::vector<std::string> names;
    std::vector<std::vector<std::string>> rows;
    if (!rs || rs->State() != velmora::ado::adStateOpen) return {names, rows};
    // The names are taken before the row check, so an open record set without rows still yields
    // its column names.
    for (const auto& f : *rs->Fields()) names.push_back(f->Name());
    // Leaves before any cursor move, so MoveFirst below runs only when the set reports at least
    // one row.
    if (rs->RecordCount() <= 0) return {names, rows};
    for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext()) {
        std::vector<std::string> row;
        for (const auto& f : *rs->Fields()) row.push_back(Text(f->Value()));
        rows.push_back(std::move(row));
    }
    // The loop ends past the last row, so the cursor is put back for whoever reads the shared
    // record set next.
    rs->MoveFirst();
    return {names, rows};
}

const char* YesNo(bool b) { return b ? "yes" : "no"; }

std::string Pad(const std::string& s, std::size_t width) {
    const std::size_t len = velmora::runtime::Len(s);
    // The length test also protects the unsigned subtraction, which would wrap to a huge count if
    // the text were longer than the column. Text that is too long is returned whole, not cut.
    return len >= width ? s : s + std::string(width - len, ' ');
}

} // namespace

void FormPrinter::Readable(std::ostream& out) const {
    // The method is const, but the reference is not: Sections takes a modifiable form. The form
    // pointer must not be null here.
    auto& f = *form_;
    out << "Form " << f.ID() << ": " << f.Titulo << '\n';
    out << "  code: " << f.CodForm << "   menu item: " << f.IdItem << "   host screen: " << f.FormPrg
        << "   report: " << f.NombreRpt << '\n';
    out << "  loaded from: " << (f.Origen == velmora::util::CfgRES ? "configuration file" : "database") << '\n';
    out << "  prompts: " << (f.FiltroForm.empty() ? "(none)" : f.FiltroForm) << '\n';
    out << "  filter: " << (f.FiltroWhere.empty() ? "(none)" : f.FiltroWhere) << '\n';
    if (!f.CampoWhere.empty()) out << "  chosen: " << f.CampoWhere << " = " << f.ValorWhere << '\n';
    for (const auto& s : Sections(f)) {
        const cSeccion& sec = *s.section;
        // A section without a title is headed by its form code instead; Json writes the title as
        // it is, even when empty.
        out << "\nSection " << s.name << " (" << static_cast<int>(sec.ID()) << "): "
            << (sec.Titulo.empty() ? sec.CodForm : sec.Titulo) << '\n';
        out << "  object: " << sec.ObjetoSQL << "   key: " << sec.LlaveUnica << '\n';
        out << "  rights: add " << YesNo(sec.PermitirADD) << ", edit " << YesNo(sec.PermitirEDIT) << ", delete "
            << YesNo(sec.PermitirDELETE) << '\n';
        const auto& campos = s.section->Campos();
        out << "  key tables:";
        if (campos->Tbls()->Count() == 0) out << " (none)";
        // Item takes a position counted from 1, so the loop runs up to and including Count.
        for (std::int32_t i = 1; i <= campos->Tbls()->Count(); ++i) {
            auto t = campos->Tbls()->Item(velmora::runtime::Variant(i));
            out << ' ' << t->Key << (t->CampoLlave.empty() ? "" : " (key " + t->CampoLlave + ")");
        }
        out << "\n  fields (" << campos->Count() << "):\n";
        // The headings are the first row of the grid, so they count towards the column widths.
        // Each field row below must have the same eight cells in the same order, because the width
        // list is sized from this row.
        std::vector<std::vector<std::string>> cells = {{"#", "index", "name", "type", "position", "default", "stored in", "caption"}};
        for (const auto& c : *campos) {
            if (!c) continue;
            // The storage place is written as table.column, and stays blank for a field that has
            // no table.
            cells.push_back({c->ID(), std::to_string(c->Index), c->Nombre, c->Tipo(), c->Posicion(), c->ValorPred,
                             c->TablaAct.empty() ? std::string() : c->TablaAct + "." + c->CampoAct, c->Titulo});
        }
        std::vector<std::size_t> width(cells[0].size(), 0);
        // Widths are measured with the same Len that Pad uses, so both agree on how long a text
        // is. With "index" as the widest cell the column is 5 wide, and the value "12" gets three
        // blanks.
        for (const auto& row : cells)
            for (std::size_t i = 0; i < row.size(); ++i) width[i] = std::max(width[i], velmora::runtime::Len(row[i]));
        for (const auto& row : cells) {
            out << "    ";
            // The last column is not padded, so rows do not end in filler blanks.
            for (std::size_t i = 0; i < row.size(); ++i) out << (i ? "  " : "") << (i + 1 < row.size() ? Pad(row[i], width[i]) : row[i]);
            out << '\n';
        }
    }
    auto [names, rows] = Subtotals(f.ClnRsST);
    // The yes or no comes from the form's own flag and the number from the rows actually read, so
    // "yes (0)" is possible when the record set is missing, closed or has no rows.
    out << "\nSubtotals: " << (f.TieneST ? "yes" : "no") << " (" << rows.size() << ")\n";
    for (const auto& row : rows) {
        out << "   ";
        for (std::size_t i = 0; i < row.size() && i < names.size(); ++i) out << ' ' << names[i] << '=' << row[i];
        out << '\n';
    }
}

void FormPrinter::Json(std::ostream& out) const {
    auto& f = *form_;
    JsonWriter w(out);
    // Each Begin call here needs its End call further down, as the writer does not check the
    // pairing.
    w.BeginObject();
    w.Key("id"); w.String(f.ID());
    w.Key("code"); w.String(f.CodForm);
    w.Key("title"); w.String(f.Titulo);
    w.Key("item"); w.String(f.IdItem);
    w.Key("formPrg"); w.String(f.FormPrg);
    w.Key("report"); w.String(f.NombreRpt);
    w.Key("source"); w.String(f.Origen == velmora::util::CfgRES ? "file" : "database");
    // Empty texts are written as "" here, where Readable prints "(none)", so a program reading the
    // JSON can test for emptiness directly.
    w.Key("prompts"); w.String(f.FiltroForm);
    w.Key("filter"); w.String(f.FiltroWhere);
    w.Key("filterField"); w.String(f.CampoWhere);
    w.Key("filterValue"); w.String(f.ValorWhere);
    w.Key("sections");
    w.BeginArray();
    for (const auto& s : Sections(f)) {
        const cSeccion& sec = *s.section;
        w.BeginObject();
        w.Key("section"); w.String(s.name);
        w.Key("id"); w.Number(sec.ID());
        w.Key("title"); w.String(sec.Titulo);
        w.Key("object"); w.String(sec.ObjetoSQL);
        w.Key("key"); w.String(sec.LlaveUnica);
        w.Key("rights");
        w.BeginObject();
        w.Key("add"); w.Bool(sec.PermitirADD);
        w.Key("edit"); w.Bool(sec.PermitirEDIT);
        w.Key("delete"); w.Bool(sec.PermitirDELETE);
        w.EndObject();
        const auto& campos = s.section->Campos();
        w.Key("keyTables");
        w.BeginArray();
        for (std::int32_t i = 1; i <= campos->Tbls()->Count(); ++i) {
            auto t = campos->Tbls()->Item(velmora::runtime::Variant(i));
            w.BeginObject();
            w.Key("table"); w.String(t->Key);
            w.Key("keyField"); w.String(t->CampoLlave);
            w.EndObject();
        }
        w.EndArray();
        w.Key("fields");
        w.BeginArray();
        for (const auto& c : *campos) {
            if (!c) continue;
            w.BeginObject();
            w.Key("id"); w.String(c->ID());
            w.Key("name"); w.String(c->Nombre);
            w.Key("index"); w.Number(c->Index);
            w.Key("type"); w.String(c->Tipo());
            w.Key("position"); w.String(c->Posicion());
            w.Key("default"); w.String(c->ValorPred);
            w.Key("caption"); w.String(c->Titulo);
            w.Key("table"); w.String(c->TablaAct);
            w.Key("column"); w.String(c->CampoAct);
            w.EndObject();
        }
        w.EndArray();
        w.EndObject();
    }
    w.EndArray();
    w.Key("hasSubtotals"); w.Bool(f.TieneST);
    auto [names, rows] = Subtotals(f.ClnRsST);
    w.Key("subtotals");
    w.BeginArray();
    for (const auto& row : rows) {
        w.BeginObject();
        for (std::size_t i = 0; i < row.size() && i < names.size(); ++i) {
            w.Key(names[i]);
            // Subtotal values go out as JSON strings whatever the column type, so a null arrives
            // as the text "NULL".
            w.String(row[i]);
        }
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    out << '\n';
}
