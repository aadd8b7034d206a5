/*
 * Builds each request from an address, a path and tables of parameters, and hands it to ZNRestAPI
 * with the caller's callback. An address comes from a static field of Server or, while that is
 * empty, from the services configuration, so a script must set the field before it makes the
 * request. The version request also joins in ServerResponseData's handler, which copies the iOS
 * versions of the answer into RVGamePlatform and AssetBundleLoader. The disconnect and connection
 * callbacks are held by ZNRestAPI and only forwarded here.
 */
#include "Game/Data/Server.h"

#include "Game/Data/XmlHelper.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine/Debug.h"
#include "Platform/Nabrix/Corlib/List.h"
#include "Runtime/Platform/iOS/ServicesConfig.h"

using GameData::AssetBundleLoader;
using GameData::RVGamePlatform;
using GameData::Server;
using GameData::ServerRequestData;
using GameData::ServerResponseData;
using GameData::ServerType;
using System::String;
using System::Collections::Hashtable;
using ZN::ZNRestAPI;

NABRIX_DEFINE_ENUM(GameData::ServerType, "Game", "", "ServerType")
{
    b.Value("None", 0);
    b.Value("Development", 1);
    b.Value("Production", 2);
}

// Null until set_type or a script assigns them; Address copes with both null and empty.
nabrix::Ref<String> Server::serverURL;
nabrix::Ref<String> Server::dlcURL;
nabrix::Ref<String> Server::logerURL;
ServerType Server::serverType = ServerType::None;
nabrix::Ref<ZN::ZNRestAPIConnectedCallback> Server::serverErrorCallback;
nabrix::Ref<ZN::ZNRestAPIConnectedCallback> Server::serverErrorCallbackInCurrentScene;

namespace
{
// The address a script set, else the services configuration's.
String* Address(nabrix::Ref<String>& field, const std::string& configured)
{
    // A field that was never assigned is null, and the length test below needs a string.
    if (field.Get() == nullptr)
        field = nabrix::StringEmpty();
    // The configured address is returned without being stored, so a script can still set the field
    // later and takes precedence from then on. With both empty the result is the empty string.
    if (field->get_Length() == 0 && !configured.empty())
        return ZN::Str(configured);
    return field;
}
} // namespace

NABRIX_DEFINE_CLASS(Server, System::Object, "Game", "", "Server")
{
    b.StaticField("serverURL", &Server::serverURL);
    b.StaticField("dlcURL", &Server::dlcURL);
    b.StaticField("logerURL", &Server::logerURL);
    b.StaticField("serverType", &Server::serverType);
    b.StaticField("serverErrorCallback", &Server::serverErrorCallback);
    b.StaticField("serverErrorCallbackInCurrentScene", &Server::serverErrorCallbackInCurrentScene);
    b.Method<&Server::get_type>("get_type");
    b.Method<&Server::set_type>("set_type");
}

// Set the type first and the addresses after it: this call drops the addresses set so far, and
// requests use the configured ones until new ones are assigned.
void Server::set_type(ServerType value)
{
    serverURL = nabrix::StringEmpty();
    dlcURL = nabrix::StringEmpty();
    logerURL = nabrix::StringEmpty();
    serverType = value;
}

// The accessors from here to the next class registration keep nothing in Server: a callback set
// through them replaces the one ZNRestAPI holds, for every user of the REST client.
ZN::ZNRestAPIErrorCallback* Server::get_sendFailedByDisconnectCallback()
{
    return ZNRestAPI::sendFailedByDisconnectCallback;
}
void Server::set_sendFailedByDisconnectCallback(ZN::ZNRestAPIErrorCallback* value)
{
    ZNRestAPI::sendFailedByDisconnectCallback = value;
}
ZN::ZNRestAPIErrorCallback* Server::get_sendFailedByDisconnectCallbackInThisScene()
{
    return ZNRestAPI::sendFailedByDisconnectCallbackInThisScene;
}
void Server::set_sendFailedByDisconnectCallbackInThisScene(ZN::ZNRestAPIErrorCallback* value)
{
    ZNRestAPI::sendFailedByDisconnectCallbackInThisScene = value;
}
ZN::ZNRestAPIConnectedCallback* Server::get_connectionChangeCallback()
{
    return ZNRestAPI::connectionChangeCallback;
}
void Server::set_connectionChangeCallback(ZN::ZNRestAPIConnectedCallback* value)
{
    ZNRestAPI::connectionChangeCallback = value;
}
ZN::ZNRestAPIConnectedCallback* Server::get_connectionChangeCallbackInThisScene()
{
    return ZNRestAPI::connectionChangeCallbackInThisScene;
}
void Server::set_connectionChangeCallbackInThisScene(ZN::ZNRestAPIConnectedCallback* value)
{
    ZNRestAPI::connectionChangeCallbackInThisScene = value;
}

NABRIX_DEFINE_CLASS(ServerRequestData, System::Object, "Game", "", "Server/Request/Data")
{
    b.Method<&ServerRequestData::SyncSheetData>("SyncSheetData");
    b.Method<&ServerRequestData::CheckAllSheetWithHash>("CheckAllSheetWithHash");
    b.Method<&ServerRequestData::SyncDLCData>("SyncDLCData");
    b.Method<&ServerRequestData::SendDevLog>("SendDevLog");
}

void ServerRequestData::SyncSheetData(ZN::ZNRestAPIResultCallback* callback, String* filename)
{
    std::string name = ZN::Utf8(filename);
    // The search restarts from the front after each removal, so a pair formed by a removal goes
    // too: "RVUserData" becomes "UserData", and "RRVV" becomes "RV" and then empty.
    for (size_t at; (at = name.find("RV")) != std::string::npos;)
        name.erase(at, 2);
    auto* parameters = nabrix::New<Hashtable>();
    parameters->Add(ZN::Str("stname"), ZN::Str(name));
    ZNRestAPI::SendByHTTPGet(ZN::Concat({Address(Server::serverURL, GetServicesConfig().contentServerURL),
                                         ZN::Str("/sheet/csv/")}),
                             callback, parameters, false, nullptr);
}

void ServerRequestData::CheckAllSheetWithHash(ZN::ZNRestAPIResultCallback* callback)
{
    // JoinCallback takes the handler and an array of further callbacks, so the caller's single
    // callback is wrapped in an array of one.
    auto* callbacks = nabrix::ArrayOf<ZN::ZNRestAPIResultCallback*>::New(1);
    (*callbacks)[0] = callback;
    ZN::ZNRestAPIResultCallback* handler =
        ZN::MakeDelegate<ZN::ZNRestAPIResultCallback, ServerResponseData,
                         &ServerResponseData::CheckAllSheetWithHash>(nullptr);
    ZNRestAPI::SendByHTTPGet(ZN::Concat({Address(Server::serverURL, GetServicesConfig().contentServerURL),
                                         ZN::Str("/sheet/csv/sha1/")}),
                             ZNRestAPI::JoinCallback(handler, callbacks), nullptr, false, nullptr);
}

void ServerRequestData::SyncDLCData(ZN::ZNRestAPIResultCallback* callback, String* filename)
{
    // The file name goes into the path as it is, without the removal SyncSheetData does: "notice"
    // asks for the address followed by "/notice.txt".
    ZNRestAPI::SendByHTTPGet(ZN::Concat({Address(Server::dlcURL, GetServicesConfig().contentDlcURL),
                                         ZN::Str("/"), filename, ZN::Str(".txt")}),
                             callback, nullptr, false, nullptr);
}

void ServerRequestData::SendDevLog(ZN::ZNRestAPIResultCallback* callback, String* title, String* id,
                                   String* log)
{
    // The command and the log entry travel in separate tables, the first as the query and the
    // second as the form of the post.
    auto* query = nabrix::New<Hashtable>();
    query->Add(ZN::Str("command"), ZN::Str("log"));
    auto* form = nabrix::New<Hashtable>();
    form->Add(ZN::Str("title"), title);
    form->Add(ZN::Str("id"), id);
    form->Add(ZN::Str("text"), log);
    ZNRestAPI::SendByHTTPPost(Address(Server::logerURL, GetServicesConfig().contentLogURL), callback, query,
                              form, false, nullptr);
}

NABRIX_DEFINE_CLASS(ServerResponseData, System::Object, "Game", "", "Server/Response/Data")
{
    b.Method<&ServerResponseData::CheckAllSheetWithHash>("CheckAllSheetWithHash");
}

namespace
{
// The text of every "ios" entry with a version, in order.
template <class Store> void IosVersions(Hashtable* table, const char* key, Store store)
{
    auto* list =
        nabrix::As<System::Collections::Generic::List<System::Object*>>(table->get_Item(ZN::Str(key)));
    // The key is absent or holds something other than a list: nothing is stored, and the version
    // known so far stays.
    if (list == nullptr)
        return;
    for (int32_t i = 0; i < list->get_Count(); ++i)
    {
        auto* entry = nabrix::As<Hashtable>(list->get_Item(i));
        if (entry == nullptr)
            continue;
        String* os = ZN::TextOf(entry->get_Item(ZN::Str("os_type")));
        String* version = ZN::TextOf(entry->get_Item(ZN::Str("version")));
        // The match is exact, so "iOS" and "android" are passed over, as is an entry without a
        // version.
        if (os != nullptr && ZN::View(os) == u"ios" && !String::IsNullOrEmpty(version))
            store(version);
    }
}
} // namespace

void ServerResponseData::CheckAllSheetWithHash(ZN::ZNRestAPIResultType returnType, VelmoEngine::WWW*, String*,
                                               Hashtable* returnTable)
{
    // After a failed request, or an answer without a table, both stored versions keep their
    // values.
    if (returnType != ZN::ZNRestAPIResultType::Success || returnTable == nullptr)
        return;
    // Each match overwrites the one before, so the last one wins: ios 1.0, android 3.0, ios 1.2
    // leaves 1.2.
    IosVersions(returnTable, "version",
                [](String* version)
                {
                    VelmoEngine::Debug::Log(ZN::Concat({ZN::Str("Last Client Version = "), version}));
                    RVGamePlatform::CLIENT_VERSION_FROM_SERVER = version;
                });
    // Looked up on its own, so an answer with only one of the two lists updates only that version.
    IosVersions(returnTable, "assetbundle_version",
                [](String* version) { AssetBundleLoader::assetBundleVersion = version; });
}
