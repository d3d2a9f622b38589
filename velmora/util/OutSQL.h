#pragma once
// OutSQL is the SQL viewer: a small modal window that shows a statement (or any text) in an
// editable multi-line text box so that the user can read, select and copy it, with one "Aceptar"
// button. It is a model without a toolkit: its members, the geometry of each element in twips and
// its event handlers; a UI backend renders it (ui::Backend::ShowModal) and delivers the user's
// actions. While it is loaded the screen shows the default arrow pointer; unloading puts back the
// pointer the caller had (an hourglass, typically). QuilRutinas::VerSQL creates one for each call
// (the option message box's picture button goes through it), shows it and unloads it; whoever
// creates it owns it (a std::shared_ptr).
//
// A rendering shows the viewer in this order:
//     viewer.Load();      // remembers the pointer, shows the arrow, fills the text box
//     viewer.Show();
//     while (viewer.Showing()) { deliver the next user action to a handler }
// The mouse pointer is the screen's: the backend in use (context::mApp::Current().UI()); loading
// and unloading raise error 91 when no backend is set.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "velmora/runtime/Object.h"

namespace velmora::util {

class OutSQL : public runtime::Object {
public:
    // One element of the viewer: position and size in twips (inside the frame for the button and
    // the shape), caption or text, and the states a rendering shows.
    struct Control {
        Control() = default;
        // An element placed at (left, top), width x height, with a caption.
        Control(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height, std::string caption = {})
            : Left(left), Top(top), Width(width), Height(height), Caption(std::move(caption)) {}

        std::int32_t Left = 0;
        std::int32_t Top = 0;
        std::int32_t Width = 0;
        std::int32_t Height = 0;
        std::string Caption;   // buttons
        bool Visible = true;
        bool Enabled = true;
        bool Default = false;  // buttons: answers Enter
        bool Cancel = false;   // buttons: answers Escape
        std::string Text;      // the text box: its text, line breaks as they are
    };

    // Why the viewer is unloaded (the platform's QueryUnload codes).
    static constexpr int vbFormControlMenu = 0;  // the window's close box
    static constexpr int vbFormCode = 1;         // the program unloaded it

    // Design of the form: a fixed dialog border with its close box, no minimise or maximise
    // button, not shown in the task bar, 7350 x 4080, captioned "Cadena SQL".
    static constexpr std::int32_t DesignWidth = 7350;
    static constexpr std::int32_t DesignHeight = 4080;
    static constexpr bool ControlBox = true;
    static constexpr bool MinButton = false;
    static constexpr bool MaxButton = false;
    static constexpr bool ShowInTaskbar = false;

    // --- Dialog state -------------------------------------------------------------------------
    std::string Sentencia;          // the text shown; set before the viewer is shown
    bool Descargado = false;        // True once the viewer has been unloaded
    std::int16_t PunteroMouse = 0;  // the screen's mouse pointer when the viewer loaded

    // --- The form and its elements (geometry in twips) ---------------------------------------
    std::string Caption = "Cadena SQL";
    std::int32_t Width = DesignWidth;
    std::int32_t Height = DesignHeight;
    // The multi-line text box at (120, 120), 7095 x 3015: editable, and nothing typed into it is
    // returned.
    Control TxtSQL{120, 120, 7095, 3015};
    static constexpr bool TxtSQLMultiLine = true;
    // The borderless frame at (0, 3240), 7335 x 885.
    Control FraBotones{0, 3240, 7335, 885};
    // The buttons (a control array of one element, index 0): "Aceptar" at (4800, 120) in the
    // frame, 2175 x 495; it answers Enter and Escape.
    std::vector<Control> OKButton{[] {
        Control ok(4800, 120, 2175, 495, "Aceptar");
        ok.Default = true;
        ok.Cancel = true;
        return ok;
    }()};
    // The rounded rectangle behind the button (border in the system's desktop colour), at (120, 0)
    // in the frame, 7095 x 735.
    Control ShapeBt{120, 0, 7095, 735};

    std::string TypeName() const override { return "OutSQL"; }

    // --- Event handlers and the acts that raise them ------------------------------------------

    // Loads the viewer (nothing when it is loaded already): PunteroMouse = the screen's current
    // pointer, the screen's pointer becomes the default arrow (vbDefault), Descargado = False and
    // the text box gets Sentencia. Errors reach the caller (91 without a UI backend).
    void Load();

    // The window appears; Showing() becomes true. A viewer that is not loaded is loaded first.
    void Show();
    // The viewer is no longer shown, which ends the modal display; it stays loaded.
    void Hide();

    // Button `Index` was pressed (the only one is 0, "Aceptar"): the viewer unloads.
    void OKButton_Click(int Index);

    // The QueryUnload event, raised before the viewer unloads: sets Cancel to refuse. The viewer
    // never refuses.
    void QueryUnload(int& Cancel, int UnloadMode);

    // Unloads the viewer (nothing when it is not loaded): raises QueryUnload with the cause
    // (vbFormControlMenu for the close box, vbFormCode when the program unloads it); unless that
    // refused, the viewer's Unload event puts the screen's pointer back to PunteroMouse and sets
    // Descargado = True, and the viewer is hidden and no longer loaded. Errors of the backend
    // reach the caller (the viewer then stays loaded).
    void Unload(int UnloadMode = vbFormCode);

    // --- What a rendering needs to know -------------------------------------------------------

    bool Loaded() const noexcept { return loaded_; }
    // True while the viewer is loaded and shown: the modal display goes on.
    bool Showing() const noexcept { return loaded_ && visible_; }
    // The default button (answers Enter) and the cancel button (answers Escape), none when no
    // button has that role.
    std::optional<int> DefaultButton() const;
    std::optional<int> CancelButton() const;

private:
    bool loaded_ = false;
    bool visible_ = false;
};

} // namespace velmora::util
