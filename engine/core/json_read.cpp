#include "engine/core/json_read.h"

namespace tw {

JsonRead readJson(const std::string& text) {
    using Json = nlohmann::json;
    bool tooDeep = false;
    // The callback sees each value as it is read, with the depth it opens at; once the text
    // is known to be too deep nothing more is kept, so the document never grows past the bound.
    const Json::parser_callback_t bound = [&tooDeep](int depth, Json::parse_event_t event, Json&) {
        const bool opens =
            event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start;
        if (opens && depth >= kMaxJsonDepth) tooDeep = true;
        return !tooDeep;
    };
    JsonRead out;
    out.doc = Json::parse(text, bound, /*allow_exceptions=*/false);
    if (tooDeep) out.doc = Json(Json::value_t::discarded);
    out.tooDeep = tooDeep;
    return out;
}

std::string tooDeepJsonReason() {
    return "nested more than " + std::to_string(kMaxJsonDepth) + " deep";
}

}  // namespace tw
