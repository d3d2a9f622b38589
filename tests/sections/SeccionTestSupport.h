#pragma once
// Helpers shared by the section tests: a scripted UI backend installed for the test, sections whose
// fields are built from configuration text through cCampos::AddCampoRes (so the register of stored
// fields and the key tables are filled as the loaders fill them), and `formularios` rows as
// in-memory record sets.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "velmora/ado/Enums.h"
#include "velmora/ado/Fields.h"
#include "velmora/ado/Recordset.h"
#include "velmora/context/mApp.h"
#include "velmora/fields/cCampo.h"
#include "velmora/fields/cCampos.h"
#include "velmora/runtime/Regional.h"
#include "velmora/runtime/Variant.h"
#include "velmora/sections/cSeccion.h"
#include "velmora/ui/scripted/ScriptedBackend.h"

namespace velmora::sections::test {

// Installs a fresh ScriptedBackend and resets the thread's state; builder errors reach the test
// (debug switch on) instead of prompting.
class SeccionTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& app = context::mApp::Current();
        app.Reset();
        app.ModoDepuracion = true;
        runtime::Regional::SetCurrent(runtime::Regional::EnglishUS());
        ui = std::make_shared<ui::scripted::ScriptedBackend>();
        app.Backend = ui;
    }
    void TearDown() override { context::mApp::Current().Backend.reset(); }

    // The prompts shown so far.
    std::vector<std::string> Prompts() const {
        std::vector<std::string> out;
        for (const auto& s : ui->Transcript()) out.push_back(s.prompt);
        return out;
    }

    std::shared_ptr<ui::scripted::ScriptedBackend> ui;
};

// One field line of configuration text.
struct CampoDef {
    std::string nombre;
    std::string tipo;
    std::string tabla;
    std::string campo;
    std::string origen;
    std::string valorPred;  // "" means absent: the builder's default by type
};

inline const std::string& DefCmp() {
    static const std::string def = "NOMCAMPO¬TIPO¬TABLA¬CAMPO¬ORIGEN¬VALORPRED";
    return def;
}

// A section of form `form` with the fields built from `campos`, in order.
inline std::shared_ptr<cSeccion> SeccionCon(const std::string& form, const std::vector<CampoDef>& campos) {
    auto s = std::make_shared<cSeccion>();
    s->CodForm = form;
    s->Campos()->IdForm(form);
    for (const auto& c : campos) {
        const std::string linea =
            c.nombre + "¬" + c.tipo + "¬" + c.tabla + "¬" + c.campo + "¬" + c.origen + "¬" + c.valorPred;
        auto built = s->Campos()->AddCampoRes(linea, DefCmp());
        if (!built) ADD_FAILURE() << "field not built: " << linea;
    }
    return s;
}

// The field named `nombre` of the section.
inline std::shared_ptr<fields::cCampo> Campo(cSeccion& s, const std::string& nombre) {
    auto c = s.Campos()->Item(runtime::Variant(s.CodForm + "-" + nombre));
    if (!c) ADD_FAILURE() << "no field " << nombre;
    return c;
}

// The column layout of table `formularios` for in-memory rows.
struct Columna {
    const char* nombre;
    ado::DataTypeEnum tipo;
};
inline const std::vector<Columna>& ColumnasFormularios() {
    static const std::vector<Columna> cols = {
        {"IdForm", ado::adVarChar},       {"ObjetoSQL", ado::adVarChar},    {"Tipo_Obj_SQL", ado::adVarChar},
        {"Titulo", ado::adVarChar},       {"Tabla", ado::adVarChar},        {"Llave", ado::adVarChar},
        {"PrimerEnfoque", ado::adInteger}, {"Llave1", ado::adVarChar},      {"Llave2", ado::adVarChar},
        {"VerFormPred", ado::adBoolean},  {"TieneDetalles", ado::adBoolean}, {"NomDet", ado::adVarChar},
        {"NomCampoPri", ado::adVarChar},  {"NomCampoSec", ado::adVarChar},  {"MostrarHasta", ado::adInteger},
        {"ContextoAyuda", ado::adInteger},
    };
    return cols;
}

// An open in-memory record set with the `formularios` columns and one row: every column Null
// except those given in `valores`.
inline std::shared_ptr<ado::Recordset> FilaFormularios(const std::map<std::string, runtime::Variant>& valores) {
    auto rs = std::make_shared<ado::Recordset>();
    for (const auto& c : ColumnasFormularios())
        rs->Fields()->Append(c.nombre, c.tipo, c.tipo == ado::adVarChar ? 255 : 0);
    rs->Open();
    rs->AddNew();
    for (const auto& [nombre, valor] : valores) rs->SetValue(nombre, valor);
    rs->Update();
    return rs;
}

} // namespace velmora::sections::test
