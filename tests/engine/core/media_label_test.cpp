#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/image.h"
#include "engine/core/label.h"
#include "engine/core/log.h"
#include "engine/core/render.h"
#include "tests/engine/core/media_test_support.h"

namespace tw {
namespace {

const char* const kFont = "/usr/share/fonts/truetype/crosextra/Carlito-Bold.ttf";

class LabelTest : public ::testing::Test {
protected:
    LabelTest() : engine_(setup()) {}
    static EngineSetup setup() {
        EngineSetup s;
        s.assetsDir = testing::makeScratchFolder("labels");
        return s;
    }
    Engine engine_;
};

// Ink columns of an image (alpha above half), as [first, last]; {-1, -1} when blank.
std::pair<int, int> inkColumns(const Image& image, int rowFrom = 0, int rowTo = -1) {
    if (rowTo < 0) rowTo = image.height;
    int first = -1, last = -1;
    for (int y = rowFrom; y < rowTo; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (image.rgba[(static_cast<size_t>(y) * image.width + x) * 4 + 3] > 127) {
                if (first < 0 || x < first) first = x;
                last = std::max(last, x);
            }
        }
    }
    return {first, last};
}

// Without the font file every character is half the font size wide and a line is the font
// size high, which makes the wrapping rule itself checkable to the unit.
TEST_F(LabelTest, WrapsAtSpacesAndBreaksWordsLongerThanTheWidth) {
    struct Case {
        const char* text;
        float width;  // 0: no wrapping
        int lines;
        Size size;
    };
    // Font size 20: 10 units per character, 20 per line.
    const Case cases[] = {
        {"hello", 0, 1, {50, 20}},
        {"", 0, 1, {0, 20}},
        {"binder clip ", 0, 1, {120, 20}},  // a trailing space is part of the text
        {"a\nbcd", 0, 2, {30, 40}},
        {"aaa bbb ccc", 75, 2, {75, 40}},
        {"aaa bbb ccc", 70, 2, {70, 40}},  // exactly as wide as the line fits
        {"aaa bbb ccc", 69, 3, {69, 60}},
        {"aaa  bbb", 100, 1, {100, 20}},       // two spaces kept inside a line
        {"aaaa bb", 40, 2, {40, 40}},          // the space at the break is dropped
        {"abcdefghij", 45, 3, {45, 60}},       // 4 + 4 + 2 characters
        {"ab abcdefghij c", 45, 4, {45, 80}},  // "ab", "abcd", "efgh", "ij c"
        {"abc", 5, 3, {5, 60}},                // a character wider than the line stands alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto label = Label::createWithTTF(c.text, "no-such-font.ttf", 20, Size(c.width, 0));
        EXPECT_EQ(label->lineCount(), c.lines);
        EXPECT_EQ(label->contentSize(), c.size);
    }
    EXPECT_EQ(engine_.log().warningCount(Warning::MissingFont), 1);
}

TEST_F(LabelTest, ARealFontWrapsLongTextIntoLinesNoWiderThanTheWidth) {
    const std::string text = "the quick brown fox jumps over the lazy dog";
    auto single = Label::createWithTTF(text, kFont, 40);
    ASSERT_EQ(single->lineCount(), 1);
    const float lineHeight = single->contentSize().height;
    const float fullWidth = single->contentSize().width;
    ASSERT_GT(fullWidth, 400.0f);

    auto wrapped = Label::createWithTTF(text, kFont, 40, Size(300, 0));
    EXPECT_GE(wrapped->lineCount(), 3);
    EXPECT_EQ(wrapped->contentSize().width, 300.0f);
    EXPECT_NEAR(wrapped->contentSize().height, lineHeight * wrapped->lineCount(), 1.0f);
    // Every line is the start of the rest of the text that fits: rebuild each line's text and
    // measure it on its own.
    std::vector<std::string> words;
    for (size_t at = 0; at < text.size();) {
        size_t space = text.find(' ', at);
        if (space == std::string::npos) space = text.size();
        words.push_back(text.substr(at, space - at));
        at = space + 1;
    }
    int lines = 0;
    for (size_t w = 0; w < words.size(); ++lines) {
        std::string line = words[w++];
        while (w < words.size() &&
               Label::createWithTTF(line + " " + words[w], kFont, 40)->contentSize().width <=
                   300.0f) {
            line += " " + words[w++];
        }
        EXPECT_LE(Label::createWithTTF(line, kFont, 40)->contentSize().width, 300.0f) << line;
    }
    EXPECT_EQ(wrapped->lineCount(), lines);
    EXPECT_FALSE(engine_.log().hasWarning(Warning::MissingFont));

    // A single word far wider than the width is cut into pieces that each fit.
    auto longWord = Label::createWithTTF("abcdefghijklmnopqrstuvwxyz", kFont, 40, Size(120, 0));
    EXPECT_GE(longWord->lineCount(), 4);
    const Image* image = longWord->image();
    EXPECT_EQ(image->width, 120);
    const int bandHeight = static_cast<int>(lineHeight);
    for (int l = 0; l < longWord->lineCount(); ++l) {
        auto [first, last] = inkColumns(*image, l * bandHeight, (l + 1) * bandHeight);
        EXPECT_GE(first, 0) << "line " << l << " has ink";
    }
}

TEST_F(LabelTest, HorizontalAlignmentPlacesAShortLineInsideTheWidth) {
    struct Case {
        TextHAlignment align;
        float expectedCentre;
    };
    auto plain = Label::createWithTTF("Hi", kFont, 50);
    const float inkWidth = plain->contentSize().width;
    const Case cases[] = {
        {TextHAlignment::Left, inkWidth / 2},
        {TextHAlignment::Center, 200.0f},
        {TextHAlignment::Right, 400.0f - inkWidth / 2},
    };
    for (const Case& c : cases) {
        auto label = Label::createWithTTF("Hi", kFont, 50, Size(400, 0), c.align);
        const Image* image = label->image();
        ASSERT_EQ(image->width, 400);
        auto [first, last] = inkColumns(*image);
        ASSERT_GE(first, 0);
        EXPECT_NEAR((first + last + 1) / 2.0f, c.expectedCentre, 4.0f);
    }
    // Changing the alignment after creation moves the text too.
    auto label = Label::createWithTTF("Hi", kFont, 50, Size(400, 0));
    label->setHorizontalAlignment(TextHAlignment::Center);
    auto [first, last] = inkColumns(*label->image());
    EXPECT_NEAR((first + last + 1) / 2.0f, 200.0f, 4.0f);
}

TEST_F(LabelTest, ContentSizeGrowsWithFontSize) {
    float lastWidth = 0, lastHeight = 0;
    for (float size : {10.0f, 20.0f, 40.0f, 90.0f}) {
        auto label = Label::createWithTTF("15 + 3", kFont, size);
        const Size s = label->contentSize();
        EXPECT_GT(s.width, lastWidth) << size;
        EXPECT_GT(s.height, lastHeight) << size;
        // Roughly proportional: the font's line is a little more than its size.
        EXPECT_GT(s.height, size);
        EXPECT_LT(s.height, size * 1.6f);
        lastWidth = s.width;
        lastHeight = s.height;
        // The image matches the content box exactly when there is no shadow.
        EXPECT_EQ(label->image()->width, static_cast<int>(s.width));
        EXPECT_EQ(label->image()->height, static_cast<int>(s.height));
    }
}

TEST_F(LabelTest, RasterisesAgainOnlyWhenSomethingVisibleChanges) {
    auto label = Label::createWithTTF("Addition", kFont, 65);
    const Image* image = label->image();
    const uint64_t id = image->id;
    const uint32_t version = image->version;

    label->setString("Addition");
    label->setColor(Color3B::white());
    label->setHorizontalAlignment(TextHAlignment::Left);
    label->setDimensions(0, 0);
    EXPECT_EQ(label->image(), image);
    EXPECT_EQ(label->image()->version, version);

    label->setString("Maths");
    EXPECT_EQ(label->image(), image);  // same image, new pixels: backends key on id + version
    EXPECT_EQ(label->image()->id, id);
    EXPECT_EQ(label->image()->version, version + 1);
    EXPECT_EQ(label->string(), "Maths");

    label->setColor(Color3B(177, 90, 0));
    EXPECT_EQ(label->image()->version, version + 2);
    label->enableShadow(Color4B(0, 0, 0, 255), Size(2, -2), 0);
    EXPECT_EQ(label->image()->version, version + 3);
    label->enableShadow(Color4B(0, 0, 0, 255), Size(2, -2), 0);
    EXPECT_EQ(label->image()->version, version + 3);
    EXPECT_TRUE(label->hasShadow());
}

TEST_F(LabelTest, TextInItsColourOverAShadowInItsOwnColourAndOffset) {
    const Color3B textColour(0, 72, 255);
    const Color4B shadowColour(161, 147, 129, 200);
    auto label = Label::createWithTTF("8", kFont, 90);
    const Size box = label->contentSize();
    label->setColor(textColour);
    label->enableShadow(shadowColour, Size(2, -2), 0);
    EXPECT_EQ(label->contentSize(), box);  // the shadow does not change the layout

    const Image* image = label->image();
    // Offset (2, -2): two columns more on the right, two rows more at the bottom.
    ASSERT_EQ(image->width, static_cast<int>(box.width) + 2);
    ASSERT_EQ(image->height, static_cast<int>(box.height) + 2);
    int textPixels = 0, shadowPixels = 0;
    for (int y = 0; y + 2 < image->height; ++y) {
        for (int x = 0; x + 2 < image->width; ++x) {
            const uint8_t* p = &image->rgba[(static_cast<size_t>(y) * image->width + x) * 4];
            const uint8_t* s =
                &image->rgba[(static_cast<size_t>(y + 2) * image->width + x + 2) * 4];
            if (p[3] != 255) continue;
            ++textPixels;
            // Edge pixels that round to opaque may carry a trace of the shadow beneath.
            EXPECT_NEAR(p[0], textColour.r, 2);
            EXPECT_NEAR(p[1], textColour.g, 2);
            EXPECT_NEAR(p[2], textColour.b, 2);
            // Where the shifted copy lands off the text, it shows the shadow colour alone.
            if (s[3] == shadowColour.a) {
                ++shadowPixels;
                EXPECT_NEAR(s[0], shadowColour.r, 2);
                EXPECT_NEAR(s[1], shadowColour.g, 2);
                EXPECT_NEAR(s[2], shadowColour.b, 2);
            }
        }
    }
    EXPECT_GT(textPixels, 100);
    EXPECT_GT(shadowPixels, 10);

    // The quad places the text's box, not the image's, on the content rectangle: the extra
    // rows lie below y = 0 in node space.
    RenderList out;
    label->setOpacity(128);
    label->drawContent(out, Affine::identity());
    ASSERT_EQ(out.quads().size(), 1u);
    const DrawQuad& q = out.quads()[0];
    EXPECT_EQ(q.image, image);
    EXPECT_EQ(q.width, static_cast<float>(image->width));
    EXPECT_EQ(q.height, static_cast<float>(image->height));
    EXPECT_EQ(q.transform.tx, 0.0f);
    EXPECT_EQ(q.transform.ty, -2.0f);
    EXPECT_FLOAT_EQ(q.color.r, 1.0f);  // the colours are in the pixels already
    EXPECT_FLOAT_EQ(q.color.a, 128 / 255.0f);
}

TEST_F(LabelTest, ABlurredShadowSpreadsBeyondTheSharpOne) {
    auto sharp = Label::createWithTTF("I", kFont, 60);
    sharp->enableShadow(Color4B(0, 0, 0, 255), Size(0, 0), 0);
    auto blurred = Label::createWithTTF("I", kFont, 60);
    blurred->enableShadow(Color4B(0, 0, 0, 255), Size(0, 0), 3);
    const Image* a = sharp->image();
    const Image* b = blurred->image();
    EXPECT_EQ(b->width, a->width + 6);
    EXPECT_EQ(b->height, a->height + 6);
    auto covered = [](const Image* image) {
        int n = 0;
        for (size_t i = 3; i < image->rgba.size(); i += 4) n += image->rgba[i] > 0;
        return n;
    };
    EXPECT_GT(covered(b), covered(a));
}

TEST_F(LabelTest, AMissingFontKeepsASaneSizeAndDrawsSomething) {
    auto label = Label::createWithTTF("Well Done...", "calibrib.ttf", 70);
    EXPECT_EQ(label->contentSize(), Size(12 * 35, 70));
    EXPECT_EQ(engine_.log().warningCount(Warning::MissingFont), 1);
    const Image* image = label->image();
    EXPECT_EQ(image->width, 420);
    EXPECT_GE(inkColumns(*image).first, 0);
    RenderList out;
    label->drawContent(out, Affine::identity());
    EXPECT_EQ(out.quads().size(), 1u);
}

TEST_F(LabelTest, NonsenseSizesStayBounded) {
    for (float size : {0.0f, -5.0f, NAN, 1e9f}) {
        auto label = Label::createWithTTF("ok", kFont, size, Size(-10, 0));
        const Image* image = label->image();
        EXPECT_GT(image->width, 0);
        EXPECT_LE(image->width, 4096);
        EXPECT_LE(image->height, 4096);
    }
}

}  // namespace
}  // namespace tw
