// Persistent key-value store: bools and integers by key. Missing keys read false and 0.
// Nothing reaches the disk until save(); every save is atomic (temporary file, flush, rename),
// so a crash leaves either the old file or the new one, never half of one.
//
// On disk it is "store.json" in the store folder: one small JSON object such as
// {"Launch": true, "GlobleLevel_0": 3}. A corrupt or unreadable file starts an empty store,
// is kept aside under another name ("store.json.corrupt-N") and logs one warning.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace tw {

class EventLog;

// Where the store's text lives: a file on desktop and headless, localStorage on the web.
class StorageBackend {
public:
    virtual ~StorageBackend() = default;
    // nullopt when there is nothing stored yet.
    virtual std::optional<std::string> read() = 0;
    // Replaces the stored text as a whole or not at all; false when it failed.
    virtual bool writeAtomically(const std::string& text) = 0;
    // Moves the current (unreadable) content aside so it is not lost; returns where it went.
    virtual std::string keepAside() = 0;
};

// "store.json" in a folder (created with user-only permissions when missing).
class FileStorage : public StorageBackend {
public:
    explicit FileStorage(std::string folder);
    std::optional<std::string> read() override;
    bool writeAtomically(const std::string& text) override;
    std::string keepAside() override;
    std::string filePath() const;
    // For tests of durability: when set, a save stops after writing the temporary file and
    // before the rename, as a crash at that moment would.
    void simulateCrashBeforeRename(bool on) { crashBeforeRename_ = on; }

private:
    std::string folder_;
    bool crashBeforeRename_ = false;
};

class KeyValueStore {
public:
    KeyValueStore(std::unique_ptr<StorageBackend> backend, EventLog& log);
    // Reads the backend (at construction and whenever called again).
    void load();
    bool getBool(const std::string& key, bool defaultValue = false) const;
    int getInt(const std::string& key, int defaultValue = 0) const;
    void setBool(const std::string& key, bool value);
    void setInt(const std::string& key, int value);
    bool hasKey(const std::string& key) const;
    // Writes everything atomically; false (and one warning) when the write failed.
    bool save();
    // The JSON text save() would write.
    std::string toJson() const;
    StorageBackend& backend() { return *backend_; }

private:
    using Value = std::variant<bool, int64_t>;
    std::unique_ptr<StorageBackend> backend_;
    EventLog& log_;
    std::map<std::string, Value> values_;
};

}  // namespace tw
