#pragma once
// A local notification as the application schedules it: a message (and a
// sound) the system shows at a moment given in seconds since 1 January 2001
// UTC, the platform's reference date. Unset texts are absent, not empty.
#include <optional>
#include <string>

struct UILocalNotification
{
    std::optional<double> fireDate;
    std::optional<std::string> alertBody;
    std::optional<std::string> soundName;
};

// The notification types a registration asks for (bit set).
enum UIUserNotificationType : unsigned
{
    UIUserNotificationTypeNone = 0,
    UIUserNotificationTypeBadge = 1,
    UIUserNotificationTypeSound = 2,
    UIUserNotificationTypeAlert = 4,
};
