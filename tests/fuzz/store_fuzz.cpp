// The store's text as another window or a damaged disk may leave it. The input is two texts
// split at the first 0x1e byte: what is stored when the store loads, and what another window
// saved before this one saves. Whatever they hold, the store reads back what it writes, and a
// save keeps every key set since the last one and leaves out every key removed.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/core/store.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using tw::fuzz::MemoryStorage;
using tw::fuzz::require;

// The store's text is its own: written by it, read back by a fresh store as the same values.
void requireReadsBack(const tw::KeyValueStore& store, const char* what) {
    tw::EventLog log;
    const std::string written = store.toJson();
    auto backend = std::make_unique<MemoryStorage>(written);
    MemoryStorage& raw = *backend;
    tw::KeyValueStore again(std::move(backend), log);
    require(raw.writes == 0, what);  // nothing was found bad, so nothing was written back
    require(again.toJson() == written, what);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\x1e');
    const std::string atLoad = input.substr(0, split);
    const std::string atSave = split == std::string::npos ? atLoad : input.substr(split + 1);

    tw::EventLog log;
    auto backend = std::make_unique<MemoryStorage>(atLoad);
    MemoryStorage& stored = *backend;
    tw::KeyValueStore store(std::move(backend), log);
    requireReadsBack(store, "a loaded store writes what it reads back");
    // What the game asks of it: every game's level, the sound switches.
    for (int game = 0; game < 8; ++game) (void)store.getInt("GlobleLevel_" + std::to_string(game));
    (void)store.getBool("SFXOnOff", true);

    store.setInt("GlobleLevel_2", 7);
    store.setBool("MusicOnOff", false);
    store.remove("GlobleLevel_5");
    stored.text = atSave;
    require(store.save(), "a save to memory goes through");
    require(store.getInt("GlobleLevel_2") == 7 && !store.getBool("MusicOnOff", true),
            "a save keeps this window's own keys");
    requireReadsBack(store, "a merged store writes what it reads back");

    tw::EventLog afterLog;
    tw::KeyValueStore next(std::make_unique<MemoryStorage>(stored.text), afterLog);
    require(next.getInt("GlobleLevel_2") == 7 && next.hasKey("MusicOnOff") &&
                !next.getBool("MusicOnOff", true),
            "the next start reads the keys this window saved");
    require(!next.hasKey("GlobleLevel_5"), "a key this window removed stays removed");
    next.refresh();
    return 0;
}
