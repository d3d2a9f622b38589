#pragma once
// ScriptedBackend is the rendering for tests and automation: the answers the user would give are
// queued in advance, each message takes the next one, and everything shown is kept in a transcript
// that a test can inspect or print. It never invents an answer: a message with no answer queued,
// or with a queued answer its buttons do not offer, raises a runtime::Error (still recorded in the
// transcript, with no answer), so a test that forgot an answer fails loudly instead of passing by
// accident. It also records every mouse pointer the library sets. A test (or the command-line host)
// creates it, installs it as the backend in use and keeps a shared_ptr to read the transcript.
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/ui/Backend.h"

namespace velmora::ui::scripted {

class ScriptedBackend : public Backend {
public:
    // Error numbers of the refusals (library numbers; the description names the message).
    static constexpr std::int32_t NoAnswerQueued = 1001;
    static constexpr std::int32_t AnswerNotOffered = 1002;

    // One message as it was shown.
    struct Shown {
        std::string prompt;
        std::string title;             // resolved: the default title when the caller gave none
        std::int32_t buttons = 0;      // the whole style
        std::string helpFile;
        std::int32_t helpContext = 0;
        std::int32_t answer = 0;       // 0 when the backend refused to answer
    };

    ScriptedBackend() = default;

    std::string TypeName() const override { return "ScriptedBackend"; }

    // Queues the answer (a VbMsgBoxResult code) of a later message; answers are taken in the order
    // queued. Codes are checked only when a message takes them.
    void QueueAnswer(int answer);
    void QueueAnswers(std::initializer_list<int> answers);
    // Number of queued answers not yet taken.
    std::size_t PendingAnswers() const noexcept { return answers_.size(); }
    // Drops the queued answers.
    void ClearAnswers() noexcept { answers_.clear(); }

    // Every message shown since creation or the last Clear, in order.
    const std::vector<Shown>& Transcript() const noexcept { return transcript_; }
    // Every mouse pointer set since creation or the last Clear, in order (repeats included).
    const std::vector<int>& PointerHistory() const noexcept { return pointers_; }
    // Empties the transcript, the pointer history and the dialog log (queued answers and actions
    // stay).
    void Clear() noexcept;

    // The transcript as text, one line per message:
    //   [Title] prompt {Abort|Retry|Ignore; Critical} -> Retry
    // Line breaks inside the prompt or title show as "\n"; a refused message ends in "-> (no answer)".
    std::string TranscriptText() const;
    // One message in that form (without the line break).
    static std::string Describe(const Shown& shown);

    // --- Dialogs ----------------------------------------------------------------------------
    // Error number when a dialog waits for an action and none is queued.
    static constexpr std::int32_t NoActionQueued = 1003;

    // One user action on a modal dialog. Actions are taken in the order queued by whichever dialog
    // is showing: a dialog opened from another (the SQL viewer over the message box) takes the next
    // actions until it closes, then the outer dialog goes on.
    struct Action {
        enum class Kind {
            Click,     // press button `value` (the message box's Boton(value), the viewer's OK = 0)
            Logo,      // press the message box's picture button
            Enter,     // the Enter key
            Escape,    // the Escape key
            Close,     // the window's close box
            KeyDown,   // key code `value` with shift mask `shift` (the chooser's keys: arrows, F4...)
            KeyPress,  // typed character: `value` is its code point (8 is Backspace)
        };
        Kind kind = Kind::Enter;
        int value = 0;
        int shift = 0;
    };
    void QueueAction(Action action) { actions_.push_back(action); }
    void QueueClick(int button) { QueueAction({Action::Kind::Click, button, 0}); }
    void QueueLogo() { QueueAction({Action::Kind::Logo, 0, 0}); }
    void QueueEnter() { QueueAction({Action::Kind::Enter, 13, 0}); }
    void QueueEscape() { QueueAction({Action::Kind::Escape, 27, 0}); }
    void QueueClose() { QueueAction({Action::Kind::Close, 0, 0}); }
    void QueueKeyDown(int keyCode, int shift = 0) { QueueAction({Action::Kind::KeyDown, keyCode, shift}); }
    void QueueKeyPress(int character) { QueueAction({Action::Kind::KeyPress, character, 0}); }
    // One KeyPress per character (code point) of the UTF-8 text.
    void QueueTyping(std::string_view text);
    std::size_t PendingActions() const noexcept { return actions_.size(); }
    void ClearActions() noexcept { actions_.clear(); }

    // One dialog as it was shown: its kind ("FrmMsgBox", "OutSQL", "OrigenFilas") and what a person
    // would have seen, as lines of text (captions, message, buttons with their geometry, status
    // line, ...), recorded by the rendering of each dialog; `actions` lists what the script did.
    struct DialogShown {
        std::string kind;
        std::vector<std::string> lines;
        std::vector<std::string> actions;
    };
    const std::vector<DialogShown>& Dialogs() const noexcept { return dialogs_; }

protected:
    // Takes the next queued action for the dialog named `dialog`; raises NoActionQueued (the
    // description names the dialog) when there is none, so a script that forgot an action fails
    // instead of hanging.
    Action NextAction(std::string_view dialog);
    std::vector<DialogShown>& DialogLog() noexcept { return dialogs_; }
    void ShowDialog(util::FrmMsgBox& dialog, const runtime::ObjectPtr& owner) override;
    void ShowDialog(util::OutSQL& dialog) override;
    void ShowDialog(util::OrigenFilas& dialog) override;

    // Takes the next queued answer. Raises NoAnswerQueued when the queue is empty and
    // AnswerNotOffered when the set has no such button (that answer is used up).
    int ShowMessage(const MessageRequest& request) override;
    void ShowMousePointer(int pointer) override;

private:
    std::deque<int> answers_;
    std::deque<Action> actions_;
    std::vector<DialogShown> dialogs_;
    std::vector<Shown> transcript_;
    std::vector<int> pointers_;
};

} // namespace velmora::ui::scripted
