// The page address's options: ?log=1 echoes the event log to the console, ?seed=N seeds the
// game's random source, ?present=webgl|canvas chooses how frames reach the page (the browser's
// own choice otherwise) and ?presentcheck=1 compares every presented frame with a full redraw;
// every other ?name=value is handed to the app as a host option.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace tw {

// How frames reach the page. WebGL straight to the canvas suits a browser that composites on
// the GPU; one that composites in software reads the whole WebGL canvas back every frame, so
// there the frame is drawn off screen and only its damaged rectangles are copied into a 2D
// canvas.
enum class WebPresent { Auto, WebGL, Canvas };

struct WebOptions {
    bool log = false;
    uint64_t seed = 0;
    WebPresent present = WebPresent::Auto;
    bool presentCheck = false;
    std::map<std::string, std::string> options;
};

// Reads a query string ("?log=1&seed=3&store-url=https%3A%2F%2F..."), decoding %XX and '+'.
// A malformed escape stays as it stands; a seed that is not a whole number is ignored.
WebOptions parseWebQuery(const std::string& query);

}  // namespace tw
