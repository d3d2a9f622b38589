#pragma once
// FrmMsgBox is the option message box: a caption, a message, a row of up to seven equal-width
// buttons whose captions come from an option text ("Reparar; Ignorar; Salir"), and a picture
// button that opens an SQL text in the viewer (OutSQL). It is a model without a toolkit: its
// members, the geometry of each element in twips (as designed, and as loading resizes it) and its
// event handlers; a UI backend renders it (ui::Backend::ShowModal) and delivers the user's actions
// to the handlers. QuilRutinas::MsgMio creates one for each call, sets its dialog state, shows it
// and unloads it; nothing survives the call. Whoever creates it owns it (a std::shared_ptr).
//
// A rendering shows the dialog in this order:
//     dialog.Load();      // creates and places the buttons (errors reach the caller)
//     dialog.Show();      // the window is on screen
//     dialog.Activate();  // default, cancel and focus
//     while (dialog.Showing()) { deliver the next user action to a handler }
// and activates it again (Activate) whenever it becomes the active window anew, as after the SQL
// viewer it opened has closed. The modal display ends when a button hid the dialog or the dialog
// was unloaded (the close box).
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "velmora/runtime/Object.h"

namespace velmora::util {

class FrmMsgBox : public runtime::Object {
public:
    // One element of the dialog: position and size in twips (inside the frame for the buttons and
    // the shape, inside the form for the rest), caption, and the states a rendering shows.
    struct Control {
        Control() = default;
        // An element placed at (left, top), width x height, with a caption, visible.
        Control(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height, std::string caption = {},
                bool enabled = true)
            : Left(left), Top(top), Width(width), Height(height), Caption(std::move(caption)), Enabled(enabled) {}

        std::int32_t Left = 0;
        std::int32_t Top = 0;
        std::int32_t Width = 0;
        std::int32_t Height = 0;
        std::string Caption;
        bool Visible = true;
        bool Enabled = true;
        bool Default = false;  // buttons: answers Enter (at most one button of the dialog)
        bool Cancel = false;   // buttons: answers Escape (at most one button of the dialog)
    };

    // Why the dialog is unloaded (the platform's QueryUnload codes).
    static constexpr int vbFormControlMenu = 0;  // the window's close box (closed by the system)
    static constexpr int vbFormCode = 1;         // the program unloaded it

    // Design of the form: a fixed dialog border, no control box, no minimise or maximise button,
    // not shown in the task bar, centred on its owner.
    static constexpr std::int32_t DesignWidth = 6780;
    static constexpr std::int32_t DesignHeight = 2925;
    static constexpr bool ControlBox = false;
    static constexpr bool MinButton = false;
    static constexpr bool MaxButton = false;
    static constexpr bool ShowInTaskbar = false;
    static constexpr bool CenterOwner = true;
    // Spacing the loading leaves between two buttons, after the last button inside the frame, and
    // after the frame inside the form.
    static constexpr std::int32_t ButtonGap = 300;
    static constexpr std::int32_t FrameMargin = 200;
    static constexpr std::int32_t FormMargin = 300;
    // Width of the buttons when the caller gives none (MsgMio's AnchoBoton 0).
    static constexpr std::int16_t DefaultButtonWidth = 1500;
    // Runtime errors of the platform's controls, not among runtime::Error's standard texts.
    static constexpr std::int32_t ControlArrayElementMissing = 340;
    static constexpr std::int32_t InvalidPropertyValue = 380;

    // --- Dialog state, set before the dialog is shown ----------------------------------------
    std::string TituloDlg;          // caption of the dialog
    std::string MensajeDlg;         // message text
    std::string MsgBotones;         // option text: captions separated by ";"
    std::uint8_t IdxDefault = 0;    // the button that answers Enter and gets the focus
    std::uint8_t idxCancel = 0;     // the button that answers Escape
    std::int16_t AncBoton = 0;      // width of every button, in twips
    std::string Sen_SQL;            // SQL text offered through cmdLogo; empty at creation
    // --- Results -------------------------------------------------------------------------------
    std::uint8_t IdxBoton = 0;      // the button pressed
    bool Descargado = false;        // True once the dialog has been unloaded

    // --- The form and its elements (geometry in twips) ---------------------------------------
    std::string Caption;                  // the window's caption; TituloDlg once loaded
    std::int32_t Width = DesignWidth;     // the loading makes it fit the buttons
    std::int32_t Height = DesignHeight;   // never changes
    std::int32_t HelpContextID = 0;       // help context of the dialog, 0 when none
    // The picture button (graphical, a logo picture for the enabled and disabled states) at (0, 0),
    // 1815 x 1815; enabled by the loading when Sen_SQL is not empty.
    Control cmdLogo{0, 0, 1815, 1815, "", false};
    // The message label at (1920, 120), 4695 x 1695; a long message wraps inside it.
    Control MsgDlg{1920, 120, 4695, 1695};
    // The borderless frame holding the buttons, at (120, 1800), 6495 x 1005.
    Control FraBotones{120, 1800, 6495, 1005};
    // The buttons (a control array). Before loading only element 0 exists, as designed: at
    // (120, 240) in the frame, 2175 x 615, captioned "Aceptar". The loading makes one button per
    // option, numbered from 0 in the order of the options.
    std::vector<Control> Boton{Control(120, 240, 2175, 615, "Aceptar")};
    // The rounded rectangle drawn behind the buttons (its border in the system's desktop colour),
    // at (0, 120) in the frame, 6255 x 855; it takes the frame's width.
    Control ShapeBt{0, 120, 6255, 855};
    // An empty stretched image at the top left, 1095 x 1095, which the dialog never uses. (The
    // form's image list, which holds pictures and shows nothing, has no role either.)
    Control Image1{0, 0, 1095, 1095};

    // A new dialog: runs Initialize.
    FrmMsgBox() { Initialize(); }

    std::string TypeName() const override { return "FrmMsgBox"; }

    // --- Event handlers and the acts that raise them ------------------------------------------

    // The Initialize event, run once at creation: Sen_SQL is empty.
    void Initialize();

    // Loads the dialog (nothing when it is loaded already): Descargado = False; the captions come
    // from MsgBotones split at ";" into at most 7 pieces (the seventh keeps the rest of the text),
    // pieces not trimmed, or, when MsgBotones is empty, from the component's title split at ",";
    // cmdLogo is enabled when Sen_SQL is not empty; the form's caption becomes TituloDlg and the
    // message label's MensajeDlg. One button per piece up to the first empty piece: button 0 is the
    // designed one, button i is a copy of button 0 whose left edge is button i - 1's plus AncBoton
    // plus 300; every button gets the width AncBoton, its piece as caption, and is made visible.
    // Then, with L the last button: the frame's width = L's left edge + its width + 200, the
    // shape's width = the frame's, the message's width = the frame's - cmdLogo's (never below 0),
    // the form's width = the frame's + 300; heights do not change.
    // Errors reach the caller and leave the dialog not loaded: a first piece that is empty leaves
    // no button to measure (error 340, control array element '-1' doesn't exist); a negative
    // AncBoton is no width (error 380, invalid property value).
    void Load();

    // The window appears (the rendering calls it once the dialog is loaded); Showing() becomes
    // true. A dialog that is not loaded is loaded first.
    void Show();
    // The dialog is no longer shown, which ends the modal display; it stays loaded.
    void Hide();

    // The Activate event (each time the dialog becomes the active window): button IdxDefault
    // becomes the default button and gets the focus, button idxCancel the cancel button; an index
    // with no button has no effect. Each of these statements may fail (the focus cannot go to a
    // button of a dialog not shown, error 5); unless the companion DepuracionGral.EnDepuracion
    // answers True the failing statement is skipped (recorded in runtime::Err) and the next runs;
    // while debugging the error reaches the caller.
    void Activate();

    // Button `Index` was pressed: IdxBoton = Index and the dialog is hidden. The rendering passes
    // only indexes of existing buttons.
    void Boton_Click(int Index);

    // The picture button was pressed: when Sen_SQL is not empty it is shown in the SQL viewer
    // (QuilRutinas::VerSQL, modal, over this dialog), which returns when the viewer closes. Errors
    // of the viewer reach the caller.
    void cmdLogo_Click();

    // The QueryUnload event, raised before the dialog unloads: sets Cancel to refuse. This dialog
    // never refuses.
    void QueryUnload(int& Cancel, int UnloadMode);

    // Unloads the dialog (nothing when it is not loaded): raises QueryUnload with the cause
    // (vbFormControlMenu for the close box, vbFormCode when the program unloads it); unless that
    // refused, the dialog's Unload event sets Descargado = True, and the dialog is hidden and no
    // longer loaded. Its state members and geometry stay readable.
    void Unload(int UnloadMode = vbFormCode);

    // Gives the focus to button `Index`: error 9 when there is no such button, error 5 when the
    // dialog is not shown or the button is hidden or disabled.
    void SetFocus(int Index);

    // --- What a rendering needs to know -------------------------------------------------------

    bool Loaded() const noexcept { return loaded_; }
    // True while the dialog is loaded and shown: the modal display goes on.
    bool Showing() const noexcept { return loaded_ && visible_; }
    // The default button (answers Enter) and the cancel button (answers Escape); none when no
    // button has that role.
    std::optional<int> DefaultButton() const;
    std::optional<int> CancelButton() const;
    // The button that has the focus, none when no button has it.
    std::optional<int> FocusButton() const noexcept { return focus_; }
    // Number of buttons (the elements of Boton).
    int Botones() const noexcept { return static_cast<int>(Boton.size()); }

private:
    bool loaded_ = false;
    bool visible_ = false;
    std::optional<int> focus_;
};

} // namespace velmora::util
