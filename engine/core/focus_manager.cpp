// The focus lives on nodes, so the ring follows an item that moves (a picker page sliding in)
// and an item that leaves the tree simply leaves play. The candidates are worked out afresh for
// each key from the running tree, as the event dispatcher ranks its listeners per touch.
#include "engine/core/focus_manager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/director.h"
#include "engine/core/node.h"
#include "engine/core/render.h"
#include "engine/core/scene.h"

namespace tw {

namespace {

// The glide from one item to the next, and the slow breath of the ring's margin.
constexpr double kGlideSeconds = 0.15;
constexpr double kBreathSeconds = 1.6;
constexpr float kMargin = 10.0f;
constexpr float kBreath = 4.0f;
// A bright ring inside a dark one: seen on light and dark backgrounds alike.
constexpr float kInnerWidth = 8.0f;
constexpr float kOuterWidth = 4.0f;
constexpr Color4F kInnerColor{1.0f, 0.84f, 0.0f, 1.0f};
constexpr Color4F kOuterColor{0.0f, 0.0f, 0.0f, 1.0f};
// An item off the straight line counts this much more than one straight ahead.
constexpr float kSidewaysWeight = 2.0f;

bool shownAndRunning(const Node* node, const Node* scene) {
    if (!node->isRunning()) return false;
    for (const Node* n = node; n; n = n->parent()) {
        if (!n->isVisible()) return false;
        if (n == scene) return true;
    }
    return false;
}

Rect lerpRect(const Rect& a, const Rect& b, float t) {
    return {a.origin.x + (b.origin.x - a.origin.x) * t, a.origin.y + (b.origin.y - a.origin.y) * t,
            a.size.width + (b.size.width - a.size.width) * t,
            a.size.height + (b.size.height - a.size.height) * t};
}

}  // namespace

struct FocusManager::Entry {
    RefPtr<Node> node;
    Focusable item;
    bool seenRunning = false;
};

struct FocusManager::Edge {
    RefPtr<Node> owner;
    std::function<bool(FocusDirection)> onEdge;
    bool seenRunning = false;
};

FocusManager::FocusManager(Director& director) : director_(director) {}

FocusManager::~FocusManager() = default;

void FocusManager::addItem(Node* node, Focusable item) {
    if (!node) return;
    removeItemsFor(node);
    entries_.push_back(Entry{RefPtr<Node>(node), std::move(item), false});
}

void FocusManager::removeItemsFor(const Node* node) {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [node](const Entry& e) { return e.node.get() == node; }),
                   entries_.end());
}

void FocusManager::setEdgeHandler(Node* owner, std::function<bool(FocusDirection)> onEdge) {
    if (!owner) return;
    edges_.push_back(Edge{RefPtr<Node>(owner), std::move(onEdge), false});
}

void FocusManager::setScanMode(ScanMode mode, double scanSeconds) {
    scanMode_ = mode;
    scanSeconds_ = std::clamp(std::isfinite(scanSeconds) ? scanSeconds : kDefaultScanSeconds,
                              kMinScanSeconds, kMaxScanSeconds);
    scanElapsed_ = 0.0;
}

bool FocusManager::accepting() const {
    return director_.eventDispatcher().isEnabled() && !director_.isInTransition() &&
           director_.runningScene() && !director_.hasPendingScene();
}

bool FocusManager::isLive(const Entry& e) const {
    return shownAndRunning(e.node.get(), director_.runningScene());
}

bool FocusManager::isCandidate(const Entry& e) const {
    if (!isLive(e)) return false;
    if (e.item.available && !e.item.available()) return false;
    // A started line waits on the other column's items only.
    if (holding_ && (e.item.column == 0 || e.item.column == heldColumn_)) return false;
    const Rect box = worldBox(e.node.get());
    const Size win = director_.winSize();
    return box.midX() >= 0 && box.midX() <= win.width && box.midY() >= 0 &&
           box.midY() <= win.height;
}

Layer* FocusManager::layerOf(const Node* node) const {
    for (const Node* n = node->parent(); n; n = n->parent()) {
        if (auto* layer = dynamic_cast<Layer*>(const_cast<Node*>(n))) return layer;
    }
    return nullptr;
}

Layer* FocusManager::scope() const {
    Node* scene = director_.runningScene();
    if (!scene) return nullptr;
    std::vector<Node*> drawn;
    collectDrawOrder(scene, drawn);
    Layer* best = nullptr;
    long bestIndex = -1;
    for (const Entry& e : entries_) {
        if (!isLive(e)) continue;
        Layer* layer = layerOf(e.node.get());
        const auto at = std::find(drawn.begin(), drawn.end(), layer);
        const long index = at == drawn.end() ? -1 : static_cast<long>(at - drawn.begin());
        if (index > bestIndex) {
            bestIndex = index;
            best = layer;
        }
    }
    return best;
}

std::vector<FocusManager::Entry*> FocusManager::liveInScope(Layer* layer) const {
    std::vector<Entry*> live;
    for (const Entry& e : entries_) {
        if (isLive(e) && layerOf(e.node.get()) == layer) live.push_back(const_cast<Entry*>(&e));
    }
    // Reading order: rows from the top, each row from the left. An item joins the row of the
    // first item above it when their middles differ by less than half that item's height.
    std::vector<std::pair<Entry*, Rect>> boxed;
    for (Entry* e : live) boxed.emplace_back(e, worldBox(e->node.get()));
    std::stable_sort(boxed.begin(), boxed.end(), [](const auto& l, const auto& r) {
        return l.second.midY() > r.second.midY();
    });
    std::vector<Entry*> ordered;
    size_t rowStart = 0;
    while (rowStart < boxed.size()) {
        const Rect& first = boxed[rowStart].second;
        size_t rowEnd = rowStart + 1;
        while (rowEnd < boxed.size() &&
               first.midY() - boxed[rowEnd].second.midY() < first.size.height / 2) {
            ++rowEnd;
        }
        std::stable_sort(
            boxed.begin() + static_cast<long>(rowStart), boxed.begin() + static_cast<long>(rowEnd),
            [](const auto& l, const auto& r) { return l.second.midX() < r.second.midX(); });
        for (size_t i = rowStart; i < rowEnd; ++i) ordered.push_back(boxed[i].first);
        rowStart = rowEnd;
    }
    return ordered;
}

std::vector<FocusManager::Entry*> FocusManager::candidates() const {
    std::vector<Entry*> out;
    for (Entry* e : liveInScope(scope())) {
        if (isCandidate(*e)) out.push_back(e);
    }
    return out;
}

std::vector<Node*> FocusManager::itemsInPlay() const {
    std::vector<Node*> out;
    for (Entry* e : candidates()) out.push_back(e->node.get());
    return out;
}

FocusManager::Entry* FocusManager::entryFor(const Node* node) const {
    if (!node) return nullptr;
    for (const Entry& e : entries_) {
        if (e.node.get() == node) return const_cast<Entry*>(&e);
    }
    return nullptr;
}

Rect FocusManager::worldBox(const Node* node) const {
    const Size s = node->contentSize();
    return node->nodeToWorldTransform().applyToRect(Rect(0, 0, s.width, s.height));
}

Vec2 FocusManager::viewCentre(const Node* node) const {
    const Rect box = worldBox(node);
    return director_.convertToView({box.midX(), box.midY()});
}

Node* FocusManager::focused() const {
    const Entry* e = entryFor(focused_.get());
    return e && isLive(*e) ? focused_.get() : nullptr;
}

std::string FocusManager::focusedName() const {
    const Entry* e = entryFor(focused());
    return e ? e->item.name : std::string();
}

bool FocusManager::ringShown() const {
    return (keysUsed_ || scanMode_ != ScanMode::Off) && focused() && accepting();
}

void FocusManager::setFocus(Node* node) {
    // A scene not seen yet starts afresh now, not on its first frame, which would forget this.
    eraseDead();
    if (director_.runningScene() != sceneSeen_) forgetScene();
    Entry* e = entryFor(node);
    if (e && isLive(*e)) land(e, false);
}

// A touch delivered from here may make a screen register items, which moves the entries: no
// Entry pointer is used after one.
void FocusManager::land(Entry* e, bool speak) {
    const Entry* before = entryFor(focused());
    ringFrom_ = before ? worldBox(before->node.get()) : worldBox(e->node.get());
    ringMove_ = before ? 0.0 : 1.0;
    focused_ = e->node;
    scanElapsed_ = 0.0;
    if (holding_) {
        director_.eventDispatcher().touchMoved(kFocusTouchId, viewCentre(e->node.get()));
    }
    // The touch above may have ended the item (a level finished under it).
    Entry* landed = entryFor(focused_.get());
    if (speak && landed && landed->item.onFocus) landed->item.onFocus();
}

bool FocusManager::ensureFocus() {
    Layer* layer = scope();
    const Entry* current = entryFor(focused_.get());
    const bool currentLive = current && isLive(*current);
    if (scopeSeen_ != layer) {
        // A layer over the old one takes the focus; the old one gets its focus back later.
        if (scopeSeen_ && currentLive && layerOf(focused_.get()) == scopeSeen_) {
            remembered_.erase(
                std::remove_if(remembered_.begin(), remembered_.end(),
                               [this](const auto& r) { return r.first == scopeSeen_; }),
                remembered_.end());
            remembered_.emplace_back(scopeSeen_, focused_);
        }
        scopeSeen_ = layer;
        // A screen may have put the focus on its new layer's item already.
        if (!(currentLive && layerOf(focused_.get()) == layer)) {
            focused_ = nullptr;
            for (const auto& r : remembered_) {
                const Entry* e = r.first == layer ? entryFor(r.second.get()) : nullptr;
                if (e && isLive(*e)) focused_ = r.second;
            }
        }
    }
    if (!layer) return false;
    current = entryFor(focused_.get());
    if (current && isLive(*current) && layerOf(current->node.get()) == layer) return true;
    const std::vector<Entry*> list = candidates();
    if (list.empty()) return false;
    land(list.front(), false);
    return true;
}

void FocusManager::forgetScene() {
    sceneSeen_ = director_.runningScene();
    focused_ = nullptr;
    heldFrom_ = nullptr;
    holding_ = false;
    scopeSeen_ = nullptr;
    remembered_.clear();
    scanElapsed_ = 0.0;
}

void FocusManager::eraseDead() {
    // The items hold their nodes, so those of a screen that has gone must go with it: an item
    // is dropped once it has run and stopped, and at a scene change every item not running (a
    // screen made and never shown) goes too.
    const bool sceneChanged = director_.runningScene() != sceneSeen_;
    const auto gone = [sceneChanged](auto& e, const Node* node) {
        if (node->isRunning()) {
            e.seenRunning = true;
            return false;
        }
        return e.seenRunning || sceneChanged;
    };
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [&](Entry& e) { return gone(e, e.node.get()); }),
                   entries_.end());
    edges_.erase(std::remove_if(edges_.begin(), edges_.end(),
                                [&](Edge& e) { return gone(e, e.owner.get()); }),
                 edges_.end());
}

void FocusManager::moveInOrder(int step) {
    const std::vector<Entry*> all = liveInScope(scope());
    if (all.empty()) return;
    const long n = static_cast<long>(all.size());
    long at = -1;
    for (long i = 0; i < n; ++i) {
        if (all[static_cast<size_t>(i)]->node == focused_) at = i;
    }
    if (at < 0) at = step > 0 ? -1 : n;
    for (long k = 1; k <= n; ++k) {
        const long i = ((at + step * k) % n + n) % n;
        Entry* e = all[static_cast<size_t>(i)];
        if (isCandidate(*e)) {
            land(e, true);
            return;
        }
    }
}

void FocusManager::moveInDirection(FocusDirection d) {
    const Entry* from = entryFor(focused());
    if (!from) return;
    const Rect box = worldBox(from->node.get());
    const Vec2 dir = d == FocusDirection::Left    ? Vec2(-1, 0)
                     : d == FocusDirection::Right ? Vec2(1, 0)
                     : d == FocusDirection::Up    ? Vec2(0, 1)
                                                  : Vec2(0, -1);
    Entry* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (Entry* e : candidates()) {
        if (e == from) continue;
        const Rect other = worldBox(e->node.get());
        const float dx = other.midX() - box.midX();
        const float dy = other.midY() - box.midY();
        const float ahead = dx * dir.x + dy * dir.y;
        const float sideways = std::fabs(dx * dir.y - dy * dir.x);
        // Only items more ahead than to the side: a 45-degree cone each way.
        if (ahead <= 0.5f || sideways > ahead) continue;
        const float score = ahead + kSidewaysWeight * sideways;
        if (score < bestScore) {
            bestScore = score;
            best = e;
        }
    }
    if (best) {
        land(best, true);
        return;
    }
    Layer* layer = scope();
    for (size_t i = 0; i < edges_.size(); ++i) {
        const Edge edge = edges_[i];
        if (edge.owner->isRunning() &&
            (edge.owner.get() == layer || layerOf(edge.owner.get()) == layer) && edge.onEdge &&
            edge.onEdge(d)) {
            return;
        }
    }
}

void FocusManager::choose() {
    Entry* e = entryFor(focused());
    if (!e) return;
    EventDispatcher& input = director_.eventDispatcher();
    const Vec2 at = viewCentre(e->node.get());
    scanElapsed_ = 0.0;
    if (holding_) {
        holding_ = false;
        heldFrom_ = nullptr;
        input.touchEnded(kFocusTouchId, at);
        return;
    }
    if (e->item.available && !e->item.available()) return;
    if (e->item.startsLine) {
        holding_ = true;
        heldFrom_ = e->node;
        heldColumn_ = e->item.column;
        input.touchBegan(kFocusTouchId, at);
        return;
    }
    input.touchBegan(kFocusTouchId, at);
    input.touchEnded(kFocusTouchId, at);
}

void FocusManager::cancelOrBack() {
    EventDispatcher& input = director_.eventDispatcher();
    if (!holding_) {
        input.keyReleased(kKeyBack);
        return;
    }
    const RefPtr<Node> start = heldFrom_;
    holding_ = false;
    heldFrom_ = nullptr;
    // Let go where the line started: on its own column, which joins nothing.
    const Entry* e = entryFor(start.get());
    if (e && isLive(*e)) {
        input.touchEnded(kFocusTouchId, viewCentre(start.get()));
        // Looked up again: what the release did may have changed the items.
        if (Entry* again = entryFor(start.get())) land(again, true);
    } else {
        input.touchCancelled(kFocusTouchId, {});
    }
}

void FocusManager::fingerSeen() { keysUsed_ = false; }

void FocusManager::keyPressed(InputKey key) {
    eraseDead();
    if (director_.runningScene() != sceneSeen_) forgetScene();
    if (!accepting()) return;
    const bool escape =
        key == InputKey::Escape || (key == InputKey::PadB && scanMode_ == ScanMode::Off);
    // The Back key alone does not show the ring: touch play stays as it looks.
    if (escape) {
        cancelOrBack();
        return;
    }
    const bool hadRing = ringShown();
    keysUsed_ = true;
    if (!ensureFocus()) return;
    // The first key only shows where the focus is.
    const bool isChoice = key == InputKey::Enter || key == InputKey::Space ||
                          key == InputKey::PadA || key == InputKey::PadB;
    if (!hadRing && !isChoice) {
        Entry* e = entryFor(focused());
        if (e && e->item.onFocus) e->item.onFocus();
        return;
    }
    switch (key) {
        case InputKey::Tab:
            moveInOrder(1);
            break;
        case InputKey::ShiftTab:
            moveInOrder(-1);
            break;
        case InputKey::Left:
        case InputKey::PadLeft:
            moveInDirection(FocusDirection::Left);
            break;
        case InputKey::Right:
        case InputKey::PadRight:
            moveInDirection(FocusDirection::Right);
            break;
        case InputKey::Up:
        case InputKey::PadUp:
            moveInDirection(FocusDirection::Up);
            break;
        case InputKey::Down:
        case InputKey::PadDown:
            moveInDirection(FocusDirection::Down);
            break;
        case InputKey::Space:
        case InputKey::PadB:
            if (scanMode_ == ScanMode::TwoSwitch) {
                moveInOrder(1);
            } else {
                choose();
            }
            break;
        case InputKey::Enter:
        case InputKey::PadA:
            choose();
            break;
        case InputKey::Escape:
            break;
    }
}

Ticks FocusManager::ticksUntilChange() const {
    return keysUsed_ || scanMode_ != ScanMode::Off ? 0 : kForeverTicks;
}

void FocusManager::step(double dtSeconds) {
    eraseDead();
    if (director_.runningScene() != sceneSeen_) forgetScene();
    ringTime_ += dtSeconds;
    if (ringMove_ < 1.0) ringMove_ = std::min(1.0, ringMove_ + dtSeconds / kGlideSeconds);
    if (!keysUsed_ && scanMode_ == ScanMode::Off) return;
    if (!accepting()) return;
    if (!ensureFocus()) return;
    // A held line whose start went away (the level ended under it) holds nothing.
    if (holding_ && !entryFor(heldFrom_.get())) {
        holding_ = false;
        heldFrom_ = nullptr;
    }
    if (scanMode_ != ScanMode::OneSwitch) return;
    scanElapsed_ += dtSeconds;
    // A tick's worth of slack, so N seconds of 1/60 s frames step on the N-th second's frame.
    if (scanElapsed_ + 1e-9 >= scanSeconds_) {
        scanElapsed_ = 0.0;
        moveInOrder(1);
    }
}

void FocusManager::render(RenderList& out, const Affine& worldToWindow) const {
    if (!ringShown()) return;
    const Rect target = worldBox(focused());
    const float glide = static_cast<float>(1.0 - (1.0 - ringMove_) * (1.0 - ringMove_));
    const Rect box = lerpRect(ringFrom_, target, glide);
    const double phase = std::fmod(ringTime_, kBreathSeconds) / kBreathSeconds;
    const float margin =
        kMargin +
        kBreath * static_cast<float>(0.5 - 0.5 * std::cos(phase * 2.0 * 3.14159265358979));
    const auto frame = [&](float inset, float width, Color4F color) {
        const float x0 = box.minX() - inset, y0 = box.minY() - inset;
        const float w = box.size.width + 2 * inset, h = box.size.height + 2 * inset;
        const Rect sides[4] = {{x0 - width, y0 - width, w + 2 * width, width},
                               {x0 - width, y0 + h, w + 2 * width, width},
                               {x0 - width, y0, width, h},
                               {x0 + w, y0, width, h}};
        for (const Rect& r : sides) {
            DrawQuad q;
            q.transform = worldToWindow * Affine::translation(r.minX(), r.minY());
            q.width = r.size.width;
            q.height = r.size.height;
            q.color = color;
            out.add(q);
        }
    };
    frame(margin + kInnerWidth, kOuterWidth, kOuterColor);
    frame(margin, kInnerWidth, kInnerColor);
    frame(margin - kOuterWidth, kOuterWidth, kOuterColor);
}

}  // namespace tw
