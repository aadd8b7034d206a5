#include "Game/Online/ZNGameCenter.h"

#include "Game/ZN/ZNDebug.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine/Debug.h"
#include "Platform/GameKit/GameCenter.h"
#include "Platform/Nabrix/Corlib/Formatting.h"

#include <memory>

using System::String;
using ZN::ZNGameCenter;
using ZN::ZNGameCenterCallback;

nabrix::Ref<System::Collections::Generic::List<String*>> ZNGameCenter::reports;
nabrix::Ref<String> ZNGameCenter::gamecenterLeaderboardID;
nabrix::Ref<nabrix::ArrayOf<String*>> ZNGameCenter::gamecenterAchievementIDs;
nabrix::Ref<nabrix::ArrayOf<int32_t>> ZNGameCenter::gamecenterAchievementScores;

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
}

namespace
{
const char* const kAchievementIDs[26] = {
    "Vesk_1stage",    "Vesk_13stage",   "Vesk_28stage",    "Vesk_77stage",       "Vesk_Episode1 ",
    "Vesk_Episode2 ", "Vesk_Episode3 ", "Vesk_Episode4 ",  "Vesk_10star",        "Vesk_100star",
    "Vesk_200star",   "Vesk_Allstar",   "Vesk_collection", "Vesk_Allcollection", "Vesk_Citizen1",
    "Vesk_Citizen2",  "Vesk_Citizen3",  "Vesk_item1",      "Vesk_item2",         "Vesk_item3",
    "Vesk_Die1",      "Vesk_Die2",      "Vesk_Zombie1",    "Vesk_Zombie2",       "Vesk_Zombie3",
    "Vesk_Zombie4",
};
const int32_t kAchievementScores[26] = {5,  10, 15, 25, 15, 15, 15, 15, 10, 25, 35, 50, 5,
                                        50, 10, 10, 10, 10, 10, 10, 25, 25, 25, 25, 25, 25};

void Log(const std::string& line)
{
    VelmoEngine::Debug::Log(ZN::Str(line));
}

// The fields are filled once, on first use.
void EnsureFields()
{
    if (ZNGameCenter::gamecenterAchievementIDs.Get() != nullptr)
        return;
    ZNGameCenter::gamecenterLeaderboardID = ZN::Str("Vesk_80stage_fast");
    auto* ids = nabrix::ArrayOf<String*>::New(26);
    auto* scores = nabrix::ArrayOf<int32_t>::New(26);
    for (int32_t i = 0; i < 26; ++i)
    {
        (*ids)[i] = ZN::Str(kAchievementIDs[i]);
        (*scores)[i] = kAchievementScores[i];
    }
    ZNGameCenter::gamecenterAchievementIDs = ids;
    ZNGameCenter::gamecenterAchievementScores = scores;
}

// A caller's callback kept alive (a GC handle) until its completion runs
// or the platform drops the completion.
struct KeptCallback
{
    uint32_t handle = 0;
    explicit KeptCallback(ZNGameCenterCallback* callback)
        : handle(callback != nullptr ? nabrix::GCHandleNew(callback) : 0)
    {
    }
    ~KeptCallback()
    {
        if (handle != 0)
            nabrix::GCHandleFree(handle);
    }
    void Invoke(bool success) const
    {
        if (handle != 0)
            static_cast<ZNGameCenterCallback*>(nabrix::GCHandleGetTarget(handle))->Invoke(success);
    }
};
} // namespace

bool ZNGameCenter::isLoggedIn()
{
    return GameCenter::IsAuthenticated();
}

void ZNGameCenter::SignIn()
{
    SignIn(nullptr);
}

void ZNGameCenter::SignIn(ZNGameCenterCallback* callback)
{
    auto kept = std::make_shared<KeptCallback>(callback);
    GameCenter::Authenticate(
        [kept](bool success)
        {
            if (success)
            {
                Log("GameCenter Authenticate Succeed");
                GameCenter::ShowDefaultAchievementCompletionBanner(true);
            }
            else
                Log("GooglePlay/GameCenter Login Failed");
            kept->Invoke(success);
        });
}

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

String* ZNGameCenter::GetLeaderboardID()
{
    EnsureFields();
    return gamecenterLeaderboardID;
}

void ZNGameCenter::ShowAchievementUI()
{
    Log("ZNGameCenter.ShowAchievementUI()");
    GameCenter::ShowAchievementsUI();
}

void ZNGameCenter::ShowLeaderboardUI()
{
    Log("ZNGameCenter.ShowLeaderboardUI()");
    GameCenter::ShowLeaderboardUI();
}

void ZNGameCenter::ReportScore(int64_t score)
{
    ReportScore(score, GetLeaderboardID(), nullptr);
}

void ZNGameCenter::ReportScore(int64_t score, String* leaderboardID)
{
    ReportScore(score, leaderboardID, nullptr);
}

void ZNGameCenter::ReportScore(int64_t score, String* leaderboardID, ZNGameCenterCallback* callback)
{
    auto kept = std::make_shared<KeptCallback>(callback);
    const std::string board = ZN::Utf8(leaderboardID);
    GameCenter::ReportScore(score, board,
                            [kept, board](bool success)
                            {
                                if (success)
                                {
                                    Log("ZNGameCenter.ReportScore Success");
                                    GameCenter::LoadScores(board, [](std::vector<int64_t> scores)
                                                           { LoadScores(scores); });
                                }
                                else
                                    Log("ZNGameCenter.ReportScore Failed");
                                kept->Invoke(success);
                            });
}

void ZNGameCenter::ReportProgressAchievement(String* identifier, float percent)
{
    ReportProgressAchievement(identifier, percent, nullptr);
}

void ZNGameCenter::ReportProgressAchievement(String* identifier, float percent,
                                             ZNGameCenterCallback* callback)
{
    String* line = ZN::Concat({identifier, ZN::Str(" "), nabrix::SingleToString(percent, nullptr)});
    ZNDebug::Log(ZN::Concat({ZN::Str("ZNGameCenter.ReportProgressAchievement : "), line}));
    if (reports.Get() == nullptr)
        reports = nabrix::New<System::Collections::Generic::List<String*>>();
    if (reports->get_Count() >= kMaxKeptReports)
        reports->RemoveAt(0);
    reports->Add(line);

    auto kept = std::make_shared<KeptCallback>(callback);
    GameCenter::ReportProgress(ZN::Utf8(identifier), static_cast<double>(percent),
                               [kept](bool success)
                               {
                                   if (success)
                                   {
                                       Log("ZNGameCenter.ReportProgressAchievement Success");
                                       GameCenter::LoadAchievements([](size_t count)
                                                                    { LoadAchievements(count); });
                                   }
                                   else
                                       Log("ZNGameCenter.ReportProgressAchievement Failed");
                                   kept->Invoke(success);
                               });
}

void ZNGameCenter::LoadScores(const std::vector<int64_t>& scores)
{
    if (scores.empty())
    {
        Log("ZNGameCenter.Error : no scores found");
        return;
    }
    for (size_t i = 0; i < scores.size(); ++i)
        Log("ZNGameCenter : Got Rank " + std::to_string(i + 1) + " " + std::to_string(scores[i]));
}

void ZNGameCenter::LoadAchievements(size_t achievementCount)
{
    if (achievementCount == 0)
        Log("ZNGameCenter.Error : no achievement found");
    else
        Log("ZNGameCenter : Got " + std::to_string(achievementCount) + " achievements");
}
