/*
 * Awake overwrites the one shared reference without looking at it, while StartCoroutine never
 * advances the enumerator it is given, so nothing runs and the caller gets null.
 */
#include "Game/ZN/Coroutiner.h"

#include "Managed/VelmoEngine/YieldInstructions.h"

using ZN::Coroutiner;

nabrix::Ref<Coroutiner> Coroutiner::instance;

NABRIX_DEFINE_CLASS(Coroutiner, VelmoEngine::ScriptBehaviour, "Game", "ZN", "Coroutiner")
{
    b.StaticField("instance", &Coroutiner::instance);
    b.Method<&Coroutiner::Awake>("Awake");
    b.Method<&Coroutiner::StartCoroutine>("StartCoroutine");
}

void Coroutiner::Awake()
{
    instance = this;
}

VelmoEngine::Coroutine* Coroutiner::StartCoroutine(System::Collections::IEnumerator*)
{
    return nullptr;
}
