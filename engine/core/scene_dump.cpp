#include "engine/core/scene_dump.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/action.h"
#include "engine/core/director.h"
#include "engine/core/json_read.h"
#include "engine/core/label.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/core/sprite.h"

namespace tw {

namespace {

// Keys in name order: a second, order-keeping kind of JSON would add 2 KB to the browser's program.
using Json = nlohmann::json;

// Each node is two levels of JSON (itself and its children list) below the dump's own object,
// so the text never nests deeper than the readers of the game's JSON accept.
constexpr int kMaxDumpedNodeDepth = (kMaxJsonDepth - 3) / 2;

// Thousandths are plenty for pixels and keep the text free of float noise such as 383.99997.
double rounded(double v) {
    // JSON has no infinity or NaN, so these become 0 and the field stays a number.
    if (!std::isfinite(v)) return 0.0;
    const double r = std::round(v * 1000.0) / 1000.0;
    // For example, -0.0004 rounds to -0.0, which compares equal to 0.0 and is replaced by the
    // positive one.
    return r == 0.0 ? 0.0 : r;  // no "-0.0"
}

Json nodeJson(const Director& director, const Node& node, int depth) {
    const Affine worldToWindow = director.worldToWindowTransform();
    const Affine parentToWorld = node.parent() ? node.parent()->nodeToWorldTransform() : Affine{};
    const Vec2 at = (worldToWindow * parentToWorld).apply(node.position());
    const Size size = node.contentSize();
    const Rect box = (worldToWindow * node.nodeToWorldTransform())
                         .applyToRect(Rect(0, 0, size.width, size.height));

    std::string texture, text;
    if (auto* sprite = dynamic_cast<const Sprite*>(&node)) texture = sprite->textureName();
    if (auto* label = dynamic_cast<const Label*>(&node)) text = label->string();

    Json j;
    j["kind"] = node.kind();
    j["class"] = node.className();
    j["texture"] = texture;
    j["text"] = text;
    j["x"] = rounded(at.x);
    j["y"] = rounded(at.y);
    j["box"] = Json::array({rounded(box.minX()), rounded(box.minY()), rounded(box.size.width),
                            rounded(box.size.height)});
    j["rotation"] = rounded(node.rotation());
    j["scaleX"] = rounded(node.scaleX());
    j["scaleY"] = rounded(node.scaleY());
    j["opacity"] = node.opacity();
    const Color3B c = node.color();
    j["color"] = Json::array({c.r, c.g, c.b});
    j["z"] = node.localZOrder();
    j["tag"] = node.tag();
    j["visible"] = node.isVisible();
    j["actions"] = node.numberOfRunningActions();
    Json children = Json::array();
    const std::vector<Node*> sorted = node.sortedChildren();
    if (depth < kMaxDumpedNodeDepth) {
        for (const Node* child : sorted) children.push_back(nodeJson(director, *child, depth + 1));
    } else if (!sorted.empty()) {
        j["childrenLeftOut"] = sorted.size();
    }
    j["children"] = std::move(children);
    return j;
}

}  // namespace

std::string dumpNodeJson(const Director& director, const Node& node) {
    return nodeJson(director, node, 0).dump();
}

std::string dumpSceneJson(Director& director) {
    Json j;
    j["time"] = rounded(director.time());
    const Scene* scene = director.runningScene();
    j["root"] = scene ? nodeJson(director, *scene, 0) : Json(nullptr);
    // Where the focus ring is while it shows (window pixels) and what its item is called.
    FocusManager& focus = director.focus();
    if (focus.ringShown()) {
        const Node* node = focus.focused();
        const Size size = node->contentSize();
        const Rect box = (director.worldToWindowTransform() * node->nodeToWorldTransform())
                             .applyToRect(Rect(0, 0, size.width, size.height));
        j["focus"] = {{"name", focus.focusedName()},
                      {"box", Json::array({rounded(box.minX()), rounded(box.minY()),
                                           rounded(box.size.width), rounded(box.size.height)})}};
    } else {
        j["focus"] = nullptr;
    }
    return j.dump();
}

}  // namespace tw
