/*
 * Tests how the base backend decodes a message box style and guards the two hooks that a concrete
 * backend supplies. MsgBox first checks the button set, fills in a missing title and passes the
 * request to ShowMessage, then checks that the returned answer belongs to the set. MousePointer
 * checks a value, stores it and passes it to ShowMousePointer. A fake backend records what reaches
 * the hooks, so the tests can see both what was passed on and what was stopped earlier.
 */
#include "velmora/ui/Backend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "velmora/runtime/Error.h"
#include "velmora/runtime/Guard.h"

namespace velmora::ui {
namespace {

// The Guard's answers are the message box's.
static_assert(runtime::Guard::Abort == vbAbort);
static_assert(runtime::Guard::Retry == vbRetry);
static_assert(runtime::Guard::Ignore == vbIgnore);

// A backend that records the requests it gets and answers with a fixed code.
class FakeBackend : public Backend {
public:
    // Returned for every request until a test changes it. It is not checked here, so a test can
    // make the backend give an answer that the buttons do not offer.
    int answer = vbOK;
    std::vector<MessageRequest> requests;
    std::vector<int> pointersShown;

protected:
    int ShowMessage(const MessageRequest& request) override {
        requests.push_back(request);
        return answer;
    }
    void ShowMousePointer(int pointer) override { pointersShown.push_back(pointer); }
};

// Reduces a call to its error number, with 0 meaning that no runtime::Error was thrown. Exceptions
// of other types pass through and fail the test.
template <class F>
int ErrorOf(F&& f) {
    try {
        f();
    } catch (const runtime::Error& e) {
        return e.Number();
    }
    return 0;
}

TEST(BackendTest, ButtonSetsOfferTheirAnswersEscapeAndDefault) {
    // The escape answer is empty for sets without a Cancel or a lone OK. A default button beyond
    // the last one falls back to the first: OKCancel with the third default gives OK.
    const struct {
        const char* name;
        int style;
        std::vector<int> answers;
        std::optional<int> escape;
        int defaultAnswer;
    } cases[] = {
        {"OKOnly", vbOKOnly, {vbOK}, vbOK, vbOK},
        {"OKCancel", vbOKCancel, {vbOK, vbCancel}, vbCancel, vbOK},
        {"AbortRetryIgnore", vbAbortRetryIgnore, {vbAbort, vbRetry, vbIgnore}, std::nullopt, vbAbort},
        {"YesNoCancel", vbYesNoCancel, {vbYes, vbNo, vbCancel}, vbCancel, vbYes},
        {"YesNo", vbYesNo, {vbYes, vbNo}, std::nullopt, vbYes},
        {"RetryCancel", vbRetryCancel, {vbRetry, vbCancel}, vbCancel, vbRetry},
        {"YesNo, second default, icon", vbYesNo | vbDefaultButton2 | vbQuestion, {vbYes, vbNo}, std::nullopt, vbNo},
        {"AbortRetryIgnore, third default", vbAbortRetryIgnore | vbDefaultButton3 | vbCritical,
         {vbAbort, vbRetry, vbIgnore}, std::nullopt, vbIgnore},
        {"OKCancel, absent third default", vbOKCancel | vbDefaultButton3, {vbOK, vbCancel}, vbCancel, vbOK},
        {"OKOnly, fourth default, flags", vbOKOnly | vbDefaultButton4 | vbSystemModal | vbMsgBoxHelpButton, {vbOK},
         vbOK, vbOK},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        EXPECT_EQ(Backend::AnswersOf(tc.style), tc.answers);
        EXPECT_EQ(Backend::EscapeAnswerOf(tc.style), tc.escape);
        EXPECT_EQ(Backend::DefaultAnswerOf(tc.style), tc.defaultAnswer);
        // The answer codes run without a gap from vbOK to vbNo, so the loop also tests the answers
        // a set must refuse.
        for (int answer = vbOK; answer <= vbNo; ++answer) {
            const bool offered = std::find(tc.answers.begin(), tc.answers.end(), answer) != tc.answers.end();
            EXPECT_EQ(Backend::Offers(tc.style, answer), offered) << answer;
        }
    }
}

TEST(BackendTest, CaptionsOfTheAnswers) {
    // The index is the answer code; 0 and 8 lie just outside the valid codes and give an empty
    // caption.
    const char* captions[] = {"", "OK", "Cancel", "Abort", "Retry", "Ignore", "Yes", "No", ""};
    for (int answer = 0; answer <= 8; ++answer) EXPECT_EQ(Backend::CaptionOf(answer), captions[answer]) << answer;
}

TEST(BackendTest, MsgBoxResolvesTheTitleAndPassesTheWholeRequest) {
    FakeBackend b;
    b.answer = vbNo;
    EXPECT_EQ(b.MsgBox("Delete?", vbYesNo | vbQuestion | vbDefaultButton2), vbNo);
    b.answer = vbOK;
    EXPECT_EQ(b.MsgBox("Saved", vbOKOnly, "Error inesperado", "help.chm", 42), vbOK);
    EXPECT_EQ(b.MsgBox("Plain"), vbOK);
    ASSERT_EQ(b.requests.size(), 3u);
    EXPECT_EQ(b.requests[0].prompt, "Delete?");
    EXPECT_EQ(b.requests[0].title, "Velmora");
    EXPECT_EQ(b.requests[0].buttons, vbYesNo | vbQuestion | vbDefaultButton2);
    EXPECT_EQ(b.requests[1].title, "Error inesperado");
    EXPECT_EQ(b.requests[1].helpFile, "help.chm");
    EXPECT_EQ(b.requests[1].helpContext, 42);
    EXPECT_EQ(b.requests[2].title, Backend::DefaultTitle);
    EXPECT_EQ(b.requests[2].buttons, vbOKOnly);
}

TEST(BackendTest, MsgBoxRefusesUnknownButtonSetsAndAnswersNotOffered) {
    FakeBackend b;
    // Sets 0 to 5 exist, so these are the remaining values of the low four bits. The icon flag is
    // added to show that it does not hide a bad set.
    for (int set = 6; set <= 15; ++set) {
        SCOPED_TRACE(set);
        EXPECT_EQ(ErrorOf([&] { b.MsgBox("x", set | vbCritical); }), 5);
    }
    EXPECT_TRUE(b.requests.empty());  // nothing was shown
    b.answer = vbYes;
    try {
        b.MsgBox("Continue?", vbAbortRetryIgnore);
        FAIL() << "an answer the set does not offer was accepted";
    } catch (const runtime::Error& e) {
        EXPECT_EQ(e.Number(), 5);
        // The number is that of vbYes. The error's source text must name the answer, which is why
        // this test catches the error itself instead of using the helper.
        EXPECT_NE(e.Source().find("answered 6"), std::string::npos) << e.Source();
    }
}

TEST(BackendTest, MousePointerIsStoredShownAndChecked) {
    FakeBackend b;
    EXPECT_EQ(b.MousePointer(), vbDefault);
    b.MousePointer(vbHourglass);
    b.MousePointer(vbCustom);
    b.MousePointer(vbDefault);
    EXPECT_EQ(b.MousePointer(), vbDefault);
    EXPECT_EQ(b.pointersShown, (std::vector<int>{vbHourglass, vbCustom, vbDefault}));
    b.MousePointer(vbArrowHourglass);
    // These values border the two valid ranges, 0 to 15 and the single value 99 of vbCustom. Each
    // must raise error 380 and leave the stored pointer as it was.
    for (int bad : {-1, 16, 98, 100}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(ErrorOf([&] { b.MousePointer(bad); }), 380);
        EXPECT_EQ(b.MousePointer(), vbArrowHourglass);
    }
    // Three pointers were shown before and vbArrowHourglass is the fourth, so the refused values
    // never reached the hook.
    EXPECT_EQ(b.pointersShown.size(), 4u);
}

} // namespace
} // namespace velmora::ui
