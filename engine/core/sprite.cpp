/*
 * Gets a picture by file name from the engine's textures and draws it as one tinted quad. Name,
 * picture and content size change together in setTexture, and drawing uses what that left behind.
 */
#include "engine/core/sprite.h"

#include "engine/core/engine.h"
#include "engine/core/image.h"
#include "engine/core/render.h"

namespace tw {

RefPtr<Sprite> Sprite::create(const std::string& fileName) {
    auto sprite = makeRef<Sprite>();
    sprite->setTexture(fileName);
    return sprite;
}

Sprite::Sprite() { setAnchorPoint({0.5f, 0.5f}); }

void Sprite::setTexture(const std::string& fileName) {
    // Kept even when no picture is obtained, so textureName() still tells what was asked for.
    textureName_ = fileName;
    // Without an engine there is nothing to load from; the sprite stays empty rather than fail.
    image_ = hasEngine() ? engine().textures().acquire(fileName) : nullptr;
    if (image_) {
        setContentSize(Size(static_cast<float>(image_->width), static_cast<float>(image_->height)));
    } else {
        setContentSize(Size(0, 0));
    }
}

void Sprite::drawContent(RenderList& out, const Affine& nodeToWindow) const {
    if (!image_) return;
    DrawQuad quad;
    quad.image = image_.get();
    quad.transform = nodeToWindow;
    quad.width = contentSize().width;
    quad.height = contentSize().height;
    const Color3B tint = color();
    // Bytes become fractions: 255 gives 1.0, which leaves a texel's channel unchanged.
    quad.color = Color4F{tint.r / 255.0f, tint.g / 255.0f, tint.b / 255.0f, opacity() / 255.0f};
    out.add(quad);
}

}  // namespace tw
