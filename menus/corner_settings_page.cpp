#include "menus/corner_settings_page.h"

#include "app/button_feel.h"
#include "app/children.h"
#include "app/game_state.h"
#include "app/sound_settings.h"
#include "app/switch_settings.h"

namespace {
using namespace corner;

constexpr float kRowStep = 140;
constexpr float kSwitchRowY = 240;
constexpr float kPaceRowY = 130;
constexpr float kPaceButtonWidth = 80;
constexpr float kShorterX = 504;
constexpr float kLongerX = 704;

const char* modeText(tw::ScanMode mode) {
    switch (mode) {
        case tw::ScanMode::OneSwitch:
            return "One";
        case tw::ScanMode::TwoSwitch:
            return "Two";
        case tw::ScanMode::Off:
            break;
    }
    return "Off";
}
const tw::Color3B kOn{67, 160, 71};
const tw::Color3B kOff{158, 158, 158};

bool effectsOn() { return tw::engine().store().getBool(playerKey(kKeySFXOnOff)); }
bool musicOn() { return tw::engine().store().getBool(kKeyMusicOnOff); }

}  // namespace

const std::vector<CornerSettingsPage::Setting>& CornerSettingsPage::settings() {
    static const std::vector<Setting> rows = {
        {"Sound effects", effectsOn, setEffectsOn},
        {"Music", musicOn, setMusicOn},
        {"Spoken words", isVoiceOn, setVoiceOn},
    };
    return rows;
}

void CornerSettingsPage::build(tw::Node* parent) {
    const std::vector<Setting>& rows = settings();
    switchButtons.assign(rows.size(), nullptr);
    switchLabels.assign(rows.size(), nullptr);
    for (size_t i = 0; i < rows.size(); ++i) {
        const float y = kFirstRowY - kRowStep * static_cast<float>(i);
        addText(parent, rows[i].name, kTextSize, {kLeft, y}, 0, tw::TextHAlignment::Left);
        const bool on = rows[i].isOn();
        switchButtons[i] = addButton(parent, on ? "On" : "Off", {kButtonX, y}, kButtonWidth);
        switchButtons[i]->setColor(on ? kOn : kOff);
        switchLabels[i] = dynamic_cast<tw::Label*>(switchButtons[i]->children().front().get());
    }
    addText(parent,
            "Music and spoken words play only while the sound effects are on. The sound "
            "button of the main menu and of every game switches the sound effects alone: "
            "music or words switched off here stay off.",
            kTextSize, {kLeft, kFirstRowY - kRowStep * static_cast<float>(rows.size()) - 40},
            kTextWidth, tw::TextHAlignment::Left);

    addText(parent, "Play by switches", kTextSize, {kLeft, kSwitchRowY}, 0,
            tw::TextHAlignment::Left);
    switchModeButton = addButton(parent, "Off", {kButtonX, kSwitchRowY}, kButtonWidth);
    addText(parent, "Switch pace", kTextSize, {kLeft, kPaceRowY}, 0, tw::TextHAlignment::Left);
    shorterButton = addButton(parent, "-", {kShorterX, kPaceRowY}, kPaceButtonWidth);
    paceLabel = addText(parent, "", kTextSize, {(kShorterX + kLongerX) / 2, kPaceRowY}, 0,
                        tw::TextHAlignment::Center);
    longerButton = addButton(parent, "+", {kLongerX, kPaceRowY}, kPaceButtonWidth);
    showSwitchSettings();
}

void CornerSettingsPage::showSwitchSettings() {
    const tw::ScanMode mode = storedSwitchMode();
    switchModeButton->setColor(mode == tw::ScanMode::Off ? kOff : kOn);
    if (auto* label = dynamic_cast<tw::Label*>(switchModeButton->children().front().get())) {
        label->setString(modeText(mode));
    }
    const int tenths = storedSwitchTenths();
    paceLabel->setString(std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " s");
}

void CornerSettingsPage::nextSwitchMode() {
    const tw::ScanMode mode = storedSwitchMode();
    setSwitchMode(mode == tw::ScanMode::Off         ? tw::ScanMode::OneSwitch
                  : mode == tw::ScanMode::OneSwitch ? tw::ScanMode::TwoSwitch
                                                    : tw::ScanMode::Off);
    playTapSound();
    showSwitchSettings();
}

void CornerSettingsPage::changePace(int tenths) {
    setSwitchTenths(storedSwitchTenths() + tenths);
    playTapSound();
    showSwitchSettings();
}

void CornerSettingsPage::toggle(size_t row) {
    const Setting& setting = settings()[row];
    setting.setOn(!setting.isOn());
    // Heard only once the effects are on, like the sound buttons.
    playTapSound();
    const bool on = setting.isOn();
    switchButtons[row]->setColor(on ? kOn : kOff);
    switchLabels[row]->setString(on ? "On" : "Off");
}

bool CornerSettingsPage::touchBegan() {
    for (size_t i = 0; i < switchButtons.size(); ++i) {
        if (hits(switchButtons[i])) {
            toggle(i);
            return true;
        }
    }
    if (hits(switchModeButton)) {
        nextSwitchMode();
        return true;
    }
    if (hits(shorterButton)) {
        changePace(-kPaceStepTenths);
        return true;
    }
    if (hits(longerButton)) {
        changePace(kPaceStepTenths);
        return true;
    }
    return false;
}

std::vector<tw::Node*> CornerSettingsPage::buttons() const {
    std::vector<tw::Node*> nodes(switchButtons.begin(), switchButtons.end());
    for (tw::Node* node :
         {static_cast<tw::Node*>(switchModeButton), static_cast<tw::Node*>(shorterButton),
          static_cast<tw::Node*>(longerButton)}) {
        nodes.push_back(node);
    }
    return nodes;
}

void CornerSettingsPage::forget() {
    switchButtons.assign(switchButtons.size(), nullptr);
    switchLabels.assign(switchLabels.size(), nullptr);
    switchModeButton = shorterButton = longerButton = nullptr;
    paceLabel = nullptr;
}
