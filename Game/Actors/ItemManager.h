#pragma once
// An item on a tile: a weapon, an article, a key or a citizen to rescue.
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace VelmoEngine
{
struct GameObject;
}

namespace GameActors
{
struct ItemManager : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(ItemManager);
    nabrix::Ref<System::String> itemArtKey;
    // A key's lock number.
    int32_t KeyNum;
    // A citizen's drawn body, turned to face left or right.
    nabrix::Ref<VelmoEngine::GameObject> citizenRoot;

    // Turns the citizen left or right at random, even odds, by the local
    // scale of its body: (-1, 1, 1) or (1, 1, 1).
    void SetCitizenDir();
    // --- player turn ---
    // shared with stage objects: the citizen's thank-you bubble and rescue.
    System::String* GetBubbleArtKey(System::String* artKey);
    void CitizenRescueEffect(float scaleX);
    // --- end player turn ---
};
} // namespace GameActors
