// Small TrueType fonts made in memory for the font tests: just the tables the font checker and
// stb_truetype read, with the glyph outlines given one by one, so a test builds exactly the
// outline that shows a fault instead of carrying a damaged font file.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tw::testing {

class FontBytes {
public:
    FontBytes& u8(int v) {
        bytes_.push_back(static_cast<char>(v & 0xff));
        return *this;
    }
    FontBytes& u16(int v) { return u8(v >> 8).u8(v); }
    FontBytes& u32(uint32_t v) {
        return u16(static_cast<int>(v >> 16)).u16(static_cast<int>(v & 0xffff));
    }
    FontBytes& raw(const std::string& b) {
        bytes_ += b;
        return *this;
    }
    const std::string& str() const { return bytes_; }

private:
    std::string bytes_;
};

struct GlyphBox {
    int xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

// One contour of on-curve points, drawn with 16-bit steps; the box is the points' own unless
// one is given.
inline std::string simpleGlyph(const std::vector<std::pair<int, int>>& points,
                               const GlyphBox* box = nullptr) {
    GlyphBox own{points[0].first, points[0].second, points[0].first, points[0].second};
    for (const auto& [x, y] : points) {
        own = {std::min(own.xMin, x), std::min(own.yMin, y), std::max(own.xMax, x),
               std::max(own.yMax, y)};
    }
    const GlyphBox b = box ? *box : own;
    FontBytes g;
    g.u16(1).u16(b.xMin).u16(b.yMin).u16(b.xMax).u16(b.yMax);
    g.u16(static_cast<int>(points.size()) - 1).u16(0);   // the contour's last point; no hinting
    for (size_t i = 0; i < points.size(); ++i) g.u8(1);  // on the curve, 16-bit x and y steps
    int last = 0;
    for (const auto& p : points) {
        g.u16(p.first - last);
        last = p.first;
    }
    last = 0;
    for (const auto& p : points) {
        g.u16(p.second - last);
        last = p.second;
    }
    return g.str();
}

// A composite of one glyph moved by (dx, dy) and, when scale is not 1, scaled by it (a 2.14
// fixed-point number, so from -2 to just under 2).
inline std::string compositeGlyph(int component, int dx, int dy, const GlyphBox& box,
                                  double scale = 1.0) {
    const bool scaled = scale != 1.0;
    FontBytes g;
    g.u16(-1).u16(box.xMin).u16(box.yMin).u16(box.xMax).u16(box.yMax);
    g.u16(1 | 2 | (scaled ? 8 : 0)).u16(component).u16(dx).u16(dy);  // 16-bit x/y offsets
    if (scaled) g.u16(static_cast<int>(scale * 16384.0));
    return g.str();
}

// A font of these glyphs (glyph 0 is the missing-character glyph): the characters from 'A' on
// are glyphs 1, 2, ... in order, 1000 units to the em.
inline std::string buildFont(std::vector<std::string> glyphs) {
    const int count = static_cast<int>(glyphs.size());
    FontBytes glyf, loca;
    for (std::string& g : glyphs) {
        loca.u32(static_cast<uint32_t>(glyf.str().size()));
        while (g.size() % 4) g.push_back('\0');
        glyf.raw(g);
    }
    loca.u32(static_cast<uint32_t>(glyf.str().size()));

    FontBytes head;
    head.u32(0x00010000).u32(0x00010000).u32(0).u32(0x5F0F3CF5).u16(0).u16(1000);
    for (int i = 0; i < 4; ++i) head.u32(0);  // created and modified
    head.u16(0).u16(-200).u16(1000).u16(800).u16(0).u16(8).u16(2).u16(1).u16(0);
    FontBytes hhea;
    hhea.u32(0x00010000).u16(800).u16(-200).u16(0).u16(1000);
    for (int i = 0; i < 11; ++i) hhea.u16(i == 3 ? 1 : 0);  // caret slope rise 1, the rest 0
    hhea.u16(count);
    FontBytes maxp;
    maxp.u32(0x00005000).u16(count);
    FontBytes hmtx;
    for (int i = 0; i < count; ++i) hmtx.u16(600).u16(0);

    // Format 4: 'A' onwards to glyphs 1 and up, then the closing segment.
    const int first = 'A', last = 'A' + count - 2;
    FontBytes cmap;
    cmap.u16(0).u16(1).u16(3).u16(1).u32(12);
    cmap.u16(4).u16(16 + 2 * 8).u16(0).u16(4).u16(4).u16(1).u16(0);
    cmap.u16(last).u16(0xFFFF).u16(0);
    cmap.u16(first).u16(0xFFFF);
    cmap.u16(1 - first).u16(1);
    cmap.u16(0).u16(0);

    const std::pair<const char*, std::string> tables[] = {
        {"cmap", cmap.str()}, {"glyf", glyf.str()}, {"head", head.str()}, {"hhea", hhea.str()},
        {"hmtx", hmtx.str()}, {"loca", loca.str()}, {"maxp", maxp.str()},
    };
    const int n = static_cast<int>(sizeof tables / sizeof tables[0]);
    FontBytes font;
    font.u32(0x00010000).u16(n).u16(64).u16(2).u16(n * 16 - 64);
    uint32_t offset = 12 + 16 * n;
    std::string body;
    for (const auto& [tag, bytes] : tables) {
        font.raw(tag).u32(0).u32(offset).u32(static_cast<uint32_t>(bytes.size()));
        body += bytes;
        while (body.size() % 4) body.push_back('\0');
        offset = 12 + 16 * n + static_cast<uint32_t>(body.size());
    }
    return font.raw(body).str();
}

}  // namespace tw::testing
