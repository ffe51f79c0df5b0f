// Decoded sounds kept by file path within a byte budget, the least recently played given up
// first. A decoded clip is large (a second of speech is 172 KB at 44.1 kHz stereo), and over an
// afternoon a child hears hundreds of different words: kept forever they would pile up without
// bound, while a screen only ever needs its own few.
//
// The cache owns nothing: trim() hands back what the owner is to free, and leaves alone what
// the owner says is still sounding. Pure, so its policy is tested without a sound card.
#pragma once

#include <cstddef>
#include <functional>
#include <list>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tw {

template <class Value>
class SoundCache {
public:
    explicit SoundCache(size_t budgetBytes) : budget_(budgetBytes) {}

    // The value kept for path, now the most recently used; null when there is none.
    Value* find(const std::string& path) {
        auto it = entries_.find(path);
        if (it == entries_.end()) return nullptr;
        recent_.splice(recent_.begin(), recent_, it->second.recent);
        return &it->second.value;
    }

    // Keeps value (of bytes decoded) for path as the most recently used. Replaces nothing: the
    // owner looks first.
    void insert(const std::string& path, Value value, size_t bytes) {
        if (entries_.count(path) != 0) return;
        recent_.push_front(path);
        entries_.emplace(path, Entry{std::move(value), recent_.begin(), bytes});
        bytes_ += bytes;
    }

    // Gives up the least recently used entries until the budget holds again, skipping those
    // busy() says are in use; returns the values given up, for the owner to free.
    std::vector<Value> trim(const std::function<bool(const Value&)>& busy) {
        std::vector<Value> freed;
        for (auto it = recent_.end(); bytes_ > budget_ && it != recent_.begin();) {
            --it;
            auto entry = entries_.find(*it);
            if (busy && busy(entry->second.value)) continue;
            bytes_ -= entry->second.bytes;
            freed.push_back(std::move(entry->second.value));
            entries_.erase(entry);
            it = recent_.erase(it);
        }
        return freed;
    }

    // Every value, for the owner to free at the end.
    std::vector<Value> takeAll() {
        std::vector<Value> all;
        for (auto& entry : entries_) all.push_back(std::move(entry.second.value));
        entries_.clear();
        recent_.clear();
        bytes_ = 0;
        return all;
    }

    size_t bytes() const { return bytes_; }
    size_t count() const { return entries_.size(); }
    size_t budget() const { return budget_; }

private:
    struct Entry {
        Value value;
        std::list<std::string>::iterator recent;
        size_t bytes = 0;
    };
    size_t budget_;
    std::unordered_map<std::string, Entry> entries_;
    std::list<std::string> recent_;  // most recently used first
    size_t bytes_ = 0;
};

}  // namespace tw
