/*
 * Describes the notification enums and classes to the managed runtime and implements them over
 * internal calls. A LocalNotification creates its native counterpart in its constructor, is filled
 * in through setters, is handed to NotificationServices for scheduling, and gives the native part
 * up in its finalizer. The one computation done here turns a managed date into seconds from the
 * platform's reference date; the rest passes straight through.
 */
#include "Managed/VelmoEngine/Notifications.h"

#include "Managed/VelmoEngine/WrapperlessIcall.h"
#include "Runtime/Scripting/InternalCallList.h"

using VelmoEngine::LocalNotification;
using VelmoEngine::LocalNotificationType;
using VelmoEngine::NotificationServices;
using VelmoEngine::RemoteNotificationType;
using VelmoEngine::WrapperlessIcall;

// The non-zero values are separate bits, so kinds combine by OR: Badge with Alert is 1 | 4 = 5.
// Names and numbers must stay equal to the C++ enum in the header, since scripts see these and
// native code receives those.
NABRIX_DEFINE_ENUM(VelmoEngine::LocalNotificationType, "VelmoEngine", "VelmoEngine", "LocalNotificationType")
{
    b.Value("None", 0);
    b.Value("Badge", 1);
    b.Value("Sound", 2);
    b.Value("Alert", 4);
}

// Same numbers as the local enum but a type of its own, so each register method accepts only its
// own kind.
NABRIX_DEFINE_ENUM(VelmoEngine::RemoteNotificationType, "VelmoEngine", "VelmoEngine",
                   "RemoteNotificationType")
{
    b.Value("None", 0);
    b.Value("Badge", 1);
    b.Value("Sound", 2);
    b.Value("Alert", 4);
}

// Computed once during static initialisation, before set_fireDate can use it. The Utc kind matters
// because the other operand of the subtraction there is in UTC as well.
int64_t LocalNotification::m_NSReferenceDateTicks =
    System::DateTime::New(2001, 1, 1, 0, 0, 0, System::DateTimeKind::Utc).get_Ticks();

NABRIX_DEFINE_CLASS(LocalNotification, System::Object, "VelmoEngine", "VelmoEngine", "LocalNotification")
{
    using N = LocalNotification;
    b.Flags(nabrix::kTypeAttrSealed);
    b.Field<&N::m_NativeNotification>("m_NativeNotification", nabrix::kFieldAttrPrivate);
    // Registered by the address of the C++ variable, so managed code and set_fireDate work on the
    // same storage.
    b.StaticField("m_NSReferenceDateTicks", &N::m_NSReferenceDateTicks, nabrix::kFieldAttrPrivate);
    b.Constructor<&N::Ctor>();
    b.Method<&N::set_fireDate>("set_fireDate");
    b.Method<&N::set_alertBody>("set_alertBody").Attribute<WrapperlessIcall>();
    b.Method<&N::set_soundName>("set_soundName").Attribute<WrapperlessIcall>();
    b.Method<&N::InitWrapper>("InitWrapper", nabrix::kMethodAttrPrivate).Attribute<WrapperlessIcall>();
    b.Method<&N::SetFireDate>("SetFireDate", nabrix::kMethodAttrPrivate).Attribute<WrapperlessIcall>();
    b.Method<&N::Destroy>("Destroy", nabrix::kMethodAttrPrivate).Attribute<WrapperlessIcall>();
    // Ties the native notification's release to garbage collection: when the wrapper is collected,
    // Finalize calls Destroy.
    b.Finalizer<&N::Finalize>();
}

NABRIX_DEFINE_CLASS(NotificationServices, System::Object, "VelmoEngine", "VelmoEngine",
                    "NotificationServices")
{
    using S = NotificationServices;
    b.Flags(nabrix::kTypeAttrSealed);
    b.Method<&S::ScheduleLocalNotification>("ScheduleLocalNotification").Attribute<WrapperlessIcall>();
    b.Method<&S::CancelAllLocalNotifications>("CancelAllLocalNotifications").Attribute<WrapperlessIcall>();
    b.Method<&S::RegisterForLocalNotificationTypes>("RegisterForLocalNotificationTypes")
        .Attribute<WrapperlessIcall>();
    b.Method<&S::RegisterForRemoteNotificationTypes>("RegisterForRemoteNotificationTypes")
        .Attribute<WrapperlessIcall>();
}

void LocalNotification::Ctor()
{
    // Has to come first, because the setters pass only the wrapper and rely on the native
    // notification already being attached to it.
    InitWrapper();
}

void LocalNotification::set_fireDate(System::DateTime value)
{
    // A tick is 100 nanoseconds, so 10000000 ticks make one second. The subtraction is done in
    // 64-bit integers before the cast, since present-day tick counts are too large for a double to
    // hold exactly. One minute past midnight on 1 January 2001 UTC gives 600000000 ticks, hence
    // 60.0; earlier dates give negative seconds.
    SetFireDate((double)(value.ToUniversalTime().get_Ticks() - m_NSReferenceDateTicks) / 10000000.0);
}

void LocalNotification::Finalize()
{
    Destroy();
}

// Params and Args are passed with their own parentheses, so each pastes in whole as a parameter
// list or an argument list. Class and Member also form the lookup name, for example
// kInternalCallLookup_LocalNotification_Destroy, so they must match the internal call list
// exactly.
#define VELMO_NOTIFICATION_ICALL_(Return, Class, Member, Params, Args, Signature)                            \
    nabrix::ApiResult<Return> Class::Member Params                                                           \
    {                                                                                                        \
        static nabrix::InternalCall<Signature> icall(kInternalCallLookup_##Class##_##Member);                \
        return icall Args;                                                                                   \
    }
// Instance methods put this first in both Args and Signature; the static NotificationServices
// methods leave it out, which is why CancelAllLocalNotifications has the signature void().
VELMO_NOTIFICATION_ICALL_(void, LocalNotification, InitWrapper, (), (this), void(LocalNotification*))
VELMO_NOTIFICATION_ICALL_(void, LocalNotification, SetFireDate, (double dt), (this, dt),
                          void(LocalNotification*, double))
VELMO_NOTIFICATION_ICALL_(void, LocalNotification, set_alertBody, (System::String * value), (this, value),
                          void(LocalNotification*, System::String*))
VELMO_NOTIFICATION_ICALL_(void, LocalNotification, set_soundName, (System::String * value), (this, value),
                          void(LocalNotification*, System::String*))
VELMO_NOTIFICATION_ICALL_(void, LocalNotification, Destroy, (), (this), void(LocalNotification*))
VELMO_NOTIFICATION_ICALL_(void, NotificationServices, ScheduleLocalNotification,
                          (LocalNotification * notification), (notification), void(LocalNotification*))
VELMO_NOTIFICATION_ICALL_(void, NotificationServices, CancelAllLocalNotifications, (), (), void())
VELMO_NOTIFICATION_ICALL_(void, NotificationServices, RegisterForLocalNotificationTypes,
                          (LocalNotificationType types), (types), void(LocalNotificationType))
VELMO_NOTIFICATION_ICALL_(void, NotificationServices, RegisterForRemoteNotificationTypes,
                          (RemoteNotificationType types), (types), void(RemoteNotificationType))
#undef VELMO_NOTIFICATION_ICALL_
