/*
 * Computes the layout factors from the current window size on each call, so nothing is cached.
 */
#include "app/layout.h"

#include "engine/core/director.h"
#include "engine/core/engine.h"

tw::Size layoutWinSize() { return tw::engine().director().winSize(); }

float layoutSxFor(tw::Size win) {
    // A square window takes the 1024 divisor on both axes: 768 x 768 gives 0.75 and 0.75.
    return win.width < win.height ? win.width / kDesignWidth : win.width / kDesignHeight;
}

float layoutSyFor(tw::Size win) {
    return win.width > win.height ? win.height / kDesignWidth : win.height / kDesignHeight;
}

float layoutSx() { return layoutSxFor(layoutWinSize()); }
float layoutSy() { return layoutSyFor(layoutWinSize()); }

tw::Vec2 designPoint(float x, float y) { return {layoutSx() * x, layoutSy() * y}; }
