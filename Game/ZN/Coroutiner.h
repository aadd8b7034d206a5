#pragma once
// ZN.Coroutiner: a behaviour that only remembers the last one that woke up.
// Its own StartCoroutine starts nothing: the game starts its coroutines on
// other behaviours through the engine.
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace ZN
{
struct Coroutiner : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Coroutiner);
    static nabrix::Ref<Coroutiner> instance;

    void Awake();
    VelmoEngine::Coroutine* StartCoroutine(System::Collections::IEnumerator* firstIterationResult);
};
} // namespace ZN
