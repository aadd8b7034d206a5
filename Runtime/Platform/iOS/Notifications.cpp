#include "Runtime/Platform/iOS/Notifications.h"

#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UILocalNotification.h"
#include "Runtime/Core/Logging.h"

#include <cstdlib>

namespace
{
NotificationStore g_Store;
int32_t g_LocalTypes = -1;
int32_t g_RemoteTypes = -1;

const char kDifferentTypesWarning[] =
    "Warning: NotificationServices.RegisterForLocalNotificationTypes() and "
    "NotificationServices.RegisterForRemoteNotificationTypes() were requested with different notification "
    "types. "
    "Registered types used in the last call will be used for both local and remote notifications.";

void WarnWhenDifferent(int32_t registered, int32_t types)
{
    if (registered != -1 && registered != types)
        LogMessage(kDifferentTypesWarning, 0, "", 506, 0x40200, 0, 0);
}

template <class T> const T* Entry(const NSDictionary& dictionary, const char* key)
{
    const auto it = dictionary.find(key);
    return it != dictionary.end() ? std::any_cast<T>(&it->second) : nullptr;
}

// Payload numbers arrive as whichever integer or boolean the parser made.
std::optional<long long> IntegerValue(const NSDictionary& dictionary, const char* key)
{
    const auto it = dictionary.find(key);
    if (it == dictionary.end())
        return std::nullopt;
    if (const int* value = std::any_cast<int>(&it->second))
        return *value;
    if (const long* value = std::any_cast<long>(&it->second))
        return *value;
    if (const long long* value = std::any_cast<long long>(&it->second))
        return *value;
    if (const double* value = std::any_cast<double>(&it->second))
        return (long long)*value;
    if (const bool* value = std::any_cast<bool>(&it->second))
        return *value ? 1 : 0;
    if (const std::string* value = std::any_cast<std::string>(&it->second))
        return std::strtoll(value->c_str(), nullptr, 10);
    return std::nullopt;
}

std::optional<std::string> Text(const char* text)
{
    return text != nullptr ? std::optional<std::string>(text) : std::nullopt;
}
} // namespace

UILocalNotification* CreateLocalNotification()
{
    return new UILocalNotification();
}

void ReleaseLocalNotification(UILocalNotification*& handle)
{
    delete handle;
    handle = nullptr;
}

void SetNotificationFireDate(UILocalNotification* handle, double seconds)
{
    if (handle != nullptr)
        handle->fireDate = seconds;
}

void SetNotificationAlertBody(UILocalNotification* handle, const char* text)
{
    if (handle != nullptr)
        handle->alertBody = Text(text);
}

void SetNotificationSoundName(UILocalNotification* handle, const char* text)
{
    if (handle != nullptr)
        handle->soundName = Text(text);
}

void ScheduleNotification(UILocalNotification* handle)
{
    if (handle != nullptr)
        UIApplication::sharedApplication()->scheduleLocalNotification(*handle);
}

void CancelAllNotifications()
{
    UIApplication::sharedApplication()->cancelAllLocalNotifications();
}

void RegisterLocalNotificationTypes(int32_t types)
{
    UIApplication* application = UIApplication::sharedApplication();
    if (!application->respondsToRegisterForRemoteNotifications())
        return;
    WarnWhenDifferent(g_RemoteTypes, types);
    application->registerUserNotificationSettings((unsigned)types);
    g_LocalTypes = types;
}

void RegisterRemoteNotificationTypes(int32_t types)
{
    g_Store.registrationError.clear();
    g_Store.deviceToken.reset();
    UIApplication* application = UIApplication::sharedApplication();
    if (application->respondsToRegisterForRemoteNotifications())
    {
        WarnWhenDifferent(g_LocalTypes, types);
        application->registerUserNotificationSettings((unsigned)types);
        g_RemoteTypes = types;
        application->registerForRemoteNotifications();
    }
    else
        application->registerForRemoteNotificationTypes((unsigned)types);
}

void KeepReceivedLocalNotification(const UILocalNotification& notification)
{
    g_Store.localNotifications.push_back(notification);
}

void KeepReceivedRemoteNotification(const NSDictionary& payload)
{
    RemoteNotificationRecord record;
    for (const auto& [key, value] : payload)
    {
        if (key != "aps")
        {
            if (!record.userInfo)
                record.userInfo.emplace();
            (*record.userInfo)[key] = value;
            continue;
        }
        const NSDictionary* aps = std::any_cast<NSDictionary>(&value);
        if (aps == nullptr)
            continue;
        if (const NSDictionary* alert = Entry<NSDictionary>(*aps, "alert"))
        {
            if (const std::string* body = Entry<std::string>(*alert, "body"))
                record.alertBody = *body;
            if (const std::optional<long long> show = IntegerValue(*alert, "show-view"))
                record.showView = *show != 0;
        }
        else if (const std::string* alertText = Entry<std::string>(*aps, "alert"))
            record.alertBody = *alertText;
        if (const std::optional<long long> badge = IntegerValue(*aps, "badge"))
            record.badge = (int32_t)*badge;
        if (const std::string* sound = Entry<std::string>(*aps, "sound"))
            record.soundName = *sound;
    }
    g_Store.remoteNotifications.push_back(std::move(record));
}

void KeepRemoteDeviceToken(const NSData& token)
{
    g_Store.deviceToken = token;
}

void KeepRemoteRegistrationError(const NSError* error)
{
    g_Store.registrationError = error != nullptr && !error->localizedDescription.empty()
                                    ? error->localizedDescription
                                    : std::string("unknown error");
}

const NotificationStore& GetNotificationStore()
{
    return g_Store;
}

int32_t GetRegisteredLocalNotificationTypes()
{
    return g_LocalTypes;
}

int32_t GetRegisteredRemoteNotificationTypes()
{
    return g_RemoteTypes;
}
