// Listeners are ordered by where their node is drawn, worked out afresh for each new touch, so
// adding a dialog layer on top makes it the first to be asked without any bookkeeping. While a
// touch or key is delivered, scene changes wait until the delivery ends and listeners that are
// removed are only marked, so a handler may replace its own scene.
#include "engine/core/event_dispatcher.h"

#include <algorithm>
#include <map>

#include "engine/core/director.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"

namespace tw {

struct EventDispatcher::Entry {
    Node* owner = nullptr;
    TouchListener listener;
    uint64_t order = 0;
    bool removed = false;
    std::vector<int> claimed;  // touch ids this listener took in began

    bool hasClaimed(int id) const {
        return std::find(claimed.begin(), claimed.end(), id) != claimed.end();
    }
    void release(int id) {
        claimed.erase(std::remove(claimed.begin(), claimed.end(), id), claimed.end());
    }
};

namespace {}  // namespace

EventDispatcher::EventDispatcher(Director& director) : director_(director) {}

EventDispatcher::~EventDispatcher() = default;

void EventDispatcher::addTouchListener(Node* owner, TouchListener listener) {
    if (!owner) return;
    auto entry = std::make_unique<Entry>();
    entry->owner = owner;
    entry->listener = std::move(listener);
    entry->order = nextOrder_++;
    entries_.push_back(std::move(entry));
}

void EventDispatcher::removeListenersFor(Node* owner) {
    for (auto& e : entries_) {
        if (e->owner == owner) {
            e->removed = true;
            e->claimed.clear();
        }
    }
    if (dispatchDepth_ == 0) eraseRemoved();
}

void EventDispatcher::eraseRemoved() {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [](const std::unique_ptr<Entry>& e) { return e->removed; }),
                   entries_.end());
}

int EventDispatcher::listenerCount() const {
    return static_cast<int>(
        std::count_if(entries_.begin(), entries_.end(),
                      [](const std::unique_ptr<Entry>& e) { return !e->removed; }));
}

void EventDispatcher::setEnabled(bool enabled) {
    if (director_.isSteppingOutgoing()) return;
    enabled_ = enabled;
}

bool EventDispatcher::accepting() const { return enabled_ && !director_.isInTransition(); }

std::vector<EventDispatcher::Entry*> EventDispatcher::orderedEntries() {
    std::vector<Entry*> out;
    Node* scene = director_.runningScene();
    if (!scene) return out;
    std::vector<Node*> drawn;
    collectDrawOrder(scene, drawn);
    std::map<const Node*, size_t> drawIndex;
    for (size_t i = 0; i < drawn.size(); ++i) drawIndex[drawn[i]] = i;
    std::vector<std::pair<size_t, Entry*>> ranked;
    for (auto& e : entries_) {
        if (e->removed) continue;
        auto found = drawIndex.find(e->owner);
        if (found == drawIndex.end() || !e->owner->isRunning()) continue;
        ranked.emplace_back(found->second, e.get());
    }
    // Front-most (drawn last) first; listeners of one node in the order they were added.
    std::sort(ranked.begin(), ranked.end(), [](const auto& l, const auto& r) {
        if (l.first != r.first) return l.first > r.first;
        return l.second->order < r.second->order;
    });
    out.reserve(ranked.size());
    for (const auto& r : ranked) out.push_back(r.second);
    return out;
}

void EventDispatcher::beginDispatch() {
    ++dispatchDepth_;
    director_.beginDeferring();
}

void EventDispatcher::endDispatch() {
    --dispatchDepth_;
    if (dispatchDepth_ == 0) eraseRemoved();
    director_.endDeferring();
}

void EventDispatcher::touchBegan(int id, Vec2 viewPoint) {
    if (!accepting()) return;
    if (id != kFocusTouchId) director_.focus().fingerSeen();
    const Touch touch{id, viewPoint, director_.convertToGL(viewPoint)};
    beginDispatch();
    // A finger that went down again without an end (a lost event) starts afresh.
    for (auto& e : entries_) e->release(id);
    const std::vector<Entry*> ordered = orderedEntries();
    std::vector<RefPtr<Node>> keepAlive;
    keepAlive.reserve(ordered.size());
    for (Entry* e : ordered) keepAlive.emplace_back(e->owner);
    for (Entry* e : ordered) {
        // A screen that started to leave takes no more of this touch: a finished level under
        // the level-complete layer must not see the tap that continued it.
        if (director_.hasPendingScene()) break;
        if (e->removed || !e->owner->isRunning() || !e->listener.onTouchBegan) continue;
        if (e->listener.onTouchBegan(touch) && !e->removed) {
            e->claimed.push_back(id);
            if (e->listener.swallowTouches) break;
        }
    }
    endDispatch();
}

namespace {

// Moved, ended and cancelled go only to the listeners that claimed the touch in began.
// Once the screen starts to leave, the remaining claimants only let go of the touch.
template <class EntryT, class Deliver>
void toClaimants(const Director& director, const std::vector<EntryT*>& ordered, int id,
                 bool releaseAfter, Deliver deliver) {
    std::vector<RefPtr<Node>> keepAlive;
    keepAlive.reserve(ordered.size());
    for (EntryT* e : ordered) keepAlive.emplace_back(e->owner);
    for (EntryT* e : ordered) {
        if (e->removed || !e->hasClaimed(id)) continue;
        if (releaseAfter) e->release(id);
        if (!director.hasPendingScene()) deliver(e->listener);
    }
}

}  // namespace

void EventDispatcher::touchMoved(int id, Vec2 viewPoint) {
    if (!accepting()) return;
    const Touch touch{id, viewPoint, director_.convertToGL(viewPoint)};
    beginDispatch();
    toClaimants(director_, orderedEntries(), id, false, [&](const TouchListener& l) {
        if (l.onTouchMoved) l.onTouchMoved(touch);
    });
    endDispatch();
}

void EventDispatcher::touchEnded(int id, Vec2 viewPoint) {
    if (!accepting()) return;
    const Touch touch{id, viewPoint, director_.convertToGL(viewPoint)};
    beginDispatch();
    toClaimants(director_, orderedEntries(), id, true, [&](const TouchListener& l) {
        if (l.onTouchEnded) l.onTouchEnded(touch);
    });
    endDispatch();
}

void EventDispatcher::touchCancelled(int id, Vec2 viewPoint) {
    if (!accepting()) return;
    const Touch touch{id, viewPoint, director_.convertToGL(viewPoint)};
    beginDispatch();
    toClaimants(director_, orderedEntries(), id, true, [&](const TouchListener& l) {
        if (l.onTouchCancelled) l.onTouchCancelled(touch);
    });
    endDispatch();
}

void EventDispatcher::keyReleased(int keyCode) {
    if (!accepting()) return;
    Node* scene = director_.runningScene();
    if (!scene) return;
    beginDispatch();
    std::vector<Node*> drawn;
    collectDrawOrder(scene, drawn);
    std::vector<RefPtr<Layer>> layers;
    for (auto it = drawn.rbegin(); it != drawn.rend(); ++it) {
        if (auto* layer = dynamic_cast<Layer*>(*it)) layers.emplace_back(layer);
    }
    for (const RefPtr<Layer>& layer : layers) {
        if (director_.hasPendingScene()) break;
        if (layer->isRunning() && layer->isKeyboardEnabled()) layer->onKeyReleased(keyCode);
    }
    endDispatch();
}

}  // namespace tw
