/*
 * Builds a row of equal-width buttons from an option text, sizes the dialog around them and
 * records which one was pressed. Load creates and measures the buttons, Activate then hands out
 * the default, cancel and focus roles, and Boton_Click stores its index and hides the dialog,
 * which ends Showing. Unload marks the dialog as gone and lets a later Load build it again. The
 * focus is dropped on hiding, so Activate has to run again after the dialog is shown anew.
 */
#include "velmora/util/FrmMsgBox.h"

#include <algorithm>

#include "velmora/companion/DepuracionGral.h"
#include "velmora/context/mApp.h"
#include "velmora/runtime/Error.h"
#include "velmora/runtime/Guard.h"
#include "velmora/runtime/Text.h"
#include "velmora/ui/Backend.h"
#include "velmora/util/QuilRutinas.h"

namespace velmora::util {

using runtime::Error;

namespace {

// The most buttons the dialog makes; the last piece keeps the rest of the option text.
constexpr int MaxButtons = 7;

std::string ElementText(int index) { return "Control array element '" + std::to_string(index) + "' doesn't exist"; }

} // namespace

void FrmMsgBox::Initialize() { Sen_SQL.clear(); }

void FrmMsgBox::Load() {
    if (loaded_) return;
    Descargado = false;

    // The limit of seven applies to the option text alone, not to the title used in its place.
    const std::vector<std::string> pieces =
        MsgBotones.empty() ? runtime::Split(ui::Backend::DefaultTitle, ",")
                           : runtime::Split(MsgBotones, ";", MaxButtons);

    if (!Sen_SQL.empty()) cmdLogo.Enabled = true;
    Caption = TituloDlg;
    MsgDlg.Caption = MensajeDlg;

    if (AncBoton < 0)
        throw Error(InvalidPropertyValue, "Invalid property value",
                    "FrmMsgBox.Load: " + std::to_string(AncBoton) + " twips is no button width");

    // Buttons made so far by this loading; button 0 is the designed one.
    int made = 0;
    for (const std::string& piece : pieces) {
        if (piece.empty()) break;
        if (made > 0) {
            // Copied by value before the vector grows, since push_back may move the elements.
            // Button 0 already carries this loading's width and caption; both are set again below.
            Control copy = Boton[0];
            copy.Visible = false;  // a new element of a control array starts hidden
            copy.Default = false;
            copy.Cancel = false;
            // With AncBoton 1500 the left edges run 120, 1920, 3720.
            copy.Left = Boton[made - 1].Left + AncBoton + ButtonGap;
            // A dialog loaded earlier may still hold buttons from that loading; they are
            // overwritten in place.
            if (static_cast<int>(Boton.size()) > made)
                Boton[made] = copy;
            else
                Boton.push_back(copy);
        }
        Control& b = Boton[made];
        b.Width = AncBoton;
        b.Caption = piece;
        b.Visible = true;
        ++made;
    }
    if (made == 0)
        throw Error(ControlArrayElementMissing, ElementText(-1),
                    "FrmMsgBox.Load: the option text \"" + MsgBotones +
                        "\" begins with an empty caption, so there is no button to measure the dialog by");
    // Drops buttons left by an earlier, longer option text, so that back() is the last button of
    // this loading.
    Boton.resize(static_cast<std::size_t>(made));

    const Control& last = Boton.back();
    // Three buttons of 1500 give a frame of 3720 + 1500 + 200 = 5420, a message of 5420 - 1815 =
    // 3605 and a form of 5720.
    FraBotones.Width = last.Left + last.Width + FrameMargin;
    ShapeBt.Width = FraBotones.Width;
    MsgDlg.Width = std::max<std::int32_t>(0, FraBotones.Width - cmdLogo.Width);
    Width = FraBotones.Width + FormMargin;

    // Set last, so an error above leaves the dialog not loaded and Load can be called again.
    loaded_ = true;
}

void FrmMsgBox::Show() {
    Load();
    visible_ = true;
}

void FrmMsgBox::Hide() {
    visible_ = false;
    focus_.reset();
}

void FrmMsgBox::SetFocus(int Index) {
    if (Index < 0 || Index >= Botones())
        throw Error::Runtime(runtime::err::SubscriptOutOfRange,
                             "FrmMsgBox.SetFocus: there is no button " + std::to_string(Index));
    const Control& b = Boton[static_cast<std::size_t>(Index)];
    if (!Showing() || !b.Visible || !b.Enabled)
        throw Error::Runtime(runtime::err::InvalidProcedureCall,
                             "FrmMsgBox.SetFocus: button " + std::to_string(Index) +
                                 (!Showing() ? " cannot take the focus while the dialog is not shown"
                                             : " cannot take the focus while it is hidden or disabled"));
    focus_ = Index;
}

void FrmMsgBox::Activate() {
    runtime::Guard g = context::mApp::Current().DepuracionGral().EnDepuracion() ? runtime::Guard::Off()
                                                                               : runtime::Guard::Skipping();
    for (int i = 0; i < Botones(); ++i) {
        if (i == IdxDefault) {
            g([&] {
                // Clearing the whole row first keeps a single default button when the dialog is
                // activated again with another IdxDefault.
                for (auto& b : Boton) b.Default = false;
                Boton[static_cast<std::size_t>(i)].Default = true;
            });
            // Guarded apart from the step above: outside debugging, a refused focus leaves the
            // default button set and the cancel button is still handled.
            g([&] { SetFocus(i); });
        }
        if (i == idxCancel) {
            g([&] {
                for (auto& b : Boton) b.Cancel = false;
                Boton[static_cast<std::size_t>(i)].Cancel = true;
            });
        }
    }
}

void FrmMsgBox::Boton_Click(int Index) {
    // Stored before hiding, because hiding ends the modal display and the caller then reads the
    // result.
    IdxBoton = static_cast<std::uint8_t>(Index);
    Hide();
}

void FrmMsgBox::cmdLogo_Click() {
    if (!Sen_SQL.empty()) {
        QuilRutinas q;
        q.VerSQL(Sen_SQL);
    }
}

void FrmMsgBox::QueryUnload(int&, int) {}

void FrmMsgBox::Unload(int UnloadMode) {
    if (!loaded_) return;
    int cancel = 0;
    QueryUnload(cancel, UnloadMode);
    // A refusal leaves the dialog loaded and shown, with Descargado unchanged.
    if (cancel != 0) return;
    Descargado = true;  // the Unload event
    Hide();
    loaded_ = false;
}

std::optional<int> FrmMsgBox::DefaultButton() const {
    for (int i = 0; i < Botones(); ++i)
        if (Boton[static_cast<std::size_t>(i)].Default) return i;
    return std::nullopt;
}

std::optional<int> FrmMsgBox::CancelButton() const {
    for (int i = 0; i < Botones(); ++i)
        if (Boton[static_cast<std::size_t>(i)].Cancel) return i;
    return std::nullopt;
}

} // namespace velmora::util
