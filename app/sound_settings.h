// The three sound settings: sound effects ("SFXOnOff", SFX), music ("MusicOnOff", MUSIC) and
// the spoken words ("VoiceOnOff", on while the key is missing). SFX is also the master: music
// and voice are heard only while it is on (applySoundVolumes sets the volumes by that rule).
// The grown-ups' corner switches each on its own; the sound buttons of the main menu and the
// games switch all three: after writing "SFXOnOff" they bring music and voice along
// (followSoundButton), so what is stored is what is heard, also after the next start.
#pragma once

void setEffectsOn(bool on);
void setMusicOn(bool on);
void setVoiceOn(bool on);
bool isVoiceOn();
// A sound button's tap: SFX flips and is heard at once (the tap sounds when sound comes on),
// then "SFXOnOff" is stored and music and voice follow. Returns SFX as stored.
bool flipSoundButton();
// Called by a sound button after it wrote "SFXOnOff": music and voice follow `on`. Keys that
// already hold the value are left alone; the rest are written and saved once.
void followSoundButton(bool on);
