// The engine's platform seams in the browser: Web Audio for sound, localStorage for the store,
// a new tab for web addresses.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/audio.h"
#include "engine/core/platform.h"
#include "engine/core/store.h"

namespace tw {

// Plays through the page's Web Audio context. Sound stays silent until the first touchend or
// click unlocks it; the music the game asked for starts then.
class WebAudioSink : public AudioSink {
public:
    void playMusic(const std::string& path, bool loop) override;
    void stopMusic() override;
    void playEffect(const std::string& path, bool loop, float pitch, float pan,
                    float gain) override;
    void setMusicVolume(float v) override;
    void setEffectsVolume(float v) override;
    void playVoice(const std::string& path) override;
    void stopVoice() override;
    void setDuck(float effects, float music) override;
};

// The store's JSON text under one localStorage key. A save is a single setItem of the whole
// text, which the browser applies entirely or not at all. The page's \`storage\` event for the
// key should call KeyValueStore::refresh(), so that a tab takes in another tab's saves.
class LocalStorage : public StorageBackend {
public:
    explicit LocalStorage(std::string key = "tarnwick.store");
    StoredText read() override;
    bool writeAtomically(const std::string& text) override;
    std::string keepAsideAs(const std::string& tag) override;
    const std::string& key() const { return key_; }

private:
    std::string key_;
};

// The page fetches the pictures in packs while the game runs; it answers which are in and
// fetches first what the game is about to show.
class PageAssets : public AssetFetcher {
public:
    bool ready(const std::vector<std::string>& need, const std::vector<std::string>& soon) override;
};

// Opens http and https addresses in a new tab.
class NewTabUrlOpener : public UrlOpener {
public:
    bool open(const std::string& url) override;
};

}  // namespace tw
