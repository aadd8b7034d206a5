#include "Game/Actors/CrowManager.h"

#include "Managed/Sk2D/Sk2D.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/YieldInstructions.h"

using GameActors::CrowManager;

NABRIX_DEFINE_CLASS(CrowManager, VelmoEngine::ScriptBehaviour, "Game", "", "CrowManager")
{
    b.Field<&CrowManager::skSprite>("skSprite");
    b.Field<&CrowManager::color>("color");
    b.Method<&CrowManager::CoDestroy>("CoDestroy");
}

nabrix::Enumerator CrowManager::CoDestroy()
{
    co_yield nullptr;
    color = VelmoEngine::Color{1.0f, 1.0f, 1.0f, 1.0f};
    co_yield nabrix::New<VelmoEngine::WaitForSeconds>(0.5f);
    while (color.a > 0.0f)
    {
        color.a -= 0.05f;
        skSprite->set_color(color);
        co_yield nabrix::New<VelmoEngine::WaitForSeconds>(0.05f);
    }
    VelmoEngine::Object::Destroy(get_gameObject());
}
