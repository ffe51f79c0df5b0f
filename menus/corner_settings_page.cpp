/*
 * Shows the sound switches, a wrapped note, and the mode and pace of switch scanning, and changes
 * each of them by touch. The on/off rows come from one table whose order gives the row on screen
 * and the index of its button and label. Every change follows the same path: write the setting,
 * play the tap sound, then read the setting back to redraw its button or label. No setting is
 * cached in the page, so what is drawn follows what the getters return.
 */
#include "menus/corner_settings_page.h"

#include <algorithm>

#include "app/button_feel.h"
#include "app/children.h"
#include "app/game_state.h"
#include "app/layout.h"
#include "app/sound_settings.h"
#include "app/switch_settings.h"
#include "app/texts.h"

namespace {
using namespace corner;

constexpr float kRowStep = 140;
constexpr float kSwitchRowY = 240;
constexpr float kPaceRowY = 130;
constexpr float kPaceButtonWidth = 80;
constexpr float kShorterX = 504;
constexpr float kLongerX = 704;

// Off leaves the switch and shares the last return, which also gives any value outside the three a
// text.
std::string modeText(tw::ScanMode mode) {
    switch (mode) {
        case tw::ScanMode::OneSwitch:
            return text("corner.switches.one");
        case tw::ScanMode::TwoSwitch:
            return text("corner.switches.two");
        case tw::ScanMode::Off:
            break;
    }
    return text("corner.off");
}

// The mode button shows each of the three in turn; its letters are sized for the widest.
std::string widestModeText() {
    std::string widest;
    for (tw::ScanMode mode :
         {tw::ScanMode::Off, tw::ScanMode::OneSwitch, tw::ScanMode::TwoSwitch}) {
        const std::string t = modeText(mode);
        if (t.size() > widest.size()) widest = t;
    }
    return widest;
}
const tw::Color3B kOn{67, 160, 71};
const tw::Color3B kOff{158, 158, 158};

// The effects key goes through playerKey() and the music key is used as it is, so the two reads
// are not interchangeable.
bool effectsOn() { return tw::engine().store().getBool(playerKey(kKeySFXOnOff)); }
bool musicOn() { return tw::engine().store().getBool(kKeyMusicOnOff); }

}  // namespace

// Each row holds a text key, a getter and a setter. A row added here gets its button, label and
// touch handling from the loops below, but it also moves the note down by kRowStep, towards the
// fixed switch rows.
const std::vector<CornerSettingsPage::Setting>& CornerSettingsPage::settings() {
    static const std::vector<Setting> rows = {
        {"corner.setting.effects", effectsOn, setEffectsOn},
        {"corner.setting.music", musicOn, setMusicOn},
        {"corner.setting.voice", isVoiceOn, setVoiceOn},
    };
    return rows;
}

void CornerSettingsPage::build(tw::Node* parent) {
    const std::vector<Setting>& rows = settings();
    switchButtons.assign(rows.size(), nullptr);
    switchLabels.assign(rows.size(), nullptr);
    for (size_t i = 0; i < rows.size(); ++i) {
        const float y = kFirstRowY - kRowStep * static_cast<float>(i);
        addText(parent, text(rows[i].name), kTextSize, {kLeft, y}, 0, tw::TextHAlignment::Left);
        const bool on = rows[i].isOn();
        // Its letters fit both of the words it shows in turn.
        const std::string onText = text("corner.on"), offText = text("corner.off");
        switchButtons[i] = addButton(parent, on ? onText : offText, {kButtonX, y}, kButtonWidth,
                                     on ? offText : onText);
        switchButtons[i]->setColor(on ? kOn : kOff);
        // Relies on addButton() adding the label as the button's first child. toggle() later
        // writes through this pointer.
        switchLabels[i] = dynamic_cast<tw::Label*>(switchButtons[i]->children().front().get());
    }
    // Centred between the last row and the switch rows, so a longer note may take smaller
    // letters rather than reach into the buttons above or below it.
    const float noteY = kFirstRowY - kRowStep * static_cast<float>(rows.size()) - 40;
    // With three rows the last button is centred at 620 and the note at 440, while the switch row
    // is at 240. If a button reaches h units above and below its centre, the gaps are 180 - h and
    // 200 - h. The note grows both ways from its middle, so it may be twice the smaller gap in
    // height. Dividing by layoutSy() turns the box back into design units; back() needs at least
    // one row.
    const tw::Rect lastButton = switchButtons.back()->boundingBox();
    const float halfButton = lastButton.size.height / 2 / layoutSy();
    const float room =
        2 * std::min(lastButton.minY() / layoutSy() - noteY, noteY - (kSwitchRowY + halfButton));
    const std::string note = text("corner.settings_note");
    addText(parent, note, fittingWrappedFontSize(note, kFont, kTextSize, kTextWidth, room),
            {kLeft, noteY}, kTextWidth, tw::TextHAlignment::Left);

    addText(parent, text("corner.setting.switches"), kTextSize, {kLeft, kSwitchRowY}, 0,
            tw::TextHAlignment::Left);
    // The text given here is only a first filling, replaced by showSwitchSettings() at the end of
    // build(). The widest mode text is passed so that later modes fit without resizing the
    // letters.
    switchModeButton = addButton(parent, text("corner.off"), {kButtonX, kSwitchRowY}, kButtonWidth,
                                 widestModeText());
    addText(parent, text("corner.setting.pace"), kTextSize, {kLeft, kPaceRowY}, 0,
            tw::TextHAlignment::Left);
    shorterButton = addButton(parent, "-", {kShorterX, kPaceRowY}, kPaceButtonWidth);
    // Sits at 604, midway between the two buttons, whose inner edges at 544 and 664 leave 120
    // units for the number.
    paceLabel = addText(parent, "", kTextSize, {(kShorterX + kLongerX) / 2, kPaceRowY}, 0,
                        tw::TextHAlignment::Center);
    longerButton = addButton(parent, "+", {kLongerX, kPaceRowY}, kPaceButtonWidth);
    // Must come last, since it writes to the mode button and the pace label without checking that
    // they exist.
    showSwitchSettings();
}

void CornerSettingsPage::showSwitchSettings() {
    const tw::ScanMode mode = storedSwitchMode();
    // Grey stands for Off, and both scanning modes share the green of a switch that is on.
    switchModeButton->setColor(mode == tw::ScanMode::Off ? kOff : kOn);
    if (auto* label = dynamic_cast<tw::Label*>(switchModeButton->children().front().get())) {
        label->setString(modeText(mode));
    }
    // The pace is a whole number of tenths, split by hand to keep one decimal: 15 shows as 1.5, 20
    // as 2.0 and 8 as 0.8.
    const int tenths = storedSwitchTenths();
    paceLabel->setString(
        textWith("corner.pace", {std::to_string(tenths / 10) + "." + std::to_string(tenths % 10)}));
}

void CornerSettingsPage::nextSwitchMode() {
    const tw::ScanMode mode = storedSwitchMode();
    // Steps from Off to one switch, to two switches and back to Off, starting from the stored mode
    // rather than from what the button shows.
    setSwitchMode(mode == tw::ScanMode::Off         ? tw::ScanMode::OneSwitch
                  : mode == tw::ScanMode::OneSwitch ? tw::ScanMode::TwoSwitch
                                                    : tw::ScanMode::Off);
    playTapSound();
    showSwitchSettings();
}

void CornerSettingsPage::changePace(int tenths) {
    // `tenths` is a signed step added to the stored pace. The label is then read back from the
    // store, so it shows the value setSwitchTenths() left there, not the sum worked out here.
    setSwitchTenths(storedSwitchTenths() + tenths);
    playTapSound();
    showSwitchSettings();
}

// `row` indexes the settings table and the built buttons alike, so the page must be built when
// this runs.
void CornerSettingsPage::toggle(size_t row) {
    const Setting& setting = settings()[row];
    setting.setOn(!setting.isOn());
    // Heard only once the effects are on, like the sound buttons.
    playTapSound();
    // Asks the getter again instead of assuming the flip worked, so the colour and the word match
    // the setting as it now stands.
    const bool on = setting.isOn();
    switchButtons[row]->setColor(on ? kOn : kOff);
    switchLabels[row]->setString(text(on ? "corner.on" : "corner.off"));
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
        // The minus button lowers the number of tenths and the plus button raises it, by the same
        // step.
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
    // The order is top to bottom, then left to right in the pace row. After forget() the entries
    // are null, so ask for the list only while the page is built.
    std::vector<tw::Node*> nodes(switchButtons.begin(), switchButtons.end());
    for (tw::Node* node :
         {static_cast<tw::Node*>(switchModeButton), static_cast<tw::Node*>(shorterButton),
          static_cast<tw::Node*>(longerButton)}) {
        nodes.push_back(node);
    }
    return nodes;
}

void CornerSettingsPage::forget() {
    // With null entries hits() is false, so a touch after this changes no setting. The next
    // build() sizes and fills the vectors again.
    switchButtons.assign(switchButtons.size(), nullptr);
    switchLabels.assign(switchLabels.size(), nullptr);
    switchModeButton = shorterButton = longerButton = nullptr;
    paceLabel = nullptr;
}
