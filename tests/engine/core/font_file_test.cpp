// The font checker against stb_truetype: a sound font reads as stb_truetype reads it, and cut or
// damaged copies of it are refused or drawn without a single read outside their bytes (the test
// build runs under AddressSanitizer, which turns any such read into a failure).
#include "engine/core/font_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <random>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/file_read.h"
#include "engine/core/label.h"
#include "engine/core/log.h"
#include "tests/engine/core/font_builder.h"
#include "tests/engine/core/media_test_support.h"

namespace tw {
namespace {

const char* const kFont = "/usr/share/fonts/truetype/crosextra/Carlito-Bold.ttf";

std::string fontBytes() {
    std::string bytes;
    EXPECT_EQ(readRegularFile(kFont, kFontMaxBytes, bytes), ReadStatus::Ok);
    return bytes;
}

uint32_t be32(const std::string& b, size_t at) {
    return (static_cast<uint32_t>(static_cast<uint8_t>(b[at])) << 24) |
           (static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 8) |
           static_cast<uint8_t>(b[at + 3]);
}

struct TableSpan {
    std::string tag;
    size_t offset, length;
};

std::vector<TableSpan> tablesOf(const std::string& b) {
    std::vector<TableSpan> out;
    const size_t count = (static_cast<uint8_t>(b[4]) << 8) | static_cast<uint8_t>(b[5]);
    for (size_t i = 0; i < count; ++i) {
        const size_t rec = 12 + 16 * i;
        out.push_back({b.substr(rec, 4), be32(b, rec + 8), be32(b, rec + 12)});
    }
    return out;
}

// Everything the label code asks of a font: metrics, kerning and the outlines of the
// characters a game shows. Returns how many glyphs drew ink, so the work cannot be skipped.
int exercise(const FontFile& font) {
    const stbtt_fontinfo& info = font.info();
    const float scale = stbtt_ScaleForMappingEmToPixels(&info, 24.0f);
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
    int inked = 0;
    std::vector<unsigned char> pixels;
    const uint32_t probes[] = {0x20, 0x41, 0x57, 0x61, 0x66, 0x79, 0xE9, 0x2019, 0x1F600};
    for (uint32_t cp = 0; cp < 0x180; ++cp) {
        const int g = font.glyphFor(cp);
        EXPECT_GE(g, 0);
        EXPECT_LT(g, font.glyphCount());
        int adv = 0, lsb = 0;
        stbtt_GetGlyphHMetrics(&info, g, &adv, &lsb);
        for (uint32_t other : probes) stbtt_GetGlyphKernAdvance(&info, g, font.glyphFor(other));
        if (!font.hasOutline(g) || (cp % 3 != 0 && cp > 0x7F)) continue;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetGlyphBitmapBoxSubpixel(&info, g, scale, scale, 0.25f, 0.5f, &x0, &y0, &x1, &y1);
        const int w = x1 - x0, h = y1 - y0;
        if (w <= 0 || h <= 0 || w > 512 || h > 512) continue;
        pixels.assign(static_cast<size_t>(w) * h, 0);
        stbtt_MakeGlyphBitmapSubpixel(&info, pixels.data(), w, h, w, scale, scale, 0.25f, 0.5f, g);
        for (unsigned char p : pixels) {
            if (p) {
                ++inked;
                break;
            }
        }
    }
    return inked;
}

TEST(FontFileTest, ASoundFontReadsAsStbTruetypeReadsIt) {
    const std::string bytes = fontBytes();
    ASSERT_FALSE(bytes.empty());
    stbtt_fontinfo plain;
    ASSERT_TRUE(stbtt_InitFont(&plain, reinterpret_cast<const unsigned char*>(bytes.data()), 0));

    FontFile font;
    std::string why;
    ASSERT_TRUE(font.open(bytes, why)) << why;
    EXPECT_EQ(font.glyphCount(), plain.numGlyphs);
    for (uint32_t cp = 0; cp < 0x3000; ++cp) {
        ASSERT_EQ(font.glyphFor(cp), stbtt_FindGlyphIndex(&plain, static_cast<int>(cp))) << cp;
    }
    int outlines = 0;
    for (int g = 0; g < font.glyphCount(); ++g) outlines += font.hasOutline(g) ? 1 : 0;
    EXPECT_EQ(outlines, font.glyphCount());
    // Its kerning tables were found sound, so none is hidden from stb_truetype.
    EXPECT_EQ(font.info().gpos, plain.gpos);
    EXPECT_EQ(font.info().kern, plain.kern);
    for (int a = 32; a < 127; ++a) {
        for (int b = 32; b < 127; ++b) {
            ASSERT_EQ(stbtt_GetGlyphKernAdvance(&font.info(), font.glyphFor(a), font.glyphFor(b)),
                      stbtt_GetCodepointKernAdvance(&plain, a, b));
        }
    }
    EXPECT_GT(exercise(font), 60);
}

TEST(FontFileTest, RefusesWhatIsNoFontWithAReason) {
    const std::string bytes = fontBytes();
    struct Case {
        const char* name;
        std::string bytes;
        const char* why;
    };
    std::string otf = bytes;
    otf.replace(0, 4, "OTTO");
    std::string manyTables = bytes;
    manyTables[4] = '\xff';
    std::string noGlyf = bytes;
    const std::vector<TableSpan> tables = tablesOf(bytes);
    for (size_t i = 0; i < tables.size(); ++i) {
        if (tables[i].tag == "glyf") noGlyf.replace(12 + 16 * i, 4, "glyx");
    }
    const Case cases[] = {
        {"empty", "", "too short for a font"},
        {"eleven bytes", bytes.substr(0, 11), "too short for a font"},
        {"CFF outlines", otf, "not a TrueType font with outlines"},
        {"directory cut", bytes.substr(0, 40), "table directory cut off"},
        {"directory too long", manyTables, "table directory cut off"},
        {"half the file", bytes.substr(0, bytes.size() / 2), "lies outside the file"},
        {"no outlines", noGlyf, "table glyf missing"},
    };
    for (const Case& c : cases) {
        FontFile font;
        std::string why;
        EXPECT_FALSE(font.open(c.bytes, why)) << c.name;
        EXPECT_NE(why.find(c.why), std::string::npos) << c.name << ": " << why;
        EXPECT_EQ(font.glyphFor('A'), 0) << c.name;
        EXPECT_FALSE(font.hasOutline(0)) << c.name;
    }
}

// Every cut in the first two kilobytes, at each table's edges and at spread points: the
// checker refuses each one or hands over a font that draws within its bytes.
TEST(FontFileTest, TruncatedCopiesAreRefusedOrReadSafely) {
    const std::string bytes = fontBytes();
    std::vector<size_t> cuts;
    for (size_t n = 0; n < 2048; n += 7) cuts.push_back(n);
    for (const TableSpan& t : tablesOf(bytes)) {
        for (size_t edge : {t.offset, t.offset + t.length}) {
            for (size_t d : {size_t{0}, size_t{1}, size_t{2}, size_t{7}}) {
                if (edge >= d) cuts.push_back(edge - d);
                cuts.push_back(edge + d);
            }
        }
    }
    for (size_t n = 2048; n < bytes.size(); n += bytes.size() / 97) cuts.push_back(n);
    int refused = 0;
    for (size_t n : cuts) {
        if (n >= bytes.size()) continue;
        FontFile font;
        std::string why;
        if (!font.open(bytes.substr(0, n), why)) {
            EXPECT_FALSE(why.empty()) << n;
            ++refused;
            continue;
        }
        exercise(font);
    }
    // The last table (GSUB) is one stb_truetype never reads, so only cuts into it may pass.
    EXPECT_GT(refused, static_cast<int>(cuts.size()) * 3 / 4);
}

// Random bit flips, half of them anywhere and half in the small tables at the front (the
// directory, head, hhea, maxp, hmtx, cmap, loca) where one flip moves everything behind it.
TEST(FontFileTest, BitFlippedCopiesAreRefusedOrReadSafely) {
    const std::string bytes = fontBytes();
    size_t front = 0;
    for (const TableSpan& t : tablesOf(bytes)) {
        if (t.tag == "loca") front = t.offset + t.length;
    }
    ASSERT_GT(front, 0u);
    std::mt19937 random(20261223);
    int opened = 0;
    for (int round = 0; round < 240; ++round) {
        std::string damaged = bytes;
        const size_t span = round % 2 == 0 ? damaged.size() : front;
        const int flips = 1 + round % 8;
        for (int f = 0; f < flips; ++f) {
            const size_t at = random() % span;
            damaged[at] = static_cast<char>(damaged[at] ^ (1 << (random() % 8)));
        }
        FontFile font;
        std::string why;
        if (font.open(std::move(damaged), why)) {
            ++opened;
            exercise(font);
        }
    }
    EXPECT_GT(opened, 0);  // most flips land in outlines, so the drawing paths were driven
}

uint16_t be16(const std::string& b, size_t at) {
    return static_cast<uint16_t>((static_cast<uint8_t>(b[at]) << 8) |
                                 static_cast<uint8_t>(b[at + 1]));
}

// A composite glyph (an accented letter) made to contain itself would send stb_truetype round
// and round until the stack runs out; the checker takes its outline away instead.
TEST(FontFileTest, ACompositeGlyphThatContainsItselfLosesOnlyItsOutline) {
    std::string bytes = fontBytes();
    FontFile sound;
    std::string why;
    ASSERT_TRUE(sound.open(bytes, why));
    const int glyph = sound.glyphFor(0xE9);  // e acute
    size_t loca = 0, glyf = 0;
    for (const TableSpan& t : tablesOf(bytes)) {
        if (t.tag == "loca") loca = t.offset;
        if (t.tag == "glyf") glyf = t.offset;
    }
    size_t head = 0;
    for (const TableSpan& t : tablesOf(bytes)) {
        if (t.tag == "head") head = t.offset;
    }
    const bool longOffsets = be16(bytes, head + 50) == 1;
    const size_t at =
        glyf + (longOffsets ? be32(bytes, loca + 4 * glyph) : 2u * be16(bytes, loca + 2 * glyph));
    ASSERT_LT(static_cast<int16_t>(be16(bytes, at)), 0) << "e acute is no composite here";
    // The first component's glyph index follows its flags.
    bytes[at + 12] = static_cast<char>(glyph >> 8);
    bytes[at + 13] = static_cast<char>(glyph & 0xff);

    FontFile looped;
    ASSERT_TRUE(looped.open(bytes, why)) << why;
    EXPECT_FALSE(looped.hasOutline(glyph));
    EXPECT_TRUE(looped.hasOutline(looped.glyphFor('e')));
    EXPECT_GT(exercise(looped), 60);
}

using testing::buildFont;
using testing::compositeGlyph;
using testing::GlyphBox;
using testing::simpleGlyph;

const std::vector<std::pair<int, int>> kSquare = {{100, 0}, {100, 500}, {500, 500}, {500, 0}};
const GlyphBox kSquareBox{100, 0, 500, 500};

// The character of glyph g in the built fonts, as UTF-8.
std::string characterOf(int glyph) {
    const uint32_t cp = 'A' + static_cast<uint32_t>(glyph) - 1;
    std::string s;
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return s;
}

int inkOf(const Label& label) {
    const Image* image = label.image();
    int ink = 0;
    if (image) {
        for (size_t p = 3; p < image->rgba.size(); p += 4) ink += image->rgba[p] > 127;
    }
    return ink;
}

// Twenty thousand composites, each made of the one before (or, the other way round, of the one
// after): stb_truetype would recurse along the whole chain. Only glyphs at most eight
// composites above the simple one keep their outlines, whatever order the checker meets them in.
TEST(FontFileTest, ChainsOfCompositesAreCountedAlongTheirWholeLength) {
    constexpr int kGlyphs = 20000;
    struct Case {
        const char* name;
        bool forward;  // glyph g is made of g - 1; else of g + 1
    };
    for (const Case c : {Case{"forward", true}, Case{"backward", false}}) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> glyphs{simpleGlyph(kSquare)};
        for (int g = 1; g < kGlyphs; ++g) {
            const bool simple = c.forward ? g == 1 : g == kGlyphs - 1;
            glyphs.push_back(simple ? simpleGlyph(kSquare)
                                    : compositeGlyph(c.forward ? g - 1 : g + 1, 0, 0, kSquareBox));
        }
        const std::string bytes = buildFont(glyphs);
        // Composites between a glyph and the simple one.
        auto height = [&](int g) { return c.forward ? g - 1 : kGlyphs - 1 - g; };
        FontFile font;
        std::string why;
        ASSERT_TRUE(font.open(bytes, why)) << why;
        for (int g = 1; g < kGlyphs; ++g) {
            ASSERT_EQ(font.hasOutline(g), height(g) <= 8) << g;
        }

        // Through the label, as the game draws it: the deep ends draw nothing and the rest draw.
        const std::string folder = testing::makeScratchFolder("font-chain");
        testing::writeFile(folder + "/chain.ttf", bytes);
        EngineSetup setup;
        setup.assetsDir = folder;
        Engine engine(std::move(setup));
        const int shallow = c.forward ? 9 : kGlyphs - 9;
        for (int g : {1, kGlyphs / 2, kGlyphs - 1, shallow}) {
            auto label = Label::createWithTTF(characterOf(g), "chain.ttf", 40);
            EXPECT_EQ(inkOf(*label) > 0, height(g) <= 8) << g;
        }
        EXPECT_FALSE(engine.log().hasWarning(Warning::UnusableFont));
    }
}

// Outlines stb_truetype's rasteriser cannot take: points above the box the glyph declares
// (its bitmap is sized by that box, and an edge wholly above it trips an assertion) and
// composites whose moved or scaled points leave 16 bits (converting them is undefined). Each
// such glyph loses its outline; the others draw.
TEST(FontFileTest, OutlinesTheRasteriserCannotTakeLoseOnlyTheirOwnGlyph) {
    const GlyphBox belowTheBaseline{100, -100, 500, 0};
    const GlyphBox tall{0, -32768, 32767, 32767};
    const std::vector<std::pair<int, int>> big = {{0, 0}, {0, 1000}, {1000, 1000}, {1000, 0}};
    const std::vector<std::pair<int, int>> huge = {{0, 0}, {0, 10000}, {10000, 10000}, {10000, 0}};
    struct Case {
        const char* name;
        std::string glyph;
        bool drawn;
    };
    const Case cases[] = {
        {"a sound square", simpleGlyph(kSquare), true},
        {"points above its box", simpleGlyph(kSquare, &belowTheBaseline), false},
        {"moved down, within its box", compositeGlyph(1, 0, -300, kSquareBox), true},
        {"moved above its box", compositeGlyph(1, 0, 600, kSquareBox), false},
        {"scaled into its box", compositeGlyph(1, 0, 0, kSquareBox, 0.75), true},
        {"moved out of 16 bits", compositeGlyph(8, 32000, 32000, tall), false},
        {"scaled out of 16 bits", compositeGlyph(9, 0, 0, tall, 1.99), false},
        {"a big square", simpleGlyph(big), true},
        {"a huge square", simpleGlyph(huge), true},
    };
    // Glyph 1 is the first case, 8 and 9 the squares the last composites are made of.
    std::vector<std::string> glyphs{simpleGlyph(kSquare)};
    for (const Case& c : cases) glyphs.push_back(c.glyph);
    const std::string bytes = buildFont(glyphs);
    FontFile font;
    std::string why;
    ASSERT_TRUE(font.open(bytes, why)) << why;
    const std::string folder = testing::makeScratchFolder("font-outlines");
    testing::writeFile(folder + "/outlines.ttf", bytes);
    EngineSetup setup;
    setup.assetsDir = folder;
    Engine engine(std::move(setup));
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        SCOPED_TRACE(cases[i].name);
        const int g = static_cast<int>(i) + 1;
        EXPECT_EQ(font.hasOutline(g), cases[i].drawn);
        // The box of "points above its box" ends at the baseline: the bitmap's first row.
        for (float size : {16.0f, 40.0f}) {
            auto label = Label::createWithTTF(characterOf(g), "outlines.ttf", size);
            EXPECT_EQ(inkOf(*label) > 0, cases[i].drawn) << size;
        }
    }
}

// Through the label: an unusable font logs one line that says so (not "not found"), a FIFO in
// its place is not waited on, and the text draws as placeholder boxes.
TEST(FontFileTest, AnUnusableFontLogsOnceAndLabelsDrawPlaceholders) {
    const std::string folder = testing::makeScratchFolder("fonts");
    const std::string bytes = fontBytes();
    testing::writeFile(folder + "/cut.ttf", bytes.substr(0, 5000));
    ASSERT_EQ(::mkfifo((folder + "/pipe.ttf").c_str(), 0600), 0);
    EngineSetup setup;
    setup.assetsDir = folder;
    Engine engine(std::move(setup));
    for (const char* name : {"cut.ttf", "pipe.ttf"}) {
        for (int i = 0; i < 3; ++i) {
            auto label = Label::createWithTTF("HELLO", name, 40);
            const Image* image = label->image();
            ASSERT_NE(image, nullptr);
            int ink = 0;
            for (size_t p = 3; p < image->rgba.size(); p += 4) ink += image->rgba[p] > 127;
            EXPECT_GT(ink, 0) << name;  // the outlined boxes of the placeholder text
        }
    }
    EXPECT_EQ(engine.log().warningCount(Warning::UnusableFont), 2);
    EXPECT_FALSE(engine.log().hasWarning(Warning::MissingFont));
    std::vector<std::string> lines;
    for (const LogRecord& r : engine.log().recordsOf("warn")) lines.push_back(r.detail);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "font file unusable: cut.ttf: table GDEF lies outside the file");
    EXPECT_EQ(lines[1], "font file unusable: pipe.ttf: not a regular file");
}

}  // namespace
}  // namespace tw
