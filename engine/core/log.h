// The event log: one line per thing a person would notice leaving the app, with its virtual
// time ("2.000 scene MainScreen", "2.350 effect tap button.mp3", "0.000 store set Launch true").
// Kinds: scene, effect, music, volume, store, url, bridge, service, renderer (desktop), warn.
//
// Engine warnings are a small enum; each (warning, detail) pair is logged once. Tests assert on
// the enum and the records, not on the text.
#pragma once

#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace tw {

enum class Warning {
    MissingImage,
    BrokenImage,
    MissingFont,
    UnusableFont,
    MissingSound,
    BadParticleFile,
    CorruptStore,
    BadStoreValues,
    StoreWriteFailed,
    StoreBusy,
    RefusedUrl,
    RefusedSetting,
    BadSettingsFile,
    BridgeMethodNotFound,
    MissingTextFile,
    NoEngine,
};

const char* warningMessage(Warning w);

struct LogRecord {
    double time = 0.0;
    std::string kind;
    std::string detail;
};

class EventLog {
public:
    // Where the virtual time comes from (the director's clock).
    void setClock(std::function<double()> clock) { clock_ = std::move(clock); }
    // When on, every record is also printed to standard error as "T KIND DETAIL".
    void setEcho(bool on) { echo_ = on; }
    // An extra receiver of every formatted line (the web build's console).
    void setLineSink(std::function<void(const std::string&)> sink) { sink_ = std::move(sink); }
    void event(const std::string& kind, const std::string& detail);
    void warn(Warning w, const std::string& detail);
    bool hasWarning(Warning w) const;
    int warningCount(Warning w) const;
    // The records kept: the most recent ones, at most about capacity() of them, so that a
    // session of hours does not hold every tap it ever logged.
    const std::vector<LogRecord>& records() const { return records_; }
    // Records logged since the start, kept or not; record i of them is records()[i - dropped()]
    // when i >= dropped().
    size_t recordCount() const { return dropped_ + records_.size(); }
    size_t dropped() const { return dropped_; }
    size_t capacity() const { return capacity_; }
    void setCapacity(size_t records) { capacity_ = records < 4 ? 4 : records; }
    static constexpr size_t kDefaultCapacity = 20000;
    // Records of one kind, in order.
    std::vector<LogRecord> recordsOf(const std::string& kind) const;
    void clear();
    static std::string formatLine(const LogRecord& r);
    // The text with every control character (newline, escape, ...) made a space, so that text
    // from outside (a refused address, a script line) prints as one harmless line.
    static std::string printable(std::string text);

private:
    std::function<double()> clock_;
    std::function<void(const std::string&)> sink_;
    bool echo_ = false;
    std::vector<LogRecord> records_;
    size_t dropped_ = 0;
    size_t capacity_ = kDefaultCapacity;
    std::set<std::pair<int, std::string>> warned_;
    std::vector<std::pair<Warning, std::string>> warnings_;
};

}  // namespace tw
