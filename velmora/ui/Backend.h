#pragma once
// Backend is what the library calls for everything it shows: the standard message box and the
// screen's mouse pointer (and, later, the modal dialogs). The library-wide state of a thread holds
// the backend in use (a std::shared_ptr); a host chooses one of the renderings: scripted (answers
// queued in advance and a transcript, for tests and automation), console (a terminal), or a window
// toolkit. This interface depends on nothing but runtime.
//
// A backend implements ShowMessage (and may react to mouse pointer changes); the public members
// resolve the defaults, check the arguments and the backend's answer, so every rendering behaves the
// same towards the library. The static helpers describe the button sets and are shared by the
// renderings.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/runtime/Object.h"
#include "velmora/ui/MousePointerEnums.h"
#include "velmora/ui/MsgBoxEnums.h"

namespace velmora::util {
class FrmMsgBox;
class OutSQL;
class OrigenFilas;
}

namespace velmora::ui {

class Backend : public runtime::Object {
public:
    // The title a message gets when its caller gives none (the component's own title).
    static constexpr std::string_view DefaultTitle = "Velmora";

    // One message as the backend receives it.
    struct MessageRequest {
        std::string prompt;
        std::int32_t buttons = vbOKOnly;  // the whole style: set, icon, default button, flags
        std::string title;                // already resolved: never empty
        std::string helpFile;             // "" when none
        std::int32_t helpContext = 0;     // 0 when none
    };

    ~Backend() override = default;

    std::string TypeName() const override { return "Backend"; }

    // Shows a message and returns the answer (vbOK .. vbNo), one the button set offers. An empty
    // title is replaced by DefaultTitle. `buttons` is a VbMsgBoxStyle combination; a button set
    // other than vbOKOnly .. vbRetryCancel raises error 5 before anything is shown. The help button
    // flag and the help file and context are passed on to the backend, which may ignore them (a
    // help button never closes the message). Errors of the backend (such as the scripted backend's
    // refusal to invent an answer) reach the caller; an answer the set does not offer raises error
    // 5.
    int MsgBox(const std::string& prompt, int buttons = vbOKOnly, const std::string& title = "");
    int MsgBox(const std::string& prompt, int buttons, const std::string& title, const std::string& helpFile,
               int helpContext);

    // The screen's mouse pointer (a MousePointerConstants code; vbDefault at first).
    int MousePointer() const noexcept { return pointer_; }
    // Sets the mouse pointer; the backend shows it if it can. A code that is not one of
    // MousePointerConstants raises error 380 (invalid property value) and changes nothing.
    void MousePointer(int pointer);

    // Modal dialogs. The rendering loads and activates the dialog model, delivers the user's actions
    // to the model's event handlers, and returns when the model has hidden or unloaded itself (the
    // end of the modal display). `owner` is the owner window (nullptr: none). The models live in
    // velmora/util and are named here by forward declaration only, so this header keeps depending
    // on runtime alone. A rendering that cannot show a dialog raises error 438.
    void ShowModal(util::FrmMsgBox& dialog, const runtime::ObjectPtr& owner = nullptr) { ShowDialog(dialog, owner); }
    void ShowModal(util::OutSQL& dialog) { ShowDialog(dialog); }
    void ShowModal(util::OrigenFilas& dialog) { ShowDialog(dialog); }

    // The answers a style's button set offers, in the order the buttons show (vbOKOnly: OK;
    // vbAbortRetryIgnore: Abort, Retry, Ignore; ...). An unknown set raises error 5.
    static std::vector<int> AnswersOf(int buttons);
    // True when the style's button set offers `answer`.
    static bool Offers(int buttons, int answer);
    // The answer the Escape key gives: Cancel when the set has a Cancel button, OK for vbOKOnly,
    // none for vbYesNo and vbAbortRetryIgnore (Escape does nothing there).
    static std::optional<int> EscapeAnswerOf(int buttons);
    // The answer of the default button (vbDefaultButton1 .. 4); a default button the set does not
    // have (vbDefaultButton3 on vbOKCancel) falls back to the first button.
    static int DefaultAnswerOf(int buttons);
    // The caption of an answer's button: "OK", "Cancel", "Abort", "Retry", "Ignore", "Yes", "No";
    // "" for a code that is not an answer.
    static std::string_view CaptionOf(int answer) noexcept;

protected:
    Backend() = default;
    Backend(const Backend&) = default;
    Backend& operator=(const Backend&) = default;

    // Shows one message and returns the answer the user gave. Called only with a valid button set;
    // it may raise runtime::Error when it cannot get an answer.
    virtual int ShowMessage(const MessageRequest& request) = 0;
    // Shows a new mouse pointer (already stored and checked). The default does nothing.
    virtual void ShowMousePointer(int pointer);
    // The renderings of the dialogs; the defaults raise error 438 naming the backend and dialog.
    virtual void ShowDialog(util::FrmMsgBox& dialog, const runtime::ObjectPtr& owner);
    virtual void ShowDialog(util::OutSQL& dialog);
    virtual void ShowDialog(util::OrigenFilas& dialog);

private:
    int pointer_ = vbDefault;
};

} // namespace velmora::ui
