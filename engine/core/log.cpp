/*
 * Keeps a bounded in-memory list of timed records and passes each one on as a line of text to
 * stderr, a sink or both when these are set. Warnings go through the same event() path, but a
 * repeat of the same warning and detail is stopped first. They are also kept in a list of their
 * own, which the trimming of old records does not touch.
 */
#include "engine/core/log.h"

#include <algorithm>

namespace tw {

const char* warningMessage(Warning w) {
    switch (w) {
        case Warning::MissingImage:
            return "image file not found";
        case Warning::BrokenImage:
            return "image file not decodable";
        case Warning::MissingFont:
            return "font file not found";
        case Warning::UnusableFont:
            return "font file unusable";
        case Warning::MissingSound:
            return "sound file not found";
        case Warning::BadParticleFile:
            return "particle file unusable";
        case Warning::CorruptStore:
            return "store file unreadable, kept aside";
        case Warning::BadStoreValues:
            return "store values unreadable, reset, original kept aside";
        case Warning::StoreWriteFailed:
            return "store could not be written";
        case Warning::StoreBusy:
            return "store in use by another program, changes kept for a later save";
        case Warning::RefusedUrl:
            return "address refused";
        case Warning::RefusedSetting:
            return "configured address refused, previous value kept";
        case Warning::BadSettingsFile:
            return "settings file unusable, defaults used";
        case Warning::BridgeMethodNotFound:
            return "bridge method not found";
        case Warning::MissingTextFile:
            return "text file not found";
        case Warning::NoEngine:
            return "no engine made yet";
    }
    // Reached only by a value outside the cases above; having no default lets compilers report an
    // enumerator left out.
    return "warning";
}

void EventLog::event(const std::string& kind, const std::string& detail) {
    LogRecord r;
    // Without a clock every record is stamped 0.
    r.time = clock_ ? clock_() : 0.0;
    r.kind = kind;
    r.detail = detail;
    // Trimming comes before the push: with a capacity of 1000, the 1001st event removes 250
    // records and leaves 751.
    if (records_.size() >= capacity_) {
        // The oldest quarter goes at once, so the cost of moving the rest is spread thin.
        const size_t drop = capacity_ / 4;
        records_.erase(records_.begin(), records_.begin() + static_cast<std::ptrdiff_t>(drop));
        dropped_ += drop;
    }
    records_.push_back(r);
    if (echo_ || sink_) {
        // Only the outgoing line is cleaned of control characters; the stored record keeps its
        // detail as given.
        const std::string line = formatLine(records_.back());
        if (echo_) std::fprintf(stderr, "%s\n", line.c_str());
        if (sink_) sink_(line);
    }
}

void EventLog::warn(Warning w, const std::string& detail) {
    // The key is the pair, so one missing image warns once however often it is asked for, while a
    // second file still gets its own warning.
    if (!warned_.insert({static_cast<int>(w), detail}).second) return;
    warnings_.emplace_back(w, detail);
    event("warn", std::string(warningMessage(w)) + ": " + detail);
}

bool EventLog::hasWarning(Warning w) const { return warningCount(w) > 0; }

// Counts distinct details, since repeats never reach warnings_.
int EventLog::warningCount(Warning w) const {
    return static_cast<int>(std::count_if(warnings_.begin(), warnings_.end(),
                                          [w](const auto& entry) { return entry.first == w; }));
}

// Returns copies, oldest first, without those already trimmed.
std::vector<LogRecord> EventLog::recordsOf(const std::string& kind) const {
    std::vector<LogRecord> out;
    for (const LogRecord& r : records_) {
        if (r.kind == kind) out.push_back(r);
    }
    return out;
}

void EventLog::clear() {
    records_.clear();
    dropped_ = 0;
    // Emptying this set lets a warning given earlier be logged again.
    warned_.clear();
    warnings_.clear();
}

std::string EventLog::formatLine(const LogRecord& r) {
    char time[32];
    std::snprintf(time, sizeof time, "%.3f", r.time);
    std::string line = std::string(time) + " " + r.kind;
    if (!r.detail.empty()) line += " " + r.detail;
    // One record is one line: a control character in a detail (a refused address with a
    // newline in it) must not split it or inject a fake record.
    return printable(std::move(line));
}

std::string EventLog::printable(std::string text) {
    // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative there and
    // turn into spaces.
    std::replace_if(
        text.begin(), text.end(),
        [](char ch) { return static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f; }, ' ');
    return text;
}

}  // namespace tw
