// Game Center through the managed social API: the Game Center layer over the
// GameKit stand-in (absent by default; these tests make it present and
// answer its requests on a thread of their own), the platform's entry
// points and the data classes' conversions and text forms.
#include "Managed/VelmoEngine/SocialGameCenter.h"
#include "Managed/VelmoEngine/SocialPlatforms.h"
#include "Managed/VelmoEngine/Texture.h"
#include "Platform/GameKit/GameKit.h"
#include "Platform/Nabrix/Corlib/Corlib.h"
#include "Platform/Services/ServicesRecorder.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Platform/iOS/GameCenter.h"
#include "Runtime/Player/PlayerServices.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/RecordingGfxDevice.h"
#include "Tests/Support/ScriptTestFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace GameCenterTests
{

using namespace VelmoEngine::SocialPlatforms;
using namespace VelmoEngine::SocialPlatforms::Impl;
using namespace VelmoEngine::SocialPlatforms::GameCenter;

namespace GcTests
{
// What the callbacks heard, in order; "off main thread" when one ran elsewhere.
std::vector<std::string> g_Heard;

// Turns each character into one byte, which is right for the ASCII texts compared here; other
// characters would not come out as UTF-8.
std::string Utf8(System::String* text)
{
    // Gives null a text of its own, so that a test can tell it from an empty string.
    if (text == nullptr)
        return "<null>";
    std::string out;
    for (int32_t i = 0; i < text->length; ++i)
        out.push_back(static_cast<char>(text->Chars()[i]));
    return out;
}

// The suffix makes every exact comparison with g_Heard fail when a callback ran on the completion
// thread, so each of those comparisons also checks the thread.
void Note(const std::string& what)
{
    g_Heard.push_back(CurrentThreadIsMainThread() ? what : what + " off main thread");
}

// The callbacks have no object to store results in, so they write to the shared g_Heard list.
// Tests clear it between steps to see only what is new.
struct Probe : System::Object
{
    NABRIX_CLASS_BODY(Probe);
    static void First(bool ok) { Note(std::string("first ") + (ok ? "true" : "false")); }
    static void Second(bool ok) { Note(std::string("second ") + (ok ? "true" : "false")); }
    // An empty array gives the bare word "scores", which is how a failed load and an empty board
    // are recognised.
    static void Scores(nabrix::ArrayOf<IScore*>* scores)
    {
        std::string text = "scores";
        for (int32_t i = 0; i < scores->Length(); ++i)
            text += " " + std::to_string(scores->Items()[i]->get_value());
        Note(text);
    }
    static void Achievements(nabrix::ArrayOf<IAchievement*>* achievements)
    {
        std::string text = "achievements";
        for (int32_t i = 0; i < achievements->Length(); ++i)
            text += " " + Utf8(achievements->Items()[i]->get_id());
        Note(text);
    }
};

// The methods are registered because the helpers below turn them into managed delegates.
NABRIX_DEFINE_CLASS(Probe, System::Object, "Game", "", "GcProbe")
{
    b.Method<&Probe::First>("First");
    b.Method<&Probe::Second>("Second");
    b.Method<&Probe::Scores>("Scores");
    b.Method<&Probe::Achievements>("Achievements");
}
} // namespace GcTests

namespace
{
using GcTests::g_Heard;
using GcTests::Probe;
using GcTests::Utf8;

// First and Second differ only in the word they note, which lets a test see which of two callbacks
// an answer reached.
BoolCallback* First()
{
    return nabrix::MakeDelegate<BoolCallback, &Probe::First>();
}
BoolCallback* Second()
{
    return nabrix::MakeDelegate<BoolCallback, &Probe::Second>();
}

System::String* S(const char* text)
{
    return nabrix::StringNewUtf8(text);
}

// A reply counts as a success when it carries no error text, so the default one will do.
GameKit::Reply Ok()
{
    return GameKit::Reply();
}

// The error text alone makes the reply a failure; its wording is not checked by the tests.
GameKit::Reply Failed()
{
    GameKit::Reply reply;
    reply.error = "The operation could not be completed.";
    return reply;
}

// Scripts with textures (photos, placeholders) on a recording device.
class SocialFixture : public ScriptTestFixture
{
protected:
    // Set in the constructor, so that it is in place before ScriptTestFixture::SetUp runs; the
    // photos and placeholders need the texture class.
    SocialFixture()
    {
        m_PreRegisterMoreClasses = [] { PreRegisterEngineClass_Texture2D(); };
    }
    // The recording device is installed before the script environment starts, so that whatever
    // creates textures finds it.
    void SetUp() override
    {
        // Asks first whether a device exists, because there may be none to take a reference to;
        // null then stands for none and is what TearDown puts back.
        m_PreviousDevice = IsGfxDevice() ? &GetGfxDevice() : nullptr;
        SetGfxDevice(&m_Device);
        ScriptTestFixture::SetUp();
        // Set after the base set-up so that this value is the one in force; it is far above the
        // largest texture used here, 76 pixels.
        gGraphicsCaps.maxTextureSize = 4096;
    }
    // The script environment is taken down while the recording device is still installed, since
    // objects with textures may go away with it.
    void TearDown() override
    {
        ScriptTestFixture::TearDown();
        SetGfxDevice(m_PreviousDevice);
    }
    RecordingGfxDevice m_Device;
    GfxDevice* m_PreviousDevice = nullptr;
};

class GameCenterTest : public SocialFixture
{
protected:
    void SetUp() override
    {
        SocialFixture::SetUp();
        GameKit::ResetForTesting();
        ResetGameCenterForTesting();
        GameCenterPlatform::ResetForTesting();
        // Forgets the chosen platform, so that the next read of Social's active platform selects a
        // fresh one.
        VelmoEngine::ActivePlatform::set_Instance(nullptr);
        // This hook is what lets RunFrame deliver queued answers; without it the callbacks of
        // asynchronous requests would never be heard.
        GetPlayerServices().processGameCenterQueue = &ProcessGameCenterQueue;
        g_Heard.clear();
    }
    // The hook is removed and the recorded calls are cleared, so frames and call counts in other
    // tests are not affected.
    void TearDown() override
    {
        GameKit::ResetForTesting();
        ResetGameCenterForTesting();
        GameCenterPlatform::ResetForTesting();
        GetPlayerServices().processGameCenterQueue = nullptr;
        ServicesRecorder::Clear();
        SocialFixture::TearDown();
    }
    ISocialPlatform* Platform() { return VelmoEngine::Social::get_Active(); }
    ILocalUser* LocalUser() { return VelmoEngine::Social::get_localUser(); }

    // GameKit present; a sign-in it accepts, answered on a thread.
    void SignIn()
    {
        // Must come before Authenticate: with GameKit absent the callback is answered false at
        // once and no request is made.
        GameKit::SetPresentForTesting(true);
        LocalUser()->Authenticate(First());
        // Two rounds are needed, because the photo is requested only from within the completion of
        // the sign-in. The photo's reply is left empty, with neither error nor image.
        Complete({SignInReply(true)});
        GameKit::Reply photo;
        Complete({photo});
        RunFrame();
        ASSERT_EQ(g_Heard, std::vector<std::string>{"first true"});
        // Leaves the list empty, so that tests see only the answers to their own requests.
        g_Heard.clear();
    }
    static GameKit::Reply SignInReply(bool authenticated)
    {
        GameKit::Reply reply;
        reply.authenticated = authenticated;
        return reply;
    }
    // Completes the pending requests in order with the replies, on a
    // thread of the test's own, as GameKit does; the calls the requests
    // were, as "call arg arg".
    std::vector<std::string> Complete(std::vector<GameKit::Reply> replies)
    {
        // Takes only what is pending now. Requests made by the completions below stay for the next
        // call, so a chain of requests needs one Complete for each link.
        std::vector<GameKit::Request> requests = GameKit::TakeRequestsForTesting();
        std::vector<std::string> calls;
        for (const GameKit::Request& request : requests)
        {
            std::string call = request.call;
            for (const std::string& argument : request.arguments)
                call += " " + argument;
            calls.push_back(call);
        }
        // A difference in number is reported with the calls' texts; the loop below stops at the
        // shorter list, so it never indexes past either one.
        EXPECT_EQ(requests.size(), replies.size()) << testing::PrintToString(calls);
        std::thread completer(
            [&]
            {
                for (size_t i = 0; i < requests.size() && i < replies.size(); ++i)
                    requests[i].completion(replies[i]);
            });
        // Joining keeps the locals captured by reference alive for the thread and ensures that
        // every answer is queued before the test goes on.
        completer.join();
        return calls;
    }
};

// Without GameKit everything is answered within the call itself, so this test runs no frame and
// completes no request.
TEST_F(GameCenterTest, WithoutGameKitThePlayerIsNotSignedIn)
{
    LogCapture log;
    LocalUser()->Authenticate(First());
    // Answered before Authenticate returned.
    EXPECT_EQ(g_Heard, std::vector<std::string>{"first false"});
    EXPECT_FALSE(GameCenterPlatform::Internal_Authenticated());
    // The name and the id are empty texts, not null, which Utf8 would show as "<null>".
    EXPECT_EQ(Utf8(GameCenterPlatform::Internal_UserName()), "");
    EXPECT_EQ(Utf8(GameCenterPlatform::Internal_UserID()), "");
    EXPECT_FALSE(GameCenterPlatform::Internal_Underage());
    VelmoEngine::Texture2D* a = GameCenterPlatform::Internal_UserImage();
    VelmoEngine::Texture2D* b = GameCenterPlatform::Internal_UserImage();
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, b) << "a new placeholder on every call";
    EXPECT_EQ(a->get_width(), 76);
    EXPECT_EQ(a->get_height(), 76);

    // Reports need a signed-in player: answered false at once, nothing sent.
    g_Heard.clear();
    VelmoEngine::Social::ReportScore(10, S("board"), First());
    VelmoEngine::Social::ReportProgress(S("a"), 50, Second());
    EXPECT_EQ(g_Heard, (std::vector<std::string>{"first false", "second false"}));
    EXPECT_TRUE(log.Contains("Must authenticate first"));
    // The two refusals did not go through the queue, which is why they were heard without a frame.
    EXPECT_EQ(GameCenterQueueLengthForTesting(), 0u);
    EXPECT_FALSE(LocalUser()->get_authenticated());
}

// Follows a sign-in through its stages: the request, the photo request that its completion makes,
// the queued answer, and the delivery at the frame's end.
TEST_F(GameCenterTest, SignInAnswersAtTheFramesEndOnTheMainThreadAndFillsTheLocalUser)
{
    GameKit::SetPresentForTesting(true);
    GameKit::SetSignInPlayerForTesting("G:42", "Vesk");
    LocalUser()->Authenticate(First());
    EXPECT_EQ(Complete({SignInReply(true)}), std::vector<std::string>{"authenticate"});
    GameKit::Reply photo;
    photo.error = "no photo";
    // The photo is asked for with the id that the sign-in supplied, which shows that the order of
    // these two requests is fixed.
    EXPECT_EQ(Complete({photo}), std::vector<std::string>{"loadPhoto G:42 0"});
    EXPECT_TRUE(g_Heard.empty()) << "nothing runs on the completion thread";
    RunFrame();
    EXPECT_EQ(g_Heard, std::vector<std::string>{"first true"});
    // The interface pointer goes through System::Object because the interface and the concrete
    // class are not directly related for a static_cast. The concrete type gives access to members
    // the interface call here does not return.
    auto* user = static_cast<Impl::LocalUser*>(static_cast<System::Object*>(LocalUser()));
    EXPECT_TRUE(user->get_authenticated());
    EXPECT_EQ(Utf8(user->get_userName()), "Vesk");
    EXPECT_EQ(Utf8(user->get_id()), "G:42");
    ASSERT_NE(user->get_image(), nullptr);
    EXPECT_EQ(user->get_image()->get_width(), 76) << "a failed photo gives the placeholder";

    // Signed in already: answered at once, nothing asked of GameKit.
    g_Heard.clear();
    // A different callback from the first, so that the answer cannot be mistaken for a repeat of
    // the earlier one.
    LocalUser()->Authenticate(Second());
    EXPECT_EQ(g_Heard, std::vector<std::string>{"second true"});
    EXPECT_EQ(GameKit::PendingRequestCountForTesting(), 0u);
}

// One Complete is enough: a refused sign-in asks for no photo.
TEST_F(GameCenterTest, ARefusedSignInAnswersFalse)
{
    GameKit::SetPresentForTesting(true);
    LocalUser()->Authenticate(First());
    Complete({SignInReply(false)});
    RunFrame();
    EXPECT_EQ(g_Heard, std::vector<std::string>{"first false"});
    EXPECT_FALSE(LocalUser()->get_authenticated());
}

// A frame delivers the queue up to and including one callback, so two answers that arrive together
// take two frames.
TEST_F(GameCenterTest, TwoAnswersQueuedTogetherArriveInConsecutiveFramesOldestFirst)
{
    SignIn();
    VelmoEngine::Social::ReportScore(5, S("board"), First());
    GameCenterPlatform::ResetAllAchievements(Second());
    // The replies match the requests by position: the score report succeeds and the reset fails,
    // hence true and then false.
    EXPECT_EQ(Complete({Ok(), Failed()}),
              (std::vector<std::string>{"reportScore board 5", "resetAchievements"}));
    RunFrame();
    EXPECT_EQ(g_Heard, std::vector<std::string>{"first true"});
    RunFrame();
    EXPECT_EQ(g_Heard, (std::vector<std::string>{"first true", "second false"}));
}

TEST_F(GameCenterTest, ProgressReports)
{
    SignIn();
    // The setting shows up in the request text: Vesk_1stage, which the loaded list lacks, is sent
    // with a banner, while low, which came from the list, is later sent without one.
    GameCenterPlatform::ShowDefaultAchievementCompletionBanner(true);
    // No cache yet: the achievements are loaded first.
    VelmoEngine::Social::ReportProgress(S("Vesk_1stage"), 50, First());
    GameKit::Reply loaded;
    loaded.achievements = std::vector<GameKit::GKAchievement>{{"low", 60, false, false, 0, false},
                                                              {"done", 100, true, false, 0, false}};
    // The report itself is not sent yet; it follows only once the list has arrived, as the next
    // line shows.
    EXPECT_EQ(Complete({loaded}), std::vector<std::string>{"loadAchievements"});
    EXPECT_EQ(Complete({Ok()}), std::vector<std::string>{"reportAchievement Vesk_1stage 50 banner"});
    RunFrame();
    EXPECT_EQ(g_Heard, std::vector<std::string>{"first true"});

    // From the cache: not above the cached progress, or already complete,
    // reports nothing and answers false.
    const struct
    {
        const char* id;
        double percent;
    } refused[] = {{"low", 50}, {"low", 60}, {"done", 100}, {"Vesk_1stage", 40}};
    // Against cached values of 60 for low and 100 for done, 50 is lower, 60 is equal and 100 is
    // already complete. Vesk_1stage is refused at 40 because the report of 50 above went into the
    // cache.
    for (const auto& row : refused)
    {
        g_Heard.clear();
        VelmoEngine::Social::ReportProgress(S(row.id), row.percent, First());
        EXPECT_EQ(GameKit::PendingRequestCountForTesting(), 0u) << row.id;
        RunFrame();
        EXPECT_EQ(g_Heard, std::vector<std::string>{"first false"}) << row.id << " " << row.percent;
    }
    g_Heard.clear();
    // 70 is above the cached 60, so this one is sent; the false now comes from GameKit's failure
    // and not from the cache.
    VelmoEngine::Social::ReportProgress(S("low"), 70, First());
    EXPECT_EQ(Complete({Failed()}), std::vector<std::string>{"reportAchievement low 70 no banner"});
    RunFrame();
    EXPECT_EQ(g_Heard, std::vector<std::string>{"first false"});
}

// The report depends on the list being loaded first. When that load fails, no report is sent, but
// the callback must not be left waiting.
TEST_F(GameCenterTest, AProgressReportWhoseReloadFailsStillAnswers)
{
    SignIn();
    VelmoEngine::Social::ReportProgress(S("a"), 10, First());
    Complete({Failed()});
    RunFrame();
    EXPECT_EQ(g_Heard, std::vector<std::string>{"first false"});
}

// There is one place for the score callback, and the second report replaces what the first put
// there. Both answers therefore go to Second, and neither to First.
TEST_F(GameCenterTest, TwoReportsBeforeTheFirstAnswerBothReachTheSecondCallback)
{
    SignIn();
    VelmoEngine::Social::ReportScore(1, S("b"), First());
    VelmoEngine::Social::ReportScore(2, S("b"), Second());
    Complete({Ok(), Ok()});
    RunFrames(2);
    EXPECT_EQ(g_Heard, (std::vector<std::string>{"second true", "second true"}));
}

TEST_F(GameCenterTest, FriendsAndUsers)
{
    SignIn();
    // No friends: the trigger without a clear.
    LocalUser();
    // An empty friend list needs one round only: with no ids there are no players or photos to ask
    // for.
    Platform()->LoadFriends(LocalUser(), First());
    GameKit::Reply none;
    none.identifiers = std::vector<std::string>{};
    Complete({none});
    RunFrame();
    EXPECT_EQ(g_Heard, std::vector<std::string>{"first true"});

    // Two friends: records and photos ahead of the trigger, each load
    // counting its own photos (two loads at once).
    g_Heard.clear();
    Platform()->LoadFriends(LocalUser(), First());
    GameKit::Reply ids;
    ids.identifiers = std::vector<std::string>{"G:1", "G:2"};
    // A friends load has three links: the ids, the players for those ids, then one photo for each
    // player.
    Complete({ids});
    GameKit::Reply players;
    players.players = std::vector<GameKit::GKPlayer>{{"G:1", "Ann", true}, {"G:2", "Bo", true}};
    EXPECT_EQ(Complete({players}), std::vector<std::string>{"loadPlayers G:1 G:2"});
    auto* userIds = nabrix::ArrayOf<System::String*>::New(1);
    userIds->Items()[0] = S("G:9");
    // Started while both friends' photos are outstanding, so the two loads overlap. Without a
    // callback, the result is read from s_users below.
    Platform()->LoadUsers(userIds, nullptr);
    GameKit::Reply user;
    user.players = std::vector<GameKit::GKPlayer>{{"G:9", "Cy", false}};
    GameKit::GKImage photo{2, 3, {}};
    GameKit::Reply withPhoto;
    withPhoto.image = photo;
    // The replies go by the order of the requests: a photo for G:1, a failure for G:2, and the
    // player record for the users load.
    EXPECT_EQ(Complete({withPhoto, Failed(), user}),
              (std::vector<std::string>{"loadPhoto G:1 0", "loadPhoto G:2 0", "loadPlayers G:9"}));
    EXPECT_EQ(Complete({withPhoto}), std::vector<std::string>{"loadPhoto G:9 0"});
    // This frame delivers the friends' part of the queue and stops at their callback, so the
    // users' part stays behind.
    RunFrame();
    EXPECT_EQ(g_Heard, std::vector<std::string>{"first true"});
    auto* friends = static_cast<Impl::LocalUser*>(static_cast<System::Object*>(LocalUser()))->get_friends();
    ASSERT_EQ(friends->Length(), 2);
    auto* first = static_cast<UserProfile*>(static_cast<System::Object*>(friends->Items()[0]));
    auto* second = static_cast<UserProfile*>(static_cast<System::Object*>(friends->Items()[1]));
    EXPECT_EQ(Utf8(second->get_userName()), "Bo");
    EXPECT_TRUE(second->get_isFriend());
    // The width of 2 comes from the reply's image, so this friend got the loaded photo and not the
    // 76-pixel placeholder.
    EXPECT_EQ(first->get_image()->get_width(), 2);
    EXPECT_EQ(second->get_image()->get_width(), 76) << "the failed photo";
    EXPECT_EQ(GameCenterQueueLengthForTesting(), 4u) << "the users' records and trigger wait a frame";
    // The second frame reaches the users' records; only now can s_users be read.
    RunFrame();
    ASSERT_EQ(GameCenterPlatform::s_users->Length(), 1);
    EXPECT_EQ(Utf8(GameCenterPlatform::s_users->Items()[0]->get_id()), "G:9");
    EXPECT_FALSE(GameCenterPlatform::s_users->Items()[0]->get_isFriend());

    // Users: an empty list asks nothing and answers the trigger.
    g_Heard.clear();
    Platform()->LoadUsers(nabrix::ArrayOf<System::String*>::New(0), nullptr);
    EXPECT_EQ(GameKit::PendingRequestCountForTesting(), 0u);
    EXPECT_EQ(GameCenterQueueLengthForTesting(), 1u);
}

TEST_F(GameCenterTest, ScoresOfACategoryAndTheirHalves)
{
    SignIn();
    // This load goes by category name only; the scores arrive as an argument of the callback, not
    // in a leaderboard object.
    VelmoEngine::Social::LoadScores(S("board"), nabrix::MakeDelegate<ScoresCallback, &Probe::Scores>());
    GameKit::Reply scores;
    // 4294967301 is 1 * 2^32 + 5, so it needs both 32-bit halves; losing the upper one would give
    // 5.
    scores.scores = std::vector<GameKit::GKScore>{{"board", 4294967301LL, 86400, "4,294,967,301", "G:1", 1},
                                                  {"board", 7, 0, "7", "G:2", 2}};
    EXPECT_EQ(Complete({scores}), std::vector<std::string>{"loadScores board 2 0 1 1"});
    EXPECT_TRUE(g_Heard.empty());
    RunFrame();
    EXPECT_EQ(g_Heard, std::vector<std::string>{"scores 4294967301 7"});

    // A failed load still answers, with no scores.
    g_Heard.clear();
    VelmoEngine::Social::LoadScores(S("board"), nabrix::MakeDelegate<ScoresCallback, &Probe::Scores>());
    // The callback gets an empty array and not null, as Probe::Scores reads its length without a
    // check.
    Complete({Failed()});
    RunFrame();
    EXPECT_EQ(g_Heard, std::vector<std::string>{"scores"});
}

// A leaderboard object is filled in place, so the platform keeps a native partner in m_GcBoards
// from the request until the result has come.
TEST_F(GameCenterTest, LeaderboardLoadsAndABoardDisposedMidLoad)
{
    SignIn();
    auto* board = static_cast<Leaderboard*>(static_cast<System::Object*>(Platform()->CreateLeaderboard()));
    board->set_id(S("board"));
    Platform()->LoadScores(AsInterface<ILeaderboard>(board), First());
    EXPECT_TRUE(board->get_loading());
    GameKit::Reply reply;
    reply.scores = std::vector<GameKit::GKScore>{{"board", 3, 0, "3", "G:1", 1}};
    reply.localPlayerScore = GameKit::GKScore{"board", 3, 0, "3", "G:1", 1};
    reply.maxRange = 40;
    reply.title = "Best";
    // The request ends in 1 10, the same pair that a new Leaderboard shows as its range in its
    // text form.
    EXPECT_EQ(Complete({reply}), std::vector<std::string>{"loadScores board 2 0 1 10"});
    // Loading ends with the completion itself, before the frame; the callback still waits for the
    // queue.
    EXPECT_FALSE(board->get_loading());
    RunFrame();
    EXPECT_EQ(g_Heard, std::vector<std::string>{"first true"});
    EXPECT_EQ(board->get_scores()->Length(), 1);
    EXPECT_EQ(board->get_maxRange(), 40u);
    EXPECT_EQ(Utf8(board->get_title()), "Best");
    EXPECT_EQ(board->get_localUserScore()->get_value(), 3);
    EXPECT_EQ(GameCenterPlatform::m_GcBoards->get_Count(), 0) << "let go once its result came";

    // A failed load sets nothing and answers false.
    g_Heard.clear();
    auto* other = static_cast<Leaderboard*>(static_cast<System::Object*>(Platform()->CreateLeaderboard()));
    Platform()->LoadScores(AsInterface<ILeaderboard>(other), First());
    Complete({Failed()});
    RunFrame();
    EXPECT_EQ(g_Heard, std::vector<std::string>{"first false"});
    // The board stays as it was created, with an empty array of scores that can be read without a
    // null check.
    EXPECT_EQ(other->get_scores()->Length(), 0);

    // Disposed while loading: its results are dropped.
    g_Heard.clear();
    auto* third = static_cast<Leaderboard*>(static_cast<System::Object*>(Platform()->CreateLeaderboard()));
    Platform()->LoadScores(AsInterface<ILeaderboard>(third), First());
    // Index 0 is the third board's partner, because the partners of the two earlier boards were
    // let go when their results came.
    GameCenterPlatform::m_GcBoards->get_Item(0)->Dispose();
    Complete({reply});
    // Two frames, one more than a single answer needs, to show that the callback is dropped and
    // not merely late.
    RunFrames(2);
    EXPECT_TRUE(g_Heard.empty());
    EXPECT_EQ(third->get_scores()->Length(), 0);
    EXPECT_EQ(Utf8(third->get_title()), "Invalid");

    // Never loaded: not loading; disposing it does nothing.
    auto* idle = nabrix::New<GcLeaderboard>(board);
    EXPECT_FALSE(idle->Loading());
    idle->Dispose();
    // A board the platform has never been asked to load is reported as not loading instead of
    // causing a failure.
    EXPECT_FALSE(Platform()->GetLoading(AsInterface<ILeaderboard>(nabrix::New<Leaderboard>())));
}

TEST_F(GameCenterTest, AchievementsAndDescriptions)
{
    SignIn();
    VelmoEngine::Social::LoadAchievements(nabrix::MakeDelegate<AchievementsCallback, &Probe::Achievements>());
    GameKit::Reply loaded;
    loaded.achievements = std::vector<GameKit::GKAchievement>{{"a", 10, false, false, 86400, false}};
    Complete({loaded});
    RunFrame();
    EXPECT_EQ(g_Heard, std::vector<std::string>{"achievements a"});

    // Called without a callback: the descriptions go into s_adCache, and the checks below read
    // them there.
    Platform()->LoadAchievementDescriptions(nullptr);
    GameKit::Reply descriptions;
    descriptions.descriptions = std::vector<GameKit::GKAchievementDescription>{
        {"a", "Title A", "done", "not yet", false, 10}, {"b", "Title B", "", "", true, 5}};
    Complete({descriptions});
    GameKit::Reply image;
    image.image = GameKit::GKImage{4, 4, {}};
    // One image is requested for each description, in the order of the list, once the descriptions
    // have arrived.
    EXPECT_EQ(Complete({image, Failed()}), (std::vector<std::string>{"loadImage a", "loadImage b"}));
    RunFrame();
    ASSERT_EQ(GameCenterPlatform::s_adCache->Length(), 2);
    AchievementDescription* first = GameCenterPlatform::s_adCache->Items()[0];
    EXPECT_EQ(Utf8(first->get_title()), "Title A");
    ASSERT_NE(first->get_image(), nullptr);
    EXPECT_EQ(first->get_image()->get_width(), 4);
    // A failed description image stays null; only player photos are replaced by a placeholder.
    EXPECT_EQ(GameCenterPlatform::s_adCache->Items()[1]->get_image(), nullptr);
    EXPECT_EQ(GameCenterPlatform::s_adCache->Items()[1]->get_points(), 5);
}

// This machine's local account answers on the kit's own thread: each
// answer is waited for, then delivered by the frame's end.
TEST_F(GameCenterTest, ALocalAccountSignsInAndKeepsWhatWasReported)
{
    GameKit::UseLocalAccount("G:42", "Vesk");
    // One answer can lead to another request, as a sign-in leads to a photo, and each needs a wait
    // and then a frame. Four rounds leave room for the longest chain used here.
    auto answered = [this]
    {
        for (int i = 0; i < 4; ++i)
        {
            GameKit::WaitUntilIdleForTesting();
            RunFrame();
        }
    };
    LocalUser()->Authenticate(First());
    answered();
    EXPECT_EQ(g_Heard, std::vector<std::string>{"first true"});
    auto* user = static_cast<UserProfile*>(static_cast<System::Object*>(LocalUser()));
    EXPECT_EQ(Utf8(user->get_userName()), "Vesk");
    EXPECT_EQ(Utf8(user->get_id()), "G:42");
    EXPECT_EQ(user->get_image()->get_width(), 76) << "no photo: the placeholder";

    // The best score of each board is kept, whatever the order reported.
    const struct
    {
        const char* board;
        std::vector<long long> reported;
        const char* loaded;
    } boards[] = {
        {"rising", {100, 300}, "scores 300"},
        {"falling", {300, 100}, "scores 300"},
        {"large", {5000000000LL}, "scores 5000000000"},
    };
    for (const auto& row : boards)
    {
        SCOPED_TRACE(row.board);
        g_Heard.clear();
        for (long long value : row.reported)
        {
            VelmoEngine::Social::ReportScore(value, S(row.board), First());
            answered();
        }
        // Each report is answered true, even the 100 that follows 300 on the falling board and
        // does not change what is kept.
        EXPECT_EQ(g_Heard, std::vector<std::string>(row.reported.size(), "first true"));
        g_Heard.clear();
        VelmoEngine::Social::LoadScores(S(row.board), nabrix::MakeDelegate<ScoresCallback, &Probe::Scores>());
        answered();
        EXPECT_EQ(g_Heard, std::vector<std::string>{row.loaded});
    }
    g_Heard.clear();
    VelmoEngine::Social::LoadScores(S("never"), nabrix::MakeDelegate<ScoresCallback, &Probe::Scores>());
    answered();
    // A board without scores is a successful load of nothing; the text heard is the same as for a
    // failed one.
    EXPECT_EQ(g_Heard, std::vector<std::string>{"scores"}) << "a board nobody reported to";

    // Progress: the first report loads the (empty) achievements first; a
    // lower one later is refused by the layer's cache; a reset empties them.
    const struct
    {
        const char* id;
        double percent;
        const char* heard;
    } reports[] = {{"Vesk_1stage", 100, "first true"},
                   {"Vesk_10star", 40, "first true"},
                   {"Vesk_10star", 30, "first false"},
                   {"Vesk_10star", 90, "first true"}};
    // Vesk_10star goes from 40 to 90; the 30 in between is refused because 40 is already cached.
    for (const auto& row : reports)
    {
        SCOPED_TRACE(std::string(row.id) + " " + std::to_string(row.percent));
        g_Heard.clear();
        VelmoEngine::Social::ReportProgress(S(row.id), row.percent, First());
        answered();
        EXPECT_EQ(g_Heard, std::vector<std::string>{row.heard});
    }
    g_Heard.clear();
    VelmoEngine::Social::LoadAchievements(nabrix::MakeDelegate<AchievementsCallback, &Probe::Achievements>());
    answered();
    // The list is in order of id and not of reporting: after the common "Vesk_1", the character 0
    // sorts before s, although Vesk_1stage was reported first.
    EXPECT_EQ(g_Heard, std::vector<std::string>{"achievements Vesk_10star Vesk_1stage"});
    g_Heard.clear();
    GameCenterPlatform::ResetAllAchievements(First());
    answered();
    VelmoEngine::Social::LoadAchievements(nabrix::MakeDelegate<AchievementsCallback, &Probe::Achievements>());
    answered();
    // The first entry is the reset's answer, the second the list loaded afterwards, which is now
    // empty.
    EXPECT_EQ(g_Heard, (std::vector<std::string>{"first true", "achievements"}));

    // A leaderboard object: the local player is rank 1 of the board, the
    // only one on it; a range past rank 1, or a filter of other players,
    // holds no scores, while the local score and the range still come.
    const struct
    {
        int32_t from;
        std::vector<const char*> users;
        int32_t scores;
    } loads[] = {{1, {}, 1}, {2, {}, 0}, {1, {"G:7"}, 0}, {1, {"G:7", "G:42"}, 1}};
    // The board rising holds one score, rank 1 by G:42. A range from 2 begins past it and a filter
    // of G:7 alone leaves it out, while a filter that also names G:42 keeps it.
    for (const auto& row : loads)
    {
        SCOPED_TRACE(std::to_string(row.from) + " " + std::to_string(row.users.size()));
        g_Heard.clear();
        auto* board =
            static_cast<Leaderboard*>(static_cast<System::Object*>(Platform()->CreateLeaderboard()));
        board->set_id(S("rising"));
        board->set_range(Range::Make(row.from, 5));
        // The filter is set only when the row names users; a new board has none, which lets
        // everybody through.
        if (!row.users.empty())
        {
            auto* ids = nabrix::ArrayOf<System::String*>::New(static_cast<int32_t>(row.users.size()));
            for (size_t i = 0; i < row.users.size(); ++i)
                ids->Items()[i] = S(row.users[i]);
            board->SetUserFilter(ids);
        }
        Platform()->LoadScores(AsInterface<ILeaderboard>(board), First());
        answered();
        EXPECT_EQ(g_Heard, std::vector<std::string>{"first true"});
        EXPECT_EQ(board->get_scores()->Length(), row.scores);
        // Still 300 after the reset above, which emptied the achievements but not the scores, and
        // present even in rows whose score list is empty.
        EXPECT_EQ(board->get_localUserScore()->get_value(), 300);
        EXPECT_EQ(board->get_maxRange(), 1u);
        EXPECT_EQ(Utf8(board->get_title()), "rising");
    }

    // Nothing left the process but the records.
    std::vector<std::string> calls;
    for (const ServiceCall& call : ServicesRecorder::CallsOf("GameKit"))
        calls.push_back(call.call);
    EXPECT_EQ(calls.front(), "authenticate");
    // Two reports each for rising and falling and one for large make five.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "reportScore"), 5);
}

TEST_F(GameCenterTest, EntryPointsWithoutAReadOfTheLocalUserAndOutOfRangeIndexes)
{
    LogCapture log;
    // Never read: made as the getter makes it instead of failing.
    GameCenterPlatform::m_LocalUser = nullptr;
    // Put in place directly, without Authenticate, so that the wrapper below can be called on its
    // own.
    GameCenterPlatform::s_AuthenticateCallback = First();
    GameCenterPlatform::AuthenticateCallbackWrapper(0);
    // No friends callback is set here, so this call adds nothing to g_Heard; the single entry
    // checked below comes from the sign-in answer.
    GameCenterPlatform::TriggerFriendsCallbackWrapper(0);
    EXPECT_NE(GameCenterPlatform::m_LocalUser.Get(), nullptr);
    EXPECT_EQ(g_Heard, std::vector<std::string>{"first false"});

    // ClearFriends sets the number of places, and the two calls after it fill a place by index, so
    // it has to come first.
    GameCenterPlatform::ClearFriends(1);
    GameCenterPlatform::SetFriends(GcUserProfileData{{}, S("f"), 1, {}}, 0);
    // A null texture is logged and replaced, so the friend still has the 76-pixel placeholder.
    GameCenterPlatform::SetFriendImage(nullptr, 0);
    EXPECT_TRUE(log.Contains("Invalid texture when setting user image"));
    EXPECT_EQ(GameCenterPlatform::s_friends->Items()[0]->get_image()->get_width(), 76);
    GameCenterPlatform::ClearUsers(2);
    auto* users = GameCenterPlatform::s_users.Get();
    // The same length a second time must not make a new array, as the comparison of the two
    // pointers shows.
    GameCenterPlatform::ClearUsers(2);
    EXPECT_EQ(GameCenterPlatform::s_users.Get(), users) << "kept at the same length";
    GameCenterPlatform::SetUserImage(nabrix::New<VelmoEngine::Texture2D>(8, 8), 5);
    EXPECT_TRUE(log.Contains("User number out of bounds when setting image"));
    // Index 2 is the first one past an array of two: the bounds check has to refuse the length
    // itself, not just larger numbers.
    GameCenterPlatform::SetUser(GcUserProfileData{}, 2);
    EXPECT_TRUE(log.Contains("Index number out of bounds when setting user data"));

    GameCenterPlatform::ClearAchievementDescriptions(3);
    auto* cache = GameCenterPlatform::s_adCache.Get();
    GameCenterPlatform::ClearAchievementDescriptions(3);
    EXPECT_EQ(GameCenterPlatform::s_adCache.Get(), cache);
    // With three descriptions the last valid index is 2, so 3 is refused and logged.
    GameCenterPlatform::SetAchievementDescriptionImage(nullptr, 3);
    EXPECT_TRUE(log.Contains("Achievement description number out of bounds when setting image"));
}

// ---- conversions and text forms ----

using SocialTextTest = SocialFixture;

TEST_F(SocialTextTest, ScoreHalvesAndDates)
{
    // The low half is taken as unsigned and the high half keeps its sign: -1 and 0 give 2^32 - 1,
    // 5 and 1 give 2^32 + 5, and 0 and -1 give -2^32.
    const struct
    {
        int32_t low, high;
        int64_t value;
    } rows[] = {{-1, 0, 4294967295LL}, {5, 1, 4294967301LL}, {7, 0, 7}, {0, -1, -4294967296LL}};
    for (const auto& row : rows)
    {
        GcScoreData data{};
        data.m_ValueLow = row.low;
        data.m_ValueHigh = row.high;
        // Dates are seconds since the start of 1970: 86400 is one whole day, hence the second of
        // January.
        data.m_Date = 86400;
        Score* score = data.ToScore();
        EXPECT_EQ(score->get_value(), row.value) << row.low << " " << row.high;
        EXPECT_EQ(score->get_date().get_Day(), 2);
        EXPECT_EQ(score->get_date().get_Year(), 1970);
    }
    GcAchievementData achievement{};
    achievement.m_LastReportedDate = 86400;
    System::DateTime date = achievement.ToAchievement()->get_lastReportedDate();
    // The text has the month before the day, so 01/02 is the second of January here as well.
    EXPECT_EQ(Utf8(DateTimeText(date)), "01/02/1970 00:00:00");
}

TEST_F(SocialTextTest, TextForms)
{
    // CallVirtual is used so that the class's own ToString runs and not the one of System::Object.
    const std::string score =
        Utf8(nabrix::CallVirtual<&System::Object::ToString>(nabrix::New<Score>(S("x"), int64_t(5))));
    // rfind with start position 0 can match only at the beginning, so this is a test for a prefix;
    // the date that follows is left out of the comparison.
    EXPECT_EQ(score.rfind("Rank: '-1' Value: '5' Category: 'x' PlayerID: '0' Date: '", 0), 0u) << score;
    EXPECT_NE(score.back(), '\'') << "no closing quote after the date";

    // A new board shows the defaults that other tests rely on: the title Invalid after a dropped
    // load and the range of 1 to 10. This text, too, has no closing quote at its end.
    EXPECT_EQ(Utf8(nabrix::CallVirtual<&System::Object::ToString>(nabrix::New<Leaderboard>())),
              "ID: 'Invalid' Title: 'Invalid' Loading: 'False' Range: [1,10] MaxRange: '0' Scores: '0' "
              "UserScope: 'Global' TimeScope: 'AllTime' UserFilter: '0");
    EXPECT_EQ(Utf8(nabrix::CallVirtual<&System::Object::ToString>(nabrix::New<UserProfile>())),
              "0 - Uninitialized - False - Offline");
    // An achievement that was never reported shows the earliest date the type can hold, not 1970.
    EXPECT_EQ(Utf8(nabrix::CallVirtual<&System::Object::ToString>(nabrix::New<Achievement>())),
              "unknown - 0 - False - False - 01/01/0001 00:00:00");
    // A null title comes out as empty text, which leaves two spaces between the dashes. The points
    // are printed before the hidden flag, although the constructor takes them in the opposite
    // order.
    EXPECT_EQ(Utf8(nabrix::CallVirtual<&System::Object::ToString>(nabrix::New<AchievementDescription>(
                  S("id"), nullptr, nullptr, S("yes"), S("no"), true, 10))),
              "id -  - yes - no - 10 - True");

    // A null platform is replaced by a fresh selection on the next read.
    VelmoEngine::Social::set_Active(nullptr);
    ISocialPlatform* platform = VelmoEngine::Social::get_Active();
    ASSERT_NE(platform, nullptr);
    // The check is on the concrete class: the fresh selection has to be the Game Center platform,
    // not just any object with the interface.
    EXPECT_NE(nabrix::As<GameCenterPlatform>(static_cast<System::Object*>(platform)), nullptr);
}
} // namespace
} // namespace GameCenterTests
