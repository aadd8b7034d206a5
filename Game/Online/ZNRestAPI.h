#pragma once
// The in-house REST client, as far as the sheet-sync and developer-log
// requests use it: numbered GET and POST requests, each run as a coroutine
// of one persistent component, with a network test, the query string (each
// name and value percent-encoded, a blank as %20) and form fields, optional
// signing (ZNRestAPISecurity), a 20-second wait per attempt (an attempt that
// runs over is aborted), one retry a second after a failure, and the answer
// decoded into a table when it is a JSON object. The log shows the method,
// the address (configured parts blanked), outcome and sizes, never a body,
// an answer or a signing value. Every attempt is recorded (service "Rest").
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/WWW.h"
#include "Platform/Nabrix/Corlib/Dictionary.h"
#include "Platform/Nabrix/Coroutine.h"

#include "Game/ZN/ZNCallback.h"

#include <string>

namespace ZN
{
enum class ZNRestAPIResultType : int32_t
{
    None = 0,
    Success = 1,
    TryAgain = 2,
    Disconnect = 3,
    TimeOver = 4,
    StatusError = 5,
    MayBeServerError = 6,
};

enum class ZNRestAPIHTTPType : int32_t
{
    None = 0,
    Get = 1,
    Post = 2,
};

enum class ZNRestAPIConnectionType : int32_t
{
    None = 0,
    Disconnect = 1,
    Carrier = 2,
    Wifi = 3,
};
} // namespace ZN

NABRIX_DECLARE_ENUM(ZN::ZNRestAPIResultType);
NABRIX_DECLARE_ENUM(ZN::ZNRestAPIHTTPType);
NABRIX_DECLARE_ENUM(ZN::ZNRestAPIConnectionType);

namespace ZN
{
struct ZNRestAPIResultCallback : System::MulticastDelegate
{
    NABRIX_CLASS_BODY(ZNRestAPIResultCallback);
    void Invoke(ZNRestAPIResultType returnType, VelmoEngine::WWW* www, System::String* returnString,
                System::Collections::Hashtable* returnTable);
};

struct ZNRestAPIErrorCallback : System::MulticastDelegate
{
    NABRIX_CLASS_BODY(ZNRestAPIErrorCallback);
    void Invoke(ZNRestAPIResultType errorType);
};

struct ZNRestAPIConnectedCallback : System::MulticastDelegate
{
    NABRIX_CLASS_BODY(ZNRestAPIConnectedCallback);
    void Invoke(ZNRestAPIConnectionType connectionType);
};

// A JSON text as tables (objects), lists of objects (arrays), texts,
// doubles, booleans and null. Null for a text that is not JSON; nesting
// deeper than 64 and texts over 4 MiB (UTF-8) are refused.
System::Object* DecodeJson(System::String* text);
System::Object* DecodeJsonUtf8(const char* text, size_t size);
constexpr int kMaxJsonDepth = 64;
constexpr size_t kMaxJsonBytes = 4u << 20;

struct ZNRestAPI : System::Object
{
    NABRIX_CLASS_BODY(ZNRestAPI);
    static int32_t sendID;
    static nabrix::Ref<System::Object> sendIDLock;
    static nabrix::Ref<ZNRestAPIErrorCallback> sendFailedByDisconnectCallback;
    static nabrix::Ref<ZNRestAPIErrorCallback> sendFailedByDisconnectCallbackInThisScene;
    static nabrix::Ref<ZNRestAPIConnectedCallback> connectionChangeCallback;
    static nabrix::Ref<ZNRestAPIConnectedCallback> connectionChangeCallbackInThisScene;
    static float connectionCheckDelay;
    static int32_t retryCountWhenSend;
    static bool isReturnCallbackWhenTryAgain;
    // Sign every request (pid, utime, "sk" in the body, sent as a POST).
    static bool isUserZNSecurityKey;
    // Add the developer-log time ("testlog") and pid.
    static bool isUserZNSecurityKeyDevLog;

    static int32_t SendByHTTPGet(System::String* uri, ZNRestAPIResultCallback* callback,
                                 System::Collections::Hashtable* getParameters, bool isSkipZNSecutiryKey,
                                 ZNCallbackVoidFromSingle* progressCallback);
    static int32_t SendByHTTPPost(System::String* uri, ZNRestAPIResultCallback* callback,
                                  System::Collections::Hashtable* getParameters,
                                  System::Collections::Hashtable* postParameters, bool isSkipZNSecutiryKey,
                                  ZNCallbackVoidFromSingle* progressCallback);
    // The device's reachability: Carrier, Wifi or Disconnect.
    static ZNRestAPIConnectionType get_connectionType();
    // Calls `callback` (when set), then every set element of `callbacks`.
    static ZNRestAPIResultCallback* JoinCallback(ZNRestAPIResultCallback* callback,
                                                 nabrix::ArrayOf<ZNRestAPIResultCallback*>* callbacks);

    // The state of one joined callback.
    struct Joined : System::Object
    {
        NABRIX_CLASS_BODY(Joined);
        nabrix::Ref<ZNRestAPIResultCallback> first;
        nabrix::Ref<nabrix::ArrayOf<ZNRestAPIResultCallback*>> rest;
        void Call(ZNRestAPIResultType returnType, VelmoEngine::WWW* www, System::String* returnString,
                  System::Collections::Hashtable* returnTable);
    };
};

struct ZNRestAPIObject : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(ZNRestAPIObject);
    static constexpr float kWaitSeconds = 20.0f;
    static nabrix::Ref<ZNRestAPIObject> znRestAPIObjectInstance;
    ZNRestAPIConnectionType lastConnectionStatus;

    void Ctor();
    static ZNRestAPIObject* get_instance();
    static void CheckInstance(ZNRestAPIObject* obj);
    // Registers the instance and starts the reachability watch, which tells
    // the connection-change listeners (the scene's first) of every change.
    void Awake();
    void OnDestroy();
    // Unused assets unloaded, a collection, and the scene's
    // connection-change listener dropped.
    void OnLevelWasLoaded(int32_t level);
    nabrix::Enumerator Co_CheckConnectionStatus();
    // A diagnostic nothing in the game calls: logs the script heap, the
    // engine's allocations, the textures the scene's renderers show and the
    // size of every loaded texture; a texture no renderer shows by name is
    // destroyed (none when the scene has no renderers); then unused assets
    // are unloaded and garbage is collected.
    static void TextureMemoryProfile();
    void SendByHTTP(System::String* uri, ZNRestAPIResultCallback* callback, ZNRestAPIHTTPType methodType,
                    System::Collections::Hashtable* getParameters,
                    System::Collections::Hashtable* postParameters, bool isSkipZNSecutiryKey,
                    ZNCallbackVoidFromSingle* progressCallback);
    nabrix::Enumerator Co_SendByHTTP(System::String* uri, ZNRestAPIResultCallback* callback,
                                     ZNRestAPIHTTPType methodType,
                                     System::Collections::Hashtable* getParameters,
                                     System::Collections::Hashtable* postParameters, bool isSkipZNSecutiryKey,
                                     ZNCallbackVoidFromSingle* progressCallback);
    // Uri.EscapeUriString: characters a URI cannot hold percent-encoded,
    // reserved ones kept. Used for the address the caller gives.
    static System::String* EscapeUriString(System::String* text);
    // One query name or value: everything but letters, digits and "-_.~"
    // percent-encoded (UTF-8), a blank as %20.
    static std::string EscapeQueryComponent(const std::string& text);

    // The signing step of every attempt: the method, address and body to
    // send. False when signing is on but not configured (the request then
    // fails with StatusError). The caller's values are not changed.
    static bool CheckAndGenerateZNSecurityKey(ZNRestAPIHTTPType methodType, System::String* url,
                                              nabrix::ArrayOf<uint8_t>* postWWWFormData,
                                              ZNRestAPIHTTPType& resultMethodType, System::String*& resultURL,
                                              nabrix::ArrayOf<uint8_t>*& resultPostWWWFormData);
};
} // namespace ZN
