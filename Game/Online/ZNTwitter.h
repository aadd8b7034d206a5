#pragma once
// ZN.ZNTwitter: the Twitter REST client with application-only
// authentication. From the consumer key and secret it builds the Basic
// credential, asks for a bearer token, and then calls REST paths or posts a
// status with it, through the engine's WWW inside coroutines; results go
// to the log only. The API host is the services configuration's twitter
// address. The token never reaches the log; calls made before the token
// arrived are refused (logged, nothing sent); a tweet the service refused
// is logged as refused; a cut to 140 characters keeps surrogate pairs
// whole. Every request is recorded (service "Twitter").
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Platform/Nabrix/Coroutine.h"

namespace ZN
{
enum class ZNTWITTER_TYPE : int32_t
{
    GET = 0,
    POST = 1,
};
} // namespace ZN

NABRIX_DECLARE_ENUM(ZN::ZNTWITTER_TYPE);

namespace ZN
{
struct ZNTwitter : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(ZNTwitter);
    static constexpr int32_t kMaxTweetLength = 140;
    nabrix::Ref<System::String> bearerTokenCredential;
    nabrix::Ref<System::String> accessToken;

    void SetKeys(System::String* _consumerKey, System::String* _consumerSecretKey);
    void Initialize();
    void GetAccessToken();
    void Authenticate();
    void API(System::String* query, ZNTWITTER_TYPE type, System::String* postBody);
    void Tweet(System::String* text);
    bool HasAccessToken();

    nabrix::Enumerator Co_GetAccessToken();
    nabrix::Enumerator Co_Auth();
    nabrix::Enumerator Co_API(System::String* query, ZNTWITTER_TYPE type, System::String* postBody);
    nabrix::Enumerator Co_Tweet(System::String* text);

    static System::String* Base64Encode(System::String* text);
    // Raises FormatException for text that is not Base64.
    static System::String* Base64Decode(System::String* encodedData);
    // At most 140 UTF-16 units, one less when the cut would split a pair.
    static System::String* CutForTweet(System::String* text);
};
} // namespace ZN
