// A font file as the game reads it: the checker first, then labels set and rasterised from it
// (metrics, kerning, wrapping, outlines, the shadow's blur) and drawn into a frame.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/file_read.h"
#include "engine/core/font_file.h"
#include "engine/core/image.h"
#include "engine/core/label.h"
#include "engine/core/render.h"
#include "engine/headless/software_rasterizer.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

struct LabelCase {
    const char* text;
    float size;
    tw::Size dimensions;
};

// What the screens show: words, a sum, letters, accents and a typographic apostrophe, a long
// line that wraps, and a character no game font has.
const LabelCase kCases[] = {
    {"Match the Spelling", 40.0f, {0, 0}},
    {"7 + 5 = 12", 64.0f, {0, 0}},
    {"AVAWAy To", 18.0f, {0, 0}},
    {"caf\xc3\xa9 l\xe2\x80\x99\xc3\xa9t\xc3\xa9 Quiz \xf0\x9f\x98\x80", 30.0f, {120, 0}},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > tw::kFontMaxBytes) return -1;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        tw::FontFile font;
        std::string why;
        if (!font.open(bytes, why)) tw::fuzz::require(!why.empty(), "a refused font says why");
    }

    tw::fuzz::writeScratchFile("font.ttf", data, size);
    tw::forgetLoadedFonts();
    const std::string path = tw::fuzz::scratchFolder() + "/font.ttf";
    tw::RenderList list;
    std::vector<tw::RefPtr<tw::Label>> labels;  // the list points into their pictures
    for (const LabelCase& c : kCases) {
        auto label = tw::Label::createWithTTF(c.text, path, c.size, c.dimensions,
                                              tw::TextHAlignment::Center);
        if (c.dimensions.width > 0) label->enableShadow({0, 0, 0, 128}, {2, -2}, 3);
        const tw::Image* image = label->image();
        tw::fuzz::require(image != nullptr, "a label always has a picture");
        tw::fuzz::require(image->width > 0 && image->height > 0 &&
                              image->rgba.size() == static_cast<size_t>(image->width) *
                                                        static_cast<size_t>(image->height) * 4,
                          "a label's picture is as large as it says");
        label->drawContent(list, tw::Affine::translation(10, 10));
        labels.push_back(label);
    }
    tw::Framebuffer frame(96, 64);
    tw::rasterize(list, frame);
    return 0;
}
