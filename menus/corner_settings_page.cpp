#include "menus/corner_settings_page.h"

#include "app/button_feel.h"
#include "app/children.h"
#include "app/game_state.h"
#include "app/sound_settings.h"

namespace {
using namespace corner;

constexpr float kRowStep = 140;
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
    return false;
}

std::vector<tw::Node*> CornerSettingsPage::buttons() const {
    return {switchButtons.begin(), switchButtons.end()};
}

void CornerSettingsPage::forget() {
    switchButtons.assign(switchButtons.size(), nullptr);
    switchLabels.assign(switchLabels.size(), nullptr);
}
