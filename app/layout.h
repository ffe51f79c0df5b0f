// The layout rule: screens lay out in design units of a 768 x 1024 portrait canvas, converted
// by the factors sx and sy (both 1 once the design resolution is set), and squash their content
// vertically by 0.76 for the phone layout.
#pragma once

#include <string>

#include "engine/core/geometry.h"

constexpr float kDesignWidth = 768.0f;
constexpr float kDesignHeight = 1024.0f;
// Vertical squash of every screen in the phone layout.
constexpr float kPhoneSquash = 0.76f;
// Full-screen backdrops are stretched back by this much so they still cover the squashed screen.
constexpr float kBackdropStretch = 1.35f;
// The one fade used between screens.
constexpr float kSceneFadeSeconds = 1.0f;
// A node parked here is out of sight and out of reach of every tap.
constexpr float kOffscreen = 10000.0f;

// The window size screens lay out in (the director's winSize).
tw::Size layoutWinSize();
// Horizontal factor: W / 768 in portrait, W / 1024 in landscape.
float layoutSx();
// Vertical factor: H / 1024, or H / 768 when W > H.
float layoutSy();
// Both factors for an explicit window size (the rule itself, for tests).
float layoutSxFor(tw::Size win);
float layoutSyFor(tw::Size win);
// A design point placed by the rule: (sx * x, sy * y).
tw::Vec2 designPoint(float x, float y);

// The font size at which text stands on one line at most maxWidth wide (in the label's own
// units): fontSize itself where it fits, else the largest whole size below it that does. A
// language whose texts run longer than English gets smaller letters, never a text that leaves
// its button or panel.
float fittingFontSize(const std::string& text, const std::string& fontFile, float fontSize,
                      float maxWidth);
// The same for text wrapped into lines `width` wide: at most maxHeight tall, and no word wider
// than a line (which would be broken between its letters).
float fittingWrappedFontSize(const std::string& text, const std::string& fontFile, float fontSize,
                             float width, float maxHeight);
