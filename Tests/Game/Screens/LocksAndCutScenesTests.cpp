// The locks between the map's episodes (stars shown against the need, when
// a lock stays closed, the opening sequence and its walk into the next
// episode, the story told once) and the cut scenes (pages, cross-fades,
// the next button, replays and the back key, the closing fade).
#include "Game/Data/DataIOManager.h"
#include "Game/MapFiles/StageSpots.h"
#include "Game/Screens/CutScene.h"
#include "Game/Screens/EpisodeRockUI.h"
#include "Game/Screens/MapScroll.h"
#include "Game/Screens/Profile.h"
#include "Managed/VelmoEngine.UI/Button.h"
#include "Managed/VelmoEngine/Events.h"
#include "Managed/VelmoEngine/Sprite.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Meshes/Sprite.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Tests/Game/Screens/StageScreensTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace LocksAndCutScenesTests
{

namespace
{
using namespace ScreensTests;
using GameData::UserData;
using GameScreens::CutScene;
using GameScreens::EpisodeRockUI;
using VelmoEngine::Vector3;

// Column titles for the stage-clear table; tests append tab-separated rows.
// "1\t3\ttrue\ttrue\tfalse\tfalse" is stage 3 of episode 1, enabled, with its first mission
// cleared and the other two not.
const char kClearHeader[] =
    "episode_id\tstage_id\tstage_enable\tmission1_clear\tmission2_clear\tmission3_clear\n";
// Columns of the page table: episode, page number, index into that episode's sprite list,
// local-text identifier. "1\t2\t2\t5" makes page 2 of episode 1 show picture 2 with text 5.
const char kPagesHeader[] = "episodeID\tcutSceneNum\tcutSceneImageID\ttextID\n";

// Builds a CutScene by hand with its widgets, pictures and an input manager. Tests set pages
// first, then call OnPlayCutScene and step frames of 0.02 s, so 25 frames are half a second.
class StoryTest : public StageScreensTest
{
protected:
    void SetUp() override
    {
        StageScreensTest::SetUp();
        // The fixture owns this manager; the slot only points to it until TearDown.
        m_Input = new InputManager();
        SetManagerInSlot(kInputManagerSlot, m_Input);
        GameData::LocalTextData::SetLocalText(GameData::DataContainer::localTextDataInfoTableList);
        story = UI<CutScene>("Cut Scene", false);
        story->mainImage = Img("Picture");
        story->mainText = Txt("Text");
        story->bextButton = Img("Next", false)->get_gameObject();
        story->blackBG = Img("Cover", false);
        story->exit = Img("Skip", false)->get_gameObject();
        // Each episode's list gets three distinct pictures, so image indices 0 to 2 are valid in
        // the page rows and a wrong list or index shows up as a different pointer.
        for (nabrix::Ref<CutScene::Sprites>* list :
             {&story->episode0SceneList, &story->episode1SceneList, &story->episode2SceneList,
              &story->episode3SceneList, &story->episode4SceneList})
        {
            *list = CutScene::Sprites::New(3);
            for (int32_t i = 0; i < 3; ++i)
            {
                ::Sprite* picture = Object::Produce<::Sprite>(kMemBaseObjectId);
                picture->Reset();
                (**list)[i] = static_cast<VelmoEngine::Sprite*>(GetOrCreateScriptingWrapper(picture));
            }
        }
    }

    void TearDown() override
    {
        // The base teardown runs while the input manager is still in its slot. The slot is then
        // emptied before the delete, so it never points to freed memory.
        StageScreensTest::TearDown();
        SetManagerInSlot(kInputManagerSlot, nullptr);
        delete m_Input;
    }

    // Replaces the whole page table, so pages from an earlier call are gone, including the one
    // LocksTest sets up.
    void Pages(const std::string& rows)
    {
        GameData::DataContainer::cutSceneDataInfoTableList = Table(std::string(kPagesHeader) + rows);
    }

    // The story is an active script: the player's frames update it.
    void Frames(int count) { RunFrames(count, 0.02); }

    // Taps key 27, the Escape code: press and release both arrive before the single frame that has
    // to react. EndFrame is called by hand afterwards to close that input frame.
    void BackKey()
    {
        m_Input->SetKeyState(27, true);
        m_Input->SetKeyState(27, false);
        RunFrames(1, 0.02);
        m_Input->EndFrame();
    }

    // Frames until the next button shows (at most 400).
    int FramesToNextButton()
    {
        // The frame runs before the check, so a button that is already visible gives 1. The result
        // 0 is kept for "never appeared", which is why callers assert a value above 0.
        for (int frame = 1; frame <= 400; ++frame)
        {
            Frames(1);
            if (story->bextButton->get_activeSelf())
                return frame;
        }
        return 0;
    }

    // Reads the object's own active flag, whatever the state of its parents.
    bool Shown(VelmoEngine::GameObject* go) { return go->get_activeSelf(); }
    std::string Text() { return Utf8(story->mainText->get_text()); }

    CutScene* story = nullptr;
    InputManager* m_Input = nullptr;
};

// Walks one story from its first page to the closing cover. Pages 0 and 1 share picture 0 and page
// 2 has picture 2, so both kinds of page change occur.
TEST_F(StoryTest, PagesCrossFadeOnlyWhenThePictureChangesAndTheNextButtonWaitsForTheText)
{
    // Page texts by local-text identifier: rows 3, 4 and 5 of the test texts.
    Pages("1\t0\t0\t3\n1\t1\t0\t4\n1\t2\t2\t5\n");
    story->OnPlayCutScene(S("1"));
    EXPECT_TRUE(Shown(story->get_gameObject()));
    EXPECT_TRUE(story->bCutScenePlaying);
    EXPECT_EQ(story->mainImage->get_sprite().Get(), (*story->episode1SceneList)[0]);
    EXPECT_EQ(Text(), "sceneText 3");
    EXPECT_EQ(story->mainImage->get_color().a, 0.0f);

    // The picture fades in over 100 frames; the next button is refused
    // meanwhile; the text starts at 70 percent and the button shows 0.5 s
    // after the text reached 40 percent.
    Frames(10);
    // The button is shown by force so that a hidden button cannot be the cause of the refusal;
    // only the running fade is left to explain it.
    story->bextButton->SetActive(true);
    story->OnNextScene();
    EXPECT_EQ(story->cutSceneNum, 0) << "refused while the picture fades in";
    story->bextButton->SetActive(false);
    // Together with the 10 frames above this makes 70 frames at 0.01 each, the edge at which the
    // text may start.
    Frames(60);
    EXPECT_EQ(story->mainText->get_color().a, 0.0f) << "the text waits for 70 percent of the picture";
    // The 70 frames already run are added, so the count starts at the beginning of the story.
    const int shownAfter = 70 + FramesToNextButton();
    // The text starts around frame 71, needs 40 frames to reach 40 percent and then 25 frames for
    // the 0.5 s: 71 + 40 + 25 = 136. Up to 138 is accepted.
    EXPECT_GE(shownAfter, 71 + 40 + 25);
    EXPECT_LE(shownAfter, 71 + 40 + 27);

    // Page 1 has the same picture: only the text changes.
    Frames(100);
    // The 100 extra frames leave the picture's fade well behind, so this press is accepted.
    story->OnNextScene();
    EXPECT_EQ(story->cutSceneNum, 1);
    EXPECT_FALSE(story->bFadeOut);
    EXPECT_FALSE(story->bFadeIn);
    EXPECT_FALSE(Shown(story->bextButton));
    EXPECT_EQ(Text(), "sceneText 4");
    ASSERT_GT(FramesToNextButton(), 0);

    // Page 2 has another picture: it fades out over 50 frames, the next
    // picture comes in.
    story->OnNextScene();
    // Both flags are set by the same press. The old picture stays in mainImage while it fades out,
    // and the next one waits in subSprite until the swap.
    EXPECT_TRUE(story->bFadeOut);
    EXPECT_TRUE(story->bFadeIn);
    EXPECT_EQ(story->subSprite.Get(), (*story->episode1SceneList)[2]);
    // Checking after 49 and again after 51 frames brackets the 50-frame fade without depending on
    // which side of frame 50 the float sum lands.
    Frames(49);
    EXPECT_TRUE(story->bFadeOut);
    Frames(2);
    EXPECT_FALSE(story->bFadeOut);
    EXPECT_EQ(story->mainImage->get_sprite().Get(), (*story->episode1SceneList)[2]);
    ASSERT_GT(FramesToNextButton(), 0);
    // The text went on from where page 1 left it, so the button came back
    // before the picture was fully in: the press waits for the picture.
    Frames(10);
    ASSERT_FALSE(story->bFadeIn);

    // No page 3: the cover fades in over 50 frames, then the story hides
    // and the map's controllers resume.
    story->OnNextScene();
    EXPECT_TRUE(story->bFadeBG);
    EXPECT_TRUE(Shown(story->blackBG->get_gameObject()));
    // The same bracket as for the picture: still playing after 49 frames of the cover, finished
    // after 51.
    Frames(49);
    EXPECT_TRUE(story->bCutScenePlaying);
    Frames(2);
    EXPECT_FALSE(story->bCutScenePlaying);
    EXPECT_EQ(story->blackBG->get_color().a, 1.0f);
    EXPECT_FALSE(Shown(story->get_gameObject()));
}

TEST_F(StoryTest, AnEpisodeWithoutAFirstPageShowsATransparentPictureAndTheNextPressLooksForPageOne)
{
    // Episode 2 has a page 1 but no page 0, so the lookup at the start finds nothing.
    Pages("2\t1\t1\t6\n");
    // The alpha is zeroed beforehand, so the check below shows that starting without a page does
    // not make the picture visible.
    story->mainImage->set_color(VelmoEngine::Color{1, 1, 1, 0});
    story->OnPlayCutScene(S("2"));
    EXPECT_TRUE(Shown(story->get_gameObject()));
    EXPECT_FALSE(story->bFadeIn);
    EXPECT_EQ(story->mainImage->get_color().a, 0.0f);
    story->bextButton->SetActive(true);
    story->OnNextScene();
    // The number advances from 0 to 1 although page 0 never existed, and page 1 is then found as
    // usual.
    EXPECT_EQ(story->cutSceneNum, 1);
    EXPECT_EQ(Text(), "sceneText 6");
    // The picture is checked in subSprite because it has not yet replaced the one in mainImage.
    EXPECT_EQ(story->subSprite.Get(), (*story->episode2SceneList)[1]);
}

TEST_F(StoryTest, TheBackKeySkipsAReplayButOnTheFirstTellingOnlyAsksThePlatformsExitPopup)
{
    // A second page exists, so an ending after the back key comes from the skip and not from
    // running out of pages.
    Pages("1\t0\t0\t3\n1\t1\t1\t4\n");
    story->OnPlayCutScene(S("1"));
    Frames(1);
    BackKey();
    EXPECT_FALSE(story->bFadeBG) << "the first telling goes on";
    EXPECT_FALSE(Shown(story->exit));

    // The flag must be set before OnPlayCutScene starts the story again on the same object; it
    // decides whether the skip button and the back key work.
    story->bReplay = true;
    story->OnPlayCutScene(S("1"));
    Frames(1);
    EXPECT_TRUE(Shown(story->exit)) << "a replay offers the skip button";
    BackKey();
    EXPECT_TRUE(story->bFadeBG);
    // Skipping reuses the closing fade of the cover. bReplay is cleared at once, while bExit stays
    // set until that fade has ended, 51 frames later.
    EXPECT_TRUE(story->bExit);
    EXPECT_FALSE(story->bReplay);
    Frames(51);
    EXPECT_FALSE(story->bCutScenePlaying);
    EXPECT_FALSE(story->bExit);
}

// The locks over the stories: lock j between episode j + 1 and j + 2.
class LocksTest : public StoryTest
{
protected:
    // Adds two locks, the map, its scroll bar and the marker to the story. The base SetUp must
    // come first, since the locks are given its story object.
    void SetUp() override
    {
        StoryTest::SetUp();
        // Created inactive, so engine frames do not update the locks; RunLocks calls their Update
        // itself.
        locks = UI<EpisodeRockUI>("Locks", false);
        auto* rock = nabrix::ArrayOf<VelmoEngine::GameObject*>::New(kLocks);
        auto* open = nabrix::ArrayOf<VelmoEngine::GameObject*>::New(kLocks);
        auto* images = nabrix::ArrayOf<VelmoEngine::UI::Image*>::New(kLocks);
        auto* opening = nabrix::ArrayOf<VelmoEngine::Animation*>::New(kLocks);
        auto* after = nabrix::ArrayOf<VelmoEngine::Animation*>::New(kLocks);
        for (int32_t j = 0; j < kLocks; ++j)
        {
            VelmoEngine::GameObject* lock = Img("Lock")->get_gameObject();
            // Episodes are 4224 high and a lock sits 160 below each border: 4064 for lock 0 and
            // 8288 for lock 1. The opening test expects 4064 as targetHeight.
            lock->get_transform()->set_localPosition(Vector3{544, (float)(j + 1) * 4224 - 160, 0});
            (*images)[j] = Img("Lock Closed");
            (*rock)[j] = (*images)[j]->get_gameObject();
            (*rock)[j]->get_transform()->SetParent(lock->get_transform(), false);
            (*open)[j] = Img("Lock Open", false)->get_gameObject();
            (*opening)[j] = Clips("Lock Opening", {{"Opening", 0.3f}});
            (*after)[j] = Clips("Lock After", {{"After", 0.2f}});
        }
        locks->episodeRock = rock;
        locks->episodeUnRock = open;
        locks->rockImage = images;
        locks->episodeUnRockAni = opening;
        locks->episodeCutSceneAni = after;
        locks->episodeMax = Many<VelmoEngine::UI::Text>("Needed", kLocks);
        locks->episodeValue = Many<VelmoEngine::UI::Text>("Earned", kLocks);
        locks->episodeInfoUI = UI<GameScreens::EpisodeInfoUI>("Banner", false);
        // Stars earned per episode, counted from 0: entry 0 is episode 1 and belongs to lock 0.
        // Stars() fills it before Init reads it.
        locks->episodeInfoUI->episodeValue = nabrix::ArrayOf<int32_t>::New(kLocks);
        locks->BG = Img("Lock Notice", false)->get_gameObject();
        locks->cutScene = story;
        mapScroll = UI<GameScreens::MapScroll>("Map", false);
        mapScroll->scroll = Img("Handle")->get_gameObject();
        mapScroll->episodeInfoUI = locks->episodeInfoUI;
        locks->mapScroll = mapScroll;
        scrollBar = UI<GameScreens::ScrollBar>("Scroll Bar", false);
        scrollBar->scroll = Img("Scroll Handle")->get_gameObject();
        // The scroll bar drives the same map object that the locks and the marker use, so a glide
        // moves the map they see.
        scrollBar->target = mapScroll->get_gameObject();
        locks->scroll = scrollBar;
        marker = UI<GameScreens::Profile>("Marker", false);
        marker->mapScroll = mapScroll;
        marker->clickBlocker = Img("Blocker", false)->get_gameObject();
        locks->profile = marker;
        // Episode 2's first spot, named after its stage.
        auto* spot = AddScript<GameMapFiles::StageSpotData>(*MakeGameObject("101"));
        // Height 4424, that is 200 into episode 2. The opening test expects this as the locks'
        // height and derives the marker's goal from it.
        spot->get_transform()->set_localPosition(Vector3{420, 4224 + 200, 0});
        // Lock 0 needs the 20 stars of episode 1, lock 1 the 30 of episode 2.
        GameData::DataContainer::episodeDataInfoTableList =
            Table("episode_id\tnecessity_star\n1\t20\n2\t30\n");
        Pages("1\t0\t0\t3\n");
    }

    void Stars(int episode1, int episode2 = 0)
    {
        (*locks->episodeInfoUI->episodeValue)[0] = episode1;
        (*locks->episodeInfoUI->episodeValue)[1] = episode2;
    }

    // Declaring this name hides StoryTest's one-argument Shown within LocksTest, so the tests
    // below read get_activeSelf directly.
    std::string Shown(nabrix::ArrayOf<VelmoEngine::UI::Text*>* labels, int32_t j)
    {
        return Utf8((*labels)[j]->get_text());
    }

    // Loads the saved table instead of looking at the one in memory, so a change that was never
    // written is noticed. Separate markers tell a failed load from a missing stage row.
    std::string StoredEnable(int stage)
    {
        ZN::RowList* rows = nullptr;
        if (!GameData::DataIOManager::LoadForUser(S("StageClearData"), rows) || rows == nullptr)
            return "<not stored>";
        for (int32_t i = 0; i < rows->get_Count(); ++i)
            if (Utf8(ZN::TextOf(ZN::Cell(rows->get_Item(i), "stage_id"))) == std::to_string(stage))
                return Utf8(ZN::TextOf(ZN::Cell(rows->get_Item(i), "stage_enable")));
        return "<no row>";
    }

    void RunLocks(int frames)
    {
        // The engine frame comes first, so Update works with that frame's time and with a story
        // that has already been stepped.
        for (int i = 0; i < frames; ++i)
        {
            RunFrames(1, 0.02);
            locks->Update();
        }
    }

    static constexpr int32_t kLocks = 2;
    EpisodeRockUI* locks = nullptr;
    GameScreens::MapScroll* mapScroll = nullptr;
    GameScreens::ScrollBar* scrollBar = nullptr;
    GameScreens::Profile* marker = nullptr;
};

// Runs Init on three saved states, none of which may start the opening sequence. Stage 4 is the
// last of episode 1; stage 101 is the first of episode 2.
TEST_F(LocksTest, ALockShowsTheStarsUpToTheNeedAndOpensOnlyWithEnoughStarsAndTheLastStageCleared)
{
    struct Case
    {
        const char* what;
        int stars;
        const char* rows;
        // The earned stars are capped at the need: 24 of 20 is shown as "20", while 19 stays "19".
        const char* earnedShown;
        bool open;
        int lastEpisode; // the progress record afterwards
    };
    // The second case fails on stars alone and the third on stage 4 alone, so each condition is
    // tested by itself.
    const Case cases[] = {
        {"24 of 20 stars, opened earlier", 24,
         "1\t3\ttrue\ttrue\tfalse\tfalse\n1\t4\ttrue\ttrue\tfalse\tfalse\n2\t101\ttrue\tfalse\tfalse\tfalse"
         "\n",
         "20", true, 2},
        {"19 of 20 stars, every stage cleared", 19,
         "1\t3\ttrue\ttrue\tfalse\tfalse\n1\t4\ttrue\ttrue\tfalse\tfalse\n2\t101\ttrue\tfalse\tfalse\tfalse"
         "\n",
         "19", false, 1},
        {"enough stars, the last stage not cleared", 20,
         "1\t3\ttrue\ttrue\tfalse\tfalse\n1\t4\ttrue\tfalse\tfalse\tfalse\n2\t101\tfalse\tfalse\tfalse\tfalse"
         "\n",
         "20", false, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        GameData::DataContainer::stageClearDataInfoTableList = Table(std::string(kClearHeader) + c.rows);
        // The cases share one set of objects and one progress record; without this reset the open
        // lock of the first case would carry over into the second.
        UserData::lastEpisode = 1;
        (*locks->episodeRock)[0]->SetActive(true);
        (*locks->episodeUnRock)[0]->SetActive(false);
        Stars(c.stars);
        locks->Init();
        EXPECT_EQ(Shown(locks->episodeMax, 0), "20");
        EXPECT_EQ(Shown(locks->episodeMax, 1), "30");
        EXPECT_EQ(Shown(locks->episodeValue, 0), c.earnedShown);
        EXPECT_EQ((*locks->episodeUnRock)[0]->get_activeSelf(), c.open);
        EXPECT_EQ((*locks->episodeRock)[0]->get_activeSelf(), !c.open);
        EXPECT_FALSE(locks->bRockEffect) << "no opening sequence";
        EXPECT_FALSE(story->bCutScenePlaying);
        EXPECT_EQ(UserData::lastEpisode, c.lastEpisode);
        if (c.lastEpisode == 2)
        {
            EXPECT_EQ(UserData::currentStage, 101);
            EXPECT_EQ(UserData::lastStageWithoutHidden, 101);
            EXPECT_EQ(UserData::currentEpisode, 2);
        }
    }
}

// Follows one opening from Init to the end. Stage 101 has a row but is not enabled, and this is
// what separates a first opening from a lock that was opened earlier.
TEST_F(LocksTest, OpeningLockZeroEnablesStage101TellsEpisodeOnesStoryThenFadesAndWalksTheMarkerThere)
{
    GameData::DataContainer::stageClearDataInfoTableList =
        Table(std::string(kClearHeader) + "1\t3\ttrue\ttrue\tfalse\tfalse\n1\t4\ttrue\ttrue\tfalse\tfalse\n2"
                                          "\t101\tfalse\tfalse\tfalse\tfalse\n");
    UserData::lastEpisode = 1;
    UserData::currentStage = UserData::lastStage = 4;
    // Set beforehand so the check after Init shows that the opening clears it.
    GameStage::GameManager::bNextStage = true;
    Stars(20);
    locks->Init();
    EXPECT_EQ(StoredEnable(101), "true") << "stored at once";
    EXPECT_TRUE(locks->bRockEffect);
    // The index of the lock being opened; it returns to -1 once the sequence is over.
    EXPECT_EQ(locks->rockAnimationIndex, 0);
    EXPECT_FALSE(GameStage::GameManager::bNextStage);
    EXPECT_TRUE(story->bCutScenePlaying);
    EXPECT_EQ(Utf8(story->episodeID), "1");
    EXPECT_EQ(UserData::playedCutSceneNum, 1);
    EXPECT_EQ(locks->targetHeight, 4224 - 160.0f);
    EXPECT_EQ(locks->height, 4224 + 200.0f);

    // Nothing moves while the story plays, nor while the lock notice shows.
    RunLocks(30);
    EXPECT_FALSE(locks->bStartTime);
    // The flag is cleared by hand, which ends the story for the locks without playing its pages.
    story->bCutScenePlaying = false;
    locks->BG->SetActive(true);
    // 60 frames are 1.2 s, more than the 0.5 s start delay, so the delay alone cannot explain that
    // nothing started.
    RunLocks(60);
    EXPECT_FALSE(locks->bStartTime) << "the notice holds the start";
    locks->BG->SetActive(false);
    // The 0.5 s start delay, the opening animation, then the picture's fade
    // over 20 frames.
    int faded = 0;
    // bAlpha stays set through the delay, the animation and the fade, so the first frame that
    // finds it false marks the end of the fade. The limit of 200 turns a stuck sequence into a
    // failure instead of an endless loop.
    for (int frame = 1; frame <= 200 && faded == 0; ++frame)
    {
        RunLocks(1);
        if (!locks->bAlpha)
            faded = frame;
    }
    ASSERT_NE(faded, 0);
    EXPECT_EQ((*locks->rockImage)[0]->get_color().a, 0.0f);
    EXPECT_FALSE((*locks->episodeRock)[0]->get_activeSelf());
    EXPECT_EQ(UserData::lastEpisode, 1) << "the record moves only at the end";
    // The after-fade animation, the final pause, then the walk.
    for (int frame = 1; frame <= 200 && locks->bRockEffect; ++frame)
        RunLocks(1);
    EXPECT_FALSE(locks->bRockEffect);
    EXPECT_EQ(locks->rockAnimationIndex, -1);
    EXPECT_TRUE((*locks->episodeUnRock)[0]->get_activeSelf());
    EXPECT_EQ(UserData::lastEpisode, 2);
    EXPECT_EQ(UserData::currentStage, 101);
    EXPECT_EQ(UserData::lastStage, 101);
    EXPECT_EQ(UserData::currentEpisode, 2);
    EXPECT_TRUE(marker->bMove);
    // The marker stands beside the spot, 130 to the left and 70 higher: (420, 4424) becomes (290,
    // 4494).
    EXPECT_EQ(marker->targetPos.x, 420 - 130.0f);
    EXPECT_EQ(marker->targetPos.y, 4224 + 200 + 70.0f);
    EXPECT_TRUE(scrollBar->bScroll);
    EXPECT_TRUE(scrollBar->bAccScroll) << "the map follows the accelerating glide";

    // A later visit only shows the lock open.
    (*locks->episodeRock)[0]->SetActive(true);
    (*locks->episodeUnRock)[0]->SetActive(false);
    story->bCutScenePlaying = false;
    // Stage 101 is enabled by now, so Init takes the path of a lock opened earlier, and neither
    // the sequence nor the story starts again.
    locks->Init();
    EXPECT_FALSE(locks->bRockEffect);
    EXPECT_FALSE(story->bCutScenePlaying);
    EXPECT_TRUE((*locks->episodeUnRock)[0]->get_activeSelf());
}

TEST_F(LocksTest, WhereTheContentEndsTheLockShowsOpenAndTellsItsStoryOnce)
{
    // There are no rows for episode 2, so Init has no stage to enable and nowhere to send the
    // marker. The lock opens at once, without the sequence.
    GameData::DataContainer::stageClearDataInfoTableList =
        Table(std::string(kClearHeader) + "1\t3\ttrue\ttrue\tfalse\tfalse\n1\t4\ttrue\ttrue\tfalse\tfalse\n");
    Stars(20);
    locks->Init();
    EXPECT_TRUE((*locks->episodeUnRock)[0]->get_activeSelf());
    EXPECT_FALSE((*locks->episodeRock)[0]->get_activeSelf());
    EXPECT_TRUE(story->bCutScenePlaying);
    EXPECT_EQ(UserData::playedCutSceneNum, 1);
    EXPECT_FALSE(locks->bRockEffect);
    // Clearing the flag lets the next check tell whether the second Init started the story again;
    // playedCutSceneNum already records that episode 1 was told.
    story->bCutScenePlaying = false;
    locks->Init();
    EXPECT_FALSE(story->bCutScenePlaying) << "told once";
}

TEST_F(LocksTest, TheLockPopupsReplayButtonTellsTheStoryOnceHoweverOftenThePopupWasOpened)
{
    locks->popupUnRockButton = UI<VelmoEngine::UI::Button>("Replay");
    // Page 0 of episode 2 uses picture 1, so the final check fails if either the episode or the
    // image index is mixed up.
    Pages("1\t0\t0\t3\n2\t0\t1\t4\n");
    locks->OnClickCutScene(S("1"));
    locks->OnClickCutScene(S("1"));
    locks->OnClickCutScene(S("2"));
    // One listener, so one tap tells the story once.
    auto onClick = locks->popupUnRockButton->get_onClick();
    // Guards the pointer before the next line follows it to count the listeners.
    ASSERT_NE(onClick->m_Calls.Get(), nullptr);
    EXPECT_EQ(onClick->m_Calls->m_RuntimeCalls->get_Count(), 1);
    onClick->Invoke();
    EXPECT_TRUE(story->bCutScenePlaying);
    EXPECT_TRUE(story->bReplay);
    EXPECT_EQ(Utf8(story->episodeID), "2") << "the latest popup's episode";
    EXPECT_EQ(story->mainImage->get_sprite().Get(), (*story->episode2SceneList)[1]);
}
} // namespace
} // namespace LocksAndCutScenesTests
