// The stage's missions on the script-test fixture with a fake clock: set-up
// from the mission table (kinds, values, costume detail names, failures),
// events (first mission of a kind only, sounds, clear flags) and the time
// mission's count of real seconds.
#include "Game/Data/MissionManager.h"
#include "Managed/VelmoEngine/Time.h"
#include "Tests/Game/Data/GameScriptTest.h"
#include "Tests/Support/LogCapture.h"

namespace MissionTests
{

namespace
{
using namespace GameTests;
using GameData::EnumMissionType;
using GameData::EnumRewardType;
using GameData::MissionManager;

const char* const kColumns[] = {"stageID",
                                "mission1Type",
                                "mission2Type",
                                "mission3Type",
                                "mission1Value",
                                "mission2Value",
                                "mission3Value",
                                "mission1RewardType",
                                "mission2RewardType",
                                "mission3RewardType",
                                "mission1DetailArtKey",
                                "mission2DetailArtKey",
                                "mission3DetailArtKey",
                                "mission1DetailName",
                                "mission2DetailName",
                                "mission3DetailName",
                                "mission1Description",
                                "mission2Description",
                                "mission3Description",
                                "costume1Mission2Des",
                                "costume1Mission3Des"};

// A mission row: stage, three kinds, three values, the item art keys of
// missions 2 and 3, and the costume-1 detail names of missions 2 and 3.
std::string Row(const std::string& stage, const std::string& k1, const std::string& k2, const std::string& k3,
                const std::string& v1, const std::string& v2, const std::string& v3,
                const std::string& art2 = "", const std::string& art3 = "",
                const std::string& costume2 = "-1", const std::string& costume3 = "-1")
{
    return stage + "\t" + k1 + "\t" + k2 + "\t" + k3 + "\t" + v1 + "\t" + v2 + "\t" + v3 +
           "\tgold\tenergy\tgold\t\t" + art2 + "\t" + art3 + "\t11\t12\t13\t21\t22\t23\t" + costume2 + "\t" +
           costume3 + "\n";
}

class MissionTest : public GameScriptTest
{
protected:
    void Table(const std::string& rows)
    {
        std::string text;
        for (const char* column : kColumns)
            text += std::string(text.empty() ? "" : "\t") + column;
        text += "\n" + rows;
        ZN::RowList* list = nullptr;
        ASSERT_TRUE(ZN::ZNStringParser::ParseCSVToTableList(S(text), list));
        GameData::DataContainer::missionDataInfoTableList = list;
    }

    MissionManager* Missions(int32_t stage)
    {
        MissionManager* m = AddScript<MissionManager>(*MakeGameObject("Missions"));
        m->SetMission(stage);
        return m;
    }

    static int Count(const LogCapture& log, const std::string& text)
    {
        int n = 0;
        for (const auto& entry : log.Entries())
            n += entry.text.find(text) != std::string::npos;
        return n;
    }
};

TEST_F(MissionTest, TheStagesRowSetsTheMissionsUp)
{
    Table(Row("5", "turn", "item", "time", "9", "2", "30", "box_ep1") +
          Row("50", "goal", "goal", "goal", "1", "1", "1"));
    MissionManager* m = Missions(5);
    EXPECT_EQ(MissionManager::instance.Get(), m);
    EXPECT_EQ(m->missionInfo1->_missionType, EnumMissionType::turn);
    EXPECT_EQ(m->missionInfo2->_missionType, EnumMissionType::item);
    EXPECT_EQ(m->missionInfo3->_missionType, EnumMissionType::time);
    EXPECT_EQ(m->missionInfo2->_rewardType, EnumRewardType::energy);
    EXPECT_EQ(Utf8(m->missionInfo2->_detailArtKey), "box_ep1");
    EXPECT_EQ(m->missionInfo3->_detailName, 13);
    EXPECT_EQ(m->missionInfo3->_description, 23);
    EXPECT_EQ(m->mission1curValue, 9); // steps left
    EXPECT_EQ(m->curTime, 30);
    EXPECT_EQ(m->timeMission, 3);
    EXPECT_FALSE(m->mission1Clear || m->mission2Clear || m->mission3Clear);
}

TEST_F(MissionTest, CostumeColumnsChooseTheDetailNamesOfMissions2And3)
{
    const struct
    {
        int32_t costume;
        const char* column2;
        const char* column3;
        int32_t name2;
        int32_t name3;
    } cases[] = {
        {0, "7", "8", 12, 13}, // no costume: the plain columns
        {1, "-1", "8", 12, 8}, // a negative costume value falls back
        {1, "7", "0", 7, 0},   // 0 is a name
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.column2);
        GameData::UserData::costumeNum = c.costume;
        Table(Row("1", "goal", "turn", "attack", "1", "5", "2", "", "", c.column2, c.column3));
        MissionManager* m = Missions(1);
        EXPECT_EQ(m->missionInfo2->_detailName, c.name2);
        EXPECT_EQ(m->missionInfo3->_detailName, c.name3);
    }
}

TEST_F(MissionTest, ABrokenRowAbandonsTheSetUpAtItsStep)
{
    const struct
    {
        const char* name;
        std::string rows;
        int32_t stage;
        EnumMissionType kind1;
        int32_t value1;
        const char* logged;
    } cases[] = {
        {"no row for the stage", Row("2", "turn", "goal", "goal", "3", "1", "1"), 9, EnumMissionType::goal, 0,
         "no row for stage 9"},
        {"a value that is not a number", Row("2", "turn", "goal", "goal", "3", "x", "1"), 2,
         EnumMissionType::turn, 3, "mission2Value"},
        {"an unknown word keeps the kind", Row("2", "fly", "goal", "goal", "3", "1", "1"), 2,
         EnumMissionType::goal, 3, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Table(c.rows);
        LogCapture log;
        MissionManager* m = Missions(c.stage);
        EXPECT_EQ(m->missionInfo1->_missionType, c.kind1);
        EXPECT_EQ(m->missionInfo1->_missionValue, c.value1);
        EXPECT_EQ(m->mission1curValue, 0); // counters are set last
        if (c.logged)
        {
            EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
        }
    }
}

TEST_F(MissionTest, ATurnMissionHoldsWhileTheStepsDoNotExceedItsValue)
{
    Table(Row("1", "turn", "goal", "goal", "3", "1", "1"));
    MissionManager* m = Missions(1);
    const bool expected[] = {true, true, true, false, false};
    for (int step = 0; step < 5; ++step)
    {
        m->UpdateMission(EnumMissionType::turn, nullptr);
        EXPECT_EQ(m->mission1Clear, expected[step]) << "step " << step + 1;
    }
    EXPECT_FALSE(m->mission2Clear); // only the first mission of a kind counts
}

TEST_F(MissionTest, TwoItemMissionsOnlyTheFirstAdvances)
{
    Table(Row("1", "goal", "item", "item", "1", "2", "1", "box", "bag"));
    MissionManager* m = Missions(1);
    // No player: the pick-up sound cannot play, which shows where it was asked for.
    struct Step
    {
        const char* art;
        int32_t count;
        bool clear;
        const char* sound; // "pick-up" or "mission"
    } steps[] = {
        {"bag", 0, false, "pick-up"}, // matches only the second mission: changes nothing
        {"box", 1, false, "pick-up"},
        {"box", 2, true, "mission"},
        {"box", 2, true, "mission"}, // complete: the mission sound again
    };
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.art);
        LogCapture log;
        const std::string raised = Raised([&] { m->UpdateMission(EnumMissionType::item, S(s.art)); });
        EXPECT_EQ(m->mission2curValue, s.count);
        EXPECT_EQ(m->mission2Clear, s.clear);
        EXPECT_EQ(m->mission3curValue, 0);
        if (std::string(s.sound) == "pick-up")
            EXPECT_EQ(raised, "NullReferenceException");
        else
            EXPECT_EQ(Count(log, "BGMManager null exception"), 1) << log.Text();
    }
    LogCapture log;
    m->UpdateMission(EnumMissionType::item, nullptr);
    EXPECT_TRUE(log.Contains("without an art key")) << log.Text();
    EXPECT_EQ(m->mission2curValue, 2);
}

TEST_F(MissionTest, CitizensAttacksAndTheGoal)
{
    Table(Row("1", "citizen", "attack", "turn", "1", "2", "5") +
          Row("2", "turn", "time", "attack", "5", "10", "1"));
    MissionManager* m = Missions(1);
    m->missionInfo1->_detailArtKey = S("kid");
    m->UpdateMission(EnumMissionType::citizen, S("mom"));
    EXPECT_FALSE(m->mission1Clear);
    m->UpdateMission(EnumMissionType::citizen, S("kid"));
    EXPECT_TRUE(m->mission1Clear);
    m->UpdateMission(EnumMissionType::attack, nullptr);
    EXPECT_FALSE(m->mission2Clear);
    m->UpdateMission(EnumMissionType::attack, nullptr);
    EXPECT_TRUE(m->mission2Clear);

    MissionManager* other = Missions(2);
    other->UpdateMission(EnumMissionType::goal, nullptr); // no goal mission: nothing
    EXPECT_FALSE(other->mission1Clear || other->mission2Clear || other->mission3Clear);
    EXPECT_EQ(other->mission1curValue, 5);
}

// Stage 1 ships "knock down 0 zombies": the panels show it done at once,
// so its flag is set before any event, and a later attack keeps it set.
TEST_F(MissionTest, ACountWithATargetOfZeroIsDoneFromTheStart)
{
    Table(Row("1", "goal", "turn", "attack", "1", "12", "0") +
          Row("2", "citizen", "item", "attack", "0", "-1", "1"));
    MissionManager* m = Missions(1);
    EXPECT_FALSE(m->mission1Clear);
    EXPECT_FALSE(m->mission2Clear) << "a turn mission waits for the steps";
    EXPECT_TRUE(m->mission3Clear);
    m->UpdateMission(EnumMissionType::attack, nullptr);
    EXPECT_TRUE(m->mission3Clear);
    EXPECT_EQ(m->mission3curValue, 0);

    MissionManager* other = Missions(2);
    EXPECT_TRUE(other->mission1Clear);
    EXPECT_TRUE(other->mission2Clear);
    EXPECT_FALSE(other->mission3Clear);
}

TEST_F(MissionTest, ATimeMissionCountsRealSecondsUntilItsValueIsPassed)
{
    Table(Row("1", "goal", "time", "goal", "1", "10", "1"));
    RunFrames(30, 0.3); // the smoothed delta settles at 0.3
    MissionManager* m = Missions(1);
    // 0.3 s frames: the gathered time passes 1.0 every fourth frame (the
    // excess is dropped), and the count-down step ends one frame later.
    RunFrames(4, 0.3);
    EXPECT_FALSE(m->mission2Clear);
    RunFrame(0.3);
    EXPECT_TRUE(m->mission2Clear); // one frame after the first second
    EXPECT_EQ(m->curTime, 9);
    RunFrames(4 * 9, 0.3); // the tenth second: still within the value
    EXPECT_EQ(m->curTime, 0);
    EXPECT_TRUE(m->mission2Clear);
    RunFrames(4, 0.3); // the eleventh
    EXPECT_EQ(m->curTime, -1);
    EXPECT_FALSE(m->mission2Clear);

    // Slow motion counts real seconds: once the smoothed delta has settled,
    // a tick still takes four real frames.
    VelmoEngine::Time::set_timeScale(0.5f);
    RunFrames(40, 0.3);
    m->time = 0.0f;
    RunFrame(0.3); // ends a step still under way
    const int32_t before = m->curTime;
    RunFrames(8, 0.3);
    EXPECT_EQ(m->curTime, before - 2);

    // A pause counts nothing.
    VelmoEngine::Time::set_timeScale(0.0f);
    RunFrames(40, 0.3);
    EXPECT_EQ(m->curTime, before - 2);

    // Won: the count stops.
    VelmoEngine::Time::set_timeScale(1.0f);
    m->gameEnd = true;
    RunFrames(40, 0.3);
    EXPECT_EQ(m->curTime, before - 2);
}
} // namespace
} // namespace MissionTests
