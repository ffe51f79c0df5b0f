#include "engine/core/label.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/file_read.h"
#include "engine/core/font_file.h"
#include "engine/core/image.h"
#include "engine/core/log.h"
#include "engine/core/render.h"

namespace tw {

namespace {

// Beyond this a label would be a mistake (a runaway text or font size); capping keeps one bad
// value from allocating gigabytes.
constexpr float kMaxFontSize = 512.0f;
constexpr int kMaxImageSide = 4096;
constexpr int kMaxBlur = 32;

// Font files never change while the game runs, so each is read and checked once and kept for
// the whole process, keyed by full path; so is the verdict on an unusable one, which would
// otherwise be read again for every label.
struct FontLoad {
    std::unique_ptr<FontFile> face;  // null when missing or unusable
    bool missing = false;
    std::string why;  // what is wrong with an unusable font
};

std::map<std::string, FontLoad>& fontCache() {
    static std::map<std::string, FontLoad> cache;
    return cache;
}

const FontLoad& loadFont(const std::string& path) {
    std::map<std::string, FontLoad>& cache = fontCache();
    auto found = cache.find(path);
    if (found != cache.end()) return found->second;

    FontLoad load;
    std::string bytes;
    const ReadStatus status = readRegularFile(path, kFontMaxBytes, bytes);
    if (status == ReadStatus::Missing) {
        // Not kept: a missing file costs one failed open, and it may yet appear.
        static FontLoad missing;
        missing.missing = true;
        return missing;
    }
    auto face = std::make_unique<FontFile>();
    if (status != ReadStatus::Ok) {
        load.why = describeReadStatus(status, kFontMaxBytes);
    } else if (face->open(std::move(bytes), load.why)) {
        load.face = std::move(face);
    }
    return cache.emplace(path, std::move(load)).first->second;
}

// Decodes UTF-8; a stray byte stands for itself so no text is ever dropped.
std::vector<uint32_t> decodeUtf8(const std::string& text) {
    std::vector<uint32_t> out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        int extra = c >= 0xF0 && c < 0xF8 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        if (c >= 0xF8) extra = 0;
        uint32_t cp = extra == 0 ? c : (c & (0x3F >> extra));
        bool valid = i + extra < text.size() || extra == 0;
        for (int k = 1; valid && k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) valid = false;
            cp = (cp << 6) | (next & 0x3F);
        }
        if (!valid || (extra > 0 && c < 0xC2)) {
            out.push_back(c);
            i += 1;
        } else {
            out.push_back(cp);
            i += static_cast<size_t>(extra) + 1;
        }
    }
    return out;
}

// Horizontal and vertical measures of one font at one size, in design units. Without a font
// file every character is half the font size wide, so layouts keep their proportions.
struct Metrics {
    const FontFile* face = nullptr;
    float fontSize = 12.0f;
    float scale = 0.0f;
    float ascent = 0.0f;
    float lineHeight = 0.0f;

    Metrics(const FontFile* f, float size) : face(f), fontSize(size) {
        if (face) {
            scale = stbtt_ScaleForMappingEmToPixels(&face->info(), size);
            int asc = 0, desc = 0, gap = 0;
            stbtt_GetFontVMetrics(&face->info(), &asc, &desc, &gap);
            ascent = asc * scale;
            lineHeight = (asc - desc + gap) * scale;
        } else {
            ascent = size * 0.8f;
            lineHeight = size;
        }
    }
    float advance(uint32_t cp) const {
        if (!face) return fontSize * 0.5f;
        int adv = 0, lsb = 0;
        stbtt_GetGlyphHMetrics(&face->info(), face->glyphFor(cp), &adv, &lsb);
        return adv * scale;
    }
    float kern(uint32_t a, uint32_t b) const {
        if (!face) return 0.0f;
        return stbtt_GetGlyphKernAdvance(&face->info(), face->glyphFor(a), face->glyphFor(b)) *
               scale;
    }
    float width(const std::vector<uint32_t>& cps) const {
        float w = 0.0f;
        for (size_t i = 0; i < cps.size(); ++i) {
            w += advance(cps[i]);
            if (i + 1 < cps.size()) w += kern(cps[i], cps[i + 1]);
        }
        return w;
    }
};

struct Line {
    std::vector<uint32_t> cps;
    float width = 0.0f;
};

// Greedy wrapping: words go on the current line while it stays within maxWidth; the space at a
// break is dropped; a word wider than a whole line is cut between characters. maxWidth <= 0
// keeps each paragraph on one line.
std::vector<Line> layoutLines(const std::string& text, const Metrics& m, float maxWidth) {
    std::vector<Line> lines;
    const std::vector<uint32_t> all = decodeUtf8(text);
    const bool wrap = maxWidth > 0.0f;
    auto push = [&](std::vector<uint32_t> cps) {
        Line line;
        line.width = m.width(cps);
        line.cps = std::move(cps);
        lines.push_back(std::move(line));
    };

    size_t start = 0;
    while (true) {
        size_t end = start;
        while (end < all.size() && all[end] != '\n') ++end;
        std::vector<uint32_t> paragraph(all.begin() + static_cast<long>(start),
                                        all.begin() + static_cast<long>(end));
        if (!wrap) {
            push(std::move(paragraph));
        } else {
            // Split at single spaces, keeping empty words so runs of spaces (and a trailing
            // space) survive when the line is not broken there.
            std::vector<std::vector<uint32_t>> words(1);
            for (uint32_t cp : paragraph) {
                if (cp == ' ') {
                    words.emplace_back();
                } else {
                    words.back().push_back(cp);
                }
            }
            std::vector<uint32_t> current;
            bool started = false;
            for (std::vector<uint32_t>& word : words) {
                if (started) {
                    std::vector<uint32_t> candidate = current;
                    candidate.push_back(' ');
                    candidate.insert(candidate.end(), word.begin(), word.end());
                    if (m.width(candidate) <= maxWidth) {
                        current = std::move(candidate);
                        continue;
                    }
                    push(std::move(current));
                    current.clear();
                    started = false;
                    if (word.empty()) continue;  // the space at the break goes
                }
                while (m.width(word) > maxWidth && word.size() > 1) {
                    size_t fit = 1;
                    while (fit < word.size()) {
                        std::vector<uint32_t> prefix(word.begin(),
                                                     word.begin() + static_cast<long>(fit) + 1);
                        if (m.width(prefix) > maxWidth) break;
                        ++fit;
                    }
                    push(
                        std::vector<uint32_t>(word.begin(), word.begin() + static_cast<long>(fit)));
                    word.erase(word.begin(), word.begin() + static_cast<long>(fit));
                }
                current = word;
                started = true;
            }
            if (started || lines.empty()) push(std::move(current));
        }
        if (end >= all.size()) break;
        start = end + 1;
    }
    if (lines.empty()) lines.emplace_back();
    return lines;
}

void warnOnce(Warning w, const std::string& detail) {
    if (hasEngine()) engine().log().warn(w, detail);
}

std::string fontPathOf(const std::string& fontFile) {
    return hasEngine() ? engine().textures().pathOf(fontFile) : fontFile;
}

const FontFile* fontFor(const std::string& fontFile) {
    const FontLoad& load = loadFont(fontPathOf(fontFile));
    if (load.missing) {
        warnOnce(Warning::MissingFont, fontFile);
    } else if (!load.face) {
        warnOnce(Warning::UnusableFont, fontFile + ": " + load.why);
    }
    return load.face.get();
}

// Box blur in place over a w x h alpha plane (horizontal pass, then vertical).
void boxBlur(std::vector<float>& plane, int w, int h, int radius) {
    if (radius <= 0 || w <= 0 || h <= 0) return;
    std::vector<float> tmp(plane.size());
    const float norm = 1.0f / static_cast<float>(2 * radius + 1);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float sum = 0.0f;
            for (int k = -radius; k <= radius; ++k) {
                int xx = x + k;
                if (xx >= 0 && xx < w) sum += plane[static_cast<size_t>(y) * w + xx];
            }
            tmp[static_cast<size_t>(y) * w + x] = sum * norm;
        }
    }
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float sum = 0.0f;
            for (int k = -radius; k <= radius; ++k) {
                int yy = y + k;
                if (yy >= 0 && yy < h) sum += tmp[static_cast<size_t>(yy) * w + x];
            }
            plane[static_cast<size_t>(y) * w + x] = sum * norm;
        }
    }
}

uint8_t toByte(float v) {
    if (!(v > 0.0f)) return 0;
    if (v >= 1.0f) return 255;
    return static_cast<uint8_t>(std::lround(v * 255.0f));
}

struct ShadowPads {
    int left = 0, right = 0, top = 0, bottom = 0, dx = 0, dy = 0, blur = 0;
};

}  // namespace

void forgetLoadedFonts() { fontCache().clear(); }

RefPtr<Label> Label::createWithTTF(const std::string& text, const std::string& fontFile,
                                   float fontSize, Size dimensions, TextHAlignment hAlign,
                                   TextVAlignment vAlign) {
    auto label = makeRef<Label>();
    label->text_ = text;
    label->fontFile_ = fontFile;
    label->fontSize_ = fontSize;
    label->dimensions_ = dimensions;
    label->hAlign_ = hAlign;
    label->vAlign_ = vAlign;
    label->relayout();
    return label;
}

Label::Label() { setAnchorPoint({0.5f, 0.5f}); }

Label::~Label() = default;

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    relayout();
}

void Label::setDimensions(float width, float height) {
    if (dimensions_ == Size(width, height)) return;
    dimensions_ = Size(width, height);
    relayout();
}

void Label::setHorizontalAlignment(TextHAlignment a) {
    if (a == hAlign_) return;
    hAlign_ = a;
    dirty_ = true;
}

void Label::setVerticalAlignment(TextVAlignment a) {
    if (a == vAlign_) return;
    vAlign_ = a;
    dirty_ = true;
}

void Label::setColor(Color3B c) {
    if (c == color()) return;
    Node::setColor(c);
    dirty_ = true;
}

void Label::enableShadow(Color4B color, Size offset, int blurRadius) {
    if (shadowEnabled_ && shadowColor_ == color && shadowOffset_ == offset &&
        shadowBlur_ == blurRadius) {
        return;
    }
    shadowEnabled_ = true;
    shadowColor_ = color;
    shadowOffset_ = offset;
    shadowBlur_ = blurRadius;
    dirty_ = true;
}

int Label::lineCount() const { return lines_; }

namespace {

float saneFontSize(float size) {
    if (!(size > 1.0f)) return 1.0f;
    return std::min(size, kMaxFontSize);
}

float saneWidth(float w) {
    return w > 0.0f && w < kMaxImageSide ? w : (w > 0.0f ? kMaxImageSide : 0);
}

}  // namespace

void Label::relayout() {
    const Metrics metrics(fontFor(fontFile_), saneFontSize(fontSize_));
    const float wrapWidth = saneWidth(dimensions_.width);
    const std::vector<Line> lines = layoutLines(text_, metrics, wrapWidth);
    lines_ = static_cast<int>(lines.size());
    float widest = 0.0f;
    for (const Line& line : lines) widest = std::max(widest, line.width);
    // Whole design units, so the rasterised image's pixels sit exactly on the content box.
    float width = wrapWidth > 0.0f ? std::ceil(wrapWidth) : std::ceil(widest);
    float height = std::ceil(metrics.lineHeight * static_cast<float>(lines.size()));
    if (dimensions_.height > 0.0f) height = std::ceil(saneWidth(dimensions_.height));
    setContentSize(Size(std::min(width, static_cast<float>(kMaxImageSide)),
                        std::min(height, static_cast<float>(kMaxImageSide))));
    dirty_ = true;
}

namespace {

ShadowPads shadowPadsOf(bool enabled, Size offset, int blurRadius) {
    ShadowPads p;
    if (!enabled) return p;
    auto clampOffset = [](float v) {
        if (!(std::fabs(v) < 256.0f)) return 0;  // also catches NaN
        return static_cast<int>(std::lround(v));
    };
    p.dx = clampOffset(offset.width);
    p.dy = clampOffset(offset.height);
    p.blur = std::clamp(blurRadius, 0, kMaxBlur);
    p.left = std::max(0, -p.dx) + p.blur;
    p.right = std::max(0, p.dx) + p.blur;
    p.top = std::max(0, p.dy) + p.blur;
    p.bottom = std::max(0, -p.dy) + p.blur;
    return p;
}

}  // namespace

namespace {

// A plane of coverage (0..1) in image pixels, top row first.
struct CoveragePlane {
    int width = 0;
    int height = 0;
    std::vector<float> alpha;

    CoveragePlane(int w, int h) : width(w), height(h), alpha(static_cast<size_t>(w) * h, 0.0f) {}
    float at(int x, int y) const { return alpha[static_cast<size_t>(y) * width + x]; }
    // Overlapping glyphs keep the stronger coverage; points outside the plane are dropped.
    void plot(int x, int y, float a) {
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        float& dst = alpha[static_cast<size_t>(y) * width + x];
        dst = std::max(dst, a);
    }
};

// Where a text box's pixel (0, 0) lies in its image: inside the shadow's pads.
struct BoxOrigin {
    int x = 0;
    int y = 0;
};

// One character rasterised by the font with its pen at (penX, baseline) in box pixels.
void plotGlyph(CoveragePlane& plane, BoxOrigin origin, const Metrics& metrics, uint32_t cp,
               float penX, float baseline, std::vector<unsigned char>& bitmap) {
    const int ix = static_cast<int>(std::floor(penX));
    const int iy = static_cast<int>(std::floor(baseline));
    const float fx = penX - static_cast<float>(ix);
    const float fy = baseline - static_cast<float>(iy);
    const int glyphIndex = metrics.face->glyphFor(cp);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (metrics.face->hasOutline(glyphIndex)) {
        stbtt_GetGlyphBitmapBoxSubpixel(&metrics.face->info(), glyphIndex, metrics.scale,
                                        metrics.scale, fx, fy, &x0, &y0, &x1, &y1);
    }
    const int gw = x1 - x0, gh = y1 - y0;
    if (gw <= 0 || gh <= 0 || gw > kMaxImageSide || gh > kMaxImageSide) return;
    bitmap.assign(static_cast<size_t>(gw) * gh, 0);
    stbtt_MakeGlyphBitmapSubpixel(&metrics.face->info(), bitmap.data(), gw, gh, gw, metrics.scale,
                                  metrics.scale, fx, fy, glyphIndex);
    for (int gy = 0; gy < gh; ++gy) {
        for (int gx = 0; gx < gw; ++gx) {
            const unsigned char v = bitmap[static_cast<size_t>(gy) * gw + gx];
            if (v) plane.plot(origin.x + ix + x0 + gx, origin.y + iy + y0 + gy, v / 255.0f);
        }
    }
}

// Without a font: an outlined box per character shows that text is meant to be here.
void plotMissingGlyph(CoveragePlane& plane, BoxOrigin origin, const Metrics& metrics, float advance,
                      float penX, float baseline) {
    const int bx0 = static_cast<int>(std::lround(penX + advance * 0.15f));
    const int bx1 = static_cast<int>(std::lround(penX + advance * 0.85f));
    const int by1 = static_cast<int>(std::lround(baseline));
    const int by0 = static_cast<int>(std::lround(baseline - metrics.fontSize * 0.7f));
    for (int x = bx0; x <= bx1; ++x) {
        plane.plot(origin.x + x, origin.y + by0, 1.0f);
        plane.plot(origin.x + x, origin.y + by1, 1.0f);
    }
    for (int y = by0; y <= by1; ++y) {
        plane.plot(origin.x + bx0, origin.y + y, 1.0f);
        plane.plot(origin.x + bx1, origin.y + y, 1.0f);
    }
}

// The coverage of the text alone, before colouring: the lines aligned in a boxW x boxH box
// whose top-left corner lies at `origin` in the plane.
void plotText(CoveragePlane& plane, BoxOrigin origin, const Metrics& metrics,
              const std::vector<Line>& lines, int boxW, int boxH, TextHAlignment hAlign,
              TextVAlignment vAlign) {
    const float blockH = metrics.lineHeight * static_cast<float>(lines.size());
    float top = 0.0f;
    if (vAlign == TextVAlignment::Center) top = (static_cast<float>(boxH) - blockH) * 0.5f;
    if (vAlign == TextVAlignment::Bottom) top = static_cast<float>(boxH) - blockH;

    std::vector<unsigned char> bitmap;
    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        float penX = 0.0f;
        if (hAlign == TextHAlignment::Center) penX = (static_cast<float>(boxW) - line.width) * 0.5f;
        if (hAlign == TextHAlignment::Right) penX = static_cast<float>(boxW) - line.width;
        const float baseline = top + metrics.lineHeight * static_cast<float>(li) + metrics.ascent;
        for (size_t ci = 0; ci < line.cps.size(); ++ci) {
            const uint32_t cp = line.cps[ci];
            const float advance = metrics.advance(cp);
            if (metrics.face) {
                plotGlyph(plane, origin, metrics, cp, penX, baseline, bitmap);
            } else if (cp != ' ') {
                plotMissingGlyph(plane, origin, metrics, advance, penX, baseline);
            }
            penX += advance;
            if (ci + 1 < line.cps.size()) penX += metrics.kern(cp, line.cps[ci + 1]);
        }
    }
}

// The shadow is the text's coverage moved by the offset (y up on screen is a row up in the
// image), optionally blurred.
CoveragePlane shadowOf(const CoveragePlane& text, const ShadowPads& pads) {
    CoveragePlane shadow(text.width, text.height);
    for (int y = 0; y < text.height; ++y) {
        for (int x = 0; x < text.width; ++x) {
            const float a = text.at(x, y);
            if (a <= 0.0f) continue;
            const int tx = x + pads.dx;
            const int ty = y - pads.dy;
            if (tx < 0 || ty < 0 || tx >= text.width || ty >= text.height) continue;
            shadow.alpha[static_cast<size_t>(ty) * shadow.width + tx] = a;
        }
    }
    boxBlur(shadow.alpha, shadow.width, shadow.height, pads.blur);
    return shadow;
}

// Straight-alpha "text over shadow": the text in `tint`, the shadow (when there is one) in its
// own colour under it.
void composite(const CoveragePlane& text, const CoveragePlane* shadow, Color3B tint,
               Color4B shadowColor, Image& out) {
    const float shadowAlpha = shadowColor.a / 255.0f;
    out.width = text.width;
    out.height = text.height;
    out.rgba.assign(text.alpha.size() * 4, 0);
    for (size_t i = 0; i < text.alpha.size(); ++i) {
        const float ta = text.alpha[i];
        const float sa = shadow ? shadow->alpha[i] * shadowAlpha : 0.0f;
        const float a = ta + sa * (1.0f - ta);
        if (a <= 0.0f) continue;
        const float wt = ta / a, ws = sa * (1.0f - ta) / a;
        uint8_t* px = &out.rgba[i * 4];
        px[0] = toByte((tint.r * wt + shadowColor.r * ws) / 255.0f);
        px[1] = toByte((tint.g * wt + shadowColor.g * ws) / 255.0f);
        px[2] = toByte((tint.b * wt + shadowColor.b * ws) / 255.0f);
        px[3] = toByte(a);
    }
}

}  // namespace

const Image* Label::image() const {
    if (image_ && !dirty_) return image_.get();
    if (!image_) {
        image_ = std::make_unique<Image>();
        image_->id = Image::nextId();
    }
    dirty_ = false;
    image_->version += 1;

    const Metrics metrics(fontFor(fontFile_), saneFontSize(fontSize_));
    const std::vector<Line> lines = layoutLines(text_, metrics, saneWidth(dimensions_.width));
    const int boxW = static_cast<int>(contentSize().width);
    const int boxH = static_cast<int>(contentSize().height);
    const ShadowPads pads = shadowPadsOf(shadowEnabled_, shadowOffset_, shadowBlur_);

    CoveragePlane text(std::max(1, boxW + pads.left + pads.right),
                       std::max(1, boxH + pads.top + pads.bottom));
    plotText(text, BoxOrigin{pads.left, pads.top}, metrics, lines, boxW, boxH, hAlign_, vAlign_);
    if (shadowEnabled_) {
        const CoveragePlane shadow = shadowOf(text, pads);
        composite(text, &shadow, color(), shadowColor_, *image_);
    } else {
        composite(text, nullptr, color(), shadowColor_, *image_);
    }
    return image_.get();
}

void Label::drawContent(RenderList& out, const Affine& nodeToWindow) const {
    const Image* img = image();
    if (!img) return;
    const ShadowPads pads = shadowPadsOf(shadowEnabled_, shadowOffset_, shadowBlur_);
    DrawQuad quad;
    quad.image = img;
    // The image's lower-left corner lies pads.left / pads.bottom outside the text box, so that
    // the text's box (not the shadow's) lines up with the content size.
    quad.transform = nodeToWindow * Affine::translation(static_cast<float>(-pads.left),
                                                        static_cast<float>(-pads.bottom));
    quad.width = static_cast<float>(img->width);
    quad.height = static_cast<float>(img->height);
    // The colours are already in the pixels (text and shadow differ), so only opacity applies.
    quad.color = Color4F{1.0f, 1.0f, 1.0f, opacity() / 255.0f};
    out.add(quad);
}

}  // namespace tw
