/*
 * Sends sign-in, score and achievement requests to the engine's Social layer and logs how they
 * end. Each request that has a result gets its own completion object holding the caller's
 * callback, and the engine receives a delegate to that object's Done. A successful score or
 * achievement report starts a second request that loads the list back and ends in LoadScores or
 * LoadAchievements. The identifier and score tables are static fields filled on first use by the
 * getters, so the fields themselves are null until one of those has run. Requests go to
 * ServicesRecorder just before they go to the engine.
 */
#include "Game/Online/ZNGameCenter.h"

#include "Game/ZN/ZNDebug.h"
#include "Game/ZN/ZNHelpers.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine/Debug.h"
#include "Managed/VelmoEngine/SocialGameCenter.h"
#include "Managed/VelmoEngine/SocialPlatforms.h"
#include "Platform/Nabrix/Corlib/Formatting.h"
#include "Platform/Services/ServicesRecorder.h"

#include <charconv>

using System::String;
using VelmoEngine::Social;
using ZN::ZNGameCenter;
using ZN::ZNGameCenterCallback;
namespace Social_ = VelmoEngine::SocialPlatforms;

// Null until the first progress report, which creates the list.
nabrix::Ref<System::Collections::Generic::List<String*>> ZNGameCenter::reports;
nabrix::Ref<String> ZNGameCenter::gamecenterLeaderboardID;
nabrix::Ref<nabrix::ArrayOf<String*>> ZNGameCenter::gamecenterAchievementIDs;
nabrix::Ref<nabrix::ArrayOf<int32_t>> ZNGameCenter::gamecenterAchievementScores;

// Overloaded methods need the static_cast, because the bare member address would be ambiguous as a
// template argument.
NABRIX_DEFINE_CLASS(ZNGameCenter, System::Object, "Game", "ZN", "ZNGameCenter")
{
    using C = ZNGameCenter;
    b.StaticField("reports", &C::reports, nabrix::kFieldAttrPrivate);
    b.StaticField("gamecenterLeaderboardID", &C::gamecenterLeaderboardID);
    b.StaticField("gamecenterAchievementIDs", &C::gamecenterAchievementIDs);
    b.StaticField("gamecenterAchievementScores", &C::gamecenterAchievementScores);
    b.Method<&C::isLoggedIn>("isLoggedIn");
    b.Method<static_cast<void (*)()>(&C::SignIn)>("SignIn");
    b.Method<static_cast<void (*)(ZNGameCenterCallback*)>(&C::SignIn)>("SignIn");
    b.Method<&C::GetAchievementIDArray>("GetAchievementIDArray");
    b.Method<&C::GetAchievementScoreArray>("GetAchievementScoreArray");
    b.Method<&C::GetLeaderboardID>("GetLeaderboardID");
    b.Method<&C::ShowAchievementUI>("ShowAchievementUI");
    b.Method<&C::ShowLeaderboardUI>("ShowLeaderboardUI");
    b.Method<static_cast<void (*)(int64_t)>(&C::ReportScore)>("ReportScore");
    b.Method<static_cast<void (*)(int64_t, String*)>(&C::ReportScore)>("ReportScore");
    b.Method<static_cast<void (*)(int64_t, String*, ZNGameCenterCallback*)>(&C::ReportScore)>("ReportScore");
    b.Method<static_cast<void (*)(String*, float)>(&C::ReportProgressAchievement)>(
        "ReportProgressAchievement");
    b.Method<static_cast<void (*)(String*, float, ZNGameCenterCallback*)>(&C::ReportProgressAchievement)>(
        "ReportProgressAchievement");
    b.Method<&C::LoadScores>("LoadScores");
    b.Method<&C::LoadAchievements>("LoadAchievements");
}

namespace
{
// The position ties an identifier to its score in the next table, so entries must be added, moved
// or removed in both. The space that ends the Episode identifiers is part of the string, and a
// comparison with them has to include it.
const char* const kAchievementIDs[26] = {
    "Vesk_1stage",    "Vesk_13stage",   "Vesk_28stage",    "Vesk_77stage",       "Vesk_Episode1 ",
    "Vesk_Episode2 ", "Vesk_Episode3 ", "Vesk_Episode4 ",  "Vesk_10star",        "Vesk_100star",
    "Vesk_200star",   "Vesk_Allstar",   "Vesk_collection", "Vesk_Allcollection", "Vesk_Citizen1",
    "Vesk_Citizen2",  "Vesk_Citizen3",  "Vesk_item1",      "Vesk_item2",         "Vesk_item3",
    "Vesk_Die1",      "Vesk_Die2",      "Vesk_Zombie1",    "Vesk_Zombie2",       "Vesk_Zombie3",
    "Vesk_Zombie4",
};
// Same order as the identifiers: index 3 gives "Vesk_77stage" 25, and index 11 gives
// "Vesk_Allstar" 50.
const int32_t kAchievementScores[26] = {5,  10, 15, 25, 15, 15, 15, 15, 10, 25, 35, 50, 5,
                                        50, 10, 10, 10, 10, 10, 10, 25, 25, 25, 25, 25, 25};

using ZNHelpers::Log;

// The fields are filled once, on first use.
void EnsureFields()
{
    // The identifier array stands for all three fields. Once it is set, nothing is filled again,
    // so assigning it from elsewhere before first use would leave the other two null.
    if (ZNGameCenter::gamecenterAchievementIDs.Get() != nullptr)
        return;
    ZNGameCenter::gamecenterLeaderboardID = ZN::Str("Vesk_80stage_fast");
    auto* ids = nabrix::ArrayOf<String*>::New(26);
    auto* scores = nabrix::ArrayOf<int32_t>::New(26);
    // The count has to match both tables and both arrays; a new achievement means changing every
    // 26 together.
    for (int32_t i = 0; i < 26; ++i)
    {
        (*ids)[i] = ZN::Str(kAchievementIDs[i]);
        (*scores)[i] = kAchievementScores[i];
    }
    ZNGameCenter::gamecenterAchievementIDs = ids;
    ZNGameCenter::gamecenterAchievementScores = scores;
}

const char kService[] = "GameCenter";

// Gives the fewest digits that read back as the same double, whatever the locale. 100 becomes
// "100", while a float 0.1 arrives already widened and becomes "0.10000000149011612".
std::string ShortestDecimal(double value)
{
    char text[32];
    // The error code needs no check, since the longest such text has 24 characters and the buffer
    // 32. No terminator is written, so the returned pointer marks the end.
    const auto written = std::to_chars(text, text + sizeof text, value);
    return std::string(text, written.ptr);
}
} // namespace

namespace ZN
{
// What a completion needs, kept per request; the engine calls Done.
struct ZNGameCenterSignInCompletion : System::Object
{
    NABRIX_CLASS_BODY(ZNGameCenterSignInCompletion);
    // May be null, when the caller wants no answer; Done tests it.
    nabrix::Ref<ZNGameCenterCallback> callback;
    void Done(bool success);
};

struct ZNGameCenterScoreCompletion : System::Object
{
    NABRIX_CLASS_BODY(ZNGameCenterScoreCompletion);
    // Kept so that Done can load the scores of the same board the report went to.
    nabrix::Ref<String> leaderboardID;
    nabrix::Ref<ZNGameCenterCallback> callback;
    void Done(bool success);
};

struct ZNGameCenterAchievementCompletion : System::Object
{
    NABRIX_CLASS_BODY(ZNGameCenterAchievementCompletion);
    nabrix::Ref<ZNGameCenterCallback> callback;
    void Done(bool success);
};
} // namespace ZN

using ZN::ZNGameCenterAchievementCompletion;
using ZN::ZNGameCenterScoreCompletion;
using ZN::ZNGameCenterSignInCompletion;

NABRIX_DEFINE_CLASS(ZNGameCenterSignInCompletion, System::Object, "Game", "ZN",
                    "ZNGameCenter/SignInCompletion")
{
    b.Field<&ZNGameCenterSignInCompletion::callback>("callback");
    b.Method<&ZNGameCenterSignInCompletion::Done>("Done");
}

NABRIX_DEFINE_CLASS(ZNGameCenterScoreCompletion, System::Object, "Game", "ZN", "ZNGameCenter/ScoreCompletion")
{
    b.Field<&ZNGameCenterScoreCompletion::leaderboardID>("leaderboardID");
    b.Field<&ZNGameCenterScoreCompletion::callback>("callback");
    b.Method<&ZNGameCenterScoreCompletion::Done>("Done");
}

NABRIX_DEFINE_CLASS(ZNGameCenterAchievementCompletion, System::Object, "Game", "ZN",
                    "ZNGameCenter/AchievementCompletion")
{
    b.Field<&ZNGameCenterAchievementCompletion::callback>("callback");
    b.Method<&ZNGameCenterAchievementCompletion::Done>("Done");
}

// Runs the success work first and the callback last, so a callback finds the completion banner
// already requested.
void ZNGameCenterSignInCompletion::Done(bool success)
{
    if (success)
    {
        Log("GameCenter Authenticate Succeed");
        ServicesRecorder::Record(kService, "ShowDefaultAchievementCompletionBanner", {"true"});
        Social_::GameCenter::GameCenterPlatform::ShowDefaultAchievementCompletionBanner(true);
    }
    else
        Log("GooglePlay/GameCenter Login Failed");
    // Reached on success and failure alike, so a caller that passed a callback hears either
    // outcome.
    if (callback != nullptr)
        callback->Invoke(success);
}

// The callback gets the outcome of the report alone. The list requested here is a separate request
// whose result is just logged, and it may still be pending when the callback runs.
void ZNGameCenterScoreCompletion::Done(bool success)
{
    if (success)
    {
        Log("ZNGameCenter.ReportScore Success");
        ServicesRecorder::Record(kService, "LoadScores", {ZN::Utf8(leaderboardID)});
        // LoadScores is static, so the delegate needs no target object and the list does not
        // depend on this completion.
        Social::LoadScores(leaderboardID,
                           nabrix::MakeDelegate<Social_::ScoresCallback, &ZNGameCenter::LoadScores>());
    }
    else
        Log("ZNGameCenter.ReportScore Failed");
    if (callback != nullptr)
        callback->Invoke(success);
}

// Works like the score completion, but loads the whole achievement list, so it needs no identifier
// of its own.
void ZNGameCenterAchievementCompletion::Done(bool success)
{
    if (success)
    {
        Log("ZNGameCenter.ReportProgressAchievement Success");
        ServicesRecorder::Record(kService, "LoadAchievements");
        Social::LoadAchievements(
            nabrix::MakeDelegate<Social_::AchievementsCallback, &ZNGameCenter::LoadAchievements>());
    }
    else
        Log("ZNGameCenter.ReportProgressAchievement Failed");
    if (callback != nullptr)
        callback->Invoke(success);
}

// Asks the platform each time instead of keeping a flag, so the answer follows the local user's
// current state.
bool ZNGameCenter::isLoggedIn()
{
    return Social::get_localUser()->get_authenticated();
}

void ZNGameCenter::SignIn()
{
    SignIn(nullptr);
}

// A new completion per call keeps overlapping sign-ins apart; a shared static callback would be
// overwritten by the second call.
void ZNGameCenter::SignIn(ZNGameCenterCallback* callback)
{
    auto* completion = nabrix::New<ZNGameCenterSignInCompletion>();
    completion->callback = callback;
    ServicesRecorder::Record(kService, "Authenticate");
    Social::get_localUser()->Authenticate(
        nabrix::MakeDelegate<Social_::BoolCallback, &ZNGameCenterSignInCompletion::Done>(completion));
}

// Index i here and index i in GetAchievementScoreArray belong to the same achievement. A caller
// that writes to the array changes it for everyone.
nabrix::ArrayOf<String*>* ZNGameCenter::GetAchievementIDArray()
{
    EnsureFields();
    return gamecenterAchievementIDs;
}

nabrix::ArrayOf<int32_t>* ZNGameCenter::GetAchievementScoreArray()
{
    EnsureFields();
    return gamecenterAchievementScores;
}

// Read the identifier through this method rather than the field, which is null before the first
// fill.
String* ZNGameCenter::GetLeaderboardID()
{
    EnsureFields();
    return gamecenterLeaderboardID;
}

void ZNGameCenter::ShowAchievementUI()
{
    Log("ZNGameCenter.ShowAchievementUI()");
    ServicesRecorder::Record(kService, "ShowAchievementsUI");
    Social::ShowAchievementsUI();
}

void ZNGameCenter::ShowLeaderboardUI()
{
    Log("ZNGameCenter.ShowLeaderboardUI()");
    ServicesRecorder::Record(kService, "ShowLeaderboardUI");
    Social::ShowLeaderboardUI();
}

// Goes through the getter so that the default board is filled in even when this is the first call
// made.
void ZNGameCenter::ReportScore(int64_t score)
{
    ReportScore(score, GetLeaderboardID(), nullptr);
}

void ZNGameCenter::ReportScore(int64_t score, String* leaderboardID)
{
    ReportScore(score, leaderboardID, nullptr);
}

// The shorter overloads end here. The identifier is used three times: in the completion for the
// later load, in the record, and in the request itself.
void ZNGameCenter::ReportScore(int64_t score, String* leaderboardID, ZNGameCenterCallback* callback)
{
    auto* completion = nabrix::New<ZNGameCenterScoreCompletion>();
    completion->leaderboardID = leaderboardID;
    completion->callback = callback;
    ServicesRecorder::Record(kService, "ReportScore", {ZN::Utf8(leaderboardID), std::to_string(score)});
    Social::ReportScore(
        score, leaderboardID,
        nabrix::MakeDelegate<Social_::BoolCallback, &ZNGameCenterScoreCompletion::Done>(completion));
}

void ZNGameCenter::ReportProgressAchievement(String* identifier, float percent)
{
    ReportProgressAchievement(identifier, percent, nullptr);
}

// Logs and stores the report before sending it, so `reports` also holds reports that fail later.
// It is a list of attempts, not of confirmed progress.
void ZNGameCenter::ReportProgressAchievement(String* identifier, float percent,
                                             ZNGameCenterCallback* callback)
{
    // One line serves both the log and the list: the identifier, a space, then the percentage.
    String* line = ZN::Concat({identifier, ZN::Str(" "), nabrix::SingleToString(percent, nullptr)});
    ZNDebug::Log(ZN::Concat({ZN::Str("ZNGameCenter.ReportProgressAchievement : "), line}));
    if (reports.Get() == nullptr)
        reports = nabrix::New<System::Collections::Generic::List<String*>>();
    // Makes room before adding, so the limit holds after every call: with 256 lines kept, the
    // oldest at index 0 goes, leaving 255, and the new one makes 256 again.
    if (reports->get_Count() >= kMaxKeptReports)
        reports->RemoveAt(0);
    reports->Add(line);

    auto* completion = nabrix::New<ZNGameCenterAchievementCompletion>();
    completion->callback = callback;
    // The record shows the widened value, the same double the engine is given, so its digits can
    // differ from those in the log line.
    ServicesRecorder::Record(kService, "ReportProgress", {ZN::Utf8(identifier), ShortestDecimal(percent)});
    // The percentage goes as it is, widened: 100 means completed.
    Social::ReportProgress(
        identifier, static_cast<double>(percent),
        nabrix::MakeDelegate<Social_::BoolCallback, &ZNGameCenterAchievementCompletion::Done>(completion));
}

// Called with the result of the load that follows a successful score report. An empty list is
// logged as an error and ends the method; otherwise the first entry is printed as rank 1.
void ZNGameCenter::LoadScores(nabrix::ArrayOf<Social_::IScore*>* scores)
{
    if (nabrix::Checked(scores)->Length() == 0)
    {
        Log("ZNGameCenter.Error : no scores found");
        return;
    }
    // The position in the list, not the score's own rank.
    for (int32_t i = 0; i < scores->Length(); ++i)
        Log("ZNGameCenter : Got Rank " + std::to_string(i + 1) + " " +
            std::to_string(nabrix::Checked(scores->Items()[i])->get_value()));
}

// Logs the count alone and does not look at the entries.
void ZNGameCenter::LoadAchievements(nabrix::ArrayOf<Social_::IAchievement*>* achievements)
{
    if (nabrix::Checked(achievements)->Length() == 0)
        Log("ZNGameCenter.Error : no achievement found");
    else
        Log("ZNGameCenter : Got " + std::to_string(achievements->Length()) + " achievements");
}
