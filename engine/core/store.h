// Persistent key-value store: bools and integers by key. Missing keys read false and 0.
// Nothing reaches the disk until save(); every save is atomic (temporary file, flush, rename),
// so a crash leaves either the old file or the new one, never half of one.
//
// On disk it is "store.json" in the store folder: one small JSON object such as
// {"Launch": true, "GlobleLevel_0": 3}. Reading keeps every key whose value is a bool or an
// integer; a key with any other value is dropped (so it reads as missing), and a file that is
// no JSON object at all, nests more than 64 deep, is larger than 1 MB or is no regular file
// gives an empty store.
// Either way the original is kept aside once ("store.json.corrupt-N"), what was good is written
// back at once, and one warning names what was lost.
//
// Several programs may share one store (two windows on one folder, two browser tabs): a save
// writes only the keys set since the last save onto what is stored at that moment (read,
// merge, write), so neither undoes the other's progress; a key one of them removed stays removed.
// refresh() takes in what another one saved meanwhile. A program that holds the store longer than a
// few milliseconds does not stop this one: the save is put off, its changes kept, and tried again
// (retryPutOffSave).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace tw {

class EventLog;

// What a backend found where the store's text lives.
struct StoredText {
    enum class State {
        Absent,      // nothing stored yet
        Present,     // text holds it
        Unreadable,  // something is there but cannot be read as text (not a regular file, too big)
    };
    State state = State::Absent;
    std::string text;
    std::string why;  // for Unreadable: a few words for the log
};

// Where the store's text lives: a file on desktop and headless, localStorage on the web.
class StorageBackend {
public:
    virtual ~StorageBackend() = default;
    virtual StoredText read() = 0;
    // Replaces the stored text as a whole or not at all; false when it failed.
    virtual bool writeAtomically(const std::string& text) = 0;
    // Keeps a copy of what is stored now where it is not lost (the original stays in place
    // until the next write replaces it) under the first free "NAME.TAG-N"; returns the copy's
    // name, empty when that failed.
    virtual std::string keepAsideAs(const std::string& tag) = 0;
    // The copy of a store that could not be read whole: "NAME.corrupt-N".
    std::string keepAside() { return keepAsideAs("corrupt"); }
    // Brackets a save's read, merge and write, so that two programs sharing the store take
    // turns. Optional: a browser tab's script already runs alone. beginUpdate waits only a few
    // milliseconds, never a frame: false when another program holds the store all that time
    // (then nothing may be written, and endUpdate is still called).
    virtual bool beginUpdate() { return true; }
    virtual void endUpdate() {}
};

// The store file's name in its folder; the log names a store by it on every host.
constexpr const char* kStoreFileName = "store.json";

// "store.json" in a folder (created with user-only permissions when missing).
class FileStorage : public StorageBackend {
public:
    explicit FileStorage(std::string folder);
    ~FileStorage() override;
    StoredText read() override;
    bool writeAtomically(const std::string& text) override;
    std::string keepAsideAs(const std::string& tag) override;
    bool beginUpdate() override;
    void endUpdate() override;
    std::string filePath() const;
    // For tests of durability: when set, a save stops after writing the temporary file and
    // before the rename, as a crash at that moment would.
    void simulateCrashBeforeRename(bool on) { crashBeforeRename_ = on; }

private:
    std::string folder_;
    bool crashBeforeRename_ = false;
    int lockFd_ = -1;
};

// The store of an engine whose host names none: a FileStorage in a fresh temporary folder, so
// tests never share state (engine/core/file_storage.cpp). The browser build has no store files
// and gets the page's localStorage (engine/web).
std::unique_ptr<StorageBackend> defaultStorage();

// At most this many keys are kept from a stored file (the game uses eleven); the rest are
// dropped as bad values are, so a store swollen by something else stays quick to read and write.
constexpr size_t kMaxStoreKeys = 1000;
constexpr size_t kMaxStoreKeyLength = 200;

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
    // Takes a key out; the next save removes it from what is stored too.
    void remove(const std::string& key);
    // Every key held now, in name order.
    std::vector<std::string> keys() const;
    // Writes the keys set since the last save onto what is stored now, atomically; false (and
    // one warning) when the write failed or another program held the store. Unsaved keys stay
    // unsaved, so the next save tries them again.
    bool save();
    // Called every frame with the virtual time: a save put off because the store was held is
    // tried again once a second until it goes through, so changes are kept even when no other
    // save follows.
    void retryPutOffSave(double now);
    // When retryPutOffSave will next try (infinity while no save is put off).
    double putOffRetryAt() const;
    bool hasUnsavedChanges() const { return !unsaved_.empty(); }
    // Takes in what is stored now (another window's or tab's saves) for every key not set here
    // since the last save, and forgets the keys that are no longer stored. Writes nothing and
    // keeps nothing aside.
    void refresh();
    // The JSON text save() would write.
    std::string toJson() const;
    StorageBackend& backend() { return *backend_; }

private:
    using Value = std::variant<bool, int64_t>;
    std::unique_ptr<StorageBackend> backend_;
    EventLog& log_;
    struct Parsed {
        bool whole = false;  // false: no JSON object at all
        std::string why;     // for the log, when the text was refused for a reason worth naming
        std::map<std::string, Value> values;
        std::vector<std::string> dropped;  // keys whose values were no bool or integer
        size_t droppedCount = 0;
    };
    static Parsed parse(const std::string& text);
    bool write();
    std::map<std::string, Value> values_;
    std::set<std::string> unsaved_;  // keys set or removed since the last save
    bool putOff_ = false;            // the last save found the store held by another program
    double retryAt_ = 0;             // virtual time of the next try
};

}  // namespace tw
