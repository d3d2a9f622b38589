/*
 * Plays the user's part from queues and keeps a record of what was shown. Message answers and
 * dialog actions wait in two separate queues, each taken from the front. ShowMessage logs the
 * message before it looks for an answer, so a refusal raises an error but leaves an entry whose
 * answer is 0. Describe and TranscriptText turn those entries into single lines, with line breaks
 * and tabs escaped so that one message never spreads over several.
 */
#include "velmora/ui/scripted/ScriptedBackend.h"

#include "velmora/runtime/Error.h"

namespace velmora::ui::scripted {

namespace {

// Text on one line: line breaks and tabs become their escapes.
std::string OneLine(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        default: out += c;
        }
    }
    return out;
}

std::string_view IconName(int buttons) {
    // The style packs the icon together with other settings, so it is masked out before comparing;
    // a style with no known icon gives an empty name, which Describe leaves out.
    switch (buttons & vbIconMask) {
    case vbCritical: return "Critical";
    case vbQuestion: return "Question";
    case vbExclamation: return "Exclamation";
    case vbInformation: return "Information";
    default: return "";
    }
}

std::string Quoted(std::string_view text) {
    std::string q = "\"";
    q += OneLine(text);
    q += '"';
    return q;
}

} // namespace

void ScriptedBackend::QueueAnswer(int answer) { answers_.push_back(answer); }

void ScriptedBackend::QueueAnswers(std::initializer_list<int> answers) {
    answers_.insert(answers_.end(), answers.begin(), answers.end());
}

void ScriptedBackend::Clear() noexcept {
    transcript_.clear();
    pointers_.clear();
    dialogs_.clear();
}

int ScriptedBackend::ShowMessage(const MessageRequest& request) {
    // The entry goes in with answer 0 and is completed only at the end. The reference stays valid
    // because nothing is added to the transcript in between.
    Shown& shown = transcript_.emplace_back(
        Shown{request.prompt, request.title, request.buttons, request.helpFile, request.helpContext, 0});
    if (answers_.empty()) {
        throw runtime::Error(NoAnswerQueued, "No scripted answer queued for message " + Quoted(request.prompt),
                             "ScriptedBackend.MsgBox");
    }
    const int answer = answers_.front();
    // Removed before it is checked, so an answer the message does not offer is used up and the
    // next message takes the one after it.
    answers_.pop_front();
    if (!Offers(request.buttons, answer)) {
        std::string offered;
        for (int a : AnswersOf(request.buttons)) {
            if (!offered.empty()) offered += ", ";
            offered += CaptionOf(a);
        }
        const auto caption = CaptionOf(answer);
        throw runtime::Error(AnswerNotOffered,
                             "Scripted answer " + std::to_string(answer) +
                                 (caption.empty() ? std::string(" (not an answer code)")
                                                  : " (" + std::string(caption) + ")") +
                                 " is not offered by message " + Quoted(request.prompt) + ", whose buttons are " +
                                 offered,
                             "ScriptedBackend.MsgBox");
    }
    shown.answer = answer;
    return answer;
}

void ScriptedBackend::ShowMousePointer(int pointer) { pointers_.push_back(pointer); }

std::string ScriptedBackend::Describe(const Shown& shown) {
    std::string line = "[" + OneLine(shown.title) + "] " + OneLine(shown.prompt) + " {";
    bool first = true;
    // Captions are joined with bars in the order AnswersOf gives them; `first` keeps a bar from
    // appearing before the first one.
    for (int a : AnswersOf(shown.buttons)) {
        if (!first) line += '|';
        line += CaptionOf(a);
        first = false;
    }
    if (auto icon = IconName(shown.buttons); !icon.empty()) {
        line += "; ";
        line += icon;
    }
    line += "} -> ";
    if (shown.answer == 0)
        line += "(no answer)";
    else
        line += CaptionOf(shown.answer);
    return line;
}

std::string ScriptedBackend::TranscriptText() const {
    std::string text;
    for (const auto& shown : transcript_) {
        text += Describe(shown);
        text += '\n';
    }
    return text;
}

void ScriptedBackend::QueueTyping(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte tells the length of the UTF-8 sequence: below 0x80 one byte, from 0xC0
        // two, from 0xE0 three, from 0xF0 four. A stray continuation byte (0x80 to 0xBF) counts as
        // one.
        const std::size_t n = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        // A sequence cut off by the end of the text is not decoded: its bytes are queued one by
        // one under their own values, which also keeps the loop below within the text.
        if (n == 1 || i + n > text.size()) {
            QueueKeyPress(lead);
            ++i;
            continue;
        }
        // The lead byte's payload bits come first, then six bits from each following byte. For the
        // bytes C3 A9: 0xC3 & 0x1F = 3, and (3 << 6) | 0x29 = 0xE9, queued as one key press.
        int cp = lead & (n == 2 ? 0x1F : n == 3 ? 0x0F : 0x07);
        for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        QueueKeyPress(cp);
        i += n;
    }
}

ScriptedBackend::Action ScriptedBackend::NextAction(std::string_view dialog) {
    if (actions_.empty())
        throw runtime::Error(NoActionQueued,
                             "Scripted backend: the dialog " + std::string(dialog) +
                                 " waits for a user action and none is queued",
                             "ScriptedBackend.ShowModal");
    // Copied before the pop, which destroys the queued element.
    const Action a = actions_.front();
    actions_.pop_front();
    return a;
}

} // namespace velmora::ui::scripted
