// The three sound settings and what each one does to the audio engine: sound effects
// ("SFXOnOff", SFX, the effects volume), music ("MusicOnOff", MUSIC, the music volume) and the
// spoken words ("VoiceOnOff", on while the key is missing). The grown-ups' corner switches each
// on its own; the sound buttons of the main menu and the games are the master switch: after
// writing "SFXOnOff" they bring music and voice along (followSoundButton), so what is stored
// is what is heard, also after the next start.
#pragma once

constexpr float kMusicVolumeOn = 0.3f;

void setEffectsOn(bool on);
void setMusicOn(bool on);
void setVoiceOn(bool on);
bool isVoiceOn();
// Called by a sound button after it wrote "SFXOnOff": music and voice follow `on`. Keys that
// already hold the value are left alone; the rest are written and saved once.
void followSoundButton(bool on);
