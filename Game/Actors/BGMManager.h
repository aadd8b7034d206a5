#pragma once
// The scene's music and sound service. Here is its interface half: the
// short interface sounds every screen plays through PlayUIClip, one frame
// later, once, on the interface source.
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Platform/Nabrix/Coroutine.h"

namespace GameActors
{
struct BGMManager : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(BGMManager);
    enum class UIType : int32_t
    {
        CLEAR = 0,
        CLICK = 1,
        CLOSE = 2,
        FAILED = 3,
        MISSION = 4,
        OPEN = 5,
        STAR = 6,
        START = 7,
        LOCK = 8,
        UNLOCK = 9,
        PERFECT = 10,
    };

    static nabrix::Ref<BGMManager> instance;
    // Audio clips; the source plays them with PlayOneShot(clip).
    nabrix::Ref<VelmoEngine::Object> clearUIClip;
    nabrix::Ref<VelmoEngine::Object> clickUIClip;
    nabrix::Ref<VelmoEngine::Object> closeUIClip;
    nabrix::Ref<VelmoEngine::Object> failedUIClip;
    nabrix::Ref<VelmoEngine::Object> missionUIClip;
    nabrix::Ref<VelmoEngine::Object> openUIClip;
    nabrix::Ref<VelmoEngine::Object> starUIClip;
    nabrix::Ref<VelmoEngine::Object> startUIClip;
    nabrix::Ref<VelmoEngine::Object> perfectUIClip;
    nabrix::Ref<VelmoEngine::Object> lockSpotUIClip;
    nabrix::Ref<VelmoEngine::Object> unlockSPotUIClip;
    nabrix::Ref<VelmoEngine::Component> UISource;

    void Awake();
    void OnDestroy();
    void PlayUIClip(UIType type);
    nabrix::Enumerator CoPlayOneShot(VelmoEngine::Object* clip);
};
} // namespace GameActors
NABRIX_DECLARE_ENUM(GameActors::BGMManager::UIType);
