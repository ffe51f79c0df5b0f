// The state every screen shares: plain globals read and written directly by the screens, and
// the names of the persisted keys. Everything runs on the engine's main thread, so nothing here
// needs locking.
#pragma once

#include <iterator>
#include <string>

#include "engine/core/geometry.h"

namespace tw {
class Node;
struct Touch;
}  // namespace tw

// Background music wanted (from "MusicOnOff" at launch).
extern bool MUSIC;
// Sound effects wanted (from "SFXOnOff"); chooses the sound buttons' pictures. Muting is done
// through the volumes only, never by skipping a sound.
extern bool SFX;
// Vertical squash of the phone layout, 0.76 after launch.
extern float Scale_XY;
extern bool isIphone;
extern bool isIphoneX;
// Game index (0..6) of the current or last minigame.
extern int whichLevel;
// Levels finished in a row since the picker or the last level-complete layer.
extern int levelUp;
// True while a minigame hands over to (or shows) the level-complete layer.
extern bool isPushScene;
// The last touch point, in the coordinates of the layer that received it.
extern tw::Vec2 location;
// What every touch handler of every screen does first: stores the touch point, converted into
// `layer`'s coordinates, in `location`.
void storeLocation(const tw::Node& layer, const tw::Touch& touch);

// Puts every global back to its process-start value (a fresh process in tests).
void resetGameState();

// The one sound setting sets both volumes: with SFX on, effects 1.0 and the background music
// 0.3; with it off, both 0.0 (the sound buttons show "off", so the birds must be quiet too).
// The music also needs MUSIC, which a grown-up may switch off on its own in the corner.
constexpr float kMusicVolumeOn = 0.3f;
void applySoundVolumes();

// Persisted keys.
constexpr const char* kKeyLaunch = "Launch";
constexpr const char* kKeyMusicOnOff = "MusicOnOff";
constexpr const char* kKeySFXOnOff = "SFXOnOff";
constexpr const char* kKeyMemoryLevel = "MemoryLevel";
// Spoken words wanted; a missing key means on.
constexpr const char* kKeyVoiceOnOff = "VoiceOnOff";
// "GlobleLevel_%d" formatted with a game index.
std::string globleLevelKey(int gameIndex);

// Game indexes, as the picker's icons, playLvl and the level-complete layer use them: one
// constant per line of game_list.h, from kGameMatchTheSpelling = 0 to kGameMaths = 6.
#define TW_GAME(index, constant, folder, Class) constexpr int constant = index;
#include "app/game_list.h"

namespace game_list_detail {
constexpr int kIndices[] = {
#define TW_GAME(index, constant, folder, Class) index,
#include "app/game_list.h"
};
constexpr bool countsUpFromZero() {
    for (int i = 0; i < static_cast<int>(std::size(kIndices)); ++i) {
        if (kIndices[i] != i) return false;
    }
    return true;
}
}  // namespace game_list_detail

constexpr int kGameCount = static_cast<int>(std::size(game_list_detail::kIndices));
static_assert(game_list_detail::countsUpFromZero(),
              "game_list.h: the game indices must count 0, 1, 2, ... in the order of the lines");
