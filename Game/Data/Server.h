#pragma once
// The maker's data server client: a sheet as table text, the current
// client and asset-bundle versions, a content text file and developer log
// entries, all through the REST client. Nothing in the game calls it and
// its addresses are empty: it is present and idle.
#include "Game/Online/ZNRestAPI.h"

namespace GameData
{
enum class ServerType : int32_t
{
    None = 0,
    Development = 1,
    Production = 2,
};
} // namespace GameData

NABRIX_DECLARE_ENUM(GameData::ServerType);

namespace GameData
{
struct Server : System::Object
{
    NABRIX_CLASS_BODY(Server);
    static nabrix::Ref<System::String> serverURL;
    static nabrix::Ref<System::String> dlcURL;
    static nabrix::Ref<System::String> logerURL;
    static ServerType serverType;
    static nabrix::Ref<ZN::ZNRestAPIConnectedCallback> serverErrorCallback;
    static nabrix::Ref<ZN::ZNRestAPIConnectedCallback> serverErrorCallbackInCurrentScene;

    static ServerType get_type() { return serverType; }
    // Every address empty, then the type stored.
    static void set_type(ServerType value);
    static ZN::ZNRestAPIErrorCallback* get_sendFailedByDisconnectCallback();
    static void set_sendFailedByDisconnectCallback(ZN::ZNRestAPIErrorCallback* value);
    static ZN::ZNRestAPIErrorCallback* get_sendFailedByDisconnectCallbackInThisScene();
    static void set_sendFailedByDisconnectCallbackInThisScene(ZN::ZNRestAPIErrorCallback* value);
    static ZN::ZNRestAPIConnectedCallback* get_connectionChangeCallback();
    static void set_connectionChangeCallback(ZN::ZNRestAPIConnectedCallback* value);
    static ZN::ZNRestAPIConnectedCallback* get_connectionChangeCallbackInThisScene();
    static void set_connectionChangeCallbackInThisScene(ZN::ZNRestAPIConnectedCallback* value);
    static ZN::ZNRestAPIConnectedCallback* get_errorCallback() { return serverErrorCallback; }
    static void set_errorCallback(ZN::ZNRestAPIConnectedCallback* value) { serverErrorCallback = value; }
    static ZN::ZNRestAPIConnectedCallback* get_serverErrorCallbackInThisScene()
    {
        return serverErrorCallbackInCurrentScene;
    }
    static void set_serverErrorCallbackInThisScene(ZN::ZNRestAPIConnectedCallback* value)
    {
        serverErrorCallbackInCurrentScene = value;
    }
};

// Server.Request.Data: the requests; each returns once it is queued.
struct ServerRequestData : System::Object
{
    NABRIX_CLASS_BODY(ServerRequestData);
    static void SyncSheetData(ZN::ZNRestAPIResultCallback* callback, System::String* filename);
    static void CheckAllSheetWithHash(ZN::ZNRestAPIResultCallback* callback);
    static void SyncDLCData(ZN::ZNRestAPIResultCallback* callback, System::String* filename);
    static void SendDevLog(ZN::ZNRestAPIResultCallback* callback, System::String* title, System::String* id,
                           System::String* log);
};

// Server.Response.Data: the handler of the version answer.
struct ServerResponseData : System::Object
{
    NABRIX_CLASS_BODY(ServerResponseData);
    static void CheckAllSheetWithHash(ZN::ZNRestAPIResultType returnType, VelmoEngine::WWW* www,
                                      System::String* returnString,
                                      System::Collections::Hashtable* returnTable);
};
} // namespace GameData
