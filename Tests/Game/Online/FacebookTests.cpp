// The Facebook wrapper over the plug-in's stand-in: initialising twice,
// logging in while logged in, no token in the log, the profile and friend
// answers, feed posts with their defaults, and picture addresses.
#include "Game/Online/ZNFacebook.h"
#include "Game/ZN/ZNCallback.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine/WWWForm.h"
#include "Platform/Services/ServiceCompletions.h"
#include "Platform/Services/ServicesRecorder.h"
#include "Runtime/Platform/iOS/ServicesConfig.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ScriptTestFixture.h"

#include <gtest/gtest.h>

namespace FacebookTests
{
// The listener methods are static and have no object to store into, so what they hear is collected
// here, in order. SetUp empties it for each test.
std::vector<std::string> g_Heard;
// Each kind of callback writes its own wording: "success" for the plain one, "true" for the one
// with a result, "true:2" for the one with a list. The entries thus tell which callback ran as
// well as what it was given.
struct Listener : System::Object
{
    NABRIX_CLASS_BODY(Listener);
    static void OnSuccess(bool isSuccess) { g_Heard.push_back(isSuccess ? "success" : "failure"); }
    static void OnReturn(bool isSuccess, Facebook::FBResult*)
    {
        g_Heard.push_back(isSuccess ? "true" : "false");
    }
    static void OnResult(Facebook::FBResult* result)
    {
        g_Heard.push_back(result != nullptr ? "result" : "null");
    }
    static void OnList(bool isSuccess, Facebook::FBResult*, ZN::ZNFacebookUserList* list)
    {
        // A missing list gives "null" and an empty one gives "0", so a failed query can be told
        // from a player without friends.
        g_Heard.push_back(std::string(isSuccess ? "true:" : "false:") +
                          (list != nullptr ? std::to_string(list->get_Count()) : "null"));
    }
};
} // namespace FacebookTests

NABRIX_DEFINE_CLASS(FacebookTests::Listener, System::Object, "GameTests", "", "FacebookListener")
{
    b.Method<&FacebookTests::Listener::OnSuccess>("OnSuccess");
    b.Method<&FacebookTests::Listener::OnReturn>("OnReturn");
    b.Method<&FacebookTests::Listener::OnList>("OnList");
    b.Method<&FacebookTests::Listener::OnResult>("OnResult");
}

namespace
{
using FacebookTests::g_Heard;
using FacebookTests::Listener;
using ZN::ZNFacebook;
using ZN::ZNFacebookPictureType;

// The "&" is there to show whether addresses encode the token. The log check searches only for the
// part before it, so it would find the encoded form too.
const char kToken[] = "EAAB-token-value&x";

class FacebookTest : public ScriptTestFixture
{
protected:
    void SetUp() override
    {
        ScriptTestFixture::SetUp();
        FB::ResetForTesting();
        // An answer still queued from an earlier test would otherwise be delivered into this one.
        DiscardServiceCompletions();
        ServicesRecorder::Clear();
        g_Heard.clear();
        ZNFacebook::znFacebookMyUserInfo = nullptr;
        ZNFacebook::onLoginCallback = nullptr;
        ZNFacebook::onLogoutCallback = nullptr;
        ZNFacebook::onInitCallback = nullptr;
    }
    void TearDown() override
    {
        FB::ResetForTesting();
        DiscardServiceCompletions();
        ServicesRecorder::Clear();
        ServicesRecorder::ForgetSecrets();
        // The address settings and the picture defaults are changed by single tests and are
        // static, so they go back to their plain values here.
        SetServicesConfig(ServicesConfig{});
        ZNFacebook::znFacebookMyUserInfo = nullptr;
        ZNFacebook::SetDefaultPictureWidth(0);
        ZNFacebook::SetDefaultPictureHeight(0);
        ZNFacebook::SetDefaultPictureType(ZNFacebookPictureType::Default);
        ZN::ZNFacebookObject::znFacebookObjectInstance = nullptr;
        ScriptTestFixture::TearDown();
    }
    static ZN::ZNFacebookSuccessCallback* Success()
    {
        // The target is null because the listener methods are static.
        return ZN::MakeDelegate<ZN::ZNFacebookSuccessCallback, Listener, &Listener::OnSuccess>(nullptr);
    }
    static ZN::ZNFacebookReturnCallback* Return()
    {
        return ZN::MakeDelegate<ZN::ZNFacebookReturnCallback, Listener, &Listener::OnReturn>(nullptr);
    }
    static ZN::ZNFacebookReturnCallbackWithUserList* List()
    {
        return ZN::MakeDelegate<ZN::ZNFacebookReturnCallbackWithUserList, Listener, &Listener::OnList>(
            nullptr);
    }
    static void LogIn()
    {
        FB::AcceptLoginForTesting("1001", kToken);
        ZNFacebook::Login();
        DeliverServiceCompletions();
        // A second round, so that an answer queued while the first one was being delivered arrives
        // too.
        DeliverServiceCompletions();
    }
    static std::vector<std::string> Calls()
    {
        std::vector<std::string> out;
        for (const ServiceCall& call : ServicesRecorder::CallsOf("Facebook"))
        {
            // Joins a call and its arguments with "|". Commas inside an argument stay as they are,
            // so the three permissions of a login show as one argument.
            std::string line = call.call;
            for (const std::string& argument : call.arguments)
                line += "|" + argument;
            out.push_back(line);
        }
        return out;
    }
};

TEST_F(FacebookTest, InitialisingTwiceCallsOnlyTheFirstCallback)
{
    ZNFacebook::Init(Success());
    // Init only queues the work; the state changes on delivery.
    EXPECT_FALSE(ZNFacebook::get_isInit());
    DeliverServiceCompletions();
    EXPECT_TRUE(ZNFacebook::get_isInit());
    ZNFacebook::Init(Success());
    DeliverServiceCompletions();
    // The second callback is dropped without being called, and the second Init never reaches the
    // plug-in: one "success" and one recorded call.
    EXPECT_EQ(g_Heard, (std::vector<std::string>{"success"}));
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Init"}));
    EXPECT_NE(ZN::ZNFacebookObject::znFacebookObjectInstance.Get(), nullptr);
}

TEST_F(FacebookTest, LoggingInWhileLoggedInLogsOutFirstAndNeverLogsTheToken)
{
    // Starts before the first login, so that both logins are searched for the token.
    LogCapture log;
    LogIn();
    ASSERT_TRUE(ZNFacebook::get_isLogin());
    FB::AnswerAPIForTesting("/me/", R"({"id":"1001","name":"Ann","first_name":"A","installed":"true"})");
    ZNFacebook::GetMyInfo(Return());
    DeliverServiceCompletions();
    EXPECT_EQ(ZN::Utf8(ZNFacebook::get_userName()), "Ann");

    // Drops the first login from the record, leaving just the logout and the login after it.
    ServicesRecorder::Clear();
    ZNFacebook::Logout(Success()); // heard at once
    LogIn();
    // The new login starts without a profile: "Ann" is gone until the profile is asked for again.
    EXPECT_EQ(ZN::Utf8(ZNFacebook::get_userName()), "");
    EXPECT_EQ(Calls(),
              (std::vector<std::string>{"Logout", "Login|user_friends,publish_actions,public_profile"}));
    EXPECT_EQ(g_Heard, (std::vector<std::string>{"true", "success"}));
    EXPECT_FALSE(log.Contains("EAAB-token-value"));
    EXPECT_TRUE(log.Contains("ZNFacebook.OnLogin : "));
}

TEST_F(FacebookTest, ProfileAndFriendAnswersFillRecordsOnlyFromWhatTheyHold)
{
    LogIn();
    FB::AnswerAPIForTesting("/me/",
                            R"({"id":"1","name":"Ann","first_name":"A","picture":{"data":{"url":"p1"}}})");
    ZNFacebook::GetMyInfo(Return());
    DeliverServiceCompletions();
    // The second answer holds neither a picture nor a first name. Both keep their old values,
    // while the name changes to "Ann B".
    FB::AnswerAPIForTesting("/me/", R"({"id":"1","name":"Ann B"})");
    ZNFacebook::GetMyInfo(Return());
    DeliverServiceCompletions();
    EXPECT_EQ(ZN::Utf8(ZNFacebook::get_userPictureURL()), "p1"); // no "picture": kept
    EXPECT_EQ(ZN::Utf8(ZNFacebook::znFacebookMyUserInfo->firstName), "A");
    EXPECT_EQ(ZN::Utf8(ZNFacebook::get_userName()), "Ann B");

    // The first row has three entries, but the number 5 is no record and is skipped, while the
    // friend without a name still counts, giving 2. An answer without "data" is a success with no
    // friends; text that isn't JSON is a failure without a list.
    const struct
    {
        const char* answer;
        const char* heard;
    } friends[] = {
        {R"({"data":[{"id":"2","name":"Bo"},{"id":"3"},5]})", "true:2"},
        {R"({"paging":{}})", "true:0"},
        {"not json", "false:null"},
    };
    for (const auto& c : friends)
    {
        g_Heard.clear();
        FB::AnswerAPIForTesting("/me/friends/", c.answer);
        ZNFacebook::GetAllFriendList(List());
        DeliverServiceCompletions();
        EXPECT_EQ(g_Heard, (std::vector<std::string>{c.heard})) << c.answer;
    }
    g_Heard.clear();
    ZNFacebook::GetMyInfo(Return());
    FB::ResetForTesting(); // logged out: the plug-in answers with an error
    LogIn();
    FB::AnswerAPIForTesting("/me/", "", "failed");
    ZNFacebook::GetMyInfo(Return());
    DeliverServiceCompletions();
    // Only the last entry is compared, since the request cut off by the reset may have added one
    // of its own.
    EXPECT_EQ(g_Heard.back(), "false");
}

// The player's profile and friends are their own: the log says that they
// came, never an id, a name or a picture link.
TEST_F(FacebookTest, TheLogSaysTheProfileAndFriendsArrivedButNotWhatTheyHold)
{
    LogIn();
    // Starts after the login, so it covers the two queries alone.
    LogCapture log;
    FB::AnswerAPIForTesting("/me/", R"({"id":"98765","name":"Ann Private",)"
                                    R"("picture":{"data":{"url":"https://pics.invalid/ann.jpg"}}})");
    ZNFacebook::GetMyInfo(Return());
    DeliverServiceCompletions();
    FB::AnswerAPIForTesting("/me/friends/", R"({"data":[{"id":"55501","name":"Bo Secret"}]})");
    ZNFacebook::GetAllFriendList(List());
    DeliverServiceCompletions();
    // Shows that the answer was really read, so the name is missing from the log because it was
    // left out and not because the query failed.
    EXPECT_EQ(ZN::Utf8(ZNFacebook::get_userName()), "Ann Private");
    EXPECT_TRUE(log.Contains("ZNFacebook.GetMyInfo : the profile arrived")) << log.Text();
    EXPECT_TRUE(log.Contains("ZNFacebook.GetAllFriendList : 1 friends arrived")) << log.Text();
    for (const char* held : {"98765", "Ann Private", "pics.invalid", "55501", "Bo Secret"})
        EXPECT_FALSE(log.Contains(held)) << held << " in " << log.Text();
}

TEST_F(FacebookTest, TheProfileGettersAndBothFormsOfAGraphQuery)
{
    LogIn();
    FB::AnswerAPIForTesting("/me/", R"({"id":"1","name":"Ann B","first_name":"Ann","last_name":"B",)"
                                    R"("link":"https://example.invalid/ann"})");
    ZNFacebook::GetMyInfo(Return());
    DeliverServiceCompletions();
    EXPECT_EQ(ZN::Utf8(ZNFacebook::get_userFirstName()), "Ann");
    EXPECT_EQ(ZN::Utf8(ZNFacebook::get_userLastName()), "B");
    EXPECT_EQ(ZN::Utf8(ZNFacebook::get_userLinkURL()), "https://example.invalid/ann");

    FB::AnswerAPIForTesting("/me/scores", R"({"data":[]})");
    const struct
    {
        bool form;
        const char* line;
    } forms[] = {{false, "ZNFacebook.API Called - Dictionary"}, {true, "ZNFacebook.API Called - wwwForm"}};
    for (const auto& row : forms)
    {
        SCOPED_TRACE(row.line);
        g_Heard.clear();
        ServicesRecorder::Clear();
        LogCapture log;
        auto* callback = ZN::MakeDelegate<Facebook::FacebookDelegate, Listener, &Listener::OnResult>(nullptr);
        // The last argument chooses the overload. The null is cast to a map pointer because a bare
        // nullptr would fit the form pointer as well.
        if (row.form)
            ZNFacebook::API(ZN::Str("/me/scores"), Facebook::HttpMethod::POST, callback,
                            nabrix::New<VelmoEngine::WWWForm>());
        else
            ZNFacebook::API(ZN::Str("/me/scores"), Facebook::HttpMethod::POST, callback,
                            static_cast<FB::StringMap*>(nullptr));
        DeliverServiceCompletions();
        EXPECT_TRUE(log.Contains(row.line));
        // Both overloads must reach the plug-in as the same call; only the log line differs.
        EXPECT_EQ(ServicesRecorder::CallsOf("Facebook"),
                  (std::vector<ServiceCall>{{"Facebook", "API", {"POST", "/me/scores"}}}));
        EXPECT_EQ(g_Heard, std::vector<std::string>{"result"});
    }
}

TEST_F(FacebookTest, PostsUseDefaultsAndSucceedOnlyWithAnIdAndNoError)
{
    LogIn();
    // The two answers are used in the order of the posts. The second has an id but also an error,
    // so it must count as failed.
    FB::AnswerFeedForTesting(R"({"id":"1001_55"})");
    FB::AnswerFeedForTesting(R"({"id":"1001_56"})", "denied");
    FB::AnswerAppRequestForTesting(R"({"request":"9"})", "failed");
    // Removes the calls made by the login, so that indexes 0 to 2 are the two posts and the
    // request.
    ServicesRecorder::Clear();
    ZNFacebook::Post(Return(), nullptr, ZN::Str(""), nullptr, nullptr, nullptr, nullptr, nullptr);
    ZNFacebook::Post(Return(), ZN::Str("42"), ZN::Str("https://l"), ZN::Str("n"), ZN::Str("c"), ZN::Str("d"),
                     ZN::Str("https://pic"), ZN::Str("m"));
    ZNFacebook::RequestApp(List(), ZN::Str("join"));
    DeliverServiceCompletions();
    EXPECT_EQ(g_Heard, (std::vector<std::string>{"true", "false", "false:null"}));
    const std::vector<ServiceCall> calls = ServicesRecorder::CallsOf("Facebook");
    // The lines below index the calls, so a wrong count must end the test here.
    ASSERT_EQ(calls.size(), 3u);
    // The missing recipient and picture arrive as empty texts, whereas an empty link is replaced
    // by a default.
    EXPECT_EQ(calls[0].arguments[0], "");
    EXPECT_FALSE(calls[0].arguments[1].empty()); // the default link
    EXPECT_EQ(calls[0].arguments[5], "");
    // The first seven arguments are the ones given. The last two aren't passed to Post, so they
    // are compared with those of the first post.
    EXPECT_EQ(calls[1].arguments,
              (std::vector<std::string>{"42", "https://l", "n", "c", "d", "https://pic", "m",
                                        calls[0].arguments[7], calls[0].arguments[8]}));
    EXPECT_EQ(calls[2].arguments, (std::vector<std::string>{"join"}));
}

TEST_F(FacebookTest, PictureAddressesCarryTheirPartsEncoded)
{
    ServicesConfig config;
    config.facebookGraphAddress = "http://127.0.0.1:9/graph";
    SetServicesConfig(config);
    LogIn();
    // The "&" of the token must arrive as %26, or it would end the parameter early.
    const std::string token = "access_token=EAAB-token-value%26x";
    const std::string base = "http://127.0.0.1:9/graph/";
    // A size of 0 and the Default type are left out of the address. An undefined type, 7, still
    // writes "type=" but with no name after it. "a b/?&" becomes a%20b%2F%3F%26, so a user name
    // can't add path parts or parameters.
    const struct
    {
        const char* user;
        ZNFacebookPictureType type;
        int width, height;
        std::string url;
    } cases[] = {
        {"1001", ZNFacebookPictureType::Default, 0, 0, base + "1001/picture?" + token},
        {"1001", ZNFacebookPictureType::Large, 100, 0, base + "1001/picture?type=large&width=100&" + token},
        {"1001", ZNFacebookPictureType::Square, 0, 50, base + "1001/picture?type=square&height=50&" + token},
        {"a b/?&", ZNFacebookPictureType::Default, 0, 0, base + "a%20b%2F%3F%26/picture?" + token},
        {"1", static_cast<ZNFacebookPictureType>(7), 0, 0, base + "1/picture?type=&" + token},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZN::Utf8(ZNFacebook::GetUserPictureURL(ZN::Str(c.user), c.type, c.width, c.height)), c.url);

    // A negative width is left out just like 0, while the height of 30 is used. The call without
    // arguments takes the user who logged in, 1001.
    ZNFacebook::SetDefaultPictureWidth(-5);
    ZNFacebook::SetDefaultPictureHeight(30);
    EXPECT_EQ(ZN::Utf8(ZNFacebook::GetUserPictureURL()), base + "1001/picture?height=30&" + token);
    // The sizes given replace the defaults: the height of 0 leaves that part out, although the
    // default is still 30.
    EXPECT_EQ(ZN::Utf8(ZNFacebook::GetUserPictureURL(ZNFacebookPictureType::Small, 8, 0)),
              base + "1001/picture?type=small&width=8&" + token);

    using Ext = ZN::ZNFacebookPictureTypeExtention;
    // Only the lower-case name is recognised; other texts and null fall back to Default.
    EXPECT_EQ(Ext::ParseFromString(ZN::Str("Large")), ZNFacebookPictureType::Default);
    EXPECT_EQ(Ext::ParseFromString(ZN::Str("large")), ZNFacebookPictureType::Large);
    EXPECT_EQ(Ext::ParseFromString(nullptr), ZNFacebookPictureType::Default);
}
} // namespace
