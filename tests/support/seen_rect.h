// Where a picture shows on screen, measured on its pixels rather than its declared size, for the
// tests that check what a child sees fits where it should.
#pragma once

#include <cstdint>

#include "engine/core/tarnwick_engine.h"

// An alpha above this counts as seen: a glyph's faint antialiased fringe does not.
constexpr uint8_t kSeenAlpha = 32;

// Where a node's picture holds pixels a child can see, in world (design) units; empty when the
// picture is blank. The picture covers the node's content size, its top row at the top.
tw::Rect seenRect(const tw::Node& node, const tw::Image& image);
