/*
 * Tracks the three missions of a stage. SetUp reads the stage's table row into three MissionInfo
 * objects and prepares the counters and clear flags; UpdateMission then applies game events to
 * them, while Update drives a time mission through CoTimeLimit, one step a second. Arrays indexed
 * 0 to 2 stand for missions 1 to 3 throughout, so infos, counters and flags must stay in the same
 * order. SetMission has to run before events arrive, because they are matched against the kinds
 * and values it read.
 */
#include "Game/Data/MissionManager.h"

#include "Game/Actors/BGMManager.h"
#include "Game/Data/BaseTables.h"
#include "Game/Data/UserData.h"
#include "Game/Stage/PlayerManager.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine/Debug.h"
#include "Managed/VelmoEngine/Time.h"

#include <string>

using GameData::DataContainer;
using GameData::EnumMissionType;
using GameData::EnumRewardType;
using GameData::MissionInfo;
using GameData::MissionManager;
using GameData::UserData;
using System::String;
using VelmoEngine::Debug;

// MissionKindOf keeps its own list of these words, so a new kind must be added there too, and
// needs a case in UpdateMission to have an effect.
NABRIX_DEFINE_ENUM(GameData::EnumMissionType, "Game", "", "EnumMissionType")
{
    b.Value("goal", 0);
    b.Value("turn", 1);
    b.Value("time", 2);
    b.Value("citizen", 3);
    b.Value("item", 4);
    b.Value("attack", 5);
}

NABRIX_DEFINE_ENUM(GameData::EnumRewardType, "Game", "", "EnumRewardType")
{
    b.Value("gold", 0);
    b.Value("energy", 1);
}

NABRIX_DEFINE_CLASS(MissionInfo, System::Object, "Game", "", "MissionInfo")
{
    b.Field<&MissionInfo::_missionType>("_missionType");
    b.Field<&MissionInfo::_missionValue>("_missionValue");
    b.Field<&MissionInfo::_rewardType>("_rewardType");
    b.Field<&MissionInfo::_rewardValue>("_rewardValue");
    b.Field<&MissionInfo::_detailArtKey>("_detailArtKey");
    b.Field<&MissionInfo::_detailName>("_detailName");
    b.Field<&MissionInfo::_description>("_description");
    b.Field<&MissionInfo::_pullDescription>("_pullDescription");
    b.Constructor<&MissionInfo::Ctor>();
}

nabrix::Ref<MissionManager> MissionManager::instance;

NABRIX_DEFINE_CLASS(MissionManager, VelmoEngine::ScriptBehaviour, "Game", "", "MissionManager")
{
    b.StaticField("instance", &MissionManager::instance);
    b.Field<&MissionManager::missionHashTableList>("missionHashTableList");
    b.Field<&MissionManager::curMissionHashTable>("curMissionHashTable");
    b.Field<&MissionManager::missionInfo1>("missionInfo1");
    b.Field<&MissionManager::missionInfo2>("missionInfo2");
    b.Field<&MissionManager::missionInfo3>("missionInfo3");
    b.Field<&MissionManager::mission1curValue>("mission1curValue");
    b.Field<&MissionManager::mission2curValue>("mission2curValue");
    b.Field<&MissionManager::mission3curValue>("mission3curValue");
    b.Field<&MissionManager::curTime>("curTime");
    b.Field<&MissionManager::mission1Clear>("mission1Clear");
    b.Field<&MissionManager::mission2Clear>("mission2Clear");
    b.Field<&MissionManager::mission3Clear>("mission3Clear");
    b.Field<&MissionManager::gameEnd>("gameEnd");
    b.Field<&MissionManager::timeMission>("timeMission");
    b.Field<&MissionManager::time>("time");
    b.Field<&MissionManager::clearTimeCheck>("clearTimeCheck"); // loss and win
    b.Constructor<&MissionManager::Ctor>();
    b.Method<&MissionManager::Awake>("Awake");
    b.Method<&MissionManager::OnDestroy>("OnDestroy");
    b.Method<&MissionManager::SetMission>("SetMission");
    b.Method<&MissionManager::UpdateMission>("UpdateMission");
    b.Method<&MissionManager::Update>("Update");
    b.Method<&MissionManager::CoTimeLimit>("CoTimeLimit");
}

namespace
{
// A decimal integer as int.Parse reads it: white space around, an optional
// sign, digits, within 32 bits.
bool ParseDecimalCell(System::Object* cell, int32_t& out)
{
    // The output is written only on success; after a refusal the caller's variable keeps what it
    // held.
    String* text = nabrix::As<String>(cell);
    if (text == nullptr)
        return false;
    std::u16string_view view = ZN::View(text);
    while (!view.empty() && (view.front() == u' ' || view.front() == u'\t'))
        view.remove_prefix(1);
    while (!view.empty() && (view.back() == u' ' || view.back() == u'\t'))
        view.remove_suffix(1);
    bool negative = false;
    if (!view.empty() && (view.front() == u'-' || view.front() == u'+'))
    {
        negative = view.front() == u'-';
        view.remove_prefix(1);
    }
    // Ten digits are enough for every 32-bit number and keep the 64-bit sum far from overflowing.
    // Leading zeros count towards the ten, so 00000000001 is refused although its value would fit.
    if (view.empty() || view.size() > 10)
        return false;
    int64_t value = 0;
    for (char16_t c : view)
    {
        if (c < u'0' || c > u'9')
            return false;
        value = value * 10 + (c - u'0');
    }
    // The sign is applied before the range test because the negative side reaches one further:
    // -2147483648 is accepted and 2147483648 is not.
    value = negative ? -value : value;
    if (value < INT32_MIN || value > INT32_MAX)
        return false;
    out = (int32_t)value;
    return true;
}

bool MissionKindOf(System::Object* cell, EnumMissionType& kind)
{
    static const std::pair<std::u16string_view, EnumMissionType> words[] = {
        {u"goal", EnumMissionType::goal}, {u"turn", EnumMissionType::turn},
        {u"time", EnumMissionType::time}, {u"citizen", EnumMissionType::citizen},
        {u"item", EnumMissionType::item}, {u"attack", EnumMissionType::attack},
    };
    // The match is exact, with no trimming or change of case. An unknown word leaves kind
    // untouched, and SetUp ignores the result, so the mission then keeps the type it already had.
    String* text = nabrix::As<String>(cell);
    if (text == nullptr)
        return false;
    for (const auto& [word, value] : words)
        if (ZN::View(text) == word)
        {
            kind = value;
            return true;
        }
    return false;
}

System::Object* RowCell(ZN::Row* row, const std::string& column)
{
    return ZN::Cell(row, column.c_str());
}
} // namespace

void MissionManager::Ctor()
{
    // SetUp fills these three objects in place and UpdateMission reads them without a null test,
    // so they have to exist from construction on.
    missionInfo1 = nabrix::New<MissionInfo>();
    missionInfo2 = nabrix::New<MissionInfo>();
    missionInfo3 = nabrix::New<MissionInfo>();
}

void MissionManager::Awake()
{
    instance = this;
}

void MissionManager::OnDestroy()
{
    // Only the current instance clears the reference. If another manager has woken before this one
    // is destroyed, its registration must survive.
    if (instance.Get() == this)
        instance = nullptr;
}

void MissionManager::SetMission(int32_t stage)
{
    // The result of SetUp is dropped here; a failure shows only in the log.
    SetUp(stage);
}

bool MissionManager::SetUp(int32_t stage)
{
    missionHashTableList = DataContainer::missionDataInfoTableList;
    // The stage number is compared as text, so the stageID cell must hold it without padding; the
    // first matching row is taken.
    const std::u16string_view wanted = ZN::View(ZN::Str(std::to_string(stage)));
    if (missionHashTableList.Get() != nullptr)
        for (int32_t i = 0; i < missionHashTableList->get_Count(); ++i)
        {
            ZN::Row* row = missionHashTableList->get_Item(i);
            String* id = nabrix::As<String>(ZN::Cell(row, "stageID"));
            if (id != nullptr && ZN::View(id) == wanted)
            {
                curMissionHashTable = row;
                break;
            }
        }
    if (curMissionHashTable.Get() == nullptr)
    {
        Debug::LogError(
            ZN::Str("MissionManager: the mission table has no row for stage " + std::to_string(stage)));
        return false;
    }
    ZN::Row* row = curMissionHashTable;
    MissionInfo* infos[3] = {missionInfo1, missionInfo2, missionInfo3};
    // Logs the column and returns false, so that a loop can leave SetUp in one statement. Cells
    // read before the failure stay in the infos, but the counters and flags, which are prepared
    // last, are not touched.
    auto fail = [&](const std::string& column)
    {
        Debug::LogError(ZN::Str("MissionManager: stage " + std::to_string(stage) + ": the mission cell \"" +
                                column + "\" is not a whole number"));
        return false;
    };
    for (int n = 0; n < 3; ++n)
        MissionKindOf(RowCell(row, "mission" + std::to_string(n + 1) + "Type"), infos[n]->_missionType);
    // All three values must parse, whatever the kind of mission: a blank cell fails the set-up
    // even for a goal mission, whose value UpdateMission does not use.
    for (int n = 0; n < 3; ++n)
    {
        const std::string column = "mission" + std::to_string(n + 1) + "Value";
        if (!ParseDecimalCell(RowCell(row, column), infos[n]->_missionValue))
            return fail(column);
    }
    for (int n = 0; n < 3; ++n)
    {
        // Any word other than these two leaves the reward type as it was, without a message.
        String* word = nabrix::As<String>(RowCell(row, "mission" + std::to_string(n + 1) + "RewardType"));
        if (word != nullptr && ZN::View(word) == u"gold")
            infos[n]->_rewardType = EnumRewardType::gold;
        else if (word != nullptr && ZN::View(word) == u"energy")
            infos[n]->_rewardType = EnumRewardType::energy;
    }
    // A cell that is not a string gives a null key. For citizen and item missions this key is what
    // UpdateMission compares with the key of the thing picked up.
    for (int n = 0; n < 3; ++n)
        infos[n]->_detailArtKey =
            nabrix::As<String>(RowCell(row, "mission" + std::to_string(n + 1) + "DetailArtKey"));
    if (!ParseDecimalCell(RowCell(row, "mission1DetailName"), infos[0]->_detailName))
        return fail("mission1DetailName");
    // Missions 2 and 3 can have a detail of their own for each costume, while mission 1 has just
    // the plain column read above. A costume number below 1 goes straight to the plain columns.
    const int32_t costume = UserData::costumeNum;
    for (int n = 1; n < 3; ++n)
    {
        const std::string plain = "mission" + std::to_string(n + 1) + "DetailName";
        if (costume >= 1)
        {
            const std::string column =
                "costume" + std::to_string(costume) + "Mission" + std::to_string(n + 1) + "Des";
            int32_t value = 0;
            // The costume cell must be a whole number even when it is not used. A negative one
            // means no special detail: with costume 2 and mission 3, costume2Mission3Des holding
            // 15 gives 15, and holding -1 leads on to mission3DetailName.
            if (!ParseDecimalCell(RowCell(row, column), value))
                return fail(column);
            if (value >= 0)
            {
                infos[n]->_detailName = value;
                continue;
            }
        }
        if (!ParseDecimalCell(RowCell(row, plain), infos[n]->_detailName))
            return fail(plain);
    }
    for (int n = 0; n < 3; ++n)
    {
        const std::string column = "mission" + std::to_string(n + 1) + "Description";
        if (!ParseDecimalCell(RowCell(row, column), infos[n]->_description))
            return fail(column);
    }
    // This comes after every cell has parsed, so a row with a bad number never starts a countdown
    // or marks a mission as cleared.
    int32_t* counters[3] = {&mission1curValue, &mission2curValue, &mission3curValue};
    bool* flags[3] = {&mission1Clear, &mission2Clear, &mission3Clear};
    for (int n = 0; n < 3; ++n)
    {
        const EnumMissionType type = infos[n]->_missionType;
        // A turn mission starts at its allowance and counts down, unlike the other counters, which
        // UpdateMission counts up.
        if (type == EnumMissionType::turn)
            *counters[n] = infos[n]->_missionValue;
        else if (type == EnumMissionType::time)
        {
            // The time limit lives in curTime rather than in the mission's own counter.
            // timeMission holds 1 to 3, and 0 tells Update that there is nothing to count down. If
            // a row has several time missions, the last one sets both.
            curTime = infos[n]->_missionValue;
            timeMission = n + 1;
        }
        // A count with nothing to do is done from the start: the mission
        // panels light its star at once, and the clear record and the
        // perfect-clear score must agree with them.
        else if ((type == EnumMissionType::citizen || type == EnumMissionType::item ||
                  type == EnumMissionType::attack) &&
                 infos[n]->_missionValue <= 0)
            *flags[n] = true;
    }
    return true;
}

void MissionManager::MissionSound()
{
    // UpdateMission calls this before it sets the clear flag, so an exception leaving here would
    // cost the player the finished mission. Catching it lets the mission count even when no sound
    // can be played.
    try
    {
        nabrix::Checked(GameActors::BGMManager::instance.Get())
            ->PlayUIClip(GameActors::BGMManager::UIType::MISSION);
    }
    catch (const nabrix::ManagedException&)
    {
        Debug::Log(ZN::Str("BGMManager null exception"));
    }
}

void MissionManager::UpdateMission(EnumMissionType type, String* value)
{
    MissionInfo* infos[3] = {missionInfo1, missionInfo2, missionInfo3};
    int32_t* counters[3] = {&mission1curValue, &mission2curValue, &mission3curValue};
    bool* flags[3] = {&mission1Clear, &mission2Clear, &mission3Clear};
    for (int n = 0; n < 3; ++n)
    {
        if (infos[n]->_missionType != type)
            continue;
        int32_t& c = *counters[n];
        const int32_t v = infos[n]->_missionValue;
        bool& f = *flags[n];
        switch (type)
        {
        case EnumMissionType::goal:
            ++c;
            f = true;
            break;
        case EnumMissionType::turn:
            --c;
            // Using the whole allowance still clears the mission. From 3, the first three turns
            // leave 2, 1 and 0 with the flag set; the fourth leaves -1 and takes it away.
            f = c >= 0;
            break;
        case EnumMissionType::time:
            // Time does not advance through events; Update and CoTimeLimit set this flag.
            break;
        case EnumMissionType::citizen:
        case EnumMissionType::item:
            // For these two kinds the value is the art key of what was picked up, and without it
            // there is nothing to compare. The other kinds do not read the value, so null is fine
            // for them.
            if (value == nullptr)
            {
                Debug::LogError(ZN::Str("MissionManager.UpdateMission: a pick-up without an art key"));
                return;
            }
            // Only a matching key counts, and the counter stops at the target, so further pick-ups
            // cannot push it past v and break the equality test below.
            if (String::op_Equality(value, infos[n]->_detailArtKey) && c < v)
                ++c;
            if (c == v)
            {
                MissionSound();
                f = true;
            }
            else if (type == EnumMissionType::item)
            {
                // An item that does not complete the mission gets the pick-up sound; the
                // completing one gets the mission sound instead.
                auto player = GameStage::PlayerManager::instance;
                player->StartCoroutine(player->CoPlayOneShot(player->getItemClip, 0.0f));
            }
            break;
        case EnumMissionType::attack:
            if (c < v)
                ++c;
            if (c == v)
            {
                MissionSound();
                f = true;
            }
            break;
        }
        return; // the first mission of the kind takes the event
    }
}

void MissionManager::Update()
{
    const float scale = VelmoEngine::Time::get_timeScale();
    // Dividing by the time scale turns scaled time back into real time: at scale 2, a frame of
    // 0.04 scaled seconds adds 0.02. At scale 0 the test prevents a division by zero and the timer
    // stands still, so a paused game loses no mission time.
    if (scale != 0.0f)
        time += VelmoEngine::Time::get_smoothDeltaTime() / scale;
    if (time > 1.0f)
    {
        // The part above one second is dropped, so a step lasts slightly longer than a second:
        // frames of 0.3 seconds trigger it at 1.2.
        time = 0.0f;
        // Each step starts a new coroutine that counts a single second and ends. Once gameEnd is
        // set no further one is started, and the clear flag can keep its result.
        if (timeMission != 0 && !gameEnd)
            StartCoroutine(CoTimeLimit(timeMission));
    }
}

nabrix::Enumerator MissionManager::CoTimeLimit(int32_t missionNum)
{
    co_yield nullptr;
    // Read after the yield, so the step works on the value current when the coroutine resumes. The
    // flag tests the value before the decrement, which means reaching 0 still clears: from 2, the
    // steps leave 1 and 0 with the flag true, and the third leaves -1 with it false.
    const int32_t s = curTime;
    curTime = s - 1;
    if (missionNum == 1)
        mission1Clear = s >= 1;
    else if (missionNum == 2)
        mission2Clear = s >= 1;
    else if (missionNum == 3)
        mission3Clear = s >= 1;
}
