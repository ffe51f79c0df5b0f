// Small pieces the menu screens share.
#pragma once

#include <functional>
#include <string>

#include "engine/core/tarnwick_engine.h"

namespace menus {

// Registers the layer's one-by-one touch listener (scene-graph priority, no swallowing).
template <class LayerT>
void listenToTouches(LayerT* layer) {
    tw::TouchListener listener;
    listener.onTouchBegan = [layer](const tw::Touch& t) { return layer->onTouchBegan(t); };
    listener.onTouchMoved = [layer](const tw::Touch& t) { layer->onTouchMoved(t); };
    listener.onTouchEnded = [layer](const tw::Touch& t) { layer->onTouchEnded(t); };
    listener.swallowTouches = false;
    tw::engine().director().eventDispatcher().addTouchListener(layer, std::move(listener));
}

// Makes `node` an item the focus ring can land on and a key can choose, as a finger would
// touch it; `available` says whether a touch on it would do anything now (none: always).
inline void addFocusItem(tw::Node* node, const std::string& name,
                         std::function<bool()> available = nullptr) {
    tw::Focusable item;
    item.name = name;
    item.available = std::move(available);
    tw::engine().director().focus().addItem(node, std::move(item));
}

// The whole event dispatch: touches and keys of every screen.
inline void setInputEnabled(bool on) { tw::engine().director().eventDispatcher().setEnabled(on); }

// Runs `makeAction()` on `node` once `delaySeconds` have passed. Used for "after the entry,
// forever ..." so the endless part starts only when the entry has ended.
inline tw::ActionPtr thenRun(float delaySeconds, tw::Node* node,
                             std::function<tw::ActionPtr()> makeAction) {
    return tw::sequence(tw::delayTime(delaySeconds),
                        tw::callFunc([node, makeAction] { node->runAction(makeAction()); }));
}

}  // namespace menus
