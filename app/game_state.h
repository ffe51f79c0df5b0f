// The state every screen shares: plain globals read and written directly by the screens, and
// the names of the persisted keys. Everything runs on the engine's main thread, so nothing here
// needs locking.
#pragma once

#include <string>

#include "geometry.h"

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

// Game indexes, as the picker's icons, playLvl and the level-complete layer use them.
constexpr int kGameMatchTheSpelling = 0;
constexpr int kGameFillTheBlank = 1;
constexpr int kGameMatchTheShape = 2;
constexpr int kGameFindTheName = 3;
constexpr int kGameABC = 4;
constexpr int kGameMatchThePair = 5;
constexpr int kGameMaths = 6;
constexpr int kGameCount = 7;
