#include "app/game_app_factory.h"

#include "app/game_app.h"
#include "app/settings.h"
#include "services/review_service.h"

std::unique_ptr<tw::Application> createGameApp(const tw::HostInfo& host) {
    loadGameSettings(host);
    // Only hosts with a browser open the review page; the headless host records the request.
    ReviewService::setReviewPage(gameSettings().reviewUrl, gameSettings().platform != "headless");
    return std::make_unique<GameApp>();
}
