// Stage spots and the interface sounds they play: the spot's animations are
// legacy animations holding its named clips; the sounds play on a real
// audio source, each clip a constant level of its own, so the mix names the
// clips played.
#include "Game/Actors/BGMManager.h"
#include "Game/Data/UserData.h"
#include "Game/Screens/StageSelectManager.h"
#include "Managed/VelmoEngine.UI/Image.h"
#include "Managed/VelmoEngine.UI/Text.h"
#include "Managed/VelmoEngine/Animation.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Time.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Tests/Game/MapFiles/MapEditorTestSupport.h"
#include "Tests/Platform/FMOD/FMODTestSupport.h"
#include "Tests/Support/LogCapture.h"

#include <cmath>

namespace StageSpotTests
{

namespace
{
using namespace MapEditorTests;
using GameActors::BGMManager;
using UIType = GameActors::BGMManager::UIType;

// Adds the audio and legacy animation classes to the sprite registrations, because SetUp and
// SpotAnimation create objects of these classes on top of what the sprite tests need.
void PreRegisterSpotClasses()
{
    PreRegisterSpriteClasses();
    PreRegisterEngineClass_AudioManager();
    PreRegisterEngineClass_AudioBehaviour();
    PreRegisterEngineClass_AudioListener();
    PreRegisterEngineClass_AudioSource();
    PreRegisterEngineClass_AudioClip();
    PreRegisterEngineClass_Animation();
    PreRegisterEngineClass_AnimationClip();
}

// The spot's clips, each a flat scale curve of its length; "Busy" stands
// for any clip already under way.
const std::pair<const char*, float> kSpotClips[] = {
    {"ClickMe", 0.4f}, {"ButtonPointDown", 0.1f}, {"ButtonPointUp", 0.1f}, {"Busy", 5.0f}};

// The interface clips in the order of their fields below; clip i sounds at
// level (i + 1) / 64, exact in 16 bits.
const char* const kClipNames[] = {"clear", "click", "close",   "failed", "mission", "open",
                                  "star",  "start", "perfect", "lock",   "unlock"};

// Joins a sound service, a real audio source and spots built by hand into one scene. A test calls
// the service or a spot, runs frames, then asks one of the two Playing functions what is under
// way. Sound names are worked out from the mixed level, so they hold only while each clip keeps
// its own level and no unrelated sound is played.
class StageSpotTest : public ScriptTestFixture
{
protected:
    // The hook is set in the constructor because gtest constructs the fixture before it calls
    // SetUp, and the base SetUp must already find it.
    StageSpotTest() { m_PreRegisterMoreClasses = &PreRegisterSpotClasses; }
    void SetUp() override
    {
        // FMOD's non-real-time silent output needs no device and mixes only when it is told to, so
        // the results don't depend on the clock. The request is set before the base SetUp and
        // before the audio manager is made.
        AudioOutputRequest request;
        request.output = FMOD_OUTPUTTYPE_NOSOUND_NRT;
        request.framesPerUpdate = 1;
        SetAudioOutputRequest(request);
        ScriptTestFixture::SetUp();
        m_Audio = Object::Produce<AudioManager>(kMemBaseObject);
        m_Audio->Reset();
        SetManagerInSlot(kAudioManagerSlot, m_Audio);
        m_Audio->AwakeAfterLoad(0);
        // The setting is static and outlives a test, so it is given a known value here and again
        // in TearDown.
        GameData::UserData::enableSFX = true;
        Velmo::GameObject* service = MakeGameObject("BGM");
        // Nothing in this fixture points BGMManager::instance at the service, yet the tests call
        // through it: adding the script is expected to set it.
        bgm = AddScript<BGMManager>(*service);
        std::string error;
        source = static_cast<::AudioSource*>(
            AddComponent(*MakeGameObject("UISource"), ::AudioSource::kClassID, nullptr, &error));
        // The tests count one-shots and read the total level, so the source must not start
        // anything on its own.
        source->SetPlayOnAwake(false);
        // The service gets the script-side wrapper, while the tests keep the native source to
        // count its one-shots. Playing() therefore still works after a test has cleared
        // bgm->UISource.
        bgm->UISource = static_cast<VelmoEngine::AudioSource*>(GetOrCreateScriptingWrapper(source));
        // The position in this list picks both the name and the level of a clip, so it must stay
        // in step with kClipNames, and the bound of the loop below with both.
        nabrix::Ref<VelmoEngine::AudioClip>* fields[] = {
            &bgm->clearUIClip,   &bgm->clickUIClip,    &bgm->closeUIClip,     &bgm->failedUIClip,
            &bgm->missionUIClip, &bgm->openUIClip,     &bgm->starUIClip,      &bgm->startUIClip,
            &bgm->perfectUIClip, &bgm->lockSpotUIClip, &bgm->unlockSPotUIClip};
        for (int i = 0; i < 11; ++i)
        {
            auto* clip = Object::Produce<::AudioClip>(kMemAudio);
            clip->SetName(kClipNames[i]);
            // One second of mono sound at a constant level, far longer than the few frames a test
            // mixes. For i = 1, "click", each sample is 2/64 = 0.03125.
            clip->SetFields(20, 0, false, false, 0,
                            fmodtest::MakeWav(std::vector<float>(44100, float(i + 1) / 64.0f), 1, 44100, 16));
            clip->AwakeAfterLoad(0);
            *fields[i] = static_cast<VelmoEngine::AudioClip*>(GetOrCreateScriptingWrapper(clip));
        }
    }

    void TearDown() override
    {
        // A static pointer left set would lead the next test to the service of this one.
        BGMManager::instance = nullptr;
        GameData::UserData::enableSFX = true;
        ScriptTestFixture::TearDown();
        // Goes back to the default output request only after the base has finished with the audio
        // system.
        SetAudioOutputRequest(AudioOutputRequest());
    }

    // The clips the interface source plays now, by name, from the mix: the
    // levels of the clips add up in 64ths.
    std::string Playing()
    {
        // One stereo frame is enough because the clips are constant; just the first channel is
        // read.
        float frame[2] = {};
        // This moves the mix on by one frame, so asking what plays also uses up a little of the
        // sound.
        m_Audio->GetFMODSystem()->advanceOutput(1, frame);
        // Rounding takes up small float errors from the mixer: two "star" clips at 7/64 each give
        // 14.
        int sum = int(std::lround(frame[0] * 64.0f));
        // The level alone can't name a clip, since "clear" and "click" together give 1 + 2 = 3,
        // the level of "close". A name is returned only when exactly one sound is counted.
        if (source->GetOneShotCount() == 1 && sum >= 1 && sum <= 11)
            return kClipNames[sum - 1];
        // Silence needs both signs. A sound that is counted but not heard, or heard but not
        // counted, falls through to the descriptive text.
        if (source->GetOneShotCount() == 0 && sum == 0)
            return "";
        return std::to_string(source->GetOneShotCount()) + " sounds at " + std::to_string(sum) + "/64";
    }
    // The clips last a second, so without this a sound from an earlier step would still be in the
    // mix at the next check.
    void StopSounds() { source->Stop(true); }

    // A spot dressed like the stage-select prefab, locked or unlocked.
    StageSpotData* DressedSpot(const char* id, bool unlocked)
    {
        StageSpotData* spot = AddScript<StageSpotData>(*MakeGameObject("Spot"));
        spot->spotID = S(id);
        // The same for each dressed spot, and different from the spot identifiers used here, so a
        // test can tell which of the two was passed on.
        spot->stageID = S("105");
        spot->ani = SpotAnimation("Ani");
        spot->pointNormalAni = SpotAnimation("NormalAni");
        spot->pointClearAni = SpotAnimation("ClearAni");
        // A locked and an unlocked spot differ only in the flag given to the object that holds the
        // clear picture; no field of the spot is set for it.
        Velmo::GameObject* clear = MakeGameObject("Clear", unlocked);
        spot->clearImage = AddScript<VelmoEngine::UI::Image>(*clear);
        spot->normalImage = AddScript<VelmoEngine::UI::Image>(*MakeGameObject("Normal"));
        spot->textStageID = AddScript<VelmoEngine::UI::Text>(*MakeGameObject("Number"));
        return spot;
    }

    // A legacy animation with the spot's clips, none playing.
    VelmoEngine::Animation* SpotAnimation(const char* name)
    {
        Velmo::GameObject* go = MakeGameObject(name);
        auto* animation =
            static_cast<::Animation*>(AddComponent(*go, ::Animation::kClassID, nullptr, nullptr));
        // Nothing may play until the spot asks for it, or the checks for "" would fail.
        animation->m_PlayAutomatically = false;
        for (const auto& [clipName, length] : kSpotClips)
        {
            ::AnimationClip* clip = Object::Produce<::AnimationClip>(kMemBaseObjectId);
            // The name is what Playing looks the clip up by, so it must match the table.
            clip->SetName(clipName);
            // Two equal keys leave the scale at 1 throughout; the second key only gives the clip
            // its length.
            std::vector<KeyframeVec3> keys{KeyframeVec3(0, Vector3f(1, 1, 1)),
                                           KeyframeVec3(length, Vector3f(1, 1, 1))};
            Vector3Curve curve;
            curve.path = "";
            curve.curve.Assign(keys.data(), keys.data() + keys.size());
            clip->m_ScaleCurves.push_back(std::move(curve));
            clip->AwakeAfterLoad(4);
            animation->m_Animations.push_back(PPtr<::AnimationClip>(clip));
        }
        // The clips are in the list before the animation is handed to its manager.
        animation->AddToManager();
        return static_cast<VelmoEngine::GameObject*>(GetOrCreateScriptingWrapper(go))
            ->GetComponent<VelmoEngine::Animation>();
    }

    // The clip the animation plays now, "" for none.
    static std::string Playing(VelmoEngine::Animation* animation)
    {
        // The first match in table order wins. "ButtonPointDown" comes before "ButtonPointUp", so
        // a result of "ButtonPointUp" also shows that the press animation has stopped.
        for (const auto& [clipName, length] : kSpotClips)
            if (animation->IsPlaying(S(clipName)))
                return clipName;
        return "";
    }

    BGMManager* bgm = nullptr;
    ::AudioSource* source = nullptr;
    AudioManager* m_Audio = nullptr;
};

TEST_F(StageSpotTest, EachInterfaceSoundPlaysItsClipOnceOneFrameLater)
{
    // The numbers of UIType part from the order of kClipNames at the end: "perfect" is type 10 but
    // the ninth clip, so it sounds at 9/64.
    const std::pair<int, const char*> cases[] = {{0, "clear"},   {1, "click"},  {2, "close"},   {3, "failed"},
                                                 {4, "mission"}, {5, "open"},   {6, "star"},    {7, "start"},
                                                 {8, "lock"},    {9, "unlock"}, {10, "perfect"}};
    for (const auto& [type, clip] : cases)
    {
        SCOPED_TRACE(type);
        StopSounds();
        BGMManager::instance->PlayUIClip((UIType)type);
        // The call only schedules the sound; it must not be in the mix before a frame has run.
        EXPECT_EQ(Playing(), "");
        RunFrame();
        EXPECT_EQ(Playing(), clip);
    }
}

TEST_F(StageSpotTest, TwoCallsInOneFramePlayTwoOverlappingSounds)
{
    bgm->PlayUIClip(UIType::STAR);
    bgm->PlayUIClip(UIType::STAR);
    RunFrame();
    // "star" is the seventh clip, so two at once add up to 7/64 + 7/64, and the count of 2 keeps
    // Playing from looking for a name.
    EXPECT_EQ(Playing(), "2 sounds at 14/64");
}

TEST_F(StageSpotTest, NoSoundWithEffectsOffOrAnUnknownType)
{
    GameData::UserData::enableSFX = false;
    for (int type = 0; type <= 10; ++type)
        bgm->PlayUIClip((UIType)type);
    // Effects are back on before any frame runs. If the setting were read when the delayed sound
    // starts, the eleven calls above would be heard, so the silence shows that it is read at the
    // call.
    GameData::UserData::enableSFX = true;
    // 11 and -1 lie just outside the known types 0 to 10.
    bgm->PlayUIClip((UIType)11);
    bgm->PlayUIClip((UIType)-1);
    RunFrames(2);
    EXPECT_EQ(Playing(), "");
}

TEST_F(StageSpotTest, AMissingClipPlaysNothingAndAMissingSourceRaisesInTheCoroutine)
{
    bgm->clickUIClip = nullptr;
    bgm->PlayUIClip(UIType::CLICK);
    RunFrame();
    EXPECT_EQ(Playing(), "");
    bgm->UISource = nullptr;
    // The capture starts before the call because the exception doesn't reach the test: it ends the
    // delayed part and shows only in the log.
    LogCapture log;
    bgm->PlayUIClip(UIType::STAR);
    RunFrame();
    EXPECT_TRUE(log.Contains("NullReferenceException")) << log.Text();
    EXPECT_EQ(Playing(), "");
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
    // Stops the test here if the length is wrong, as the next lines index the array.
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
    // One spot serves all rows, so each row also shows that the previous numbers are cleared:
    // after "stageClear" with 12, "collectionComplete" with 3 must put the stage back to -1.
    // "StageClear" counts as unknown, so the kind is compared by case.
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
    EXPECT_EQ(Playing(), "lock");
    EXPECT_EQ(Playing(locked->pointNormalAni), "ButtonPointDown");
    EXPECT_EQ(Playing(locked->pointClearAni), "ButtonPointDown");
    locked->OnPointUpAni();
    // No frame runs between the release and this check, so the animations change within the call.
    EXPECT_EQ(Playing(locked->pointNormalAni), "ButtonPointUp");
    EXPECT_EQ(Playing(locked->pointClearAni), "ButtonPointUp");

    // Ends the lock sound, which would otherwise be heard when the unlocked spot is checked for
    // silence.
    StopSounds();
    StageSpotData* open = DressedSpot("4", true);
    open->OnPointDownAni();
    RunFrame();
    EXPECT_EQ(Playing(), "");
    EXPECT_EQ(Playing(open->pointNormalAni), "ButtonPointDown");
}

TEST_F(StageSpotTest, WithoutASoundServiceTheSpotLogsAndStillAnimates)
{
    StageSpotData* locked = DressedSpot("3", false);
    // Cleared only after the spot is built, so that just the press meets the missing service. The
    // log and the animation are then checked without running a frame.
    BGMManager::instance = nullptr;
    LogCapture log;
    locked->OnPointDownAni();
    EXPECT_TRUE(log.Contains("BGMManager null exception")) << log.Text();
    EXPECT_EQ(Playing(locked->pointClearAni), "ButtonPointDown");
}

TEST_F(StageSpotTest, OnlyTheFirstUnlockedIdleSpotShowsTheHint)
{
    // The hint needs all three: an identifier that reads as 1, with spaces around it allowed, an
    // unlocked spot, and no clip already playing.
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
        if (c.alreadyPlaying)
            spot->ani->Play(S("Busy"));
        spot->ClickMe();
        RunFrames(20, 0.02); // 0.4 s: not yet
        EXPECT_EQ(Playing(spot->ani), c.alreadyPlaying ? "Busy" : "");
        // Ten more frames make 0.6 s in all, so the wait must end between 0.4 and 0.6 s. "ClickMe"
        // lasts 0.4 s and is still running at the check; "Busy" lasts 5 s and outlasts both
        // checks.
        RunFrames(10, 0.02);
        EXPECT_EQ(Playing(spot->ani), c.hint ? "ClickMe" : c.alreadyPlaying ? "Busy" : "");
    }
}

TEST_F(StageSpotTest, ASpotIdentifierThatIsNoNumberEndsTheHintWithALoggedError)
{
    StageSpotData* spot = DressedSpot("one", true);
    LogCapture log;
    spot->ClickMe();
    RunFrames(30, 0.02);
    // The identifier is turned into a number inside the delayed part, so the failure is looked for
    // in the log after 0.6 s, not at the call.
    EXPECT_TRUE(log.Contains("FormatException")) << log.Text();
    EXPECT_EQ(Playing(spot->ani), "");
}

TEST_F(StageSpotTest, AnUnlockedSpotShowsItsNumberInBlackAndTheScaleAsBrightness)
{
    StageSpotData* spot = DressedSpot("5", true);
    // Starts from red so that a red part of 0 can only come from the spot's own update.
    spot->textStageID->set_color(VelmoEngine::Color{1.0f, 0.0f, 0.0f, 1.0f});
    // Only z differs from 1, so a brightness of 0.5 must have been taken from z.
    spot->clearImage->get_transform()->set_localScale(VelmoEngine::Vector3{1.0f, 1.0f, 0.5f});
    RunFrame();
    EXPECT_EQ(spot->textStageID->get_color().r, 0.0f);
    EXPECT_EQ(spot->clearImage->get_color().r, 0.5f);
    EXPECT_EQ(spot->clearImage->get_color().a, 1.0f);

    StageSpotData* locked = DressedSpot("6", false);
    locked->textStageID->set_color(VelmoEngine::Color{1.0f, 0.0f, 0.0f, 1.0f});
    RunFrame();
    // A locked spot leaves the text colour alone, so the red set above is still there.
    EXPECT_EQ(locked->textStageID->get_color().r, 1.0f);
}

TEST_F(StageSpotTest, ReadyOpensTheStageThroughTheStageSelectManager)
{
    StageSpotData* spot = DressedSpot("5", true);
    LogCapture log;
    // No manager exists yet, so the call raises straight to the caller. The same call succeeds
    // once the manager has been added.
    EXPECT_EQ(GameTests::Raised([&] { spot->OnReady(); }), "NullReferenceException");
    auto* manager = AddScript<GameScreens::StageSelectManager>(*MakeGameObject("StageSelectManager"));
    spot->OnReady();
    // The stage identifier is handed on, not the spot identifier "5".
    EXPECT_EQ(Utf8(manager->readyStageID), "105");
}
} // namespace
} // namespace StageSpotTests
