#pragma once
// Local and remote notifications on the platform layer: scripts' local
// notifications are platform notification objects behind opaque handles,
// scheduled, cancelled and registered through the application; in the other
// direction the application controller hands over received notifications,
// the remote device token and registration failures, which are kept in the
// notification store for scripts. Main thread only.
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSError.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct UILocalNotification;

// The scripting API's notification types (LocalNotificationType and
// RemoteNotificationType): the platform's values.
enum NotificationTypeBits : int32_t
{
    kNotificationTypeNone = 0,
    kNotificationTypeBadge = 1,
    kNotificationTypeSound = 2,
    kNotificationTypeAlert = 4,
};

// Null when the platform has no local notifications.
UILocalNotification* CreateLocalNotification();
void ReleaseLocalNotification(UILocalNotification*& handle);
// Seconds since 1 January 2001 UTC.
void SetNotificationFireDate(UILocalNotification* handle, double seconds);
// UTF-8 text; null clears the value.
void SetNotificationAlertBody(UILocalNotification* handle, const char* text);
void SetNotificationSoundName(UILocalNotification* handle, const char* text);
void ScheduleNotification(UILocalNotification* handle);
void CancelAllNotifications();
void RegisterLocalNotificationTypes(int32_t types);
void RegisterRemoteNotificationTypes(int32_t types);

// A remote notification's payload as scripts would read it.
struct RemoteNotificationRecord
{
    std::string alertBody;
    bool showView = true;
    int32_t badge = 0;
    std::string soundName;
    // The payload's other top-level entries; absent when there were none.
    std::optional<NSDictionary> userInfo;
};

// Incoming, from the engine's entry points.
void KeepReceivedLocalNotification(const UILocalNotification& notification);
void KeepReceivedRemoteNotification(const NSDictionary& payload);
void KeepRemoteDeviceToken(const NSData& token);
void KeepRemoteRegistrationError(const NSError* error);

// What the store holds, and the registered types (-1: never registered).
struct NotificationStore
{
    std::vector<UILocalNotification> localNotifications;
    std::vector<RemoteNotificationRecord> remoteNotifications;
    std::optional<NSData> deviceToken;
    std::string registrationError;
};
const NotificationStore& GetNotificationStore();
int32_t GetRegisteredLocalNotificationTypes();
int32_t GetRegisteredRemoteNotificationTypes();
