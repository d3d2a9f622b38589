// QuilRutinas::Escoger, the lookup chooser's entry: builds the rows, shows them in an OrigenFilas
// dialog through the thread's UI backend and hands the choice back through the arguments.
#include <memory>

#include "velmora/ado/Enums.h"
#include "velmora/ado/Field.h"
#include "velmora/ado/Fields.h"
#include "velmora/ado/Recordset.h"
#include "velmora/context/mApp.h"
#include "velmora/runtime/Conversions.h"
#include "velmora/runtime/Guard.h"
#include "velmora/runtime/Text.h"
#include "velmora/ui/Backend.h"
#include "velmora/util/OrigenFilas.h"
#include "velmora/util/QuilRutinas.h"

namespace velmora::util {

using runtime::Guard;
using runtime::Variant;

bool QuilRutinas::Escoger(std::string& fAncCol, const std::string& fParIni, std::int32_t& fColDep,
                          Variant& fValDev, std::string& fSQL, std::string& Descripcion, std::string& Registro,
                          std::int32_t& NumReg, const std::string& TipoRS, std::string& DefRS,
                          std::string& DefDatos) const {
    // ModoDepuracion is read once, so all steps of one call follow the same mode. Only the steps
    // wrapped in g can be skipped; an error in the lines between them reaches the caller in either
    // mode.
    auto& app = context::mApp::Current();
    // Outside debugging a failing step is abandoned and the next one runs.
    Guard g = app.ModoDepuracion ? Guard::Off() : Guard::Skipping();

    auto dialog = std::make_shared<OrigenFilas>();
    dialog->AncColS = fAncCol;
    dialog->ParteIni = fParIni;
    g([&] { dialog->ColDep = runtime::CByte(Variant(fColDep)); });  // outside 0..255 it stays 0
    dialog->ValorDev.clear();
    dialog->DevolvioDato = false;
    dialog->datOrigen = std::make_shared<ado::Recordset>();
    // The cursor location has to be chosen before Open. A client cursor holds the rows locally,
    // which gives RecordCount a real figure for the test and for NumReg below.
    dialog->datOrigen->CursorLocation(ado::adUseClient);

    app.UltimaConsulta = fSQL;

    if (TipoRS == "UBOUND") {
        // RsFree replaces the record set made above. If it fails and is skipped, the closed one
        // stays in place and the state test below ends the call with false.
        g([&] { dialog->datOrigen = RsFree(DefRS, DefDatos); });
    } else {
        // Leaves before NumReg and fValDev are written, so the caller's values stay as they were.
        if (fSQL.empty()) return false;
        g([&] {
            dialog->datOrigen->Open(runtime::LCase(fSQL), app.CN, ado::adOpenStatic, ado::adLockOptimistic, -1);
        });
    }

    // Bound only now, because the in-memory branch may have swapped the pointer.
    ado::Recordset& rs = *dialog->datOrigen;
    // The state is tested first, since a closed record set raises when asked for its count.
    if (rs.State() != ado::adStateOpen || rs.RecordCount() == 0) {
        NumReg = 0;
        fValDev = Variant(std::string());
        if (rs.State() == ado::adStateOpen) rs.Close();
        return false;
    }

    // Taken before the dialog runs, so it tells how many rows were offered whatever the dialog
    // does to the set.
    NumReg = rs.RecordCount();
    g([&] { app.UI().ShowModal(*dialog); });

    bool chosen = false;
    if (dialog->DevolvioDato) {
        fValDev = Variant(dialog->ValorDev);
        chosen = true;
        Registro = dialog->RegOF;
        // Index 1 is the second column, read from the row that is current after the dialog. This
        // must precede the Close below; if the step is skipped, Descripcion keeps its old text.
        g([&] {
            if (rs.Fields()->Count() > 1) {
                const Variant& second = rs.Value(1);
                if (!second.IsNull()) Descripcion = runtime::CStr(second);
            }
        });
    }

    if (!dialog->Descargado) {
        // Closing and unloading are separate steps, so a skipped failure in Close does not prevent
        // Unload.
        g([&] {
            if (rs.State() == ado::adStateOpen) rs.Close();
        });
        g([&] { dialog->Unload(); });
    }
    return chosen;
}

// The shorter forms call one another, each adding local variables for the results its caller did
// not ask for; those are dropped on return.
bool QuilRutinas::Escoger(std::string& fAncCol, const std::string& fParIni, std::int32_t& fColDep,
                          Variant& fValDev, std::string& fSQL) const {
    std::string descripcion;
    return Escoger(fAncCol, fParIni, fColDep, fValDev, fSQL, descripcion);
}

bool QuilRutinas::Escoger(std::string& fAncCol, const std::string& fParIni, std::int32_t& fColDep,
                          Variant& fValDev, std::string& fSQL, std::string& Descripcion) const {
    std::string registro;
    std::int32_t numReg = 0;
    return Escoger(fAncCol, fParIni, fColDep, fValDev, fSQL, Descripcion, registro, numReg);
}

bool QuilRutinas::Escoger(std::string& fAncCol, const std::string& fParIni, std::int32_t& fColDep,
                          Variant& fValDev, std::string& fSQL, std::string& Descripcion, std::string& Registro,
                          std::int32_t& NumReg) const {
    std::string defRS;
    std::string defDatos;
    // "BOUND" differs from "UBOUND", so the query branch runs and the two empty texts never reach
    // RsFree.
    return Escoger(fAncCol, fParIni, fColDep, fValDev, fSQL, Descripcion, Registro, NumReg, "BOUND", defRS, defDatos);
}

} // namespace velmora::util
