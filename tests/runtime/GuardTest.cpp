/*
 * Checks how a Guard runs steps passed as callables and what it does when one throws a runtime
 * Error. A prompting guard records the error in Err, asks its callback, and then repeats the step,
 * gives it up or refuses further steps. A skipping guard gives the step up without asking, and an
 * Off guard lets the error through. The tests observe this through the call's result, the guard's
 * own counters and the shared Err object, which the fixture clears around each test.
 */
#include "velmora/runtime/Guard.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "velmora/runtime/Err.h"
#include "velmora/runtime/Error.h"

namespace velmora::runtime {
namespace {

// A prompt that answers from a list and remembers the errors it was shown.
struct ScriptedAsk {
    explicit ScriptedAsk(std::vector<int> a) : answers(std::move(a)) {}
    // Answers are used in order, one for each error shown.
    std::vector<int> answers;
    std::vector<int> seenNumbers;
    std::size_t next = 0;
    Guard::Ask Fn() {
        // The callback holds a pointer to this object, so the object must outlive the guard and
        // stay where it is. Asking more often than there are answers makes at() throw
        // std::out_of_range, which is not a runtime Error, so an unexpected prompt fails the test.
        return [this](const Error& e) {
            seenNumbers.push_back(e.Number());
            return answers.at(next++);
        };
    }
};

class GuardTest : public ::testing::Test {
protected:
    // Err outlives a single test, so it is cleared on both sides: some tests expect it to start at
    // 0, and they leave errors behind.
    void SetUp() override { Err::Current().Clear(); }
    void TearDown() override { Err::Current().Clear(); }
};

TEST_F(GuardTest, RetryRunsTheSameStepAgainUntilItSucceeds) {
    ScriptedAsk ask{{Guard::Retry, Guard::Retry}};
    Guard g = Guard::Prompting(ask.Fn());
    int attempts = 0;
    // Runs 1 and 2 throw and use up the two Retry answers, and run 3 succeeds. The call returns
    // once, after the last run, with two errors counted.
    const bool completed = g([&] {
        ++attempts;
        if (attempts < 3) throw Error(11);
    });
    EXPECT_TRUE(completed);
    EXPECT_EQ(attempts, 3);
    EXPECT_EQ(ask.seenNumbers, (std::vector<int>{11, 11}));
    // Success does not reset the last answer.
    EXPECT_EQ(g.lastAnswer(), Guard::Retry);
    EXPECT_EQ(g.errorsHandled(), 2);
    EXPECT_FALSE(g.aborted());
    int later = 0;
    EXPECT_TRUE(g([&] { ++later; }));
    EXPECT_EQ(later, 1);
}

TEST_F(GuardTest, IgnoreAbandonsTheStepAndGoesOn) {
    ScriptedAsk ask{{Guard::Ignore}};
    Guard g = Guard::Prompting(ask.Fn());
    std::vector<std::string> done;
    EXPECT_TRUE(g([&] { done.push_back("step1"); }));
    // What the step did before throwing stays done; only the rest of it is lost. The false result
    // tells the caller that the step did not complete.
    EXPECT_FALSE(g([&] {
        done.push_back("step2 before the error");
        throw Error(13);
        done.push_back("step2 after the error");
    }));
    EXPECT_TRUE(g([&] { done.push_back("step3"); }));
    EXPECT_EQ(done, (std::vector<std::string>{"step1", "step2 before the error", "step3"}));
    EXPECT_FALSE(g.aborted());
    EXPECT_EQ(g.lastAnswer(), Guard::Ignore);
}

TEST_F(GuardTest, AbortStopsThisAndEveryLaterStep) {
    ScriptedAsk ask{{Guard::Abort}};
    Guard g = Guard::Prompting(ask.Fn());
    int ran = 0;
    EXPECT_FALSE(g([&] {
        ++ran;
        throw Error(5);
    }));
    // Abort is remembered in the guard: later steps are not even started, so ran stays at 1 and no
    // second answer is taken.
    EXPECT_TRUE(g.aborted());
    EXPECT_FALSE(g([&] { ++ran; }));
    EXPECT_FALSE(g([&] {
        ++ran;
        throw Error(6);  // would ask again (and overrun the answers) if it ran
    }));
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(ask.next, 1u);
    EXPECT_EQ(g.lastAnswer(), Guard::Abort);
}

TEST_F(GuardTest, AnAnswerOtherThanRetryOrIgnoreIsTakenAsAbort) {
    for (int answer : {0, 1, 2, 6, 7, 99, -1}) {
        SCOPED_TRACE(answer);
        Guard g = Guard::Prompting([answer](const Error&) { return answer; });
        g([] { throw Error(5); });
        EXPECT_TRUE(g.aborted());
        // The raw answer is kept as given, not turned into Guard::Abort.
        EXPECT_EQ(g.lastAnswer(), answer);
        int ran = 0;
        g([&] { ++ran; });
        EXPECT_EQ(ran, 0);
    }
}

TEST_F(GuardTest, CaughtErrorsAreRecordedInErr) {
    const struct {
        const char* name;
        Guard guard;
    } cases[] = {
        {"Prompting", Guard::Prompting([](const Error&) { return Guard::Ignore; })},
        {"Skipping", Guard::Skipping()},
    };
    // Each case is copied because the array is const, and the copy gives a guard that can be
    // modified.
    for (auto tc : cases) {
        SCOPED_TRACE(tc.name);
        Err::Current().Clear();
        tc.guard([] { throw Error(3021, "No current record", "Recordset.Fields"); });
        EXPECT_EQ(Err::Current().Number, 3021);
        EXPECT_EQ(Err::Current().Description, "No current record");
        EXPECT_EQ(Err::Current().Source, "Recordset.Fields");
        // A later step that succeeds does not clear it.
        tc.guard([] {});
        EXPECT_EQ(Err::Current().Number, 3021);
    }
}

TEST_F(GuardTest, ThePromptSeesTheErrorAlreadyInErr) {
    int numberSeenInErr = 0;
    // The error has to be stored before the callback is called, so that a prompt can read its
    // details from Err.
    Guard g = Guard::Prompting([&](const Error&) {
        numberSeenInErr = Err::Current().Number;
        return Guard::Ignore;
    });
    g([] { throw Error(94); });
    EXPECT_EQ(numberSeenInErr, 94);
}

TEST_F(GuardTest, OffLetsErrorsReachTheCaller) {
    Guard g = Guard::Off();
    int ran = 0;
    EXPECT_TRUE(g([&] { ++ran; }));
    try {
        g([] { throw Error(457); });
        FAIL() << "the error did not reach the caller";
    } catch (const Error& e) {
        EXPECT_EQ(e.Number(), 457);
    }
    // An error that passes through leaves no mark on the guard, and the next step runs normally.
    EXPECT_FALSE(g.aborted());
    EXPECT_EQ(g.lastAnswer(), 0);
    EXPECT_TRUE(g([&] { ++ran; }));
    EXPECT_EQ(ran, 2);
}

TEST_F(GuardTest, SkippingAbandonsTheFailingStepWithoutAsking) {
    Guard g = Guard::Skipping();
    std::vector<int> done;
    EXPECT_FALSE(g([&] {
        done.push_back(1);
        throw Error(9);
    }));
    EXPECT_FALSE(g([&] { throw Error(13); }));
    EXPECT_TRUE(g([&] { done.push_back(3); }));
    EXPECT_EQ(done, (std::vector<int>{1, 3}));
    EXPECT_FALSE(g.aborted());
    // No question was asked, so there is no answer to report, though both errors are counted.
    EXPECT_EQ(g.lastAnswer(), 0);
    EXPECT_EQ(g.errorsHandled(), 2);
    // The second error has replaced the first (9) in Err.
    EXPECT_EQ(Err::Current().Number, 13);
}

TEST_F(GuardTest, OnlyRuntimeErrorsAreHandled) {
    // Captured by reference, so the copied guard in the loop still counts here.
    int asked = 0;
    const struct {
        const char* name;
        Guard guard;
    } cases[] = {
        {"Prompting", Guard::Prompting([&](const Error&) {
             ++asked;
             return Guard::Ignore;
         })},
        {"Skipping", Guard::Skipping()},
    };
    for (auto tc : cases) {
        SCOPED_TRACE(tc.name);
        // Other exceptions pass straight through: no prompt, no abort and nothing written to Err.
        // Swallowing them would hide programming mistakes.
        EXPECT_THROW(tc.guard([] { throw std::logic_error("bug"); }), std::logic_error);
        EXPECT_FALSE(tc.guard.aborted());
        EXPECT_EQ(Err::Current().Number, 0);
    }
    EXPECT_EQ(asked, 0);
}

TEST_F(GuardTest, AnErrorOfThePromptItselfReachesTheCaller) {
    // An error thrown while asking is not treated as another failure of the step. It replaces the
    // step's error 5 on its way to the caller.
    Guard g = Guard::Prompting([](const Error&) -> int { throw Error(1001, "no answer queued"); });
    try {
        g([] { throw Error(5); });
        FAIL() << "the prompt's error did not reach the caller";
    } catch (const Error& e) {
        EXPECT_EQ(e.Number(), 1001);
    }
}

TEST_F(GuardTest, StepsReturningAValueGiveItWhenTheyComplete) {
    ScriptedAsk ask{{Guard::Retry, Guard::Ignore}};
    Guard g = Guard::Prompting(ask.Fn());
    int attempts = 0;
    // A step with a result yields an optional instead of a bool. Run 1 throws and is retried, and
    // run 2 returns 2 * 10. The next step takes the Ignore answer and comes back empty.
    std::optional<int> first = g([&] {
        if (++attempts == 1) throw Error(6);
        return attempts * 10;
    });
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(*first, 20);  // the value of the run that succeeded
    std::optional<std::string> second = g([]() -> std::string { throw Error(13); });
    EXPECT_FALSE(second.has_value());
    // Move-only results and results returned by reference are held by value.
    std::string kept = "kept";
    std::optional<std::string> byRef = g([&]() -> const std::string& { return kept; });
    EXPECT_EQ(byRef, "kept");
    // The pointer has to be moved out of the step, since it cannot be copied.
    auto owned = g([] { return std::make_unique<int>(7); });
    ASSERT_TRUE(owned.has_value());
    EXPECT_EQ(**owned, 7);
    // A bool step: the optional says "completed", its value is the step's own result.
    std::optional<bool> flag = g([] { return false; });
    ASSERT_TRUE(flag.has_value());
    EXPECT_FALSE(*flag);
}

TEST_F(GuardTest, PromptingNeedsAPrompt) {
    try {
        // The missing callback is reported when the guard is created, before any step could need
        // it.
        Guard::Prompting(nullptr);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.Number(), 5);
    }
}

} // namespace
} // namespace velmora::runtime
