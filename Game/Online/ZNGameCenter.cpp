#include "Game/Online/ZNGameCenter.h"

#include "Game/ZN/ZNDebug.h"
#include "Game/ZN/ZNText.h"
#include "Platform/Nabrix/Corlib/Formatting.h"

using System::String;
using ZN::ZNGameCenter;

nabrix::Ref<System::Collections::Generic::List<String*>> ZNGameCenter::reports;
nabrix::Ref<System::Collections::Generic::List<int64_t>> ZNGameCenter::scores;

NABRIX_DEFINE_CLASS(ZNGameCenter, System::Object, "Game", "ZN", "ZNGameCenter")
{
    b.StaticField("reports", &ZNGameCenter::reports, nabrix::kFieldAttrPrivate);
    b.Method<&ZNGameCenter::GetAchievementIDArray>("GetAchievementIDArray");
    b.Method<&ZNGameCenter::ReportProgressAchievement>("ReportProgressAchievement");
    b.StaticField("scores", &ZNGameCenter::scores, nabrix::kFieldAttrPrivate);
    b.Method<&ZNGameCenter::ReportScore>("ReportScore");
}

nabrix::ArrayOf<String*>* ZNGameCenter::GetAchievementIDArray()
{
    static const char* const ids[26] = {
        "Vesk_1stage",    "Vesk_13stage",   "Vesk_28stage",    "Vesk_77stage",       "Vesk_Episode1 ",
        "Vesk_Episode2 ", "Vesk_Episode3 ", "Vesk_Episode4 ",  "Vesk_10star",        "Vesk_100star",
        "Vesk_200star",   "Vesk_Allstar",   "Vesk_collection", "Vesk_Allcollection", "Vesk_Citizen1",
        "Vesk_Citizen2",  "Vesk_Citizen3",  "Vesk_item1",      "Vesk_item2",         "Vesk_item3",
        "Vesk_Die1",      "Vesk_Die2",      "Vesk_Zombie1",    "Vesk_Zombie2",       "Vesk_Zombie3",
        "Vesk_Zombie4",
    };
    auto* array = nabrix::ArrayOf<String*>::New(26);
    for (int32_t i = 0; i < 26; ++i)
        (*array)[i] = ZN::Str(ids[i]);
    return array;
}

void ZNGameCenter::ReportProgressAchievement(String* identifier, float percent)
{
    String* line = ZN::Concat({identifier, ZN::Str(" "), nabrix::SingleToString(percent, nullptr)});
    ZNDebug::Log(ZN::Concat({ZN::Str("ZNGameCenter.ReportProgressAchievement : "), line}));
    if (reports.Get() == nullptr)
        reports = nabrix::New<System::Collections::Generic::List<String*>>();
    if (reports->get_Count() >= kMaxKeptReports)
        reports->RemoveAt(0);
    reports->Add(line);
}

void ZNGameCenter::ReportScore(int64_t score)
{
    ZNDebug::Log(ZN::Str("ZNGameCenter.ReportScore : " + std::to_string(score)));
    if (scores.Get() == nullptr)
        scores = nabrix::New<System::Collections::Generic::List<int64_t>>();
    if (scores->get_Count() >= kMaxKeptReports)
        scores->RemoveAt(0);
    scores->Add(score);
}
