#pragma once
// The zombies' test stage with what the stage objects need on top: the
// game's tags, tagged colliders for whoever touches an object, frames with
// their physics step, and sprite animators whose clips can be asked for.
#include "Game/Stage/CheckPointManager.h"
#include "Managed/Sk2D/Sk2D.h"
#include "Managed/Sk2D/Sk2DAnimation.h"
#include "Managed/VelmoEngine/Audio.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Tests/Game/Actors/ZombieTestSupport.h"

#include <initializer_list>

namespace ZombieTests
{
inline void PreRegisterStageObjectClasses()
{
    PreRegisterZombieClasses();
    PreRegisterEngineClass_AudioManager();
    PreRegisterEngineClass_AudioBehaviour();
    PreRegisterEngineClass_AudioListener();
    PreRegisterEngineClass_AudioSource();
    PreRegisterEngineClass_AudioClip();
}

class StageObjectTest : public ZombieTest
{
protected:
    StageObjectTest() { m_PreRegisterMoreClasses = &PreRegisterStageObjectClasses; }

    void SetUp() override
    {
        ZombieTest::SetUp();
        player->citizenClips = nabrix::ArrayOf<VelmoEngine::AudioClip*>::New(4);
        // The fixture has no project settings: the built-in tags the
        // objects carry, and the game's.
        if (TagManager::StringToTag("Untagged") == -1)
            TagManager::RegisterTag(0, "Untagged");
        if (TagManager::StringToTag("Player") == -1)
            TagManager::RegisterTag(6, "Player");
        int next = 20300;
        for (const char* tag : {"Zombie", "Object", "Fence", "PlayerArea"})
            if (TagManager::StringToTag(tag) == -1)
                TagManager::RegisterTag(next++, tag);
    }

    void TearDown() override
    {
        GameStage::CheckPointManager::instance = nullptr;
        ZombieTest::TearDown();
    }

    // A one-tile collider on an object of that name with a tag.
    VelmoEngine::BoxCollider2D* Tagged(const char* tag, float x, float y, const char* name = nullptr)
    {
        Velmo::GameObject* native = MakeGameObject(name != nullptr ? name : tag);
        native->SetTag((uint16_t)TagManager::StringToTag(tag));
        VelmoEngine::GameObject* go = Managed(native);
        PutAt(go, x, y);
        return go->AddComponent<VelmoEngine::BoxCollider2D>().Get();
    }

    // A frame with its physics step, as the player runs them.
    void PhysicsFrame()
    {
        GetPhysics2DManager()->FixedUpdate();
        RunFrame(0.02);
    }

    // An animator on go whose library holds the named clips (one frame
    // each, showing nothing).
    Sk2D::sk2dSpriteAnimator* Animator(VelmoEngine::GameObject* go, std::initializer_list<std::string> clips)
    {
        auto* library = go->AddComponent<Sk2D::sk2dSpriteAnimation>().Get();
        for (const std::string& name : clips)
        {
            auto clip = nabrix::New<Sk2D::sk2dSpriteAnimationClip>();
            clip->name = ZN::Str(name);
            clip->frames = nabrix::ArrayOf<Sk2D::sk2dSpriteAnimationFrame*>::New(1);
            (*clip->frames)[0] = nabrix::New<Sk2D::sk2dSpriteAnimationFrame>();
            library->AddClip(clip);
        }
        auto* animator = go->AddComponent<Sk2D::sk2dSpriteAnimator>().Get();
        animator->set_Library(library);
        return animator;
    }

    static std::string ClipOf(Sk2D::sk2dSpriteAnimator* animator)
    {
        return animator->get_CurrentClip() != nullptr ? ZN::Utf8(animator->get_CurrentClip()->name) : "";
    }

    // The stage's checkpoint keeper, with its lists made by its start.
    GameStage::CheckPointManager* CheckPoints()
    {
        stage->stageData = nabrix::New<GameMapFiles::StageData>();
        auto* keeper = AddScript<GameStage::CheckPointManager>(*MakeGameObject("CheckPointManager"));
        RunFrame();
        return keeper;
    }
};
} // namespace ZombieTests
