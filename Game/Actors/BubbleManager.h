#pragma once
// The stage's speech bubbles, as far as the collection piece uses them:
// BubblePop shows the bubble of an art key in a free slot. Here the bubble
// is the art key's bubble row looked up and remembered as shown; the bubble
// display itself comes with the stage screens.
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Platform/Nabrix/Corlib/List.h"

namespace GameActors
{
struct BubbleManager : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(BubbleManager);
    static constexpr int32_t kSlots = 3;
    static nabrix::Ref<BubbleManager> instance;
    // The art keys of the bubbles shown, oldest first, at most kSlots.
    nabrix::Ref<System::Collections::Generic::List<System::String*>> shown;

    void Awake();
    void OnDestroy();
    void BubblePop(System::String* artKey);
};
} // namespace GameActors
