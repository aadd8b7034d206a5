/*
 * Sends the game's web requests, retries them and turns JSON answers into managed tables. The
 * static calls of ZNRestAPI hand out an id and pass the request to one ZNRestAPIObject component,
 * created on demand, which runs a coroutine for each request. That coroutine builds the address,
 * signs it if the static switches ask for it, sends it and reports through the caller's callback.
 * A second coroutine on the component watches the kind of connection and reports changes. Both
 * coroutines read their settings and shared callbacks from the statics of ZNRestAPI while they
 * run, so a change there also reaches requests already under way.
 */
#include "Game/Online/ZNRestAPI.h"

#include "Game/Online/ZNRestAPISecurity.h"
#include "Game/ZN/ZNDebug.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine/Application.h"
#include "Managed/VelmoEngine/Debug.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Material.h"
#include "Managed/VelmoEngine/Profiler.h"
#include "Managed/VelmoEngine/Renderer.h"
#include "Managed/VelmoEngine/Resources.h"
#include "Managed/VelmoEngine/Texture.h"
#include "Managed/VelmoEngine/Time.h"
#include "Managed/VelmoEngine/WWW.h"
#include "Managed/VelmoEngine/WWWForm.h"
#include "Managed/VelmoEngine/YieldInstructions.h"
#include "Platform/Foundation/NSURLConnection.h"
#include "Platform/Nabrix/Corlib/List.h"
#include "Platform/Services/ServicesRecorder.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

using System::String;
using System::Collections::Hashtable;
using ZN::DecodeJson;
using ZN::kMaxJsonBytes;
using ZN::ZNCallbackVoidFromSingle;
using ZN::ZNDebug;
using ZN::ZNRestAPI;
using ZN::ZNRestAPIConnectedCallback;
using ZN::ZNRestAPIConnectionType;
using ZN::ZNRestAPIErrorCallback;
using ZN::ZNRestAPIHTTPType;
using ZN::ZNRestAPIObject;
using ZN::ZNRestAPIResultCallback;
using ZN::ZNRestAPIResultType;

// TryAgain is an interim result: the same callback is called again later with the outcome. The
// other results that Co_SendByHTTP reports are final, one per request. The numbers are written out
// here, so renumbering the C++ enum means changing this list too.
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

// The type a caller asks for is not always the one sent: Co_SendByHTTP turns a Post without post
// parameters into a Get, and signing turns any type into a Post.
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

// A handler has to expect nulls. The request object is null for Disconnect, for TryAgain and for
// requests given up before sending; the text comes with Success alone, and the table can be null
// even then.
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

// Used for the shared callbacks that hear of requests dropped because there was no connection.
// Co_SendByHTTP invokes them with Disconnect and no other value.
NABRIX_DEFINE_CLASS(ZNRestAPIErrorCallback, System::MulticastDelegate, "Game", "ZN", "ZNRestAPIErrorCallback")
{
    b.Flags(nabrix::kTypeAttrSealed);
    b.Virtual<&ZNRestAPIErrorCallback::Invoke>("Invoke");
}
void ZNRestAPIErrorCallback::Invoke(ZNRestAPIResultType errorType)
{
    nabrix::DelegateInvoke<void>(this, errorType);
}

// Receives the new state when Co_CheckConnectionStatus sees a change; the state found in Awake is
// not announced.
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

// Builds the managed values straight from nlohmann-json's event stream: no
// intermediate document. The open containers and the keys waiting for their
// values live in managed lists, so the collector sees them.
struct JsonBuilder
{
    // Open and Close change this list and `keys` together, so both have the same length and index
    // depth - 1 means the same container in each.
    ObjectList* open; // the containers being filled, innermost last
    ObjectList* keys; // per open container: its pending key (null for a list)
    // Set by the value that arrives while no container is open, which is the outermost one. It
    // stays null for the JSON text "null" as well, so a caller of the decoder cannot tell that
    // from a refused text.
    System::Object* root = nullptr;
    bool tooDeep = false;

    // Stores a finished value or a new container in the innermost open one. For {"a":[1,2]} the
    // list goes into the table under "a" while still empty, then 1 and 2 are added to the list.
    // The result is true because a false from any handler stops the parser.
    bool Put(System::Object* value)
    {
        const int32_t depth = open->get_Count();
        if (depth == 0)
        {
            root = value;
            return true;
        }
        // Just two kinds of container are ever opened, Hashtable and ObjectList, so what is not a
        // table can be cast to a list without a check. A third kind would need its own branch
        // here.
        System::Object* container = open->get_Item(depth - 1);
        if (auto* table = nabrix::As<Hashtable>(container))
            table->set_Item(keys->get_Item(depth - 1), value);
        else
            static_cast<ObjectList*>(container)->Add(value);
        return true;
    }
    // The depth test comes before anything is stored, so exactly kMaxJsonDepth nested containers
    // are accepted and the next opening bracket ends the parse. This bounds the nesting of the
    // result whatever the text holds.
    bool Open(System::Object* container)
    {
        if (open->get_Count() >= ZN::kMaxJsonDepth)
        {
            tooDeep = true;
            return false;
        }
        // The parent must receive the container before it is pushed: Put works on the last entry
        // of `open`, so after the push the container would be stored in itself.
        Put(container);
        open->Add(container);
        // Reserves the slot for this container's pending key. A list leaves it null; a table has
        // it filled by key() before each of its values.
        keys->Add(nullptr);
        return true;
    }
    bool Close()
    {
        open->RemoveAt(open->get_Count() - 1);
        keys->RemoveAt(keys->get_Count() - 1);
        return true;
    }

    bool null() { return Put(nullptr); }
    bool boolean(bool value) { return Put(nabrix::BoxResult(value)); }
    // Whole numbers are boxed as double like fractions, so readers of a decoded table meet one
    // number type. Beyond 2^53 digits are lost: 9007199254740993 is stored as 9007199254740992.
    // Ids of that size have to travel as JSON strings.
    bool number_integer(int64_t value) { return Put(nabrix::BoxResult((double)value)); }
    bool number_unsigned(uint64_t value) { return Put(nabrix::BoxResult((double)value)); }
    bool number_float(double value, const std::string&) { return Put(nabrix::BoxResult(value)); }
    bool string(std::string& value) { return Put(ZN::Str(value)); }
    bool binary(std::vector<uint8_t>&) { return false; }
    bool start_object(size_t) { return Open(nabrix::New<Hashtable>()); }
    bool key(std::string& name)
    {
        // Overwrites the key of the previous member, which has been used by now. For {"a":1,"b":2}
        // the slot holds "a" until 1 is stored and "b" until 2 is stored.
        keys->set_Item(keys->get_Count() - 1, ZN::Str(name));
        return true;
    }
    bool end_object() { return Close(); }
    bool start_array(size_t) { return Open(nabrix::New<ObjectList>()); }
    bool end_array() { return Close(); }
    bool parse_error(size_t, const std::string&, const nlohmann::detail::exception&) { return false; }
};

} // namespace

// Returns a Hashtable, an ObjectList, a boxed bool or double, a String, or null. Null stands for a
// text that is too big, too deep or malformed, and no partly filled result is handed out.
System::Object* ZN::DecodeJsonUtf8(const char* text, size_t size)
{
    if (size > kMaxJsonBytes)
        return nullptr;
    JsonBuilder builder{nabrix::New<ObjectList>(), nabrix::New<ObjectList>()};
    // The last argument asks for strict parsing: anything but white space after the first complete
    // value makes the whole text fail, so {"a":1}x gives null rather than the table.
    const bool parsed =
        nlohmann::json::sax_parse(text, text + size, &builder, nlohmann::json::input_format_t::json, true);
    return parsed && !builder.tooDeep ? builder.root : nullptr;
}

System::Object* ZN::DecodeJson(String* text)
{
    // A cheap first test that spares the conversion of a huge text. UTF-8 needs at least one byte
    // per UTF-16 unit, so a text with too many units also has too many bytes. The opposite does
    // not hold, which is why DecodeJsonUtf8 tests the byte count again.
    if (text == nullptr || (size_t)text->get_Length() > kMaxJsonBytes)
        return nullptr;
    const std::string utf8 = ZN::Utf8(text);
    return DecodeJsonUtf8(utf8.data(), utf8.size());
}

// ---------------------------------------------------------------- ZNRestAPI

int32_t ZNRestAPI::sendID = 0;
// Guards sendID; NextSendID creates it on the first send.
nabrix::Ref<System::Object> ZNRestAPI::sendIDLock;
// Used when no callback for the current scene is set. One of the two is invoked for a dropped
// request, not both, and it comes after the request's own callback.
nabrix::Ref<ZNRestAPIErrorCallback> ZNRestAPI::sendFailedByDisconnectCallback;
nabrix::Ref<ZNRestAPIErrorCallback> ZNRestAPI::sendFailedByDisconnectCallbackInThisScene;
// Fallback for connection changes: it is invoked when connectionChangeCallbackInThisScene is null,
// which OnLevelWasLoaded makes it after a scene load.
nabrix::Ref<ZNRestAPIConnectedCallback> ZNRestAPI::connectionChangeCallback;
nabrix::Ref<ZNRestAPIConnectedCallback> ZNRestAPI::connectionChangeCallbackInThisScene;
// Seconds between two looks at the connection. It is read again for each wait, so a new value
// counts from the next wait on.
float ZNRestAPI::connectionCheckDelay = 0.5f;
// Extra attempts after the first one, so 1 means two attempts at most and 0 means a single one.
int32_t ZNRestAPI::retryCountWhenSend = 1;
// When false, failed attempts are logged but not reported, and the request's callback is called
// once, with the final result.
bool ZNRestAPI::isReturnCallbackWhenTryAgain = true;
// Turns on full signing: the request becomes a Post with "utime" in its address and "sk" in its
// body. A request can opt out with isSkipZNSecutiryKey.
bool ZNRestAPI::isUserZNSecurityKey = false;
// Adds "testlog" to the address. Set without isUserZNSecurityKey, it leaves the method and the
// body as they were.
bool ZNRestAPI::isUserZNSecurityKeyDevLog = false;

NABRIX_DEFINE_CLASS(ZNRestAPI, System::Object, "Game", "ZN", "ZNRestAPI")
{
    b.StaticField("sendID", &ZNRestAPI::sendID);
    b.StaticField("sendIDLock", &ZNRestAPI::sendIDLock);
    b.StaticField("sendFailedByDisconnectCallback", &ZNRestAPI::sendFailedByDisconnectCallback);
    b.StaticField("sendFailedByDisconnectCallbackInThisScene",
                  &ZNRestAPI::sendFailedByDisconnectCallbackInThisScene);
    b.StaticField("connectionChangeCallback", &ZNRestAPI::connectionChangeCallback);
    b.StaticField("connectionChangeCallbackInThisScene", &ZNRestAPI::connectionChangeCallbackInThisScene);
    b.StaticField("connectionCheckDelay", &ZNRestAPI::connectionCheckDelay);
    b.StaticField("retryCountWhenSend", &ZNRestAPI::retryCountWhenSend);
    b.StaticField("isReturnCallbackWhenTryAgain", &ZNRestAPI::isReturnCallbackWhenTryAgain);
    b.StaticField("isUserZNSecurityKey", &ZNRestAPI::isUserZNSecurityKey);
    b.StaticField("isUserZNSecurityKeyDevLog", &ZNRestAPI::isUserZNSecurityKeyDevLog);
    b.Method<&ZNRestAPI::SendByHTTPGet>("SendByHTTPGet");
    b.Method<&ZNRestAPI::SendByHTTPPost>("SendByHTTPPost");
    b.Method<&ZNRestAPI::JoinCallback>("JoinCallback");
    b.Method<&ZNRestAPI::get_connectionType>("get_connectionType");
}

NABRIX_DEFINE_CLASS(ZNRestAPI::Joined, System::Object, "Game", "ZN", "ZNRestAPI/Joined")
{
    b.Field<&ZNRestAPI::Joined::first>("first");
    b.Field<&ZNRestAPI::Joined::rest>("rest");
    b.Method<&ZNRestAPI::Joined::Call>("Call");
}

namespace
{
// Gives out 0, 1, 2 and so on, returning the value from before the increment. The read and the
// increment share one lock, so two threads do not get the same id from them.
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
    // The id is for the caller alone: it is not passed to SendByHTTP, and the callback does not
    // receive it. A caller with several requests under way needs some other means to tell the
    // answers apart.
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

// Makes one callback out of several, for the single callback slot of a request. The Joined object
// is the delegate's target and carries the list.
ZNRestAPIResultCallback* ZNRestAPI::JoinCallback(ZNRestAPIResultCallback* callback,
                                                 nabrix::ArrayOf<ZNRestAPIResultCallback*>* callbacks)
{
    auto* joined = nabrix::New<Joined>();
    joined->first = callback;
    // The list is checked here because Call reads its length without a null test. Null entries
    // inside the list are allowed, and so is a null first callback.
    joined->rest = nabrix::Checked(callbacks);
    return ZN::MakeDelegate<ZNRestAPIResultCallback, Joined, &Joined::Call>(joined);
}

// Runs the first callback, then the others in list order, all with the same arguments. It runs for
// each TryAgain as well as for the final result, so every joined callback must cope with being
// called more than once.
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
    b.Field<&ZNRestAPIObject::lastConnectionStatus>("lastConnectionStatus");
    b.Constructor<&ZNRestAPIObject::Ctor>();
    b.Method<&ZNRestAPIObject::OnLevelWasLoaded>("OnLevelWasLoaded");
    b.Method<&ZNRestAPIObject::Co_CheckConnectionStatus>("Co_CheckConnectionStatus");
    b.Method<&ZNRestAPIObject::TextureMemoryProfile>("TextureMemoryProfile");
    b.Method<&ZNRestAPIObject::get_instance>("get_instance");
    b.Method<&ZNRestAPIObject::CheckInstance>("CheckInstance");
    b.Method<&ZNRestAPIObject::Awake>("Awake");
    b.Method<&ZNRestAPIObject::OnDestroy>("OnDestroy");
    b.Method<&ZNRestAPIObject::SendByHTTP>("SendByHTTP");
    b.Method<&ZNRestAPIObject::Co_SendByHTTP>("Co_SendByHTTP");
    b.Method<&ZNRestAPIObject::EscapeUriString>("EscapeUriString");
    b.Method<&ZNRestAPIObject::CheckAndGenerateZNSecurityKey>("CheckAndGenerateZNSecurityKey");
}

ZNRestAPIObject* ZNRestAPIObject::get_instance()
{
    // Afterwards the instance exists: a missing one is created, and its Awake stores it before the
    // next line reads the field. Callers rely on this and use the result without a null test.
    CheckInstance(nullptr);
    return znRestAPIObjectInstance;
}

// Has two uses. With a component it registers it: the first one is kept across scene loads, and a
// later one has its whole game object destroyed, including whatever else is attached to it. With
// null it makes sure that a component exists, creating one if needed.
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
        // Leaves before the creation step below, which is meant for the null case.
        return;
    }
    if (znRestAPIObjectInstance.Get() != nullptr)
        return;
    auto* go = nabrix::New<VelmoEngine::GameObject>(ZN::Str("ZNRestAPI(AutoCreated)"));
    go->AddComponent(VelmoEngine::TypeOf<ZNRestAPIObject>()); // its Awake registers it
}

ZNRestAPIConnectionType ZNRestAPI::get_connectionType()
{
    switch (VelmoEngine::Application::get_internetReachability())
    {
    case VelmoEngine::NetworkReachability::ReachableViaCarrierDataNetwork:
        return ZNRestAPIConnectionType::Carrier;
    case VelmoEngine::NetworkReachability::ReachableViaLocalAreaNetwork:
        return ZNRestAPIConnectionType::Wifi;
    // Every state that is neither carrier nor local network counts as Disconnect, so callers never
    // receive None from here.
    default:
        return ZNRestAPIConnectionType::Disconnect;
    }
}

void ZNRestAPIObject::Ctor()
{
    lastConnectionStatus = ZNRestAPIConnectionType::Disconnect;
}

void ZNRestAPIObject::Awake()
{
    // Registration comes first, as CheckInstance(nullptr) depends on Awake having stored the new
    // component.
    CheckInstance(this);
    // Takes the present state before the watcher starts. Without this line the watcher would
    // compare with the Disconnect set by Ctor and report a change at startup on any device that is
    // online.
    lastConnectionStatus = ZNRestAPI::get_connectionType();
    StartCoroutine(Co_CheckConnectionStatus());
}

// Polls the connection in an endless loop. A state that changes and changes back within one wait
// goes unnoticed, since only the states at the moments of looking are compared.
nabrix::Enumerator ZNRestAPIObject::Co_CheckConnectionStatus()
{
    for (;;)
    {
        const ZNRestAPIConnectionType now = ZNRestAPI::get_connectionType();
        if (now != lastConnectionStatus)
        {
            // Stored before the callbacks run, so a callback that reads this field finds the new
            // state, and the same change is reported once.
            lastConnectionStatus = now;
            ZNDebug::CoreLog(ZN::Str(std::string("ZNRestAPIObject.Co_CheckConnectionStatus : ") +
                                     (now == ZNRestAPIConnectionType::Carrier ? "Carrier"
                                      : now == ZNRestAPIConnectionType::Wifi  ? "Wifi"
                                                                              : "Disconnect")));
            if (ZNRestAPI::connectionChangeCallbackInThisScene.Get() != nullptr)
                ZNRestAPI::connectionChangeCallbackInThisScene->Invoke(now);
            else if (ZNRestAPI::connectionChangeCallback.Get() != nullptr)
                ZNRestAPI::connectionChangeCallback->Invoke(now);
        }
        // Stands outside the if so that each pass yields; a pass without a yield would never give
        // control back to the game.
        co_yield nabrix::New<VelmoEngine::WaitForSeconds>(ZNRestAPI::connectionCheckDelay);
    }
}

void ZNRestAPIObject::OnLevelWasLoaded(int32_t)
{
    VelmoEngine::Resources::UnloadUnusedAssets();
    nabrix::Collect();
    // A scene's own connection callback ends with the scene; from here on connectionChangeCallback
    // gets the changes until a new one is set.
    ZNRestAPI::connectionChangeCallbackInThisScene = nullptr;
}

// More than a report: it also destroys loaded textures that no renderer shows as its main texture.
// With one renderer showing "hero" and the textures "hero" and "sky" loaded, "sky" is logged as
// destroyed and is gone afterwards.
void ZNRestAPIObject::TextureMemoryProfile()
{
    using VelmoEngine::Debug;
    auto log = [](const std::string& text) { Debug::Log(ZN::Str(text)); };
    log("========================Memory Profiling in Scene : " +
        ZN::Utf8(VelmoEngine::Application::get_loadedLevelName()) + "============================");
    nabrix::ArrayOf<VelmoEngine::Object*>* textures =
        VelmoEngine::Resources::FindObjectsOfTypeAll(VelmoEngine::TypeOf<VelmoEngine::Texture2D>());
    log("Script Heap Size : " + std::to_string(VelmoEngine::Profiler::GetScriptHeapSize() >> 10) + "KB");
    log("Total Allocated Size : " + std::to_string(VelmoEngine::Profiler::GetTotalAllocatedMemory() >> 10) +
        "KB");
    nabrix::ArrayOf<VelmoEngine::Object*>* renderers =
        VelmoEngine::Object::FindObjectsOfType(VelmoEngine::TypeOf<VelmoEngine::Renderer>());
    // The name of the texture each renderer shows, "" for none.
    std::vector<std::pair<bool, std::string>> shown;
    // Each renderer adds an entry, even one without a texture, so `shown` is empty exactly when no
    // renderer was found. The clean-up below depends on that difference.
    for (int32_t i = 0; i < nabrix::Checked(renderers)->Length(); ++i)
    {
        auto* renderer = static_cast<VelmoEngine::Renderer*>(renderers->Items()[i]);
        auto material = renderer->get_material();
        VelmoEngine::Texture* texture =
            VelmoEngine::Object::op_Implicit(material.Get()) ? material->get_mainTexture().Get() : nullptr;
        const bool has = VelmoEngine::Object::op_Implicit(texture);
        shown.emplace_back(has, has ? ZN::Utf8(texture->get_name()) : std::string());
        if (has)
            log("Texture Name in this Scene: " + shown.back().second);
    }
    log("-------------RunTime Object Size--------------");
    for (int32_t i = 0; i < nabrix::Checked(textures)->Length(); ++i)
    {
        VelmoEngine::Object* texture = textures->Items()[i];
        // Skips entries that no longer stand for a live object, as the name and the memory size
        // are read from the object next.
        if (!VelmoEngine::Object::op_Implicit(texture))
            continue;
        const std::string name = ZN::Utf8(texture->get_name());
        log(name + " : " + std::to_string(VelmoEngine::Profiler::GetRuntimeMemorySize(texture) / 1024) +
            " KB");
        // Matching goes by name, not by object, so two textures that share a name are both kept if
        // either is shown.
        bool matched = false;
        for (const auto& entry : shown)
            if (entry.first && entry.second == name)
            {
                matched = true;
                break;
            }
        // With no renderer at all there is nothing to compare with, and no texture is destroyed.
        if (!matched && !shown.empty())
        {
            log(name + " Destroyed");
            VelmoEngine::Object::Destroy(texture);
        }
    }
    VelmoEngine::Resources::UnloadUnusedAssets();
    nabrix::Collect();
    log("========================End Profiling============================");
}

void ZNRestAPIObject::OnDestroy()
{
    // A surplus component destroyed by CheckInstance gets here too and must not clear the
    // registration of the one in use. Once the registered one is gone, the next get_instance makes
    // a new one.
    if (znRestAPIObjectInstance.Get() == this)
        znRestAPIObjectInstance = nullptr;
}

void ZNRestAPIObject::SendByHTTP(String* uri, ZNRestAPIResultCallback* callback, ZNRestAPIHTTPType methodType,
                                 Hashtable* getParameters, Hashtable* postParameters,
                                 bool isSkipZNSecutiryKey, ZNCallbackVoidFromSingle* progressCallback)
{
    CheckInstance(nullptr);
    // Each request is a coroutine of its own with its own form, retry count and progress, so
    // several can be under way together.
    StartCoroutine(Co_SendByHTTP(uri, callback, methodType, getParameters, postParameters,
                                 isSkipZNSecutiryKey, progressCallback));
}

// Escapes a whole address. Characters that give an address its structure stay, and so does "%",
// which keeps escapes already present from being escaped twice: "a b%20c" becomes "a%20b%20c".
// Text outside ASCII is escaped byte by byte in UTF-8, so "é" becomes "%C3%A9".
String* ZNRestAPIObject::EscapeUriString(String* text)
{
    const std::string in = ZN::Utf8(text);
    std::string out;
    static const char* const kept = "-_.~!*'();:@&=+$,/?#[]%";
    // The loop variable is unsigned because isalnum must not be given a negative value. The test
    // for 0 is needed because strchr also finds the terminator of `kept`, so a zero byte would
    // otherwise pass unescaped.
    for (unsigned char c : in)
    {
        if (isalnum(c) || (c < 0x80 && strchr(kept, c) != nullptr && c != 0))
            out.push_back((char)c);
        else
        {
            // Exactly enough for "%", two hex digits and the terminator.
            char buffer[4];
            snprintf(buffer, sizeof buffer, "%%%02X", c);
            out += buffer;
        }
    }
    return ZN::Str(out);
}

// Stricter than EscapeUriString, for a single name or value: the separators are escaped too, so
// "a&b=c" becomes "a%26b%3Dc". A "%" becomes "%25", so text that is already escaped must not be
// passed in.
std::string ZNRestAPIObject::EscapeQueryComponent(const std::string& text)
{
    std::string out;
    for (unsigned char c : text)
    {
        if (isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~')
            out.push_back((char)c);
        else
        {
            char buffer[4];
            snprintf(buffer, sizeof buffer, "%%%02X", c);
            out += buffer;
        }
    }
    return out;
}

namespace
{
// The caller's address (escaped as a whole) followed by the parameters,
// each name and value escaped on its own so that "&", "=" or "?" in a value
// stays inside it.
String* QueryFor(String* uri, Hashtable* parameters)
{
    std::string url = ZN::Utf8(ZNRestAPIObject::EscapeUriString(uri));
    if (parameters != nullptr)
    {
        auto* entries = parameters->_entries.Get();
        for (int32_t i = 0; i < entries->get_Count(); ++i)
        {
            // Tested for every parameter, because the caller's address may already have a query:
            // "/rank" gets "?page=2", while "/rank?x=1" gets "&page=2".
            url += url.find('?') == std::string::npos ? "?" : "&";
            url += ZNRestAPIObject::EscapeQueryComponent(ZN::Utf8(ZN::TextOf(entries->Keys()[i]))) + "=" +
                   ZNRestAPIObject::EscapeQueryComponent(ZN::Utf8(ZN::TextOf(entries->Values()[i])));
        }
    }
    return ZN::Str(url);
}

// The value spans of every parameter called exactly `name` ("task=" is not
// "sk="): a name starts the text (when `atStart`) or follows "?" or "&";
// its value runs to the next "=", "?" or "&".
std::vector<std::pair<size_t, size_t>> FindParameter(const std::string& text, const std::string& name,
                                                     bool atStart)
{
    // For "sk" in "/a?sk=12&task=3", the match at 3 follows "?" and gives the span 6 to 8, the
    // text "12". The match at 11 follows the "a" of "task" and is skipped. A parameter without a
    // value gives a span whose ends are equal.
    std::vector<std::pair<size_t, size_t>> spans;
    const std::string key = name + "=";
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1))
    {
        const bool whole = at == 0 ? atStart : (text[at - 1] == '?' || text[at - 1] == '&');
        if (!whole)
            continue;
        const size_t start = at + key.size();
        size_t end = text.find_first_of("=?&", start);
        if (end == std::string::npos)
            end = text.size();
        spans.emplace_back(start, end);
    }
    return spans;
}

// Puts `value` into every non-empty `name` parameter; false when there is none.
bool ReplaceParameter(std::string& text, const std::string& name, const std::string& value, bool atStart)
{
    bool replaced = false;
    // The spans are positions in the text as it is now. They are replaced from the last to the
    // first, because a new value of another length shifts everything behind it but nothing before
    // it.
    auto spans = FindParameter(text, name, atStart);
    for (auto it = spans.rbegin(); it != spans.rend(); ++it)
        if (it->second > it->first)
        {
            text.replace(it->first, it->second - it->first, value);
            replaced = true;
        }
    return replaced;
}

// Name and value go in unescaped, unlike in QueryFor, so they must already be fit for an address.
void AppendParameter(std::string& url, const std::string& name, const std::string& value)
{
    url += url.find('?') == std::string::npos ? "?" : "&";
    url += name + "=" + value;
}

const char* MethodName(ZNRestAPIHTTPType type)
{
    return type == ZNRestAPIHTTPType::Get ? "GET" : type == ZNRestAPIHTTPType::Post ? "POST" : "NONE";
}

// An address as the log and the recorder may show it: configured parts
// blanked, and no signing value.
std::string Shown(const std::string& url)
{
    return ServicesRecorder::Redact(url);
}
} // namespace

// Works out what to send for one attempt without touching the caller's address or form bytes.
// Co_SendByHTTP calls it anew for each attempt with the same unsigned input, so a retry gets fresh
// values instead of a second set on top of the first. False means that no signing values could be
// made, and the request must then not be sent.
bool ZNRestAPIObject::CheckAndGenerateZNSecurityKey(ZNRestAPIHTTPType methodType, String* url,
                                                    nabrix::ArrayOf<uint8_t>* postWWWFormData,
                                                    ZNRestAPIHTTPType& resultMethodType, String*& resultURL,
                                                    nabrix::ArrayOf<uint8_t>*& resultPostWWWFormData)
{
    // The results start as copies of the input, so the early return with both switches off hands
    // back an unchanged request.
    resultMethodType = methodType;
    resultURL = ZN::Str(ZN::Utf8(url));
    resultPostWWWFormData = postWWWFormData;
    if (!ZNRestAPI::isUserZNSecurityKey && !ZNRestAPI::isUserZNSecurityKeyDevLog)
        return true;
    std::string address = ZN::Utf8(url);
    std::string pid;
    // The "pid" in the address is an input of the signing values. If it is missing, an empty one
    // is added and the values are made for an empty text, so the address and the values agree.
    const auto pids = FindParameter(address, "pid", false);
    if (pids.empty())
        AppendParameter(address, "pid", "");
    else
        pid = address.substr(pids[0].first, pids[0].second - pids[0].first);
    nabrix::ArrayOf<String*>* values = ZNRestAPISecurity::GenerateZNSecurityKey(ZN::Str(pid));
    if (values == nullptr)
    {
        ZNDebug::CoreLogWarning(
            ZN::Str("ZNRestAPIObject.CheckAndGenerateZNSecurityKey >> signing is not configured"));
        return false;
    }
    // The signing values never reach the log.
    ZNDebug::CoreLog(ZN::Str("ZNRestAPIObject.CheckAndGenerateZNSecurityKey >> ZNSecurityKey made"));
    if (ZNRestAPI::isUserZNSecurityKey)
    {
        // The signature travels in the body, so even a Get has to go out as a Post.
        resultMethodType = ZNRestAPIHTTPType::Post;
        const std::string random = ZN::Utf8((*values)[1]);
        // An existing "utime" with a value is overwritten; a missing or empty one leads to a new
        // parameter at the end. "testlog" and "sk" follow the same rule.
        if (!ReplaceParameter(address, "utime", random, false))
            AppendParameter(address, "utime", random);
        std::string body;
        if (postWWWFormData != nullptr)
            body.assign(static_cast<const char*>(postWWWFormData->Data()), postWWWFormData->Length());
        const std::string signature = ZN::Utf8((*values)[0]);
        // A body has no leading "?", so its first parameter may stand right at the start, hence
        // the true. The body "a=1" becomes "a=1&sk=" plus the signature, and an empty body becomes
        // "sk=" plus the signature.
        if (!ReplaceParameter(body, "sk", signature, true))
            body += (body.empty() ? "sk=" : "&sk=") + signature;
        resultPostWWWFormData = nabrix::ArrayOf<uint8_t>::New((int32_t)body.size());
        if (!body.empty())
            std::memcpy(resultPostWWWFormData->Data(), body.data(), body.size());
    }
    if (ZNRestAPI::isUserZNSecurityKeyDevLog)
    {
        const std::string time = ZN::Utf8((*values)[2]);
        if (!ReplaceParameter(address, "testlog", time, false))
            AppendParameter(address, "testlog", time);
    }
    resultURL = ZN::Str(address);
    return true;
}

namespace
{
bool Reachable()
{
    return VelmoEngine::Application::get_internetReachability() !=
           VelmoEngine::NetworkReachability::NotReachable;
}

// Lets callers of the send methods pass no callback at all.
void Tell(ZNRestAPIResultCallback* callback, ZNRestAPIResultType type, VelmoEngine::WWW* www, String* text,
          Hashtable* table)
{
    if (callback != nullptr)
        callback->Invoke(type, www, text, table);
}
} // namespace

nabrix::Enumerator ZNRestAPIObject::Co_SendByHTTP(String* uri, ZNRestAPIResultCallback* callback,
                                                  ZNRestAPIHTTPType methodType, Hashtable* getParameters,
                                                  Hashtable* postParameters, bool isSkipZNSecutiryKey,
                                                  ZNCallbackVoidFromSingle* progressCallback)
{
    // Waits one step before doing anything, so that even an immediate failure reaches the callback
    // after the send call has returned its id.
    co_yield nullptr;
    if (!Reachable())
    {
        ZNDebug::CoreLogWarning(
            ZN::Str("ZNRestAPIObject.Co_SendByHTTP : NotConnect >> " + Shown(ZN::Utf8(uri))));
        // With no connection the request is dropped at once: no attempt, no retry. The request's
        // own callback hears of it first, then one shared callback, the scene's if it is set.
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
        // Without post parameters there is no body to send, so the request goes on as a Get. With
        // full signing on, each attempt still ends up as a Post whose body holds the signature.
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
    // The form of the address meant for logs; the messages below use it, never `url` or the signed
    // `sendURL`.
    const std::string shownURL = Shown(ZN::Utf8(url));
    int32_t retryCount = 0;
    // Kept across attempts. While an attempt runs, progress is passed on when it differs from the
    // last reported value, so an initial 0 is not reported.
    float progressRate = 0.0f;
    VelmoEngine::WWW* www = nullptr;
    for (;;)
    {
        // Each attempt starts from the unsigned values; `methodType` and `url` stay as they are
        // for the next one.
        ZNRestAPIHTTPType sendMethodType = methodType;
        String* sendURL = url;
        nabrix::ArrayOf<uint8_t>* sendPostWWWFormData = form->get_data().Get();
        if (!isSkipZNSecutiryKey &&
            !CheckAndGenerateZNSecurityKey(methodType, url, form->get_data().Get(), sendMethodType, sendURL,
                                           sendPostWWWFormData))
        {
            ZNDebug::CoreLogWarning(ZN::Str("ZNRestAPIObject.Co_SendByHTTP : Not Signed >> " +
                                            std::string(MethodName(methodType)) + " " + shownURL));
            Tell(callback, ZNRestAPIResultType::StatusError, nullptr, nullptr, nullptr);
            co_return;
        }
        const bool signedAttempt =
            !isSkipZNSecutiryKey && (ZNRestAPI::isUserZNSecurityKey || ZNRestAPI::isUserZNSecurityKeyDevLog);
        const int32_t bodyBytes = sendPostWWWFormData != nullptr ? sendPostWWWFormData->Length() : 0;
        ZNDebug::CoreLog(ZN::Str(
            "ZNRestAPIObject.Co_SendByHTTP : Request >> " + std::string(MethodName(sendMethodType)) + " " +
            shownURL + (signedAttempt ? " (signed)" : "") + " : " + std::to_string(bodyBytes) + " bytes"));
        ServicesRecorder::Record("Rest", MethodName(sendMethodType),
                                 {shownURL, signedAttempt ? "signed" : "unsigned"});
        // An answer is a JSON text of at most kMaxJsonBytes: the transport
        // stops a larger one (a small gzip one included) while it arrives.
        std::optional<NSURLRequestLimitScope> limits(std::in_place, (int64_t)kMaxJsonBytes, 0.0);
        www = nullptr;
        if (sendMethodType == ZNRestAPIHTTPType::Get)
            www = nabrix::New<VelmoEngine::WWW>(sendURL);
        else if (sendMethodType == ZNRestAPIHTTPType::Post)
            www = nabrix::New<VelmoEngine::WWW>(sendURL, sendPostWWWFormData);
        // The limit must end here and not with the loop body. The coroutine yields further down,
        // and requests started by other code in the meantime would otherwise fall under it.
        limits.reset();
        // Reached when the type is neither Get nor Post. That is a caller's mistake which a retry
        // would not cure, so the request ends here.
        if (www == nullptr)
        {
            ZNDebug::LogWarning(ZN::Str("ZNRestAPIObject.Co_SendByHTTP : Method is Wrong !!!"));
            Tell(callback, ZNRestAPIResultType::StatusError, nullptr, nullptr, nullptr);
            co_return;
        }
        // The time limit counts from here for each attempt, so a request with retries can last
        // several times kWaitSeconds.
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
                ZNDebug::CoreLogWarning(
                    ZN::Str("ZNRestAPIObject.Co_SendByHTTP : TryAgain(Time) >> " + shownURL));
                if (ZNRestAPI::isReturnCallbackWhenTryAgain)
                    Tell(callback, ZNRestAPIResultType::TryAgain, nullptr, nullptr, nullptr);
                // Marks the attempt as already counted and reported. The request may have finished
                // in the same step in which its time ran out, and the code below then looks at its
                // result as well.
                failed = true;
                break;
            }
        }
        if (www->get_isDone())
        {
            // The last progress value is reported even if it has not changed, so the callback
            // hears from each attempt that finishes.
            if (progressCallback != nullptr)
            {
                progressRate = www->get_progress();
                progressCallback->Invoke(progressRate);
            }
            if (www->get_error().Get() == nullptr)
                break;
            // An attempt that both ran out of time and ended with an error is counted once.
            // Without this test it would use up two retries and report TryAgain twice.
            if (!failed)
            {
                ++retryCount;
                ZNDebug::CoreLogWarning(ZN::Str("ZNRestAPIObject.Co_SendByHTTP : TryAgain(Error) >> " +
                                                shownURL + " >> " + ZN::Utf8(www->get_error())));
                if (ZNRestAPI::isReturnCallbackWhenTryAgain)
                    Tell(callback, ZNRestAPIResultType::TryAgain, nullptr, nullptr, nullptr);
            }
        }
        else if (retryCount <= ZNRestAPI::retryCountWhenSend)
        {
            // An attempt that ran over is aborted before the next one starts,
            // so no two attempts of one request are on the wire together.
            www->Dispose();
        }
        // Spaces the attempts one second apart. The last attempt is not aborted before this wait,
        // so a slow answer may still arrive during it and is then handled by its result below
        // instead of as TimeOver.
        co_yield nabrix::New<VelmoEngine::WaitForSeconds>(1.0f);
        // With retryCountWhenSend at 1, the first failure makes the count 1 and the loop goes on;
        // the second makes it 2 and the loop ends. A finished attempt without error has left the
        // loop earlier, without the wait.
        if (retryCount > ZNRestAPI::retryCountWhenSend)
            break;
    }
    if (!www->get_isDone())
    {
        ZNDebug::CoreLogWarning(ZN::Str("ZNRestAPIObject.Co_SendByHTTP : TimeOut >> " + shownURL));
        // Aborted before the callback runs, so a TimeOver handler gets a request that has already
        // been disposed of.
        www->Dispose();
        Tell(callback, ZNRestAPIResultType::TimeOver, www, nullptr, nullptr);
        co_return;
    }
    if (www->get_error().Get() != nullptr)
    {
        ZNDebug::CoreLogWarning(ZN::Str("ZNRestAPIObject.Co_SendByHTTP : Error >> " + shownURL + " >> " +
                                        ZN::Utf8(www->get_error())));
        Tell(callback, ZNRestAPIResultType::StatusError, www, nullptr, nullptr);
        co_return;
    }
    String* answer = www->get_text();
    ZNDebug::CoreLog(ZN::Str("ZNRestAPIObject.Co_SendByHTTP : Response >> " + shownURL + " : " +
                             std::to_string(answer != nullptr ? answer->get_Length() : 0) + " characters"));
    Hashtable* table = nullptr;
    const std::u16string_view view = ZN::View(answer);
    // Decoding is tried for texts that contain both braces; others, such as "OK" or "[1,2]", go to
    // the callback as plain text without a warning.
    if (view.find(u'{') != std::u16string_view::npos && view.find(u'}') != std::u16string_view::npos)
    {
        System::Object* decoded = DecodeJson(answer);
        // Only an object at the outermost level gives a table. For [{"a":1}] decoding works but
        // the table is null, and the warning below stays out because `decoded` is not null.
        table = nabrix::As<Hashtable>(decoded);
        if (decoded == nullptr)
            ZNDebug::CoreLogWarning(
                ZN::Str("ZNRestAPIObject.Co_SendByHTTP : Json Parse Failed >> " + shownURL));
    }
    // Success means that the request ended without an error, not that the answer was readable. A
    // text that failed to decode arrives here too, with a null table, so handlers must test the
    // table before using it.
    Tell(callback, ZNRestAPIResultType::Success, www, answer, table);
}
