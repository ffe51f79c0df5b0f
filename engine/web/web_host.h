// The web host: the game in a browser page, drawn with WebGL 1 on the page's canvas, with touch
// (one touch per finger) and mouse input, Web Audio, the store in localStorage, Back/Escape as
// the Back key, page visibility as background/foreground, web addresses in a new tab and the
// exit prompt as an overlay of the page.
//
//   int main() { return tw::runWeb(makeGameApp); }
//
// The page (web/index.html) fetches the assets in sets: "boot" before the program starts,
// "menus", "games", then the words' pictures and voice in packs by picture number in the
// background afterwards. The host makes the game wait only where it would otherwise show a
// missing picture: the splash is held just before its end until the menu pictures are in, and
// the main menu takes no touch until the games' pictures are (such a tap is shown as heard, a
// ring on the page, and counts once they are in). The picker asks the page itself, through
// AssetFetcher, for the pictures of the game it opens.
//
// Page address options: ?log=1 writes every event-log line to the console, ?seed=N seeds the
// game's random source; any other ?name=value reaches the app in HostInfo::options.
#pragma once

#include "engine/core/host.h"
#include "engine/web/web_query.h"

namespace tw {

// Starts the game and hands the frame loop to the browser; returns at once (the page keeps
// running the program).
int runWeb(const AppFactory& makeApp);

}  // namespace tw
