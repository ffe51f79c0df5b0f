// What the fuzz targets share: a property that must hold (a broken one aborts, so libFuzzer keeps
// the input as a crash), a scratch folder of this process for loaders that read files, and a
// store that lives in memory.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/core/store.h"

namespace tw::fuzz {

inline void require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "fuzz property broken: %s\n", what);
    std::abort();
}

// A folder of this process's own below TMPDIR (or /tmp), removed when the process ends.
inline const std::string& scratchFolder() {
    static std::string folder;
    if (folder.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tw-fuzz-XXXXXX";
        require(::mkdtemp(pattern.data()) != nullptr, "a scratch folder can be made");
        folder = pattern;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        });
    }
    return folder;
}

inline void writeScratchFile(const std::string& name, const uint8_t* data, size_t size) {
    const std::string path = scratchFolder() + "/" + name;
    FILE* file = std::fopen(path.c_str(), "wb");
    require(file != nullptr, "the scratch file can be written");
    if (size > 0) std::fwrite(data, 1, size, file);
    std::fclose(file);
}

// The store's text in memory; `text` is what is stored now, writes replace it.
class MemoryStorage : public StorageBackend {
public:
    explicit MemoryStorage(std::string initial, bool present = true)
        : text(std::move(initial)), present(present) {}
    StoredText read() override {
        StoredText out;
        if (present) {
            out.state = StoredText::State::Present;
            out.text = text;
        }
        return out;
    }
    bool writeAtomically(const std::string& newText) override {
        text = newText;
        present = true;
        ++writes;
        return true;
    }
    std::string keepAsideAs(const std::string& tag) override { return "store.json." + tag + "-1"; }
    std::string text;
    bool present = true;
    int writes = 0;
};

}  // namespace tw::fuzz
