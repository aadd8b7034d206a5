// Stage spots and the interface sounds they play: a recording audio source
// and animation stand in for the scene's components.
#include "Game/Actors/BGMManager.h"
#include "Game/Data/UserData.h"
#include "Game/Screens/StageSelectManager.h"
#include "Managed/VelmoEngine.UI/Image.h"
#include "Managed/VelmoEngine.UI/Text.h"
#include "Managed/VelmoEngine/Time.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Tests/Game/MapFiles/MapEditorTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace StageSpotTestScripts
{
// Records what it was asked to play, with the frame.
struct RecordingSource : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(RecordingSource);
    nabrix::Ref<System::String> played;
    void PlayOneShot(VelmoEngine::Object* clip)
    {
        std::string entry =
            GameTests::Utf8(clip->get_name()) + "@" + std::to_string(VelmoEngine::Time::get_frameCount());
        played =
            GameTests::S((played.Get() == nullptr ? std::string() : GameTests::Utf8(played) + " ") + entry);
    }
};

struct RecordingAnimation : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(RecordingAnimation);
    nabrix::Ref<System::String> played;
    bool playing;
    bool Play(System::String* clip)
    {
        played = GameTests::S((played.Get() == nullptr ? std::string() : GameTests::Utf8(played) + " ") +
                              GameTests::Utf8(clip));
        return true;
    }
    bool get_isPlaying() { return playing; }
};
} // namespace StageSpotTestScripts

using StageSpotTestScripts::RecordingAnimation;
using StageSpotTestScripts::RecordingSource;

NABRIX_DEFINE_CLASS(RecordingSource, VelmoEngine::ScriptBehaviour, "Game", "StageSpotTests",
                    "RecordingSource")
{
    b.Field<&RecordingSource::played>("played");
    b.Method<&RecordingSource::PlayOneShot>("PlayOneShot");
}

NABRIX_DEFINE_CLASS(RecordingAnimation, VelmoEngine::ScriptBehaviour, "Game", "StageSpotTests",
                    "RecordingAnimation")
{
    b.Field<&RecordingAnimation::played>("played");
    b.Field<&RecordingAnimation::playing>("playing");
    b.Method<&RecordingAnimation::Play>("Play");
    b.Method<&RecordingAnimation::get_isPlaying>("get_isPlaying");
}

namespace
{
using namespace MapEditorTests;
using GameActors::BGMManager;
using UIType = GameActors::BGMManager::UIType;

std::string Played(System::String* s)
{
    return s == nullptr ? "" : Utf8(s);
}

class StageSpotTest : public ScriptTestFixture
{
protected:
    void SetUp() override
    {
        ScriptTestFixture::SetUp();
        GameData::UserData::enableSFX = true;
        Velmo::GameObject* service = MakeGameObject("BGM");
        bgm = AddScript<BGMManager>(*service);
        source = AddScript<RecordingSource>(*MakeGameObject("UISource"));
        bgm->UISource = source;
        const char* names[] = {"clear", "click", "close",   "failed", "mission", "open",
                               "star",  "start", "perfect", "lock",   "unlock"};
        nabrix::Ref<VelmoEngine::Object>* fields[] = {
            &bgm->clearUIClip,   &bgm->clickUIClip,    &bgm->closeUIClip,     &bgm->failedUIClip,
            &bgm->missionUIClip, &bgm->openUIClip,     &bgm->starUIClip,      &bgm->startUIClip,
            &bgm->perfectUIClip, &bgm->lockSpotUIClip, &bgm->unlockSPotUIClip};
        for (int i = 0; i < 11; ++i)
            *fields[i] = nabrix::New<VelmoEngine::GameObject>(S(names[i]));
    }

    void TearDown() override
    {
        BGMManager::instance = nullptr;
        GameData::UserData::enableSFX = true;
        ScriptTestFixture::TearDown();
    }

    // A spot dressed like the stage-select prefab, locked or unlocked.
    StageSpotData* DressedSpot(const char* id, bool unlocked)
    {
        StageSpotData* spot = AddScript<StageSpotData>(*MakeGameObject("Spot"));
        spot->spotID = S(id);
        spot->stageID = S("105");
        spot->ani = AddScript<RecordingAnimation>(*MakeGameObject("Ani"));
        spot->pointNormalAni = AddScript<RecordingAnimation>(*MakeGameObject("NormalAni"));
        spot->pointClearAni = AddScript<RecordingAnimation>(*MakeGameObject("ClearAni"));
        Velmo::GameObject* clear = MakeGameObject("Clear", unlocked);
        spot->clearImage = AddScript<VelmoEngine::UI::Image>(*clear);
        spot->normalImage = AddScript<VelmoEngine::UI::Image>(*MakeGameObject("Normal"));
        spot->textStageID = AddScript<VelmoEngine::UI::Text>(*MakeGameObject("Number"));
        return spot;
    }

    static RecordingAnimation* Anim(VelmoEngine::Component* c) { return static_cast<RecordingAnimation*>(c); }

    BGMManager* bgm = nullptr;
    RecordingSource* source = nullptr;
};

TEST_F(StageSpotTest, EachInterfaceSoundPlaysItsClipOnceOneFrameLater)
{
    const std::pair<int, const char*> cases[] = {{0, "clear"},   {1, "click"},  {2, "close"},   {3, "failed"},
                                                 {4, "mission"}, {5, "open"},   {6, "star"},    {7, "start"},
                                                 {8, "lock"},    {9, "unlock"}, {10, "perfect"}};
    for (const auto& [type, clip] : cases)
    {
        SCOPED_TRACE(type);
        source->played = nullptr;
        const int frame = VelmoEngine::Time::get_frameCount();
        BGMManager::instance->PlayUIClip((UIType)type);
        EXPECT_EQ(Played(source->played), "");
        RunFrame();
        EXPECT_EQ(Played(source->played), std::string(clip) + "@" + std::to_string(frame + 1));
    }
}

TEST_F(StageSpotTest, TwoCallsInOneFramePlayTwoOverlappingSounds)
{
    bgm->PlayUIClip(UIType::STAR);
    bgm->PlayUIClip(UIType::STAR);
    RunFrame();
    const int frame = VelmoEngine::Time::get_frameCount();
    EXPECT_EQ(Played(source->played), "star@" + std::to_string(frame) + " star@" + std::to_string(frame));
}

TEST_F(StageSpotTest, NoSoundWithEffectsOffOrAnUnknownType)
{
    GameData::UserData::enableSFX = false;
    for (int type = 0; type <= 10; ++type)
        bgm->PlayUIClip((UIType)type);
    GameData::UserData::enableSFX = true;
    bgm->PlayUIClip((UIType)11);
    bgm->PlayUIClip((UIType)-1);
    RunFrames(2);
    EXPECT_EQ(Played(source->played), "");
}

TEST_F(StageSpotTest, ANewSpotHasEmptyTextsAndNoPrerequisite)
{
    StageSpotData* spot = AddScript<StageSpotData>(*MakeGameObject("Spot"));
    EXPECT_EQ(Utf8(spot->spotID), "");
    EXPECT_EQ(Utf8(spot->stageID), "");
    EXPECT_EQ(Utf8(spot->type), "");
    EXPECT_EQ(Utf8(spot->prerequisiteType), "");
    EXPECT_EQ(spot->X, 0);
    EXPECT_EQ(spot->Y, 0);
    EXPECT_EQ(spot->prerequisiteStageID, -1);
    EXPECT_EQ(spot->prerequisiteCollectionID, -1);
    EXPECT_EQ(spot->prerequisiteValue, -1);
    ASSERT_EQ(spot->prerequisiteTypes->Length(), 2);
    EXPECT_EQ(Utf8((*spot->prerequisiteTypes)[0]), "stageClear");
    EXPECT_EQ(Utf8((*spot->prerequisiteTypes)[1]), "collectionComplete");
    // An editor spot without pictures: the per-frame upkeep does nothing.
    RunFrames(2);
}

TEST_F(StageSpotTest, APrerequisiteSetsTheNumbersOfItsKind)
{
    struct Case
    {
        const char* kind;
        int value, stage, collection, kept;
    } cases[] = {
        {"stageClear", 12, 12, -1, 12},
        {"collectionComplete", 3, -1, 3, 3},
        {"none", 7, -1, -1, -1},
        {"StageClear", 7, -1, -1, -1},
    };
    StageSpotData* spot = AddScript<StageSpotData>(*MakeGameObject("Spot"));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        spot->SetPrerequisiteValue(S(c.kind), c.value);
        EXPECT_EQ(spot->prerequisiteStageID, c.stage);
        EXPECT_EQ(spot->prerequisiteCollectionID, c.collection);
        EXPECT_EQ(spot->prerequisiteValue, c.kept);
    }
}

TEST_F(StageSpotTest, PressingALockedSpotPlaysTheLockSoundAndBothPressAnimations)
{
    StageSpotData* locked = DressedSpot("3", false);
    locked->OnPointDownAni();
    RunFrame();
    EXPECT_EQ(Played(source->played).substr(0, 5), "lock@");
    EXPECT_EQ(Played(Anim(locked->pointNormalAni)->played), "ButtonPointDown");
    EXPECT_EQ(Played(Anim(locked->pointClearAni)->played), "ButtonPointDown");
    locked->OnPointUpAni();
    EXPECT_EQ(Played(Anim(locked->pointClearAni)->played), "ButtonPointDown ButtonPointUp");

    source->played = nullptr;
    StageSpotData* open = DressedSpot("4", true);
    open->OnPointDownAni();
    RunFrame();
    EXPECT_EQ(Played(source->played), "");
    EXPECT_EQ(Played(Anim(open->pointNormalAni)->played), "ButtonPointDown");
}

TEST_F(StageSpotTest, WithoutASoundServiceTheSpotLogsAndStillAnimates)
{
    StageSpotData* locked = DressedSpot("3", false);
    BGMManager::instance = nullptr;
    LogCapture log;
    locked->OnPointDownAni();
    EXPECT_TRUE(log.Contains("BGMManager null exception")) << log.Text();
    EXPECT_EQ(Played(Anim(locked->pointClearAni)->played), "ButtonPointDown");
}

TEST_F(StageSpotTest, OnlyTheFirstUnlockedIdleSpotShowsTheHint)
{
    struct Case
    {
        const char* id;
        bool unlocked;
        bool alreadyPlaying;
        bool hint;
    } cases[] = {
        {"1", true, false, true},   {" 1 ", true, false, true}, {"2", true, false, false},
        {"1", false, false, false}, {"1", true, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.id);
        StageSpotData* spot = DressedSpot(c.id, c.unlocked);
        Anim(spot->ani)->playing = c.alreadyPlaying;
        spot->ClickMe();
        RunFrames(20, 0.02); // 0.4 s: not yet
        EXPECT_EQ(Played(Anim(spot->ani)->played), "");
        RunFrames(10, 0.02);
        EXPECT_EQ(Played(Anim(spot->ani)->played), c.hint ? "ClickMe" : "");
    }
}

TEST_F(StageSpotTest, ASpotIdentifierThatIsNoNumberEndsTheHintWithALoggedError)
{
    StageSpotData* spot = DressedSpot("one", true);
    LogCapture log;
    spot->ClickMe();
    RunFrames(30, 0.02);
    EXPECT_TRUE(log.Contains("FormatException")) << log.Text();
    EXPECT_EQ(Played(Anim(spot->ani)->played), "");
}

TEST_F(StageSpotTest, AnUnlockedSpotShowsItsNumberInBlackAndTheScaleAsBrightness)
{
    StageSpotData* spot = DressedSpot("5", true);
    spot->textStageID->set_color(VelmoEngine::Color{1.0f, 0.0f, 0.0f, 1.0f});
    spot->clearImage->get_transform()->set_localScale(VelmoEngine::Vector3{1.0f, 1.0f, 0.5f});
    RunFrame();
    EXPECT_EQ(spot->textStageID->get_color().r, 0.0f);
    EXPECT_EQ(spot->clearImage->get_color().r, 0.5f);
    EXPECT_EQ(spot->clearImage->get_color().a, 1.0f);

    StageSpotData* locked = DressedSpot("6", false);
    locked->textStageID->set_color(VelmoEngine::Color{1.0f, 0.0f, 0.0f, 1.0f});
    RunFrame();
    EXPECT_EQ(locked->textStageID->get_color().r, 1.0f);
}

TEST_F(StageSpotTest, ReadyOpensTheStageThroughTheStageSelectManager)
{
    StageSpotData* spot = DressedSpot("5", true);
    LogCapture log;
    EXPECT_EQ(GameTests::Raised([&] { spot->OnReady(); }), "NullReferenceException");
    auto* manager = AddScript<GameScreens::StageSelectManager>(*MakeGameObject("StageSelectManager"));
    spot->OnReady();
    EXPECT_EQ(Utf8(manager->readyStageID), "105");
}
} // namespace
