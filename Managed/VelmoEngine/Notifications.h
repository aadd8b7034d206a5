#pragma once
// VelmoEngine.LocalNotification and VelmoEngine.NotificationServices:
// scripts schedule local notifications (a message, optionally with a sound,
// shown at a given time) and register the kinds of local and remote
// notification the application wants. All the work is done by internal
// calls on the platform layer.
#include "Platform/Nabrix/Corlib/Corlib.h"
#include "Platform/Nabrix/Corlib/DateTime.h"

namespace VelmoEngine
{
enum class LocalNotificationType : int32_t
{
    None = 0,
    Badge = 1,
    Sound = 2,
    Alert = 4,
};

enum class RemoteNotificationType : int32_t
{
    None = 0,
    Badge = 1,
    Sound = 2,
    Alert = 4,
};

struct LocalNotification : System::Object
{
    NABRIX_CLASS_BODY(LocalNotification);
    void* m_NativeNotification; // the platform notification; null after Destroy
    // The ticks of 1 January 2001 UTC, the platform's reference date.
    static int64_t m_NSReferenceDateTicks;

    void Ctor();
    void set_fireDate(System::DateTime value);
    void set_alertBody(System::String* value);
    void set_soundName(System::String* value);
    void Finalize();

    void InitWrapper();
    // Seconds after 1 January 2001 UTC.
    void SetFireDate(double dt);
    void Destroy();
};

struct NotificationServices : System::Object
{
    NABRIX_CLASS_BODY(NotificationServices);
    static void ScheduleLocalNotification(LocalNotification* notification);
    static void CancelAllLocalNotifications();
    static void RegisterForLocalNotificationTypes(LocalNotificationType notificationTypes);
    static void RegisterForRemoteNotificationTypes(RemoteNotificationType notificationTypes);
};
} // namespace VelmoEngine

NABRIX_DECLARE_ENUM(VelmoEngine::LocalNotificationType);
NABRIX_DECLARE_ENUM(VelmoEngine::RemoteNotificationType);
