/*
 * Stores and saves each sound switch. Effects and music are then read back into SFX and MUSIC
 * before the volumes are set, so what is heard follows the store.
 */
#include "app/sound_settings.h"

#include "app/button_feel.h"
#include "app/children.h"
#include "app/game_state.h"
#include "engine/core/tarnwick_engine.h"

namespace {
void saveBool(const std::string& key, bool on) {
    tw::KeyValueStore& store = tw::engine().store();
    store.setBool(key, on);
    store.save();
}
}  // namespace

void setEffectsOn(bool on) {
    saveBool(playerKey(kKeySFXOnOff), on);
    SFX = tw::engine().store().getBool(playerKey(kKeySFXOnOff));
    applySoundVolumes();
}

bool flipSoundButton() {
    SFX = !SFX;
    applySoundVolumes();
    // Comes after the volumes are set, or the tap would still play at the muted level. Switching
    // off plays none.
    if (SFX) playTapSound();
    saveBool(playerKey(kKeySFXOnOff), SFX);
    const bool wanted = SFX;
    SFX = tw::engine().store().getBool(playerKey(kKeySFXOnOff));
    // A store that did not keep the value: what is heard follows what is stored.
    if (SFX != wanted) applySoundVolumes();
    return SFX;
}

void setMusicOn(bool on) {
    saveBool(kKeyMusicOnOff, on);
    MUSIC = tw::engine().store().getBool(kKeyMusicOnOff);
    applySoundVolumes();
}

// No global mirrors this switch; isVoiceOn asks the store each time.
void setVoiceOn(bool on) { saveBool(kKeyVoiceOnOff, on); }

bool isVoiceOn() { return tw::engine().store().getBool(kKeyVoiceOnOff, true); }
