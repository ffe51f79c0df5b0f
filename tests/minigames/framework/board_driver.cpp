/*
 * Builds the starting state for line-board tests and then plays the boards by simulated drags.
 * Options carry a hand-written JSON store, the sound list and the seed; entering a game fills in
 * particle files, launches the app if needed and swaps in the new scene. BoardDriver keeps no
 * board pointer of its own and asks the harness for the current screen on every call, so one
 * driver stays usable when a finished level brings in a new scene. Its joins come down to one
 * timed drag between two item positions.
 */
#include "tests/minigames/framework/board_driver.h"

#include <filesystem>
#include <fstream>
#include <memory>

#include "app/game_state.h"

namespace {

// A small valid burst, standing in for the particle files when the asset folder lacks them,
// so that tests can see the star and level-done bursts restart.
const char* const kFixturePlist =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
    "<key>duration</key><real>0.5</real><key>maxParticles</key><real>20</real>"
    "<key>particleLifespan</key><real>1</real><key>speed</key><real>100</real>"
    "<key>angleVariance</key><real>180</real><key>textureFileName</key>"
    "<string>star.png</string></dict></plist>\n";

void ensureParticleFiles(const std::string& assetsDir) {
    namespace fs = std::filesystem;
    for (const char* name : {"white_star.plist", "full_screen.plist"}) {
        const fs::path file = fs::path(assetsDir) / name;
        // A file already there is left alone. The temporary stream closes at the end of the
        // statement, so the plist is complete on disk before a scene loads it.
        if (!fs::exists(file)) std::ofstream(file, std::ios::binary) << kFixturePlist;
    }
}

}  // namespace

const std::vector<std::string> kGameSounds = {
    "bg_sound_bird.mp3", "tap button.mp3",    "particle 2.mp3",    "done.mp3",
    "clapping.mp3",      "apprication_1.mp3", "apprication_2.mp3", "apprication_3.mp3",
    "apprication_4.mp3", "apprication_5.mp3", "apprication_6.mp3", "apprication_7.mp3"};

HarnessOptions gameOptions(int gameIndex, long long level, uint64_t seed) {
    HarnessOptions options;
    options.storeJson = storeWithLevel(gameIndex, level);
    // The list is copied, so a test can append its own sounds to the options without changing the
    // shared one.
    options.ensureAssets = kGameSounds;
    options.seed = seed;
    return options;
}

// The state sits behind shared pointers because std::function may be copied: every copy goes on
// from the same position. With {12, 324} the draws are 12, 324, 0, 1, 2.
std::function<uint32_t()> scriptedDraws(std::vector<uint32_t> first) {
    auto queue = std::make_shared<std::vector<uint32_t>>(std::move(first));
    auto next = std::make_shared<size_t>(0);
    auto counter = std::make_shared<uint32_t>(0);
    return [queue, next, counter] {
        if (*next < queue->size()) return (*queue)[(*next)++];
        return (*counter)++;
    };
}

int countPraise(const std::vector<std::string>& effects) {
    int n = 0;
    // rfind from position 0 can only match at the start, so this is a prefix test.
    for (const auto& e : effects) n += e.rfind("apprication_", 0) == 0 ? 1 : 0;
    return n;
}

// Every key a finished first launch stores, so the launch itself writes nothing.
std::string storeWithLevel(int gameIndex, long long level) {
    std::string json = "{\"Launch\": true, \"MusicOnOff\": true, \"SFXOnOff\": true";
    json += ", \"MemoryLevel\": 0";
    // Each game gets a key; with gameIndex 2 and level 64 only GlobleLevel_2 is 64 and the others
    // are 0.
    for (int i = 0; i < kGameCount; ++i) {
        json += ", \"GlobleLevel_" + std::to_string(i) + "\": ";
        json += i == gameIndex ? std::to_string(level) : "0";
    }
    return json + "}";
}

LineBoard* enterGame(GameHarness& h, tw::RefPtr<tw::Scene> (*createScene)()) {
    // Only into the harness's own overlay folder (made for ensureAssets), never the real one.
    if (h.assetsDir().find("/assets-") != std::string::npos) ensureParticleFiles(h.assetsDir());
    if (!h.app()) h.launch();
    h.director().replaceScene(createScene());
    h.runSeconds(0.5);
    return h.screen<LineBoard>();
}

LineBoard* enterAtLevel(GameHarness& h, tw::RefPtr<tw::Scene> (*createScene)(), int gameIndex,
                        long long level) {
    if (!h.app()) h.launch();
    tw::KeyValueStore& store = h.engine().store();
    // The level must be stored before the scene is created, since the game reads it while setting
    // up.
    store.setInt("GlobleLevel_" + std::to_string(gameIndex), static_cast<int>(level));
    store.save();
    return enterGame(h, createScene);
}

tw::Sprite* BoardDriver::item(int side, int k) const {
    LineBoard* b = board();
    return side == LineBoard::kSideLeft ? b->leftItems[k] : b->rightItems[k];
}

// Partners share a tag, and the columns are shuffled independently of k, so the other column is
// searched for it.
int BoardDriver::partnerOf(int side, int k) const {
    LineBoard* b = board();
    tw::Sprite* const* others = side == LineBoard::kSideLeft ? b->rightItems : b->leftItems;
    tw::Sprite* const* mine = side == LineBoard::kSideLeft ? b->leftItems : b->rightItems;
    // Maths gives no tags; its pairs are question k and answer k by construction.
    if (mine[k]->tag() < 0) return k;
    for (int i = 0; i < b->rowCount; ++i) {
        if (others[i]->tag() == mine[k]->tag()) return i;
    }
    return -1;
}

void BoardDriver::dragTo(tw::Sprite* from, tw::Vec2 to, int frames) {
    // Frames become seconds at 60 per second: the default 6 give 0.1 s. The divisor is a double,
    // which keeps the fraction.
    h_.drag(board(), from->position(), to, frames / 60.0);
}

void BoardDriver::join(int side, int k, int target, int frames) {
    const int other = side == LineBoard::kSideLeft ? LineBoard::kSideRight : LineBoard::kSideLeft;
    dragTo(item(side, k), item(other, target)->position(), frames);
}

void BoardDriver::joinWithPartner(int side, int k, int frames) {
    join(side, k, partnerOf(side, k), frames);
}

void BoardDriver::playLevel(int gapFrames) {
    LineBoard* b = board();
    // Read once up front, so the loop's bound doesn't depend on the board after a join.
    const int rows = b->rowCount;
    for (int k = 0; k < rows; ++k) {
        // The last join may replace the scene; b stays valid until the next frame ends.
        joinWithPartner(LineBoard::kSideLeft, k);
        h_.runFrames(gapFrames);
    }
}

std::vector<std::string> imageTextures(const LineBoard* board, int side) {
    std::vector<std::string> names;
    for (int k = 0; k < board->rowCount; ++k) {
        tw::Node* image =
            side == LineBoard::kSideLeft ? board->leftImages[k] : board->rightImages[k];
        auto* sprite = dynamic_cast<tw::Sprite*>(image);
        // An image that is not a sprite adds an empty name, which keeps the list's indices equal
        // to the pair indices.
        names.push_back(sprite ? sprite->textureName() : std::string());
    }
    return names;
}
