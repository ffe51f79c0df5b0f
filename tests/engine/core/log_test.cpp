// The event log stays bounded over a long session and keeps its lines printable.
#include "engine/core/log.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

TEST(EventLog, KeepsOnlyTheMostRecentRecordsButCountsThemAll) {
    EventLog log;
    log.setCapacity(100);
    for (int i = 0; i < 1000; ++i) log.event("effect", std::to_string(i));
    EXPECT_EQ(log.recordCount(), 1000u);
    EXPECT_LE(log.records().size(), 100u);
    EXPECT_GE(log.records().size(), 75u);
    EXPECT_EQ(log.dropped() + log.records().size(), 1000u);
    // The kept ones are the newest, in order.
    EXPECT_EQ(log.records().back().detail, "999");
    EXPECT_EQ(log.records().front().detail, std::to_string(log.dropped()));
    // Warnings are still told once each, however old the first telling is.
    log.warn(Warning::MissingImage, "a.png");
    for (int i = 0; i < 500; ++i) log.event("effect", "x");
    log.warn(Warning::MissingImage, "a.png");
    EXPECT_EQ(log.warningCount(Warning::MissingImage), 1);
    log.clear();
    EXPECT_EQ(log.recordCount(), 0u);
}

TEST(EventLog, PrintableTurnsEveryControlByteIntoASpace) {
    EXPECT_EQ(EventLog::printable("tap \x1b[2J\r\n\x7fok\t"), "tap  [2J   ok ");
    EXPECT_EQ(EventLog::printable("plain text"), "plain text");
    LogRecord r;
    r.kind = "url";
    r.detail = "https://x\nfake line";
    EXPECT_EQ(EventLog::formatLine(r), "0.000 url https://x fake line");
}

}  // namespace
}  // namespace tw
