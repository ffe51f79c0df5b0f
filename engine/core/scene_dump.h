// The running scene as JSON, for tests and the headless `dump` command:
// {"time": T, "root": NODE, "focus": FOCUS}; FOCUS = {"name", "box"} of the item the focus ring
// shows on, or null while it is hidden; NODE = {"kind", "class", "texture", "text", "x", "y",
// "box", "rotation", "scaleX", "scaleY", "opacity", "color", "z", "tag", "visible", "actions",
// "children"}, positions and boxes in window pixels with the origin at the top left, children in
// drawing order. Nodes more than 30 levels below the root are left out: their parent's
// "children" is empty and "childrenLeftOut" says how many there were.
#pragma once

#include <string>

namespace tw {

class Director;
class Node;

std::string dumpSceneJson(Director& director);
std::string dumpNodeJson(const Director& director, const Node& node);

}  // namespace tw
