#include "menus/parental_gate.h"

#include <algorithm>
#include <string>

#include "app/game_state.h"
#include "app/layout.h"
#include "app/texts.h"
#include "menus/screen_util.h"

namespace {
constexpr const char* kFont = "calibrib.ttf";
constexpr const char* kDotEmpty = "n_round_back.png";
constexpr const char* kDotFilled = "n_round_up.png";
constexpr float kTitleSize = 56;
constexpr float kTextSize = 44;
constexpr float kKeyTextSize = 64;
constexpr float kKeyStep = 122;
constexpr int kKeyColumns = 5;
const tw::Color3B kInk{61, 31, 138};
const tw::Color3B kKeyInk{255, 255, 255};

// The gate's own coordinates are the design units under the phone squash, like the picker's.
// The panel is drawn a little shorter than its picture, just around the keys and the text.
constexpr float kPanelY = 660;
constexpr float kPanelHeightScale = 0.84f;
constexpr float kTitleY = 905;
constexpr float kAskY = 830;
constexpr float kNumbersY = 762;
constexpr float kDotsY = 690;
constexpr float kKeysTopY = 570;
// Room kept between a text and the close button, and between a text and the panel's edge.
constexpr float kMargin = 8;
constexpr float kPanelPadding = 24;
}  // namespace

std::vector<std::string> ParentalGate::pictures() {
    return {"bg_blank.png", "gate_panel.png", "back.png", "gate_key.png", kDotEmpty, kDotFilled};
}

std::string gateNumberWord(int digit) {
    return digit >= 0 && digit < 10 ? text("gate.number." + std::to_string(digit)) : "";
}

tw::RefPtr<ParentalGate> ParentalGate::create() {
    auto gate = tw::makeRef<ParentalGate>();
    if (!gate->init()) return nullptr;
    return gate;
}

bool ParentalGate::init() {
    if (!tw::Layer::init()) return false;
    const tw::Size win = layoutWinSize();
    const float sx = layoutSx(), sy = layoutSy();

    auto veil = tw::Sprite::create("bg_blank.png");
    veil->setPosition(win.width / 2, win.height / 2);
    // Twice the height still covers the screen under the squash.
    veil->setScale(sx, 2 * sy);
    addChild(veil, 0);
    backdrop = veil;

    auto box = tw::Sprite::create("gate_panel.png");
    box->setPosition(384 * sx, kPanelY * sy);
    box->setScale(sx, kPanelHeightScale * sy);
    addChild(box, 1);
    panel = box;

    auto close = tw::Sprite::create("back.png");
    close->setPosition(120 * sx, kTitleY * sy);
    close->setScale(sx, sy);
    addChild(close, 2);
    closeButton = close;

    // Each text is centred at x = 400 and keeps clear of the panel's edges and the close button.
    const float panelLeft = box->boundingBox().minX(), panelRight = box->boundingBox().maxX();
    const float titleRoom =
        2 * std::min(400 * sx - close->boundingBox().maxX(), panelRight - 400 * sx) - 2 * kMargin;
    const float textRoom =
        2 * std::min(400 * sx - panelLeft, panelRight - 400 * sx) - 2 * kPanelPadding;
    const auto addText = [this, sx, sy](const std::string& s, float size, float y, float room) {
        auto label = tw::Label::createWithTTF(s, kFont, fittingFontSize(s, kFont, size, room / sx),
                                              tw::Size(0, 0), tw::TextHAlignment::Center);
        label->setColor(kInk);
        label->setPosition(400 * sx, y * sy);
        label->setScale(sx, sy);
        addChild(label, 2);
        return label.get();
    };
    titleLabel = addText(::text("gate.title"), kTitleSize, kTitleY, titleRoom);
    askLabel = addText(::text("gate.ask"), kTextSize, kAskY, textRoom);
    numbersLabel = addText("", kTextSize, kNumbersY, textRoom);
    numbersRoom_ = (panelRight - panelLeft) - 2 * kPanelPadding;
    numbersLabel->setPosition(384 * sx, kNumbersY * sy);

    for (int i = 0; i < kAnswerLength; ++i) {
        auto dot = tw::Sprite::create(kDotEmpty);
        dot->setPosition((384 + 50 * (i - 2)) * sx, kDotsY * sy);
        dot->setScale(sx, sy);
        addChild(dot, 2);
        progressDots[i] = dot;
    }
    for (int d = 0; d < kKeyCount; ++d) {
        auto key = tw::Sprite::create("gate_key.png");
        key->setScale(sx, sy);
        addChild(key, 2);
        auto digit = tw::Label::createWithTTF(std::to_string(d), kFont, kKeyTextSize);
        digit->setColor(kKeyInk);
        const tw::Size size = key->contentSize();
        digit->setPosition(size.width / 2, size.height / 2);
        key->addChild(digit, 1);
        keys[d] = key;
    }

    // Under the same squash as every other screen, so its pictures keep their proportions.
    setScaleY(scaleY() * kPhoneSquash);

    tw::TouchListener listener;
    listener.onTouchBegan = [this](const tw::Touch& t) { return onTouchBegan(t); };
    // While open the gate is the only thing that hears a touch.
    listener.swallowTouches = true;
    tw::engine().director().eventDispatcher().addTouchListener(this, std::move(listener));

    // A grown-up at a keyboard goes through the keys by their digits; the close button too.
    menus::addFocusItem(closeButton, text("focus.close"));
    for (int d = 0; d < kKeyCount; ++d) menus::addFocusItem(keys[d], std::to_string(d));

    setVisible(false);
    return true;
}

tw::Sprite* ParentalGate::keyFor(int digit) const {
    return digit >= 0 && digit < kKeyCount ? keys[digit] : nullptr;
}

void ParentalGate::drawQuestion() {
    // Five different numbers, each drawn again until it differs from those before it.
    for (int i = 0; i < kAnswerLength; ++i) {
        bool unique = false;
        while (!unique) {
            answer_[i] = static_cast<int>(tw::random32() % kKeyCount);
            unique = true;
            for (int j = 0; j < i; ++j) unique = unique && answer_[j] != answer_[i];
        }
    }
    std::string words;
    for (int i = 0; i < kAnswerLength; ++i) {
        if (i > 0) words += text("gate.list_separator");
        words += gateNumberWord(answer_[i]);
    }
    numbersLabel->setString(words);
    // Five number words in a longer language may need smaller letters to stay on the panel.
    const float width = numbersLabel->contentSize().width * layoutSx();
    const float fit = width > numbersRoom_ ? numbersRoom_ / width : 1.0f;
    numbersLabel->setScale(layoutSx() * fit, layoutSy() * fit);

    // The keys take the ten places of a 5 x 2 grid in a random order (swap shuffle).
    std::array<int, kKeyCount> place{};
    for (int i = 0; i < kKeyCount; ++i) place[i] = i;
    for (int i = kKeyCount - 1; i > 0; --i) {
        const int j = static_cast<int>(tw::random32() % static_cast<uint32_t>(i + 1));
        std::swap(place[i], place[j]);
    }
    const float sx = layoutSx(), sy = layoutSy();
    for (int d = 0; d < kKeyCount; ++d) {
        const int column = place[d] % kKeyColumns, row = place[d] / kKeyColumns;
        keys[d]->setPosition((384 + kKeyStep * (column - 2)) * sx,
                             (kKeysTopY - kKeyStep * row) * sy);
    }
    for (tw::Sprite* dot : progressDots) dot->setTexture(kDotEmpty);
}

void ParentalGate::open(std::function<void()> onPass) {
    // A second open must not replace the waiting action or change the question under the player's
    // finger.
    if (isOpen_) return;
    isOpen_ = true;
    rightTaps_ = 0;
    onPass_ = std::move(onPass);
    drawQuestion();
    setVisible(true);
    tw::engine().log().event("gate", "open");
}

void ParentalGate::close() {
    if (!isOpen_) return;
    isOpen_ = false;
    onPass_ = nullptr;
    setVisible(false);
    tw::engine().log().event("gate", "closed");
}

void ParentalGate::pass() {
    // The action is moved to a local and the gate is fully closed before it runs. It may therefore
    // call open again without its new action being wiped, and no member is touched after it
    // returns.
    std::function<void()> then = std::move(onPass_);
    isOpen_ = false;
    onPass_ = nullptr;
    setVisible(false);
    tw::engine().log().event("gate", "passed");
    if (then) then();
}

bool ParentalGate::onTouchBegan(const tw::Touch& touch) {
    if (!isOpen_) return false;
    storeLocation(*this, touch);
    // The index stays within 0 to 4: the fifth hit closes the gate, and open sets the count back
    // to 0. As the digits differ, tapping the same key twice counts as a wrong key.
    tw::Sprite* right = keys[answer_[rightTaps_]];
    if (!right->boundingBox().containsPoint(location)) {
        // A wrong key, a miss, the close button or a tap beside the panel: closed, quietly.
        close();
        // The closing tap is still claimed, so it can't also press a menu button underneath.
        return true;
    }
    progressDots[rightTaps_]->setTexture(kDotFilled);
    ++rightTaps_;
    if (rightTaps_ == kAnswerLength) pass();
    return true;
}
