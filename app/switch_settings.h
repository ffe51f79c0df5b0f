// Play by switches: the mode ("SwitchMode": 0 keys and controller only, 1 one switch, 2 two
// switches; missing means 0) and the pace of the one-switch scan in tenths of a second
// ("SwitchTenths": 10 to 40, missing means 20). The grown-ups' corner sets them; the launch
// hands them to the engine's focus ring.
#pragma once

#include "engine/core/focus_manager.h"

constexpr const char* kKeySwitchMode = "SwitchMode";
constexpr const char* kKeySwitchTenths = "SwitchTenths";
constexpr int kDefaultSwitchTenths = 20;
constexpr int kMinSwitchTenths = 10;
constexpr int kMaxSwitchTenths = 40;

// The stored mode and pace, read leniently: an unknown mode is off, a pace out of range is
// brought into it.
tw::ScanMode storedSwitchMode();
int storedSwitchTenths();
// Stores one setting (and saves), then gives both to the focus ring.
void setSwitchMode(tw::ScanMode mode);
void setSwitchTenths(int tenths);
// Gives the stored settings to the focus ring (at launch).
void applySwitchSettings();
