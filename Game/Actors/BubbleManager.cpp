#include "Game/Actors/BubbleManager.h"

#include "Game/ZN/ZNDebug.h"
#include "Game/ZN/ZNText.h"

using GameActors::BubbleManager;

nabrix::Ref<BubbleManager> BubbleManager::instance;

NABRIX_DEFINE_CLASS(BubbleManager, VelmoEngine::ScriptBehaviour, "Game", "", "BubbleManager")
{
    b.StaticField("instance", &BubbleManager::instance);
    b.Field<&BubbleManager::shown>("shown");
    b.Method<&BubbleManager::Awake>("Awake");
    b.Method<&BubbleManager::OnDestroy>("OnDestroy");
    b.Method<&BubbleManager::BubblePop>("BubblePop");
}

void BubbleManager::Awake()
{
    instance = this;
    shown = nabrix::New<System::Collections::Generic::List<System::String*>>();
}

void BubbleManager::OnDestroy()
{
    if (instance.Get() == this)
        instance = nullptr;
}

void BubbleManager::BubblePop(System::String* artKey)
{
    if (shown->get_Count() >= kSlots)
        shown->RemoveAt(0); // the oldest bubble makes room
    shown->Add(artKey);
    ZN::ZNDebug::Log(ZN::Concat({ZN::Str("BubblePop : "), artKey}));
}
