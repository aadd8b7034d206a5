#include "Game/Actors/BubbleManager.h"

#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine/Debug.h"
#include "Managed/VelmoEngine/YieldInstructions.h"

using GameActors::BubbleManager;

nabrix::Ref<BubbleManager> BubbleManager::instance;

NABRIX_DEFINE_CLASS(BubbleManager, VelmoEngine::ScriptBehaviour, "Game", "", "BubbleManager")
{
    b.StaticField("instance", &BubbleManager::instance);
    b.Field<&BubbleManager::isUse1>("isUse1");
    b.Field<&BubbleManager::isUse2>("isUse2");
    b.Field<&BubbleManager::isUse3>("isUse3");
    b.Field<&BubbleManager::bubble1>("bubble1");
    b.Field<&BubbleManager::bubble2>("bubble2");
    b.Field<&BubbleManager::bubble3>("bubble3");
    b.Method<&BubbleManager::Awake>("Awake");
    b.Method<&BubbleManager::OnDestroy>("OnDestroy");
    b.Method<&BubbleManager::BubblePop>("BubblePop");
    b.Method<&BubbleManager::ShowBubble1>("ShowBubble1");
    b.Method<&BubbleManager::ShowBubble2>("ShowBubble2");
    b.Method<&BubbleManager::ShowBubble3>("ShowBubble3");
    b.Method<&BubbleManager::CoFadeOut>("CoFadeOut");
}

void BubbleManager::Awake()
{
    instance = this;
}

void BubbleManager::OnDestroy()
{
    if (instance.Get() == this)
        instance = nullptr;
}

void BubbleManager::BubblePop(System::String* artKey)
{
    if (!isUse1)
    {
        isUse1 = true;
        ShowBubble1(artKey);
    }
    else if (!isUse2)
    {
        isUse2 = true;
        ShowBubble2(artKey);
    }
    else if (!isUse3)
    {
        isUse3 = true;
        ShowBubble3(artKey);
    }
    else
        VelmoEngine::Debug::Log(ZN::Concat({ZN::Str("BubblePop dropped : "), artKey}));
}

void BubbleManager::ShowBubble1(System::String* artKey)
{
    bubble1 = artKey;
    StartCoroutine(CoFadeOut(1));
}

void BubbleManager::ShowBubble2(System::String* artKey)
{
    bubble2 = artKey;
    StartCoroutine(CoFadeOut(2));
}

void BubbleManager::ShowBubble3(System::String* artKey)
{
    bubble3 = artKey;
    StartCoroutine(CoFadeOut(3));
}

nabrix::Enumerator BubbleManager::CoFadeOut(int32_t slot)
{
    co_yield nabrix::New<VelmoEngine::WaitForSeconds>(kShowSeconds);
    if (slot == 1)
    {
        bubble1 = nullptr;
        isUse1 = false;
    }
    else if (slot == 2)
    {
        bubble2 = nullptr;
        isUse2 = false;
    }
    else
    {
        bubble3 = nullptr;
        isUse3 = false;
    }
}
