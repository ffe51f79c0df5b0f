// Several children on one device, each with their own progress, told apart by an animal picture.
//
// The first child is the one every device already has: its keys keep their names
// ("GlobleLevel_0", "MemoryLevel", "HandShown_3", "SFXOnOff") in the same store. Child N (2 to
// 8) keeps the same keys under "Child_N." ("Child_2.GlobleLevel_0"). A child's record is
// "Child_N.Animal" (its picture, an index into kAnimals; for N >= 2 this key is what makes the
// child exist) and, when it has a name, "Child_N.Name.ANNA": true: the store holds only
// booleans and numbers, so the name lives in the key. A program that knows nothing of children
// reads the first child's progress as it always did and keeps the other keys untouched.
//
// Adding, removing, renaming and switching each end in one save, so a program killed at any
// moment leaves the child either whole or not there at all. The device's own settings (those a
// grown-up switches behind the gate: "MusicOnOff", "VoiceOnOff") and "Launch" have no child.
//
//   const int slot = addChild(store, 4, "ANNA");   // 2: "Child_2.Animal" 4, its levels at 0
//   switchToChild(store, slot);                    // the games now read "Child_2.GlobleLevel_0"
#pragma once

#include <string>
#include <vector>

#include "engine/core/store.h"

constexpr int kMaxChildren = 8;
constexpr int kMaxChildNameLength = 12;

// A child's picture: a catalogue word whose picture and spoken word the game already has.
struct Animal {
    int word;  // the catalogue number (small_N.png, the word's clip)
    const char* name;
};
constexpr Animal kAnimals[] = {
    {19, "cat"}, {57, "dog"}, {3, "fox"},    {59, "lion"},   {15, "elephant"}, {24, "monkey"},
    {41, "owl"}, {47, "pig"}, {102, "frog"}, {194, "panda"}, {234, "penguin"}, {85, "tiger"},
};
constexpr int kAnimalCount = static_cast<int>(sizeof kAnimals / sizeof kAnimals[0]);

// The child whose progress the games read and write (1 to kMaxChildren); 1 with one child.
extern int playingChild;
// The store key that remembers who played last; written only once a second child exists.
constexpr const char* kKeyPlayingChild = "PlayingChild";

// `key` as stored for child `child`: itself for the first, "Child_N.key" for the others.
std::string childKey(int child, const std::string& key);
// `key` as stored for the playing child.
std::string playerKey(const std::string& key);

struct ChildRecord {
    int slot = 1;      // 1 to kMaxChildren: the N of its keys
    int animal = 0;    // index into kAnimals
    std::string name;  // "" when it has none
};
// Every child, the first one first, the rest in slot order. Never empty.
std::vector<ChildRecord> listChildren(const tw::KeyValueStore& store);
bool childExists(const tw::KeyValueStore& store, int slot);
// Only letters A to Z (upper case) are kept, at most kMaxChildNameLength of them.
std::string cleanChildName(const std::string& name);

// Puts a child in the first free slot with a first launch's defaults (levels 0, sound on) and
// saves once. Returns its slot, 0 when there are kMaxChildren already.
int addChild(tw::KeyValueStore& store, int animal, const std::string& name);
// Changes a child's picture or name; one save each.
void setChildAnimal(tw::KeyValueStore& store, int slot, int animal);
void setChildName(tw::KeyValueStore& store, int slot, const std::string& name);
// Keeps the whole store aside once ("store.json.removed-N"), then takes every key of the child
// out in one save; the first child cannot be removed. The playing child removed, the first one
// plays. Returns false when there was no such child.
bool removeChild(tw::KeyValueStore& store, int slot);
// Makes the child the player: its sound setting is heard, its levels are played. Saved once.
void switchToChild(tw::KeyValueStore& store, int slot);
// The playing child removed meanwhile (by another window or tab): the first one plays, with its
// own sound setting. Nothing is written.
void forgetRemovedPlayer(const tw::KeyValueStore& store);
// At launch: the child who played last (the first when that one is gone), its sound setting
// into SFX, and any default a child lost (a bad value dropped) written back in one save.
void readPlayingChild(tw::KeyValueStore& store);
