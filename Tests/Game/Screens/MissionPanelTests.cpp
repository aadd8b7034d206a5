// The mission panels: progress texts by type, stars on the heads-up display
// against the result screen, the ready popup's list read from the table.
#include "Game/Screens/InGameMission.h"
#include "Game/Screens/InStageMission.h"
#include "Tests/Game/Screens/StageScreensTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace MissionPanelTests
{

namespace
{
using namespace ScreensTests;
using GameData::EnumMissionType;
using GameScreens::InGameMission;
using GameScreens::InStageMission;

// Supplies a text table of known wording and a panel assembled by hand, so every expected string
// can be worked out from this class. The missions have to exist before Init is called on a panel,
// because Init fills the panel from them.
class MissionPanelTest : public StageScreensTest
{
protected:
    void SetUp() override
    {
        StageScreensTest::SetUp();
        std::string text = "ID\tmissionDescription\tmissionDetailName\n";
        // Row 0 takes the target and the detail word, row 1 the target alone, and row 2 the target
        // twice, so replacing just the first {0} would not do. With a target of 9, row 2 must read
        // "In 9 turns, 9 at most".
        text += "0\tReach {0} {1}\tdoor\n1\tSave {0}\tkid\n2\tIn {0} turns, {0} at most\tguard\n";
        // The filler rows run to 59 so that larger indexes, such as the costume detail 57 in
        // ReadyMissionsTest, have a row too.
        for (int i = 3; i < 60; ++i)
            text +=
                std::to_string(i) + "\tdesc " + std::to_string(i) + "\tdetail " + std::to_string(i) + "\n";
        GameData::DataContainer::localTextDataInfoTableList = Table(text);
    }

    // bClear chooses between the panel of a running stage (false) and the result panel (true). The
    // number of description texts can be lowered to try a layout with fewer than three, while
    // icons, counts and stars stay at one per mission.
    InGameMission* Panel(bool clear, int texts = 3)
    {
        auto* panel = UI<InGameMission>("Panel");
        panel->bClear = clear;
        panel->missionStar = Many<VelmoEngine::UI::Image>("Star", 3);
        panel->missionImage = Many<VelmoEngine::UI::Image>("Icon", 3);
        panel->missionValue = Many<VelmoEngine::UI::Text>("Value", 3);
        panel->missionText = Many<VelmoEngine::UI::Text>("Text", texts);
        panel->missionImageList = nabrix::ArrayOf<VelmoEngine::Sprite*>::New(6);
        panel->stringColor = S("FF0000");
        // The tests look for this value in the icon's red channel: 0.5 once the count is
        // overdrawn, 1 otherwise.
        panel->fColor = 0.5f;
        return panel;
    }
};

TEST_F(MissionPanelTest, CountsShowPlainOrInTheColourTagByTypeAndLimit)
{
    // cur is the count at the moment of the check. tinted speaks of the icon alone: citizen at 1
    // of 3 has a coloured text but an untinted icon.
    struct Case
    {
        EnumMissionType type;
        int target, cur;
        const char* text;
        bool tinted;
    };
    const Case cases[] = {
        // Turns and seconds left count the same way: plain while none is
        // overdrawn, then negative in the colour tag with the icon tinted,
        // holding at -99.
        {EnumMissionType::time, 34, 5, "5", false},
        {EnumMissionType::time, 34, 0, "0", false},
        {EnumMissionType::time, 34, -1, "<color=#FF0000>-1</color>", true},
        {EnumMissionType::time, 34, -3, "<color=#FF0000>-3</color>", true},
        {EnumMissionType::time, 34, -98, "<color=#FF0000>-98</color>", true},
        {EnumMissionType::time, 34, -99, "<color=#FF0000>-99</color>", true},
        {EnumMissionType::time, 34, -150, "<color=#FF0000>-99</color>", true},
        {EnumMissionType::turn, 12, 5, "5", false},
        {EnumMissionType::turn, 12, 0, "0", false},
        {EnumMissionType::turn, 12, -1, "<color=#FF0000>-1</color>", true},
        {EnumMissionType::turn, 12, -3, "<color=#FF0000>-3</color>", true},
        {EnumMissionType::turn, 12, -98, "<color=#FF0000>-98</color>", true},
        {EnumMissionType::turn, 12, -99, "<color=#FF0000>-99</color>", true},
        {EnumMissionType::turn, 12, -150, "<color=#FF0000>-99</color>", true},
        {EnumMissionType::citizen, 3, 1, "<color=#FF0000>1 / </color><color=#ffffff>3</color>", false},
        {EnumMissionType::citizen, 3, 3, "3 / 3", false},
    };
    // Turn and time missions show a bare count and are met by not falling below zero. The citizen
    // cases show "count / target" and are met by reaching the target, so the checks below split on
    // this.
    const auto limited = [](EnumMissionType t)
    { return t == EnumMissionType::turn || t == EnumMissionType::time; };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // The heads-up and pause panels: filled by Init while the count is
        // still plain, then refreshed by their Update as it moves on.
        {
            auto* missions =
                Missions({{c.type, c.target}, {EnumMissionType::goal, 1}, {EnumMissionType::goal, 1}});
            // Both counters get the same number, so a case need not say which one its type uses.
            // No case has 7 as its cur, so the text has to change on the refresh. For citizen, 7
            // also passes the target of 3, so at 1 of 3 the star must be dark again.
            missions->curTime = missions->mission1curValue = 7;
            InGameMission* panel = Panel(false);
            panel->Init();
            EXPECT_EQ(Utf8((*panel->missionValue)[0]->get_text()), limited(c.type) ? "7" : "7 / 3");
            missions->curTime = missions->mission1curValue = c.cur;
            RunFrames(1);
            EXPECT_EQ(Utf8((*panel->missionValue)[0]->get_text()), c.text) << "heads-up, refreshed";
            EXPECT_EQ((*panel->missionImage)[0]->get_color().r, c.tinted ? 0.5f : 1.0f);
            EXPECT_EQ((*panel->missionStar)[0]->get_gameObject()->get_activeSelf(),
                      !limited(c.type) && c.cur >= c.target)
                << "no turn or time star while the stage runs";
        }
        // The result panel: filled once, its star the final result (a turn
        // or time mission met while its count is not negative).
        {
            auto* missions =
                Missions({{c.type, c.target}, {EnumMissionType::goal, 1}, {EnumMissionType::goal, 1}});
            // The count is final before Init, because this panel is given no frame in which to
            // catch up.
            missions->curTime = missions->mission1curValue = c.cur;
            InGameMission* panel = Panel(true);
            panel->Init();
            EXPECT_EQ(Utf8((*panel->missionValue)[0]->get_text()), c.text) << "result";
            EXPECT_EQ((*panel->missionImage)[0]->get_color().r, c.tinted ? 0.5f : 1.0f);
            // Nothing left still earns the star: a turn or time count of 0 gives true and -1 gives
            // false. For citizen, 1 of 3 gives false and 3 of 3 gives true.
            EXPECT_EQ((*panel->missionStar)[0]->get_gameObject()->get_activeSelf(),
                      limited(c.type) ? c.cur >= 0 : c.cur >= c.target);
        }
    }
}

// A stage without a row of the mission table (a designer's own stage) has
// no missions: the manager's records keep their defaults, a goal of
// nothing that the start already meets. Neither panel shows them: no
// count ("1 / 0" before), no words, no icon, no star, before and after
// the goal.
TEST_F(MissionPanelTest, AStageWithoutAMissionRowShowsNoMissionOnEitherPanel)
{
    for (bool clear : {false, true})
        for (int reached : {0, 1})
        {
            SCOPED_TRACE(std::string(clear ? "the result screen" : "the heads-up display") +
                         (reached ? ", the goal reached" : ""));
            // The manager is added directly and not through Missions(), which would give it types
            // and targets, so its instance has to be set here.
            auto* missions = AddScript<GameData::MissionManager>(*MakeGameObject("Missions"));
            GameData::MissionManager::instance = missions;
            missions->mission1curValue = reached;
            InGameMission* panel = Panel(clear);
            panel->Init();
            panel->Update();
            for (int i = 0; i < 3; ++i)
            {
                SCOPED_TRACE(i);
                EXPECT_EQ(Utf8((*panel->missionValue)[i]->get_text()), "");
                EXPECT_EQ(Utf8((*panel->missionText)[i]->get_text()), "");
                EXPECT_FALSE((*panel->missionImage)[i]->get_enabled());
                EXPECT_FALSE((*panel->missionStar)[i]->get_gameObject()->get_activeSelf());
            }
        }
}

// Mission 2 is a turn mission with 4 left. That counts as met, yet its star lights only when clear
// is true, since the count can still run down during play. The goal at 1 of 1 and citizen at 3 of
// 3 light on both panels.
TEST_F(MissionPanelTest, TurnAndTimeStarsLightOnlyOnTheResultScreen)
{
    for (bool clear : {false, true})
    {
        SCOPED_TRACE(clear ? "result" : "heads-up");
        auto* missions = Missions(
            {{EnumMissionType::goal, 1}, {EnumMissionType::turn, 12}, {EnumMissionType::citizen, 3}});
        missions->mission1curValue = 1;
        missions->mission2curValue = 4;
        missions->mission3curValue = 3;
        InGameMission* panel = Panel(clear);
        panel->Init();
        EXPECT_TRUE((*panel->missionStar)[0]->get_gameObject()->get_activeSelf());
        EXPECT_EQ((*panel->missionStar)[1]->get_gameObject()->get_activeSelf(), clear);
        EXPECT_TRUE((*panel->missionStar)[2]->get_gameObject()->get_activeSelf());
    }
}

TEST_F(MissionPanelTest, DescriptionsFillTheTargetAndTheDetailAndShortTextListsAreLeftAlone)
{
    auto* missions =
        Missions({{EnumMissionType::goal, 1}, {EnumMissionType::citizen, 3}, {EnumMissionType::turn, 9}});
    // Detail 0 selects "door" from row 0, which fills {1} of the first description. The other two
    // descriptions have no {1}, so their details leave no trace in the text.
    missions->missionInfo1->_detailName = 0;
    InGameMission* panel = Panel(false);
    panel->Init();
    EXPECT_EQ(Utf8((*panel->missionText)[0]->get_text()), "Reach 1 door");
    EXPECT_EQ(Utf8((*panel->missionText)[1]->get_text()), "Save 3");
    EXPECT_EQ(Utf8((*panel->missionText)[2]->get_text()), "In 9 turns, 9 at most");

    // Two texts face three missions here. The list is skipped as a whole, not filled as far as it
    // goes, so even the first entry keeps its words.
    InGameMission* hud = Panel(false, 2);
    (*hud->missionText)[0]->set_text(S("as laid out"));
    hud->Init();
    EXPECT_EQ(Utf8((*hud->missionText)[0]->get_text()), "as laid out");
}

TEST_F(MissionPanelTest, ASuccessBlinksItsIconOnceWhenTheEffectIsOn)
{
    for (bool effect : {false, true})
    {
        auto* missions =
            Missions({{EnumMissionType::item, 1}, {EnumMissionType::goal, 1}, {EnumMissionType::goal, 1}});
        InGameMission* panel = Panel(false);
        panel->bMissionEffect = effect;
        panel->Init();
        // The count rises from 0 to 1 after Init, so the panel sees the mission being met during
        // play.
        missions->mission1curValue = 1;
        RunFrames(30);
        const float alpha = (*panel->missionImage)[0]->get_color().a;
        // One comparison serves both passes: with the effect on, the icon must be partly faded
        // after 30 frames; with it off, alpha must not have dropped below 1.
        EXPECT_EQ(alpha < 1.0f, effect) << alpha;
        RunFrames(300);
        EXPECT_EQ((*panel->missionImage)[0]->get_color().a, 1.0f) << "two blinks, then it stays";
    }
}

// Keeps the base fixture's text table but sets no mission records by hand: the list's Init looks
// up the stage's row in the mission table and builds the records from it.
class ReadyMissionsTest : public MissionPanelTest
{
protected:
    InStageMission* List()
    {
        auto* list = UI<InStageMission>("Ready Missions");
        list->missionImage = Many<VelmoEngine::UI::Image>("Icon", 3);
        list->missionValue = Many<VelmoEngine::UI::Text>("Value", 3);
        list->mission1Text = Txt("Mission 1");
        list->mission2Text = Txt("Mission 2");
        list->mission3Text = Txt("Mission 3");
        auto* icons = nabrix::ArrayOf<VelmoEngine::Sprite*>::New(6);
        list->missionImageList = icons;
        return list;
    }

    // The values must follow the column order of the header in Mission(). The fixed ones make
    // mission 1 a goal of 1 and mission 3 a turn limit of 9, give details and descriptions 0, 1
    // and 2, and set the costume columns of missions 2 and 3 to -1 and 57.
    static std::string Row(const std::string& stage, const std::string& type2, const std::string& value2)
    {
        return stage + "\tgoal\t" + type2 + "\tturn\t1\t" + value2 +
               "\t9\tgold\tenergy\tgold\ta\tb\tc\t0\t1\t2\t0\t1\t2\t"
               "-1\t57\n";
    }

    void Mission(const std::string& rows)
    {
        GameData::DataContainer::missionDataInfoTableList = Table(
            "stageID\tmission1Type\tmission2Type\tmission3Type\tmission1Value\tmission2Value\tmission3Value\t"
            "mission1RewardType\tmission2RewardType\tmission3RewardType\tmission1DetailArtKey\tmission2Detail"
            "ArtKey\t"
            "mission3DetailArtKey\tmission1DetailName\tmission2DetailName\tmission3DetailName\tmission1Descri"
            "ption\t"
            "mission2Description\tmission3Description\tcostume1Mission2Des\tcostume1Mission3Des\n" +
            rows);
    }
};

TEST_F(ReadyMissionsTest, AStageRowGivesTypesTargetsAndCostumeDetails)
{
    Mission(Row("4", "citizen", "3"));
    InStageMission* list = List();
    // The same list is filled twice, so costume 1 has to replace what costume 0 left: mission 3
    // goes from detail 2 to 57, while mission 2 finds -1 in its costume column and stays at 1.
    for (int costume : {0, 1})
    {
        SCOPED_TRACE(costume);
        GameData::UserData::costumeNum = costume;
        list->Init(S("4"));
        EXPECT_EQ((*list->missionInfo)[1]->_missionType, EnumMissionType::citizen);
        EXPECT_EQ(Utf8((*list->missionValue)[1]->get_text()), "3");
        EXPECT_EQ((*list->missionInfo)[1]->_rewardType, GameData::EnumRewardType::energy);
        EXPECT_EQ((*list->missionInfo)[0]->_detailName, 0) << "mission 1 never follows the costume";
        EXPECT_EQ((*list->missionInfo)[1]->_detailName, 1) << "-1 keeps the mission's own detail";
        EXPECT_EQ((*list->missionInfo)[2]->_detailName, costume == 1 ? 57 : 2);
        EXPECT_EQ(Utf8(list->mission2Text->get_text()), "Save 3");
    }
}

TEST_F(ReadyMissionsTest, AnUnknownTypeWordOrAMissingRowNeverShowsTheStageBefore)
{
    // "Goal" with a capital is not the listed word "goal". The target of 2 in that row must still
    // be read although the type word is not recognised.
    Mission(Row("4", "citizen", "3") + Row("5", "Goal", "2"));
    InStageMission* list = List();
    list->Init(S("4"));
    list->Init(S("5"));
    EXPECT_EQ((*list->missionInfo)[1]->_missionType, EnumMissionType::goal)
        << "an unlisted word leaves a fresh record, not stage 4's citizen";
    EXPECT_EQ(Utf8((*list->missionValue)[1]->get_text()), "2");

    LogCapture log;
    list->Init(S("6"));
    EXPECT_EQ(Utf8((*list->missionValue)[1]->get_text()), "");
    EXPECT_EQ(Utf8(list->mission1Text->get_text()), "");
    EXPECT_TRUE(log.Contains("No missions for stage \"6\"")) << log.Text();
}
} // namespace
} // namespace MissionPanelTests
