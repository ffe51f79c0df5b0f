// The GPU drawing path, run through SDL's software renderer on an off-screen surface: the same
// SDL_RenderGeometry calls a window makes, with pixels we can read back.
#include "engine/sdl/sdl_drawer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/image.h"

namespace tw {
namespace {

constexpr int kW = 64;
constexpr int kH = 48;

struct Rgba {
    int r, g, b, a;
};

class OffscreenDrawer : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(0), 0);
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(surface_, nullptr);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        ASSERT_NE(renderer_, nullptr);
        drawer_ = std::make_unique<SdlDrawer>(renderer_);
    }
    void TearDown() override {
        drawer_.reset();
        if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
        if (surface_ != nullptr) SDL_FreeSurface(surface_);
        SDL_Quit();
    }
    Rgba pixel(int x, int y) const {
        const uint8_t* p =
            static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    void expectPixel(int x, int y, Rgba want, int tolerance = 3) const {
        Rgba got = pixel(x, y);
        EXPECT_LE(std::abs(got.r - want.r), tolerance) << "r at " << x << "," << y;
        EXPECT_LE(std::abs(got.g - want.g), tolerance) << "g at " << x << "," << y;
        EXPECT_LE(std::abs(got.b - want.b), tolerance) << "b at " << x << "," << y;
    }
    void draw(const RenderList& list) {
        drawer_->draw(list);
        SDL_RenderFlush(renderer_);
    }

    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlDrawer> drawer_;
};

// A 2x2 picture: top row red, green; bottom row blue, white.
std::unique_ptr<Image> quadrants(uint64_t id) {
    auto img = std::make_unique<Image>();
    img->width = 2;
    img->height = 2;
    img->id = id;
    img->rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    return img;
}

// An image quad covering window pixels (x, y)..(x + side, y + side), upright.
DrawQuad upright(const Image* img, float x, float y, float side) {
    DrawQuad q;
    q.image = img;
    q.width = static_cast<float>(img->width);
    q.height = static_cast<float>(img->height);
    const float s = side / img->width;
    q.transform = Affine::translation(x, y + side) * Affine::scaling(s, -s);
    return q;
}

TEST(QuadVertices, CornersFollowTheFullTransformAndTheImageStandsUpright) {
    DrawQuad q;
    q.width = 4;
    q.height = 2;
    // Rotated a quarter turn inside a parent squashed to half height: every corner must land
    // where the affine map puts it, not where an axis-aligned box would.
    q.transform = Affine{0.0f, 0.5f, -1.0f, 0.0f, 10.0f, 20.0f};
    q.color = Color4F{1.0f, 0.5f, 0.0f, 0.25f};
    SDL_Vertex v[4];
    quadVertices(q, v);
    const float want[4][4] = {
        // x, y, u, v: local (0,h) (w,h) (w,0) (0,0)
        {8, 20, 0, 0},
        {8, 22, 1, 0},
        {10, 22, 1, 1},
        {10, 20, 0, 1},
    };
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(v[i].position.x, want[i][0]) << i;
        EXPECT_FLOAT_EQ(v[i].position.y, want[i][1]) << i;
        EXPECT_FLOAT_EQ(v[i].tex_coord.x, want[i][2]) << i;
        EXPECT_FLOAT_EQ(v[i].tex_coord.y, want[i][3]) << i;
        EXPECT_EQ(v[i].color.r, 255);
        EXPECT_EQ(v[i].color.g, 128);
        EXPECT_EQ(v[i].color.b, 0);
        EXPECT_EQ(v[i].color.a, 64);
    }
}

TEST(QuadVertices, ColourChannelsRoundAndClamp) {
    const struct {
        float in;
        int out;
    } cases[] = {{-0.5f, 0},  {0.0f, 0},   {0.5f, 128},       {0.998f, 254},
                 {1.0f, 255}, {7.0f, 255}, {std::nanf(""), 0}};
    for (const auto& c : cases) EXPECT_EQ(colorByte(c.in), c.out) << c.in;
}

TEST(BleedIntoTransparent, InvisibleTexelsTakeTheirVisibleNeighboursColour) {
    // Row 0: red, invisible black, invisible black; row 1: blue, invisible white, green at
    // half alpha.
    Image img;
    img.width = 3;
    img.height = 2;
    img.rgba = {255, 0, 0,   255, 0,   0,   0,   0, 0, 0,   0, 0,  //
                0,   0, 255, 255, 255, 255, 255, 0, 0, 255, 0, 128};
    std::vector<uint8_t> out;
    bleedIntoTransparent(img, out);
    const std::vector<uint8_t> want = {
        255, 0,   0,   255,  // visible: unchanged
        85,  85,  85,  0,    // red, blue and green around it
        0,   255, 0,   0,    // only green is visible next to it
        0,   0,   255, 255,  //
        85,  85,  85,  0,    //
        0,   255, 0,   128,  // half visible counts as visible and stays as it was
    };
    EXPECT_EQ(out, want);
}

TEST_F(OffscreenDrawer, SolidQuadsBlendWithStraightAlphaOverTheClearColour) {
    RenderList list;
    list.clearColor = Color4F{0.0f, 0.0f, 1.0f, 1.0f};
    DrawQuad red;
    red.transform = Affine::translation(4, 6);
    red.width = 20;
    red.height = 10;
    red.color = Color4F{1, 0, 0, 1};
    DrawQuad halfWhite = red;
    halfWhite.transform = Affine::translation(30, 6);
    halfWhite.color = Color4F{1, 1, 1, 0.5f};
    list.add(red);
    list.add(halfWhite);
    draw(list);
    expectPixel(1, 1, {0, 0, 255, 255});        // clear colour
    expectPixel(10, 10, {255, 0, 0, 255});      // inside the red quad
    expectPixel(25, 10, {0, 0, 255, 255});      // just right of it
    expectPixel(40, 10, {128, 128, 255, 255});  // white at half over blue
}

TEST_F(OffscreenDrawer, ImagesAreDrawnWithTheirTopRowUpAndTinted) {
    auto img = quadrants(101);
    RenderList list;
    list.add(upright(img.get(), 0, 0, 20));
    DrawQuad tinted = upright(img.get(), 30, 0, 20);
    tinted.color = Color4F{0.0f, 1.0f, 1.0f, 1.0f};  // removes red
    list.add(tinted);
    draw(list);
    // Texel centres of the four quadrants (sampling there is exact with smooth filtering).
    expectPixel(2, 2, {255, 0, 0, 255});
    expectPixel(17, 2, {0, 255, 0, 255});
    expectPixel(2, 17, {0, 0, 255, 255});
    expectPixel(17, 17, {255, 255, 255, 255});
    expectPixel(32, 2, {0, 0, 0, 255});
    expectPixel(47, 17, {0, 255, 255, 255});
    EXPECT_EQ(drawer_->uploadCount(), 1u) << "one picture drawn twice is uploaded once";
}

TEST_F(OffscreenDrawer, ATurnedPictureInASquashedParentLandsWhereItsTransformPutsIt) {
    auto img = quadrants(111);
    // A quarter turn clockwise on screen about the picture's middle (30, 24), then squashed to
    // half height, as the glow behind the play button is drawn: window x 20..40, y 19..29.
    const Affine quarterTurn{0.0f, 1.0f, -1.0f, 0.0f, 0.0f, 0.0f};
    DrawQuad turned = upright(img.get(), 20, 14, 20);
    turned.transform = Affine::translation(30, 24) * Affine::scaling(1.0f, 0.5f) * quarterTurn *
                       Affine::translation(-30, -24) * turned.transform;
    const struct {
        Color4F tint;
        Rgba red, green, blue, white;
    } cases[] = {
        {{1, 1, 1, 1}, {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}},
        // Tinted and half clear over the black clear colour.
        {{1, 0.5f, 1, 0.5f},
         {128, 0, 0, 255},
         {0, 64, 0, 255},
         {0, 0, 128, 255},
         {128, 64, 128, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tint.a);
        RenderList list;
        list.clearColor = Color4F{0, 0, 0, 1};
        turned.color = c.tint;
        list.add(turned);
        draw(list);
        // The top row (red, green) now runs down the right; blue, top left; white, bottom left.
        expectPixel(35, 21, c.red);
        expectPixel(35, 27, c.green);
        expectPixel(25, 21, c.blue);
        expectPixel(25, 27, c.white);
        // Outside its squashed box nothing is drawn.
        expectPixel(30, 17, {0, 0, 0, 255});
        expectPixel(30, 31, {0, 0, 0, 255});
        expectPixel(18, 24, {0, 0, 0, 255});
        expectPixel(42, 24, {0, 0, 0, 255});
    }
}

TEST_F(OffscreenDrawer, ChangedPixelsAreUploadedAgainOnlyWhenTheVersionMoves) {
    auto img = quadrants(102);
    RenderList list;
    list.add(upright(img.get(), 0, 0, 20));
    draw(list);
    draw(list);
    EXPECT_EQ(drawer_->uploadCount(), 1u);

    // New pixels and a new size, as a label gets when its text changes.
    img->width = 1;
    img->height = 1;
    img->rgba = {255, 255, 0, 255};
    img->version += 1;
    list.clear();
    list.add(upright(img.get(), 0, 0, 20));
    draw(list);
    EXPECT_EQ(drawer_->uploadCount(), 2u);
    expectPixel(2, 2, {255, 255, 0, 255});
    expectPixel(17, 17, {255, 255, 0, 255});
    EXPECT_EQ(drawer_->cachedTextureCount(), 1);
}

TEST_F(OffscreenDrawer, TexturesNotDrawnForAWhileAreFreed) {
    auto kept = quadrants(201);
    auto gone = quadrants(202);
    RenderList both;
    both.add(upright(kept.get(), 0, 0, 10));
    both.add(upright(gone.get(), 20, 0, 10));
    draw(both);
    EXPECT_EQ(drawer_->cachedTextureCount(), 2);
    RenderList onlyKept;
    onlyKept.add(upright(kept.get(), 0, 0, 10));
    for (uint64_t i = 0; i < SdlDrawer::kEvictAfterFrames + 60; ++i) draw(onlyKept);
    EXPECT_EQ(drawer_->cachedTextureCount(), 1);
    EXPECT_EQ(drawer_->uploadCount(), 2u);
    // Coming back costs one upload and draws correctly.
    draw(both);
    EXPECT_EQ(drawer_->uploadCount(), 3u);
    expectPixel(21, 1, {255, 0, 0, 255});
}

TEST_F(OffscreenDrawer, AFrameAtRestIsNotDrawnAgain) {
    auto img = quadrants(401);
    RenderList list;
    list.add(upright(img.get(), 0, 0, 20));
    DrawQuad solid;
    solid.width = 5;
    solid.height = 5;
    list.add(solid);
    EXPECT_TRUE(drawer_->drawIfChanged(list));
    EXPECT_FALSE(drawer_->drawIfChanged(list));

    // Each kind of change makes the next frame draw; after it the frame is at rest again.
    const std::function<void(RenderList&, Image&)> changes[] = {
        [](RenderList& l, Image&) { l.clearColor.g = 0.5f; },
        [&](RenderList& l, Image&) {
            DrawQuad more = solid;
            more.transform = Affine::translation(30, 10);
            l.add(more);
        },
        [&](RenderList& l, Image&) {
            l.clear();
            l.add(upright(img.get(), 1, 0, 20));
            l.add(solid);
        },
        [&](RenderList& l, Image&) {
            DrawQuad dim = solid;
            dim.color.a = 0.5f;
            l.clear();
            l.add(upright(img.get(), 1, 0, 20));
            l.add(dim);
        },
        [](RenderList&, Image& i) { i.version += 1; },
        [](RenderList&, Image& i) { i.id = 402; },  // another picture at the same address
    };
    int n = 0;
    for (const auto& change : changes) {
        change(list, *img);
        EXPECT_TRUE(drawer_->drawIfChanged(list)) << "change " << n;
        EXPECT_FALSE(drawer_->drawIfChanged(list)) << "change " << n;
        ++n;
    }
    // What cannot be seen changes nothing on screen: a quad of no size, or one moved while
    // fully transparent.
    const RenderList seen = list;
    list.add(DrawQuad{});
    EXPECT_FALSE(drawer_->drawIfChanged(list));
    DrawQuad clear = solid;
    clear.color.a = 0.0f;
    list.add(clear);
    EXPECT_FALSE(drawer_->drawIfChanged(list));
    list = seen;
    list.add(DrawQuad{});
    clear.transform = Affine::translation(40, 20);
    list.add(clear);
    EXPECT_FALSE(drawer_->drawIfChanged(list));
    drawer_->invalidate();
    EXPECT_TRUE(drawer_->drawIfChanged(list));
}

TEST_F(OffscreenDrawer, AHugeOrFarAwayPictureNeedsNoCopyOfItsSize) {
    auto img = quadrants(501);
    RenderList list;
    // Blown up to 6000 px a side, its top left quadrant over the whole window.
    list.add(upright(img.get(), -1000.0f, -1000.0f, 6000.0f));
    // Put away far off screen, as nodes are hidden.
    list.add(upright(img.get(), 5000.0f, 5000.0f, 20.0f));
    EXPECT_TRUE(drawer_->drawIfChanged(list));
    SDL_RenderFlush(renderer_);
    expectPixel(0, 0, {255, 0, 0, 255});
    expectPixel(kW - 1, kH - 1, {255, 0, 0, 255});
    // One upload: the picture itself, for the triangles; no copy at either size.
    EXPECT_EQ(drawer_->uploadCount(), 1u);

    // Absurd sizes (a runaway scale) ask for no buffer of that size either, and the next
    // frame draws as usual.
    RenderList absurd;
    absurd.add(upright(img.get(), -1.0e6f, -1.0e6f, 3.0e6f));
    drawer_->drawIfChanged(absurd);
    RenderList small;
    small.add(upright(img.get(), 0, 0, 20));
    EXPECT_TRUE(drawer_->drawIfChanged(small));
    SDL_RenderFlush(renderer_);
    expectPixel(2, 2, {255, 0, 0, 255});
    expectPixel(17, 17, {255, 255, 255, 255});
}

TEST_F(OffscreenDrawer, BrokenQuadsAreSkippedAndTheRestStillDrawn) {
    Image empty;  // no pixels at all
    empty.id = 301;
    Image shortPixels;  // claims more pixels than it has
    shortPixels.id = 302;
    shortPixels.width = 8;
    shortPixels.height = 8;
    shortPixels.rgba.assign(4, 255);
    RenderList list;
    DrawQuad bad;
    bad.image = &empty;
    bad.width = 10;
    bad.height = 10;
    list.add(bad);
    bad.image = &shortPixels;
    list.add(bad);
    DrawQuad zero;
    zero.width = 0;
    zero.height = 10;
    list.add(zero);
    DrawQuad green;
    green.transform = Affine::translation(0, 20);
    green.width = 10;
    green.height = 10;
    green.color = Color4F{0, 1, 0, 1};
    list.add(green);
    draw(list);
    expectPixel(5, 5, {0, 0, 0, 255});
    expectPixel(5, 25, {0, 255, 0, 255});
    EXPECT_EQ(drawer_->cachedTextureCount(), 0);
}

// --- redrawing only what changed ------------------------------------------------------

// A software renderer on a surface of its own, as the window's.
struct SurfaceDrawer {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SdlDrawer> drawer;
    SurfaceDrawer(int w, int h, bool partial) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_XRGB8888);
        renderer = surface != nullptr ? SDL_CreateSoftwareRenderer(surface) : nullptr;
        if (renderer != nullptr) drawer = std::make_unique<SdlDrawer>(renderer, partial);
    }
    ~SurfaceDrawer() {
        drawer.reset();
        if (renderer != nullptr) SDL_DestroyRenderer(renderer);
        if (surface != nullptr) SDL_FreeSurface(surface);
    }
    bool frame(const RenderList& list) {
        const bool drew = drawer->drawIfChanged(list);
        SDL_RenderFlush(renderer);
        return drew;
    }
    std::vector<uint8_t> pixels() const {
        const auto* p = static_cast<const uint8_t*>(surface->pixels);
        std::vector<uint8_t> out;
        for (int y = 0; y < surface->h; ++y) {
            out.insert(out.end(), p + y * surface->pitch, p + y * surface->pitch + surface->w * 4);
        }
        return out;
    }
};

TEST(SoftwareRendererDamage, RedrawingOnlyTheDamageGivesThePixelsOfAFullRedrawFrameAfterFrame) {
    ASSERT_EQ(SDL_Init(0), 0);
    {
        constexpr int w = 120, h = 160;
        SurfaceDrawer partial(w, h, true), full(w, h, false);
        ASSERT_NE(partial.drawer, nullptr);
        ASSERT_NE(full.drawer, nullptr);
        ASSERT_EQ(partial.drawer->keptPicture(), KeptPicture::WindowSurface);
        auto picture = quadrants(901);
        Image stripes;
        stripes.id = 902;
        stripes.width = 9;
        stripes.height = 7;
        for (int i = 0; i < 9 * 7; ++i) {
            const uint8_t v = static_cast<uint8_t>(i * 37);
            stripes.rgba.insert(stripes.rgba.end(), {v, static_cast<uint8_t>(255 - v), 90,
                                                     static_cast<uint8_t>(i % 3 ? 255 : 120)});
        }
        // A background, pictures breathing and drifting by fractions of a pixel, one turning
        // inside a squashed parent, a half-clear solid, a mirrored one.
        const Affine squash = Affine::scaling(1.0f, 0.76f);
        int partialFrames = 0, skipped = 0;
        for (int frame = 0; frame < 240; ++frame) {
            // The scene moves on every other frame: the frames between equal the last.
            const int f = frame / 2;
            const float t = static_cast<float>(f);
            RenderList list;
            list.clearColor = Color4F{0.2f, 0.1f, 0.3f, 1};
            DrawQuad back = upright(&stripes, -3.5f, -2.25f, 130.0f);
            list.add(back);
            list.add(upright(picture.get(), 10.0f + 0.13f * t, 20.0f, 30.0f + 0.07f * t));
            DrawQuad turning = upright(&stripes, 0, 0, 40);
            turning.transform = Affine::translation(60, 80) * squash *
                                Affine::rotationClockwise(2.5f * t) *
                                Affine::translation(-20, -20) * turning.transform;
            list.add(turning);
            DrawQuad solid;
            solid.width = 25;
            solid.height = 18;
            solid.transform = Affine::translation(70.0f, 100.0f + (f % 50) * 0.3f);
            solid.color = Color4F{1, 0.5f, 0, 0.6f};
            list.add(solid);
            DrawQuad mirrored = upright(picture.get(), 80, 10, 24);
            mirrored.transform = Affine::translation(104, 0) * Affine::scaling(-1, 1) *
                                 Affine::translation(-80, 0) * mirrored.transform;
            mirrored.color.a = f % 90 < 45 ? 1.0f : 0.5f;
            list.add(mirrored);
            if (f % 40 > 30) {
                // Something comes and goes.
                list.add(
                    upright(picture.get(), 5.0f + static_cast<float>(f * 7 % 80), 120.0f, 12.0f));
            }
            const bool drew = partial.frame(list);
            full.frame(list);
            skipped += !drew;
            partialFrames += drew && partial.drawer->damage().kind() == DamageKind::Partial ? 1 : 0;
            ASSERT_EQ(partial.pixels(), full.pixels()) << "frame " << frame;
        }
        EXPECT_GT(partialFrames, 60);
        EXPECT_GE(skipped, 100);
    }
    SDL_Quit();
}

}  // namespace
}  // namespace tw
