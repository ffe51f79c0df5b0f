// A text label drawn with a TrueType font file. Text is rasterised once and again only when
// the text, font, size, dimensions, alignment or shadow change.
//
// Dimensions (W, 0) wrap long text into lines at most W wide (at spaces; a word longer than W
// is broken between characters); (0, 0) keeps one line as wide as the text. The content size is
// the laid-out text (width W when set). The node's colour is the text colour; the shadow keeps
// its own colour. The anchor point defaults to the centre.
#pragma once

#include <memory>
#include <string>

#include "engine/core/node.h"

namespace tw {

struct Image;

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

// Forgets every font file read so far, so the next label reads its font again. The game never
// needs it (its fonts do not change while it runs); the font fuzzer writes each input under one
// name.
void forgetLoadedFonts();

class Label : public Node {
public:
    static RefPtr<Label> createWithTTF(const std::string& text, const std::string& fontFile,
                                       float fontSize, Size dimensions = Size(0, 0),
                                       TextHAlignment hAlign = TextHAlignment::Left,
                                       TextVAlignment vAlign = TextVAlignment::Top);
    Label();
    ~Label() override;

    void setString(const std::string& text);
    const std::string& string() const { return text_; }
    float fontSize() const { return fontSize_; }
    const std::string& fontFile() const { return fontFile_; }
    void setDimensions(float width, float height);
    Size dimensions() const { return dimensions_; }
    void setHorizontalAlignment(TextHAlignment a);
    TextHAlignment horizontalAlignment() const { return hAlign_; }
    void setVerticalAlignment(TextVAlignment a);
    // The text colour is part of the rasterised image (the shadow keeps its own colour).
    void setColor(Color3B c) override;
    // Shadow colour with its alpha, offset in points (x right, y up), blur radius (0 = sharp).
    void enableShadow(Color4B color, Size offset, int blurRadius);
    bool hasShadow() const { return shadowEnabled_; }
    // Number of laid-out lines (after wrapping).
    int lineCount() const;

    const char* kind() const override { return "Label"; }
    void drawContent(RenderList& out, const Affine& nodeToWindow) const override;
    // The rasterised text (rebuilt lazily when something changed).
    const Image* image() const;

private:
    void relayout();
    std::string text_;
    std::string fontFile_;
    float fontSize_ = 12.0f;
    Size dimensions_;
    TextHAlignment hAlign_ = TextHAlignment::Left;
    TextVAlignment vAlign_ = TextVAlignment::Top;
    bool shadowEnabled_ = false;
    Color4B shadowColor_;
    Size shadowOffset_;
    int shadowBlur_ = 0;
    int lines_ = 1;
    mutable std::unique_ptr<Image> image_;
    mutable bool dirty_ = true;
};

}  // namespace tw
