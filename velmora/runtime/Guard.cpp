/*
 * Runs steps through a type-erased thunk, so the mode, retry and abort logic exists once for all
 * step types.
 */
#include "velmora/runtime/Guard.h"

#include "velmora/runtime/Err.h"

namespace velmora::runtime {

Guard Guard::Prompting(Ask ask) {
    // Calling an empty std::function throws std::bad_function_call, which Run does not catch, so
    // it is refused up front.
    if (!ask)
        throw Error(err::InvalidProcedureCall, Error::StandardDescription(err::InvalidProcedureCall),
                    "Guard::Prompting: no prompt function given");
    return Guard(Mode::Prompting, std::move(ask));
}

bool Guard::Run(void (*thunk)(void*), void* context) {
    if (aborted_) return false;
    if (mode_ == Mode::Off) {
        thunk(context);
        return true;
    }
    for (;;) {
        try {
            thunk(context);
            return true;
        } catch (const Error& e) {
            // Counted and recorded before ask_ runs, so both hold even if the prompt itself
            // throws.
            ++errors_;
            Err::Current().Set(e);
            if (mode_ == Mode::Skipping) return false;
            lastAnswer_ = ask_(e);
        }
        // Outside the handler, so that a retried step that fails again is handled afresh.
        if (lastAnswer_ == Retry) continue;
        if (lastAnswer_ != Ignore) aborted_ = true;
        return false;
    }
}

} // namespace velmora::runtime
