/*
 * Carries the switch-play settings between the store and the focus ring. Each setter saves its
 * value, then passes both settings on as read back from the store, so a change takes effect at
 * once.
 */
#include "app/switch_settings.h"

#include <algorithm>

#include "engine/core/engine.h"

tw::ScanMode storedSwitchMode() {
    switch (tw::engine().store().getInt(kKeySwitchMode, 0)) {
        case 1:
            return tw::ScanMode::OneSwitch;
        case 2:
            return tw::ScanMode::TwoSwitch;
        default:
            return tw::ScanMode::Off;
    }
}

int storedSwitchTenths() {
    const int tenths = tw::engine().store().getInt(kKeySwitchTenths, kDefaultSwitchTenths);
    // A stored 55 gives 40 and a stored 3 gives 10.
    return std::clamp(tenths, kMinSwitchTenths, kMaxSwitchTenths);
}

void applySwitchSettings() {
    // Dividing by 10.0 keeps the fraction: 25 tenths become 2.5 seconds, not 2.
    tw::engine().director().focus().setScanMode(storedSwitchMode(), storedSwitchTenths() / 10.0);
}

void setSwitchMode(tw::ScanMode mode) {
    tw::KeyValueStore& store = tw::engine().store();
    // These numbers must match the cases in storedSwitchMode.
    store.setInt(kKeySwitchMode, mode == tw::ScanMode::OneSwitch   ? 1
                                 : mode == tw::ScanMode::TwoSwitch ? 2
                                                                   : 0);
    store.save();
    applySwitchSettings();
}

void setSwitchTenths(int tenths) {
    tw::KeyValueStore& store = tw::engine().store();
    store.setInt(kKeySwitchTenths, std::clamp(tenths, kMinSwitchTenths, kMaxSwitchTenths));
    store.save();
    applySwitchSettings();
}
