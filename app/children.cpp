/*
 * Keeps several children apart in one flat key store by prefixing keys with the slot number, and
 * keeps playingChild, its stored copy and the sound in step. A slot from 2 up counts as taken when
 * its animal key is there, so adding a child fills a prefix and removing one empties it. The
 * player must be settled before playerKey is used, since that reads playingChild; launch does so
 * through readPlayingChild.
 */
#include "app/children.h"

#include <algorithm>

#include "app/game_state.h"
#include "app/minigame_factory.h"

int playingChild = 1;

namespace {

constexpr const char* kAnimalKey = "Animal";
constexpr const char* kNamePrefix = "Name.";

std::string childPrefix(int child) { return "Child_" + std::to_string(child) + "."; }

bool validSlot(int slot) { return slot >= 1 && slot <= kMaxChildren; }

// The name is the tail of the first matching key whose value is true. It is cleaned again on
// reading, so a stored "Child_2.Name.Anna" still shows as ANNA.
std::string nameOf(const tw::KeyValueStore& store, int slot) {
    const std::string prefix = childPrefix(slot) + kNamePrefix;
    for (const std::string& key : store.keys()) {
        if (key.compare(0, prefix.size(), prefix) == 0 && store.getBool(key)) {
            return cleanChildName(key.substr(prefix.size()));
        }
    }
    return {};
}

void removeNames(tw::KeyValueStore& store, int slot) {
    const std::string prefix = childPrefix(slot) + kNamePrefix;
    for (const std::string& key : store.keys()) {
        if (key.compare(0, prefix.size(), prefix) == 0) store.remove(key);
    }
}

// What a first launch writes for a child, as the launch writes it for the first one.
template <typename SetBool, typename SetInt>
void forEachDefault(SetBool setBool, SetInt setInt) {
    setBool(kKeySFXOnOff);
    for (int i = 0; i < gameCount(); ++i) {
        // A null key is skipped because the callbacks take a std::string, which cannot be built
        // from one.
        if (gameRecord(i).extraLevelKey != nullptr) setInt(gameRecord(i).extraLevelKey);
    }
    for (int i = 0; i < gameCount(); ++i) setInt(globleLevelKey(i));
}

// Writes the child's missing defaults (all of them for a new child); true when any was.
bool writeMissingDefaults(tw::KeyValueStore& store, int slot) {
    // Keys already there are left alone, so levels reached and a sound switched off survive.
    // Saving is up to the caller.
    bool wrote = false;
    forEachDefault(
        [&](const std::string& key) {
            if (store.hasKey(childKey(slot, key))) return;
            store.setBool(childKey(slot, key), true);
            wrote = true;
        },
        [&](const std::string& key) {
            if (store.hasKey(childKey(slot, key))) return;
            store.setInt(childKey(slot, key), 0);
            wrote = true;
        });
    return wrote;
}

void applyPlayerSound(const tw::KeyValueStore& store) {
    SFX = store.getBool(playerKey(kKeySFXOnOff));
    applySoundVolumes();
}

}  // namespace

// Numbers outside 2 to 8 fall back to the bare key: 0 and 9 both give "MemoryLevel", while 2 gives
// "Child_2.MemoryLevel".
std::string childKey(int child, const std::string& key) {
    if (child <= 1 || child > kMaxChildren) return key;
    return childPrefix(child) + key;
}

std::string playerKey(const std::string& key) { return childKey(playingChild, key); }

bool childExists(const tw::KeyValueStore& store, int slot) {
    // Slot 1 needs no key, so the fallbacks to child 1 have a child to land on even in an empty
    // store.
    if (slot == 1) return true;
    return validSlot(slot) && store.hasKey(childPrefix(slot) + kAnimalKey);
}

std::vector<ChildRecord> listChildren(const tw::KeyValueStore& store) {
    std::vector<ChildRecord> out;
    for (int slot = 1; slot <= kMaxChildren; ++slot) {
        if (!childExists(store, slot)) continue;
        ChildRecord child;
        child.slot = slot;
        const int animal = store.getInt(childPrefix(slot) + kAnimalKey);
        // An index outside the 12 animals becomes 0, so the result can index kAnimals.
        child.animal = animal >= 0 && animal < kAnimalCount ? animal : 0;
        child.name = nameOf(store, slot);
        out.push_back(child);
    }
    return out;
}

std::string cleanChildName(const std::string& name) {
    std::string out;
    for (char c : name) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        // The limit counts letters kept, not characters read: "Anna-Maria 2" gives "ANNAMARIA".
        if (c >= 'A' && c <= 'Z' && out.size() < static_cast<size_t>(kMaxChildNameLength)) {
            out += c;
        }
    }
    return out;
}

int addChild(tw::KeyValueStore& store, int animal, const std::string& name) {
    // The lowest gap is reused: with 2 and 4 taken, the new child gets 3.
    int slot = 2;
    while (slot <= kMaxChildren && childExists(store, slot)) ++slot;
    if (slot > kMaxChildren) return 0;
    // Whatever a child of this slot left behind (a removal another window never saved) goes,
    // so the new child starts from nothing.
    const std::string prefix = childPrefix(slot);
    for (const std::string& key : store.keys()) {
        if (key.compare(0, prefix.size(), prefix) == 0) store.remove(key);
    }
    writeMissingDefaults(store, slot);
    store.setInt(prefix + kAnimalKey, std::clamp(animal, 0, kAnimalCount - 1));
    const std::string clean = cleanChildName(name);
    if (!clean.empty()) store.setBool(prefix + kNamePrefix + clean, true);
    store.save();
    return slot;
}

void setChildAnimal(tw::KeyValueStore& store, int slot, int animal) {
    // Without this check the write below would itself create the child.
    if (!childExists(store, slot)) return;
    store.setInt(childPrefix(slot) + kAnimalKey, std::clamp(animal, 0, kAnimalCount - 1));
    store.save();
}

void setChildName(tw::KeyValueStore& store, int slot, const std::string& name) {
    if (!childExists(store, slot)) return;
    // The name is part of the key, so writing BEN alone would leave ANNA's key beside it.
    removeNames(store, slot);
    const std::string clean = cleanChildName(name);
    if (!clean.empty()) store.setBool(childPrefix(slot) + kNamePrefix + clean, true);
    store.save();
}

bool removeChild(tw::KeyValueStore& store, int slot) {
    if (slot == 1 || !childExists(store, slot)) return false;
    // The copy first: killed between the two, the child is still there, and a copy too many
    // is all that is left over.
    store.save();
    store.backend().keepAsideAs("removed");
    const std::string prefix = childPrefix(slot);
    for (const std::string& key : store.keys()) {
        if (key.compare(0, prefix.size(), prefix) == 0) store.remove(key);
    }
    if (playingChild == slot) {
        playingChild = 1;
        // This key lies outside the child's prefix, so the sweep above does not reach it.
        store.remove(kKeyPlayingChild);
        applyPlayerSound(store);
    }
    store.save();
    return true;
}

void switchToChild(tw::KeyValueStore& store, int slot) {
    if (!childExists(store, slot)) return;
    playingChild = slot;
    store.setInt(kKeyPlayingChild, slot);
    store.save();
    applyPlayerSound(store);
}

void forgetRemovedPlayer(const tw::KeyValueStore& store) {
    if (childExists(store, playingChild)) return;
    playingChild = 1;
    applyPlayerSound(store);
}

void readPlayingChild(tw::KeyValueStore& store) {
    const int stored = store.getInt(kKeyPlayingChild, 1);
    playingChild = childExists(store, stored) ? stored : 1;
    bool wrote = false;
    for (int slot = 2; slot <= kMaxChildren; ++slot) {
        // The call stands left of || so that it runs for each child; the other way round, the
        // first write would end the repairs.
        if (childExists(store, slot)) wrote = writeMissingDefaults(store, slot) || wrote;
    }
    if (wrote) store.save();
    // Read after the repair, so a lost switch counts as on. The volumes are left to the launch,
    // which sets them before the music starts.
    SFX = store.getBool(playerKey(kKeySFXOnOff));
}
