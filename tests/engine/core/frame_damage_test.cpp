/*
 * Checks how FrameDamage compares successive render lists and tells what must be redrawn: nothing,
 * a few rectangles or the whole window. The object remembers the last frame, so the checks feed it
 * frames in order through update() and read kind() and rects() for the newest one. The rotation
 * and overflow checks go straight to quadPixelBox, which turns a quad into whole pixels inside the
 * window.
 */
#include "engine/core/frame_damage.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/image.h"

namespace tw {
namespace {

constexpr int kW = 200;
constexpr int kH = 100;

// The transform only shifts the quad, so x and y are its top left corner in window pixels.
DrawQuad box(float x, float y, float w, float h, float alpha = 1.0f) {
    DrawQuad q;
    q.transform = Affine::translation(x, y);
    q.width = w;
    q.height = h;
    q.color = Color4F{1, 0, 0, alpha};
    return q;
}

RenderList listOf(const std::vector<DrawQuad>& quads) {
    RenderList list;
    for (const DrawQuad& q : quads) list.add(q);
    return list;
}

// The damage after a first frame `before` and then `after`.
FrameDamage damageBetween(const std::vector<DrawQuad>& before, const std::vector<DrawQuad>& after) {
    // The first update only sets the baseline, since a new object answers Full whatever the list
    // holds. What the caller reads from the returned object belongs to the second.
    FrameDamage damage;
    damage.update(listOf(before), kW, kH);
    damage.update(listOf(after), kW, kH);
    return damage;
}

TEST(FrameDamage, FindsWhatChangedBetweenTwoFrames) {
    const DrawQuad back = box(0, 0, 200, 100);
    const DrawQuad a = box(10, 10, 10, 10);
    const DrawQuad b = box(150, 60, 20, 20);
    struct Case {
        const char* name;
        std::vector<DrawQuad> before, after;
        DamageKind kind;
        std::vector<PixelRect> rects;
    };
    // Rectangles are x, y, width and height, with one pixel added on each side: a 10 x 10 quad at
    // 10, 10 covers 9 to 21, so 12 x 12. Moved right by 2 it covers 11 to 23, and the two places
    // join into one rectangle 14 wide. In the last case the added quad covers 150 x 90 of 200 x
    // 100 pixels, about two thirds, and the whole window is redrawn.
    const Case cases[] = {
        {"the same frame", {back, a, b}, {back, a, b}, DamageKind::None, {}},
        {"a quad moved in place",
         {back, a, b},
         {back, box(12, 10, 10, 10), b},
         DamageKind::Partial,
         {{9, 9, 14, 12}}},
        {"a quad moved far: both places",
         {back, a, b},
         {back, box(100, 10, 10, 10), b},
         DamageKind::Partial,
         {{9, 9, 12, 12}, {99, 9, 12, 12}}},
        {"a quad faded",
         {back, a, b},
         {back, box(10, 10, 10, 10, 0.5f), b},
         DamageKind::Partial,
         {{9, 9, 12, 12}}},
        {"a quad added between", {back, b}, {back, a, b}, DamageKind::Partial, {{9, 9, 12, 12}}},
        {"a quad taken away", {back, a, b}, {back, b}, DamageKind::Partial, {{9, 9, 12, 12}}},
        {"two quads swapped in drawing order",
         {back, a, b},
         {back, b, a},
         DamageKind::Partial,
         {{9, 9, 12, 12}, {149, 59, 22, 22}}},
        {"a change off screen",
         {back, box(500, 10, 5, 5)},
         {back, box(600, 10, 5, 5)},
         DamageKind::None,
         {}},
        {"a change at zero opacity",
         {back, box(10, 10, 5, 5, 0)},
         {back, box(40, 10, 5, 5, 0)},
         DamageKind::None,
         {}},
        {"most of the window",
         {back, a},
         {back, a, box(0, 0, 150, 90)},
         DamageKind::Full,
         {{0, 0, kW, kH}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FrameDamage damage = damageBetween(c.before, c.after);
        EXPECT_EQ(damage.kind(), c.kind);
        // Comparing vectors fixes the order too: for the far move the rectangle at 9 must come
        // before the one at 99.
        EXPECT_EQ(damage.rects(), c.rects);
    }
}

TEST(FrameDamage, TheFirstFrameANewSizeAClearColourOrALostWindowRedrawAll) {
    const RenderList list = listOf({box(10, 10, 10, 10)});
    FrameDamage damage;
    EXPECT_EQ(damage.update(list, kW, kH), DamageKind::Full);
    // The same input again must give None; otherwise a later Full could not be put down to the one
    // thing changed before it.
    EXPECT_EQ(damage.update(list, kW, kH), DamageKind::None);
    EXPECT_EQ(damage.update(list, kW, kH + 1), DamageKind::Full);
    EXPECT_EQ(damage.rects(), (std::vector<PixelRect>{{0, 0, kW, kH + 1}}));
    RenderList green = list;
    green.clearColor = Color4F{0, 1, 0, 1};
    EXPECT_EQ(damage.update(green, kW, kH + 1), DamageKind::Full);
    EXPECT_EQ(damage.update(green, kW, kH + 1), DamageKind::None);
    // List, size and colour stay as they were, so only this call can cause the Full that follows.
    damage.invalidate();
    EXPECT_EQ(damage.update(green, kW, kH + 1), DamageKind::Full);
}

TEST(FrameDamage, APictureOrItsNewVersionIsAChange) {
    Image one, two;
    one.id = 1;
    two.id = 2;
    DrawQuad q = box(10, 10, 10, 10);
    q.image = &one;
    FrameDamage damage;
    damage.update(listOf({q}), kW, kH);
    q.image = &two;
    EXPECT_EQ(damage.update(listOf({q}), kW, kH), DamageKind::Partial);
    EXPECT_EQ(damage.update(listOf({q}), kW, kH), DamageKind::None);
    // A label drawn again into the same picture.
    two.version += 1;
    // q still points to the same Image with the same id, so only a version number remembered from
    // the last frame can show the change.
    EXPECT_EQ(damage.update(listOf({q}), kW, kH), DamageKind::Partial);
    EXPECT_EQ(damage.rects(), (std::vector<PixelRect>{{9, 9, 12, 12}}));
}

TEST(FrameDamage, ManySmallChangesMergeIntoAFewRectanglesThatHoldThemAll) {
    std::vector<DrawQuad> before, after;
    // With the margin, a quad's two places span 7 x 6 pixels, while the steps are 16 and 7, so the
    // twelve changes do not touch and have to be merged on purpose.
    for (int i = 0; i < 12; ++i) {
        before.push_back(box(static_cast<float>(i * 16), static_cast<float>(i * 7), 4, 4));
        after.push_back(box(static_cast<float>(i * 16 + 1), static_cast<float>(i * 7), 4, 4));
    }
    const FrameDamage damage = damageBetween(before, after);
    ASSERT_EQ(damage.kind(), DamageKind::Partial);
    EXPECT_LE(damage.rects().size(), static_cast<size_t>(FrameDamage::kMaxRects));
    for (size_t i = 0; i < before.size(); ++i) {
        for (const DrawQuad* q : {&before[i], &after[i]}) {
            const PixelRect need = quadPixelBox(*q, kW, kH, FrameDamage::kMargin);
            bool held = false;
            // Clipping gives need back only when r contains all of it, so two rectangles that
            // cover a quad between them do not count.
            for (const PixelRect& r : damage.rects()) held = held || clipRect(need, r) == need;
            EXPECT_TRUE(held) << "quad " << i;
        }
    }
    // No pixel is drawn twice.
    for (size_t i = 0; i < damage.rects().size(); ++i) {
        for (size_t j = i + 1; j < damage.rects().size(); ++j) {
            EXPECT_TRUE(clipRect(damage.rects()[i], damage.rects()[j]).empty());
        }
    }
}

TEST(FrameDamage, ARotatedOrHugeQuadStaysInTheWindow) {
    DrawQuad turned = box(50, 50, 20, 20);
    // The rotation is on the right, so it applies before the shift and the quad turns about its
    // own corner at 50, 50.
    turned.transform = turned.transform * Affine::rotationClockwise(45);
    const PixelRect r = quadPixelBox(turned, kW, kH, 0);
    // The corners reach 28.3 px to the right of the pivot (50 to 78.3) and 14.1 px above and
    // below it (35.9 to 64.1): whole pixels around that.
    EXPECT_EQ(r, (PixelRect{50, 35, 29, 30}));
    // These edges lie far beyond the range of int, where converting a float is undefined, so the
    // box has to be cut to the window before it becomes whole pixels.
    DrawQuad huge = box(-1e30f, -1e30f, 3e38f, 3e38f);
    EXPECT_EQ(quadPixelBox(huge, kW, kH, 1), (PixelRect{0, 0, kW, kH}));
}

}  // namespace
}  // namespace tw
