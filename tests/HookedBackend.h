#pragma once
// The scripted backend of the prompt tests, with a hook that runs while a message is showing,
// before the queued answer is taken (to mend the cause of an error before the answer Retry), and
// the transcript as one line per message.
#include <functional>
#include <string>
#include <vector>

#include "velmora/ui/scripted/ScriptedBackend.h"

namespace velmora::test {

class HookedBackend : public ui::scripted::ScriptedBackend {
public:
    std::function<void(const MessageRequest&)> WhileShowing;

    // The messages shown, one line each ("[Title] prompt {Buttons} -> Answer").
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (const auto& s : Transcript()) lines.push_back(Describe(s));
        return lines;
    }

protected:
    int ShowMessage(const MessageRequest& request) override {
        if (WhileShowing) WhileShowing(request);
        return ScriptedBackend::ShowMessage(request);
    }
};

} // namespace velmora::test
