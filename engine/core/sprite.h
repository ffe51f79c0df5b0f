// A node that shows a picture file. Its content size is the picture's size in pixels
// (design units); the anchor point defaults to the centre.
#pragma once

#include <memory>
#include <string>

#include "engine/core/node.h"

namespace tw {

struct Image;

class Sprite : public Node {
public:
    static RefPtr<Sprite> create(const std::string& fileName);
    Sprite();
    // Replaces the picture; the content size follows the new picture.
    void setTexture(const std::string& fileName);
    // The file name as the game asked for it.
    const std::string& textureName() const { return textureName_; }
    const Image* image() const { return image_.get(); }
    const char* kind() const override { return "Sprite"; }
    void drawContent(RenderList& out, const Affine& nodeToWindow) const override;

private:
    std::string textureName_;
    std::shared_ptr<const Image> image_;  // held, so the cache keeps it while shown
};

}  // namespace tw
