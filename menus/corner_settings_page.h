// The corner's settings page: one row per sound setting (effects, music, spoken words), each an
// "On"/"Off" switch that writes its store key, and a note on how they play together; below it
// play by switches ("Off", "One", "Two"; app/switch_settings.h) and the pace of the one-switch
// scan, 1.0 to 4.0 s in steps of 0.5 s.
#pragma once

#include <vector>

#include "menus/corner_page.h"

class CornerSettingsPage : public CornerPage {
public:
    struct Setting {
        // The key of the row's name in the language's texts.
        const char* name;
        bool (*isOn)();
        void (*setOn)(bool on);
    };
    // The rows, top to bottom: effects, music, voice.
    static const std::vector<Setting>& settings();

    void build(tw::Node* parent) override;
    bool touchBegan() override;
    std::vector<tw::Node*> buttons() const override;
    void forget() override;

    // By row of settings().
    std::vector<tw::Sprite*> switchButtons;
    std::vector<tw::Label*> switchLabels;
    tw::Sprite* switchModeButton = nullptr;
    tw::Sprite* shorterButton = nullptr;
    tw::Sprite* longerButton = nullptr;
    tw::Label* paceLabel = nullptr;

    static constexpr int kPaceStepTenths = 5;

private:
    void toggle(size_t row);
    void nextSwitchMode();
    void changePace(int tenths);
    void showSwitchSettings();
};
