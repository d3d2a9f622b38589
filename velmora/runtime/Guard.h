#pragma once
// Guard is the error handling of the library's procedures that answer a run-time error with a prompt
// (abandon the procedure, run the failing statement again, or go on with the next one) or that skip
// a failing step. The procedure creates one Guard on its stack and runs each statement of its
// algorithm through it:
//
//     Guard g = debug ? Guard::Off() : Guard::Prompting(ask);
//     g([&] { step1(); });
//     g([&] { step2(); });
//     if (g.aborted()) return result;
//
// A Guard is a local helper of one procedure run, not an object a host holds.
//
// Modes:
//   Off        the steps run bare; their errors reach the caller (the debug switch is on).
//   Prompting  on a runtime::Error from a step, the error is recorded in Err::Current() and `ask`
//              is called with it; its answer decides: Retry (4) runs the same step again, Ignore (5)
//              abandons the step and goes on (the call returns), Abort (3) abandons the step and
//              makes this and every later call a no-op, with aborted() true. Any other answer is
//              taken as Abort: the library's prompts only offer these three, so an unknown answer
//              means the prompt was closed in some other way, and stopping is the safe reading.
//   Skipping   on a runtime::Error the error is recorded in Err::Current(), the step is abandoned
//              and the next call runs (no prompt).
// Only runtime::Error is handled; any other exception goes through to the caller untouched, and so
// does an exception thrown by `ask` itself. The Guard never clears Err::Current(): after a handled
// error it still describes the last error caught until someone clears it.
//
// Answers are the message box codes (ui's vbAbort, vbRetry, vbIgnore); a prompt that offers other
// choices (the option message box returns a button index) maps them onto these in its `ask`.
#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "velmora/runtime/Error.h"

namespace velmora::runtime {

class Guard {
public:
    // The answers `ask` returns (the message box's answer codes).
    static constexpr int Abort = 3;
    static constexpr int Retry = 4;
    static constexpr int Ignore = 5;

    enum class Mode { Off, Prompting, Skipping };

    // Shows the prompt for an error and returns the user's answer.
    using Ask = std::function<int(const Error&)>;

    // Steps run bare; errors reach the caller.
    static Guard Off() { return Guard(Mode::Off, nullptr); }
    // Errors are recorded and answered by `ask` (which must not be empty).
    static Guard Prompting(Ask ask);
    // Errors are recorded and the failing step is abandoned.
    static Guard Skipping() { return Guard(Mode::Skipping, nullptr); }

    // Runs one step (any callable taking no arguments).
    // For a step returning void: true when the step ran to its end (at the first try or after
    // retries), false when it was abandoned (Ignore, Abort, Skipping) or not run because the guard
    // had aborted.
    // For a step returning a value: that value when the step ran to its end, std::nullopt
    // otherwise. (A step returning bool gives std::optional<bool>: test has_value() for
    // "completed" and the value for the step's own result.)
    template <class F>
        requires std::invocable<F&>
    auto operator()(F&& step) {
        using R = std::invoke_result_t<F&>;
        if constexpr (std::is_void_v<R>) {
            return Run(&Invoke<F>, const_cast<void*>(static_cast<const void*>(std::addressof(step))));
        } else {
            using Value = std::remove_cvref_t<R>;
            struct Context {
                std::remove_reference_t<F>* step;
                std::optional<Value> out;
            } context{std::addressof(step), std::nullopt};
            Run([](void* p) {
                auto* c = static_cast<Context*>(p);
                c->out.emplace(std::invoke(*c->step));
            }, &context);
            return std::move(context.out);
        }
    }

    // True once an answer stopped the procedure; every later call is then a no-op.
    bool aborted() const noexcept { return aborted_; }
    // The last answer `ask` returned (the raw code, also when it was an unknown one), 0 if the guard
    // has not asked yet.
    int lastAnswer() const noexcept { return lastAnswer_; }
    // Number of errors the guard has handled (each retry that fails again counts).
    int errorsHandled() const noexcept { return errors_; }
    Mode mode() const noexcept { return mode_; }

private:
    Guard(Mode mode, Ask ask) : mode_(mode), ask_(std::move(ask)) {}

    template <class F>
    static void Invoke(void* step) {
        std::invoke(*static_cast<std::remove_reference_t<F>*>(step));
    }
    // Runs `thunk(context)` under the guard's mode; true when it ran to its end.
    bool Run(void (*thunk)(void*), void* context);

    Mode mode_;
    Ask ask_;
    bool aborted_ = false;
    int lastAnswer_ = 0;
    int errors_ = 0;
};

} // namespace velmora::runtime
