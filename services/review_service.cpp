/*
 * Logs each review call, and lets show() open the page that setReviewPage() left in one
 * process-wide record. Until that is set, opensPages is false and show() only logs.
 */
#include "services/review_service.h"

#include "engine/core/engine.h"

namespace {
struct ReviewPage {
    std::string url;
    bool opensPages = false;
};
ReviewPage& page() {
    static ReviewPage p;
    return p;
}
void record(const std::string& call) { tw::engine().log().event("service", "review " + call); }
}  // namespace

void ReviewService::setReviewPage(const std::string& url, bool opensPages) {
    page().url = url;
    page().opensPages = opensPages;
}

void ReviewService::init(const ReviewConfig* config) {
    record(config ? "init config" : "init null");
}

void ReviewService::show(bool force) {
    // force changes only the logged text.
    record(force ? "show true" : "show false");
    if (page().opensPages) tw::engine().openURL(page().url);
}
