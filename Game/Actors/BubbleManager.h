#pragma once
// The stage's speech bubbles: three slots, each showing the bubble of one
// art key until its fade-out frees it. BubblePop takes the first free slot
// and drops a bubble when all three are busy. The bubble's drawing comes
// with the stage screens; a slot here holds the art key shown.
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Platform/Nabrix/Coroutine.h"

namespace GameActors
{
struct BubbleManager : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(BubbleManager);
    static constexpr float kShowSeconds = 2.0f; // a bubble's stay and fade, game time
    static nabrix::Ref<BubbleManager> instance;
    bool isUse1;
    bool isUse2;
    bool isUse3;
    nabrix::Ref<System::String> bubble1;
    nabrix::Ref<System::String> bubble2;
    nabrix::Ref<System::String> bubble3;

    void Awake();
    void OnDestroy();
    void BubblePop(System::String* artKey);
    void ShowBubble1(System::String* artKey);
    void ShowBubble2(System::String* artKey);
    void ShowBubble3(System::String* artKey);
    // Frees slot 1, 2 or 3 once its bubble has faded.
    nabrix::Enumerator CoFadeOut(int32_t slot);
};
} // namespace GameActors
