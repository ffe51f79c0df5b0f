#include "engine/sdl/quit_prompt.h"

#include <algorithm>

#include "engine/core/director.h"
#include "engine/core/engine.h"
#include "engine/core/host.h"
#include "engine/core/label.h"
#include "engine/core/render.h"
#include "engine/core/sprite.h"

namespace tw {

namespace {

// Boxes in design units the pictures are fitted into, whatever size the art comes in.
constexpr float kPanelWidth = 640.0f;
constexpr float kPanelHeight = 460.0f;
constexpr float kButtonSide = 220.0f;
constexpr float kButtonSpacing = 150.0f;  // from the centre to each button's centre
constexpr float kButtonDrop = 100.0f;     // buttons sit this far below the centre
// The question sits just above the panel's middle: the panel's art may carry a heading of its
// own in its upper third, and the buttons take the lower part.
constexpr float kTitleRise = 15.0f;
constexpr float kTitleSize = 56.0f;
// The share of the panel's width the question may take.
constexpr float kTitleShare = 0.9f;
constexpr float kDimAlpha = 0.55f;
constexpr float kPressedScale = 0.92f;  // a held button shrinks a little, as the game's do

float fitScale(const Node& node, float boxWidth, float boxHeight) {
    Size s = node.contentSize();
    if (!(s.width > 0.0f) || !(s.height > 0.0f)) return 1.0f;
    return std::min(boxWidth / s.width, boxHeight / s.height);
}

// Darkens the game underneath so the question stands out.
class DimBackdrop : public Node {
public:
    void drawContent(RenderList& out, const Affine& nodeToWindow) const override {
        DrawQuad quad;
        quad.transform = nodeToWindow;
        quad.width = contentSize().width;
        quad.height = contentSize().height;
        quad.color = Color4F{0.0f, 0.0f, 0.0f, kDimAlpha * opacity() / 255.0f};
        out.add(quad);
    }
};

}  // namespace

QuitPrompt::QuitPrompt(std::function<void()> onQuit) : onQuit_(std::move(onQuit)) {}

bool QuitPrompt::init() {
    if (!Layer::init()) return false;
    const Size win = contentSize();
    const Vec2 centre{win.width * 0.5f, win.height * 0.5f};

    auto dim = makeRef<DimBackdrop>();
    dim->setContentSize(win);
    addChild(dim, -1);

    auto panel = Sprite::create("quit_panel.png");
    panel->setPosition(centre);
    panel->setScale(fitScale(*panel, kPanelWidth, kPanelHeight));
    addChild(panel);
    panel_ = panel.get();

    const std::string& question = engine().director().exitQuestion();
    auto title = Label::createWithTTF(question.empty() ? "Quit Tarnwick?" : question,
                                      "calibrib.ttf", kTitleSize);
    title->setPosition(centre + Vec2{0.0f, kTitleRise});
    // A longer question than English's is drawn smaller rather than past the panel's edges.
    const float room = panel->boundingBox().size.width * kTitleShare;
    if (title->contentSize().width > room) title->setScale(room / title->contentSize().width);
    // White on a dark outline reads on any panel colour.
    title->setColor(Color3B::white());
    title->enableShadow(Color4B{40, 20, 90, 220}, Size(3, -3), 0);
    addChild(title, 1);
    title_ = title.get();

    auto yes = Sprite::create("quit_yes.png");
    yesScale_ = fitScale(*yes, kButtonSide, kButtonSide);
    yes->setScale(yesScale_);
    yes->setPosition(centre + Vec2{-kButtonSpacing, -kButtonDrop});
    addChild(yes, 1);
    yes_ = yes.get();

    auto no = Sprite::create("quit_no.png");
    noScale_ = fitScale(*no, kButtonSide, kButtonSide);
    no->setScale(noScale_);
    no->setPosition(centre + Vec2{kButtonSpacing, -kButtonDrop});
    addChild(no, 1);
    no_ = no.get();

    TouchListener listener;
    listener.swallowTouches = true;
    listener.onTouchBegan = [this](const Touch& touch) {
        if (pressed_ == Button::None) {
            pressed_ = buttonAt(touch.location);
            pressedTouch_ = touch.id;
            press(pressed_, true);
        }
        return true;  // every touch is ours while the question is open
    };
    listener.onTouchMoved = [this](const Touch& touch) {
        if (touch.id != pressedTouch_ || pressed_ == Button::None) return;
        press(pressed_, buttonAt(touch.location) == pressed_);
    };
    listener.onTouchEnded = [this](const Touch& touch) {
        if (touch.id != pressedTouch_) return;
        Button began = pressed_;
        press(began, false);
        pressed_ = Button::None;
        pressedTouch_ = -1;
        // A button acts only when the finger is lifted on the button it went down on.
        if (began == Button::None || buttonAt(touch.location) != began) return;
        if (began == Button::Yes) {
            if (onQuit_) onQuit_();
        } else {
            removeFromParent();
        }
    };
    listener.onTouchCancelled = [this](const Touch& touch) {
        if (touch.id != pressedTouch_) return;
        press(pressed_, false);
        pressed_ = Button::None;
        pressedTouch_ = -1;
    };
    engine().director().eventDispatcher().addTouchListener(this, std::move(listener));
    Focusable yesItem;
    yesItem.name = "Yes";
    engine().director().focus().addItem(yes_, std::move(yesItem));
    Focusable noItem;
    noItem.name = "No";
    engine().director().focus().addItem(no_, std::move(noItem));
    return true;
}

QuitPrompt::Button QuitPrompt::buttonAt(Vec2 worldPoint) const {
    Vec2 p = convertToNodeSpace(worldPoint);
    if (yes_->boundingBox().containsPoint(p)) return Button::Yes;
    if (no_->boundingBox().containsPoint(p)) return Button::No;
    return Button::None;
}

void QuitPrompt::press(Button b, bool down) {
    if (b == Button::Yes) yes_->setScale(yesScale_ * (down ? kPressedScale : 1.0f));
    if (b == Button::No) no_->setScale(noScale_ * (down ? kPressedScale : 1.0f));
}

QuitPrompt* QuitPrompt::findIn(Node* scene) {
    if (scene == nullptr) return nullptr;
    for (const RefPtr<Node>& child : scene->children()) {
        if (child->className() == "QuitPrompt") return static_cast<QuitPrompt*>(child.get());
    }
    return nullptr;
}

QuitPrompt* QuitPrompt::showOver(Director& director, std::function<void()> onQuit) {
    Scene* scene = director.runningScene();
    if (scene == nullptr) return nullptr;
    if (QuitPrompt* shown = findIn(scene)) return shown;
    auto prompt = makeRef<QuitPrompt>(std::move(onQuit));
    if (!prompt->init()) return nullptr;
    scene->addChild(prompt, kZOrder);
    // No first: a key pressed by chance does not end the game.
    director.focus().setFocus(prompt->noButton());
    return prompt.get();
}

void registerDesktopActivity(Engine& engine, std::function<void()> onQuit) {
    Engine* eng = &engine;
    engine.bridge().registerStaticMethod(kActivityClassPath, "popup1", "()V", [eng, onQuit] {
        QuitPrompt::showOver(eng->director(), onQuit);
    });
}

}  // namespace tw
