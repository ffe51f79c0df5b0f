// What the voice said, read from the event log, for the tests of the spoken cues: each clip with
// its start, whether it was heard to its end, and a store and asset folder in which every clip
// a game may say is there.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/game_harness.h"

struct VoiceSwitches {
    bool sound = true;
    bool voice = true;  // "VoiceOnOff"; absent from the store when true, as on a fresh phone
};

// Every clip the games may say: names, short names, letters, numbers, phrase words and the
// seven instructions.
std::vector<std::string> everyVoiceClip();

// A first launch already made, `game` at `level`, the sound and voice as asked, every game
// sound and every clip present (a stand-in where the asset folder lacks one).
HarnessOptions voiceCueOptions(int game, long long level, VoiceSwitches on = {}, uint64_t seed = 1);

struct SaidClip {
    double time;
    std::string clip;
    // When it stopped sounding: its own end, or earlier when the next clip or a stop cut it.
    double heardUntil;
    bool whole() const;
};

// The clips said since `mark`, with when each was cut ("stop voice" records and the next
// clip). A clip still sounding at the end of the log counts to its own end.
std::vector<SaidClip> clipsSaidSince(const GameHarness& h, size_t mark);
std::vector<std::string> namesOf(const std::vector<SaidClip>& said);

// The instruction clip of a game index ("voice/instr_abc.mp3").
std::string instructionOf(int gameIndex);
