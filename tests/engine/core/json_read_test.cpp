/*
 * Checks that readJson refuses text nested beyond kMaxJsonDepth, tells that refusal apart from bad
 * syntax, and otherwise yields the same document as nlohmann::json. Small helpers build text of an
 * exact depth, so that both sides of the bound are tried.
 */
#include "engine/core/json_read.h"

#include <gtest/gtest.h>

#include <string>

namespace tw {
namespace {

// `levels` nested lists around one number, inside an object when asked: {"k": [[[1]]]}.
std::string nested(int levels, bool inObject) {
    // The object counts as a level of its own: nested(2, true) is three deep, which is why the
    // table passes kMaxJsonDepth - 1 to land on the bound.
    std::string text = std::string(static_cast<size_t>(levels), '[') + "1" +
                       std::string(static_cast<size_t>(levels), ']');
    return inObject ? "{\"k\": " + text + "}" : text;
}

// `levels` nested objects: {"a": {"a": 1}}.
std::string nestedObjects(int levels) {
    std::string text;
    for (int i = 0; i < levels; ++i) text += "{\"a\": ";
    return text + "1" + std::string(static_cast<size_t>(levels), '}');
}

TEST(JsonRead, RefusesTextNestedBeyondTheBoundAndSaysWhy) {
    struct Case {
        const char* name;
        std::string text;
        bool accepted;
        bool tooDeep;
    };
    // Depth is reported even when the brackets are never closed, while malformed or empty text is
    // refused with tooDeep left false.
    const Case cases[] = {
        {"flat object", R"({"Launch": true, "GlobleLevel_0": 3})", true, false},
        {"at the bound", nested(kMaxJsonDepth, false), true, false},
        {"object at the bound", nested(kMaxJsonDepth - 1, true), true, false},
        {"one past the bound", nested(kMaxJsonDepth + 1, false), false, true},
        {"object one past", nested(kMaxJsonDepth, true), false, true},
        {"a hundred thousand deep", nested(100000, true), false, true},
        {"deep and unfinished", std::string(100000, '['), false, true},
        {"deep objects", nestedObjects(200), false, true},
        {"objects at the bound", nestedObjects(kMaxJsonDepth), true, false},
        {"malformed", "{\"k\": [1,", false, false},
        {"empty", "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const JsonRead read = readJson(c.text);
        EXPECT_EQ(!read.doc.is_discarded(), c.accepted);
        EXPECT_EQ(read.tooDeep, c.tooDeep);
    }
    // The number is spelled out here, whereas the table follows kMaxJsonDepth, so changing the
    // bound means changing this text as well.
    EXPECT_EQ(tooDeepJsonReason(), "nested more than 64 deep");
}

TEST(JsonRead, AnAcceptedTextReadsAsTheLibraryReadsIt) {
    const std::string text = R"({"a": [1, {"b": null}, "x"], "c": {"d": [true, 2.5]}})";
    EXPECT_EQ(readJson(text).doc, nlohmann::json::parse(text));
    EXPECT_EQ(readJson(nested(kMaxJsonDepth, false)).doc,
              nlohmann::json::parse(nested(kMaxJsonDepth, false)));
}

}  // namespace
}  // namespace tw
