#include "menus/grown_ups_corner.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "app/button_feel.h"
#include "app/game_progress.h"
#include "app/game_state.h"
#include "app/layout.h"
#include "app/sound_settings.h"
#include "engine/core/file_read.h"
#include "menus/main_screen.h"
#include "menus/screen_util.h"
#include "tarnwick_version.h"

namespace {
constexpr const char* kFont = "calibrib.ttf";
constexpr const char* kButton = "corner_button.png";
constexpr const char* kBar = "corner_bar.png";
constexpr const char* kLicencesFile = "licences.txt";
// No text here is smaller than the largest names the games show (40).
constexpr float kTextSize = 40;
constexpr float kHeadingSize = 56;
constexpr float kLeft = 34;
constexpr float kRight = 734;
constexpr float kTextWidth = kRight - kLeft;
constexpr float kTabsY = 1010;
constexpr float kHeadingY = 1115;
constexpr float kFirstRowY = 900;
constexpr float kRowStep = 150;
// The lowest a progress row may sit: its bar and button still show on the page there.
constexpr float kLowestRowY = 0;
static_assert(kGameCount <= GrownUpsCorner::kMostProgressRows,
              "more games than progress rows: the corner's progress page needs pages");
constexpr float kBarWidth = 440;
constexpr float kButtonX = 614;
constexpr float kButtonWidth = 220;
constexpr float kAboutTop = 930;
constexpr float kAboutFooterY = -90;
constexpr int kAboutLines = 18;
constexpr int kConfirmZ = 100;

const tw::Color3B kInk{61, 31, 138};
const tw::Color3B kButtonInk{255, 255, 255};
const tw::Color3B kTabChosen{255, 193, 7};
const tw::Color3B kTabOther{92, 107, 192};
const tw::Color3B kOn{67, 160, 71};
const tw::Color3B kOff{158, 158, 158};
const tw::Color3B kBarBack{224, 224, 224};
const tw::Color3B kBarFill{102, 187, 106};
const tw::Color3B kWarn{229, 57, 53};
const tw::Color3B kStartOver{239, 108, 0};

const char* const kTabNames[3] = {"Progress", "Settings", "About"};
const char* const kSettingNames[GrownUpsCorner::kSettingCount] = {"Sound effects", "Music",
                                                                  "Spoken words"};

bool hits(const tw::Node* node) { return node && node->boundingBox().containsPoint(location); }

bool settingOn(int which) {
    tw::KeyValueStore& store = tw::engine().store();
    switch (which) {
        case 0:
            return store.getBool(kKeySFXOnOff);
        case 1:
            return store.getBool(kKeyMusicOnOff);
        default:
            return isVoiceOn();
    }
}

std::string levelText(const GameProgress& p) {
    if (p.levelCount == 0) {
        return std::to_string(p.level) + (p.level == 1 ? " level done" : " levels done");
    }
    return "level " + std::to_string(p.level) + " of " + std::to_string(p.levelCount);
}

// Lines that stand alone in the licence texts: headings, list items, numbered conditions and
// the capitalised section names of the font licence.
bool standsAlone(const std::string& line) {
    if (line.empty()) return false;
    if (line[0] == '-' || line[0] == '*') return true;
    if (line.size() > 1 && std::isdigit(static_cast<unsigned char>(line[0])) &&
        (line[1] == ')' || line[1] == '.')) {
        return true;
    }
    bool letters = false;
    for (char c : line) {
        if (std::islower(static_cast<unsigned char>(c))) return false;
        letters = letters || std::isupper(static_cast<unsigned char>(c));
    }
    return letters && line.size() < 40;
}

struct Block {
    std::string text;
    const char* before;  // "\n" or "\n\n"
};

std::vector<Block> blocksOf(const std::string& text) {
    std::vector<Block> blocks;
    std::istringstream in(text);
    std::string line;
    bool blank = true, lastAlone = true;
    while (std::getline(in, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        if (line.empty()) {
            blank = true;
            continue;
        }
        const bool alone = standsAlone(line);
        if (blank || alone || lastAlone || blocks.empty()) {
            blocks.push_back({line, blank ? "\n\n" : "\n"});
        } else {
            blocks.back().text += " " + line;
        }
        blank = false;
        lastAlone = alone;
    }
    return blocks;
}

std::vector<std::string> wordsOf(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

std::string joinWords(const std::vector<std::string>& words, size_t from, size_t to) {
    std::string s;
    for (size_t i = from; i < to; ++i) {
        if (i > from) s += ' ';
        s += words[i];
    }
    return s;
}

}  // namespace

std::string cornerCreditsText() {
    return std::string("Tarnwick, version ") + kTarnwickVersion +
           "\n\nA learning game for children aged 3 to 7, made by the Tarnwick developers."
           "\n\nPictures: Fluent Emoji by Microsoft (MIT), Noto Emoji by Google (Apache "
           "License 2.0) and our own drawings (CC BY 4.0), the letters after the font Andika "
           "by SIL International (SIL Open Font License 1.1)."
           "\n\nFont: Carlito Bold by tyPoland Lukasz Dziedzic (SIL Open Font License 1.1); "
           "lettering in the pictures drawn with Comfortaa (SIL Open Font License 1.1)."
           "\n\nSounds and music: our own, made with sox; the praises spoken with festival's "
           "voice cmu_us_slt_arctic_hts by Carnegie Mellon University."
           "\n\nThe licence texts follow on the next pages.";
}

std::vector<std::string> paginateText(const std::string& text, const std::string& fontFile,
                                      float fontSize, float width, int maxLines) {
    auto probe = tw::Label::createWithTTF("", fontFile, fontSize, tw::Size(width, 0));
    const auto fits = [&](const std::string& s) {
        probe->setString(s);
        return probe->lineCount() <= maxLines;
    };
    std::vector<std::string> pages;
    std::string page;
    for (const Block& block : blocksOf(text)) {
        const std::vector<std::string> words = wordsOf(block.text);
        size_t start = 0;
        while (start < words.size()) {
            const std::string sep = page.empty() ? "" : (start == 0 ? block.before : " ");
            const auto with = [&](size_t n) {
                return page + sep + joinWords(words, start, start + n);
            };
            const size_t rest = words.size() - start;
            if (fits(with(rest))) {
                page = with(rest);
                break;
            }
            // The most words of this block that still fit on the page.
            size_t lo = 0, hi = rest - 1;
            while (lo < hi) {
                const size_t mid = (lo + hi + 1) / 2;
                if (fits(with(mid))) {
                    lo = mid;
                } else {
                    hi = mid - 1;
                }
            }
            if (lo == 0 && !page.empty()) {
                pages.push_back(page);
                page.clear();
                continue;
            }
            const size_t n = lo == 0 ? 1 : lo;  // a word too long for a page still goes on one
            page = with(n);
            pages.push_back(page);
            page.clear();
            start += n;
        }
    }
    if (!page.empty()) pages.push_back(page);
    return pages;
}

tw::RefPtr<tw::Scene> GrownUpsCorner::createScene(Page page) {
    auto scene = tw::Scene::create();
    auto layer = tw::makeRef<GrownUpsCorner>();
    layer->firstPage_ = page;
    if (layer->init()) scene->addChild(layer);
    return scene;
}

bool GrownUpsCorner::init() {
    if (!tw::Layer::init()) return false;
    const tw::Size win = layoutWinSize();
    const float sx = layoutSx(), sy = layoutSy();

    setKeyboardEnabled(true);
    // The main menu's gate led here by a fade, which takes no input of its own.
    menus::setInputEnabled(true);

    auto bg = tw::Sprite::create("lvl_bg.png");
    bg->setScale(sx, sy);
    bg->setPosition(win.width / 2, win.height / 2);
    addChild(bg, 0);
    bgSprite = bg;

    auto back = tw::Sprite::create("back.png");
    back->setScale(sx, sy);
    back->setPosition(60 * sx, kHeadingY * sy);
    addChild(back, 5);
    backButton = back;

    titleLabel = addText(this, "Grown-ups' corner", kHeadingSize, {414, kHeadingY}, 0,
                         tw::TextHAlignment::Center);
    titleLabel->setAnchorPoint({0.5f, 0.5f});

    for (int t = 0; t < 3; ++t) {
        tabButtons[t] = addButton(this, kTabNames[t], {134.0f + 250.0f * t, kTabsY}, 230);
    }

    // The phone squash of every screen; the backdrop is stretched back over the whole screen.
    setScaleY(scaleY() * kPhoneSquash);
    bgSprite->setScaleY(bgSprite->scaleY() * kBackdropStretch);

    menus::listenToTouches(this);
    showPage(firstPage_);
    return true;
}

tw::Label* GrownUpsCorner::addText(tw::Node* parent, const std::string& text, float size,
                                   tw::Vec2 at, float width, tw::TextHAlignment align) {
    const float sx = layoutSx(), sy = layoutSy();
    auto label = tw::Label::createWithTTF(text, kFont, size, tw::Size(width, 0), align);
    label->setColor(kInk);
    label->setScale(sx, sy);
    label->setPosition(at.x * sx, at.y * sy);
    // Left-aligned text starts at its x; right-aligned text ends there; centred text centres.
    const float ax = align == tw::TextHAlignment::Left    ? 0.0f
                     : align == tw::TextHAlignment::Right ? 1.0f
                                                          : 0.5f;
    label->setAnchorPoint({ax, 0.5f});
    parent->addChild(label, 2);
    return label.get();
}

tw::Sprite* GrownUpsCorner::addButton(tw::Node* parent, const std::string& text, tw::Vec2 at,
                                      float width) {
    const float sx = layoutSx(), sy = layoutSy();
    auto button = tw::Sprite::create(kButton);
    const tw::Size natural = button->contentSize();
    const float wide = natural.width > 0 ? width / natural.width : 1.0f;
    button->setScale(wide * sx, sy);
    button->setPosition(at.x * sx, at.y * sy);
    button->setColor(kTabOther);
    parent->addChild(button, 1);
    auto label = tw::Label::createWithTTF(text, kFont, kTextSize);
    label->setColor(kButtonInk);
    // The label sits in the button's own units, so undo the button's stretch.
    label->setScale(1.0f / wide, 1.0f);
    label->setPosition(natural.width / 2, natural.height / 2);
    button->addChild(label, 1);
    return button.get();
}

void GrownUpsCorner::showPage(Page page) {
    closeConfirm();
    page_ = page;
    if (pageNode) pageNode->removeFromParent();
    auto node = tw::Node::create();
    addChild(node, 10);
    pageNode = node.get();
    gameLabels.fill(nullptr);
    levelLabels.fill(nullptr);
    progressBars.fill(nullptr);
    startOverButtons.fill(nullptr);
    switchButtons.fill(nullptr);
    switchLabels.fill(nullptr);
    aboutLabel = aboutPageLabel = nullptr;
    prevButton = nextButton = nullptr;
    for (int t = 0; t < 3; ++t) {
        tabButtons[t]->setColor(t == static_cast<int>(page) ? kTabChosen : kTabOther);
    }
    switch (page) {
        case Page::Progress:
            buildProgress();
            break;
        case Page::Settings:
            buildSettings();
            break;
        case Page::About:
            buildAbout();
            break;
    }
}

float GrownUpsCorner::progressRowY(int row, int rows) {
    // Rows keep their full spacing while they fit and close up evenly when the list grows.
    const float step =
        rows < 2 ? kRowStep : std::min(kRowStep, (kFirstRowY - kLowestRowY) / (rows - 1));
    return kFirstRowY - step * row;
}

void GrownUpsCorner::buildProgress() {
    const float sx = layoutSx(), sy = layoutSy();
    const tw::KeyValueStore& store = tw::engine().store();
    for (int g = 0; g < kGameCount; ++g) {
        const float y = progressRowY(g, kGameCount);
        const GameProgress p = gameProgress(g, store);
        gameLabels[g] = addText(pageNode, gameDisplayName(g), kTextSize, {kLeft, y + 28}, 0,
                                tw::TextHAlignment::Left);
        levelLabels[g] = addText(pageNode, levelText(p), kTextSize, {kRight, y + 28}, 0,
                                 tw::TextHAlignment::Right);
        if (p.levelCount > 0) {
            auto back = tw::Sprite::create(kBar);
            const tw::Size natural = back->contentSize();
            const float wide = natural.width > 0 ? kBarWidth / natural.width : 1.0f;
            back->setAnchorPoint({0.0f, 0.5f});
            back->setPosition(kLeft * sx, (y - 30) * sy);
            back->setScale(wide * sx, sy);
            back->setColor(kBarBack);
            pageNode->addChild(back, 1);
            // The share of the game's levels that lie behind the child.
            const float share = static_cast<float>(p.level - 1) / static_cast<float>(p.levelCount);
            auto fill = tw::Sprite::create(kBar);
            fill->setAnchorPoint({0.0f, 0.5f});
            fill->setPosition(kLeft * sx, (y - 30) * sy);
            fill->setScale(wide * share * sx, sy);
            fill->setColor(kBarFill);
            pageNode->addChild(fill, 2);
            progressBars[g] = fill.get();
        } else {
            addText(pageNode, "every level is new", kTextSize, {kLeft, y - 30}, 0,
                    tw::TextHAlignment::Left);
        }
        startOverButtons[g] = addButton(pageNode, "Start over", {kButtonX, y - 30}, kButtonWidth);
        startOverButtons[g]->setColor(kStartOver);
    }
}

void GrownUpsCorner::buildSettings() {
    for (int i = 0; i < kSettingCount; ++i) {
        const float y = kFirstRowY - 140 * i;
        addText(pageNode, kSettingNames[i], kTextSize, {kLeft, y}, 0, tw::TextHAlignment::Left);
        const bool on = settingOn(i);
        switchButtons[i] = addButton(pageNode, on ? "On" : "Off", {kButtonX, y}, kButtonWidth);
        switchButtons[i]->setColor(on ? kOn : kOff);
        switchLabels[i] = dynamic_cast<tw::Label*>(switchButtons[i]->children().front().get());
    }
    addText(pageNode,
            "Music and spoken words play only while the sound effects are on. The sound "
            "button of the main menu and of every game switches the sound effects alone: "
            "music or words switched off here stay off.",
            kTextSize, {kLeft, kFirstRowY - 140 * kSettingCount - 40}, kTextWidth,
            tw::TextHAlignment::Left);
}

void GrownUpsCorner::loadAboutPages() {
    if (!aboutPages_.empty()) return;
    aboutPages_ = paginateText(cornerCreditsText(), kFont, kTextSize, kTextWidth, kAboutLines);
    const std::string path = tw::engine().textures().assetsDir() + "/" + kLicencesFile;
    std::string text;
    if (tw::readRegularFile(path, tw::kTextAssetMaxBytes, text) != tw::ReadStatus::Ok) {
        tw::engine().log().warn(tw::Warning::MissingTextFile, kLicencesFile);
        aboutPages_.push_back("The licence texts are missing from this copy of the game.");
        return;
    }
    for (std::string& page : paginateText(text, kFont, kTextSize, kTextWidth, kAboutLines)) {
        aboutPages_.push_back(std::move(page));
    }
}

void GrownUpsCorner::buildAbout() {
    loadAboutPages();
    const float sx = layoutSx(), sy = layoutSy();
    aboutLabel =
        addText(pageNode, "", kTextSize, {kLeft, kAboutTop}, kTextWidth, tw::TextHAlignment::Left);
    aboutLabel->setAnchorPoint({0.0f, 1.0f});
    aboutPageLabel =
        addText(pageNode, "", kTextSize, {384, kAboutFooterY}, 0, tw::TextHAlignment::Center);
    auto prev = tw::Sprite::create("pre_btn.png");
    prev->setScale(sx, sy);
    prev->setPosition(80 * sx, kAboutFooterY * sy);
    pageNode->addChild(prev, 2);
    prevButton = prev.get();
    auto next = tw::Sprite::create("next_btn.png");
    next->setScale(sx, sy);
    next->setPosition(688 * sx, kAboutFooterY * sy);
    pageNode->addChild(next, 2);
    nextButton = next.get();
    showAboutPage(0);
}

void GrownUpsCorner::showAboutPage(int index) {
    const int count = static_cast<int>(aboutPages_.size());
    if (count == 0 || !aboutLabel) return;
    aboutIndex_ = index < 0 ? 0 : (index >= count ? count - 1 : index);
    aboutLabel->setString(aboutPages_[static_cast<size_t>(aboutIndex_)]);
    aboutPageLabel->setString(std::to_string(aboutIndex_ + 1) + " / " + std::to_string(count));
    prevButton->setOpacity(aboutIndex_ > 0 ? kOpacityFree : kOpacityDisabled);
    nextButton->setOpacity(aboutIndex_ + 1 < count ? kOpacityFree : kOpacityDisabled);
}

void GrownUpsCorner::openConfirm(int game) {
    closeConfirm();
    confirmGame_ = game;
    const tw::Size win = layoutWinSize();
    const float sx = layoutSx(), sy = layoutSy();
    auto node = tw::Node::create();
    addChild(node, kConfirmZ);
    confirmNode = node.get();
    auto veil = tw::Sprite::create("bg_blank.png");
    veil->setPosition(win.width / 2, win.height / 2);
    veil->setScale(sx, 2 * sy);
    node->addChild(veil, 0);
    auto box = tw::Sprite::create("gate_panel.png");
    box->setPosition(384 * sx, 520 * sy);
    box->setScale(sx, 0.6f * sy);
    node->addChild(box, 1);
    tw::Label* ask = addText(
        node.get(), std::string("Start ") + gameDisplayName(game) + " over from its first level?",
        kTextSize + 4, {384, 610}, 560, tw::TextHAlignment::Center);
    ask->setColor(kWarn);
    yesButton = addButton(node.get(), "Yes", {250, 420}, 200);
    noButton = addButton(node.get(), "No", {518, 420}, 200);
    yesButton->setColor(kWarn);
    noButton->setColor(kTabOther);
}

void GrownUpsCorner::closeConfirm() {
    if (confirmNode) confirmNode->removeFromParent();
    confirmNode = nullptr;
    yesButton = noButton = nullptr;
    confirmGame_ = -1;
}

void GrownUpsCorner::toggleSetting(int which) {
    const bool on = !settingOn(which);
    switch (which) {
        case 0:
            setEffectsOn(on);
            break;
        case 1:
            setMusicOn(on);
            break;
        default:
            setVoiceOn(on);
            break;
    }
    // Heard only once the effects are on, like the sound buttons.
    playTapSound();
    switchButtons[which]->setColor(settingOn(which) ? kOn : kOff);
    switchLabels[which]->setString(settingOn(which) ? "On" : "Off");
}

void GrownUpsCorner::backToMenu(bool fade) {
    leaving_ = true;
    tw::Director& director = tw::engine().director();
    if (fade) {
        director.replaceSceneWithFade(kSceneFadeSeconds, MainScreen::createScene());
    } else {
        director.replaceScene(MainScreen::createScene());
    }
}

bool GrownUpsCorner::onTouchBegan(const tw::Touch& touch) {
    storeLocation(*this, touch);
    if (leaving_) return true;
    if (confirmGame_ >= 0) {
        if (hits(yesButton)) {
            playTapSound();
            startGameOver(confirmGame_, tw::engine().store());
            showPage(Page::Progress);
        } else if (hits(noButton)) {
            playTapSound();
            closeConfirm();
        }
        return true;
    }
    if (hits(backButton)) {
        playTapSound();
        backToMenu(true);
        return true;
    }
    for (int t = 0; t < 3; ++t) {
        if (hits(tabButtons[t])) {
            playTapSound();
            showPage(static_cast<Page>(t));
            return true;
        }
    }
    for (int g = 0; g < kGameCount; ++g) {
        if (hits(startOverButtons[g])) {
            playTapSound();
            openConfirm(g);
            return true;
        }
    }
    for (int i = 0; i < kSettingCount; ++i) {
        if (hits(switchButtons[i])) {
            toggleSetting(i);
            return true;
        }
    }
    if (hits(prevButton) && aboutIndex_ > 0) {
        playTapSound();
        showAboutPage(aboutIndex_ - 1);
    } else if (hits(nextButton) && aboutIndex_ + 1 < static_cast<int>(aboutPages_.size())) {
        playTapSound();
        showAboutPage(aboutIndex_ + 1);
    }
    return true;
}

void GrownUpsCorner::onTouchMoved(const tw::Touch& touch) { storeLocation(*this, touch); }
void GrownUpsCorner::onTouchEnded(const tw::Touch& touch) { storeLocation(*this, touch); }

void GrownUpsCorner::onKeyReleased(int keyCode) {
    if (keyCode != tw::kKeyBack || leaving_) return;
    if (confirmGame_ >= 0) {
        closeConfirm();
        return;
    }
    backToMenu(false);
}
