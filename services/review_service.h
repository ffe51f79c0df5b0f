// Stand-in for the review-prompt plug-in. init takes the plug-in's configuration (the game
// passes none); show asks for the prompt: on desktop and web it opens the review page, on the
// headless host the request is only recorded. Calls show in the event log as
// "service review CALL".
#pragma once

#include <string>

struct ReviewConfig;

class ReviewService {
public:
    // Where show() sends the player and whether this host opens pages at all (not headless).
    static void setReviewPage(const std::string& url, bool opensPages);
    static void init(const ReviewConfig* config);
    static void show(bool force);
};
