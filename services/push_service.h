// Stand-in for the push-notification plug-in: the game only makes the launch calls, in order,
// and nothing comes back. Each call shows in the event log as "service push CALL".
#pragma once

class PushNotificationService {
public:
    static void init();
    static void setSubscription(bool on);
    // Asks for the device's subscription identifiers; the answer is not consumed.
    static void idsAvailable();
    // Whether alerts are shown for notifications arriving while the app is in front.
    static void enableInAppAlerts(bool on);
    static void promptLocation();
};
