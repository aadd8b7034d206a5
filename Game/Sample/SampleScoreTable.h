#pragma once
// Sample.SampleScoreTable: a script object (no game object) the score board
// makes at run time to keep the runs it posted: how many, the best score
// and whose it was.
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace Sample
{
struct SampleScoreTable : VelmoEngine::ScriptableObject
{
    NABRIX_CLASS_BODY(SampleScoreTable);

    int32_t runs;
    int32_t best;
    nabrix::Ref<System::String> holder;

    // Logs that the table is ready: script objects are enabled as they are made.
    void OnEnable();
    void Record(System::String* player, int32_t score);
};
} // namespace Sample
