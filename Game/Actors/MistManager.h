#pragma once
// The mist over a stage: three banks, four on stages 13 tiles or higher,
// each drifting across the whole stage at its own height again and again,
// with random pauses, directions and speeds.
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Platform/Nabrix/Corlib/List.h"
#include "Platform/Nabrix/Coroutine.h"

namespace VelmoEngine
{
struct GameObject;
}

namespace GameActors
{
struct MistManager : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(MistManager);
    // Entry 0 drifts in banks 1 and 3; banks 0 and 2 draw from the others.
    nabrix::Ref<nabrix::ArrayOf<VelmoEngine::GameObject*>> mists;
    float stageSizeX;
    float stageSizeY;
    nabrix::Ref<System::Collections::Generic::List<VelmoEngine::GameObject*>> mistList;
    nabrix::Ref<System::Collections::Generic::List<float>> startY;
    int32_t mistIndexMin;
    int32_t mistIndexMax;
    int32_t tempMistIndex;

    void Start();
    // One crossing of bank `index` after a pause of up to 10 s; banks 0
    // and 2 at 2 to 3 tiles a second, 1 and 3 at 1 to 2.
    nabrix::Enumerator CoFlyMist0(int32_t index);
    nabrix::Enumerator CoFlyMist1(int32_t index);
    nabrix::Enumerator CoFlyMist2(int32_t index);
    nabrix::Enumerator CoFlyMist3(int32_t index);
    nabrix::Enumerator CoFlyMist(int32_t index, float minSpeed, float maxSpeed);
};
} // namespace GameActors
