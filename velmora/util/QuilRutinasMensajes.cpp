// The dialog services of QuilRutinas that show messages and texts: the option message box and the
// SQL viewer.
#include <memory>

#include "velmora/context/mApp.h"
#include "velmora/runtime/Conversions.h"
#include "velmora/ui/Backend.h"
#include "velmora/util/FrmMsgBox.h"
#include "velmora/util/OutSQL.h"
#include "velmora/util/QuilRutinas.h"

namespace velmora::util {

std::uint8_t QuilRutinas::MsgMio(const std::string& MsgTitulo, const std::string& MsgDescripcion,
                                 const runtime::Variant& MsgOpciones, std::uint8_t IdxEnter,
                                 std::uint8_t IdxEscape, std::int16_t AnchoBoton, const runtime::ObjectPtr& FormCall,
                                 std::int32_t ContextoAyuda, const std::string& Sentencia) const {
    auto dialog = std::make_shared<FrmMsgBox>();
    dialog->TituloDlg = MsgTitulo;
    dialog->MensajeDlg = MsgDescripcion;
    dialog->MsgBotones = runtime::CStr(MsgOpciones);
    dialog->IdxDefault = IdxEnter;
    dialog->idxCancel = IdxEscape;
    dialog->AncBoton = AnchoBoton == 0 ? FrmMsgBox::DefaultButtonWidth : AnchoBoton;
    dialog->Sen_SQL = Sentencia;
    if (ContextoAyuda != 0) dialog->HelpContextID = ContextoAyuda;

    try {
        context::mApp::Current().UI().ShowModal(*dialog, FormCall);
    } catch (...) {
        // The dialog was made for this call alone: it does not outlive an error.
        if (dialog->Loaded()) dialog->Unload();
        throw;
    }

    std::uint8_t answer = 0;
    if (dialog->Descargado) {
        answer = IdxEscape;
    } else {
        answer = dialog->IdxBoton;
        dialog->Unload();
    }
    return answer;
}

void QuilRutinas::VerSQL(const std::string& Sentencia) const {
    auto viewer = std::make_shared<OutSQL>();
    viewer->Sentencia = Sentencia;
    try {
        context::mApp::Current().UI().ShowModal(*viewer);
    } catch (...) {
        // Unloading puts the caller's mouse pointer back, also when the display ended in an error.
        if (viewer->Loaded()) {
            try {
                viewer->Unload();
            } catch (...) {
                // The first error is the one the caller hears about.
            }
        }
        throw;
    }
    if (!viewer->Descargado) viewer->Unload();
}

} // namespace velmora::util
