// The platform calls: the exit prompt through the activity bridge, web addresses through the
// engine, and the push and review stand-ins' records.
#include "services/service_bridge.h"

#include <gtest/gtest.h>

#include "services/push_service.h"
#include "services/review_service.h"
#include "tests/support/game_harness.h"

namespace {

TEST(ServiceBridge, ExitGameCallsThePromptEachTimeOrNothingWithoutIt) {
    for (bool provided : {true, false}) {
        HarnessOptions o;
        o.provideExitPrompt = provided;
        GameHarness h(o);
        ServiceBridge::exitGame();
        ServiceBridge::exitGame();
        EXPECT_EQ(h.exitPromptCalls(), provided ? 2 : 0);
        // Both passes expect two records: the call is logged under "bridge" whether or not a
        // prompt is registered, and only the prompt counter tells the passes apart.
        EXPECT_EQ(h.detailsSince(0, "bridge").size(), 2u);
    }
}

TEST(ServiceBridge, MoreGameLinkOpensOnlyWebAddresses) {
    struct Case {
        const char* url;
        bool opened;
    };
    const Case cases[] = {
        {"https://store.example/dev?id=1", true},
        {"http://store.example/", true},
        {"ftp://store.example/", false},
        {"javascript:alert(1)", false},
        {"", false},
        {"https://", false},
    };
    GameHarness h;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // A fresh mark for each row keeps addresses opened by earlier rows out of this row's
        // comparison.
        const size_t mark = h.mark();
        ServiceBridge::MoreGameLink(c.url);
        EXPECT_EQ(h.urlsSince(mark),
                  c.opened ? std::vector<std::string>{c.url} : std::vector<std::string>{});
    }
    // One log serves the whole table, so this proves that at least one address was refused with a
    // warning, not which one.
    EXPECT_TRUE(h.log().hasWarning(tw::Warning::RefusedUrl));
}

TEST(ReviewService, ShowOpensTheReviewPageOnlyOnHostsThatOpenPages) {
    GameHarness h;
    ReviewService::setReviewPage("https://review.example/a", false);
    ReviewService::init(nullptr);
    ReviewService::show(true);
    EXPECT_TRUE(h.urlsSince(0).empty());
    ReviewService::setReviewPage("https://review.example/a", true);
    ReviewService::show(true);
    // Read from mark 0, the single entry also shows that the earlier show, made with the flag
    // false, opened nothing, though both shows are recorded as service calls below.
    EXPECT_EQ(h.urlsSince(0), std::vector<std::string>{"https://review.example/a"});
    EXPECT_EQ(h.servicesSince(0), (std::vector<std::string>{"review init null", "review show true",
                                                            "review show true"}));
    // The page was set through a static call, not on the harness, so it is emptied again before
    // other tests run.
    ReviewService::setReviewPage("", false);
}

}  // namespace
