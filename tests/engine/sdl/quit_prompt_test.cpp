#include "engine/sdl/quit_prompt.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/host.h"
#include "engine/core/tarnwick_engine.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

// The game's screen underneath: records the touches that reach it.
class UnderneathLayer : public Layer {
public:
    bool init() override {
        if (!Layer::init()) return false;
        TouchListener listener;
        listener.onTouchBegan = [this](const Touch&) {
            ++began;
            return true;
        };
        engine().director().eventDispatcher().addTouchListener(this, listener);
        return true;
    }
    std::string className() const override { return "Underneath"; }
    int began = 0;
};

class QuitPromptTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        const fs::path dir =
            fs::path(TW_TEST_TMP_DIR) / "tmp" / (std::string("prompt_") + info->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "store");
        EngineSetup setup;
        // No pictures or font here: the prompt must still lay out and work with stand-ins.
        setup.assetsDir = dir.string();
        setup.storage = std::make_unique<FileStorage>((dir / "store").string());
        setup.frameSize = Size(450, 800);
        engine_ = std::make_unique<Engine>(std::move(setup));
        Director& director = engine_->director();
        director.setFrameSize(Size(450, 800));
        director.setDesignResolution(Size(768, 1024), ResolutionPolicy::ExactFit);
        auto scene = Scene::create();
        auto layer = makeRef<UnderneathLayer>();
        layer->init();
        underneath_ = layer.get();
        scene->addChild(layer);
        director.runWithScene(scene);
        registerDesktopActivity(*engine_, [this] { ++quits_; });
    }

    void callPopup() {
        auto& bridge = engine_->bridge();
        auto method = bridge.getStaticMethodInfo(kActivityClassPath, "popup1", "()V");
        ASSERT_TRUE(method.has_value());
        bridge.callStaticVoidMethod(*method);
    }
    QuitPrompt* prompt() { return QuitPrompt::findIn(engine_->director().runningScene()); }
    int promptCount() {
        int n = 0;
        for (const auto& child : engine_->director().runningScene()->children()) {
            n += child->className() == "QuitPrompt";
        }
        return n;
    }
    // Window pixels of the centre of a node of the prompt.
    Vec2 viewOf(Node* node) {
        const Rect box = node->boundingBox();
        return engine_->director().convertToView(
            node->parent()->convertToWorldSpace(Vec2{box.midX(), box.midY()}));
    }
    void tap(Vec2 down, Vec2 up) {
        auto& input = engine_->director().eventDispatcher();
        input.touchBegan(1, down);
        engine_->director().step(1.0 / 60);
        input.touchEnded(1, up);
        engine_->director().step(1.0 / 60);
    }

    std::unique_ptr<Engine> engine_;
    UnderneathLayer* underneath_ = nullptr;
    int quits_ = 0;
};

// The game's language sets the question; one longer than English's keeps inside the panel.
TEST_F(QuitPromptTest, AsksTheGamesQuestionInsideThePanel) {
    const std::string questions[] = {"Quit?", "[Ǫüíťǫü Ťáŕñŵíçķ Ťáŕñŵí ŵíťĥ á ĺöñĝéŕ ǫüéšťíöñ?]"};
    for (const std::string& question : questions) {
        SCOPED_TRACE(question);
        engine_->director().setExitQuestion(question);
        callPopup();
        QuitPrompt* shown = prompt();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->title()->string(), question);
        const Rect title = shown->title()->boundingBox();
        const Rect panel = shown->panel()->boundingBox();
        EXPECT_GT(title.size.width, 0.0f);
        EXPECT_GE(title.minX(), panel.minX());
        EXPECT_LE(title.maxX(), panel.maxX());
        shown->removeFromParent();
        engine_->director().step(1.0 / 60);
    }
}

TEST_F(QuitPromptTest, PopupShowsOnePromptOverTheRunningScene) {
    callPopup();
    QuitPrompt* shown = prompt();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->localZOrder(), QuitPrompt::kZOrder);
    EXPECT_TRUE(shown->isRunning());
    EXPECT_EQ(shown->title()->string(), "Quit Tarnwick?");
    EXPECT_EQ(shown->title()->fontFile(), "calibrib.ttf");
    EXPECT_FLOAT_EQ(shown->title()->scaleX(), 1.0f);  // English fits at its own size
    EXPECT_EQ(shown->yesButton()->textureName(), "quit_yes.png");
    EXPECT_EQ(shown->noButton()->textureName(), "quit_no.png");
    // Big enough for a small finger, and apart from each other.
    const Rect yes = shown->yesButton()->boundingBox();
    const Rect no = shown->noButton()->boundingBox();
    EXPECT_GE(yes.size.width, 150.0f);
    EXPECT_GE(no.size.width, 150.0f);
    EXPECT_FALSE(yes.intersectsRect(no));

    // A second call while it is open keeps the one prompt.
    callPopup();
    EXPECT_EQ(promptCount(), 1);
    EXPECT_EQ(prompt(), shown);
    EXPECT_EQ(quits_, 0);

    // It is drawn last, over the scene: the frame ends with the prompt's buttons.
    RenderList list;
    engine_->director().render(list);
    ASSERT_GE(list.quads().size(), 3u);
    const Image* noImage = shown->noButton()->image();
    bool noDrawnAfterDim = false, dimSeen = false;
    for (const DrawQuad& q : list.quads()) {
        if (q.image == nullptr && q.color.a > 0.3f && q.color.r == 0.0f) dimSeen = true;
        if (dimSeen && q.image == noImage) noDrawnAfterDim = true;
    }
    EXPECT_TRUE(noDrawnAfterDim);
}

TEST_F(QuitPromptTest, ButtonsActOnReleaseOverTheButtonTheyWentDownOn) {
    callPopup();
    QuitPrompt* shown = prompt();
    ASSERT_NE(shown, nullptr);
    const Vec2 yes = viewOf(shown->yesButton());
    const Vec2 no = viewOf(shown->noButton());
    const Vec2 corner{5, 5};  // over the dimmed game, outside the panel

    tap(yes, no);  // slid off Yes onto No: neither acts
    EXPECT_EQ(quits_, 0);
    EXPECT_NE(prompt(), nullptr);
    tap(no, yes);
    EXPECT_EQ(quits_, 0);
    EXPECT_NE(prompt(), nullptr);
    tap(corner, corner);
    EXPECT_NE(prompt(), nullptr);
    // Nothing of this reached the game underneath.
    EXPECT_EQ(underneath_->began, 0);

    tap(yes, yes);
    EXPECT_EQ(quits_, 1);
    EXPECT_NE(prompt(), nullptr) << "Yes ends the program; the host closes the window";

    tap(no, no);
    EXPECT_EQ(prompt(), nullptr);
    EXPECT_EQ(underneath_->began, 0);
    // With the prompt gone the game takes touches again, and the prompt can come back.
    tap(corner, corner);
    EXPECT_EQ(underneath_->began, 1);
    callPopup();
    EXPECT_NE(prompt(), nullptr);
}

TEST_F(QuitPromptTest, GoesAwayWithItsScene) {
    callPopup();
    ASSERT_NE(prompt(), nullptr);
    auto next = Scene::create();
    engine_->director().replaceScene(next);
    engine_->director().step(1.0 / 60);
    EXPECT_EQ(prompt(), nullptr);
    // Touches on the new scene are not swallowed by a prompt that left.
    EXPECT_EQ(engine_->director().eventDispatcher().listenerCount(), 0);
}

TEST_F(QuitPromptTest, KeysStartOnNoAndChooseAsATapWould) {
    callPopup();
    ASSERT_NE(prompt(), nullptr);
    FocusManager& focus = engine_->director().focus();
    EXPECT_EQ(focus.focused(), prompt()->noButton());
    focus.keyPressed(InputKey::Tab);  // shows the ring where it is
    EXPECT_EQ(focus.focused(), prompt()->noButton());
    focus.keyPressed(InputKey::Left);
    EXPECT_EQ(focus.focused(), prompt()->yesButton());
    focus.keyPressed(InputKey::Right);
    focus.keyPressed(InputKey::Enter);
    engine_->director().step(1.0 / 60);
    EXPECT_EQ(prompt(), nullptr);
    EXPECT_EQ(quits_, 0);
    EXPECT_EQ(underneath_->began, 0) << "the game under the prompt saw the key's touch";
    callPopup();
    focus.keyPressed(InputKey::Left);
    focus.keyPressed(InputKey::Space);
    EXPECT_EQ(quits_, 1);
}

}  // namespace
}  // namespace tw
