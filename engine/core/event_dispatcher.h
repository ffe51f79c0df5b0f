// Touch and key dispatch.
//
// Touch listeners are one-by-one: each finger is its own touch. A listener is tied to a node
// and ordered by scene-graph priority: the node drawn front-most is asked first. Listeners do
// not swallow: every listener's began handler sees every new touch; a listener whose began
// returns true has claimed that touch and receives its moved and ended events. A listener whose
// node leaves the running tree is removed.
//
// A touch or key whose handler asked for a new scene goes no further: the screen is leaving.
//
// One switch, setEnabled, turns the whole dispatch (touches and keys) off and on; while a fade
// transition runs nothing is dispatched either.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/geometry.h"

namespace tw {

class Node;
class Layer;
class Director;

struct Touch {
    int id = 0;
    Vec2 locationInView;  // window pixels, origin top left
    Vec2 location;        // world coordinates (design units, origin bottom left)
};

struct TouchListener {
    std::function<bool(const Touch&)> onTouchBegan;
    std::function<void(const Touch&)> onTouchMoved;
    std::function<void(const Touch&)> onTouchEnded;
    std::function<void(const Touch&)> onTouchCancelled;
    bool swallowTouches = false;
};

class EventDispatcher {
public:
    explicit EventDispatcher(Director& director);
    ~EventDispatcher();
    // Registers with scene-graph priority for `owner`.
    void addTouchListener(Node* owner, TouchListener listener);
    void removeListenersFor(Node* owner);

    // Ignored while the outgoing scene of a fade runs its steps: a leaving screen no longer
    // steers the input of the one arriving.
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

    // Entry points for backends and scripted input; points are window pixels (top left).
    void touchBegan(int id, Vec2 viewPoint);
    void touchMoved(int id, Vec2 viewPoint);
    void touchEnded(int id, Vec2 viewPoint);
    void touchCancelled(int id, Vec2 viewPoint);
    // Delivers a key release to every key-enabled layer of the running scene.
    void keyReleased(int keyCode);

    int listenerCount() const;

private:
    struct Entry;
    bool accepting() const;
    std::vector<Entry*> orderedEntries();
    void beginDispatch();
    void endDispatch();
    void eraseRemoved();
    Director& director_;
    int dispatchDepth_ = 0;
    bool enabled_ = true;
    std::vector<std::unique_ptr<Entry>> entries_;
    uint64_t nextOrder_ = 0;
};

}  // namespace tw
