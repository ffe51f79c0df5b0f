/*
 * Scales design coordinates to the window, each axis by its own factor, and finds font sizes at
 * which a text fits. The fitting functions measure by building a throwaway label for each size
 * they try.
 */
#include "app/layout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/director.h"
#include "engine/core/engine.h"
#include "engine/core/label.h"

tw::Size layoutWinSize() { return tw::engine().director().winSize(); }

// A square window takes the second branch here and in layoutSyFor, so both axes divide by
// kDesignHeight and scale alike.
float layoutSxFor(tw::Size win) {
    return win.width < win.height ? win.width / kDesignWidth : win.width / kDesignHeight;
}

float layoutSyFor(tw::Size win) {
    return win.width > win.height ? win.height / kDesignWidth : win.height / kDesignHeight;
}

float layoutSx() { return layoutSxFor(layoutWinSize()); }
float layoutSy() { return layoutSyFor(layoutWinSize()); }

tw::Vec2 designPoint(float x, float y) { return {layoutSx() * x, layoutSy() * y}; }

float fittingFontSize(const std::string& text, const std::string& fontFile, float fontSize,
                      float maxWidth) {
    auto probe = tw::Label::createWithTTF(text, fontFile, fontSize);
    const float width = probe->contentSize().width;
    // An empty width returns here too, which keeps the division below from dividing by zero.
    if (width <= maxWidth || width <= 0) return fontSize;
    // The width grows about in proportion to the size; the loop settles what rounding leaves.
    float size = std::floor(fontSize * maxWidth / width);
    for (; size > 1; --size) {
        probe = tw::Label::createWithTTF(text, fontFile, size);
        if (probe->contentSize().width <= maxWidth) break;
    }
    // Rounding down can give 0, so 1 is the floor, even if the text is still too wide at that
    // size.
    return std::max(size, 1.0f);
}

namespace {

bool fitsWrapped(const std::string& text, const std::string& fontFile, float size, float width,
                 float maxHeight) {
    auto probe = tw::Label::createWithTTF(text, fontFile, size, tw::Size(width, 0));
    // Height alone is not enough: a single word wider than the line has no space to wrap at, so
    // the loop below measures the words one by one.
    if (probe->contentSize().height > maxHeight) return false;
    size_t at = 0;
    while (at < text.size()) {
        // After the last word the search gives npos; cutting it to the text's length lets end + 1
        // finish the loop instead of wrapping round to 0.
        const size_t end = std::min(text.find_first_of(" \n", at), text.size());
        if (end > at) {
            auto word = tw::Label::createWithTTF(text.substr(at, end - at), fontFile, size);
            if (word->contentSize().width > width) return false;
        }
        at = end + 1;
    }
    return true;
}

}  // namespace

float fittingWrappedFontSize(const std::string& text, const std::string& fontFile, float fontSize,
                             float width, float maxHeight) {
    // Goes down a whole point at a time, so 20.5 is followed by 19.5. A size of 1 or less is
    // returned without being measured.
    float size = fontSize;
    while (size > 1 && !fitsWrapped(text, fontFile, size, width, maxHeight)) --size;
    return size;
}
