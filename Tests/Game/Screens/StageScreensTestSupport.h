/*
 * Extends the screens fixture so that scripts can play legacy animations, draw UI parts and read
 * missions without asset files. The constructor hands over the engine classes to register, and
 * SetUp connects the animation update to the player loop, so that RunFrames moves clips forward.
 * Helpers then build clips, pictures, texts and a mission service in memory. The time scale and
 * the mission service's instance are static, so both are put back before and after a test.
 */
#pragma once
// The stage's screens in tests: the screens fixture with legacy animation
// and UI classes, clips made of a scale curve, and the mission service the
// panels read.
#include "Game/Data/MissionManager.h"
#include "Managed/VelmoEngine.UI/Image.h"
#include "Managed/VelmoEngine.UI/Text.h"
#include "Managed/VelmoEngine/Animation.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Time.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Tests/Game/Screens/ScreensTestSupport.h"
#include "Tests/Game/Stage/StageTestSupport.h"

#include <string>
#include <vector>

namespace ScreensTests
{
// The sprite classes of the stage tests come first, then what clips, pictures and texts need in
// addition.
inline void PreRegisterStageScreenClasses()
{
    StageTests::PreRegisterSpriteClasses();
    PreRegisterEngineClass_Motion();
    PreRegisterEngineClass_AnimationClip();
    PreRegisterEngineClass_Animation();
    PreRegisterEngineClass_Texture2D();
    PreRegisterEngineClass_Sprite();
    PreRegisterEngineClass_CanvasRenderer();
    PreRegisterEngineClass_RectTransform();
    PreRegisterEngineClass_Canvas();
}

// Describes one clip for Clips: its name, its length in seconds, and whether it repeats until it
// is stopped.
struct ClipShape
{
    const char* name;
    float length;
    bool loop = false;
};

class StageScreensTest : public ScreensTest
{
protected:
    // Set in the constructor because SetUp would be too late: the base SetUp, which runs first,
    // starts the engine side of the fixture.
    StageScreensTest() { m_PreRegisterMoreClasses = &PreRegisterStageScreenClasses; }

    void SetUp() override
    {
        ScreensTest::SetUp();
        // Without this callback the player loop would not advance legacy animations, and a clip
        // would stay at its first moment however many frames ran.
        GetPlayerLoopCallbacks().LegacyAnimationUpdate = &UpdateLegacyAnimations;
        VelmoEngine::Time::set_timeScale(1.0f);
        GameData::MissionManager::instance = nullptr;
    }

    void TearDown() override
    {
        GameData::MissionManager::instance = nullptr;
        VelmoEngine::Time::set_timeScale(1.0f);
        ScreensTest::TearDown();
    }

    // Gives the managed object that stands for the native one, for fields of scripts that hold
    // managed references.
    static VelmoEngine::GameObject* Managed(Velmo::GameObject* go)
    {
        return static_cast<VelmoEngine::GameObject*>(GetOrCreateScriptingWrapper(go));
    }

    // A legacy animation holding clips of a flat scale curve, the first
    // one its default.
    VelmoEngine::Animation* Clips(const char* name, const std::vector<ClipShape>& clips, bool active = true)
    {
        Velmo::GameObject* go = MakeGameObject(name, active);
        auto* animation =
            static_cast<::Animation*>(AddComponent(*go, ::Animation::kClassID, nullptr, nullptr));
        // Playback has to come from the script under test. A clip that started by itself would
        // make a check of isPlaying pass without a call to Play.
        animation->m_PlayAutomatically = false;
        for (const ClipShape& shape : clips)
        {
            ::AnimationClip* clip = Object::Produce<::AnimationClip>(kMemBaseObjectId);
            clip->SetName(shape.name);
            // Both keys hold the scale 1, 1, 1, so playing the clip changes nothing visible. The
            // second key's time is what gives the clip its length: a shape of 0.2 has keys at 0
            // and 0.2.
            std::vector<KeyframeVec3> keys{KeyframeVec3(0, Vector3f(1, 1, 1)),
                                           KeyframeVec3(shape.length, Vector3f(1, 1, 1))};
            Vector3Curve curve;
            curve.path = "";
            curve.curve.Assign(keys.data(), keys.data() + keys.size());
            clip->m_ScaleCurves.push_back(std::move(curve));
            if (shape.loop)
                clip->m_WrapMode = 2;
            // Called once name, curve and wrap mode are in place, so the clip wakes with its final
            // content.
            clip->AwakeAfterLoad(4);
            animation->m_Animations.push_back(PPtr<::AnimationClip>(clip));
            // The clip has just been added, so a size of 1 means it is the first. An empty list
            // leaves the animation without a default clip.
            if (animation->m_Animations.size() == 1)
                animation->m_Animation = PPtr<::AnimationClip>(clip); // the default clip
        }
        // Comes after the loop, when the clip list and the default clip are complete.
        animation->AddToManager();
        return Managed(go)->GetComponent<VelmoEngine::Animation>();
    }

    VelmoEngine::UI::Image* Img(const char* name, bool active = true)
    {
        return UI<VelmoEngine::UI::Image>(name, active);
    }
    VelmoEngine::UI::Text* Txt(const char* name) { return UI<VelmoEngine::UI::Text>(name); }
    // The names count from 1 while the array counts from 0: Many("Star", 3) puts "Star 1" at index
    // 0 and "Star 3" at index 2.
    template <class T> nabrix::ArrayOf<T*>* Many(const char* name, int count, bool active = true)
    {
        auto* array = nabrix::ArrayOf<T*>::New(count);
        for (int i = 0; i < count; ++i)
            (*array)[i] = UI<T>((std::string(name) + " " + std::to_string(i + 1)).c_str(), active);
        return array;
    }

    // The stage's mission service with three missions of these types,
    // targets and description rows, as read from the stage's row of the
    // mission table.
    GameData::MissionManager* Missions(std::vector<std::pair<GameData::EnumMissionType, int>> missions)
    {
        auto* manager = AddScript<GameData::MissionManager>(*MakeGameObject("Missions"));
        GameData::MissionManager::instance = manager;
        manager->curMissionHashTable = nabrix::New<ZN::Row>();
        // Addresses of the manager's three separate fields, so that one loop can fill them.
        nabrix::Ref<GameData::MissionInfo>* infos[3] = {&manager->missionInfo1, &manager->missionInfo2,
                                                        &manager->missionInfo3};
        for (int i = 0; i < 3; ++i)
        {
            auto* info = nabrix::New<GameData::MissionInfo>();
            info->_missionType = missions[i].first;
            info->_missionValue = missions[i].second;
            info->_detailName = -1;
            // Mission i takes description row i, so the three missions show three different texts.
            info->_description = i;
            *infos[i] = info;
        }
        return manager;
    }
};
} // namespace ScreensTests
