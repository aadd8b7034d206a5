#include "Game/Online/ZNRestAPI.h"

#include "Game/ZN/ZNDebug.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine/Application.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Time.h"
#include "Managed/VelmoEngine/WWW.h"
#include "Managed/VelmoEngine/WWWForm.h"
#include "Managed/VelmoEngine/YieldInstructions.h"
#include "Platform/Nabrix/Corlib/List.h"

#include <cstdio>
#include <cstdlib>
#include <string>

using System::String;
using System::Collections::Hashtable;
using namespace ZN;

NABRIX_DEFINE_ENUM(ZN::ZNRestAPIResultType, "Game", "ZN", "ZNRestAPIResultType")
{
    b.Value("None", 0);
    b.Value("Success", 1);
    b.Value("TryAgain", 2);
    b.Value("Disconnect", 3);
    b.Value("TimeOver", 4);
    b.Value("StatusError", 5);
    b.Value("MayBeServerError", 6);
}

NABRIX_DEFINE_ENUM(ZN::ZNRestAPIHTTPType, "Game", "ZN", "ZNRestAPIHTTPType")
{
    b.Value("None", 0);
    b.Value("Get", 1);
    b.Value("Post", 2);
}

NABRIX_DEFINE_ENUM(ZN::ZNRestAPIConnectionType, "Game", "ZN", "ZNRestAPIConnectionType")
{
    b.Value("None", 0);
    b.Value("Disconnect", 1);
    b.Value("Carrier", 2);
    b.Value("Wifi", 3);
}

NABRIX_DEFINE_CLASS(ZNRestAPIResultCallback, System::MulticastDelegate, "Game", "ZN",
                    "ZNRestAPIResultCallback")
{
    b.Flags(nabrix::kTypeAttrSealed);
    b.Virtual<&ZNRestAPIResultCallback::Invoke>("Invoke");
}
void ZNRestAPIResultCallback::Invoke(ZNRestAPIResultType returnType, VelmoEngine::WWW* www,
                                     String* returnString, Hashtable* returnTable)
{
    nabrix::DelegateInvoke<void>(this, returnType, www, returnString, returnTable);
}

NABRIX_DEFINE_CLASS(ZNRestAPIErrorCallback, System::MulticastDelegate, "Game", "ZN", "ZNRestAPIErrorCallback")
{
    b.Flags(nabrix::kTypeAttrSealed);
    b.Virtual<&ZNRestAPIErrorCallback::Invoke>("Invoke");
}
void ZNRestAPIErrorCallback::Invoke(ZNRestAPIResultType errorType)
{
    nabrix::DelegateInvoke<void>(this, errorType);
}

NABRIX_DEFINE_CLASS(ZNRestAPIConnectedCallback, System::MulticastDelegate, "Game", "ZN",
                    "ZNRestAPIConnectedCallback")
{
    b.Flags(nabrix::kTypeAttrSealed);
    b.Virtual<&ZNRestAPIConnectedCallback::Invoke>("Invoke");
}
void ZNRestAPIConnectedCallback::Invoke(ZNRestAPIConnectionType connectionType)
{
    nabrix::DelegateInvoke<void>(this, connectionType);
}

// ---------------------------------------------------------------- JSON

namespace
{
using ObjectList = System::Collections::Generic::List<System::Object*>;

struct JsonReader
{
    std::u16string_view text;
    size_t at = 0;
    bool failed = false;

    void Space()
    {
        while (at < text.size() &&
               (text[at] == u' ' || text[at] == u'\t' || text[at] == u'\n' || text[at] == u'\r'))
            ++at;
    }
    bool Take(char16_t c)
    {
        Space();
        if (at < text.size() && text[at] == c)
        {
            ++at;
            return true;
        }
        return false;
    }
    String* Text()
    {
        std::u16string out;
        if (!Take(u'"'))
        {
            failed = true;
            return nullptr;
        }
        while (at < text.size() && text[at] != u'"')
        {
            char16_t c = text[at++];
            if (c == u'\\' && at < text.size())
            {
                const char16_t e = text[at++];
                switch (e)
                {
                case u'n':
                    c = u'\n';
                    break;
                case u't':
                    c = u'\t';
                    break;
                case u'r':
                    c = u'\r';
                    break;
                case u'b':
                    c = u'\b';
                    break;
                case u'f':
                    c = u'\f';
                    break;
                case u'u':
                {
                    if (at + 4 > text.size())
                    {
                        failed = true;
                        return nullptr;
                    }
                    unsigned value = 0;
                    for (int i = 0; i < 4; ++i)
                    {
                        const char16_t h = text[at++];
                        value = value * 16 + (h >= u'0' && h <= u'9'   ? h - u'0'
                                              : h >= u'a' && h <= u'f' ? h - u'a' + 10
                                              : h >= u'A' && h <= u'F' ? h - u'A' + 10
                                                                       : (failed = true, 0));
                    }
                    c = (char16_t)value;
                    break;
                }
                default:
                    c = e;
                    break;
                }
            }
            out.push_back(c);
        }
        if (at >= text.size())
        {
            failed = true;
            return nullptr;
        }
        ++at;
        return ZN::Str(std::u16string_view(out));
    }
    System::Object* Value(int depth)
    {
        if (depth > 64)
        {
            failed = true;
            return nullptr;
        }
        Space();
        if (at >= text.size())
        {
            failed = true;
            return nullptr;
        }
        const char16_t c = text[at];
        if (c == u'{')
        {
            ++at;
            auto* table = nabrix::New<Hashtable>();
            if (Take(u'}'))
                return table;
            do
            {
                String* key = Text();
                if (failed || !Take(u':'))
                {
                    failed = true;
                    return nullptr;
                }
                System::Object* value = Value(depth + 1);
                if (failed)
                    return nullptr;
                table->set_Item(key, value);
            } while (Take(u','));
            if (!Take(u'}'))
                failed = true;
            return table;
        }
        if (c == u'[')
        {
            ++at;
            auto* list = nabrix::New<ObjectList>();
            if (Take(u']'))
                return list;
            do
            {
                System::Object* value = Value(depth + 1);
                if (failed)
                    return nullptr;
                list->Add(value);
            } while (Take(u','));
            if (!Take(u']'))
                failed = true;
            return list;
        }
        if (c == u'"')
            return Text();
        for (const auto& [word, value] :
             {std::pair<std::u16string_view, int>{u"true", 1}, {u"false", 0}, {u"null", -1}})
            if (text.substr(at, word.size()) == word)
            {
                at += word.size();
                return value < 0 ? nullptr : nabrix::BoxResult(value == 1);
            }
        std::string number;
        while (at < text.size() &&
               (std::u16string_view(u"+-.eE0123456789").find(text[at]) != std::u16string_view::npos))
            number.push_back((char)text[at++]);
        char* end = nullptr;
        const double value = std::strtod(number.c_str(), &end);
        if (number.empty() || end != number.c_str() + number.size())
        {
            failed = true;
            return nullptr;
        }
        return nabrix::BoxResult(value);
    }
};

String* Join3(String* a, String* b, String* c)
{
    return ZN::Concat({a, b, c});
}
} // namespace

System::Object* ZN::DecodeJson(String* text)
{
    JsonReader reader{ZN::View(text)};
    System::Object* value = reader.Value(0);
    reader.Space();
    if (reader.failed || reader.at != reader.text.size())
        return nullptr;
    return value;
}

// ---------------------------------------------------------------- ZNRestAPI

int32_t ZNRestAPI::sendID = 0;
nabrix::Ref<System::Object> ZNRestAPI::sendIDLock;
nabrix::Ref<ZNRestAPIErrorCallback> ZNRestAPI::sendFailedByDisconnectCallback;
nabrix::Ref<ZNRestAPIErrorCallback> ZNRestAPI::sendFailedByDisconnectCallbackInThisScene;
nabrix::Ref<ZNRestAPIConnectedCallback> ZNRestAPI::connectionChangeCallback;
nabrix::Ref<ZNRestAPIConnectedCallback> ZNRestAPI::connectionChangeCallbackInThisScene;
int32_t ZNRestAPI::retryCountWhenSend = 1;
bool ZNRestAPI::isReturnCallbackWhenTryAgain = true;

NABRIX_DEFINE_CLASS(ZNRestAPI, System::Object, "Game", "ZN", "ZNRestAPI")
{
    b.StaticField("sendID", &ZNRestAPI::sendID);
    b.StaticField("sendIDLock", &ZNRestAPI::sendIDLock);
    b.StaticField("sendFailedByDisconnectCallback", &ZNRestAPI::sendFailedByDisconnectCallback);
    b.StaticField("sendFailedByDisconnectCallbackInThisScene",
                  &ZNRestAPI::sendFailedByDisconnectCallbackInThisScene);
    b.StaticField("connectionChangeCallback", &ZNRestAPI::connectionChangeCallback);
    b.StaticField("connectionChangeCallbackInThisScene", &ZNRestAPI::connectionChangeCallbackInThisScene);
    b.StaticField("retryCountWhenSend", &ZNRestAPI::retryCountWhenSend);
    b.StaticField("isReturnCallbackWhenTryAgain", &ZNRestAPI::isReturnCallbackWhenTryAgain);
    b.Method<&ZNRestAPI::SendByHTTPGet>("SendByHTTPGet");
    b.Method<&ZNRestAPI::SendByHTTPPost>("SendByHTTPPost");
    b.Method<&ZNRestAPI::JoinCallback>("JoinCallback");
}

NABRIX_DEFINE_CLASS(ZNRestAPI::Joined, System::Object, "Game", "ZN", "ZNRestAPI/Joined")
{
    b.Field<&ZNRestAPI::Joined::first>("first");
    b.Field<&ZNRestAPI::Joined::rest>("rest");
    b.Method<&ZNRestAPI::Joined::Call>("Call");
}

namespace
{
int32_t NextSendID()
{
    if (ZNRestAPI::sendIDLock.Get() == nullptr)
        ZNRestAPI::sendIDLock = nabrix::New<System::Object>();
    std::lock_guard<std::recursive_mutex> lock(ZN::LockOf(ZNRestAPI::sendIDLock));
    return ZNRestAPI::sendID++;
}
} // namespace

int32_t ZNRestAPI::SendByHTTPGet(String* uri, ZNRestAPIResultCallback* callback, Hashtable* getParameters,
                                 bool isSkipZNSecutiryKey, ZNCallbackVoidFromSingle* progressCallback)
{
    const int32_t id = NextSendID();
    ZNRestAPIObject::get_instance()->SendByHTTP(uri, callback, ZNRestAPIHTTPType::Get, getParameters, nullptr,
                                                isSkipZNSecutiryKey, progressCallback);
    return id;
}

int32_t ZNRestAPI::SendByHTTPPost(String* uri, ZNRestAPIResultCallback* callback, Hashtable* getParameters,
                                  Hashtable* postParameters, bool isSkipZNSecutiryKey,
                                  ZNCallbackVoidFromSingle* progressCallback)
{
    const int32_t id = NextSendID();
    ZNRestAPIObject::get_instance()->SendByHTTP(uri, callback, ZNRestAPIHTTPType::Post, getParameters,
                                                postParameters, isSkipZNSecutiryKey, progressCallback);
    return id;
}

ZNRestAPIResultCallback* ZNRestAPI::JoinCallback(ZNRestAPIResultCallback* callback,
                                                 nabrix::ArrayOf<ZNRestAPIResultCallback*>* callbacks)
{
    auto* joined = nabrix::New<Joined>();
    joined->first = callback;
    joined->rest = nabrix::Checked(callbacks);
    return ZN::MakeDelegate<ZNRestAPIResultCallback, Joined, &Joined::Call>(joined);
}

void ZNRestAPI::Joined::Call(ZNRestAPIResultType returnType, VelmoEngine::WWW* www, String* returnString,
                             Hashtable* returnTable)
{
    if (first.Get() != nullptr)
        first->Invoke(returnType, www, returnString, returnTable);
    for (int32_t i = 0; i < rest->Length(); ++i)
        if ((*rest)[i] != nullptr)
            (*rest)[i]->Invoke(returnType, www, returnString, returnTable);
}

// ---------------------------------------------------------------- the component

nabrix::Ref<ZNRestAPIObject> ZNRestAPIObject::znRestAPIObjectInstance;

NABRIX_DEFINE_CLASS(ZNRestAPIObject, VelmoEngine::ScriptBehaviour, "Game", "ZN", "ZNRestAPIObject")
{
    b.StaticField("znRestAPIObjectInstance", &ZNRestAPIObject::znRestAPIObjectInstance);
    b.Method<&ZNRestAPIObject::get_instance>("get_instance");
    b.Method<&ZNRestAPIObject::CheckInstance>("CheckInstance");
    b.Method<&ZNRestAPIObject::Awake>("Awake");
    b.Method<&ZNRestAPIObject::OnDestroy>("OnDestroy");
    b.Method<&ZNRestAPIObject::SendByHTTP>("SendByHTTP");
    b.Method<&ZNRestAPIObject::Co_SendByHTTP>("Co_SendByHTTP");
    b.Method<&ZNRestAPIObject::EscapeUriString>("EscapeUriString");
}

ZNRestAPIObject* ZNRestAPIObject::get_instance()
{
    CheckInstance(nullptr);
    return znRestAPIObjectInstance;
}

void ZNRestAPIObject::CheckInstance(ZNRestAPIObject* obj)
{
    if (obj != nullptr)
    {
        if (znRestAPIObjectInstance.Get() == nullptr)
        {
            znRestAPIObjectInstance = obj;
            VelmoEngine::Object::DontDestroyOnLoad(obj->get_gameObject());
        }
        else if (znRestAPIObjectInstance.Get() != obj)
            VelmoEngine::Object::Destroy(obj->get_gameObject());
        return;
    }
    if (znRestAPIObjectInstance.Get() != nullptr)
        return;
    auto* go = nabrix::New<VelmoEngine::GameObject>(ZN::Str("ZNRestAPI(AutoCreated)"));
    go->AddComponent(VelmoEngine::TypeOf<ZNRestAPIObject>()); // its Awake registers it
}

void ZNRestAPIObject::Awake()
{
    CheckInstance(this);
}

void ZNRestAPIObject::OnDestroy()
{
    if (znRestAPIObjectInstance.Get() == this)
        znRestAPIObjectInstance = nullptr;
}

void ZNRestAPIObject::SendByHTTP(String* uri, ZNRestAPIResultCallback* callback, ZNRestAPIHTTPType methodType,
                                 Hashtable* getParameters, Hashtable* postParameters,
                                 bool isSkipZNSecutiryKey, ZNCallbackVoidFromSingle* progressCallback)
{
    CheckInstance(nullptr);
    StartCoroutine(Co_SendByHTTP(uri, callback, methodType, getParameters, postParameters,
                                 isSkipZNSecutiryKey, progressCallback));
}

String* ZNRestAPIObject::EscapeUriString(String* text)
{
    const std::string in = ZN::Utf8(text);
    std::string out;
    static const char* const kept = "-_.~!*'();:@&=+$,/?#[]%";
    for (unsigned char c : in)
    {
        if (isalnum(c) || (c < 0x80 && strchr(kept, c) != nullptr && c != 0))
            out.push_back((char)c);
        else
        {
            char buffer[4];
            snprintf(buffer, sizeof buffer, "%%%02X", c);
            out += buffer;
        }
    }
    return ZN::Str(out);
}

namespace
{
String* QueryFor(String* uri, Hashtable* parameters)
{
    std::string url = ZN::Utf8(uri);
    if (parameters != nullptr)
    {
        auto* entries = parameters->_entries.Get();
        for (int32_t i = 0; i < entries->get_Count(); ++i)
        {
            url += url.find('?') == std::string::npos ? "?" : "&";
            url +=
                ZN::Utf8(ZN::TextOf(entries->Keys()[i])) + "=" + ZN::Utf8(ZN::TextOf(entries->Values()[i]));
        }
    }
    return ZNRestAPIObject::EscapeUriString(ZN::Str(url));
}

bool Reachable()
{
    return VelmoEngine::Application::get_internetReachability() !=
           VelmoEngine::NetworkReachability::NotReachable;
}

void Tell(ZNRestAPIResultCallback* callback, ZNRestAPIResultType type, VelmoEngine::WWW* www, String* text,
          Hashtable* table)
{
    if (callback != nullptr)
        callback->Invoke(type, www, text, table);
}
} // namespace

nabrix::Enumerator ZNRestAPIObject::Co_SendByHTTP(String* uri, ZNRestAPIResultCallback* callback,
                                                  ZNRestAPIHTTPType methodType, Hashtable* getParameters,
                                                  Hashtable* postParameters, bool /*isSkipZNSecutiryKey*/,
                                                  ZNCallbackVoidFromSingle* progressCallback)
{
    co_yield nullptr;
    if (!Reachable())
    {
        ZNDebug::LogWarning(Join3(ZN::Str("ZNRestAPIObject.Co_SendByHTTP : NotConnect >> "), uri, nullptr));
        Tell(callback, ZNRestAPIResultType::Disconnect, nullptr, nullptr, nullptr);
        if (ZNRestAPI::sendFailedByDisconnectCallbackInThisScene.Get() != nullptr)
            ZNRestAPI::sendFailedByDisconnectCallbackInThisScene->Invoke(ZNRestAPIResultType::Disconnect);
        else if (ZNRestAPI::sendFailedByDisconnectCallback.Get() != nullptr)
            ZNRestAPI::sendFailedByDisconnectCallback->Invoke(ZNRestAPIResultType::Disconnect);
        co_return;
    }
    auto* form = nabrix::New<VelmoEngine::WWWForm>();
    if (methodType == ZNRestAPIHTTPType::Post)
    {
        if (postParameters == nullptr || postParameters->get_Count() == 0)
            methodType = ZNRestAPIHTTPType::Get;
        else
        {
            auto* entries = postParameters->_entries.Get();
            for (int32_t i = 0; i < entries->get_Count(); ++i)
                form->AddField(ZN::TextOf(entries->Keys()[i]), ZN::TextOf(entries->Values()[i]));
        }
    }
    String* url = QueryFor(uri, getParameters);
    int32_t retryCount = 0;
    float progressRate = 0.0f;
    VelmoEngine::WWW* www = nullptr;
    for (;;)
    {
        ZNDebug::Log(Join3(ZN::Str("ZNRestAPIObject.Co_SendByHTTP : Request >> "), url, nullptr));
        www = methodType == ZNRestAPIHTTPType::Post
                  ? nabrix::New<VelmoEngine::WWW>(url, form->get_data().Get())
                  : nabrix::New<VelmoEngine::WWW>(url);
        const float startTime = VelmoEngine::Time::get_realtimeSinceStartup();
        bool failed = false;
        while (!www->get_isDone())
        {
            co_yield nullptr;
            if (progressCallback != nullptr && www->get_progress() != progressRate)
            {
                progressRate = www->get_progress();
                progressCallback->Invoke(progressRate);
            }
            if (VelmoEngine::Time::get_realtimeSinceStartup() - startTime > kWaitSeconds)
            {
                ++retryCount;
                ZNDebug::LogWarning(
                    Join3(ZN::Str("ZNRestAPIObject.Co_SendByHTTP : TryAgain(Time) >> "), url, nullptr));
                if (ZNRestAPI::isReturnCallbackWhenTryAgain)
                    Tell(callback, ZNRestAPIResultType::TryAgain, nullptr, nullptr, nullptr);
                failed = true;
                break;
            }
        }
        if (www->get_isDone())
        {
            if (progressCallback != nullptr)
            {
                progressRate = www->get_progress();
                progressCallback->Invoke(progressRate);
            }
            if (www->get_error().Get() == nullptr)
                break;
            if (!failed)
            {
                ++retryCount;
                ZNDebug::LogWarning(
                    Join3(Join3(ZN::Str("ZNRestAPIObject.Co_SendByHTTP : TryAgain(Error) >> "), url,
                                ZN::Str(" >> ")),
                          www->get_error(), nullptr));
                if (ZNRestAPI::isReturnCallbackWhenTryAgain)
                    Tell(callback, ZNRestAPIResultType::TryAgain, nullptr, nullptr, nullptr);
            }
        }
        co_yield nabrix::New<VelmoEngine::WaitForSeconds>(1.0f);
        if (retryCount > ZNRestAPI::retryCountWhenSend)
            break;
    }
    if (!www->get_isDone())
    {
        ZNDebug::LogWarning(Join3(ZN::Str("ZNRestAPIObject.Co_SendByHTTP : TimeOut >> "), url, nullptr));
        Tell(callback, ZNRestAPIResultType::TimeOver, www, nullptr, nullptr);
        co_return;
    }
    if (www->get_error().Get() != nullptr)
    {
        ZNDebug::LogWarning(
            Join3(Join3(ZN::Str("ZNRestAPIObject.Co_SendByHTTP : Error >> "), url, ZN::Str(" >> ")),
                  www->get_error(), nullptr));
        Tell(callback, ZNRestAPIResultType::StatusError, www, nullptr, nullptr);
        co_return;
    }
    String* answer = www->get_text();
    ZNDebug::Log(Join3(ZN::Str("ZNRestAPIObject.Co_SendByHTTP : Response >> "), answer, nullptr));
    Hashtable* table = nullptr;
    const std::u16string_view view = ZN::View(answer);
    if (view.find(u'{') != std::u16string_view::npos && view.find(u'}') != std::u16string_view::npos)
        table = nabrix::As<Hashtable>(DecodeJson(answer));
    Tell(callback, ZNRestAPIResultType::Success, www, answer, table);
}
