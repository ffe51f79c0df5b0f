/*
 * Holds the globals the screens share and turns the two sound switches into engine volumes.
 */
#include "app/game_state.h"

#include <cstdio>

#include "app/children.h"
#include "engine/core/tarnwick_engine.h"

bool MUSIC = false;
bool SFX = false;
float Scale_XY = 1.0f;
bool isIphone = false;
bool isIphoneX = false;
int whichLevel = 0;
int levelUp = 0;
bool isPushScene = false;
tw::Vec2 location;

void storeLocation(const tw::Node& layer, const tw::Touch& touch) {
    location = layer.convertToNodeSpace(touch.location);
}

// The values must match the initialisers above. The engine's volumes stay as they were until
// applySoundVolumes runs.
void resetGameState() {
    MUSIC = false;
    SFX = false;
    Scale_XY = 1.0f;
    isIphone = false;
    isIphoneX = false;
    whichLevel = 0;
    levelUp = 0;
    isPushScene = false;
    location = tw::Vec2();
    playingChild = 1;
}

void applySoundVolumes() {
    tw::AudioEngine& audio = tw::engine().audio();
    audio.setEffectsVolume(SFX ? 1.0f : 0.0f);
    audio.setBackgroundMusicVolume(SFX && MUSIC ? kMusicVolumeOn : 0.0f);
}

std::string globleLevelKey(int gameIndex) {
    // The 12 letters of the prefix, up to 11 characters of a 32-bit int and the closing null need
    // 24 bytes.
    char key[32];
    std::snprintf(key, sizeof key, "GlobleLevel_%d", gameIndex);
    return key;
}
