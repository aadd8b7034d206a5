// The internal calls of VelmoEngine.LocalNotification and
// NotificationServices: each managed notification owns one platform
// notification, released when the script object is finalized.
#include "Runtime/Platform/iOS/Notifications.h"
#include "Runtime/Scripting/InternalCallList.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <string>

namespace
{
// The managed object: header, then m_NativeNotification.
struct ManagedNotification
{
    // This and the next field only take up the space of the object header, so that the following
    // pointer lands at the right place: offset 16 on a 64-bit build, 8 on a 32-bit one. Nothing
    // here reads them.
    void* klass;
    void* monitor;
    // Read and written by position, not by a field lookup, so the managed class must keep this as
    // its first field. InitWrapper fills it and Destroy releases it.
    UILocalNotification* m_NativeNotification;
};

// A null script object gives a null notification instead of an exception; the setters pass that on
// to the platform functions.
UILocalNotification* NotificationOf(ScriptingObjectPtr self)
{
    return self != nullptr ? reinterpret_cast<ManagedNotification*>(self)->m_NativeNotification : nullptr;
}

// Must run once for each object, before the setters. It stores the new notification without
// looking at what the field held.
void LocalNotification_CUSTOM_InitWrapper(ScriptingObjectPtr self)
{
    if (self != nullptr)
        reinterpret_cast<ManagedNotification*>(self)->m_NativeNotification = CreateLocalNotification();
}

void LocalNotification_CUSTOM_SetFireDate(ScriptingObjectPtr self, double seconds)
{
    SetNotificationFireDate(NotificationOf(self), seconds);
}

void LocalNotification_CUSTOM_set_alertBody(ScriptingObjectPtr self, ScriptingStringPtr value)
{
    // The copy is a named local so that the c_str() pointer below stays valid through the call.
    const std::string text = value != nullptr ? ScriptingStringToUtf8(value) : std::string();
    // The null test is repeated because an empty std::string cannot stand for null: a null value
    // reaches the platform as nullptr, while "" arrives as an empty string.
    SetNotificationAlertBody(NotificationOf(self), value != nullptr ? text.c_str() : nullptr);
}

void LocalNotification_CUSTOM_set_soundName(ScriptingObjectPtr self, ScriptingStringPtr value)
{
    const std::string text = value != nullptr ? ScriptingStringToUtf8(value) : std::string();
    // Null and empty sound names are kept apart in the same way as for the alert body.
    SetNotificationSoundName(NotificationOf(self), value != nullptr ? text.c_str() : nullptr);
}

// The field keeps its old value after the release, so this has to be the last use of the object's
// notification.
void LocalNotification_CUSTOM_Destroy(ScriptingObjectPtr self)
{
    if (self != nullptr)
        ReleaseLocalNotification(reinterpret_cast<ManagedNotification*>(self)->m_NativeNotification);
}

void NotificationServices_CUSTOM_ScheduleLocalNotification(ScriptingObjectPtr notification)
{
    // Scheduling raises an exception for a null notification, whereas the setters above let a null
    // object through. The test looks at the script object only, not at the native pointer inside
    // it.
    if (notification == nullptr)
        RaiseNullReferenceException("(null)");
    ScheduleNotification(NotificationOf(notification));
}

void NotificationServices_CUSTOM_CancelAllLocalNotifications()
{
    CancelAllNotifications();
}

void NotificationServices_CUSTOM_RegisterForLocalNotificationTypes(int32_t types)
{
    RegisterLocalNotificationTypes(types);
}

void NotificationServices_CUSTOM_RegisterForRemoteNotificationTypes(int32_t types)
{
    RegisterRemoteNotificationTypes(types);
}
} // namespace

// InitWrapper and Destroy are registered like ordinary calls; the managed side has to pair them,
// one of each per notification.
VELMO_INTERNAL_CALL_REGISTRATION(LocalNotification_InitWrapper, LocalNotification_CUSTOM_InitWrapper)
VELMO_INTERNAL_CALL_REGISTRATION(LocalNotification_SetFireDate, LocalNotification_CUSTOM_SetFireDate)
VELMO_INTERNAL_CALL_REGISTRATION(LocalNotification_set_alertBody, LocalNotification_CUSTOM_set_alertBody)
VELMO_INTERNAL_CALL_REGISTRATION(LocalNotification_set_soundName, LocalNotification_CUSTOM_set_soundName)
VELMO_INTERNAL_CALL_REGISTRATION(LocalNotification_Destroy, LocalNotification_CUSTOM_Destroy)
VELMO_INTERNAL_CALL_REGISTRATION(NotificationServices_ScheduleLocalNotification,
                                 NotificationServices_CUSTOM_ScheduleLocalNotification)
VELMO_INTERNAL_CALL_REGISTRATION(NotificationServices_CancelAllLocalNotifications,
                                 NotificationServices_CUSTOM_CancelAllLocalNotifications)
VELMO_INTERNAL_CALL_REGISTRATION(NotificationServices_RegisterForLocalNotificationTypes,
                                 NotificationServices_CUSTOM_RegisterForLocalNotificationTypes)
VELMO_INTERNAL_CALL_REGISTRATION(NotificationServices_RegisterForRemoteNotificationTypes,
                                 NotificationServices_CUSTOM_RegisterForRemoteNotificationTypes)
