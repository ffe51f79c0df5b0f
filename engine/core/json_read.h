// Reading JSON the game did not write itself (the store, the settings) with a bound on how
// deeply it nests. The JSON library's writer and anything that walks a document recurse once
// per level, so a 200 KB file of a hundred thousand nested brackets would overflow the stack;
// such a text is refused whole, as any other malformed text.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace tw {

// Far above the one or two levels of the files the game reads.
constexpr int kMaxJsonDepth = 64;

struct JsonRead {
    nlohmann::json doc;    // discarded (doc.is_discarded()) when refused
    bool tooDeep = false;  // refused for its depth, not for its syntax
};

// The document in text, refused when it is no JSON or nests objects and arrays more than
// kMaxJsonDepth deep.
JsonRead readJson(const std::string& text);

// "nested more than 64 deep", for the log line of a file refused for its depth.
std::string tooDeepJsonReason();

}  // namespace tw
