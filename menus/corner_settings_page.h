// The corner's settings page: one row per sound setting (effects, music, spoken words), each an
// "On"/"Off" switch that writes its store key, and a note on how they play together.
#pragma once

#include <vector>

#include "menus/corner_page.h"

class CornerSettingsPage : public CornerPage {
public:
    struct Setting {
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

private:
    void toggle(size_t row);
};
