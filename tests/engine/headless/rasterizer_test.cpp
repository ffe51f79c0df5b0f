/*
 * Checks the software rasterizer at three levels. The first tests hand it single quads and compare
 * pixels with values worked out by hand for blending, coverage, sampling and bad input. The next
 * build node trees in an EngineFixture and inspect the finished frame, so transforms, tints, fades
 * and placeholders are tested along the whole path from node to pixel. The last one keeps a
 * framebuffer alive over many frames, redraws just the rectangles FrameDamage reports and demands
 * the same bytes as a full redraw.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>
#include <vector>

#include "engine/core/image.h"
#include "engine/headless/software_rasterizer.h"
#include "tests/engine/headless/test_support.h"

namespace tw {
namespace {

using tw::testing::EngineFixture;
using tw::testing::writeImage;
using tw::testing::writeSolidImage;

::testing::AssertionResult near(Color4B got, Color4B want, int tolerance = 1) {
    // The differences are held as int so that they can be negative: 127 against 128 gives -1, not
    // 255.
    const int d[4] = {got.r - want.r, got.g - want.g, got.b - want.b, got.a - want.a};
    for (int v : d) {
        // The tolerance applies to each channel on its own; small errors are not summed.
        if (std::abs(v) > tolerance) {
            return ::testing::AssertionFailure()
                   << "got (" << int(got.r) << "," << int(got.g) << "," << int(got.b) << ","
                   << int(got.a) << ") want (" << int(want.r) << "," << int(want.g) << ","
                   << int(want.b) << "," << int(want.a) << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

const Color4B kRed{255, 0, 0, 255};
const Color4B kGreen{0, 255, 0, 255};
const Color4B kBlack{0, 0, 0, 255};

// Fills w x h pixels of four bytes in the order red, green, blue, alpha; a 4 x 4 picture takes 64
// bytes. Tests that need a pattern overwrite bytes afterwards.
Image solidImage(int w, int h, Color4B c) {
    Image img;
    img.width = w;
    img.height = h;
    // Widening the first factor makes the whole product size_t, so it is not computed in int.
    img.rgba.resize(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < img.rgba.size(); i += 4) {
        img.rgba[i] = c.r;
        img.rgba[i + 1] = c.g;
        img.rgba[i + 2] = c.b;
        img.rgba[i + 3] = c.a;
    }
    return img;
}

// --- quads alone -------------------------------------------------------------------------

TEST(Rasterizer, BlendsSolidAndTintedQuadsOverTheClearColour) {
    // The images are named locals because the quads keep only their addresses; they must outlive
    // the rasterize calls.
    const Image white = solidImage(4, 4, {255, 255, 255, 255});
    const Image halfClear = solidImage(4, 4, {0, 0, 255, 128});
    struct Case {
        const char* name;
        Color4F clear;
        // Null means a quad of plain colour without texels.
        const Image* image;
        Color4F color;
        Color4B want;
    };
    // Source alpha is texel alpha times colour alpha. For "texel alpha times opacity" that is
    // 128/255 * 0.5, about 0.25, so white keeps about 191 in red and green while blue stays 255.
    // Over a clear framebuffer the blue stays at 255 with alpha 128: the stored colour is not
    // multiplied by its alpha.
    const Case cases[] = {
        {"opaque solid", {0, 0, 0, 1}, nullptr, {1, 0, 0, 1}, {255, 0, 0, 255}},
        {"half solid over blue", {0, 0, 1, 1}, nullptr, {1, 0, 0, 0.5f}, {128, 0, 127, 255}},
        {"tint and opacity on white", {0, 0, 0, 1}, &white, {1, 0.5f, 0, 0.5f}, {128, 64, 0, 255}},
        {"texel alpha times opacity",
         {1, 1, 1, 1},
         &halfClear,
         {1, 1, 1, 0.5f},
         {191, 191, 255, 255}},
        {"zero opacity leaves the background", {0, 1, 0, 1}, &white, {1, 1, 1, 0}, kGreen},
        {"over a clear framebuffer", {0, 0, 0, 0}, nullptr, {0, 0, 1, 0.5f}, {0, 0, 255, 128}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenderList list;
        list.clearColor = c.clear;
        DrawQuad q;
        q.image = c.image;
        q.width = 4;
        q.height = 4;
        // The quad covers pixels 2 to 5 in both directions, so (3, 3) is inside and (6, 6) is the
        // first pixel past its corner.
        q.transform = Affine::translation(2, 2);
        q.color = c.color;
        list.add(q);
        Framebuffer fb(8, 8);
        rasterize(list, fb);
        EXPECT_TRUE(near(fb.pixel(3, 3), c.want));
        // Pixels outside the quad keep the clear colour.
        const Color4B clear{
            static_cast<uint8_t>(c.clear.r * 255), static_cast<uint8_t>(c.clear.g * 255),
            static_cast<uint8_t>(c.clear.b * 255), static_cast<uint8_t>(c.clear.a * 255)};
        EXPECT_TRUE(near(fb.pixel(0, 0), clear));
        EXPECT_TRUE(near(fb.pixel(6, 6), clear));
    }
}

TEST(Rasterizer, CoversExactlyThePixelsWhoseCentreIsInside) {
    RenderList list;
    DrawQuad q;
    q.width = 3;
    q.height = 2;
    // Spans x from 1 to 4, which takes in the centres 1.5, 2.5 and 3.5. The centre 4.5 belongs to
    // the neighbour.
    q.transform = Affine::translation(1, 1);
    q.color = {1, 1, 1, 1};
    list.add(q);
    // A second quad sharing the right edge must not double-blend that column.
    DrawQuad r = q;
    r.transform = Affine::translation(4, 1);
    r.color = {1, 0, 0, 0.5f};
    list.add(r);
    Framebuffer fb(8, 4);
    rasterize(list, fb);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 8; ++x) {
            SCOPED_TRACE(::testing::Message() << x << "," << y);
            const bool inRows = y >= 1 && y < 3;
            if (inRows && x >= 1 && x < 4) {
                // With no tolerance, the slightest trace of the red neighbour in these columns
                // fails the test.
                EXPECT_TRUE(near(fb.pixel(x, y), {255, 255, 255, 255}, 0));
            } else if (inRows && x >= 4 && x < 7) {
                // Half red over black; a pixel blended twice would come out near 191.
                EXPECT_TRUE(near(fb.pixel(x, y), {128, 0, 0, 255}));
            } else {
                EXPECT_TRUE(near(fb.pixel(x, y), kBlack, 0));
            }
        }
    }
}

TEST(Rasterizer, ImageTopRowIsAtTheTopOfLocalSpace) {
    // Top row red, bottom row green; the world-to-window flip must show red above green.
    Image img = solidImage(2, 2, kGreen);
    // The first 8 bytes are the two pixels of the top row; their alpha is already 255.
    for (int i = 0; i < 8; i += 4) {
        img.rgba[i] = 255;
        img.rgba[i + 1] = 0;
    }
    RenderList list;
    DrawQuad q;
    q.image = &img;
    q.width = 2;
    q.height = 2;
    // Local y up -> window y down, as Director::render hands quads over.
    q.transform = Affine{10, 0, 0, -10, 0, 20};
    // Local y = 2 maps to window y 0 and local y = 0 to window y 20, so the 2 x 2 quad fills the
    // whole framebuffer with its top edge up.
    list.add(q);
    Framebuffer fb(20, 20);
    rasterize(list, fb);
    // Rows 1 and 18 lie beyond the texel centres at window y 5 and 15, where there is no second
    // row to mix with, so the colours must be exact.
    EXPECT_TRUE(near(fb.pixel(10, 1), kRed, 0));
    EXPECT_TRUE(near(fb.pixel(10, 18), kGreen, 0));
    // Bilinear in between: the middle row mixes the two.
    const Color4B mid = fb.pixel(10, 10);
    // Pixel row 10 has its centre at 10.5, close to halfway between the two texel centres; both
    // colours contribute about half.
    EXPECT_GT(mid.r, 60);
    EXPECT_GT(mid.g, 60);
}

TEST(Rasterizer, BilinearSamplingKeepsFlatColourAndDoesNotBleedTransparentTexels) {
    // A flat picture stretched by a non-integer factor stays exactly its colour.
    const Image flat = solidImage(3, 3, {100, 150, 200, 255});
    // Opaque red beside a fully transparent texel whose colour (blue) must never show.
    Image edge = solidImage(2, 1, {0, 0, 255, 0});
    // Turns the left texel into opaque red and leaves the right one blue with alpha 0.
    edge.rgba[0] = 255;
    edge.rgba[2] = 0;
    edge.rgba[3] = 255;
    RenderList list;
    list.clearColor = {0, 0, 0, 0};
    DrawQuad a;
    a.image = &flat;
    a.width = 3;
    a.height = 3;
    // The picture covers about 0.7 to 7.6 in both directions, so the pixels 1 to 5 checked below
    // are well inside it.
    a.transform = Affine{2.3f, 0, 0, -2.3f, 0.7f, 7.6f};
    list.add(a);
    DrawQuad b;
    b.image = &edge;
    b.width = 2;
    b.height = 1;
    b.transform = Affine{10, 0, 0, -10, 10, 10};  // window x 10..30, y 0..10
    list.add(b);
    Framebuffer fb(32, 12);
    rasterize(list, fb);
    for (int y = 1; y < 6; ++y) {
        for (int x = 1; x < 6; ++x) EXPECT_TRUE(near(fb.pixel(x, y), {100, 150, 200, 255}));
    }
    // Across the red-to-clear edge the colour stays red while the alpha falls off.
    int lastAlpha = 256;
    // Each texel is 10 pixels wide, with centres at x = 15 and x = 25. Blending happens between
    // those two, so this range holds the whole fall of alpha.
    for (int x = 15; x < 25; ++x) {
        const Color4B c = fb.pixel(x, 5);
        SCOPED_TRACE(x);
        EXPECT_LE(c.a, lastAlpha);
        // At alpha 0 the stored colour has no visible meaning, so it is not checked.
        if (c.a > 0) {
            EXPECT_EQ(c.b, 0);
            EXPECT_EQ(c.r, 255);
        }
        lastAlpha = c.a;
    }
    // Pixel 14 lies before the red texel's centre and pixel 26 past the clear one's, so neither is
    // a mixture.
    EXPECT_EQ(fb.pixel(14, 5).a, 255);
    EXPECT_EQ(fb.pixel(26, 5).a, 0);
    // The centre 20.5 is 0.55 of the way across, which leaves an alpha of about 115.
    EXPECT_GT(fb.pixel(20, 5).a, 60);
    EXPECT_LT(fb.pixel(20, 5).a, 200);
}

TEST(Rasterizer, IgnoresDegenerateAndBrokenQuads) {
    Image broken;
    broken.width = 4;
    broken.height = 4;  // but no pixels
    // In order: a transform that flattens the quad, zero width, negative width, a NaN, an infinite
    // offset, and an image whose size promises pixels it does not hold.
    const DrawQuad bad[] = {
        {nullptr, Affine::scaling(0, 1), 4, 4, {1, 1, 1, 1}},
        {nullptr, Affine::translation(1, 1), 0, 4, {1, 1, 1, 1}},
        {nullptr, Affine::translation(1, 1), -3, 4, {1, 1, 1, 1}},
        {nullptr, Affine{std::nanf(""), 0, 0, 1, 0, 0}, 4, 4, {1, 1, 1, 1}},
        {nullptr,
         Affine{1, 0, 0, 1, std::numeric_limits<float>::infinity(), 0},
         4,
         4,
         {1, 1, 1, 1}},
        {&broken, Affine::translation(1, 1), 4, 4, {1, 1, 1, 1}},
    };
    for (const DrawQuad& q : bad) {
        // A new framebuffer per quad, so that a failure belongs to the quad being tested.
        Framebuffer fb(8, 8);
        RenderList list;
        list.add(q);
        rasterize(list, fb);
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) ASSERT_TRUE(near(fb.pixel(x, y), kBlack, 0));
        }
    }
}

// --- whole frames from the node tree -----------------------------------------------------

TEST(RasterizerFrame, RotatedSpriteInsideASquashedParentLandsWhereTheTransformSays) {
    // A 40 x 10 bar, left half red, right half green, turned 90 degrees clockwise inside a
    // parent squashed to half height: on screen it is 10 wide and 20 tall, red on top.
    struct Case {
        Size window;
        float scale;  // window pixels per design unit
    };
    // The second window has half the size, so the same design-unit offsets must land on halved
    // pixel positions.
    for (const Case c : {Case{{768, 1024}, 1.0f}, Case{{384, 512}, 0.5f}}) {
        SCOPED_TRACE(c.window.width);
        EngineFixture fx(c.window);
        writeImage(fx.dir + "/bar.png", 40, 10, [](int x, int) { return x < 20 ? kRed : kGreen; });
        auto parent = Node::create();
        parent->setPosition(384, 512);
        // The parent's scale acts after the bar's own rotation. Upright the bar is 10 x 40, and
        // squashing gives 10 x 20; applied in the opposite order the result would be 5 x 40, which
        // the checks below rule out.
        parent->setScale(1.0f, 0.5f);
        fx.layer->addChild(parent);
        auto bar = Sprite::create("bar.png");
        // A clockwise quarter turn carries the left end, which is red, to the top.
        bar->setRotation(90);
        parent->addChild(bar);
        const Framebuffer fb = fx.shot();
        ASSERT_EQ(fb.width, static_cast<int>(c.window.width));
        // Design y grows upwards and window y downwards, hence the minus sign. At scale 0.5 the
        // offset (0, 6) becomes pixel (192, 253).
        auto at = [&](float x, float y) {  // window pixel of a design-unit offset from centre
            return fb.pixel(static_cast<int>((384 + x) * c.scale),
                            static_cast<int>((512 - y) * c.scale));
        };
        EXPECT_TRUE(near(at(0, 6), kRed, 2));     // upper half
        EXPECT_TRUE(near(at(0, -6), kGreen, 2));  // lower half
        EXPECT_TRUE(near(at(3.5f, 6), kRed, 2));  // 10 wide, not 5
        EXPECT_TRUE(near(at(-3.5f, -6), kGreen, 2));
        EXPECT_TRUE(near(at(0, 14), kBlack, 0));  // 20 tall, not 40
        EXPECT_TRUE(near(at(0, -14), kBlack, 0));
        EXPECT_TRUE(near(at(8, 0), kBlack, 0));
        EXPECT_TRUE(near(at(-8, 0), kBlack, 0));
    }
}

TEST(RasterizerFrame, SpriteTintAndOpacityMultiplyTheTexels) {
    EngineFixture fx;
    writeSolidImage(fx.dir + "/white.png", 20, 20, {255, 255, 255, 255});
    auto sprite = Sprite::create("white.png");
    sprite->setPosition(100, 100);
    // Over the black background, white times this tint at opacity 128 gives 255 * 0.5 = 128 in red
    // and 128 * 0.5 = 64 in green.
    sprite->setColor(Color3B(255, 128, 0));
    sprite->setOpacity(128);
    fx.layer->addChild(sprite);
    // A child keeps its own opacity: nothing cascades from the parent.
    auto child = Sprite::create("white.png");
    // Far enough to the right that the two 20-pixel sprites do not overlap: the parent covers x 90
    // to 110, the child 130 to 150.
    child->setPosition(50, 10);
    sprite->addChild(child);
    const Framebuffer fb = fx.shot();
    // setPosition counts y from the bottom, while framebuffer rows count from the top.
    EXPECT_TRUE(near(fb.pixel(100, 1024 - 100), {128, 64, 0, 255}));
    // The child's centre is at parent-space (50, 10) with the parent's lower left at (90, 90).
    EXPECT_TRUE(near(fb.pixel(140, 1024 - 100), {255, 255, 255, 255}));
}

TEST(RasterizerFrame, FadeOverlayDarkensToBlackAndBack) {
    EngineFixture fx;
    writeSolidImage(fx.dir + "/white.png", 768, 1024, {255, 255, 255, 255});
    writeSolidImage(fx.dir + "/blue.png", 768, 1024, {0, 0, 255, 255});
    auto white = Sprite::create("white.png");
    white->setPosition(384, 512);
    fx.layer->addChild(white);

    auto next = Scene::create();
    auto layer = makeRef<Layer>();
    layer->init();
    auto blue = Sprite::create("blue.png");
    blue->setPosition(384, 512);
    layer->addChild(blue);
    next->addChild(layer);

    Director& d = fx.eng->director();
    // Asked for from inside a frame, as a screen does; the fade counts from the next frame.
    fx.layer->scheduleOnce([&d, next] { d.replaceSceneWithFade(1.0f, next); }, 0.0f);
    // This step runs the scheduled callback, so the transition has begun but no fade time has
    // passed and the old scene is still at full brightness.
    d.step(1.0 / 60);
    ASSERT_TRUE(d.isInTransition());
    // Renders a new frame on each call. The fade changes brightness by about 8.5 per step, so a
    // tolerance of 2 also catches a fade that is one step off.
    auto centre = [&] { return fx.shot().pixel(384, 512); };
    EXPECT_TRUE(near(centre(), {255, 255, 255, 255}, 2));
    // 15 steps are a quarter of the one-second fade. The first half darkens the old scene and the
    // second lights the new one, so a quarter in leaves 255 * 0.5, about 128.
    for (int i = 0; i < 15; ++i) d.step(1.0 / 60);
    EXPECT_TRUE(near(centre(), {128, 128, 128, 255}, 2));  // a quarter in: half black
    for (int i = 0; i < 15; ++i) d.step(1.0 / 60);
    EXPECT_TRUE(near(centre(), kBlack, 2));  // the middle: all black
    for (int i = 0; i < 15; ++i) d.step(1.0 / 60);
    EXPECT_TRUE(near(centre(), {0, 0, 128, 255}, 2));  // three quarters: the new scene half lit
    for (int i = 0; i < 15; ++i) d.step(1.0 / 60);
    EXPECT_TRUE(near(centre(), {0, 0, 255, 255}, 2));
}

TEST(RasterizerFrame, MissingImageDrawsAMagentaPlaceholder) {
    EngineFixture fx;
    auto sprite = Sprite::create("no_such_picture.png");
    sprite->setPosition(200, 300);
    fx.layer->addChild(sprite);
    const Framebuffer fb = fx.shot();
    // The placeholder is centred on the sprite's position and covers x 168 to 232, which leaves
    // pixel 240 black.
    EXPECT_TRUE(near(fb.pixel(200, 1024 - 300), {255, 0, 255, 255}, 0));
    EXPECT_TRUE(near(fb.pixel(200 + 40, 1024 - 300), kBlack, 0));  // 64 x 64
    // The failed load must be logged exactly once.
    EXPECT_EQ(fx.eng->log().warningCount(Warning::MissingImage), 1);
}

TEST(RasterizerFrame, SameTreeGivesTheSameBytes) {
    std::vector<uint8_t> first;
    // Each run has its own engine and image file, so equal bytes cannot come from state kept
    // between the runs.
    for (int run = 0; run < 2; ++run) {
        EngineFixture fx;
        // Sizes and factors keep the values within a byte: x * 7 reaches 252 and y * 11 reaches
        // 242. Alpha runs from 128 to 164, so every texel is blended.
        writeImage(fx.dir + "/grad.png", 37, 23, [](int x, int y) {
            return Color4B(static_cast<uint8_t>(x * 7), static_cast<uint8_t>(y * 11), 90,
                           static_cast<uint8_t>(128 + x));
        });
        for (int i = 0; i < 5; ++i) {
            auto s = Sprite::create("grad.png");
            s->setPosition(100 + 97 * i, 200 + 131 * i);
            // The uneven angles and scales force sampling between texels, where rounding
            // differences would show up.
            s->setRotation(17.0f * i);
            s->setScale(1.0f + 0.7f * i, 0.6f + 0.2f * i);
            fx.layer->addChild(s);
        }
        // The frames are compared as encoded PNG data, which covers the encoder as well as the
        // rasterizer.
        const std::vector<uint8_t> png = encodePng(fx.shot());
        ASSERT_FALSE(png.empty());
        if (run == 0) {
            first = png;
        } else {
            EXPECT_EQ(png, first);
        }
    }
}

// --- redrawing only what changed ------------------------------------------------------

// Applies a frame the way a backend that keeps its picture does: only inside the damage.
void redrawDamage(const RenderList& list, FrameDamage& damage, Framebuffer& kept) {
    // The update must come first, because it works out the rectangles read below. The damage
    // object and the kept framebuffer belong together: both carry the previous frame, so one must
    // not be replaced without the other.
    damage.update(list, kept.width, kept.height);
    for (const PixelRect& r : damage.rects()) rasterizeInside(list, kept, r);
}

TEST(Rasterizer, RedrawingOnlyTheDamageGivesTheBytesOfAFullRedrawFrameAfterFrame) {
    const Image picture = solidImage(8, 8, {40, 200, 90, 255});
    Image gradient = solidImage(16, 4, {0, 0, 0, 255});
    for (int x = 0; x < 16; ++x) {
        // Writes the red byte alone, rising from 0 to 240 across the 16 columns.
        for (int y = 0; y < 4; ++y) gradient.rgba[(y * 16 + x) * 4] = static_cast<uint8_t>(x * 16);
    }
    gradient.id = 7;
    // A scene of overlapping, half-clear, rotated and scaled quads; every frame changes it the
    // way scenes change: something moves, turns, fades, comes, goes or changes places.
    std::vector<DrawQuad> scene;
    for (int i = 0; i < 9; ++i) {
        DrawQuad q;
        // Cycles through plain colour, the flat picture and the gradient, so all three kinds
        // overlap.
        q.image = i % 3 == 0 ? nullptr : (i % 3 == 1 ? &picture : &gradient);
        // Read from the right: the quad is scaled, then turned, then moved into place.
        q.transform = Affine::translation(7.3f * i, 5.1f * i) *
                      Affine::rotationClockwise(static_cast<float>(i * 17)) *
                      Affine::scaling(1.0f + 0.1f * i, 0.8f);
        q.width = 20.0f + i;
        q.height = 14.0f;
        // Quads with an odd index are see-through, so what lies below them must be redrawn
        // correctly too.
        q.color = Color4F{1, 1 - 0.05f * i, 1, i % 2 ? 0.6f : 1.0f};
        scene.push_back(q);
    }
    // Both live through all frames: kept receives only the damaged rectangles, full is redrawn
    // completely.
    Framebuffer kept(70, 60), full(70, 60);
    FrameDamage damage;
    // A fixed seed gives the same sequence of changes on each run, so a failing frame number can
    // be reproduced.
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t range) {
        // The unsigned product wraps around by design. The low 8 bits are dropped before the
        // remainder because in this kind of generator they repeat in short cycles. The range must
        // not be 0.
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % range;
    };
    int partialFrames = 0;
    for (int frame = 0; frame < 300; ++frame) {
        const size_t i = next(static_cast<uint32_t>(scene.size()));
        switch (next(7)) {
            case 0:
                // Multiplying from the left moves the quad in window space, by -1.4 to 1.4 across
                // and -1 to 1 down, often by parts of a pixel.
                scene[i].transform =
                    Affine::translation(next(5) * 0.7f - 1.4f, next(3) - 1.0f) * scene[i].transform;
                break;
            case 1:
                // Multiplying from the right turns the quad about its own local origin, wherever
                // it stands.
                scene[i].transform = scene[i].transform * Affine::rotationClockwise(3.5f);
                break;
            case 2:
                // Takes 0, 0.25, 0.5, 0.75 or 1, so a quad can become invisible while staying in
                // the list.
                scene[i].color.a = next(5) * 0.25f;
                break;
            case 3:
                // At least three quads remain, which also keeps the ranges passed to next above 0.
                if (scene.size() > 3) scene.erase(scene.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            case 4:
                scene.insert(scene.begin() + static_cast<std::ptrdiff_t>(i),
                             scene[next(static_cast<uint32_t>(scene.size()))]);
                // After the insert, index i is the new copy; shifting it keeps it from covering
                // its source exactly.
                scene[i].transform = Affine::translation(3, 2) * scene[i].transform;
                break;
            case 5:
                // Changes only the drawing order. Both indices may be equal, which gives one more
                // unchanged frame.
                std::swap(scene[i], scene[next(static_cast<uint32_t>(scene.size()))]);
                break;
            default:
                break;  // a frame like the last
        }
        RenderList list;
        list.clearColor = Color4F{0.1f, 0.2f, 0.3f, 1};
        for (const DrawQuad& q : scene) list.add(q);
        redrawDamage(list, damage, kept);
        // The comparison adds 1 or 0.
        partialFrames += damage.kind() == DamageKind::Partial;
        rasterize(list, full);
        // Compares the whole picture, not just the damaged part. An area missed in one frame stays
        // wrong in kept until something redraws it.
        ASSERT_EQ(kept.rgba, full.rgba) << "frame " << frame;
    }
    // The frames above did go the partial way, not only the full one.
    EXPECT_GT(partialFrames, 100);
}

}  // namespace
}  // namespace tw
