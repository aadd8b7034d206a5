#include "Game/Online/ZNTwitter.h"

#include "Game/Online/ZNRestAPI.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine/Debug.h"
#include "Managed/VelmoEngine/WWW.h"
#include "Platform/Nabrix/Corlib/Dictionary.h"
#include "Platform/Services/ServicesRecorder.h"
#include "Runtime/Platform/iOS/ServicesConfig.h"

#include <cstring>

using System::String;
using System::Collections::Hashtable;
using ZN::Concat;
using ZN::DecodeJson;
using ZN::Str;
using ZN::Utf8;
using ZN::View;
using ZN::ZNRestAPIObject;
using ZN::ZNTwitter;
using ZN::ZNTWITTER_TYPE;

NABRIX_DEFINE_ENUM(ZN::ZNTWITTER_TYPE, "Game", "ZN", "ZNTWITTER_TYPE")
{
    b.Value("GET", 0);
    b.Value("POST", 1);
}

NABRIX_DEFINE_CLASS(ZNTwitter, VelmoEngine::ScriptBehaviour, "Game", "ZN", "ZNTwitter")
{
    using T = ZNTwitter;
    b.Field<&T::bearerTokenCredential>("bearerTokenCredential", nabrix::kFieldAttrPrivate);
    b.Field<&T::accessToken>("accessToken", nabrix::kFieldAttrPrivate);
    b.Method<&T::SetKeys>("SetKeys");
    b.Method<&T::Initialize>("Initialize");
    b.Method<&T::GetAccessToken>("GetAccessToken");
    b.Method<&T::Authenticate>("Authenticate");
    b.Method<&T::API>("API");
    b.Method<&T::Tweet>("Tweet");
    b.Method<&T::Co_GetAccessToken>("Co_GetAccessToken");
    b.Method<&T::Co_Auth>("Co_Auth");
    b.Method<&T::Co_API>("Co_API");
    b.Method<&T::Co_Tweet>("Co_Tweet");
    b.Method<&T::Base64Encode>("Base64Encode");
    b.Method<&T::Base64Decode>("Base64Decode");
}

namespace
{
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

void Line(const std::string& text)
{
    VelmoEngine::Debug::Log(Str(ServicesRecorder::Redact(text)));
}

std::string Host()
{
    std::string host = GetServicesConfig().twitterAddress;
    while (!host.empty() && host.back() == '/')
        host.pop_back();
    return host;
}

nabrix::ArrayOf<uint8_t>* BytesOf(const std::string& text)
{
    auto* bytes = nabrix::ArrayOf<uint8_t>::New((int32_t)text.size());
    for (size_t i = 0; i < text.size(); ++i)
        (*bytes)[(int32_t)i] = static_cast<uint8_t>(text[i]);
    return bytes;
}

Hashtable* Authorization(const std::string& value)
{
    auto* headers = nabrix::New<Hashtable>();
    headers->Add(Str("Authorization"), Str(value));
    return headers;
}
} // namespace

void ZNTwitter::SetKeys(String* _consumerKey, String* _consumerSecretKey)
{
    bearerTokenCredential = Base64Encode(Concat({_consumerKey, Str(":"), _consumerSecretKey}));
}

void ZNTwitter::Initialize()
{
    StartCoroutine(Co_GetAccessToken());
}

void ZNTwitter::GetAccessToken()
{
    StartCoroutine(Co_GetAccessToken());
}

void ZNTwitter::Authenticate()
{
    StartCoroutine(Co_Auth());
}

void ZNTwitter::API(String* query, ZNTWITTER_TYPE type, String* postBody)
{
    StartCoroutine(Co_API(query, type, postBody));
}

void ZNTwitter::Tweet(String* text)
{
    StartCoroutine(Co_Tweet(text));
}

bool ZNTwitter::HasAccessToken()
{
    return accessToken.Get() != nullptr && accessToken->get_Length() > 0;
}

nabrix::Enumerator ZNTwitter::Co_GetAccessToken()
{
    ServicesRecorder::Record("Twitter", "Token");
    auto* www = nabrix::New<VelmoEngine::WWW>(
        Str(Host() + "/oauth2/token"), BytesOf("grant_type=client_credentials"),
        Authorization("Basic " + Utf8(bearerTokenCredential.Get() != nullptr ? bearerTokenCredential.Get()
                                                                             : nabrix::StringEmpty())));
    while (!www->get_isDone())
        co_yield nullptr;
    auto* reply = nabrix::As<Hashtable>(
        DecodeJson(www->get_error().Get() == nullptr ? www->get_text().Get() : nullptr));
    String* token = reply != nullptr ? nabrix::As<String>(reply->get_Item(Str("access_token"))) : nullptr;
    String* type = reply != nullptr ? nabrix::As<String>(reply->get_Item(Str("token_type"))) : nullptr;
    www->Dispose();
    if (token == nullptr || type == nullptr)
        nabrix::RaiseNamed("System", "FormatException",
                           "the token reply is not an object with a token and its type");
    accessToken = token;
    // A configured-value check would not know the token: register it.
    ServicesRecorder::AddSecret(Utf8(token));
    Line("Twitter Token Type >>> " + Utf8(type));
}

nabrix::Enumerator ZNTwitter::Co_Auth()
{
    co_yield nullptr;
}

nabrix::Enumerator ZNTwitter::Co_API(String* query, ZNTWITTER_TYPE type, String* postBody)
{
    if (!HasAccessToken())
    {
        Line("ZNTwitter.API >>> refused before the access token arrived : " + Utf8(query));
        co_return;
    }
    ServicesRecorder::Record("Twitter", type == ZNTWITTER_TYPE::POST ? "API POST" : "API GET", {Utf8(query)});
    auto* www = nabrix::New<VelmoEngine::WWW>(
        Str(Host() + "/1.1/" + Utf8(query)), type == ZNTWITTER_TYPE::POST ? BytesOf(Utf8(postBody)) : nullptr,
        Authorization("Bearer " + Utf8(accessToken)));
    while (!www->get_isDone())
        co_yield nullptr;
    Line("ZNTwitter.API >>> Query : " + Utf8(query));
    Line("ZNTwitter.API >>> Result : " + Utf8(www->get_text()));
    www->Dispose();
}

String* ZNTwitter::CutForTweet(String* text)
{
    const std::u16string_view units = View(text);
    if (units.size() <= (size_t)kMaxTweetLength)
        return text;
    size_t length = kMaxTweetLength;
    if (units[length - 1] >= 0xD800 && units[length - 1] <= 0xDBFF)
        --length; // never half of a pair
    return Str(units.substr(0, length));
}

nabrix::Enumerator ZNTwitter::Co_Tweet(String* text)
{
    text = CutForTweet(text);
    if (!HasAccessToken())
    {
        Line("ZNTwitter.Tweet >>> refused before the access token arrived");
        co_return;
    }
    const std::string status = Utf8(text);
    ServicesRecorder::Record("Twitter", "Tweet", {status});
    auto* www = nabrix::New<VelmoEngine::WWW>(
        Str(Host() + "/1.1/statuses/update.json?status=" + ZNRestAPIObject::EscapeQueryComponent(status)),
        nullptr, Authorization("Bearer " + Utf8(accessToken)));
    while (!www->get_isDone())
        co_yield nullptr;
    if (www->get_error().Get() == nullptr)
        Line("Tweeted Text >>> " + status);
    else
        Line("ZNTwitter.Tweet >>> refused : " + Utf8(www->get_error()));
    www->Dispose();
}

String* ZNTwitter::Base64Encode(String* text)
{
    const std::string bytes = Utf8(text);
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3)
    {
        uint32_t chunk = static_cast<uint8_t>(bytes[i]) << 16;
        if (i + 1 < bytes.size())
            chunk |= static_cast<uint8_t>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size())
            chunk |= static_cast<uint8_t>(bytes[i + 2]);
        out.push_back(kAlphabet[(chunk >> 18) & 63]);
        out.push_back(kAlphabet[(chunk >> 12) & 63]);
        out.push_back(i + 1 < bytes.size() ? kAlphabet[(chunk >> 6) & 63] : '=');
        out.push_back(i + 2 < bytes.size() ? kAlphabet[chunk & 63] : '=');
    }
    return Str(out);
}

String* ZNTwitter::Base64Decode(String* encodedData)
{
    const std::string text = Utf8(encodedData);
    if (text.size() % 4 != 0)
        nabrix::RaiseNamed("System", "FormatException", "The input is not a valid Base-64 string.");
    std::string out;
    for (size_t i = 0; i < text.size(); i += 4)
    {
        uint32_t chunk = 0;
        int padding = 0;
        for (size_t j = 0; j < 4; ++j)
        {
            const char c = text[i + j];
            const char* at = c != '\0' ? std::strchr(kAlphabet, c) : nullptr;
            if (c == '=' && i + 4 == text.size() && j >= 2)
            {
                ++padding;
                chunk <<= 6;
                continue;
            }
            if (at == nullptr || padding > 0)
                nabrix::RaiseNamed("System", "FormatException", "The input is not a valid Base-64 string.");
            chunk = (chunk << 6) | static_cast<uint32_t>(at - kAlphabet);
        }
        out.push_back(static_cast<char>((chunk >> 16) & 255));
        if (padding < 2)
            out.push_back(static_cast<char>((chunk >> 8) & 255));
        if (padding < 1)
            out.push_back(static_cast<char>(chunk & 255));
    }
    return Str(out);
}
