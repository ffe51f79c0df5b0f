/*
 * Carries the engine's sound, asset, store and web address calls over to the page's C functions,
 * turning strings into C strings and bools into ints, and int answers back into bools. The sound
 * and address calls keep no state here. The store does a little more: it asks for the length,
 * refuses oversized text, then reads into a buffer of that size, and it keeps only its key between
 * calls.
 */
#include "engine/web/web_platform.h"

#include <memory>
#include <vector>

#include "engine/core/file_read.h"
#include "engine/web/web_js.h"

namespace tw {

void WebAudioSink::playMusic(const std::string& path, bool loop) {
    tw_web_play_music(path.c_str(), loop ? 1 : 0);
}

void WebAudioSink::stopMusic() { tw_web_stop_music(); }

void WebAudioSink::playEffect(const std::string& path, bool loop, float pitch, float pan,
                              float gain) {
    tw_web_play_effect(path.c_str(), loop ? 1 : 0, pitch, pan, gain);
}

// Music and effects share one page function; the first argument, 1 here and 0 for effects, picks
// which volume changes.
void WebAudioSink::setMusicVolume(float v) { tw_web_set_volume(1, v); }
void WebAudioSink::playVoice(const std::string& path) { tw_web_play_voice(path.c_str()); }
void WebAudioSink::stopVoice() { tw_web_stop_voice(); }

void WebAudioSink::setEffectsVolume(float v) { tw_web_set_volume(0, v); }
void WebAudioSink::setDuck(float effects, float music) { tw_web_set_duck(effects, music); }

namespace {
// Ends each name with a newline, so {"a", "b"} becomes "a\nb\n" and an empty list becomes an empty
// string. A name must not hold a newline itself.
std::string lines(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& n : names) {
        text += n;
        text += '\n';
    }
    return text;
}
}  // namespace

bool PageAssets::ready(const std::vector<std::string>& need, const std::vector<std::string>& soon) {
    // The joined strings are temporaries that live until the call returns, so their pointers are
    // valid only during it.
    return tw_web_assets_ready(lines(need).c_str(), lines(soon).c_str()) != 0;
}

LocalStorage::LocalStorage(std::string key) : key_(std::move(key)) {}

StoredText LocalStorage::read() {
    StoredText stored;
    const int length = tw_web_store_length(key_.c_str());
    // A negative length returns the default StoredText, which is neither Present nor Unreadable by
    // any assignment here.
    if (length < 0) return stored;
    // The same cap as a store file: past it the text is treated as unreadable, not parsed.
    if (static_cast<size_t>(length) > kStoreMaxBytes) {
        stored.state = StoredText::State::Unreadable;
        stored.why = describeReadStatus(ReadStatus::TooBig, kStoreMaxBytes);
        return stored;
    }
    // One byte more than the reported length, so a length of 10 gives a buffer and a cap of 11.
    std::vector<char> buf(static_cast<size_t>(length) + 1, '\0');
    const int got = tw_web_store_read(key_.c_str(), buf.data(), static_cast<int>(buf.size()));
    if (got < 0) return stored;
    stored.state = StoredText::State::Present;
    // Uses the returned count rather than searching for a terminating zero.
    stored.text.assign(buf.data(), static_cast<size_t>(got));
    return stored;
}

bool LocalStorage::writeAtomically(const std::string& text) {
    // The text crosses as a C string, so it must hold no zero byte.
    return tw_web_store_write(key_.c_str(), text.c_str()) != 0;
}

std::string LocalStorage::keepAsideAs(const std::string& tag) {
    // Zeroed first, so the returned name is empty if the page writes nothing into it.
    char name[256] = {0};
    tw_web_store_keep_aside(key_.c_str(), tag.c_str(), name, static_cast<int>(sizeof name));
    return name;
}

// The browser build has no store files (it leaves engine/core/file_storage.cpp out): an engine
// that names no store keeps it where the page keeps the game's.
std::unique_ptr<StorageBackend> defaultStorage() { return std::make_unique<LocalStorage>(); }

bool NewTabUrlOpener::open(const std::string& url) { return tw_web_open_url(url.c_str()) != 0; }

}  // namespace tw
