// The end of a stage: the sides an arrow hits, the loss's and the win's
// timings and what they switch off, the clear record's count rule, and the
// checkpoint snapshot with its restore.
#include "Game/Actors/ZombieManager.h"
#include "Game/Data/DataIOManager.h"
#include "Game/Stage/CheckPointArea.h"
#include "Managed/Sk2D/Sk2DAnimation.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Physics2D.h"
#include "Platform/Nabrix/Corlib/Dictionary.h"
#include "Platform/Services/ServicesRecorder.h"
#include "Tests/Game/Stage/StageEndTestSupport.h"

using StageEndScripts::Recorder;

NABRIX_DEFINE_CLASS(Recorder, VelmoEngine::ScriptBehaviour, "Game", "StageEndTests", "Recorder")
{
    b.Method<&Recorder::Play>("Play");
    b.Method<&Recorder::SetBool>("SetBool");
    b.Method<&Recorder::ShowSaveDisc>("ShowSaveDisc");
}

namespace
{
using namespace StageTests;
using GameStage::CheckPointArea;
using VelmoEngine::Vector3;
using CPData = CheckPointManager::CheckPointData;

// The result screen was opened: its cover phase runs or the result shows.
bool ResultOpened(GameScreens::ClearModal* modal)
{
    // The three flags are joined because a check may land during either cover phase or after the
    // result is set. A test that reuses the modal has to clear all three first.
    return modal->bWhiteEffecting || modal->bBlackEffecting || modal->bSetClearImage;
}

TEST_F(StageEndTest, AnArrowHitsFromTheFrontOrTheBackByItsFlightAndTheFacing)
{
    struct Case
    {
        const char* dir;
        float scaleX;
        bool back;
    };
    // At scale 1 an arrow flying left hits the back and one flying right the front; scale -1 swaps
    // the two. Vertical flights ignore the facing: up counts as front and down as back.
    const Case cases[] = {
        {"left", 1.0f, true},   {"left", -1.0f, false}, {"right", 1.0f, false}, {"right", -1.0f, true},
        {"up", 1.0f, false},    {"up", -1.0f, false},   {"down", 1.0f, true},   {"down", -1.0f, true},
        {"north", 1.0f, false}, // any other flight is a front hit, so the fail screen still opens
    };
    for (const Case& c : cases)
    {
        // One stage serves all the cases, and a stage whose player is already dead ignores a
        // further death, so both flags are cleared each time.
        stage->isDiePlayer = false;
        stage->isGameOver = false;
        clearModal->bWhiteEffecting = clearModal->bBlackEffecting = clearModal->bSetClearImage = false;
        player->ArrowFront->set_enabled(false);
        player->ArrowBack->set_enabled(false);
        player->playerRoot->get_transform()->set_localScale(Vector3{c.scaleX, 1.0f, 1.0f});
        stage->GameOver(ZN::Str(c.dir));
        EXPECT_EQ(player->ArrowBack->get_enabled(), c.back) << c.dir << " " << c.scaleX;
        EXPECT_EQ(player->ArrowFront->get_enabled(), !c.back) << c.dir << " " << c.scaleX;
        // 0.6 s, just past the half second before the fail screen opens.
        RunFrames(6, 0.1);
        EXPECT_TRUE(ResultOpened(clearModal)) << c.dir;
        EXPECT_FALSE(clearModal->bClear);
    }
}

TEST_F(StageEndTest, TheFirstDeathWinsAndTheFailScreenOpensHalfASecondLater)
{
    // Runs the clock at double speed first, so the check for 1 below proves that the death reset
    // it.
    VelmoEngine::Time::set_timeScale(2.0f);
    stage->GameOver(StageManager::DieType::Elec);
    EXPECT_TRUE(stage->isDiePlayer);
    EXPECT_TRUE(stage->isShowPopup);
    EXPECT_FALSE(touch->isPlaying);
    EXPECT_FALSE(player->isPlayerTurn);
    EXPECT_EQ(VelmoEngine::Time::get_timeScale(), 1.0f);
    EXPECT_FALSE(stage->pauseButton->get_activeSelf());
    EXPECT_EQ(StageEndScripts::g_Calls, std::vector<std::string>{"ElecDie.Play"});

    // Later deaths change nothing.
    stage->GameOver(ZN::Str("up"));
    stage->GameOver(StageManager::DieType::Elec);
    // An arrow flying up would have enabled the front arrow, so its staying hidden shows that the
    // second death was ignored.
    EXPECT_FALSE(player->ArrowFront->get_enabled());

    RunFrames(4, 0.1);
    EXPECT_FALSE(clearModal->get_gameObject()->get_activeSelf()) << "0.4 s after the death";
    // Brings the total to 0.6 s. The two checks thus bracket the half second at 0.4 and 0.6 and do
    // not depend on the exact frame.
    RunFrames(2, 0.1);
    EXPECT_TRUE(clearModal->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(ResultOpened(clearModal));
    EXPECT_FALSE(clearModal->bClear);
    EXPECT_TRUE(stage->isGameOver);
    // Three deaths were asked for, yet just one fail event is in the list.
    EXPECT_EQ(Events(), std::vector<std::string>{"Stage:GameFail:7 1"});
    // The shake is over and the camera stands exactly where it stood.
    EXPECT_EQ(camera->get_position().x, 3.0f);
    EXPECT_EQ(camera->get_position().y, 4.5f);
    EXPECT_EQ(camera->get_position().z, -10.0f);
}

TEST_F(StageEndTest, AWinOpensTheClearScreenThreeSecondsLaterAndAPerfectOneReportsTheScore)
{
    struct Case
    {
        bool m1, m2, m3;
        size_t scores;
    };
    // Clearing all three missions reports one score; missing the second reports none.
    for (const Case& c : {Case{true, true, true, 1}, Case{true, false, true, 0}})
    {
        // The recorded service calls are emptied for each case so that scores are counted per win.
        // The analytics events are kept on purpose, since they are counted over both wins at the
        // end.
        ServicesRecorder::Clear();
        clearModal->get_gameObject()->SetActive(false);
        clearModal->bWhiteEffecting = clearModal->bBlackEffecting = clearModal->bSetClearImage = false;
        missions->mission1Clear = c.m1;
        missions->mission2Clear = c.m2;
        missions->mission3Clear = c.m3;
        missions->clearTimeCheck = 42;
        // The previous win turned this off, so without the reset the check after GameWin would
        // pass by itself in the second case.
        touch->isPlaying = true;
        stage->GameWin();
        EXPECT_FALSE(touch->isPlaying);
        EXPECT_TRUE(missions->gameEnd);
        std::vector<ServiceCall> scores;
        for (const ServiceCall& call : ServicesRecorder::CallsOf("GameCenter"))
            if (call.call == "ReportScore")
                scores.push_back(call);
        // Fatal, because the code below reads the first entry when one is expected.
        ASSERT_EQ(scores.size(), c.scores);
        if (c.scores == 1)
        {
            // The clear time set above travels as the last argument of the score report.
            EXPECT_EQ(scores[0].arguments.back(), "42");
        }
        // 2.9 s here and 3.1 s after the next two frames, on either side of the three second wait.
        RunFrames(29, 0.1);
        EXPECT_FALSE(ResultOpened(clearModal)) << "2.9 s after the goal";
        RunFrames(2, 0.1);
        EXPECT_TRUE(ResultOpened(clearModal));
        EXPECT_TRUE(clearModal->bClear);
    }
    // Two wins, one clear event.
    const std::vector<std::string> events = Events();
    EXPECT_EQ(std::count(events.begin(), events.end(), "Stage:GameClear:7 1"), 1);
}

TEST_F(StageEndTest, AZombiesCatchEndsByItsKindAndABossOpensTheFailScreenASecondLater)
{
    struct Case
    {
        const char* kind;
        float failAfter; // seconds
        bool playerHidden;
    };
    // A guard leaves the player visible, while the watcher and the boss hide it. The boss also
    // doubles the wait, from 0.5 to 1 s.
    const Case cases[] = {{"guard", 0.5f, false}, {"watcher", 0.5f, true}, {"boss", 1.0f, true}};
    for (const Case& c : cases)
    {
        stage->isDiePlayer = false;
        stage->isGameOver = false;
        clearModal->bWhiteEffecting = clearModal->bBlackEffecting = clearModal->bSetClearImage = false;
        // Undoes what the earlier case did to the player: a guard shifts the root sideways, and
        // the other kinds switch it off.
        player->playerRoot->SetActive(true);
        player->playerRoot->get_transform()->set_localPosition(Vector3{0.0f, 0.0f, 0.0f});
        player->fxBloodZombie1 = Recorder("Blood1");
        player->fxBloodZombie2 = Recorder("Blood2");
        player->fxBloodZombie3 = Recorder("Blood3");
        // Both death animations are supplied for each kind, on objects of their own, so the choice
        // between them is left to the stage.
        for (auto* die : {&stage->dieByWatcher, &stage->dieByTanker})
        {
            auto anim = Object("Die")->AddComponent(VelmoEngine::TypeOf<VelmoEngine::Animation>());
            *die = nabrix::As<VelmoEngine::Animation>(anim.Get());
        }
        stage->fxDieByWatcher = Object("DieFx");
        stage->fxDieByTanker = Object("DieFx");
        Velmo::GameObject* zombieObject = MakeGameObject("Zombie");
        auto* zombie = AddScript<GameActors::ZombieManager>(*zombieObject);
        zombie->zombieType = ZN::Str(c.kind);
        zombie->zombieRoot = Object("ZombieRoot");
        // Emptied right before the catch, so the comparison below holds the calls of this death
        // alone.
        StageEndScripts::g_Calls.clear();
        stage->GameOver(zombie->get_gameObject());
        EXPECT_EQ(!player->playerRoot->get_activeSelf(), c.playerHidden) << c.kind;
        // A guard's catch moves the player 0.3 to the left and the zombie's root to z -1, and
        // plays the three blood effects in order.
        if (std::string(c.kind) == "guard")
        {
            EXPECT_EQ(player->playerRoot->get_transform()->get_localPosition().x, -0.3f);
            EXPECT_EQ(zombie->zombieRoot->get_transform()->get_localPosition().z, -1.0f);
            EXPECT_EQ(StageEndScripts::g_Calls,
                      (std::vector<std::string>{"Blood1.Play", "Blood2.Play", "Blood3.Play"}));
        }
        // The last whole frame before the screen is due: 0.5 s gives 5 - 1 = 4 frames and 1 s
        // gives 10 - 1 = 9. Rounding matters because 0.1f is slightly more than a tenth, so the
        // true quotient is just under 5 and a plain cast could lose a frame.
        const int before = (int)std::lround(c.failAfter / 0.1f) - 1;
        RunFrames(before, 0.1);
        EXPECT_FALSE(ResultOpened(clearModal)) << c.kind << " " << before << " frames";
        // Ends one frame past the due time, at 0.6 s or 1.1 s.
        RunFrames(2, 0.1);
        EXPECT_TRUE(ResultOpened(clearModal)) << c.kind;
    }
}

// ---- the clear record

System::Collections::Hashtable* Row(const std::string& episode, const std::string& stageID,
                                    const char* enable, const char* m1, const char* m2, const char* m3)
{
    // Every cell is text, the numbers and the true or false values included, so the expected
    // results are compared as strings.
    auto* row = nabrix::New<System::Collections::Hashtable>();
    row->set_Item(ZN::Str("episode_id"), ZN::Str(episode));
    row->set_Item(ZN::Str("stage_id"), ZN::Str(stageID));
    row->set_Item(ZN::Str("stage_enable"), ZN::Str(enable));
    row->set_Item(ZN::Str("mission1_clear"), ZN::Str(m1));
    row->set_Item(ZN::Str("mission2_clear"), ZN::Str(m2));
    row->set_Item(ZN::Str("mission3_clear"), ZN::Str(m3));
    return row;
}

std::string Cell(System::Collections::Hashtable* row, const char* column)
{
    return GameTests::Utf8(ZN::TextOf(row->get_Item(ZN::Str(column))));
}

TEST_F(StageEndTest, TheClearRecordOpensTheNextStageAndStoresMissionsByCount)
{
    struct Case
    {
        const char* what;
        const char *s1, *s2, *s3; // stored
        bool m1, m2, m3;          // this win
        const char *e1, *e2, *e3; // stored after
        std::vector<std::string> events;
    };
    // The win's missions are merged in when it has more of them than the row. One stored against
    // two won ends with all three, as the stored one is kept. Two stored against one won changes
    // nothing, even though the third mission was new. The merged row reports no perfect event,
    // because that win itself cleared only two.
    const Case cases[] = {
        {"first win, two missions",
         "false",
         "false",
         "false",
         true,
         true,
         false,
         "true",
         "true",
         "false",
         {"Stage:FirstClear:7 1"}},
        {"later win, fewer missions",
         "true",
         "true",
         "false",
         false,
         false,
         true,
         "true",
         "true",
         "false",
         {}},
        {"more missions are added", "true", "false", "false", false, true, true, "true", "true", "true", {}},
        {"first perfect win",
         "false",
         "false",
         "false",
         true,
         true,
         true,
         "true",
         "true",
         "true",
         {"Stage:FirstClear:7 1", "Stage:FirstPerfect:7 1"}},
    };
    for (const Case& c : cases)
    {
        // Each case lists the exact events it expects, so those of the case before must not be in
        // the list.
        StageAnalytics::Design::events = nullptr;
        auto* rows = nabrix::New<GameStage::RowList>();
        // Three rows test the lookup: the stage's own, a stage 8 in episode 2 that must stay shut,
        // and the stage 8 in episode 1 that must open. Matching on the stage number alone would
        // open the wrong one, which comes first.
        rows->Add(Row("1", "7", "true", c.s1, c.s2, c.s3));
        rows->Add(Row("2", "8", "false", "false", "false", "false")); // another episode's next number
        rows->Add(Row("1", "8", "false", "false", "false", "false"));
        stage->clearInfoHashTableList = rows;
        stage->SetStageClearData(c.m1, c.m2, c.m3);
        EXPECT_EQ(Cell(rows->get_Item(0), "mission1_clear"), c.e1) << c.what;
        EXPECT_EQ(Cell(rows->get_Item(0), "mission2_clear"), c.e2) << c.what;
        EXPECT_EQ(Cell(rows->get_Item(0), "mission3_clear"), c.e3) << c.what;
        EXPECT_EQ(Cell(rows->get_Item(1), "stage_enable"), "false") << c.what;
        EXPECT_EQ(Cell(rows->get_Item(2), "stage_enable"), "true") << c.what;
        EXPECT_EQ(Events(), c.events) << c.what;
    }
    // Reads the table back from storage, which shows that the record was written out and not just
    // changed in memory.
    const std::string stored =
        GameTests::Utf8(GameData::DataIOManager::LoadCSVFromStorage(ZN::Str("StageClearData")));
    EXPECT_NE(stored.find("mission1_clear"), std::string::npos) << stored;
}

TEST_F(StageEndTest, StageNineThousandNineHundredNinetyNineOpensTheNextAndTenThousandNothing)
{
    for (int id : {9999, 10000})
    {
        // Only the id of the loaded stage is changed, so the same stage object can stand at both
        // ends of the boundary.
        stage->stageData->_stageID = id;
        auto* rows = nabrix::New<GameStage::RowList>();
        rows->Add(Row("1", std::to_string(id), "true", "false", "false", "false"));
        rows->Add(Row("1", std::to_string(id + 1), "false", "false", "false", "false"));
        stage->clearInfoHashTableList = rows;
        stage->SetStageClearData(true, false, false);
        // 9999 opens 10000, but 10000 leaves the row for 10001 shut even though that row exists.
        EXPECT_EQ(Cell(rows->get_Item(1), "stage_enable"), id == 9999 ? "true" : "false") << id;
    }
}

TEST_F(StageEndTest, AStageWithoutARowStillWritesTheTable)
{
    auto* rows = nabrix::New<GameStage::RowList>();
    // The only row is for stage 3 while stage 7 is being won, so the lookup finds nothing. No
    // first clear or perfect event is reported even with all missions won.
    rows->Add(Row("1", "3", "true", "false", "false", "false"));
    stage->clearInfoHashTableList = rows;
    stage->SetStageClearData(true, true, true);
    EXPECT_TRUE(Events().empty());
    const std::string stored =
        GameTests::Utf8(GameData::DataIOManager::LoadCSVFromStorage(ZN::Str("StageClearData")));
    EXPECT_NE(stored.find("episode_id"), std::string::npos) << stored;
}

// ---- checkpoints

class CheckPointTest : public StageEndTest
{
protected:
    void SetUp() override
    {
        StageEndTest::SetUp();
        // Four markers stand on tiles (1, 2) to (4, 2), so TurnStartsAt(1) reaches the marker with
        // index 0. Tile 7 has none.
        for (int i = 0; i < 4; ++i)
        {
            Velmo::GameObject* go = MakeGameObject(("Mark" + std::to_string(i)).c_str());
            auto* area = AddScript<CheckPointArea>(*go);
            area->skAnimator = AddScript<Sk2D::sk2dSpriteAnimator>(*MakeGameObject("MarkArt"));
            area->saveDiscInput = Recorder(("Disc" + std::to_string(i)).c_str());
            area->get_transform()->set_position(Vector3{float(i + 1), 2.0f, 0.0f});
            stage->checkPointAreaList->Add(area);
        }
        // The player and the stage share one list, so a marker checked in through the player's
        // turn is seen by the stage as well.
        player->checkPoints = stage->checkPointAreaList;
        for (int i = 0; i < 3; ++i)
        {
            VelmoEngine::GameObject* item = Object(("Item" + std::to_string(i)).c_str());
            // The items lie at (0, 5), (1, 5) and (2, 5). Their positions matter, because
            // AddDeleteItem is given a position and not an object.
            item->get_transform()->set_position(Vector3{float(i), 5.0f, 0.0f});
            stage->itemList->Add(item);
        }
        // Set before the manager exists, so that its Start, run by the frame below, begins with an
        // emptied snapshot.
        CheckPointManager::resetCheckPoint = true;
        manager = Service<CheckPointManager>("CheckPoints");
        RunFrame();
    }

    void TearDown() override
    {
        // The snapshot is static and survives the scene, so its stage identity and fence data are
        // reset here for the next test.
        CPData::episode = 0;
        CPData::stage = 0;
        CPData::fenceDoorDatas = nullptr;
        StageEndTest::TearDown();
    }

    // The player's turn comes back on tile (x, 2); true when a marker was
    // checked in by it.
    bool TurnStartsAt(float x)
    {
        // Comparing the number of checked-in markers before and after the turn tells a new
        // check-in from standing on an old marker: a second visit leaves the count as it was and
        // gives false.
        player->get_transform()->set_position(Vector3{x, 2.0f, 0.0f});
        int before = 0, after = 0;
        for (int32_t i = 0; i < stage->checkPointAreaList->get_Count(); ++i)
            before += stage->checkPointAreaList->get_Item(i)->isCheckIn ? 1 : 0;
        player->SetPlayerTurn();
        for (int32_t i = 0; i < stage->checkPointAreaList->get_Count(); ++i)
            after += stage->checkPointAreaList->get_Item(i)->isCheckIn ? 1 : 0;
        return after > before;
    }

    int ItemsLeft()
    {
        int n = 0;
        // A removed item keeps its place in the list, so the list's length would not show it. The
        // object's own truth test does, once a frame has run after the restore.
        for (int32_t i = 0; i < stage->itemList->get_Count(); ++i)
            n += VelmoEngine::Object::op_Implicit(stage->itemList->get_Item(i)) ? 1 : 0;
        return n;
    }

    CheckPointManager* manager = nullptr;
};

TEST_F(CheckPointTest, AMarkerTakesOneSnapshotAndTheRestoreBringsTheStateBack)
{
    EXPECT_FALSE(TurnStartsAt(7.0f)) << "no marker there";
    EXPECT_FALSE(CheckPointManager::existCheckPoint);
    // This is the position of the first item, and it must be recorded before the marker is reached
    // to be part of the snapshot.
    manager->AddDeleteItem(Vector3{0.0f, 5.0f, 0.0f});
    keys->isGetKey2 = true;
    missions->mission1curValue = 5;
    // A 20 by 12 stage with limits 11 and 6, which stand to its size as 21 and 14 do to 30 by 20.
    cameraManager->stageInfo = GameStage::StageInfo{20.0f, 12.0f, 11.0f, 6.0f};
    ASSERT_TRUE(TurnStartsAt(1.0f));
    EXPECT_TRUE(CheckPointManager::existCheckPoint);
    EXPECT_FALSE(CheckPointManager::resetCheckPoint);
    EXPECT_EQ(CPData::episode, 1);
    EXPECT_EQ(CPData::stage, 7);
    EXPECT_FALSE(TurnStartsAt(1.0f)) << "a marker reached once takes no second snapshot";
    EXPECT_EQ(GameTests::Utf8(bubbles->bubbleText1->get_text()), "bubble 1") << "the checkpoint's line";

    // The stage moves on; the restore puts it back.
    player->get_transform()->set_position(Vector3{6.0f, 6.0f, 0.0f});
    // The values are changed to differ from the snapshot, so the checks after the restore cannot
    // pass on what was simply left alone.
    keys->isGetKey2 = false;
    missions->mission1curValue = 9;
    cameraManager->stageInfo = GameStage::StageInfo{};
    stage->LoadSaveData();
    EXPECT_EQ(player->get_transform()->get_position().x, 1.0f);
    EXPECT_EQ(player->get_transform()->get_position().y, 2.0f);
    EXPECT_TRUE(keys->isGetKey2);
    EXPECT_EQ(missions->mission1curValue, 5);
    EXPECT_EQ(cameraManager->stageInfo.limitX, 11.0f);
    EXPECT_EQ(player->cameraReturnPos.y, 4.5f);
    RunFrame();
    // Three items less the one recorded before the snapshot.
    EXPECT_EQ(ItemsLeft(), 2);
}

TEST_F(CheckPointTest, ItemsRemovedBeforeEachSnapshotStayRemovedAcrossRestores)
{
    manager->AddDeleteItem(Vector3{0.0f, 5.0f, 0.0f});
    ASSERT_TRUE(TurnStartsAt(1.0f));
    // A reload: the scene's manager starts again with empty lists, the
    // snapshot stays.
    CheckPointManager::resetCheckPoint = false;
    // Called by hand in place of a scene reload. With the reset flag off it leaves the earlier
    // snapshot standing.
    manager->Start();
    manager->AddDeleteItem(Vector3{2.0f, 5.0f, 0.0f});
    ASSERT_TRUE(TurnStartsAt(2.0f)) << "a second marker replaces the snapshot";
    // One position comes from the first snapshot and one from after the reload, so the second
    // snapshot carries the earlier removals along.
    EXPECT_EQ(CPData::itemDatas->get_Count(), 2);
    EXPECT_EQ(CPData::checkPointDatas->get_Count(), 4);
    // One entry per marker, in list order: index 1 is the marker at x 2 that was just reached.
    EXPECT_TRUE(CPData::checkPointDatas->get_Item(1));
    stage->LoadSaveData();
    RunFrame();
    // Items 0 and 2 are gone, and the one at (1, 5) is left.
    EXPECT_EQ(ItemsLeft(), 1);
}

TEST_F(CheckPointTest, EveryCheckedInMarkerBubblesAgainAndAFourthBubbleIsDropped)
{
    for (float x : {1.0f, 2.0f, 3.0f, 4.0f})
        ASSERT_TRUE(TurnStartsAt(x));
    // Three seconds for the bubbles of the four check-ins to run their course before the slots are
    // freed by hand.
    RunFrames(30, 0.1);
    // The bubbles' out clips end with the events that free their slots.
    bubbles->IsBubbleIn1False();
    bubbles->IsBubbleIn2False();
    bubbles->IsBubbleIn3False();
    EXPECT_FALSE(bubbles->isUse1);
    // Has to exist before the restore, as the message about the dropped bubble is logged during
    // it.
    LogCapture log;
    stage->LoadSaveData();
    // Four markers want a bubble but there are three slots, so all are taken and the last request
    // is turned away.
    EXPECT_TRUE(bubbles->isUse1 && bubbles->isUse2 && bubbles->isUse3);
    EXPECT_TRUE(log.Contains("BubblePop dropped")) << log.Text();
}

TEST_F(CheckPointTest, ARetryEmptiesTheSnapshotAndARestartFromAnotherStageRestoresNothing)
{
    ASSERT_TRUE(TurnStartsAt(1.0f));
    // With the flag on, Start empties the snapshot. The same call with it off keeps the snapshot,
    // as the test with two markers shows.
    CheckPointManager::resetCheckPoint = true;
    manager->Start();
    EXPECT_EQ(CPData::checkPointDatas->get_Count(), 0);

    // A snapshot of another stage: the cover shown at the start fades anyway.
    ASSERT_TRUE(TurnStartsAt(2.0f));
    // The loaded stage is 7, so the snapshot no longer belongs to it.
    CPData::stage = 8;
    CheckPointManager::resetCheckPoint = false;
    cover->PlayLoadingScreen(true); // the player component's start
    stage->StartCheckPoints();
    EXPECT_TRUE(cover->isLoading);
    EXPECT_TRUE(cover->blackSprite->get_enabled());
    // 2.5 s, enough for the cover to fade out and clear its loading flag.
    RunFrames(25, 0.1);
    EXPECT_FALSE(cover->isLoading);
    EXPECT_FALSE(cover->blackSprite->get_enabled());
    EXPECT_EQ(player->get_transform()->get_position().x, 2.0f) << "nothing restored";
}

} // namespace
