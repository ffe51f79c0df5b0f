// The three sound settings: sound effects ("SFXOnOff", SFX), music ("MusicOnOff", MUSIC) and
// the spoken words ("VoiceOnOff", on while the key is missing). SFX is also the master: music
// and voice are heard only while it is on (applySoundVolumes sets the volumes by that rule).
// The grown-ups' corner switches each on its own; the sound buttons of the main menu and the
// games switch "SFXOnOff" alone, so music or words a parent switched off stay off however often
// a child taps them, and come back with the sound as they were.
#pragma once

void setEffectsOn(bool on);
void setMusicOn(bool on);
void setVoiceOn(bool on);
bool isVoiceOn();
// A sound button's tap: SFX flips and is heard at once (the tap sounds when sound comes on),
// then "SFXOnOff" is stored and read back. Returns SFX as stored.
bool flipSoundButton();
