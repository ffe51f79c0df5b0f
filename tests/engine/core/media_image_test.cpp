#include <gtest/gtest.h>
#include <sys/stat.h>

#include "engine/core/engine.h"
#include "engine/core/image.h"
#include "engine/core/log.h"
#include "engine/core/render.h"
#include "engine/core/sprite.h"
#include "tests/engine/core/media_test_support.h"

namespace tw {
namespace {

using testing::makeScratchFolder;
using testing::writeFile;
using testing::writePng;
using testing::writeSolidPng;

uint32_t pixelAt(const Image& image, int x, int y) {
    const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

void expectMagentaPlaceholder(const Image* image) {
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->placeholder);
    EXPECT_EQ(image->width, 64);
    EXPECT_EQ(image->height, 64);
    ASSERT_EQ(image->rgba.size(), 64u * 64u * 4u);
    for (int i : {0, 31 * 64 + 17, 64 * 64 - 1}) {
        EXPECT_EQ(pixelAt(*image, i % 64, i / 64), 0xFF00FFFFu);
    }
}

TEST(TextureCache, DecodesRgbaTopRowFirstAndOnlyOncePerName) {
    const std::string dir = makeScratchFolder("textures");
    // Left half red, right half green, the top row blue: orientation and channels both show.
    writePng(dir + "/quad.png", 4, 3, [](int x, int y) -> uint32_t {
        if (y == 0) return 0x0000FFFFu;
        return x < 2 ? 0xFF0000FFu : 0x00FF0080u;
    });
    EventLog log;
    TextureCache cache(dir, &log);
    const Image* first = cache.get("quad.png");
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->placeholder);
    EXPECT_EQ(first->width, 4);
    EXPECT_EQ(first->height, 3);
    EXPECT_EQ(pixelAt(*first, 3, 0), 0x0000FFFFu);
    EXPECT_EQ(pixelAt(*first, 0, 2), 0xFF0000FFu);
    EXPECT_EQ(pixelAt(*first, 3, 1), 0x00FF0080u);

    // Replacing the file on disk changes nothing: the picture was decoded once and is kept.
    writeSolidPng(dir + "/quad.png", 8, 8, 0xFFFFFFFFu);
    const Image* second = cache.get("quad.png");
    EXPECT_EQ(second, first);
    EXPECT_EQ(second->width, 4);
    EXPECT_EQ(pixelAt(*second, 0, 2), 0xFF0000FFu);

    // After clear() it is read again, under a new id so backends drop their old texture.
    const uint64_t oldId = first->id;
    cache.clear();
    const Image* reread = cache.get("quad.png");
    EXPECT_EQ(reread->width, 8);
    EXPECT_NE(reread->id, oldId);
    EXPECT_TRUE(log.records().empty());
}

TEST(TextureCache, MissingAndBrokenFilesGiveAPlaceholderAndOneWarningEach) {
    const std::string dir = makeScratchFolder("textures-bad");
    writeFile(dir + "/broken.png", "\x89PNG\r\n\x1a\n but then nothing sensible");
    writeFile(dir + "/empty.png", "");
    EventLog log;
    TextureCache cache(dir, &log);
    struct Case {
        const char* name;
        Warning warning;
    };
    const Case cases[] = {
        {"missing.png", Warning::MissingImage},
        {"broken.png", Warning::BrokenImage},
        {"empty.png", Warning::BrokenImage},
        {"", Warning::MissingImage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Image* image = cache.get(c.name);
        expectMagentaPlaceholder(image);
        EXPECT_EQ(cache.get(c.name), image);  // cached like a good picture
    }
    EXPECT_EQ(log.warningCount(Warning::MissingImage), 2);
    EXPECT_EQ(log.warningCount(Warning::BrokenImage), 2);
    EXPECT_EQ(log.recordsOf("warn").size(), 4u);
    // Each stand-in is its own image, so backends never mix them up.
    EXPECT_NE(cache.get("missing.png")->id, cache.get("broken.png")->id);
}

// A FIFO is not waited on, and a PNG whose header claims 8000 x 8000 pixels is refused
// before decoding would allocate 256 MB.
TEST(TextureCache, WhatIsNoPlainPictureIsRefusedBeforeDecoding) {
    const std::string dir = makeScratchFolder("textures-odd");
    ASSERT_EQ(::mkfifo((dir + "/pipe.png").c_str(), 0600), 0);
    // A real 1 x 1 PNG with its header's size changed (the checksum is not what stb_image
    // looks at first): width and height are the big-endian words at bytes 16 and 20.
    writeSolidPng(dir + "/small.png", 1, 1, 0xFF0000FFu);
    std::string huge = testing::readFile(dir + "/small.png");
    ASSERT_GT(huge.size(), 24u);
    for (size_t at : {size_t{16}, size_t{20}}) {
        huge[at] = 0;
        huge[at + 1] = 0;
        huge[at + 2] = 0x1F;
        huge[at + 3] = 0x40;
    }
    writeFile(dir + "/huge.png", huge);
    EventLog log;
    TextureCache cache(dir, &log);
    expectMagentaPlaceholder(cache.get("pipe.png"));
    expectMagentaPlaceholder(cache.get("huge.png"));
    std::vector<std::string> lines;
    for (const LogRecord& r : log.recordsOf("warn")) lines.push_back(r.detail);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "image file not decodable: pipe.png (not a regular file)",
                         "image file not decodable: huge.png (8000x8000 is too large)"}));
}

// A chunk length is checked against the file before stb_image sizes a buffer by it (a 94-byte
// file once made it ask for 2 GB); bytes after the end chunk are left alone, as decoders do.
TEST(TextureCache, AChunkLongerThanTheFileIsRefusedBeforeDecoding) {
    const std::string dir = makeScratchFolder("textures-chunks");
    writeSolidPng(dir + "/small.png", 2, 1, 0x00FF00FFu);
    const std::string png = testing::readFile(dir + "/small.png");
    ASSERT_EQ(png.substr(png.size() - 8, 4), "IEND");
    // A second data chunk before the end one, claiming 0x5C41C10D bytes of which 4 follow.
    std::string claims = png.substr(0, png.size() - 12);
    claims += std::string("\x5c\x41\xc1\x0d", 4) + "IDAT" + "abcd";
    writeFile(dir + "/claims.png", claims);
    writeFile(dir + "/trailing.png", png + "whatever follows the end chunk");
    writeFile(dir + "/cut.png", png.substr(0, png.size() - 12));

    EventLog log;
    TextureCache cache(dir, &log);
    expectMagentaPlaceholder(cache.get("claims.png"));
    expectMagentaPlaceholder(cache.get("cut.png"));
    const Image* trailing = cache.get("trailing.png");
    ASSERT_FALSE(trailing->placeholder);
    EXPECT_EQ(pixelAt(*trailing, 1, 0), 0x00FF00FFu);
    std::vector<std::string> lines;
    for (const LogRecord& r : log.recordsOf("warn")) lines.push_back(r.detail);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "image file not decodable: claims.png (its chunks do not fit in the file)",
                         "image file not decodable: cut.png (its chunks do not fit in the file)"}));
}

// A PNG put together chunk by chunk, with real checksums, so one chunk can be made empty.
std::string pngChunk(const char* type, const std::string& data) {
    std::string body = type + data;
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : body) {
        crc ^= c;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    crc ^= 0xFFFFFFFFu;
    auto be32 = [](uint32_t v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16),
                           static_cast<char>(v >> 8), static_cast<char>(v)};
    };
    return be32(static_cast<uint32_t>(data.size())) + body + be32(crc);
}

// A 2 x 1 picture of palette entries 0 and 1 (red, green), its data in chunks of the given
// sizes: 0 is an empty chunk, the first chunk with data holds all of it.
std::string palettedPng(const std::vector<int>& dataChunks) {
    const std::string header("\0\0\0\x02\0\0\0\x01\x08\x03\0\0\0", 13);  // 8-bit indexes
    const std::string palette("\xff\0\0\0\xff\0", 6);
    // One row, no filter, indexes 0 and 1, in a zlib stream of one stored block.
    const std::string raw("\0\0\x01", 3);
    uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    const uint32_t adler = (b << 16) | a;
    std::string zlib("\x78\x01\x01\x03\0\xfc\xff", 7);
    zlib += raw;
    for (int shift : {24, 16, 8, 0}) zlib += static_cast<char>(adler >> shift);
    std::string png = "\x89PNG\r\n\x1a\n" + pngChunk("IHDR", header) + pngChunk("PLTE", palette);
    bool written = false;
    for (int size : dataChunks) {
        png += pngChunk("IDAT", size == 0 || written ? "" : zlib);
        written = written || size != 0;
    }
    return png + pngChunk("IEND", "");
}

// stb_image would copy an empty first data chunk into a buffer it has not made yet; such a
// picture is refused before it is decoded. An empty chunk after the data is harmless.
TEST(TextureCache, APngWhoseFirstDataChunkIsEmptyIsRefused) {
    const std::string dir = makeScratchFolder("textures-empty-data");
    struct Case {
        const char* name;
        std::vector<int> chunks;
        bool decoded;
    };
    const Case cases[] = {
        {"plain.png", {1}, true},
        {"empty-after.png", {1, 0}, true},
        {"empty-first.png", {0, 1}, false},
        {"only-empty.png", {0}, false},
    };
    EventLog log;
    TextureCache cache(dir, &log);
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(dir + "/" + c.name, palettedPng(c.chunks));
        const Image* image = cache.get(c.name);
        ASSERT_NE(image, nullptr);
        if (c.decoded) {
            ASSERT_FALSE(image->placeholder);
            EXPECT_EQ(pixelAt(*image, 0, 0), 0xFF0000FFu);
            EXPECT_EQ(pixelAt(*image, 1, 0), 0x00FF00FFu);
        } else {
            expectMagentaPlaceholder(image);
            expected.push_back(std::string("image file not decodable: ") + c.name +
                               " (its first data chunk is empty)");
        }
    }
    std::vector<std::string> lines;
    for (const LogRecord& r : log.recordsOf("warn")) lines.push_back(r.detail);
    EXPECT_EQ(lines, expected);
}

// Least recently used pictures go once the budget is passed, but never one a node still
// holds; a picture asked for again after it went is read again.
TEST(TextureCache, ForgetsTheLeastRecentlyUsedPicturesNobodyHolds) {
    const std::string dir = makeScratchFolder("textures-lru");
    for (int i = 0; i < 6; ++i) {
        writeSolidPng(dir + "/p" + std::to_string(i) + ".png", 32, 32, 0x336699FFu);
    }
    const size_t one = 32 * 32 * 4;
    EventLog log;
    TextureCache cache(dir, &log);
    cache.setBudgetBytes(3 * one);
    std::shared_ptr<const Image> held = cache.acquire("p0.png");  // a sprite on screen
    const uint64_t firstP1 = cache.get("p1.png")->id;
    for (int i = 2; i < 6; ++i) cache.get("p" + std::to_string(i) + ".png");
    // p0 is held and counts against the budget, so only the two most recent others stay.
    EXPECT_EQ(cache.cachedCount(), 3u);
    EXPECT_EQ(cache.cachedBytes(), 3 * one);
    EXPECT_EQ(cache.acquire("p0.png"), held);
    const uint64_t p5 = cache.get("p5.png")->id;
    cache.get("p4.png");
    EXPECT_EQ(cache.get("p5.png")->id, p5);       // still cached
    const uint64_t p1 = cache.get("p1.png")->id;  // gone meanwhile: read again
    EXPECT_FALSE(cache.get("p1.png")->placeholder);
    EXPECT_EQ(cache.cachedBytes(), 3 * one);
    EXPECT_NE(p1, firstP1);  // a fresh read, not the image that went
    // Once nobody holds p0 it can go like any other.
    held.reset();
    cache.setBudgetBytes(one);
    EXPECT_EQ(cache.cachedCount(), 1u);
    EXPECT_TRUE(log.records().empty());
}

// Pictures listed ahead are decoded one a call in their order; one whose file has not arrived
// waits on the list instead of being cached as the stand-in, and nothing is decoded once the
// cache holds three quarters of its budget.
TEST(TextureCache, WarmsListedPicturesOneAtATimeWithinThreeQuartersOfTheBudget) {
    const std::string dir = makeScratchFolder("textures-warm");
    for (int i = 0; i < 4; ++i) {
        writeSolidPng(dir + "/w" + std::to_string(i) + ".png", 32, 32, 0x336699FFu);
    }
    const size_t one = 32 * 32 * 4;
    EventLog log;
    TextureCache cache(dir, &log);
    cache.setBudgetBytes(4 * one);
    const uint64_t held = cache.get("w1.png")->id;  // on screen already: not decoded again
    cache.warmSoon({"late.png", "w0.png", "w1.png", "", "w2.png", "w3.png"});
    std::shared_ptr<const Image> decoded;
    EXPECT_TRUE(cache.warmOne(&decoded));
    EXPECT_EQ(cache.cachedCount(), 2u);  // w1 and w0
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded.get(), cache.get("w0.png"));
    EXPECT_EQ(cache.warmingCount(), 5u);
    EXPECT_TRUE(cache.warmOne(&decoded));  // w1 and the empty name are dropped on the way to w2
    EXPECT_EQ(decoded.get(), cache.get("w2.png"));
    EXPECT_EQ(cache.cachedCount(), 3u);
    EXPECT_EQ(cache.warmingCount(), 2u);  // late.png and w3
    EXPECT_EQ(cache.get("w1.png")->id, held);
    // Three quarters of the budget are held now: w3 waits.
    EXPECT_FALSE(cache.warmOne());
    EXPECT_EQ(cache.cachedCount(), 3u);
    cache.setBudgetBytes(8 * one);
    EXPECT_TRUE(cache.warmOne());
    EXPECT_EQ(cache.cachedCount(), 4u);
    // The missing picture stays listed until its file arrives, and is then decoded for real.
    cache.setBudgetBytes(20 * one);
    EXPECT_FALSE(cache.warmOne());
    EXPECT_EQ(cache.warmingCount(), 1u);
    writeSolidPng(dir + "/late.png", 32, 32, 0x336699FFu);
    EXPECT_TRUE(cache.warmOne());
    EXPECT_EQ(cache.warmingCount(), 0u);
    EXPECT_FALSE(cache.get("late.png")->placeholder);
    EXPECT_EQ(cache.cachedCount(), 5u);
    // A new list replaces the old one.
    cache.warmSoon({"w0.png"});
    EXPECT_FALSE(cache.warmOne());
    EXPECT_EQ(cache.warmingCount(), 0u);
    EXPECT_TRUE(log.records().empty());
}

TEST(TextureCache, PathsAndExistence) {
    const std::string dir = makeScratchFolder("textures-paths");
    writeSolidPng(dir + "/a b.png", 2, 2, 0x000000FFu);
    TextureCache cache(dir);
    EXPECT_EQ(cache.pathOf("a b.png"), dir + "/a b.png");
    EXPECT_EQ(cache.pathOf("/abs/x.png"), "/abs/x.png");
    EXPECT_EQ(TextureCache(dir + "/").pathOf("x.png"), dir + "/x.png");
    EXPECT_TRUE(cache.exists("a b.png"));
    EXPECT_TRUE(cache.exists(dir + "/a b.png"));
    EXPECT_FALSE(cache.exists("nothing.png"));
    EXPECT_FALSE(cache.exists(""));  // the folder itself is not a file
    EXPECT_FALSE(cache.get("a b.png")->placeholder);
}

class SpriteTest : public ::testing::Test {
protected:
    SpriteTest() : dir_(makeScratchFolder("sprites")), engine_(setup(dir_)) {}
    static EngineSetup setup(const std::string& dir) {
        writeSolidPng(dir + "/wide.png", 40, 10, 0xFFFFFFFFu);
        writeSolidPng(dir + "/tall.png", 6, 30, 0xFFFFFFFFu);
        EngineSetup s;
        s.assetsDir = dir;
        return s;
    }
    std::string dir_;
    Engine engine_;
};

TEST_F(SpriteTest, ContentSizeFollowsThePictureAndItsReplacement) {
    auto sprite = Sprite::create("wide.png");
    EXPECT_EQ(sprite->contentSize(), Size(40, 10));
    EXPECT_EQ(sprite->anchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(sprite->textureName(), "wide.png");
    sprite->setTexture("tall.png");
    EXPECT_EQ(sprite->contentSize(), Size(6, 30));
    EXPECT_EQ(sprite->textureName(), "tall.png");
    EXPECT_EQ(sprite->image(), engine_.textures().get("tall.png"));

    // A missing picture still gives a visible, sized sprite, and one warning however often.
    sprite->setTexture("gone.png");
    auto other = Sprite::create("gone.png");
    EXPECT_EQ(sprite->contentSize(), Size(64, 64));
    EXPECT_TRUE(other->image()->placeholder);
    EXPECT_EQ(sprite->textureName(), "gone.png");
    EXPECT_EQ(engine_.log().warningCount(Warning::MissingImage), 1);
}

TEST_F(SpriteTest, DrawsOneQuadWithTintTimesOpacity) {
    auto sprite = Sprite::create("wide.png");
    sprite->setColor(Color3B(255, 51, 0));
    sprite->setOpacity(102);
    RenderList out;
    const Affine toWindow{2, 0, 0, -3, 10, 500};
    sprite->drawContent(out, toWindow);
    ASSERT_EQ(out.quads().size(), 1u);
    const DrawQuad& q = out.quads()[0];
    EXPECT_EQ(q.image, sprite->image());
    EXPECT_EQ(q.width, 40.0f);
    EXPECT_EQ(q.height, 10.0f);
    EXPECT_FLOAT_EQ(q.color.r, 1.0f);
    EXPECT_FLOAT_EQ(q.color.g, 0.2f);
    EXPECT_FLOAT_EQ(q.color.b, 0.0f);
    EXPECT_FLOAT_EQ(q.color.a, 0.4f);
    EXPECT_EQ(q.transform.a, 2.0f);
    EXPECT_EQ(q.transform.d, -3.0f);
    EXPECT_EQ(q.transform.tx, 10.0f);
    EXPECT_EQ(q.transform.ty, 500.0f);
}

}  // namespace
}  // namespace tw
