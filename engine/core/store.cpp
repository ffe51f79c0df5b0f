#include "engine/core/store.h"

#include <climits>
#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/file_read.h"
#include "engine/core/json_read.h"
#include "engine/core/log.h"

namespace tw {

// --- KeyValueStore ---

KeyValueStore::KeyValueStore(std::unique_ptr<StorageBackend> backend, EventLog& log)
    : backend_(std::move(backend)), log_(log) {
    load();
}

KeyValueStore::Parsed KeyValueStore::parse(const std::string& text) {
    Parsed out;
    const JsonRead read = readJson(text);
    // The depth is worth naming: the file looks like JSON to whoever opens it.
    if (read.tooDeep) out.why = tooDeepJsonReason();
    const nlohmann::json& doc = read.doc;
    if (doc.is_discarded() || !doc.is_object()) return out;
    out.whole = true;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const nlohmann::json& v = it.value();
        std::optional<Value> value;
        if (v.is_boolean()) {
            value = v.get<bool>();
        } else if (v.is_number_integer() && !v.is_number_unsigned()) {
            value = v.get<int64_t>();
        } else if (v.is_number_unsigned() && v.get<uint64_t>() <= INT64_MAX) {
            value = static_cast<int64_t>(v.get<uint64_t>());
        }
        if (value && it.key().size() <= kMaxStoreKeyLength && out.values.size() < kMaxStoreKeys) {
            out.values[it.key()] = *value;
        } else {
            ++out.droppedCount;
            // A few names are enough for the log line.
            if (out.dropped.size() < 5) out.dropped.push_back(it.key().substr(0, 40));
        }
    }
    return out;
}

void KeyValueStore::load() {
    values_.clear();
    unsaved_.clear();
    if (!backend_) return;
    const StoredText stored = backend_->read();
    if (stored.state == StoredText::State::Absent) return;

    Parsed parsed;
    if (stored.state == StoredText::State::Present) parsed = parse(stored.text);
    values_ = std::move(parsed.values);
    if (parsed.whole && parsed.droppedCount == 0) return;

    // Something was lost: keep the original as it was, write back what was good (so the next
    // start neither finds the bad values nor keeps them aside again), and say so once. The log
    // names the copy kept aside, not its folder, so runs in different temporary folders log the
    // same lines.
    std::string aside = backend_->keepAside();
    const size_t slash = aside.find_last_of('/');
    if (slash != std::string::npos) aside = aside.substr(slash + 1);
    if (aside.empty()) aside = kStoreFileName;
    // Held by another program: the next save writes what was good.
    const bool rewritten = backend_->beginUpdate() && backend_->writeAtomically(toJson());
    backend_->endUpdate();
    if (!parsed.whole) {
        std::string detail = aside;
        const std::string& why = stored.why.empty() ? parsed.why : stored.why;
        if (!why.empty()) detail += " (" + why + ")";
        log_.warn(Warning::CorruptStore, detail);
    } else {
        std::string keys;
        for (const std::string& key : parsed.dropped) keys += (keys.empty() ? "" : ", ") + key;
        if (parsed.droppedCount > parsed.dropped.size()) {
            keys += " and " + std::to_string(parsed.droppedCount - parsed.dropped.size()) + " more";
        }
        log_.warn(Warning::BadStoreValues, aside + " (" + keys + ")");
    }
    if (!rewritten) log_.warn(Warning::StoreWriteFailed, kStoreFileName);
}

void KeyValueStore::refresh() {
    if (!backend_) return;
    const StoredText stored = backend_->read();
    if (stored.state != StoredText::State::Present) return;
    Parsed parsed = parse(stored.text);
    // A text that is no whole object says nothing about which keys were removed.
    if (!parsed.whole) return;
    for (auto it = values_.begin(); it != values_.end();) {
        // Removed by another program since we last looked: kept removed, or a save from here
        // would bring it back.
        if (!unsaved_.count(it->first) && !parsed.values.count(it->first)) {
            it = values_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& [key, value] : parsed.values) {
        if (!unsaved_.count(key)) values_[key] = value;
    }
}

bool KeyValueStore::getBool(const std::string& key, bool defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    // A hand-written file may say 1 for true; read it as the number's truth.
    if (const bool* b = std::get_if<bool>(&it->second)) return *b;
    return std::get<int64_t>(it->second) != 0;
}

int KeyValueStore::getInt(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (const bool* b = std::get_if<bool>(&it->second)) return *b ? 1 : 0;
    int64_t v = std::get<int64_t>(it->second);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

void KeyValueStore::setBool(const std::string& key, bool value) {
    values_[key] = value;
    unsaved_.insert(key);
    log_.event("store", "set " + key + (value ? " true" : " false"));
}

void KeyValueStore::setInt(const std::string& key, int value) {
    values_[key] = static_cast<int64_t>(value);
    unsaved_.insert(key);
    log_.event("store", "set " + key + " " + std::to_string(value));
}

bool KeyValueStore::hasKey(const std::string& key) const { return values_.count(key) != 0; }

void KeyValueStore::remove(const std::string& key) {
    // Marked even when not held here: another program may have stored it since we looked.
    values_.erase(key);
    unsaved_.insert(key);
    log_.event("store", "remove " + key);
}

std::vector<std::string> KeyValueStore::keys() const {
    std::vector<std::string> out;
    out.reserve(values_.size());
    for (const auto& entry : values_) out.push_back(entry.first);
    return out;
}

std::string KeyValueStore::toJson() const {
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, value] : values_) {
        if (const bool* b = std::get_if<bool>(&value)) {
            doc[key] = *b;
        } else {
            doc[key] = std::get<int64_t>(value);
        }
    }
    // Keys come from the game and are plain ASCII; replacing bad bytes keeps dump() from
    // throwing should one ever not be.
    return doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

bool KeyValueStore::save() {
    log_.event("store", "save");
    return write();
}

bool KeyValueStore::write() {
    bool ok = false;
    bool held = false;
    if (backend_) {
        held = !backend_->beginUpdate();
        // What another window or tab saved since we last looked wins for every key not set
        // here; a stored text that cannot be read adds nothing (it was kept aside at load, or
        // appeared since, and is replaced now).
        if (!held) {
            refresh();
            ok = backend_->writeAtomically(toJson());
        }
        backend_->endUpdate();
    }
    putOff_ = held;
    if (ok) {
        unsaved_.clear();
        return true;
    }
    log_.warn(held ? Warning::StoreBusy : Warning::StoreWriteFailed, kStoreFileName);
    return false;
}

double KeyValueStore::putOffRetryAt() const {
    return putOff_ ? retryAt_ : std::numeric_limits<double>::infinity();
}

void KeyValueStore::retryPutOffSave(double now) {
    if (!putOff_ || now < retryAt_) return;
    retryAt_ = now + 1.0;
    if (unsaved_.empty()) {
        putOff_ = false;
        return;
    }
    if (write()) log_.event("store", "saved after waiting for another program");
}

}  // namespace tw
