// Pictures, labels and particles inside a running scene: the director steps particles with
// the frames and the quads they draw land where the node tree puts them on the window.
#include <gtest/gtest.h>

#include "engine/core/director.h"
#include "engine/core/engine.h"
#include "engine/core/image.h"
#include "engine/core/label.h"
#include "engine/core/particle_system.h"
#include "engine/core/render.h"
#include "engine/core/scene.h"
#include "engine/core/sprite.h"
#include "tests/engine/core/media_test_support.h"

namespace tw {
namespace {

const char* const kFont = "/usr/share/fonts/truetype/crosextra/Carlito-Bold.ttf";

const char* const kStream =
    "<plist version=\"1.0\"><dict>"
    "<key>maxParticles</key><integer>30</integer>"
    "<key>particleLifespan</key><real>1.0</real>"
    "<key>startParticleSize</key><real>10.0</real>"
    "<key>finishParticleSize</key><real>10.0</real>"
    "<key>textureFileName</key><string>dot.png</string>"
    "</dict></plist>";

class MediaSceneTest : public ::testing::Test {
protected:
    MediaSceneTest() : engine_(setup()) {}
    static EngineSetup setup() {
        const std::string dir = testing::makeScratchFolder("scene");
        testing::writeSolidPng(dir + "/box.png", 40, 10, 0xFFFFFFFFu);
        testing::writeSolidPng(dir + "/dot.png", 4, 4, 0xFFFFFFFFu);
        testing::writeFile(dir + "/stream.plist", kStream);
        EngineSetup s;
        s.assetsDir = dir;
        s.frameSize = Size(384, 1024);  // half as wide as the design: x is squeezed by 2
        return s;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine_.director().step(1.0 / 60.0);
    }
    Engine engine_;
};

TEST_F(MediaSceneTest, QuadsFollowTheTreeOntoTheWindow) {
    Director& director = engine_.director();
    director.setFrameSize(Size(384, 1024));
    director.setDesignResolution(Size(768, 1024), ResolutionPolicy::ExactFit);
    auto scene = Scene::create();
    auto sprite = Sprite::create("box.png");
    sprite->setPosition(100, 200);
    auto label = Label::createWithTTF("Hi", kFont, 40);
    label->setPosition(384, 512);
    label->enableShadow(Color4B(0, 0, 0, 255), Size(2, -2), 0);
    auto stream = ParticleSystem::create("stream.plist");
    stream->setPosition(600, 100);
    auto offStage = ParticleSystem::create("stream.plist");
    scene->addChild(sprite, 2);
    scene->addChild(label, 1);
    scene->addChild(stream, 3);
    director.runWithScene(scene);

    frames(30);
    EXPECT_GT(stream->particleCount(), 10);   // stepped by the director's frames
    EXPECT_EQ(offStage->particleCount(), 0);  // outside the running tree time does not pass

    RenderList out;
    director.render(out);
    const size_t particles = static_cast<size_t>(stream->particleCount());
    ASSERT_GE(out.quads().size(), 2 + particles);
    // Drawing order follows z: the label (1), the sprite (2), then the particles (3).
    const auto& quads = out.quads();
    size_t first = quads.size() - 2 - particles;
    EXPECT_EQ(quads[first].image, label->image());
    EXPECT_EQ(quads[first + 1].image, sprite->image());
    EXPECT_EQ(quads[first + 2].image, engine_.textures().get("dot.png"));

    // The sprite's lower-left corner: (100 - 20, 200 - 5) in design units, (40, 829) on the
    // window; its upper-right corner (120, 205) -> (60, 819).
    const Affine& s = quads[first + 1].transform;
    EXPECT_NEAR(s.apply(Vec2(0, 0)).x, 40.0f, 1e-3f);
    EXPECT_NEAR(s.apply(Vec2(0, 0)).y, 829.0f, 1e-3f);
    EXPECT_NEAR(s.apply(Vec2(40, 10)).x, 60.0f, 1e-3f);
    EXPECT_NEAR(s.apply(Vec2(40, 10)).y, 819.0f, 1e-3f);

    // The label's text box is centred on its position, whatever the shadow adds around it:
    // the image's pixel (0, bottom) lies two rows below the text box's lower-left corner.
    const Size box = label->contentSize();
    const Affine& l = quads[first].transform;
    const Vec2 textLowerLeft = l.apply(Vec2(0, 2));
    EXPECT_NEAR(textLowerLeft.x, (384 - box.width / 2) / 2, 1e-3f);
    EXPECT_NEAR(textLowerLeft.y, 1024 - (512 - box.height / 2), 1e-3f);

    // Particles sit on the emitter (no speed): centred on (600, 100) -> (300, 924).
    const Vec2 centre = quads[first + 2].transform.apply(Vec2(2, 2));
    EXPECT_NEAR(centre.x, 300.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 924.0f, 1e-3f);
}

}  // namespace
}  // namespace tw
