/*
 * Exercises a message-box backend that takes its replies from a queue filled beforehand, so code
 * that asks the user can run unattended. Answers go in through QueueAnswer or QueueAnswers, MsgBox
 * consumes them from the front, and a call leaves a transcript entry whether it was answered or
 * refused. A box that cannot be answered throws runtime::Error with one of two backend codes. The
 * last test puts the backend behind a runtime::Guard, where the returned code decides whether a
 * failing statement runs again or is passed over.
 */
#include "velmora/ui/scripted/ScriptedBackend.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "velmora/runtime/Err.h"
#include "velmora/runtime/Error.h"
#include "velmora/runtime/Guard.h"

namespace velmora::ui::scripted {
namespace {

TEST(ScriptedBackendTest, AnswersInQueueOrderAndKeepsATranscript) {
    auto b = std::make_shared<ScriptedBackend>();
    b->QueueAnswer(vbRetry);
    // Single and batch queueing feed the same queue, so 1 + 2 gives the three pending answers
    // checked next.
    b->QueueAnswers({vbNo, vbOK});
    EXPECT_EQ(b->PendingAnswers(), 3u);
    EXPECT_EQ(b->MsgBox("Ocurrio el Error 5: x", vbAbortRetryIgnore | vbCritical, "Error inesperado"), vbRetry);
    EXPECT_EQ(b->MsgBox("Delete?", vbYesNo), vbNo);
    EXPECT_EQ(b->MsgBox("Done", vbOKOnly, "", "help.hlp", 7), vbOK);
    EXPECT_EQ(b->PendingAnswers(), 0u);

    const auto& t = b->Transcript();
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0].prompt, "Ocurrio el Error 5: x");
    EXPECT_EQ(t[0].title, "Error inesperado");
    EXPECT_EQ(t[0].buttons, vbAbortRetryIgnore | vbCritical);
    EXPECT_EQ(t[0].answer, vbRetry);
    EXPECT_EQ(t[1].title, "Velmora");  // defaulted
    EXPECT_EQ(t[1].answer, vbNo);
    // This call passed an explicit empty title, which gets the same default as the omitted one
    // before it.
    EXPECT_EQ(t[2].title, "Velmora");
    EXPECT_EQ(t[2].helpFile, "help.hlp");
    EXPECT_EQ(t[2].helpContext, 7);
}

TEST(ScriptedBackendTest, RefusesToInventAnAnswerButRecordsTheMessage) {
    ScriptedBackend b;
    try {
        b.MsgBox("Usted no tiene ningun permiso", vbOKOnly);
        // FAIL returns from the test function, so the handler below is reached only by a thrown
        // runtime::Error.
        FAIL() << "an answer was invented";
    } catch (const runtime::Error& e) {
        EXPECT_EQ(e.Number(), ScriptedBackend::NoAnswerQueued);
        EXPECT_NE(e.Description().find("No scripted answer queued"), std::string::npos) << e.Description();
        EXPECT_NE(e.Description().find("\"Usted no tiene ningun permiso\""), std::string::npos) << e.Description();
    }
    ASSERT_EQ(b.Transcript().size(), 1u);
    EXPECT_EQ(b.Transcript()[0].prompt, "Usted no tiene ningun permiso");
    // Zero marks an unanswered entry; it cannot be confused with a real answer, since those codes
    // start at vbOK, which is 1.
    EXPECT_EQ(b.Transcript()[0].answer, 0);
    // Answers queued later are used normally.
    b.QueueAnswer(vbOK);
    EXPECT_EQ(b.MsgBox("again"), vbOK);
}

TEST(ScriptedBackendTest, AnAnswerTheButtonsDoNotOfferIsAnErrorAndIsUsedUp) {
    ScriptedBackend b;
    // Consumed in order: vbYes is refused by the Abort/Retry/Ignore box, 42 by the Yes/No box, and
    // vbIgnore fits the third.
    b.QueueAnswers({vbYes, 42, vbIgnore});
    try {
        b.MsgBox("Ocurrio el Error 13", vbAbortRetryIgnore);
        FAIL() << "Yes was accepted for Abort/Retry/Ignore";
    } catch (const runtime::Error& e) {
        EXPECT_EQ(e.Number(), ScriptedBackend::AnswerNotOffered);
        EXPECT_NE(e.Description().find("6 (Yes)"), std::string::npos) << e.Description();
        EXPECT_NE(e.Description().find("Abort, Retry, Ignore"), std::string::npos) << e.Description();
        EXPECT_NE(e.Description().find("\"Ocurrio el Error 13\""), std::string::npos) << e.Description();
    }
    // The refused vbYes has left the queue, so 3 - 1 = 2 remain and the next box does not meet it
    // again.
    EXPECT_EQ(b.PendingAnswers(), 2u);
    try {
        b.MsgBox("Continue?", vbYesNo);
        FAIL() << "a code that is no answer was accepted";
    } catch (const runtime::Error& e) {
        EXPECT_EQ(e.Number(), ScriptedBackend::AnswerNotOffered);
        EXPECT_NE(e.Description().find("42 (not an answer code)"), std::string::npos) << e.Description();
    }
    EXPECT_EQ(b.MsgBox("Now", vbAbortRetryIgnore), vbIgnore);
    ASSERT_EQ(b.Transcript().size(), 3u);
    EXPECT_EQ(b.Transcript()[0].answer, 0);
    EXPECT_EQ(b.Transcript()[1].answer, 0);
    EXPECT_EQ(b.Transcript()[2].answer, vbIgnore);
}

TEST(ScriptedBackendTest, TranscriptTextHasOneLinePerMessage) {
    ScriptedBackend b;
    b.QueueAnswers({vbCancel, vbAbort});
    b.MsgBox("Line one\nline two", vbOKCancel | vbExclamation, "Aviso");
    b.MsgBox("Ocurrio el Error 5: Invalid procedure call or argument", vbAbortRetryIgnore);
    EXPECT_THROW(b.MsgBox("Nobody answers"), runtime::Error);
    // The line break in the first prompt is written as a backslash and an n, which keeps one line
    // per entry. The icon follows the button names only where one was given, and the refused third
    // box still gets its line.
    EXPECT_EQ(b.TranscriptText(),
              "[Aviso] Line one\\nline two {OK|Cancel; Exclamation} -> Cancel\n"
              "[Velmora] Ocurrio el Error 5: Invalid procedure call or argument {Abort|Retry|Ignore} -> Abort\n"
              "[Velmora] Nobody answers {OK} -> (no answer)\n");
}

TEST(ScriptedBackendTest, RecordsMousePointersAndClearKeepsQueuedAnswers) {
    ScriptedBackend b;
    b.MousePointer(vbHourglass);
    b.MousePointer(vbHourglass);
    b.MousePointer(vbDefault);
    // Repeated pointers are recorded as they come: two hourglasses in a row stay two entries.
    EXPECT_EQ(b.PointerHistory(), (std::vector<int>{vbHourglass, vbHourglass, vbDefault}));
    b.QueueAnswers({vbOK, vbYes});
    b.MsgBox("first");
    b.Clear();
    EXPECT_TRUE(b.Transcript().empty());
    EXPECT_TRUE(b.PointerHistory().empty());
    // The first box took vbOK, so only vbYes is left, and Clear did not touch it.
    EXPECT_EQ(b.PendingAnswers(), 1u);
    b.ClearAnswers();
    EXPECT_EQ(b.PendingAnswers(), 0u);
}

// The standard error prompt of a procedure, answered through the scripted backend: Retry runs the
// failing statement again, Ignore goes on, and the transcript shows both prompts.
TEST(ScriptedBackendTest, DrivesAGuardedProcedureThroughItsErrorPrompts) {
    auto b = std::make_shared<ScriptedBackend>();
    b->QueueAnswers({vbRetry, vbIgnore});
    int opcionError = 0;
    auto ask = [&](const runtime::Error& e) {
        opcionError = b->MsgBox("Ocurrio el Error " + std::to_string(e.Number()) + ": " + e.Description(),
                                vbAbortRetryIgnore);
        return opcionError;
    };
    runtime::Guard g = runtime::Guard::Prompting(ask);
    int attempts = 0;
    std::vector<std::string> done;
    g([&] {
        // The whole lambda runs again on Retry: attempt 1 throws before the push, attempt 2 skips
        // the throw, so "read" is added just once.
        if (++attempts == 1) throw runtime::Error(13);
        done.push_back("read");
    });
    g([&] { throw runtime::Error(94); });
    g([&] { done.push_back("after"); });
    EXPECT_EQ(done, (std::vector<std::string>{"read", "after"}));
    // The third statement succeeds without asking, so the value is still that of the second
    // prompt.
    EXPECT_EQ(opcionError, vbIgnore);
    EXPECT_EQ(b->TranscriptText(),
              "[Velmora] Ocurrio el Error 13: Type mismatch {Abort|Retry|Ignore} -> Retry\n"
              "[Velmora] Ocurrio el Error 94: Invalid use of Null {Abort|Retry|Ignore} -> Ignore\n");

    // With no answer left, the refusal ends the procedure instead of being handled as its error.
    runtime::Guard again = runtime::Guard::Prompting(ask);
    try {
        // Both answers are used up by now, so the prompt for error 5 throws from inside ask. The
        // number checked below tells that refusal apart from the original error 5.
        again([] { throw runtime::Error(5); });
        FAIL() << "the refusal was swallowed";
    } catch (const runtime::Error& e) {
        EXPECT_EQ(e.Number(), ScriptedBackend::NoAnswerQueued);
    }
}

} // namespace
} // namespace velmora::ui::scripted
