/*
 * Builds launch options under which every voice clip is available, and turns the harness's event
 * log back into the clips that were heard. A test starts a harness from the options, takes a mark,
 * acts, then reads the clips from that mark on. Each clip's natural end is worked out from its
 * length, so only stops and later clips have to be found in the log.
 */
#include "tests/minigames/framework/voice_log.h"

#include "app/texts.h"
#include "minigames/framework/minigame_frame.h"
#include "minigames/framework/picture_words.h"
#include "tests/minigames/framework/board_driver.h"

namespace {

// The game folders in game index order, as the instruction clips are named.
const char* const kFolders[] = {
    "match_the_spelling", "fill_the_blank", "match_the_shape", "find_the_name", "abc",
    "match_the_pair",     "maths"};

// Two clips starting within this of each other count as one moment (frame times are sums of
// 1/60 s).
constexpr double kEps = 1e-6;

}  // namespace

std::string instructionOf(int gameIndex) {
    // An index outside 0 to 6 gives an empty name instead of reading past kFolders.
    if (gameIndex < 0 || gameIndex > 6) return {};
    return std::string("voice/instr_") + kFolders[gameIndex] + ".mp3";
}

std::vector<std::string> everyVoiceClip() {
    std::vector<std::string> clips;
    for (int n = 0; n < PictureWords::count; ++n) clips.push_back(MinigameFrame::wordClip(n));
    for (int n = 240; n <= 251; ++n) clips.push_back(MinigameFrame::shortWordClip(n));
    for (const AlphabetLetter& a : alphabet()) clips.push_back(MinigameFrame::letterClip(a.letter));
    for (int n = 1; n <= 18; ++n) clips.push_back(MinigameFrame::numberClip(n));
    for (const char* w : {"plus", "is", "find"}) clips.push_back(MinigameFrame::phraseClip(w));
    for (int g = 0; g <= 6; ++g) clips.push_back(instructionOf(g));
    return clips;
}

HarnessOptions voiceCueOptions(int game, long long level, VoiceSwitches on, uint64_t seed) {
    HarnessOptions options = gameOptions(game, level, seed);
    // The JSON object stays open here so that the voice key can still be appended; the closing
    // brace comes last.
    std::string store = std::string("{\"Launch\": true, \"MusicOnOff\": true, \"SFXOnOff\": ") +
                        (on.sound ? "true" : "false") + ", \"MemoryLevel\": 0, \"GlobleLevel_" +
                        std::to_string(game) + "\": " + std::to_string(level);
    if (!on.voice) store += ", \"VoiceOnOff\": false";
    options.storeJson = store + "}";
    for (const char* extra : {"Wrong_tap.mp3", "flip_card.mp3"})
        options.ensureAssets.push_back(extra);
    for (const auto& clip : everyVoiceClip()) options.ensureAssets.push_back(clip);
    return options;
}

bool SaidClip::whole() const {
    // The tolerance lets a clip cut exactly at its end count as whole despite rounding.
    return heardUntil >= time + MinigameFrame::clipSeconds(clip) - kEps;
}

std::vector<SaidClip> clipsSaidSince(const GameHarness& h, size_t mark) {
    std::vector<SaidClip> out;
    // Only ever shortens: for a clip sounding from 1.0 to 1.7, a stop at 1.3 gives 1.3, one at 5.0
    // changes nothing.
    auto cut = [&out](double at) {
        if (out.empty()) return;
        SaidClip& last = out.back();
        if (at < last.heardUntil) last.heardUntil = at;
    };
    for (const auto& r : h.recordsSince(mark)) {
        if (r.kind == "voice" && r.detail == "stop") cut(r.time);
        if (r.kind != "effect" || r.detail.rfind("voice/", 0) != 0) continue;
        // Must come before the push, or the new clip would cut itself at its own start.
        cut(r.time);
        out.push_back({r.time, r.detail, r.time + MinigameFrame::clipSeconds(r.detail)});
    }
    return out;
}

std::vector<std::string> namesOf(const std::vector<SaidClip>& said) {
    std::vector<std::string> out;
    for (const auto& s : said) out.push_back(s.clip);
    return out;
}
